#pragma once
// The desktop keyring (the Secret Service on Linux, the credential store on
// Windows, the keychain on macOS) through qtkeychain. All values live in one
// keyring entry as a JSON object, so clearing everything is one deletion.
// Calls are served one after another in the order they were made, a call
// that ran out of time included: it holds the order until its job ends. The
// library's plain-text fallback is never switched on.

#include "platform/secure_store/secure_storage.h"
#include "core/async_fifo_mutex.h"

#include <chrono>
#include <memory>

namespace quillory::platform {

class KeychainSecureStorage final : public SecureStorage {
public:
    // service names the keyring entry; each keyring call waits at most limit.
    explicit KeychainSecureStorage(QString service = QStringLiteral("Quillory"),
                                   std::chrono::milliseconds limit = std::chrono::seconds(5));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> removeAll() override;
    QCoro::Task<bool> probe() override;

private:
    QString service_;
    std::chrono::milliseconds limit_;
    // Shared with a keyring job that outlived its limit: it releases the turn when it ends.
    std::shared_ptr<AsyncFifoMutex> order_;
};

}  // namespace quillory::platform

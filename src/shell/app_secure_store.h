#pragma once
// The application's secure key-value store of text values (refresh token,
// anonymous id, dismissed update version). Failures of the system's store
// are never reported: the values then live in memory for the rest of the run.

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace quillory::platform {
class SecureStorage;
}

namespace quillory::app {

class AppSecureStore {
public:
    virtual ~AppSecureStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
    virtual QCoro::Task<void> deleteAll() = 0;
};

// The system's store, with a memory map that serves only the operations
// whose own system call failed.
class PlatformAppSecureStore final : public AppSecureStore {
public:
    explicit PlatformAppSecureStore(std::shared_ptr<platform::SecureStorage> platform);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> deleteAll() override;

private:
    std::shared_ptr<platform::SecureStorage> platform_;
    QHash<QString, QString> fallback_;
};

// Values in memory only: nothing survives the process.
class MemoryAppSecureStore final : public AppSecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> deleteAll() override;

private:
    QHash<QString, QString> values_;
};

// The platform store when it answers the probe read, else the memory store.
QCoro::Task<std::shared_ptr<AppSecureStore>> createAppSecureStore(std::shared_ptr<platform::SecureStorage> platform);

}  // namespace quillory::app

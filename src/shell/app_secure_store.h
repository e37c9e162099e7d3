#pragma once
// The application's secure key-value store of text values (refresh token,
// anonymous id, dismissed update version). Failures of the system's store
// are never reported: the values then live in memory for the rest of the run.

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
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

// The system's store, with a memory map of what it failed to take. A value
// whose write failed, or a key whose removal failed, is answered from memory
// for the rest of the run, even when the system's store answers later: a
// keyring behind a dismissed unlock prompt reads as empty, and an older copy
// may sit in it, so its answer would lose the newer value or bring a removed
// one back. A later write or removal that succeeds hands the key back.
class PlatformAppSecureStore final : public AppSecureStore {
public:
    // Told the key of each write the system's store refused (a dismissed unlock prompt among them).
    using Refused = std::function<void(const QString& key)>;

    explicit PlatformAppSecureStore(std::shared_ptr<platform::SecureStorage> platform, Refused refused = {});

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> deleteAll() override;

private:
    std::shared_ptr<platform::SecureStorage> platform_;
    Refused refused_;
    // By key: the value the system's store refused, or nothing for a removal it refused.
    QHash<QString, std::optional<QString>> fallback_;
    // A failed clearing: keys neither in fallback_ nor stored since read as empty for the run.
    bool clearedInMemory_ = false;
    QSet<QString> storedSinceClearing_;
};

// Values in memory only: nothing survives the process.
class MemoryAppSecureStore final : public AppSecureStore {
public:
    // Told the key of each write, as none is kept beyond this run.
    using NotKept = std::function<void(const QString& key)>;

    explicit MemoryAppSecureStore(NotKept notKept = {});

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> deleteAll() override;

private:
    NotKept notKept_;
    QHash<QString, QString> values_;
};

// The platform store when it answers the probe read, else the memory store.
QCoro::Task<std::shared_ptr<AppSecureStore>> createAppSecureStore(std::shared_ptr<platform::SecureStorage> platform,
                                                                  PlatformAppSecureStore::Refused refused = {},
                                                                  MemoryAppSecureStore::NotKept notKept = {});

}  // namespace quillory::app

#include "shell/app_secure_store.h"

#include "platform/secure_store/secure_storage.h"

#include <QtDebug>

namespace quillory::app {
namespace {

// Never the key or the value: only that the system's store failed.
void noteFailure(const char* operation, const std::exception& error) {
    qWarning().noquote() << "[secure-store]" << operation << "failed, kept in memory:" << error.what();
}

}  // namespace

PlatformAppSecureStore::PlatformAppSecureStore(std::shared_ptr<platform::SecureStorage> platform, Refused refused)
    : platform_(std::move(platform)), refused_(std::move(refused)) {}

QCoro::Task<std::optional<QString>> PlatformAppSecureStore::read(QString key) {
    const auto kept = fallback_.constFind(key);
    if (kept != fallback_.constEnd()) co_return *kept;
    if (clearedInMemory_ && !storedSinceClearing_.contains(key)) co_return std::nullopt;
    try {
        QCoro::Task<std::optional<QString>> reading = platform_->read(key);
        co_return co_await reading;
    } catch (const std::exception& error) {
        noteFailure("read", error);
    }
    co_return std::nullopt;
}

QCoro::Task<void> PlatformAppSecureStore::write(QString key, QString value) {
    try {
        QCoro::Task<void> writing = platform_->write(key, value);
        co_await writing;
        fallback_.remove(key);
        if (clearedInMemory_) storedSinceClearing_.insert(key);
        co_return;
    } catch (const std::exception& error) {
        noteFailure("write", error);
    }
    fallback_.insert(key, value);
    if (refused_) refused_(key);
}

QCoro::Task<void> PlatformAppSecureStore::remove(QString key) {
    try {
        QCoro::Task<void> removing = platform_->remove(key);
        co_await removing;
        fallback_.remove(key);
        co_return;
    } catch (const std::exception& error) {
        noteFailure("delete", error);
    }
    fallback_.insert(key, std::nullopt);
}

QCoro::Task<void> PlatformAppSecureStore::deleteAll() {
    fallback_.clear();
    try {
        QCoro::Task<void> removing = platform_->removeAll();
        co_await removing;
        clearedInMemory_ = false;
        storedSinceClearing_.clear();
        co_return;
    } catch (const std::exception& error) {
        noteFailure("delete all", error);
    }
    clearedInMemory_ = true;
    storedSinceClearing_.clear();
}

QCoro::Task<std::optional<QString>> MemoryAppSecureStore::read(QString key) {
    const auto found = values_.constFind(key);
    if (found == values_.constEnd()) co_return std::nullopt;
    co_return *found;
}

MemoryAppSecureStore::MemoryAppSecureStore(NotKept notKept) : notKept_(std::move(notKept)) {}

QCoro::Task<void> MemoryAppSecureStore::write(QString key, QString value) {
    values_.insert(key, value);
    if (notKept_) notKept_(key);
    co_return;
}

QCoro::Task<void> MemoryAppSecureStore::remove(QString key) {
    values_.remove(key);
    co_return;
}

QCoro::Task<void> MemoryAppSecureStore::deleteAll() {
    values_.clear();
    co_return;
}

QCoro::Task<std::shared_ptr<AppSecureStore>> createAppSecureStore(std::shared_ptr<platform::SecureStorage> platform,
                                                                  PlatformAppSecureStore::Refused refused,
                                                                  MemoryAppSecureStore::NotKept notKept) {
    QCoro::Task<bool> probing = platform->probe();
    const bool answers = co_await probing;
    if (answers) co_return std::make_shared<PlatformAppSecureStore>(std::move(platform), std::move(refused));
    qInfo().noquote() << "[secure-store] no keyring answers: secrets live in memory for this run";
    co_return std::make_shared<MemoryAppSecureStore>(std::move(notKept));
}

}  // namespace quillory::app

#pragma once
// Verified publication packages kept per account and store item: the bytes
// as files of a PublicationPackageCacheStore under their storage key, and
// one meta record per account and store item in the preference store
// ("online_publication_cache.meta.<cache key>", the descriptor with
// "storageKey" and "updatedAt"). The 20 most recently promoted stay.
//
//     OnlineStorePublicationPackageCache cache(files, preferences);
//     std::optional<OnlineStorePublicationDocument> cached = co_await cache.load(account, descriptor);
//     if (!cached) cached = co_await cache.promote(account, downloaded, descriptor);
//
// Nothing is read or stored before it verifies, and a cached file is
// verified again on every read. Verification (hash, inflate, parse, checks)
// runs on the thread pool; files and records are written on the event loop,
// so nothing is locked. The cache holds nothing but its collaborators: every
// cache object over the same files and preferences sees the same entries.

#include "features/online_store/domain/online_store_publication_document.h"
#include "core/app_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillory {
class Clock;
}

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::online_store {

class PublicationPackageCacheStore;

// A read begun for one account whose session changed before it ended: its
// package is neither cached nor shown.
class OnlineStoreSessionChangedError : public AppError {
public:
    OnlineStoreSessionChangedError()
        : AppError(QStringLiteral("session_changed"), QStringLiteral("The session changed during the read.")) {}
};

class OnlineStorePublicationPackageCache {
public:
    static constexpr int kKeptEntries = 20;
    static QString metaKeyPrefix() { return QStringLiteral("online_publication_cache.meta."); }

    // clock: the promotion time of the meta records; the system's when none.
    OnlineStorePublicationPackageCache(std::shared_ptr<PublicationPackageCacheStore> files,
                                       std::shared_ptr<platform::PreferenceStore> preferences,
                                       std::shared_ptr<const Clock> clock = nullptr);

    // The cached package of exactly this descriptor (revision, SHA-256 and
    // content hash); none for anything missing, unreadable or unverifiable.
    QCoro::Task<std::optional<OnlineStorePublicationDocument>> load(
        QString accountId, OnlineStorePublicationPackageDescriptor descriptor) const;
    // The last package cached for the account and item, verified against the
    // descriptor stored with it; none as load.
    QCoro::Task<std::optional<OnlineStorePublicationDocument>> loadLast(QString accountId, QString storeItemId) const;
    // The descriptor stored with the last package, read metadata included.
    std::optional<OnlineStorePublicationPackageDescriptor> loadLastDescriptor(const QString& accountId,
                                                                              const QString& storeItemId) const;
    // Verifies the bytes, stores them and their record, removes the entry's
    // previous file, prunes. A verification failure (StateError with the
    // package code) or a write failure reaches the caller; nothing is
    // written before the bytes verify. stillForAccount is asked once they
    // have: false fails with OnlineStoreSessionChangedError, nothing written.
    QCoro::Task<OnlineStorePublicationDocument> promote(QString accountId, QByteArray bytes,
                                                        OnlineStorePublicationPackageDescriptor descriptor,
                                                        std::function<bool()> stillForAccount = nullptr) const;
    // Every record and package file; yields how many files there were.
    QCoro::Task<qint64> clear() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace quillory::online_store

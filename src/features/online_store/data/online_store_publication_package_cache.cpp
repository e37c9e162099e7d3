/*
 * Caches verified publication packages as two linked parts: a JSON record in the preferences,
 * found by account and store item, and a package file in the file store, named by the record's
 * storageKey. promote() verifies the bytes, writes the file, then the record, and finally prunes
 * old entries. load() and loadLast() go from record to file and verify the bytes again before
 * handing out a document. They treat a missing, malformed or unverifiable entry as a miss, whereas
 * promote() lets errors of verification and writing reach its caller.
 */
#include "features/online_store/data/online_store_publication_package_cache.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/thread_pool_future.h"
#include "features/online_store/data/publication_package_cache_store.h"
#include "platform/preferences/preference_store.h"

#include <QCoroFuture>

#include <algorithm>
#include <vector>

namespace quillory::online_store {

// Held through a shared_ptr so that a coroutine can copy the pointer and keep the stores and the
// clock alive after the cache object itself is gone.
struct OnlineStorePublicationPackageCache::Shared {
    std::shared_ptr<PublicationPackageCacheStore> files;
    std::shared_ptr<platform::PreferenceStore> preferences;
    std::shared_ptr<const Clock> clock;
};

namespace {

using json::Json;

QString metaKey(const QString& accountId, const QString& storeItemId) {
    return OnlineStorePublicationPackageCache::metaKeyPrefix() + publicationCacheKey(accountId, storeItemId);
}

// The record as an object; none when missing or not a JSON object.
std::optional<Json> metaRecord(const platform::PreferenceStore& preferences, const QString& key) {
    const std::optional<QString> stored = preferences.readString(key);
    if (!stored) return std::nullopt;
    std::optional<Json> record = json::parseOutside(*stored);
    if (!record || !record->is_object()) return std::nullopt;
    return record;
}

std::optional<QString> storageKeyOf(const Json& record) {
    const auto it = record.find("storageKey");
    if (it == record.end() || !it->is_string()) return std::nullopt;
    return json::toQString(it->get<std::string>());
}

bool sameText(const Json& record, const char* key, const QString& expected) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() && json::toQString(it->get<std::string>()) == expected;
}

// Besides the descriptor's fields the record carries storageKey, the link to the file, and
// updatedAt, the age used by prune(). loadLast() and loadLastDescriptor() feed the whole record to
// the descriptor's fromJson, so the field names here must stay readable for it.
Json metaRecordOf(const OnlineStorePublicationPackageDescriptor& descriptor, const QString& storageKey,
                  qint64 updatedAt) {
    Json record = Json::object();
    record["storeItemId"] = json::toUtf8(descriptor.storeItemId);
    record["storageKey"] = json::toUtf8(storageKey);
    record["revisionId"] = json::toUtf8(descriptor.revisionId);
    record["format"] = json::toUtf8(descriptor.format);
    record["sha256"] = json::toUtf8(descriptor.sha256);
    record["contentHash"] = json::toUtf8(descriptor.contentHash);
    record["sizeBytes"] = descriptor.sizeBytes;
    record["downloadPath"] = json::toUtf8(descriptor.downloadPath);
    record["updatedAt"] = updatedAt;
    if (descriptor.readMeta) record["readMeta"] = descriptor.readMeta->toJson();
    return record;
}

// The pure work of a verification, off the event loop on copies of its own.
QCoro::Task<OnlineStorePublicationDocument> verifiedOffLoop(QByteArray bytes,
                                                            OnlineStorePublicationPackageDescriptor descriptor) {
    QFuture<OnlineStorePublicationDocument> verifying = runOnThreadPool<OnlineStorePublicationDocument>(
        [bytes = std::move(bytes), descriptor = std::move(descriptor)] {
            return verifyPublicationPackage(bytes, descriptor);
        });
    OnlineStorePublicationDocument document = co_await verifying;
    co_return document;
}

// Gives none both for an absent file and for a failed check, so a caller cannot tell the two
// apart. The arguments are taken by value because they have to outlive the suspension at each
// await.
QCoro::Task<std::optional<OnlineStorePublicationDocument>> verifiedOrNone(
    std::shared_ptr<PublicationPackageCacheStore> files, QString storageKey,
    OnlineStorePublicationPackageDescriptor descriptor) {
    try {
        QCoro::Task<std::optional<QByteArray>> reading = files->read(storageKey);
        std::optional<QByteArray> bytes = co_await reading;
        if (!bytes) co_return std::nullopt;
        QCoro::Task<OnlineStorePublicationDocument> verifying = verifiedOffLoop(std::move(*bytes), std::move(descriptor));
        OnlineStorePublicationDocument document = co_await verifying;
        co_return document;
    } catch (const std::exception&) {
        // A cached file that cannot be read or verified is a miss; it stays as it is.
        co_return std::nullopt;
    }
}

struct PrunedRecord {
    QString key;
    QString storageKey;
    qint64 updatedAt = 0;
};

// Drops the entries with the smallest updatedAt until kKeptEntries remain. Records that cannot be
// parsed or have no usable storageKey are neither counted nor removed.
QCoro::Task<void> prune(std::shared_ptr<PublicationPackageCacheStore> files,
                        std::shared_ptr<platform::PreferenceStore> preferences) {
    std::vector<PrunedRecord> records;
    for (const QString& key : preferences->keys()) {
        if (!key.startsWith(OnlineStorePublicationPackageCache::metaKeyPrefix())) continue;
        const std::optional<Json> record = metaRecord(*preferences, key);
        if (!record) continue;
        const std::optional<QString> storageKey = storageKeyOf(*record);
        if (!storageKey) continue;
        // A record without updatedAt keeps 0 and so sorts among the oldest; one whose updatedAt is
        // not a number is left out altogether.
        qint64 updatedAt = 0;
        const auto time = record->find("updatedAt");
        if (time != record->end()) {
            if (!time->is_number()) continue;
            updatedAt = time->is_number_integer() ? time->get<qint64>() : qint64(time->get<double>());
        }
        records.push_back({key, *storageKey, updatedAt});
    }
    if (records.size() <= std::size_t(OnlineStorePublicationPackageCache::kKeptEntries)) co_return;
    std::sort(records.begin(), records.end(),
              [](const PrunedRecord& a, const PrunedRecord& b) { return a.updatedAt < b.updatedAt; });
    const std::size_t surplus = records.size() - OnlineStorePublicationPackageCache::kKeptEntries;
    for (std::size_t i = 0; i < surplus; ++i) {
        // File first, record second: if the removal throws, the record survives and still names
        // the file for a later attempt.
        QCoro::Task<bool> removing = files->remove(records[i].storageKey);
        co_await removing;
        preferences->remove(records[i].key);
    }
}

}  // namespace

// Without a clock the system clock is used; its pointer gets a deleter that does nothing, because
// the instance is not owned here.
OnlineStorePublicationPackageCache::OnlineStorePublicationPackageCache(
    std::shared_ptr<PublicationPackageCacheStore> files, std::shared_ptr<platform::PreferenceStore> preferences,
    std::shared_ptr<const Clock> clock)
    : shared_(std::make_shared<Shared>(Shared{
          std::move(files), std::move(preferences),
          clock ? std::move(clock) : std::shared_ptr<const Clock>(&SystemClock::instance(), [](const Clock*) {})})) {}

QCoro::Task<std::optional<OnlineStorePublicationDocument>> OnlineStorePublicationPackageCache::load(
    QString accountId, OnlineStorePublicationPackageDescriptor descriptor) const {
    const std::shared_ptr<Shared> shared = shared_;
    const std::optional<Json> record = metaRecord(*shared->preferences, metaKey(accountId, descriptor.storeItemId));
    // All three values have to agree before the file is read, so a new revision or changed content
    // is a miss even while the old package is still stored. A missing field counts as different.
    if (!record || !sameText(*record, "revisionId", descriptor.revisionId) ||
        !sameText(*record, "sha256", descriptor.sha256) || !sameText(*record, "contentHash", descriptor.contentHash)) {
        co_return std::nullopt;
    }
    const std::optional<QString> storageKey = storageKeyOf(*record);
    if (!storageKey) co_return std::nullopt;
    QCoro::Task<std::optional<OnlineStorePublicationDocument>> reading =
        verifiedOrNone(shared->files, *storageKey, std::move(descriptor));
    std::optional<OnlineStorePublicationDocument> document = co_await reading;
    co_return document;
}

QCoro::Task<std::optional<OnlineStorePublicationDocument>> OnlineStorePublicationPackageCache::loadLast(
    QString accountId, QString storeItemId) const {
    const std::shared_ptr<Shared> shared = shared_;
    const std::optional<Json> record = metaRecord(*shared->preferences, metaKey(accountId, storeItemId));
    if (!record) co_return std::nullopt;
    const std::optional<QString> storageKey = storageKeyOf(*record);
    if (!storageKey) co_return std::nullopt;
    // The expected values come from the record itself, so this finds the package last promoted
    // whatever its revision, and the bytes are still verified against them.
    OnlineStorePublicationPackageDescriptor stored;
    try {
        stored = OnlineStorePublicationPackageDescriptor::fromJson(*record);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<OnlineStorePublicationDocument>> reading =
        verifiedOrNone(shared->files, *storageKey, std::move(stored));
    std::optional<OnlineStorePublicationDocument> document = co_await reading;
    co_return document;
}

// Reads the record only and never looks at the file, so a descriptor can come back for a package
// that loadLast() reports as a miss.
std::optional<OnlineStorePublicationPackageDescriptor> OnlineStorePublicationPackageCache::loadLastDescriptor(
    const QString& accountId, const QString& storeItemId) const {
    const std::optional<Json> record = metaRecord(*shared_->preferences, metaKey(accountId, storeItemId));
    if (!record) return std::nullopt;
    try {
        return OnlineStorePublicationPackageDescriptor::fromJson(*record);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QCoro::Task<OnlineStorePublicationDocument> OnlineStorePublicationPackageCache::promote(
    QString accountId, QByteArray bytes, OnlineStorePublicationPackageDescriptor descriptor,
    std::function<bool()> stillForAccount) const {
    const std::shared_ptr<Shared> shared = shared_;
    // Passes copies, because bytes and descriptor are needed again for writing. Verification comes
    // before any change, so a package that fails it leaves the existing entry as it was.
    QCoro::Task<OnlineStorePublicationDocument> verifying = verifiedOffLoop(bytes, descriptor);
    OnlineStorePublicationDocument document = co_await verifying;
    // The account may have changed while verification was suspended, so the question is asked
    // after the await and before the first write. An empty function skips it.
    if (stillForAccount && !stillForAccount()) throw OnlineStoreSessionChangedError();
    const QString key = metaKey(accountId, descriptor.storeItemId);
    // Has to be read before writeString below replaces it, since it names the former file.
    const std::optional<Json> previous = metaRecord(*shared->preferences, key);
    const QString storageKey =
        publicationStorageKey(publicationCacheKey(accountId, descriptor.storeItemId), descriptor.sha256);
    // The record follows the file, so a write that throws never leaves a new record pointing to
    // nothing.
    QCoro::Task<void> writing = shared->files->write(storageKey, std::move(bytes));
    co_await writing;
    shared->preferences->writeString(
        key, json::dumpCompactText(metaRecordOf(descriptor, storageKey, shared->clock->nowMs())));
    const std::optional<QString> previousKey = previous ? storageKeyOf(*previous) : std::nullopt;
    // Promoting the same package again yields the same storage key; without this comparison the
    // file just written would be deleted.
    if (previousKey && *previousKey != storageKey) {
        try {
            QCoro::Task<bool> removing = shared->files->remove(*previousKey);
            co_await removing;
        } catch (const std::exception&) {
            // A stray file is removed by the next clear; the new entry stands.
        }
    }
    QCoro::Task<void> pruning = prune(shared->files, shared->preferences);
    co_await pruning;
    co_return document;
}

QCoro::Task<qint64> OnlineStorePublicationPackageCache::clear() const {
    const std::shared_ptr<Shared> shared = shared_;
    // Records go first, so if clearing the files throws, lookups already miss. The returned number
    // comes from the file store and is not a count of these records.
    for (const QString& key : shared->preferences->keys()) {
        if (key.startsWith(metaKeyPrefix())) shared->preferences->remove(key);
    }
    QCoro::Task<qint64> clearing = shared->files->clear();
    const qint64 removed = co_await clearing;
    co_return removed;
}

}  // namespace quillory::online_store

/*
 * Answers with the earlier uploaded asset when the cached record matches the bytes and its url is
 * usable, and otherwise uploads and hands a new record to the caller's callback. The class holds
 * only a clock, so what is cached is up to the caller.
 */
#include "features/cloud_backup/application/cached_asset_upload_resolver.h"

#include "core/clock.h"
#include "core/fnv_hash.h"
#include "core/text.h"
#include "features/cloud_backup/application/upload_orchestrator.h"

#include <QDateTime>

namespace quillory::cloud_backup {

namespace {

// The prefix test is case-sensitive and runs after trimming; an empty or otherwise shaped url
// gives nullopt.
std::optional<QString> reusableUrl(const QString& url) {
    const QString trimmed = text::trimmed(url);
    if (trimmed.startsWith(QStringLiteral("https://")) || trimmed.startsWith(QStringLiteral("http://"))) {
        return trimmed;
    }
    return std::nullopt;
}

}  // namespace

CachedAssetUploadResolver::CachedAssetUploadResolver(const Clock* clock)
    : clock_(clock != nullptr ? *clock : SystemClock::instance()) {}

QString CachedAssetUploadResolver::hashBytes(QByteArrayView bytes) {
    return fnv::hex32(fnv::hash32Bytes(bytes));
}

QCoro::Task<UploadedAsset> CachedAssetUploadResolver::resolve(QByteArray bytes,
                                                              std::optional<CachedAssetUploadRecord> cached,
                                                              QString fileName, StoreRecord storeRecord,
                                                              UploadOrchestrator& orchestrator) {
    const QString hash = hashBytes(bytes);
    if (cached && cached->assetHash == hash) {
        // A matching hash with an unusable url falls through to a new upload, whose record carries
        // a usable state forward.
        if (const std::optional<QString> url = reusableUrl(cached->url)) {
            co_return UploadedAsset{*url, cached->objectKey.value_or(QString())};
        }
    }
    // The hash is taken above because the bytes are moved away here.
    QCoro::Task<UploadedAsset> uploading = orchestrator.uploadBytes(std::move(bytes), fileName, UploadScene::cover);
    const UploadedAsset asset = co_await std::move(uploading);
    const QString uploadedAt =
        QDateTime::fromMSecsSinceEpoch(clock_.nowMs()).toLocalTime().toString(Qt::ISODateWithMs);
    CachedAssetUploadRecord record{.assetHash = hash, .url = asset.url, .objectKey = asset.objectKey,
                                   .uploadedAt = uploadedAt};
    // Reached only after the upload succeeded, so a failed upload stores no record.
    QCoro::Task<void> storing = storeRecord(std::move(record));
    co_await std::move(storing);
    co_return asset;
}

}  // namespace quillory::cloud_backup

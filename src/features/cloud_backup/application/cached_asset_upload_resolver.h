#pragma once
// Uploads bytes only when the caller's record of an earlier upload does not
// already hold them, and hands the new record to the caller to keep.

#include "features/cloud_backup/domain/cached_asset_upload_record.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace quillory {
class Clock;
}

namespace quillory::cloud_backup {

class UploadOrchestrator;

class CachedAssetUploadResolver {
public:
    using StoreRecord = std::function<QCoro::Task<void>(CachedAssetUploadRecord)>;

    // The clock dates new records; the system clock when none is given.
    explicit CachedAssetUploadResolver(const Clock* clock = nullptr);

    // 32-bit FNV-1a over the bytes, 8 lower-case hex digits.
    static QString hashBytes(QByteArrayView bytes);

    // The cached asset when the record has the bytes' hash and an http(s)
    // url; otherwise an upload (scene cover), then the new record stored. A
    // failing store fails the call after the upload.
    QCoro::Task<UploadedAsset> resolve(QByteArray bytes, std::optional<CachedAssetUploadRecord> cached,
                                       QString fileName, StoreRecord storeRecord, UploadOrchestrator& orchestrator);

private:
    const Clock& clock_;
};

}  // namespace quillory::cloud_backup

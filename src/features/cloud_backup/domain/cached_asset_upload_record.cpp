#include "features/cloud_backup/domain/cached_asset_upload_record.h"

#include "core/json.h"

namespace quillory::cloud_backup {

std::optional<CachedAssetUploadRecord> CachedAssetUploadRecord::fromJson(const json::Json& value) {
    if (!value.is_object()) return std::nullopt;
    std::optional<QString> assetHash = json::readTrimmedString(value, "assetHash");
    std::optional<QString> url = json::readTrimmedString(value, "url");
    if (!assetHash || !url) return std::nullopt;
    return CachedAssetUploadRecord{.assetHash = std::move(*assetHash),
                                   .url = std::move(*url),
                                   .objectKey = json::readTrimmedString(value, "objectKey"),
                                   .uploadedAt = json::readTrimmedString(value, "uploadedAt")};
}

json::Json CachedAssetUploadRecord::toJson() const {
    json::Json object = json::Json::object();
    object["assetHash"] = json::toUtf8(assetHash);
    object["url"] = json::toUtf8(url);
    if (objectKey) object["objectKey"] = json::toUtf8(*objectKey);
    if (uploadedAt) object["uploadedAt"] = json::toUtf8(*uploadedAt);
    return object;
}

}  // namespace quillory::cloud_backup

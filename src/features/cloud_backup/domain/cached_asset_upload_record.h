#pragma once
// An upload remembered by its caller, so the same bytes are not sent again,
// and the stored object an upload gave.

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>

namespace quillory::cloud_backup {

struct UploadedAsset {
    QString url;
    QString objectKey;

    friend bool operator==(const UploadedAsset&, const UploadedAsset&) = default;
};

struct CachedAssetUploadRecord {
    // 8 lower-case hex digits of the bytes' FNV-1a hash.
    QString assetHash;
    QString url;
    std::optional<QString> objectKey;
    // Local time without offset.
    std::optional<QString> uploadedAt;

    // Anything but an object, or a blank "assetHash" or "url", gives nothing;
    // texts are trimmed, blank optional ones are absent. The url is not checked.
    static std::optional<CachedAssetUploadRecord> fromJson(const nlohmann::ordered_json& value);
    // {"assetHash", "url", "objectKey", "uploadedAt"}, the last two only when present.
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const CachedAssetUploadRecord&, const CachedAssetUploadRecord&) = default;
};

}  // namespace quillory::cloud_backup

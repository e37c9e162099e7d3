#pragma once
// The failures of the portable work backup: malformed input is a format
// error, a conflict with the present state (a chapter saved meanwhile, a
// missing file) a state error. Each carries its snake_case code as code and
// message. A value of the wrong JSON type where a default or null would do is
// a type error, which names the member.

#include "core/app_error.h"

namespace quillory::cloud_backup {

namespace portable_backup_code {
// The format's own.
inline constexpr const char* kManifestInvalid = "portable_backup_manifest_invalid";
inline constexpr const char* kPathInvalid = "portable_backup_path_invalid";
inline constexpr const char* kDescriptorInvalid = "portable_backup_descriptor_invalid";
inline constexpr const char* kPathDuplicate = "portable_backup_path_duplicate";
inline constexpr const char* kObjectIntegrityInvalid = "portable_backup_object_integrity_invalid";
inline constexpr const char* kObjectUnlisted = "portable_backup_object_unlisted";
inline constexpr const char* kObjectMissing = "portable_backup_object_missing";
// The payload's readers.
inline constexpr const char* kPayloadInvalid = "portable_backup_payload_invalid";
inline constexpr const char* kAttachmentsInvalid = "portable_backup_attachments_invalid";
inline constexpr const char* kCoverInvalid = "portable_backup_cover_invalid";
// The capture.
inline constexpr const char* kChapterSourceChanged = "portable_backup_chapter_source_changed";
inline constexpr const char* kChapterAssetsUnsupported = "portable_backup_chapter_assets_unsupported";
inline constexpr const char* kChapterAssetMissing = "portable_backup_chapter_asset_missing";
inline constexpr const char* kCoverStorageUnavailable = "portable_backup_cover_storage_unavailable";
inline constexpr const char* kCoverAssetMissing = "portable_backup_cover_asset_missing";
inline constexpr const char* kWorkChanged = "portable_backup_work_changed";
// The restore.
inline constexpr const char* kWorkMismatch = "portable_backup_work_mismatch";
inline constexpr const char* kOrphanChapterExists = "portable_backup_orphan_chapter_exists";
inline constexpr const char* kSafetyVerificationFailed = "portable_backup_safety_verification_failed";
inline constexpr const char* kSafetyWorkMismatch = "portable_backup_safety_work_mismatch";
inline constexpr const char* kRestoreTargetChanged = "portable_backup_restore_target_changed";
inline constexpr const char* kCoverBackgroundReferenceMissing = "portable_backup_cover_background_reference_missing";
}  // namespace portable_backup_code

class PortableBackupFormatError : public AppError {
public:
    explicit PortableBackupFormatError(const char* code);
};

class PortableBackupStateError : public AppError {
public:
    explicit PortableBackupStateError(const char* code);
};

class PortableBackupTypeError : public AppError {
public:
    // `member` is the JSON key, `expected` what it should have held ("a string").
    PortableBackupTypeError(const QString& member, const QString& expected);
};

}  // namespace quillory::cloud_backup

#include "features/migration/presentation/legacy_file_failure_presentation.h"

#include <QStringList>

namespace quillory::migration {
namespace {

// The materializers' refusals to touch what the library already holds.
bool legacyImportProtectsExistingContent(const QString& code) {
    static const QStringList kCodes = {
        QStringLiteral("different_legacy_import_already_completed"),
        QStringLiteral("target_work_id_collision"),
        QStringLiteral("target_chapter_id_collision"),
        QStringLiteral("canonical_file_content_collision"),
        QStringLiteral("different_legacy_people_import_already_completed"),
        QStringLiteral("legacy_people_target_id_collision"),
    };
    return kCodes.contains(code, Qt::CaseSensitive);
}

}  // namespace

LegacyQdocCloudFileFailureKind legacyQdocCloudFileFailureKind(const QString& code) {
    static const QStringList kInvalid = {
        QStringLiteral("cloud_file_decode_failed"),
        QStringLiteral("cloud_file_preflight_failed"),
        QStringLiteral("cloud_file_people_preflight_failed"),
        QStringLiteral("cloud_file_plan_contains_blocked_works"),
        QStringLiteral("cloud_file_confirmation_does_not_match_preflight"),
    };
    if (legacyImportProtectsExistingContent(code)) return LegacyQdocCloudFileFailureKind::existingContentProtected;
    if (kInvalid.contains(code, Qt::CaseSensitive)) return LegacyQdocCloudFileFailureKind::invalidOrChangedBackup;
    return LegacyQdocCloudFileFailureKind::generic;
}

QString legacyQdocCloudFileFailureMessageKey(const QString& code) {
    switch (legacyQdocCloudFileFailureKind(code)) {
    case LegacyQdocCloudFileFailureKind::existingContentProtected:
        return QStringLiteral("migrationCloudFileExistingContentProtected");
    case LegacyQdocCloudFileFailureKind::invalidOrChangedBackup: return QStringLiteral("migrationCloudFileInvalidOrChanged");
    case LegacyQdocCloudFileFailureKind::generic: break;
    }
    return QStringLiteral("migrationCloudFileFailed");
}

QString legacyArchiveFileFailureMessageKey(const QString& code) {
    static const QStringList kInvalid = {
        QStringLiteral("archive_file_validation_failed"),
        QStringLiteral("archive_file_preflight_failed"),
        QStringLiteral("archive_file_people_preflight_failed"),
        QStringLiteral("archive_file_plan_contains_blocked_works"),
        QStringLiteral("archive_file_confirmation_does_not_match_preflight"),
        QStringLiteral("archive_file_extension_invalid"),
    };
    if (legacyImportProtectsExistingContent(code)) return QStringLiteral("migrationArchiveFileExistingContentProtected");
    if (kInvalid.contains(code, Qt::CaseSensitive)) return QStringLiteral("migrationArchiveFileInvalidOrChanged");
    return QStringLiteral("migrationArchiveFileFailed");
}

}  // namespace quillory::migration

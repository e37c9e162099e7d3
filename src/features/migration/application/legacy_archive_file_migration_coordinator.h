#pragma once
// Imports one legacy backup archive (".qnlegacy") that the user picked: a
// preview first, then exactly that plan once the user has confirmed it.

#include "features/migration/application/legacy_file_migration_run.h"
#include "features/migration/domain/legacy_errors.h"

namespace quillory::migration {

struct LegacyArchiveFileMigrationPreview {
    QString previewId;
    QString fingerprint;
    QString displayName;
    qint64 readyWorkCount = 0;
    qint64 blockedWorkCount = 0;
    qint64 chapterCount = 0;
    qint64 mappedActorCount = 0;
    qint64 mappedRelationshipCount = 0;
    LegacyImportPresence presence = {};
};

struct LegacyArchiveFileMigrationResult {
    // Set when the works were imported but the characters and relationships
    // were not, so the page does not call a partial import finished.
    std::optional<QString> peopleWarningCode;
};

class LegacyArchiveFileMigrationException : public LegacyCodeError {
public:
    explicit LegacyArchiveFileMigrationException(QString code)
        : LegacyCodeError(QStringLiteral("LegacyArchiveFileMigrationException"), std::move(code)) {}
};

class LegacyArchiveFileMigrationCoordinator {
public:
    explicit LegacyArchiveFileMigrationCoordinator(LegacyFileMigrationFactories factories);

    // Throws LegacyArchiveFileMigrationException.
    QCoro::Task<LegacyArchiveFileMigrationPreview> prepare(QByteArray archive, QString displayName);
    QCoro::Task<LegacyArchiveFileMigrationResult> importAfterExplicitConfirmation(QString fingerprint,
                                                                                  QString previewId);

private:
    LegacyFileMigrationRun run_;
};

}  // namespace quillory::migration

#pragma once
// Imports one legacy cloud document (qdoc JSON) that the user picked: a
// preview first, then exactly that plan once the user has confirmed it.

#include "features/migration/application/legacy_file_migration_run.h"
#include "features/migration/domain/legacy_errors.h"

namespace quillory::migration {

struct LegacyQdocCloudFileMigrationPreview {
    QString previewId;
    QString fingerprint;
    QString displayName;
    qint64 readyWorkCount = 0;
    qint64 blockedWorkCount = 0;
    qint64 chapterCount = 0;
    qint64 mappedActorCount = 0;
    qint64 mappedRelationshipCount = 0;
    QList<LegacyQdocMigrationWorkAudit> audits;
    LegacyImportPresence presence = {};
};

struct LegacyQdocCloudFileMigrationResult {
    // Set when the works were imported but the characters and relationships were not.
    std::optional<QString> peopleWarningCode;
};

class LegacyQdocCloudFileMigrationException : public LegacyCodeError {
public:
    explicit LegacyQdocCloudFileMigrationException(QString code)
        : LegacyCodeError(QStringLiteral("LegacyQdocCloudFileMigrationException"), std::move(code)) {}
};

class LegacyQdocCloudFileMigrationCoordinator {
public:
    explicit LegacyQdocCloudFileMigrationCoordinator(LegacyFileMigrationFactories factories);

    // Throws LegacyQdocCloudFileMigrationException.
    QCoro::Task<LegacyQdocCloudFileMigrationPreview> prepare(QString displayName, QByteArray documentUtf8);
    QCoro::Task<LegacyQdocCloudFileMigrationResult> importAfterExplicitConfirmation(QString fingerprint,
                                                                                    QString previewId);

    // What a batch's own coordinators are made with.
    const LegacyFileMigrationFactories& factories() const { return run_.factories(); }

private:
    LegacyFileMigrationRun run_;
};

}  // namespace quillory::migration

#pragma once
// The one design behind both single-file legacy imports: prepare reads and
// plans a picked file and keeps that plan; the import after the user's
// confirmation writes exactly that plan, works first, then the people. The
// receipts are named after the plans' fingerprints, so the same content
// imported again writes nothing. One operation at a time per run.

#include "core/app_error.h"
#include "features/migration/data/legacy_import_receipt.h"
#include "features/migration/domain/legacy_backup_source.h"
#include "features/migration/domain/legacy_import_preflight_planner.h"
#include "features/migration/domain/legacy_people_preflight_planner.h"
#include "features/migration/domain/legacy_qdoc_migration_audit.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
}

namespace quillory::migration {

class LegacyImportFileStoreIo;
class LegacyImportMaterializer;
class LegacyPeopleMaterializer;

// A materializer for a receipt key.
struct LegacyFileMigrationFactories {
    std::function<std::unique_ptr<LegacyImportMaterializer>(const QString& receiptKey)> works;
    std::function<std::unique_ptr<LegacyPeopleMaterializer>(const QString& receiptKey)> people;
};

// Both materializers over the database, one shared file store and the clock,
// which outlives every materializer made.
LegacyFileMigrationFactories legacyFileMigrationFactories(std::shared_ptr<database::AppDatabase> db,
                                                          std::shared_ptr<LegacyImportFileStoreIo> files,
                                                          const Clock& clock);

// A failure with the code the caller reports; the coordinators give it their own class.
class LegacyFileMigrationFailure : public AppError {
public:
    explicit LegacyFileMigrationFailure(const QString& code) : AppError(code, code) {}
};

// What a legacy file holds, read off the event loop.
struct LegacyFileReading {
    Json payload;
    LegacyBackupSource source;
};

// The codes of one kind of file, and how its preview id is salted.
struct LegacyFileMigrationCodes {
    QString previewSalt;
    QString pending;
    QString nameMissing;
    QString mismatch;
    QString blocked;
    QString peoplePreflight;
    QString preflight;
    QString unexpected;
};

struct LegacyFileMigrationSummary {
    QString previewId;
    QString fingerprint;
    QString displayName;
    qint64 readyWorkCount = 0;
    qint64 blockedWorkCount = 0;
    qint64 chapterCount = 0;
    qint64 mappedActorCount = 0;
    qint64 mappedRelationshipCount = 0;
    QList<LegacyQdocMigrationWorkAudit> audits;
    // What the library already holds of the file's works.
    LegacyImportPresence presence;
};

class LegacyFileMigrationRun {
public:
    LegacyFileMigrationRun(LegacyFileMigrationFactories factories, LegacyFileMigrationCodes codes);

    // `read` runs on the thread pool with the plans and the audit; it throws
    // LegacyFileMigrationFailure for a file it cannot read. Throws
    // LegacyFileMigrationFailure.
    QCoro::Task<LegacyFileMigrationSummary> prepare(QString displayName, std::function<LegacyFileReading()> read);
    // The people step's failure code when only the works were written.
    // Throws LegacyFileMigrationFailure.
    QCoro::Task<std::optional<QString>> importAfterExplicitConfirmation(QString fingerprint, QString previewId);

    const LegacyFileMigrationFactories& factories() const { return factories_; }

private:
    struct Prepared {
        LegacyFileMigrationSummary summary;
        LegacyImportPlan workPlan;
        LegacyPeopleImportPlan peoplePlan;
    };

    static Prepared plan(const QString& salt, const QString& displayName, const std::function<LegacyFileReading()>& read);
    QCoro::Task<std::optional<QString>> writePrepared(Prepared prepared);
    // The code a failure reaches the caller with.
    QString codeOf(std::exception_ptr failure) const;

    LegacyFileMigrationFactories factories_;
    LegacyFileMigrationCodes codes_;
    std::optional<Prepared> prepared_;
    bool busy_ = false;
};

}  // namespace quillory::migration

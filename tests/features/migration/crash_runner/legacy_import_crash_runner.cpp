// Runs one legacy import over file operations that kill the process at a
// chosen step. Arguments: the workspace root, the database file, "first"
// (materialize the first plan), "second" (replace it with the second) or
// "archive" (import the archive file named by a fifth argument the way the
// migration centre does), and the step to die at (0: never). Exits 0 when
// the import ended, and prints the file steps it took.

#include "core/clock.h"
#include "data/database/app_database.h"
#include "dying_file_operations.h"
#include "features/migration/application/legacy_archive_file_migration_coordinator.h"
#include "features/migration/data/legacy_import_file_store_io.h"
#include "features/migration/data/legacy_import_materializer.h"
#include "legacy_import_plans.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <cstdlib>

namespace {

// Gives one constant time, so runs in separate processes stamp their work with the same instant
// and can be compared.
class FixedClock final : public quillory::Clock {
public:
    qint64 nowMs() const override { return quillory::test::legacy_plans::kImportedAt; }
};

// Reports through exitCode, a variable of main, and then ends the event loop. Exceptions are
// caught here because nobody awaits this task.
QCoro::Task<void> runImport(quillory::migration::LegacyImportMaterializer& materializer, bool second, int& exitCode) {
    try {
        if (second) {
            co_await materializer.replaceCompletedImport(quillory::test::legacy_plans::threeWorkPlan(true));
        } else {
            co_await materializer.materialize(quillory::test::legacy_plans::threeWorkPlan(false));
        }
        exitCode = 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        exitCode = 1;
    }
    QCoreApplication::exit(exitCode);
}

QCoro::Task<void> runArchiveImport(quillory::migration::LegacyArchiveFileMigrationCoordinator& coordinator,
                                   QByteArray archive, int& exitCode) {
    try {
        // The import accepts only what was previewed: the fingerprint and id returned here are
        // what the next call confirms with.
        const quillory::migration::LegacyArchiveFileMigrationPreview preview =
            co_await coordinator.prepare(std::move(archive), QStringLiteral("backup"));
        const quillory::migration::LegacyArchiveFileMigrationResult result =
            co_await coordinator.importAfterExplicitConfirmation(preview.fingerprint, preview.previewId);
        // 4 sets an import that ended with a warning about people apart from one that ended
        // without, which gives 0.
        exitCode = result.peopleWarningCode ? 4 : 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        exitCode = 1;
    }
    QCoreApplication::exit(exitCode);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // argc counts the program name too, so the four plain arguments make 5 and the archive file
    // makes 6.
    const bool archive = argc == 6 && qstrcmp(argv[3], "archive") == 0;
    if (argc != 5 && !archive) {
        std::fprintf(stderr, "usage: legacy_import_crash_runner <root> <database> <first|second|archive> <die-at-step> [archive-file]\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    auto db = std::make_shared<quillory::database::AppDatabase>(QString::fromLocal8Bit(argv[2]));
    const bool second = qstrcmp(argv[3], "second") == 0;
    // Shared with the file store below, so main can still ask it for the step count after the
    // import.
    auto operations = std::make_shared<quillory::test::DyingFileOperations>(std::atol(argv[4]));
    auto files = std::make_shared<quillory::migration::LegacyImportFileStoreIo>([root] { return root; }, operations);
    FixedClock clock;
    quillory::migration::LegacyImportMaterializer materializer(db, files, clock,
                                                               quillory::migration::LegacyImportMaterializer::kLocalReceiptKey);
    // Built over the same database and files as the materializer, so an archive import passes
    // through the same counted steps.
    quillory::migration::LegacyArchiveFileMigrationCoordinator coordinator(
        quillory::migration::legacyFileMigrationFactories(db, files, clock));
    QByteArray archiveBytes;
    if (archive) {
        QFile file(QString::fromLocal8Bit(argv[5]));
        if (!file.open(QIODevice::ReadOnly)) return 2;
        archiveBytes = file.readAll();
    }
    // Stays 3 when the loop ends without either coroutine having reported a result.
    int exitCode = 3;
    // Holds the task beyond the timer callback that creates it, for as long as the loop runs.
    std::optional<QCoro::Task<void>> running;
    // Started from inside the loop, because QCoreApplication::exit has no effect before exec: an
    // import that ended at once would otherwise leave the process waiting.
    QTimer::singleShot(0, [&] {
        if (archive) {
            running.emplace(runArchiveImport(coordinator, archiveBytes, exitCode));
        } else {
            running.emplace(runImport(materializer, second, exitCode));
        }
    });
    application.exec();
    db->close();
    // Reached only by a process that wasn't killed. A run with step 0 therefore tells how many
    // steps there are to die at.
    std::printf("steps %ld\n", operations->stepsTaken());
    return exitCode;
}

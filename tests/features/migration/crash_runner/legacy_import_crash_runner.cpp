// Runs one legacy import over file operations that kill the process at a
// chosen step. Arguments: the workspace root, the database file, "first"
// (materialize the first plan) or "second" (replace it with the second),
// and the step to die at (0: never). Exits 0 when the import ended.

#include "core/clock.h"
#include "data/database/app_database.h"
#include "dying_file_operations.h"
#include "features/migration/data/legacy_import_file_store_io.h"
#include "features/migration/data/legacy_import_materializer.h"
#include "legacy_import_plans.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <cstdlib>

namespace {

class FixedClock final : public quillory::Clock {
public:
    qint64 nowMs() const override { return quillory::test::legacy_plans::kImportedAt; }
};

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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: legacy_import_crash_runner <root> <database> <first|second> <die-at-step>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    auto db = std::make_shared<quillory::database::AppDatabase>(QString::fromLocal8Bit(argv[2]));
    const bool second = qstrcmp(argv[3], "second") == 0;
    auto operations = std::make_shared<quillory::test::DyingFileOperations>(std::atol(argv[4]));
    auto files = std::make_shared<quillory::migration::LegacyImportFileStoreIo>([root] { return root; }, operations);
    FixedClock clock;
    quillory::migration::LegacyImportMaterializer materializer(db, files, clock,
                                                               quillory::migration::LegacyImportMaterializer::kLocalReceiptKey);
    int exitCode = 3;
    std::optional<QCoro::Task<void>> running;
    QTimer::singleShot(0, [&] { running.emplace(runImport(materializer, second, exitCode)); });
    application.exec();
    db->close();
    return exitCode;
}

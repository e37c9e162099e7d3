/*
 * Runs one clean-up of import leftovers when a single-shot timer fires. The timer belongs to the
 * object, but the started coroutine does not: it holds the database and the file store itself and
 * watches its owner through a QPointer. Destroying the object after the timer fired therefore
 * loses only the signal, not the work.
 */
#include "features/migration/application/legacy_import_startup_settling.h"

#include "core/diagnostic_log.h"
#include "core/spawn_logged.h"
#include "features/migration/data/legacy_import_leftover_settler.h"

#include <QCoroTask>
#include <QPointer>

#include <exception>

namespace quillory::migration {
namespace {

// Holds its own copies: the owner may be gone when a step returns.
QCoro::Task<void> settleStartupLeftovers(std::shared_ptr<database::AppDatabase> db,
                                         std::shared_ptr<LegacyImportFileStoreIo> files,
                                         QPointer<LegacyImportStartupSettling> owner) {
    try {
        // Waits for the workspace turn before the hold and the settler exist, so nothing is
        // settled ahead of it.
        co_await LegacyImportLeftoverSettler::workspaceTurn().lock();
        const LegacyImportWorkspaceHold hold;
        LegacyImportLeftoverSettler settler(std::move(db), std::move(files));
        co_await settler.settle();
    } catch (const std::exception& error) {
        writeDiagnosticLine(QStringLiteral("migration: leftovers of earlier imports were not settled: %1")
                                .arg(QString::fromUtf8(error.what())));
    }
    // The pointer turns null when the owner is destroyed during one of the waits above, and then
    // nobody is told.
    if (owner) Q_EMIT owner->settled();
}

}  // namespace

LegacyImportStartupSettling::LegacyImportStartupSettling(std::shared_ptr<database::AppDatabase> db,
                                                         std::shared_ptr<LegacyImportFileStoreIo> files,
                                                         std::chrono::milliseconds delay)
    : db_(std::move(db)), files_(std::move(files)) {
    timer_.setSingleShot(true);
    // Connected before the timer starts, so even a zero delay reaches run, and only through the
    // event loop.
    connect(&timer_, &QTimer::timeout, this, &LegacyImportStartupSettling::run);
    timer_.start(delay);
}

void LegacyImportStartupSettling::run() {
    spawnLogged(settleStartupLeftovers(db_, files_, QPointer<LegacyImportStartupSettling>(this)),
                QStringLiteral("[legacy-migration] start-up settling: "));
}

}  // namespace quillory::migration

#include "moc_legacy_import_startup_settling.cpp"

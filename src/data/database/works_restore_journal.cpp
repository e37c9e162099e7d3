#include "data/database/works_restore_journal.h"

#include "core/file_operations.h"
#include "data/database/app_database.h"
#include "data/database/bundled_seed_installer.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace quillory::database {

WorksRestoreJournal::WorksRestoreJournal(const QString& supportFolder)
    : workspace(QDir(supportFolder).filePath(BundledSeedInstaller::workspaceFolderName())),
      folder(workspace + QStringLiteral(".restoring")),
      staging(folder + QStringLiteral("/new")),
      previous(folder + QStringLiteral("/old")) {}

void WorksRestoreJournal::undo() const {
    files::PosixFileOperations operations;
    if (QFileInfo(previous).isDir()) {
        // "new" already gone means it had become the workspace.
        if (!QFileInfo::exists(staging)) operations.removeFolderTree(workspace);
        operations.renameFile(previous, workspace);
        // An empty "old" stood for a restore onto no workspace at all.
        if (QDir(workspace).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            operations.removeFolderTree(workspace);
        }
    }
    operations.removeFolderTree(folder);
}

QCoro::Task<void> settleInterruptedWorksRestore(AppDatabase& database, QString supportFolder) {
    const WorksRestoreJournal journal(supportFolder);
    const SqlArgs key = sqlArgs(WorksRestoreJournal::markerKey());
    const SqlResult marker =
        co_await database.select(QStringLiteral("SELECT 1 FROM app_settings_entries WHERE key = ?"), key);
    const bool committed = !marker.rows.empty();
    if (QFileInfo::exists(journal.folder)) {
        if (committed) {
            // The rows are the package's: keep its files, drop the old ones.
            files::PosixFileOperations operations;
            if (QFileInfo::exists(journal.staging) && !QFileInfo::exists(journal.workspace)) {
                operations.renameFile(journal.staging, journal.workspace);
            }
            operations.removeFolderTree(journal.folder);
        } else {
            journal.undo();
        }
        qDebug().noquote() << "[restore] interrupted works restore" << (committed ? "finished" : "undone");
    }
    // Left when the end of a finished restore was cut short; a later restore
    // must not find it.
    if (committed) {
        co_await database.execute(QStringLiteral("DELETE FROM app_settings_entries WHERE key = ?"), key);
    }
}

QCoro::Task<void> settleInterruptedWorksRestoreAtStart(AppDatabase& database, QString supportFolder) {
    // Nothing to read from the database (which may not even open) without a journal.
    if (!QFileInfo::exists(WorksRestoreJournal(supportFolder).folder)) co_return;
    co_await settleInterruptedWorksRestore(database, std::move(supportFolder));
}

}  // namespace quillory::database

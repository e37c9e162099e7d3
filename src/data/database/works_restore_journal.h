#pragma once
// The folders and the marker row with which a works restore replaces the
// workspace folder all at once. The new files are unpacked into
// "<support>/nouvra_workspace.restoring/new"; inside the transaction that
// replaces the rows (and writes the marker row) the workspace is moved to
// ".../old" and "new" takes its place; after the commit the journal folder
// and the marker go. A journal folder found at start belongs to a restore
// that was cut short: with the marker its rows were committed and the new
// workspace stays, without it the old workspace is put back.

#include <QCoroTask>
#include <QString>

namespace quillory::database {

class AppDatabase;

struct WorksRestoreJournal {
    explicit WorksRestoreJournal(const QString& supportFolder);

    QString workspace;  // "<support>/nouvra_workspace"
    QString folder;     // "<support>/nouvra_workspace.restoring"
    QString staging;    // folder + "/new"
    QString previous;   // folder + "/old"

    // The app settings key of the marker row.
    static QString markerKey() { return QStringLiteral("data_management.restore_committed"); }

    // Puts the old workspace back unless the new one already took its place;
    // the staging folder is removed either way. Throws on a file error.
    void undo() const;
};

// Finishes or undoes a restore that was cut short, and removes a marker row
// left behind; nothing when there is neither.
QCoro::Task<void> settleInterruptedWorksRestore(AppDatabase& database, QString supportFolder);
// The same at start, before anything reads the workspace: only when a
// journal folder is there.
QCoro::Task<void> settleInterruptedWorksRestoreAtStart(AppDatabase& database, QString supportFolder);

}  // namespace quillory::database

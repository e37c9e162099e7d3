#pragma once
// The row deletions that the restore and the full wipe share.

#include <QCoroTask>
#include <QStringList>

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::settings {

// The tables that only the full wipe empties, in its order: the settings,
// the sync queue and the reader's annotations.
const QStringList& localDataWipeExtraTables();

// "DELETE FROM <table>" for each, in the given order, inside the caller's
// transaction. Only the tables of a package and those above are accepted.
QCoro::Task<void> deleteLocalDataRows(database::AppDatabase& database, QStringList tables, database::Transaction& tx);

}  // namespace quillory::settings

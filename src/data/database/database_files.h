#pragma once
// The database is more than its file: in write-ahead-log mode the newest
// commits may live only in "-wal" (with its index "-shm"), and a cut-off
// rollback journal in "-journal". Whatever deletes or replaces the file
// treats them as part of it; a copy goes through AppDatabase::copyTo, which
// includes what the log holds.

#include <QString>
#include <QStringList>

namespace quillory::database {

// The companions of the database file at path, in the order they must go
// before it: a log or journal left beside a new file would be replayed onto it.
QStringList databaseCompanionFiles(const QString& path);

// Removes the companions, then the file; missing ones are fine. Only for a
// database no connection has open. Throws DatabaseError naming the first
// file that stays.
void removeDatabaseFiles(const QString& path);
// The same for the companions alone, before another file takes path.
void removeDatabaseCompanions(const QString& path);

}  // namespace quillory::database

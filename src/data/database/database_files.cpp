/*
 * Deletes a SQLite database from disk, side files first and the main file last, and stops at the
 * first file that will not go.
 */
#include "data/database/database_files.h"

#include "data/database/database_error.h"

#include <QFile>
#include <QFileInfo>

namespace quillory::database {
namespace {

void removeDatabaseFile(const QString& file) {
    if (QFileInfo::exists(file) && !QFile::remove(file)) {
        throw DatabaseError(QStringLiteral("remove_failed"), QStringLiteral("Cannot remove ") + file);
    }
}

}  // namespace

QStringList databaseCompanionFiles(const QString& path) {
    // The suffix follows the whole file name, extension included: "a.db" gives "a.db-wal".
    return {path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), path + QStringLiteral("-journal")};
}

void removeDatabaseCompanions(const QString& path) {
    for (const QString& companion : databaseCompanionFiles(path)) {
        removeDatabaseFile(companion);
    }
}

void removeDatabaseFiles(const QString& path) {
    removeDatabaseCompanions(path);
    // Reached only once the companions are gone, so a failure above leaves the main file in place.
    removeDatabaseFile(path);
}

}  // namespace quillory::database

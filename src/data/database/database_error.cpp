/*
 * Gives each kind of database failure a fixed code to tell it apart by, and a message that names
 * the column, path or table where there is one.
 */
#include "data/database/database_error.h"

namespace quillory::database {

InvalidDataError::InvalidDataError(const QString& column)
    : DatabaseError(QStringLiteral("invalid_data"), QStringLiteral("invalid data: ") + column),
      column_(column) {}

// The two-argument arg() fills both places in one pass, so a path that itself contains "%2" is
// kept as it is.
DatabaseOpenError::DatabaseOpenError(const QString& path, const QString& reason)
    : DatabaseError(QStringLiteral("database_open_failed"),
                    QStringLiteral("Cannot open the database %1: %2").arg(path, reason)) {}

DatabaseClosedError::DatabaseClosedError()
    : DatabaseError(QStringLiteral("database_closed"), QStringLiteral("The database is closed")) {}

RowNotFoundError::RowNotFoundError(const QString& table)
    : DatabaseError(QStringLiteral("row_not_found"), QStringLiteral("No row found in ") + table) {}

}  // namespace quillory::database

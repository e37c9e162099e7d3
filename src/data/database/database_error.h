#pragma once
// Failures of the local database. Every one is a DatabaseError (an AppError);
// the subclasses mark the cases callers tell apart.

#include "core/app_error.h"

namespace quillory::database {

class DatabaseError : public AppError {
public:
    using AppError::AppError;
};

// A value set that misses a required column or holds NULL for a NOT NULL one.
// Raised before any SQL runs; the message is "invalid data: <column>".
class InvalidDataError : public DatabaseError {
public:
    explicit InvalidDataError(const QString& column);
    const QString& column() const { return column_; }

private:
    QString column_;
};

// The file could not be opened, created or brought to the schema version.
// Kept by the worker and raised again by every later statement of the run.
class DatabaseOpenError : public DatabaseError {
public:
    DatabaseOpenError(const QString& path, const QString& reason);
};

// The database was closed; it cannot be opened again.
class DatabaseClosedError : public DatabaseError {
public:
    DatabaseClosedError();
};

// A single-row read that found no row.
class RowNotFoundError : public DatabaseError {
public:
    explicit RowNotFoundError(const QString& table);
};

}  // namespace quillory::database

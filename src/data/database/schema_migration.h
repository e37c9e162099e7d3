#pragma once
// The schema version check and its two hooks. The check runs on the worker
// at the first statement, outside any transaction: version 0 (a new file)
// runs onCreate; any other version but the current one runs onUpgrade; the
// file is recorded at the current version only after the hook succeeded.

#include <functional>

namespace quillory::database {

class SqlConnection;

inline constexpr int kSchemaVersion = 16;

struct MigrationStrategy {
    std::function<void(SqlConnection&)> onCreate;
    std::function<void(SqlConnection&, int from, int to)> onUpgrade;

    // createAllTables and upgradeSchema.
    static MigrationStrategy standard();
};

// Creates every table of allTables(), in order.
void createAllTables(SqlConnection& connection);

// The ordered upgrade steps from an older recorded version. A version above
// the current one runs no step. Until the steps are written, an older file
// fails to open (and stays as it is) instead of being recorded as current.
void upgradeSchema(SqlConnection& connection, int from, int to);

// Reads the recorded version, runs the hook it calls for and records the
// current version. Throws whatever a hook or a statement throws.
void runVersionCheck(SqlConnection& connection, const MigrationStrategy& strategy);

}  // namespace quillory::database

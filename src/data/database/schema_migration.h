#pragma once
// The schema version check and its two hooks. The check runs on the worker
// at the first statement: version 0 (a new file) runs onCreate; any other
// version but the current one runs onUpgrade. The hook and the write of the
// current version share one transaction, so a failing step leaves the file
// exactly as it was and the next open tries again from the same version.

#include <QString>

#include <functional>
#include <vector>

namespace quillory::database {

class SqlConnection;

inline constexpr int kSchemaVersion = 18;

struct MigrationStrategy {
    std::function<void(SqlConnection&)> onCreate;
    std::function<void(SqlConnection&, int from, int to)> onUpgrade;

    // createAllTables and upgradeSchema.
    static MigrationStrategy standard();
};

// One statement of an upgrade step, kept as data so that the shape of every
// older schema can be derived from the same list.
struct UpgradeAction {
    enum class Kind {
        CreateTable,  // the table's current definition, "IF NOT EXISTS"
        AddColumn,    // "ALTER TABLE <table> ADD COLUMN <column> <definition>"
        DropTable,    // "DROP TABLE IF EXISTS <table>"
        CreateIndex,  // the index named `column` of allIndexes(), "IF NOT EXISTS"
        MoveRows,     // `move`: rows carried from one table into another; no SQL of its own
    };
    Kind kind;
    QString table;
    QString column;
    QString definition;
    // AddColumn, CreateIndex and MoveRows: skipped when the table is missing.
    bool onlyIfTableExists = false;
    // MoveRows: the statements that carry the rows out of `table`.
    void (*move)(SqlConnection&) = nullptr;

    QString sql() const;
};

// A step runs when the recorded version lies in [minFrom, maxFrom].
struct UpgradeStep {
    int number;
    int minFrom;
    int maxFrom;
    std::vector<UpgradeAction> actions;
    // Set on a step that touches no table a works backup holds (only the
    // reading state's own rows), so that backup's rows keep their shape.
    bool worksRowsUnchanged = false;

    bool appliesTo(int from) const { return from >= minFrom && from <= maxFrom; }
};

// Every upgrade step in the order it runs.
const std::vector<UpgradeStep>& upgradeSteps();
// The numbers of the steps an upgrade from `from` runs, in order.
std::vector<int> upgradeStepsFrom(int from);

// Creates every table of allTables(), in order, then every index.
void createAllTables(SqlConnection& connection);

// Runs the steps that apply to `from`; a version above the current one
// runs none. Throws on the first failing statement.
void upgradeSchema(SqlConnection& connection, int from, int to);

// The oldest version whose files hold the rows of the current one: the
// later steps only add indexes or leave the works' tables alone, so a works
// backup of that version or newer restores rows of exactly today's shape.
int oldestVersionWithCurrentRows();

// Reads the recorded version and, when it is not the current one, runs the
// hook it calls for and records the current version in one transaction.
// Then creates the indexes that no step makes (they came without a new
// version) where a file lacks them over tables it has.
// Throws whatever a hook or a statement throws, after rolling back.
void runVersionCheck(SqlConnection& connection, const MigrationStrategy& strategy);

}  // namespace quillory::database

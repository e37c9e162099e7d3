/*
 * Brings a database file to kSchemaVersion. The upgrade history is data: numbered steps, each with
 * a range of starting versions and a list of actions that become SQL or call a move function.
 * runVersionCheck() compares the version stored in the file; when it differs,
 * migrateToCurrentVersion() creates or upgrades the schema and records the new version in one
 * transaction. Indexes that belong to no step are then added if missing. Steps run in list order,
 * so their order in buildSteps() matters.
 */
#include "data/database/schema_migration.h"

#include "data/database/database_error.h"
#include "data/database/reader_annotation_rows_move.h"
#include "data/database/sql_connection.h"
#include "data/database/table_indexes.h"
#include "data/database/tables.h"

#include <algorithm>
#include <climits>

namespace quillory::database {
namespace {

// Stands for no lower bound: the smallest int is below every version a file can carry.
constexpr int kAny = INT_MIN;

// Carries only the name. The columns come from the current table definition when the action runs,
// so an old step creates the table in today's shape.
UpgradeAction create(const char* table) {
    return {UpgradeAction::Kind::CreateTable, QString::fromLatin1(table), {}, {}};
}

// The definition goes into ALTER TABLE as written. SQLite refuses to add a NOT NULL column without
// a non-null default, and existing rows read that default.
UpgradeAction addColumn(const char* table, const char* column, const char* definition) {
    return {UpgradeAction::Kind::AddColumn, QString::fromLatin1(table), QString::fromLatin1(column),
            QString::fromLatin1(definition)};
}

// Skipped over a missing table, as the summary probe is: such a file still opens.
UpgradeAction createIndex(const char* table, const char* index) {
    return {UpgradeAction::Kind::CreateIndex, QString::fromLatin1(table), QString::fromLatin1(index), {}, true};
}

// Over a file without the source table there is nothing to move.
UpgradeAction moveRows(const char* fromTable, void (*move)(SqlConnection&)) {
    return {UpgradeAction::Kind::MoveRows, QString::fromLatin1(fromTable), {}, {}, true, move};
}

UpgradeAction drop(const char* table) {
    return {UpgradeAction::Kind::DropTable, QString::fromLatin1(table), {}, {}};
}

const TableInfo& currentTable(const QString& name) {
    for (const TableInfo* table : allTables()) {
        if (table->name() == name) {
            return *table;
        }
    }
    throw DatabaseError(QStringLiteral("schema_unknown_table"), QStringLiteral("No table ") + name);
}

// Asks the file as it is at that moment, inside the running transaction. In step 18 the index
// action therefore finds the reader_annotations table that the action before it created.
bool tableExists(SqlConnection& connection, const QString& table) {
    return !connection
                .query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"),
                       {table})
                .rows.empty();
}

std::vector<UpgradeStep> buildSteps() {
    std::vector<UpgradeStep> steps;
    steps.push_back(
        {1,
         kAny,
         1,
         {addColumn("nouvra_documents", "content_path", "TEXT NULL"),
          addColumn("nouvra_documents", "content_format", "TEXT NULL"),
          addColumn("nouvra_documents", "content_hash", "TEXT NULL"),
          addColumn("nouvra_documents", "content_schema_version", "INTEGER NOT NULL DEFAULT 1")}});
    steps.push_back(
        {2,
         kAny,
         2,
         {create("story_works"), create("story_chapters"), create("story_blocks"), create("story_graphs"),
          create("story_graph_nodes"), create("story_graph_edges"), create("story_projections"),
          create("story_suggestions"), create("story_content_snapshots")}});
    steps.push_back({3,
                     kAny,
                     3,
                     {create("story_published_works"), create("story_published_revisions"),
                      create("story_published_units"), create("story_published_assets")}});
    // Starts at 3 because older files get the table from step 2 with today's columns. A file at
    // version 1, for example, would otherwise fail here on a duplicate column.
    steps.push_back({4, 3, 4, {addColumn("story_graphs", "payload_json", "TEXT NOT NULL DEFAULT '{}'")}});
    steps.push_back({5, kAny, 5, {create("story_work_covers")}});
    steps.push_back({6,
                     3,
                     6,
                     {addColumn("story_works", "planned_word_count", "INTEGER NULL"),
                      addColumn("story_works", "planned_words_per_chapter", "INTEGER NULL"),
                      addColumn("story_works", "planned_chapter_count", "INTEGER NULL")}});
    // Must stay after step 1, which alters nouvra_documents: ALTER TABLE on a dropped table fails.
    steps.push_back({7,
                     1,
                     7,
                     {drop("nouvra_documents"), drop("nouvra_chapters"), drop("nouvra_works"),
                      drop("nouvra_libraries")}});
    steps.push_back({8, 1, 8, {drop("nouvra_document_snapshots")}});
    steps.push_back({9, 3, 9, {addColumn("story_works", "source_type", "TEXT NOT NULL DEFAULT 'user'")}});
    steps.push_back({10, 3, 10, {addColumn("story_chapters", "kind", "TEXT NOT NULL DEFAULT 'chapter'")}});
    // Starts at 4 rather than 3, because story_published_units is created by step 3, one step
    // later than the other story tables.
    steps.push_back(
        {11, 4, 10, {addColumn("story_published_units", "kind", "TEXT NOT NULL DEFAULT 'chapter'")}});
    steps.push_back({12, 3, 11, {addColumn("story_works", "author", "TEXT NOT NULL DEFAULT ''")}});
    steps.push_back(
        {13, 13, 13, {drop("story_analysis_events"), drop("story_analysis_runs"), drop("story_memories")}});
    UpgradeAction summarySource =
        addColumn("story_chapters", "summary_source", "TEXT NOT NULL DEFAULT 'manual'");
    UpgradeAction summaryUpdatedAt = addColumn("story_chapters", "summary_updated_at", "INTEGER NULL");
    // addColumn() leaves this flag off. Without it, a file that lacks story_chapters would fail on
    // ALTER TABLE and the whole upgrade would roll back.
    summarySource.onlyIfTableExists = true;
    summaryUpdatedAt.onlyIfTableExists = true;
    steps.push_back({14, 3, 14, {summarySource, summaryUpdatedAt}});
    steps.push_back({15, kAny, 14, {create("ai_analysis_runs"), create("ai_analysis_run_items")}});
    steps.push_back({16, kAny, 15, {create("story_chapter_cards")}});
    steps.push_back({17,
                     kAny,
                     16,
                     {createIndex("story_chapters", "story_chapters_by_work"),
                      createIndex("story_blocks", "story_blocks_by_work"),
                      createIndex("story_blocks", "story_blocks_by_chapter"),
                      createIndex("story_graphs", "story_graphs_by_work"),
                      createIndex("story_graph_nodes", "story_graph_nodes_by_graph"),
                      createIndex("story_graph_nodes", "story_graph_nodes_by_block"),
                      createIndex("story_graph_edges", "story_graph_edges_by_graph"),
                      createIndex("story_suggestions", "story_suggestions_by_work"),
                      createIndex("story_suggestions", "story_suggestions_by_chapter"),
                      createIndex("story_content_snapshots", "story_content_snapshots_by_chapter")}});
    // The actions depend on their order: the table must exist before its index and before the rows
    // move in. The closing true sets worksRowsUnchanged, which lets oldestVersionWithCurrentRows()
    // look past this step although it creates a table.
    steps.push_back({18,
                     kAny,
                     17,
                     {create("reader_annotations"), createIndex("reader_annotations", "reader_annotations_by_work"),
                      moveRows("app_settings_entries", moveReaderAnnotationsToRows)},
                     true});
    return steps;
}

void runAction(SqlConnection& connection, const UpgradeAction& action) {
    if (action.onlyIfTableExists && !tableExists(connection, action.table)) {
        return;
    }
    // Handled before sql(), which has only an empty string for a move.
    if (action.kind == UpgradeAction::Kind::MoveRows) {
        action.move(connection);
        return;
    }
    connection.execute(action.sql());
}

}  // namespace

QString UpgradeAction::sql() const {
    switch (kind) {
        case Kind::CreateTable:
            return currentTable(table).createSql();
        case Kind::AddColumn:
            return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, definition);
        case Kind::DropTable:
            return QStringLiteral("DROP TABLE IF EXISTS %1").arg(table);
        case Kind::CreateIndex:
            // For an index action, column holds the index name. Name and table must both match, so
            // a step that pairs an index with the wrong table throws instead of running.
            for (const TableIndex& index : allIndexes()) {
                if (column == QLatin1String(index.name) && table == QLatin1String(index.table)) {
                    return index.createSql();
                }
            }
            throw DatabaseError(QStringLiteral("schema_unknown_index"), QStringLiteral("No index ") + column);
        case Kind::MoveRows:
            return {};
    }
    return {};
}

// Built once, on the first call; the returned reference stays valid until the program ends.
const std::vector<UpgradeStep>& upgradeSteps() {
    static const std::vector<UpgradeStep> steps = buildSteps();
    return steps;
}

// Uses the same appliesTo() test as upgradeSchema() but touches no file.
std::vector<int> upgradeStepsFrom(int from) {
    std::vector<int> numbers;
    for (const UpgradeStep& step : upgradeSteps()) {
        if (step.appliesTo(from)) {
            numbers.push_back(step.number);
        }
    }
    return numbers;
}

MigrationStrategy MigrationStrategy::standard() { return {createAllTables, upgradeSchema}; }

// Tables come first because an index cannot be created before its table. A new file gets the
// current schema directly and runs no upgrade step.
void createAllTables(SqlConnection& connection) {
    for (const TableInfo* table : allTables()) {
        connection.execute(table->createSql());
    }
    for (const TableIndex& index : allIndexes()) {
        connection.execute(index.createSql());
    }
}

// The parameter from keeps its value throughout: a file that began at version 1 is tested as 1
// against every step, also after earlier steps have changed it. The ranges in buildSteps() rely on
// this.
void upgradeSchema(SqlConnection& connection, int from, int to) {
    if (from >= to) {
        return;
    }
    for (const UpgradeStep& step : upgradeSteps()) {
        if (!step.appliesTo(from)) {
            continue;
        }
        for (const UpgradeAction& action : step.actions) {
            runAction(connection, action);
        }
    }
}

// Walks down from the version before the current one for as long as no step that applies would
// touch the works' rows. Step 17 only makes indexes and step 18 carries the flag, so neither ends
// the walk; step 16 creates a table and does. If the first version tried already fails, the result
// is kSchemaVersion itself.
int oldestVersionWithCurrentRows() {
    const auto onlyIndexes = [](const UpgradeStep& step) {
        return step.worksRowsUnchanged || std::all_of(step.actions.begin(), step.actions.end(), [](const UpgradeAction& action) {
            return action.kind == UpgradeAction::Kind::CreateIndex;
        });
    };
    int oldest = kSchemaVersion;
    for (int from = kSchemaVersion - 1; from >= 1; --from) {
        const std::vector<UpgradeStep>& steps = upgradeSteps();
        const bool rowsUnchanged = std::all_of(steps.begin(), steps.end(), [&](const UpgradeStep& step) {
            return !step.appliesTo(from) || onlyIndexes(step);
        });
        if (!rowsUnchanged) {
            break;
        }
        oldest = from;
    }
    return oldest;
}

namespace {

// Matches by name against all steps, whichever versions they apply to.
bool madeByAStep(const TableIndex& index) {
    for (const UpgradeStep& step : upgradeSteps()) {
        for (const UpgradeAction& action : step.actions) {
            if (action.kind == UpgradeAction::Kind::CreateIndex && action.column == QLatin1String(index.name)) {
                return true;
            }
        }
    }
    return false;
}

// Runs at every opening, also when the version already matches, so an index added to allIndexes()
// without a step still reaches existing files. An index whose table is missing is passed over.
void createMissingIndexes(SqlConnection& connection) {
    for (const TableIndex& index : allIndexes()) {
        if (madeByAStep(index)) {
            continue;
        }
        const bool present = !connection
                                  .query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                                        "AND name = ?"),
                                         {QString::fromLatin1(index.name)})
                                  .rows.empty();
        if (!present && tableExists(connection, QString::fromLatin1(index.table))) {
            connection.execute(index.createSql());
        }
    }
}

void migrateToCurrentVersion(SqlConnection& connection, const MigrationStrategy& strategy) {
    // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write, and
    // two processes could both read the old version and both upgrade.
    connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // Read again under the write lock: another process may have upgraded meanwhile.
        const int recorded = connection.userVersion();
        if (recorded == kSchemaVersion) {
            connection.execute(QStringLiteral("COMMIT"));
            return;
        }
        // SQLite reports 0 for a file whose version was never set, so 0 is treated as a new
        // database.
        if (recorded == 0) {
            strategy.onCreate(connection);
        } else {
            strategy.onUpgrade(connection, recorded, kSchemaVersion);
        }
        // The version is part of the transaction: after a crash or rollback the file has its old
        // schema and its old number together.
        connection.setUserVersion(kSchemaVersion);
        connection.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            connection.execute(QStringLiteral("ROLLBACK"));
        } catch (const DatabaseError&) {
            // SQLite may already have rolled back on its own; the step's error is the one to report.
        }
        // The inner handler has ended by now, so this rethrows the error of the step and not that
        // of the ROLLBACK.
        throw;
    }
}

}  // namespace

void runVersionCheck(SqlConnection& connection, const MigrationStrategy& strategy) {
    if (connection.userVersion() != kSchemaVersion) {
        migrateToCurrentVersion(connection, strategy);
    }
    // Outside the migration's transaction: if an index fails here, the upgrade stays committed,
    // though the error still reaches the caller.
    createMissingIndexes(connection);
}

}  // namespace quillory::database

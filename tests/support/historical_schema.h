#pragma once
// Databases as older schema versions left them, derived from the upgrade
// steps: a table that a create step makes exists from the step's bound on,
// without the columns that later steps still add; the legacy tables that the
// drop steps remove exist where those steps apply, as placeholders (an id,
// plus the columns that steps added to them).

#include "data/database/schema_migration.h"
#include "data/database/sql_connection.h"
#include "data/database/table_indexes.h"
#include "data/database/tables.h"

#include <QStringList>

#include <algorithm>

namespace quillory::database::test {

namespace historical_detail {

inline QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// Whether an upgrade from `version` still adds table.column.
inline bool addedLater(const QString& table, const QString& column, int version) {
    for (const UpgradeStep& step : upgradeSteps()) {
        for (const UpgradeAction& action : step.actions) {
            if (action.kind == UpgradeAction::Kind::AddColumn && action.table == table &&
                action.column == column && step.appliesTo(version)) {
                return true;
            }
        }
    }
    return false;
}

// The step whose action of `kind` names `table` (and `column`, when given).
inline const UpgradeStep* stepThat(UpgradeAction::Kind kind, const QString& table, const QString& column = {}) {
    for (const UpgradeStep& step : upgradeSteps()) {
        for (const UpgradeAction& action : step.actions) {
            if (action.kind == kind && action.table == table && (column.isEmpty() || action.column == column)) {
                return &step;
            }
        }
    }
    return nullptr;
}

inline void createCurrentTableAt(SqlConnection& connection, const TableInfo& table, int version) {
    QStringList parts;
    for (const ColumnInfo& column : table.columns()) {
        if (!addedLater(table.name(), QLatin1String(column.name), version)) {
            parts << column.definitionSql();
        }
    }
    parts << QLatin1String("PRIMARY KEY (") + quoted(QLatin1String(table.primaryKey().name)) +
                 QLatin1Char(')');
    connection.execute(QLatin1String("CREATE TABLE ") + quoted(table.name()) + QLatin1String(" (") +
                       parts.join(QLatin1String(", ")) + QLatin1Char(')'));
}

inline void createLegacyTableAt(SqlConnection& connection, const QString& table, int version) {
    QStringList parts{QStringLiteral("\"id\" TEXT NOT NULL PRIMARY KEY")};
    for (const UpgradeStep& step : upgradeSteps()) {
        for (const UpgradeAction& action : step.actions) {
            if (action.kind == UpgradeAction::Kind::AddColumn && action.table == table &&
                !step.appliesTo(version)) {
                parts << action.column + QLatin1Char(' ') + action.definition;
            }
        }
    }
    connection.execute(QLatin1String("CREATE TABLE ") + quoted(table) + QLatin1String(" (") +
                       parts.join(QLatin1String(", ")) + QLatin1Char(')'));
}

}  // namespace historical_detail

// The step that creates an index, or none for one that came without a new
// version (the first open of a file adds it).
inline const UpgradeStep* indexCreator(const TableIndex& index) {
    return historical_detail::stepThat(UpgradeAction::Kind::CreateIndex, QLatin1String(index.table),
                                       QLatin1String(index.name));
}

// The tables and the step-made indexes a file of `version` (1 to the current
// one) holds, as created by that version.
inline void buildSchemaAtVersion(SqlConnection& connection, int version) {
    using namespace historical_detail;
    for (const TableInfo* table : allTables()) {
        const UpgradeStep* creator = stepThat(UpgradeAction::Kind::CreateTable, table->name());
        if (creator == nullptr || version > creator->maxFrom) {
            createCurrentTableAt(connection, *table, version);
        }
    }
    QStringList legacy;
    for (const UpgradeStep& step : upgradeSteps()) {
        for (const UpgradeAction& action : step.actions) {
            if (action.kind == UpgradeAction::Kind::DropTable && step.appliesTo(version) &&
                !legacy.contains(action.table)) {
                legacy << action.table;
            }
        }
    }
    for (const QString& table : std::as_const(legacy)) {
        createLegacyTableAt(connection, table, version);
    }
    for (const TableIndex& index : allIndexes()) {
        const UpgradeStep* creator = indexCreator(index);
        if (creator != nullptr && version > creator->maxFrom) {
            connection.execute(index.createSql());
        }
    }
}

// A file at `path` recorded at `version` with that version's tables.
inline void createDatabaseAtVersion(const QString& path, int version) {
    SqlConnection connection(path);
    connection.open();
    buildSchemaAtVersion(connection, version);
    connection.setUserVersion(version);
}

}  // namespace quillory::database::test

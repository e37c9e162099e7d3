#include "data/database/schema_migration.h"

#include "data/database/database_error.h"
#include "data/database/sql_connection.h"
#include "data/database/tables.h"

namespace quillory::database {

MigrationStrategy MigrationStrategy::standard() { return {createAllTables, upgradeSchema}; }

void createAllTables(SqlConnection& connection) {
    for (const TableInfo* table : allTables()) {
        connection.execute(table->createSql());
    }
}

void upgradeSchema(SqlConnection& /*connection*/, int from, int to) {
    if (from >= to) {
        return;
    }
    throw DatabaseError(QStringLiteral("schema_upgrade_unavailable"),
                        QStringLiteral("No upgrade from schema version %1 to %2").arg(from).arg(to));
}

void runVersionCheck(SqlConnection& connection, const MigrationStrategy& strategy) {
    const int recorded = connection.userVersion();
    if (recorded == kSchemaVersion) {
        return;
    }
    if (recorded == 0) {
        strategy.onCreate(connection);
    } else {
        strategy.onUpgrade(connection, recorded, kSchemaVersion);
    }
    connection.setUserVersion(kSchemaVersion);
}

}  // namespace quillory::database

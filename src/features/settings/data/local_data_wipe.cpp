/*
 * Empties database tables one at a time, each with its own DELETE inside the transaction the
 * caller passes in. A table name must be in the backup package's list or in the extra list here
 * before it goes into the SQL text.
 */
#include "features/settings/data/local_data_wipe.h"

#include "core/app_error.h"
#include "data/database/app_database.h"
#include "data/database/table_schema.h"
#include "features/settings/data/works_backup_package.h"

namespace quillory::settings {

const QStringList& localDataWipeExtraTables() {
    static const QStringList tables = {QStringLiteral("app_settings_entries"), QStringLiteral("sync_queue_entries"),
                                       QStringLiteral("reader_annotations")};
    return tables;
}

QCoro::Task<void> deleteLocalDataRows(database::AppDatabase& database, QStringList tables, database::Transaction& tx) {
    for (const QString& table : tables) {
        // The check comes as each table's turn does, so a refused name throws after earlier tables
        // were emptied; undoing that depends on the caller's transaction rolling back.
        if (!worksBackupTables().contains(table) && !localDataWipeExtraTables().contains(table)) {
            throw StateError(QStringLiteral("Not a local data table: ") + table);
        }
        const QByteArray name = table.toLatin1();
        const database::TableChanges changes{{table, database::ChangeKind::Delete}};
        QCoro::Task<database::SqlExecResult> deleting = database.execute(
            QStringLiteral("DELETE FROM ") + database::quotedIdentifier(name.constData()), {}, changes, &tx);
        co_await deleting;
    }
}

}  // namespace quillory::settings

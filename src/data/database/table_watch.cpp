/*
 * Subscribes to the database's tablesChanged signal and passes on a filtered copy of each change
 * set, holding the database only through a QPointer.
 */
#include "data/database/table_watch.h"

#include "data/database/app_database.h"

namespace quillory::database {

TableWatch::TableWatch(AppDatabase& database, QStringList tables, QObject* parent)
    : QObject(parent), database_(&database), tables_(std::move(tables)) {
    connect(&database, &AppDatabase::tablesChanged, this, &TableWatch::onTablesChanged);
}

AppDatabase* TableWatch::database() const { return database_.data(); }

void TableWatch::onTablesChanged(const TableChanges& changes) {
    TableChanges relevant;
    for (const TableChange& change : changes.items()) {
        if (tables_.contains(change.table)) {
            relevant.add(change);
        }
    }
    // Without this check, a commit that touched only other tables would emit an empty change set.
    if (!relevant.isEmpty()) {
        Q_EMIT changed(relevant);
    }
}

}  // namespace quillory::database

#include "moc_table_watch.cpp"

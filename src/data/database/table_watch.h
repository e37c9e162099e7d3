#pragma once
// A change stream over a set of tables: `changed` fires on the event loop
// after each commit that touched one of them, with the matching changes.

#include "data/database/table_changes.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace quillory::database {

class AppDatabase;

class TableWatch final : public QObject {
    Q_OBJECT

public:
    TableWatch(AppDatabase& database, QStringList tables, QObject* parent = nullptr);

    const QStringList& tables() const { return tables_; }
    // Null once the database is gone; a watch may outlive it.
    AppDatabase* database() const;

Q_SIGNALS:
    void changed(const quillory::database::TableChanges& changes);

private:
    void onTablesChanged(const TableChanges& changes);

    QPointer<AppDatabase> database_;
    QStringList tables_;
};

}  // namespace quillory::database

#pragma once
// Fails one write of an operation at a time: a TEMP trigger on each listed
// table counts every insert, update and delete and aborts the k-th one.
// A space provides sql(statement, args), snapshot() and the two members
// below through these helpers.

#include "data/database/sql_value.h"
#include "task_runner.h"

#include <QString>
#include <QStringList>

#include <exception>

namespace quillory::story::writefaults {

template <class Space>
void installWriteFaults(Space& space, const QStringList& tables) {
    space.sql(QStringLiteral("CREATE TEMP TABLE fault_counter(n INTEGER, k INTEGER)"));
    space.sql(QStringLiteral("INSERT INTO fault_counter VALUES (0, 0)"));
    for (const QString& table : tables) {
        for (const QString& op : {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")}) {
            space.sql(QStringLiteral("CREATE TEMP TRIGGER fault_%1_%2 BEFORE %2 ON %1 BEGIN "
                                     "UPDATE fault_counter SET n = n + 1; "
                                     "SELECT RAISE(ABORT, 'fault') WHERE (SELECT n = k FROM fault_counter); END")
                          .arg(table, op));
        }
    }
}

// k = 0: no write fails.
template <class Space>
void failWrite(Space& space, int k) {
    space.sql(QStringLiteral("UPDATE fault_counter SET n = 0, k = ?"), database::sqlArgs(k));
}

// Fails the k-th write for k = 1, 2, ... until the operation succeeds; after
// each failure the space's snapshot must equal its state before. Yields the
// writes needed, or -1 when a failure left something changed.
template <class Space, class Operation>
int sweepWriteFaults(Space& space, Operation operation, int limit) {
    space.installFaults();
    const QStringList before = space.snapshot();
    for (int k = 1; k < limit; ++k) {
        failWrite(space, k);
        try {
            quillory::test::run(operation());
            failWrite(space, 0);
            return k - 1;
        } catch (const std::exception&) {
            failWrite(space, 0);
            if (space.snapshot() != before) return -1;
        }
    }
    return -1;
}

}  // namespace quillory::story::writefaults

#pragma once
// A long query that keeps the database worker busy for a while, so calls
// started right after it wait for their results and overlap each other as
// they would under load. Await the task before the ones started after it.

#include "data/database/app_database.h"

#include <QCoroTask>

namespace quillory::story::test {

inline QCoro::Task<database::SqlResult> occupyWorker(database::AppDatabase& db) {
    return db.select(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
                       "SELECT COUNT(*) FROM n"));
}

}  // namespace quillory::story::test

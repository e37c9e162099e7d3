#pragma once
// Shared helpers of the database tests: a database in a temporary folder,
// small row builders and a latch that holds a coroutine until released.

#include "data/database/app_database.h"
#include "data/database/sql_connection.h"
#include "data/database/tables.h"
#include "latch.h"
#include "task_runner.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <coroutine>
#include <memory>
#include <optional>

namespace quillory::database::test {

using quillory::test::run;

struct TempDatabase {
    QTemporaryDir dir;
    QString path = dir.filePath(AppDatabase::fileName());
    std::unique_ptr<AppDatabase> db = std::make_unique<AppDatabase>(path);
};

inline StoryWorksCompanion work(const QString& id, qint64 at = 1000) {
    return {.id = id, .title = QStringLiteral("Work ") + id, .createdAt = at, .updatedAt = at};
}

inline StoryChaptersCompanion chapter(const QString& id, const QString& workId, qint64 sortOrder = 0) {
    return {.id = id,
            .workId = workId,
            .title = QStringLiteral("Chapter ") + id,
            .sortOrder = sortOrder,
            .createdAt = 1000,
            .updatedAt = 1000};
}

inline StoryChapterCardsCompanion card(const QString& chapterId, const QString& workId) {
    return {.chapterId = chapterId, .workId = workId, .updatedAt = 1000};
}

inline qint64 countRows(AppDatabase& db, const QString& table) {
    const SqlResult result = run(db.select(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)));
    return std::get<qint64>(result.rows.at(0).at(0));
}

// The schema version stored in the file, read without the database worker.
inline int userVersionOf(const QString& path) {
    SqlConnection connection(path);
    connection.open();
    return connection.userVersion();
}

// The error a task ends with, or nothing when it succeeded.
template <class Error, class T>
std::optional<Error> failureOf(QCoro::Task<T> task) {
    try {
        run(std::move(task));
    } catch (const Error& error) {
        return error;
    }
    return std::nullopt;
}

using quillory::test::Latch;

}  // namespace quillory::database::test

#pragma once
// Removing works for good: every row of the work in every story table, in one
// transaction and children first, then its chapter folder and cover files.
// Rows go first so that a failed transaction leaves the work whole; a file
// failure after the commit leaves only unreferenced files behind.
//
// The trash operations re-check the work inside the delete transaction, so a
// work restored while they run survives. A work expires 90 days (inclusive)
// after it entered the trash, which is its updated_at.

#include "data/database/sql_value.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
}

namespace quillory::cover {
class CoverFileStorage;
}

namespace quillory::story {

class ChapterDocumentStore;

class WorkspaceWorkRemoval : public std::enable_shared_from_this<WorkspaceWorkRemoval> {
public:
    static constexpr qint64 kTrashLifetimeMs = 7'776'000'000;

    WorkspaceWorkRemoval(std::shared_ptr<database::AppDatabase> db, std::shared_ptr<ChapterDocumentStore> documents,
                         std::shared_ptr<cover::CoverFileStorage> covers, const Clock& clock);

    // Nothing for an id that no row has.
    QCoro::Task<void> permanentlyDeleteWork(QString workId);
    // Every work in the trash, one after another.
    QCoro::Task<void> clearTrash();
    // Every work in the trash for 90 days or more, one after another.
    QCoro::Task<void> pruneExpiredTrashWorks();

    // Starts pruneExpiredTrashWorks without waiting for it; its failures are
    // dropped. The task keeps this object alive until it ends.
    void startBackgroundPrune();
    bool backgroundPruneRunning() const { return backgroundRuns_ > 0; }

private:
    static QCoro::Task<void> runBackgroundPrune(std::shared_ptr<WorkspaceWorkRemoval> self);
    // Deletes the work when its row still matches `stillMatches` (SQL on
    // story_works after "id = ? AND"; empty: any row) inside the transaction.
    QCoro::Task<void> deleteForGood(QString workId, QString stillMatches, database::SqlArgs matchArgs);
    QCoro::Task<void> deleteTrashed(QString condition, database::SqlArgs args);

    std::shared_ptr<database::AppDatabase> db_;
    std::shared_ptr<ChapterDocumentStore> documents_;
    std::shared_ptr<cover::CoverFileStorage> covers_;
    const Clock& clock_;
    int backgroundRuns_ = 0;
};

}  // namespace quillory::story

#pragma once
// The first graph a work gets when the author opens a design surface it has
// none of yet: the empty rhythm tree (the book node alone, after settling the
// work's planning values) and the empty bond graph (no nodes; the
// protagonist comes with the first lane). Neither looks for an existing graph
// of its kind; callers do. A missing work fails with database::RowNotFoundError
// before anything is written.
//
//     StoryDesignGraphSeeds seeds(db, story, clock);
//     const database::StoryGraph tree = co_await seeds.createEmptyRhythmGraph(workId);
//     const database::StoryGraph bonds = co_await seeds.createEmptyBondGraph(workId);

#include "core/clock.h"
#include "data/database/tables.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::story {

class StoryRepository;

// A work's planning values as a rhythm tree uses them; all at least 1.
struct RhythmTreePlan {
    qint64 plannedWordCount = 0;
    qint64 plannedWordsPerChapter = 0;
    qint64 plannedChapterCount = 0;
    friend bool operator==(const RhythmTreePlan&, const RhythmTreePlan&) = default;
};

// The chapters needed for plannedWordCount at plannedWordsPerChapter, rounded
// up; nothing when either is missing or below 1.
std::optional<qint64> derivePlannedChapterCount(std::optional<qint64> plannedWordCount,
                                                std::optional<qint64> plannedWordsPerChapter);

// The work's values where set (at least 1), else 500000 words at 2000 per
// chapter; the chapter count is the requested one, else the work's, else the
// one the words give, and never below minimumChapterCount.
RhythmTreePlan resolveRhythmTreePlan(qint64 minimumChapterCount, std::optional<qint64> requestedChapterCount,
                                     const database::StoryWork& work);

class StoryDesignGraphSeeds {
public:
    // db must be the database story works on.
    StoryDesignGraphSeeds(std::shared_ptr<database::AppDatabase> db, StoryRepository& story,
                          const Clock& clock = SystemClock::instance());

    // In one transaction: the work's planning values (resolveRhythmTreePlan
    // with minimum 1), a "rhythm_tree" graph titled "节奏树" whose payload
    // records the plan, the "rhythm_book" block spanning chapters 1 to the
    // planned count and its book node at sort order 0.
    QCoro::Task<database::StoryGraph> createEmptyRhythmGraph(QString workId);
    // A "bond" graph titled "人物关系" with payload {"schemaVersion": 1}.
    QCoro::Task<database::StoryGraph> createEmptyBondGraph(QString workId);

    // Stores the plan on the work's row with revision + 1 and updated_at now;
    // nothing else changes.
    QCoro::Task<void> writeWorkPlanningValues(RhythmTreePlan plan, QString workId,
                                              database::Transaction* tx = nullptr);

private:
    std::shared_ptr<database::AppDatabase> db_;
    StoryRepository& story_;
    const Clock& clock_;
};

}  // namespace quillory::story

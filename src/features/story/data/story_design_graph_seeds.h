#pragma once
// The first graph a work gets of a design kind: the rhythm tree, empty (the
// book node alone) or seeded from a built-in template (book, stages and beats
// spread over the planned chapters), each after settling the work's planning
// values; and the empty bond graph (no nodes; the protagonist comes with the
// first lane). A work keeps one rhythm tree: both rhythm creations look for
// one inside their transaction and yield it unchanged when it is there,
// because a second tree would make the suggestions that need the one outline
// refuse. The bond graph looks for none; callers do. A missing work fails
// with database::RowNotFoundError before anything is written.
//
//     StoryDesignGraphSeeds seeds(db, story, clock);
//     const database::StoryGraph tree = co_await
//     seeds.createRhythmGraphSeed(QStringLiteral("infinite-dungeon"), workId); const database::StoryGraph
//     bonds = co_await seeds.createEmptyBondGraph(workId);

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
// up without overflow; nothing when either is missing or below 1. Work
// creation derives its planned chapter count with it too.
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
    // In one transaction: the work's planning values (resolveRhythmTreePlan
    // with the template's leaf count as minimum), the graph, the book, and
    // each stage with its beats, their ranges split by weight over chapters 1
    // to the planned count. An unknown template id seeds the default one.
    QCoro::Task<database::StoryGraph> createRhythmGraphSeed(
        QString templateId, QString workId, std::optional<qint64> plannedChapterCount = std::nullopt);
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

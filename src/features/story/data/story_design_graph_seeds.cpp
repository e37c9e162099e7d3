#include "features/story/data/story_design_graph_seeds.h"

#include "core/json.h"
#include "data/database/app_database.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_sql.h"

#include <algorithm>

namespace quillory::story {
namespace {

using database::sqlArgs;
using database::StoryGraph;
using database::StoryWork;
using database::Transaction;

constexpr qint64 kSeedsDefaultWordCount = 500000;
constexpr qint64 kSeedsDefaultWordsPerChapter = 2000;

std::optional<qint64> seedsPositive(std::optional<qint64> value) {
    return value && *value >= 1 ? value : std::nullopt;
}

json::Json seedsRhythmGraphPayload(const RhythmTreePlan& plan) {
    json::Json payload = json::Json::object();
    payload["schemaVersion"] = 1;
    payload["origin"] = "empty";
    payload["layoutVersion"] = 1;
    payload["plannedWordCount"] = plan.plannedWordCount;
    payload["plannedWordsPerChapter"] = plan.plannedWordsPerChapter;
    payload["plannedChapterCount"] = plan.plannedChapterCount;
    return payload;
}

json::Json seedsBookBlockPayload(const RhythmTreePlan& plan, const QString& graphId) {
    json::Json payload = json::Json::object();
    payload["level"] = "book";
    payload["graphId"] = json::toUtf8(graphId);
    payload["startChapter"] = 1;
    payload["endChapter"] = plan.plannedChapterCount;
    payload["chapterCount"] = plan.plannedChapterCount;
    payload["plannedWordCount"] = plan.plannedWordCount;
    payload["plannedWordsPerChapter"] = plan.plannedWordsPerChapter;
    payload["order"] = 0;
    return payload;
}

json::Json seedsBookNodePayload() {
    json::Json payload = json::Json::object();
    payload["source"] = "block";
    payload["level"] = "book";
    return payload;
}

// The writes of the empty tree inside the caller's transaction.
QCoro::Task<StoryGraph> seedsWriteEmptyRhythmTree(StoryDesignGraphSeeds& seeds, StoryRepository& story,
                                                  StoryWork work, RhythmTreePlan plan, Transaction& tx) {
    co_await seeds.writeWorkPlanningValues(plan, work.id, &tx);
    StoryGraphDraft graphDraft{.workId = work.id,
                               .kind = QStringLiteral("rhythm_tree"),
                               .title = QStringLiteral("节奏树"),
                               .status = QStringLiteral("draft"),
                               .payload = seedsRhythmGraphPayload(plan)};
    const StoryGraph graph = co_await story.graphs().createGraph(std::move(graphDraft), &tx);
    StoryBlockDraft bookDraft{.workId = work.id,
                              .chapterId = std::nullopt,
                              .kind = QStringLiteral("rhythm_book"),
                              .title = work.title,
                              .summary = QStringLiteral("全书节奏根节点"),
                              .payload = seedsBookBlockPayload(plan, graph.id),
                              .sourceType = QStringLiteral("user"),
                              .sourceRefs = QStringList{QStringLiteral("graph:") + graph.id}};
    const database::StoryBlock book = co_await story.blocks().createBlock(std::move(bookDraft), &tx);
    StoryGraphNodeDraft nodeDraft{.graphId = graph.id,
                                  .blockId = book.id,
                                  .nodeType = QStringLiteral("rhythm_book"),
                                  .title = work.title,
                                  .payload = seedsBookNodePayload(),
                                  .order = 0};
    co_await story.graphs().createGraphNode(std::move(nodeDraft), &tx);
    co_return graph;
}

}  // namespace

std::optional<qint64> derivePlannedChapterCount(std::optional<qint64> plannedWordCount,
                                                std::optional<qint64> plannedWordsPerChapter) {
    const std::optional<qint64> words = seedsPositive(plannedWordCount);
    const std::optional<qint64> perChapter = seedsPositive(plannedWordsPerChapter);
    if (!words || !perChapter) {
        return std::nullopt;
    }
    return (*words + *perChapter - 1) / *perChapter;
}

RhythmTreePlan resolveRhythmTreePlan(qint64 minimumChapterCount, std::optional<qint64> requestedChapterCount,
                                     const StoryWork& work) {
    const qint64 words = seedsPositive(work.plannedWordCount).value_or(kSeedsDefaultWordCount);
    const qint64 perChapter =
        seedsPositive(work.plannedWordsPerChapter).value_or(kSeedsDefaultWordsPerChapter);
    std::optional<qint64> chapters = seedsPositive(requestedChapterCount);
    if (!chapters) {
        chapters = seedsPositive(work.plannedChapterCount);
    }
    if (!chapters) {
        chapters = derivePlannedChapterCount(words, perChapter);
    }
    return {.plannedWordCount = words,
            .plannedWordsPerChapter = perChapter,
            .plannedChapterCount = std::max(chapters.value_or(minimumChapterCount), minimumChapterCount)};
}

StoryDesignGraphSeeds::StoryDesignGraphSeeds(std::shared_ptr<database::AppDatabase> db,
                                             StoryRepository& story, const Clock& clock)
    : db_(std::move(db)), story_(story), clock_(clock) {}

QCoro::Task<StoryGraph> StoryDesignGraphSeeds::createEmptyRhythmGraph(QString workId) {
    const StoryWork work = co_await story_.getWorkOrThrow(workId);
    const RhythmTreePlan plan = resolveRhythmTreePlan(1, std::nullopt, work);
    auto write = [this, &work, &plan](Transaction& tx) {
        return seedsWriteEmptyRhythmTree(*this, story_, work, plan, tx);
    };
    co_return co_await db_->transaction(write);
}

QCoro::Task<StoryGraph> StoryDesignGraphSeeds::createEmptyBondGraph(QString workId) {
    const StoryWork work = co_await story_.getWorkOrThrow(workId);
    json::Json payload = json::Json::object();
    payload["schemaVersion"] = 1;
    StoryGraphDraft draft{.workId = work.id,
                          .kind = QStringLiteral("bond"),
                          .title = QStringLiteral("人物关系"),
                          .status = QStringLiteral("draft"),
                          .payload = std::move(payload)};
    co_return co_await story_.graphs().createGraph(std::move(draft));
}

QCoro::Task<void> StoryDesignGraphSeeds::writeWorkPlanningValues(RhythmTreePlan plan, QString workId,
                                                                 Transaction* tx) {
    const StoryWork work = co_await story_.getWorkOrThrow(workId, tx);
    const database::StoryWorksCompanion values{.plannedWordCount = plan.plannedWordCount,
                                               .plannedWordsPerChapter = plan.plannedWordsPerChapter,
                                               .plannedChapterCount = plan.plannedChapterCount,
                                               .revision = work.revision + 1,
                                               .updatedAt = clock_.nowMs()};
    co_await db_->update(values, sql::kById, sqlArgs(work.id), tx);
}

}  // namespace quillory::story

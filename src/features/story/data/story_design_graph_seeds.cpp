/*
 * Creates the starting graphs of a work: a rhythm tree with just its book root, a rhythm tree
 * filled from a template, or an empty bond graph. For a rhythm tree the work's planning numbers
 * are first resolved into a plan, then a transaction either returns the rhythm graph the work
 * already has or writes the new one. The writes run from the top down, since each row needs ids of
 * rows made before it: planning values, graph, book, then every stage followed by its beats.
 * Blocks hold the content and chapter ranges, nodes place the blocks in the graph, and edges link
 * parent to child.
 */
#include "features/story/data/story_design_graph_seeds.h"

#include "core/json.h"
#include "data/database/app_database.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_sql.h"
#include "features/story/domain/rhythm_tree_schema.h"
#include "features/story/domain/rhythm_tree_templates.h"

#include <algorithm>
#include <limits>

namespace quillory::story {
namespace {

using database::sqlArgs;
using database::StoryGraph;
using database::StoryWork;
using database::Transaction;

// Used when the work has no value of at least 1. Together they give a plan of 500000 / 2000 = 250
// chapters.
constexpr qint64 kSeedsDefaultWordCount = 500000;
constexpr qint64 kSeedsDefaultWordsPerChapter = 2000;

// Treats zero and negative numbers like a missing value, so the callers can fall back with a plain
// optional check.
std::optional<qint64> seedsPositive(std::optional<qint64> value) {
    return value && *value >= 1 ? value : std::nullopt;
}

// The payload has an origin of "empty" where a template graph has templateId and axis, which tells
// the two kinds of tree apart. The plan's numbers are copied in, so the graph keeps those it was
// made with.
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

// The root spans the whole plan, from chapter 1 to the last one inclusive, so its end and its
// chapter count are the same number. It has no parentBlockId.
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

// The writes of the empty tree inside the caller's transaction.
QCoro::Task<StoryGraph> seedsWriteEmptyRhythmTree(StoryDesignGraphSeeds& seeds, StoryRepository& story,
                                                  StoryWork work, RhythmTreePlan plan, Transaction& tx) {
    // Like each write below, this gets &tx, so a failure further down takes the planning values
    // back together with the rows.
    co_await seeds.writeWorkPlanningValues(plan, work.id, &tx);
    StoryGraphDraft graphDraft{.workId = work.id,
                               .kind = QStringLiteral("rhythm_tree"),
                               .title = QStringLiteral("节奏树"),
                               .status = QStringLiteral("draft"),
                               .payload = seedsRhythmGraphPayload(plan)};
    const StoryGraph graph = co_await story.graphs().createGraph(std::move(graphDraft), &tx);
    // The block can be made only after the graph, because both its payload and its source
    // reference contain the graph id. The node then needs the block id.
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
                                  .payload = rhythmNodePayload(RhythmStoredLevel::book),
                                  .order = 0};
    co_await story.graphs().createGraphNode(std::move(nodeDraft), &tx);
    co_return graph;
}

// Records which template and axis the tree came from, beside the same three planning numbers that
// an empty tree stores.
json::Json seedsTemplateGraphPayload(const RhythmTreePlan& plan, const RhythmTreeTemplate& tree) {
    json::Json payload = json::Json::object();
    payload["schemaVersion"] = 1;
    payload["templateId"] = json::toUtf8(tree.templateId);
    payload["axis"] = json::toUtf8(rhythmTreeAxisText(tree.axis));
    payload["plannedWordCount"] = plan.plannedWordCount;
    payload["plannedWordsPerChapter"] = plan.plannedWordsPerChapter;
    payload["plannedChapterCount"] = plan.plannedChapterCount;
    payload["layoutVersion"] = 1;
    return payload;
}

// The members every seeded block shares, in their stored order up to the range.
json::Json seedsTemplateBlockPayload(const char* level, const QString& graphId,
                                     const std::optional<QString>& parentBlockId,
                                     const RhythmTreeTemplate& tree) {
    json::Json payload = json::Json::object();
    payload["level"] = level;
    payload["graphId"] = json::toUtf8(graphId);
    // The book has no parent, so the key is left out rather than stored as null.
    if (parentBlockId) {
        payload["parentBlockId"] = json::toUtf8(*parentBlockId);
    }
    payload["templateId"] = json::toUtf8(tree.templateId);
    payload["axis"] = json::toUtf8(rhythmTreeAxisText(tree.axis));
    return payload;
}

// Both ends are inclusive, hence the + 1: chapters 5 to 8 make 8 - 5 + 1 = 4. The order given here
// is the zero-based place among the siblings and differs from the order stored on the graph node.
void seedsAddRange(json::Json& payload, qint64 start, qint64 end, qint64 plannedWords, qint64 perChapter,
                   int order) {
    payload["startChapter"] = start;
    payload["endChapter"] = end;
    payload["chapterCount"] = end - start + 1;
    payload["plannedWordCount"] = plannedWords;
    payload["plannedWordsPerChapter"] = perChapter;
    payload["order"] = order;
}

// Both rows of a written child go back to the caller, because the next level needs both ids: the
// block's for parentBlockId and the source reference, the node's as the start of the edge.
struct SeedsChildRows {
    database::StoryBlock block;
    database::StoryGraphNode node;
};

// A stage or a beat: its block, its node and the edge from its parent's node.
QCoro::Task<SeedsChildRows> seedsWriteTemplateChild(StoryRepository& story, const StoryGraph& graph,
                                                    RhythmStoredLevel level, QString title, QString summary,
                                                    json::Json payload, QStringList sourceRefs, qint64 order,
                                                    QString parentNodeId, Transaction& tx) {
    // The level selects the block kind, the node type and the edge type together, so they cannot
    // disagree. Any level other than major is written as a beat, so callers pass major or minor.
    const bool stage = level == RhythmStoredLevel::major;
    const QString kind = stage ? kRhythmStageKind : kRhythmBeatKind;
    StoryBlockDraft blockDraft{.workId = graph.workId,
                               .chapterId = std::nullopt,
                               .kind = kind,
                               .title = title,
                               .summary = std::move(summary),
                               .payload = std::move(payload),
                               .sourceType = QStringLiteral("template"),
                               .sourceRefs = std::move(sourceRefs)};
    // Block, node and edge must come in this order: the node stores the block's id and the edge
    // stores the node's. The title is copied into the block draft because the node draft still
    // needs it.
    database::StoryBlock block = co_await story.blocks().createBlock(std::move(blockDraft), &tx);
    StoryGraphNodeDraft nodeDraft{.graphId = graph.id,
                                  .blockId = block.id,
                                  .nodeType = kind,
                                  .title = std::move(title),
                                  .payload = rhythmNodePayload(level),
                                  .order = order};
    database::StoryGraphNode node = co_await story.graphs().createGraphNode(std::move(nodeDraft), &tx);
    // The parent's node must already exist, which holds because the book node is written before
    // the stages and each stage before its beats.
    StoryGraphEdgeDraft edge{.graphId = graph.id,
                             .fromNodeId = std::move(parentNodeId),
                             .toNodeId = node.id,
                             .edgeType = stage ? kRhythmBookToStageEdge : kRhythmStageToBeatEdge};
    co_await story.graphs().createGraphEdge(std::move(edge), &tx);
    co_return SeedsChildRows{std::move(block), std::move(node)};
}

// The writes of a seeded tree inside the caller's transaction.
QCoro::Task<StoryGraph> seedsWriteTemplateTree(StoryDesignGraphSeeds& seeds, StoryRepository& story,
                                               StoryWork work, RhythmTreePlan plan,
                                               const RhythmTreeTemplate& tree, Transaction& tx) {
    // tree is a reference held across every suspension below, so the template has to outlive the
    // transaction. work and plan are copies owned by this coroutine.
    co_await seeds.writeWorkPlanningValues(plan, work.id, &tx);
    const qint64 chapters = plan.plannedChapterCount;
    const qint64 perChapter = plan.plannedWordsPerChapter;
    const QString templateRef = QStringLiteral("template:") + tree.templateId;
    StoryGraphDraft graphDraft{.workId = work.id,
                               .kind = QStringLiteral("rhythm_tree"),
                               .title = QStringLiteral("节奏树"),
                               .status = QStringLiteral("draft"),
                               .payload = seedsTemplateGraphPayload(plan, tree)};
    const StoryGraph graph = co_await story.graphs().createGraph(std::move(graphDraft), &tx);
    // Source references are a prefix and an id. The book gets the graph and template ones; stages
    // and beats add a "block:" reference to their parent.
    const QString graphRef = QStringLiteral("graph:") + graph.id;

    json::Json bookPayload = seedsTemplateBlockPayload("book", graph.id, std::nullopt, tree);
    // The book takes the planned word count as it is, while stages and beats multiply chapters by
    // words per chapter. The totals can therefore differ: 5001 words at 2000 each make 3 chapters,
    // and 3 * 2000 is 6000.
    seedsAddRange(bookPayload, 1, chapters, plan.plannedWordCount, perChapter, 0);
    StoryBlockDraft bookDraft{.workId = work.id,
                              .chapterId = std::nullopt,
                              .kind = QStringLiteral("rhythm_book"),
                              .title = work.title,
                              .summary = QStringLiteral("全书节奏根节点"),
                              .payload = std::move(bookPayload),
                              .sourceType = QStringLiteral("template"),
                              .sourceRefs = QStringList{graphRef, templateRef}};
    const database::StoryBlock book = co_await story.blocks().createBlock(std::move(bookDraft), &tx);
    StoryGraphNodeDraft bookNodeDraft{.graphId = graph.id,
                                      .blockId = book.id,
                                      .nodeType = QStringLiteral("rhythm_book"),
                                      .title = work.title,
                                      .payload = rhythmNodePayload(RhythmStoredLevel::book),
                                      .order = 0};
    const database::StoryGraphNode bookNode =
        co_await story.graphs().createGraphNode(std::move(bookNodeDraft), &tx);

    // Both lists are filled in stage order, because the ranges that come back are matched to the
    // stages by index.
    std::vector<int> stageWeights;
    std::vector<int> stageMinimums;
    for (const RhythmMajorTemplate& stage : tree.stages) {
        stageWeights.push_back(stage.weight);
        stageMinimums.push_back(minimumStageChapterCount(stage));
    }
    // Ranges are ints; a plan past that many chapters is split over the first ones.
    const int splitChapters = static_cast<int>(std::min<qint64>(chapters, std::numeric_limits<int>::max()));
    // Stages are split by weight with a minimum for each, starting at chapter 1. The result must
    // hold one range per stage, as the loop reads stageRanges[i] without a check.
    const std::vector<RhythmTreeChapterRange> stageRanges =
        allocateRhythmChapterRanges(1, splitChapters, stageWeights, stageMinimums);
    for (std::size_t i = 0; i < tree.stages.size(); ++i) {
        const RhythmMajorTemplate& stage = tree.stages[i];
        const RhythmTreeChapterRange range = stageRanges[i];
        json::Json stagePayload = seedsTemplateBlockPayload("major", graph.id, book.id, tree);
        // Widened to qint64 before the multiplication, since the chapter count is an int and the
        // product can exceed one. A stage of 12 chapters at 2000 words plans 24000.
        seedsAddRange(stagePayload, range.startChapter, range.endChapter, qint64(range.count()) * perChapter,
                      perChapter, static_cast<int>(i));
        QStringList stageRefs{graphRef, templateRef, QStringLiteral("block:") + book.id};
        // Node orders of stages start at 1 because the book node has 0, while the order in the
        // stage payload starts at 0.
        const SeedsChildRows stageRows = co_await seedsWriteTemplateChild(
            story, graph, RhythmStoredLevel::major, stage.title, stage.summary, std::move(stagePayload),
            std::move(stageRefs), qint64(i) + 1, bookNode.id, tx);

        std::vector<int> beatWeights;
        for (const RhythmMinorTemplate& beat : stage.beats) {
            beatWeights.push_back(beat.weight);
        }
        // Beats divide their own stage's range, not the book's, so the split starts at the stage's
        // first chapter. For a stage over chapters 13 to 24 it starts at 13 with 12 chapters to
        // share out. Beats are given weights but no minimums.
        const std::vector<RhythmTreeChapterRange> beatRanges =
            allocateRhythmChapterRanges(range.startChapter, range.count(), beatWeights);
        for (std::size_t j = 0; j < stage.beats.size(); ++j) {
            const RhythmMinorTemplate& beat = stage.beats[j];
            const RhythmTreeChapterRange beatRange = beatRanges[j];
            json::Json beatPayload = seedsTemplateBlockPayload("minor", graph.id, stageRows.block.id, tree);
            seedsAddRange(beatPayload, beatRange.startChapter, beatRange.endChapter,
                          qint64(beatRange.count()) * perChapter, perChapter, static_cast<int>(j));
            QStringList beatRefs{graphRef, templateRef, QStringLiteral("block:") + stageRows.block.id};
            // Node orders of beats leave a block of one hundred for each stage: the third beat of
            // the second stage has i = 1 and j = 2, so 2 * 100 + 2 = 202. They stay distinct
            // across the graph as long as there are fewer than 100 stages and no stage has more
            // than 100 beats.
            co_await seedsWriteTemplateChild(story, graph, RhythmStoredLevel::minor, beat.title, beat.summary,
                                             std::move(beatPayload), std::move(beatRefs),
                                             (qint64(i) + 1) * 100 + qint64(j), stageRows.node.id, tx);
        }
    }
    co_return graph;
}

}  // namespace

// Divides and rounds up, so a last, partly filled chapter counts: 5001 words at 2000 give 2 with
// 1001 left over, thus 3. The remainder test avoids adding to the word count first, which could
// overflow for very large values. If either number is missing or below 1 there is no result.
std::optional<qint64> derivePlannedChapterCount(std::optional<qint64> plannedWordCount,
                                                std::optional<qint64> plannedWordsPerChapter) {
    const std::optional<qint64> words = seedsPositive(plannedWordCount);
    const std::optional<qint64> perChapter = seedsPositive(plannedWordsPerChapter);
    if (!words || !perChapter) {
        return std::nullopt;
    }
    return *words / *perChapter + (*words % *perChapter != 0 ? 1 : 0);
}

// Turns the work's optional numbers into a complete plan. The chapter count comes from the first
// usable source: the request, then the work, then the word numbers. A request of 0 counts as none
// and falls through to the work.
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
    // The minimum is applied last, so it also lifts a requested count: 10 chapters asked with a
    // minimum of 24 become 24. The two word numbers are not recalculated to fit, so their quotient
    // need not equal the chapter count.
    return {.plannedWordCount = words,
            .plannedWordsPerChapter = perChapter,
            .plannedChapterCount = std::max(chapters.value_or(minimumChapterCount), minimumChapterCount)};
}

StoryDesignGraphSeeds::StoryDesignGraphSeeds(std::shared_ptr<database::AppDatabase> db,
                                             StoryRepository& story, const Clock& clock)
    : db_(std::move(db)), story_(story), clock_(clock) {}

// Safe to call again for the same work: an existing rhythm graph is returned as it is, even one
// made from a template, and the planning values are then left untouched.
QCoro::Task<StoryGraph> StoryDesignGraphSeeds::createEmptyRhythmGraph(QString workId) {
    const StoryWork work = co_await story_.getWorkOrThrow(workId);
    const RhythmTreePlan plan = resolveRhythmTreePlan(1, std::nullopt, work);
    // The lookup sits inside the transaction, together with the writes that depend on its answer.
    // work and plan are captured by reference and live in this coroutine's frame until the
    // transaction has been awaited.
    auto write = [this, &work, &plan](Transaction& tx) -> QCoro::Task<StoryGraph> {
        std::optional<StoryGraph> existing = co_await story_.findRhythmGraph(work.id, &tx);
        if (existing) {
            co_return *existing;
        }
        co_return co_await seedsWriteEmptyRhythmTree(*this, story_, work, plan, tx);
    };
    co_return co_await db_->transaction(write);
}

QCoro::Task<StoryGraph> StoryDesignGraphSeeds::createRhythmGraphSeed(
    QString templateId, QString workId, std::optional<qint64> plannedChapterCount) {
    const StoryWork work = co_await story_.getWorkOrThrow(workId);
    const RhythmTreeTemplate& tree = findRhythmTreeTemplateOrDefault(templateId);
    // The template sets the smallest chapter count the plan may have; the empty tree passes 1
    // instead.
    const RhythmTreePlan plan =
        resolveRhythmTreePlan(minimumTemplateLeafCount(tree), plannedChapterCount, work);
    // An existing rhythm graph wins over the request: it is returned whatever its template, and
    // the given template id and chapter count then have no effect.
    auto write = [this, &work, &plan, &tree](Transaction& tx) -> QCoro::Task<StoryGraph> {
        std::optional<StoryGraph> existing = co_await story_.findRhythmGraph(work.id, &tx);
        if (existing) {
            co_return *existing;
        }
        co_return co_await seedsWriteTemplateTree(*this, story_, work, plan, tree, tx);
    };
    co_return co_await db_->transaction(write);
}

// A bond graph starts without a plan, root block or node, and its payload holds just the schema
// version. A single createGraph call does the work, so no transaction is opened here.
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
    // The work is read again through tx instead of being taken from the caller, whose copy was
    // loaded before the transaction began. The revision is thus raised from the value the
    // transaction sees, for example from 7 to 8. A work that is gone by now throws, which ends the
    // seeding.
    const StoryWork work = co_await story_.getWorkOrThrow(workId, tx);
    const database::StoryWorksCompanion values{.plannedWordCount = plan.plannedWordCount,
                                               .plannedWordsPerChapter = plan.plannedWordsPerChapter,
                                               .plannedChapterCount = plan.plannedChapterCount,
                                               .revision = work.revision + 1,
                                               .updatedAt = clock_.nowMs()};
    co_await db_->update(values, sql::kById, sqlArgs(work.id), tx);
}

}  // namespace quillory::story

/*
 * Loads a work's chapters, rhythm graph and chapter cards, builds the outline from them and then
 * checks the tree in a walk over its nodes. Coverage and overlap are decided on storage numbers. A
 * work without a rhythm graph leaves early: the outline stays absent, and the queries then answer
 * with empty, zero, false or null. Flaws found in the tree become warnings and do not stop the
 * load.
 */
#include "features/ai/application/rhythm_hierarchy_reader.h"

#include "features/ai/domain/ai_builtin_text.h"

#include "features/story/data/chapter_card_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/chapter_numbering.h"
#include "features/story/domain/rhythm_tree_schema.h"

#include <QSet>

#include <memory>

namespace quillory::ai {
namespace {

using story::RhythmTreeOutlineLevel;
using story::RhythmTreeOutlineNode;

bool rhrIsBodyChapter(const database::StoryChapter& chapter) {
    return chapter.kind == QStringView(story::ChapterNumbering::kBodyChapterKind);
}

// Both ends count: a beat from 3 to 5 holds 3, 4 and 5. A range whose start lies after its end
// holds no number.
bool rhrHolds(const RhythmTreeOutlineNode& beat, int storageNumber) {
    return beat.startChapter <= storageNumber && storageNumber <= beat.endChapter;
}

// Yields the body chapters that do not have exactly one beat, in the order given. With beats 1–3
// and 3–5, chapter 3 is counted twice and chapter 6 not at all, so both are listed; chapter 4 is
// not.
QStringList rhrUncoveredChapterIds(const std::vector<database::StoryChapter>& chapters,
                                const std::vector<const RhythmTreeOutlineNode*>& beats) {
    QStringList ids;
    for (const database::StoryChapter& chapter : chapters) {
        if (!rhrIsBodyChapter(chapter)) continue;
        // Beat ranges are compared with sortOrder plus one, so sortOrder 6 is looked up as 7.
        const int number = int(chapter.sortOrder + 1);
        int covering = 0;
        for (const RhythmTreeOutlineNode* beat : beats) {
            if (rhrHolds(*beat, number) && ++covering > 1) break;
        }
        if (covering != 1) ids << chapter.id;
    }
    return ids;
}

}  // namespace

// The pointers lead to nodes of the outline, so use them only while it exists.
std::vector<const RhythmTreeOutlineNode*> RhythmHierarchy::nodesInPreOrder() const {
    if (!outline) return {};
    return outline->flatten({}, story::rhythmTreeOutlineDepth(RhythmTreeOutlineLevel::chapter));
}

// Placeholder nodes are counted too, unlike in hasBook.
int RhythmHierarchy::countLevel(RhythmTreeOutlineLevel level) const {
    if (!outline) return 0;
    int count = 0;
    for (const RhythmTreeOutlineNode* node : outline->nodesById()) {
        if (node->level == level) ++count;
    }
    return count;
}

bool RhythmHierarchy::hasBook() const {
    if (!outline) return false;
    for (const RhythmTreeOutlineNode* node : outline->nodesById()) {
        if (node->level == RhythmTreeOutlineLevel::book && !node->isPlaceholder()) return true;
    }
    return false;
}

int RhythmHierarchy::stageCount() const { return countLevel(RhythmTreeOutlineLevel::stage); }

int RhythmHierarchy::beatCount() const { return countLevel(RhythmTreeOutlineLevel::beat); }

const RhythmTreeOutlineNode* RhythmHierarchy::beatCovering(int storageNumber) const {
    for (const RhythmTreeOutlineNode* node : nodesInPreOrder()) {
        if (node->level == RhythmTreeOutlineLevel::beat && rhrHolds(*node, storageNumber)) return node;
    }
    return nullptr;
}

QCoro::Task<RhythmHierarchy> RhythmHierarchyReader::load(QString workId, CardSignals signalsWanted,
                                                         story::RhythmPlacementCache* placements) {
    const database::StoryWork work = co_await repository_.getWorkOrThrow(workId);
    RhythmHierarchy hierarchy;
    hierarchy.chapters = co_await repository_.listChapters(workId);
    std::vector<database::StoryGraph> graphs = co_await repository_.graphs().listGraphs(workId);
    // Other kinds of graph are dropped first, so that the empty test and the count in the warning
    // below see rhythm trees only. The rest keep their order, which makes front() the first one
    // listed.
    std::erase_if(graphs, [](const database::StoryGraph& graph) { return graph.kind != story::kRhythmGraphKind; });
    if (graphs.empty()) {
        hierarchy.uncoveredChapterIds = rhrUncoveredChapterIds(hierarchy.chapters, {});
        hierarchy.warnings << aiBuiltinText("作品还没有节奏树，逐级摘要已跳过",
                                           "The work has no rhythm tree; the ladder summaries were skipped");
        co_return hierarchy;
    }

    hierarchy.cardSignalsLoaded = signalsWanted == CardSignals::included;
    std::vector<database::StoryChapterCard> cards;
    if (hierarchy.cardSignalsLoaded) {
        cards = co_await repository_.cards().listChapterCards(workId);
    } else {
        cards = co_await repository_.cards().listChapterCardsWithoutSignals(workId);
    }
    if (graphs.size() > 1) {
        hierarchy.warnings << aiBuiltinText("存在 %1 个节奏树，已使用最早创建的一个",
                                           "Rhythm trees: %1; the earliest one is used").arg(graphs.size());
    }
    const database::StoryGraph& graph = graphs.front();
    const story::StoryGraphBundle bundle = co_await repository_.graphs().getGraphBundle(graph.id);
    const std::vector<database::StoryBlock> blocks = co_await repository_.graphs().listGraphBlocks(graph.id);
    QList<story::ChapterNumberingRow> rows;
    rows.reserve(qsizetype(hierarchy.chapters.size()));
    for (const database::StoryChapter& chapter : hierarchy.chapters) {
        rows.push_back({.id = chapter.id, .sortOrder = int(chapter.sortOrder), .kind = chapter.kind});
    }
    auto numbering = std::make_shared<const story::ChapterNumbering>(story::ChapterNumbering::fromRows(rows));
    hierarchy.graphId = graph.id;
    hierarchy.outline = story::RhythmTreeOutline::fromData(blocks, bundle, work, std::move(numbering), placements)
                            .withDerivedAncillary(hierarchy.chapters);

    // The lookup holds pointers into blocks, which stays unchanged until the load ends. The
    // hierarchy gets copies, since blocks does not outlive this call.
    QHash<QString, const database::StoryBlock*> blocksById;
    for (const database::StoryBlock& block : blocks) blocksById.insert(block.id, &block);
    std::vector<const RhythmTreeOutlineNode*> beats;
    for (const RhythmTreeOutlineNode* node : hierarchy.nodesInPreOrder()) {
        // A node without a block id and one whose id is not among the graph's blocks both give
        // null and the same warning.
        const database::StoryBlock* block = node->blockId ? blocksById.value(*node->blockId) : nullptr;
        if (block != nullptr) {
            hierarchy.blocksByNodeId.insert(node->id(), *block);
        } else {
            hierarchy.warnings << aiBuiltinText("「%1」缺少摘要载体，已跳过", "“%1” has no summary card; skipped").arg(node->title);
        }
        // A beat lacking its block still counts for overlap and coverage, which need only its
        // range.
        if (node->level == RhythmTreeOutlineLevel::beat) beats.push_back(node);
    }
    for (std::size_t i = 0; i < beats.size(); ++i) {
        // Starting after i compares each pair once. Two ranges overlap when neither ends before
        // the other starts: 1–3 and 3–5 do, since 5 >= 1 and 3 >= 3, while 1–3 and 4–6 do not,
        // since 3 < 4.
        for (std::size_t j = i + 1; j < beats.size(); ++j) {
            if (beats[j]->endChapter >= beats[i]->startChapter && beats[i]->endChapter >= beats[j]->startChapter) {
                // Both titles go into one arg call, so a first title that contains "%2" is not
                // itself filled in.
                hierarchy.warnings << aiBuiltinText("小节奏「%1」与「%2」章节范围重叠",
                                                        "Beats “%1” and “%2” cover overlapping chapters")
                                              .arg(beats[i]->title, beats[j]->title);
            }
        }
    }
    hierarchy.uncoveredChapterIds = rhrUncoveredChapterIds(hierarchy.chapters, beats);
    for (const database::StoryChapterCard& card : cards) hierarchy.chapterCards.insert(card.chapterId, card);
    co_return hierarchy;
}

}  // namespace quillory::ai

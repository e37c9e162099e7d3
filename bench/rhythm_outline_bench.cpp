// The rhythm tree's read model and range rules at the size of a long book:
// one book, 20 stages and 279 beats (300 nodes) over 2,000 chapters with a
// preface and an appendix. The outline built from the rows with its derived
// preface and appendix nodes (BM_OutlineFromData), the outline flattened for
// display (BM_OutlineFlatten), a chapter inserted before most beats
// (BM_ShiftForInsert), and every beat reordered, so all 1,998 body chapters
// are assigned and renumbered (BM_AssignAndRedistribute).

#include "core/json.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/domain/rhythm_chapter_range_policy.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace quillory;
using namespace quillory::story;

namespace {

constexpr int kChapters = 2000;
constexpr int kStages = 20;
// 279 does not divide evenly by the 20 stages: the first stage gets 13 beats and the other 19 get
// 14.
constexpr int kBeats = 279;

// Holds the same tree in two forms: the work, chapters, numbering, blocks and bundle feed the
// outline, while beats and slots feed the range policy. benchTree fills both in one pass, so their
// ranges agree.
struct BenchTree {
    database::StoryWork work{};
    std::vector<database::StoryChapter> chapters;
    std::shared_ptr<const ChapterNumbering> numbering;
    StoryGraphBundle bundle{};
    std::vector<database::StoryBlock> blocks;
    std::vector<RhythmBeatSlot> beats;
    std::vector<RhythmRangeChapter> slots;

    // Takes node ids for id and parent. Blocks carry the same id behind "block-", so the payload's
    // parentBlockId needs the prefix while the edge uses the bare ids.
    void addNode(const QString& id, const QString& kind, const QString& parent, int start, int end,
                 int order) {
        // mid(7) drops the first seven characters of the kind, so "rhythm_major" would give
        // "major". Both ends of a range count: 9 to 15 makes a chapterCount of 7.
        json::Json payload{{"level", json::toUtf8(kind.mid(7))},
                           {"graphId", "g"},
                           {"startChapter", start},
                           {"endChapter", end},
                           {"chapterCount", end - start + 1},
                           {"order", order},
                           {"plannedWordCount", 30000},
                           {"content", "Details of the turn."}};
        // The book comes with an empty parent and so stays without parentBlockId and edge, which
        // leaves it as the tree's root.
        if (!parent.isEmpty()) {
            payload["parentBlockId"] = json::toUtf8(QStringLiteral("block-") + parent);
            bundle.edges.push_back(database::StoryGraphEdge{
                .id = QStringLiteral("edge-") + id,
                .graphId = "g",
                .fromNodeId = parent,
                .toNodeId = id,
                .edgeType = kind == kRhythmStageKind ? kRhythmBookToStageEdge : kRhythmStageToBeatEdge,
                .payloadJson = "{}"});
        }
        bundle.nodes.push_back(database::StoryGraphNode{.id = id,
                                                        .graphId = "g",
                                                        .blockId = QStringLiteral("block-") + id,
                                                        .nodeType = kind,
                                                        .label = id,
                                                        .payloadJson = "{\"source\":\"block\"}",
                                                        .sortOrder = order});
        blocks.push_back(database::StoryBlock{.id = QStringLiteral("block-") + id,
                                              .workId = "w",
                                              .kind = kind,
                                              .title = QStringLiteral("Turn ") + id,
                                              .summary = QStringLiteral("What happens in ") + id,
                                              .payloadJson = json::dumpCompactText(payload)});
    }
};

// Built on first use and handed out as const, so no benchmark can change the tree under another
// one.
const BenchTree& benchTree() {
    static const BenchTree tree = [] {
        BenchTree built;
        built.work = database::StoryWork{.id = "w", .title = "Long Road", .chapterCount = kChapters};
        QList<ChapterNumberingRow> rows;
        for (int i = 0; i < kChapters; ++i) {
            // The first and last rows are no body chapters. Their storage numbers, 1 and 2000, lie
            // outside every stage and beat; only the book's range includes them.
            const QString kind = i == 0               ? QStringLiteral("preface")
                                 : i == kChapters - 1 ? QStringLiteral("appendix")
                                                      : QStringLiteral("chapter");
            const QString id = QStringLiteral("chapter-%1").arg(i);
            built.chapters.push_back(
                database::StoryChapter{.id = id, .workId = "w", .kind = kind, .title = {}, .sortOrder = i});
            rows.append({id, i, kind});
            // A slot holds the storage number, which counts from 1, while the sortOrder of the
            // same chapter counts from 0.
            built.slots.push_back({id, kind, i + 1});
        }
        built.numbering = std::make_shared<const ChapterNumbering>(ChapterNumbering::fromRows(rows));
        built.addNode("book", kRhythmBookKind, {}, 1, kChapters, 0);
        // Body chapters are storage numbers 2 .. 1999; beats take about 7 each.
        const int body = kChapters - 2;
        for (int s = 0; s < kStages; ++s) {
            // One stage's endBeat is the next one's firstBeat, so no beat is lost or used twice:
            // stage 0 takes beats 0 to 12, stage 1 beats 13 to 26.
            const int firstBeat = s * kBeats / kStages;
            const int endBeat = (s + 1) * kBeats / kStages;
            // Uses the same formula as the beats below, so a stage starts with its first beat and
            // ends with its last. Stage 0 runs from 2 to 94, stage 1 starts at 95.
            const int stageStart = 2 + firstBeat * body / kBeats;
            const int stageEnd = 1 + endBeat * body / kBeats;
            const QString stage = QStringLiteral("stage-%1").arg(s);
            built.addNode(stage, kRhythmStageKind, "book", stageStart, stageEnd, s);
            for (int b = firstBeat; b < endBeat; ++b) {
                // Multiplying before dividing spreads the remainder over the beats; with body /
                // kBeats cut to 7 first, 279 beats would cover only 1,953 of the 1,998 chapters.
                // Beat 0 gets 2 to 8, beat 1 gets 9 to 15, and the last one gets 1992 to 1999.
                const int start = 2 + b * body / kBeats;
                const int end = 1 + (b + 1) * body / kBeats;
                const QString id = QStringLiteral("beat-%1").arg(b);
                // The order starts again at 0 within each stage, whereas the slot below carries b,
                // which runs through the whole book.
                built.addNode(id, kRhythmBeatKind, stage, start, end, b - firstBeat);
                built.beats.push_back({QStringLiteral("block-") + id, b, {start, end}, {}});
            }
        }
        return built;
    }();
    return tree;
}

void BM_OutlineFromData(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    const BenchTree& tree = benchTree();
    for (auto _ : state) {
        const RhythmTreeOutline outline =
            RhythmTreeOutline::fromData(tree.blocks, tree.bundle, tree.work, tree.numbering)
                .withDerivedAncillary(tree.chapters);
        // The address of the root is enough to keep the outline from being optimised away, and
        // nothing is copied.
        benchmark::DoNotOptimize(&outline.root());
        state.counters["nodes"] = double(outline.nodeCount());
    }
}
BENCHMARK(BM_OutlineFromData)->Unit(benchmark::kMillisecond);

void BM_OutlineFlatten(benchmark::State& state) {
    state.counters["target_time_ms"] = 1;
    const BenchTree& tree = benchTree();
    // Built outside the loop, so that only flattening is timed.
    const RhythmTreeOutline outline =
        RhythmTreeOutline::fromData(tree.blocks, tree.bundle, tree.work, tree.numbering)
            .withDerivedAncillary(tree.chapters);
    for (auto _ : state) {
        const auto rows = outline.flatten({}, 3);
        benchmark::DoNotOptimize(rows.data());
        state.counters["rows"] = double(rows.size());
    }
}
BENCHMARK(BM_OutlineFlatten)->Unit(benchmark::kMicrosecond);

void BM_ShiftForInsert(benchmark::State& state) {
    state.counters["target_time_ms"] = 0.2;
    const BenchTree& tree = benchTree();
    for (auto _ : state) {
        // Beat 1 covers 9 to 15, so with the insertion at 10 only beat 0 lies wholly in front of
        // it. The names "block-book" and "block-stage-19" must match ids from benchTree; 19 is
        // kStages - 1 and has to follow if the number of stages changes.
        const RhythmChapterRangePlan plan = RhythmChapterRangePolicy::shiftForInsert(
            tree.beats, QStringLiteral("block-book"), RhythmChapterNumberRange{1, kChapters}, 10,
            QStringLiteral("block-stage-19"), tree.beats.back().range);
        benchmark::DoNotOptimize(plan.beatUpdates.data());
    }
}
BENCHMARK(BM_ShiftForInsert)->Unit(benchmark::kMicrosecond);

void BM_AssignAndRedistribute(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    const BenchTree& tree = benchTree();
    QHash<QString, int> numberById;
    for (const RhythmRangeChapter& slot : tree.slots) {
        numberById.insert(slot.chapterId, slot.storageNumber);
    }
    // These are the numbers of the preface and the appendix. They lie just outside the scope of 2
    // to 1999.
    const QSet<int> heldElsewhere{1, kChapters};
    const RhythmChapterNumberRange scope{2, kChapters - 1};
    for (auto _ : state) {
        // Returns new beats and leaves the shared tree alone, so every iteration starts from the
        // same order.
        std::vector<RhythmBeatSlot> beats = RhythmChapterRangePolicy::assignChapters(tree.beats, tree.slots);
        // Reversing moves even the middle beat: beat 139 holds 997 to 1003 with 995 body chapters
        // before it, and afterwards the 139 beats before it hold 996. So no chapter keeps its
        // number.
        std::reverse(beats.begin(), beats.end());
        const RhythmChapterRangePlan plan =
            RhythmChapterRangePolicy::redistribute(numberById, scope, beats, heldElsewhere);
        benchmark::DoNotOptimize(plan.chapterUpdates.data());
        state.counters["renumbered"] = double(plan.chapterUpdates.size());
    }
}
BENCHMARK(BM_AssignAndRedistribute)->Unit(benchmark::kMillisecond);

}  // namespace

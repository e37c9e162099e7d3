// The desktop chapter tree's pure rows for a work of 5,000 chapters whose
// rhythm tree holds 50 stages of 10 beats, each beat covering 10 chapters:
// the outline built from the rows and flattened (BM_OutlineBuildAndFlatten),
// and one keystroke of a search typed into it, the filter with the flattening
// of what it kept (BM_FilterPerKeystroke, cycling through the prefixes of
// "night watch 4217", so the early ones keep a third of the tree).

#include "bench_percentiles.h"

#include "features/desktop/application/desktop_chapter_tree_nodes.h"
#include "features/story/data/story_graph_drafts.h"

#include <benchmark/benchmark.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

using namespace quillory;

namespace {

// Builds one fixed set of database-like rows and feeds it to the pure functions that make, filter
// and flatten the desktop outline. The rows are created on first use and shared read-only by both
// benchmarks, so their construction is not measured. One benchmark goes from rows to visible list
// each time; the other builds the outline once and repeats only the filter and the flattening. The
// three constants multiply to the number of chapters, and the chapter ranges of stages and beats
// are computed from them.
constexpr int kStages = 50;
constexpr int kBeatsPerStage = 10;
constexpr int kChaptersPerBeat = 10;

struct TreeRows {
    database::StoryWork work{};
    std::vector<library::NouvraChapter> chapters;
    story::StoryGraphBundle bundle{};
    std::vector<database::StoryBlock> blocks;

    // Adds a graph node, its block and, below the root, the edge from its parent. It copies the
    // ids of the graph and the work, so both must be set before the first call.
    void addNode(const QString& id, const QString& kind, const QString& title, const QString& parentId,
                 int start, int end, int order) {
        database::StoryGraphNode node{};
        node.id = id;
        node.graphId = bundle.graph.id;
        // Node and block are joined by this prefix: node stage-3 has block block-stage-3. The
        // parent reference in the payload relies on the same rule.
        node.blockId = QStringLiteral("block-") + id;
        node.nodeType = kind;
        node.label = title;
        node.payloadJson = QStringLiteral("{}");
        node.sortOrder = order;
        bundle.nodes.push_back(node);

        // "rhythm_" has seven characters, so mid(7) turns "rhythm_major" into the level "major".
        QJsonObject payload{{"level", kind.mid(7)},  {"graphId", bundle.graph.id},
                            {"startChapter", start}, {"endChapter", end},
                            {"order", order},        {"plannedWordCount", 30000}};
        // An empty parent marks the root, which gets neither edge nor parentBlockId. For the
        // others the link is stored twice, by block id in the payload and by node id in the edge.
        if (!parentId.isEmpty()) {
            payload.insert("parentBlockId", QStringLiteral("block-") + parentId);
            database::StoryGraphEdge edge{};
            edge.id = QStringLiteral("edge-") + id;
            edge.graphId = bundle.graph.id;
            edge.fromNodeId = parentId;
            edge.toNodeId = id;
            // Only stages and beats get here, so whatever is not rhythm_major is a beat below its
            // stage.
            edge.edgeType =
                kind == u"rhythm_major" ? QStringLiteral("book_to_major") : QStringLiteral("major_to_minor");
            edge.payloadJson = QStringLiteral("{}");
            bundle.edges.push_back(edge);
        }
        database::StoryBlock block{};
        block.id = *node.blockId;
        block.workId = work.id;
        block.kind = kind;
        block.title = title;
        block.summary = QStringLiteral("A summary of ") + title;
        // Serialised last, after the parent id may have been added to the payload.
        block.payloadJson = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
        blocks.push_back(block);
    }
};

const TreeRows& treeRows() {
    // A function-local static: the lambda runs once, and the pointers the benchmarks take into the
    // rows stay valid until the program ends.
    static const TreeRows rows = [] {
        TreeRows built;
        built.work.id = QStringLiteral("w");
        built.work.title = QStringLiteral("Harbor Lights");
        built.bundle.graph.id = QStringLiteral("g");
        built.bundle.graph.kind = QStringLiteral("rhythm_tree");
        const int total = kStages * kBeatsPerStage * kChaptersPerBeat;
        static const QString titles[] = {QStringLiteral("Night watch"), QStringLiteral("Harbor fog"),
                                         QStringLiteral("Letters home")};
        for (int i = 0; i < total; ++i) {
            library::NouvraChapter chapter;
            chapter.id = QStringLiteral("chapter-%1").arg(i);
            chapter.workId = built.work.id;
            chapter.sortOrder = i;
            // The titles rotate by i while the number is i + 1, so "Night watch" falls on 1, 4, 7
            // and so on. Chapter 4217 is "Harbor fog 4217", which means no title contains the
            // whole typed query.
            chapter.title = titles[i % 3] + u' ' + QString::number(i + 1);
            // Spreads the counts between 2,000 and 4,999: i = 100 gives 3700 % 3000 = 700, so
            // 2,700 words.
            chapter.wordCount = 2000 + (i * 37) % 3000;
            built.chapters.push_back(chapter);
        }
        built.addNode(QStringLiteral("book"), QStringLiteral("rhythm_book"), built.work.title, {}, 1, total,
                      0);
        for (int s = 0; s < kStages; ++s) {
            const QString stage = QStringLiteral("stage-%1").arg(s);
            // Chapter numbers are one-based and both ends are included: stage index 3 starts at
            // 301 and ends at 400.
            const int first = s * kBeatsPerStage * kChaptersPerBeat + 1;
            built.addNode(stage, QStringLiteral("rhythm_major"), QStringLiteral("Act %1").arg(s + 1),
                          QStringLiteral("book"), first, first + kBeatsPerStage * kChaptersPerBeat - 1, s);
            for (int b = 0; b < kBeatsPerStage; ++b) {
                // Beat index 4 of that stage starts at 301 + 40 = 341 and ends at 350, so the
                // beats fill their stage without gap or overlap.
                const int start = first + b * kChaptersPerBeat;
                built.addNode(QStringLiteral("beat-%1-%2").arg(s).arg(b), QStringLiteral("rhythm_minor"),
                              QStringLiteral("Turn %1.%2").arg(s + 1).arg(b + 1), stage, start,
                              start + kChaptersPerBeat - 1, b);
            }
        }
        return built;
    }();
    return rows;
}

void BM_OutlineBuildAndFlatten(benchmark::State& state) {
    state.counters["target_time_ms"] = 20;
    const TreeRows& rows = treeRows();
    // Holds pointers into the shared rows and no copies, so it is cheap to make outside the loop.
    const desktop::DesktopOutlineInputs inputs{&rows.work, &rows.bundle, &rows.blocks};
    for (auto _ : state) {
        const auto nodes = desktop::buildDesktopOutlineNodes(rows.chapters, inputs, true);
        const auto visible = desktop::flattenDesktopTree(nodes, {}, false);
        benchmark::DoNotOptimize(visible.data());
        state.counters["rows"] = double(visible.size());
    }
}
BENCHMARK(BM_OutlineBuildAndFlatten)->Apply([](benchmark::internal::Benchmark* b) {
    bench::withPercentiles(b, 30);
});

void BM_FilterPerKeystroke(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    const TreeRows& rows = treeRows();
    // Built on the first call only and then reused, so each search starts from the full outline
    // and not from what the previous one kept.
    static const auto nodes =
        desktop::buildDesktopOutlineNodes(rows.chapters, {&rows.work, &rows.bundle, &rows.blocks}, true);
    static const QString typed = QStringLiteral("night watch 4217");
    // Static so that it survives from one call of this function to the next; a local counter would
    // search for "n" every time.
    static int keystroke = 0;
    // The text has 16 characters: keystroke 0 gives "n", 15 gives the whole text and 16 starts
    // again at "n". The query stays the same for all iterations of one call.
    const QString query = typed.left(keystroke % typed.size() + 1);
    ++keystroke;
    for (auto _ : state) {
        const auto kept = desktop::filterDesktopTree(nodes, query);
        const auto visible = desktop::flattenDesktopTree(kept, {}, true);
        benchmark::DoNotOptimize(visible.data());
    }
}
BENCHMARK(BM_FilterPerKeystroke)->Apply([](benchmark::internal::Benchmark* b) {
    bench::withPercentiles(b, 64);
});

}  // namespace

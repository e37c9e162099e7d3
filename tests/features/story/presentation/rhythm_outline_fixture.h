#pragma once
// A rhythm graph in memory for the outline tests, and body chapters to go
// with it.

#include "core/json.h"
#include "data/database/tables.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/data/story_graph_drafts.h"

#include <memory>
#include <vector>

namespace quillory::test::rhythm_outline {

using namespace quillory::story;

using json::Json;

// A rhythm graph in memory: node "x" is backed by block "b-x".
struct OutlineRows {
    std::vector<database::StoryBlock> blocks;
    StoryGraphBundle bundle;
    database::StoryWork work{.id = "w", .title = "Night Road", .chapterCount = 8};

    void add(const QString& id, const QString& kind, const QString& title, const Json& payload, qint64 sortOrder = 0) {
        blocks.push_back(database::StoryBlock{
            .id = "b-" + id, .workId = "w", .kind = kind, .title = title, .payloadJson = json::dumpCompactText(payload)});
        bundle.nodes.push_back(database::StoryGraphNode{
            .id = id, .graphId = "g", .blockId = "b-" + id, .nodeType = kind, .label = title, .sortOrder = sortOrder});
    }
    void node(const QString& id, const QString& kind, int start, int end, int order, const QString& parent) {
        add(id, kind, id.toUpper(),
            Json{{"parentBlockId", parent.toStdString()}, {"startChapter", start}, {"endChapter", end}, {"order", order}});
    }
    std::shared_ptr<const RhythmTreeOutline> outline() const {
        return std::make_shared<const RhythmTreeOutline>(RhythmTreeOutline::fromData(blocks, bundle, work));
    }
};

// Book; stage s1 [1-4] with beats m1 [1-2] and m2 [2-4] (they overlap at 2); stage s2 [5-6] with no beats.
inline OutlineRows overlappingTree() {
    OutlineRows rows;
    rows.add("book", "rhythm_book", "Night Road", Json::object());
    rows.node("s1", "rhythm_major", 1, 4, 0, "b-book");
    rows.node("s2", "rhythm_major", 5, 6, 1, "b-book");
    rows.node("m1", "rhythm_minor", 1, 2, 0, "b-s1");
    rows.node("m2", "rhythm_minor", 2, 4, 1, "b-s1");
    return rows;
}

// count body chapters with sort orders from `from` on.
inline std::vector<database::StoryChapter> bodyChapters(int count, int from = 0, const QString& title = QStringLiteral("c")) {
    std::vector<database::StoryChapter> chapters;
    for (int i = 0; i < count; ++i) {
        database::StoryChapter chapter;
        chapter.id = QStringLiteral("ch%1").arg(from + i);
        chapter.workId = QStringLiteral("w");
        chapter.kind = QStringLiteral("chapter");
        chapter.title = title.isEmpty() ? QString() : title + QString::number(from + i + 1);
        chapter.sortOrder = from + i;
        chapter.summarySource = QStringLiteral("manual");
        chapters.push_back(chapter);
    }
    return chapters;
}

}  // namespace quillory::test::rhythm_outline

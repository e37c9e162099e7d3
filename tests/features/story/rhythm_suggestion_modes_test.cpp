/*
 * Applies accepted suggestions that build or reshape a work's outline and compares the stored
 * result with expected rows. OutlineSpace sets up chapters, cards and outlines, builds suggestion
 * payloads, and prints the stored tree as text through described. Each mode has tests for the
 * successful change and for the exact message of each refusal, where a snapshot taken just before
 * the attempt must still match after it. The last test runs the five modes through a sweep of
 * failing writes.
 */
#include "test_registry.h"

#include "features/story/data/story_json_column.h"
#include "suggestion_fixture.h"

#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/domain/story_domain_errors.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;
using json::Json;

namespace {

// Labels serve as keys for both nodes and blocks, so each label in a test's outline has to be
// unique. Case counts: "b" and "B" are two beats. Both maps are filled by outline only; nodes
// created by applying a suggestion are reached through created or tree.
struct OutlineSpace : SuggestionSpace {
    // Ids in the order the chapters were made. Deleting or reordering chapters in the database
    // does not change this list, so index i stays the chapter made at position i.
    std::vector<QString> chapterIds;
    // Set by outline alone. It stays empty when the outline comes from an applied suggestion,
    // which is why tree looks the graph up by work.
    QString graphId;
    // Outline rows by label.
    QHash<QString, QString> nodes;
    QHash<QString, QString> blocks;

    // Chapters with texts of their own, each with a fresh card.
    void chapters(int count) {
        // The number in the text continues from the chapters already made, so a later call adds
        // new text: after chapters(9), chapters(1) writes 第10章.
        for (int i = 0; i < count; ++i) {
            const QString id = chapterWithText(QStringLiteral("第%1章的正文。").arg(chapterIds.size() + 1));
            chapterIds.push_back(id);
            card(id);
        }
    }
    void card(const QString& chapterId) {
        // The card records the chapter's hash at this moment. Changing the text or the card
        // afterwards makes the two disagree, which the stale cases depend on.
        run(repository.cards().saveChapterCard({.workId = kWork, .chapterId = chapterId, .contentHash = chapterHash(chapterId)}));
    }
    // "=book 1-9" a book, "+s1 1-4" a stage under it, "-a 1-3" a beat under
    // the last stage; an end written "?" is left out, one with a dot is a fraction.
    void outline(const QStringList& rows) {
        graphId = run(repository.graphs().createManualGraph(QStringLiteral("rhythm_tree"), QStringLiteral("大纲"), kWork)).id;
        QString book;
        QString stage;
        // The row index becomes the sort order across the whole outline, not per parent. In
        // "=book", "+s", "-a", "-b" the beats get 2 and 3, and expected rows such as "#4" follow
        // from that.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QChar mark = rows[i].front();
            const QString label = rows[i].mid(1).section(u' ', 0, 0);
            const QString range = rows[i].section(u' ', 1, 1);
            const QString kind = mark == u'=' ? QStringLiteral("rhythm_book")
                                 : mark == u'+' ? QStringLiteral("rhythm_major")
                                                : QStringLiteral("rhythm_minor");
            // The parent is a label that is looked up in the maps, so a book must be listed before
            // its stages and a stage before its beats.
            const QString parent = mark == u'=' ? QString() : mark == u'+' ? book : stage;
            Json payload = {{"level", mark == u'=' ? "book" : mark == u'+' ? "major" : "minor"}, {"graphId", graphId.toStdString()}};
            if (!parent.isEmpty()) payload["parentBlockId"] = blocks[parent].toStdString();
            // The text before the first dash is the start and the rest is the end. "?-5" stores
            // only endChapter 5, while "1.0-10" stores the start as a floating-point 1.0, which
            // the stage lookup treats differently from the integer 1.
            for (const auto& [key, end] : {std::pair{"startChapter", range.section(u'-', 0, 0)}, std::pair{"endChapter", range.section(u'-', 1)}}) {
                if (end.contains(u'.')) payload[key] = end.toDouble();
                else if (end != QStringLiteral("?")) payload[key] = end.toInt();
            }
            StoryBlockDraft block{.workId = kWork, .kind = kind, .title = label, .payload = payload};
            // The block is created before its node because the node draft carries the block's id.
            blocks[label] = run(repository.blocks().createBlock(std::move(block))).id;
            StoryGraphNodeDraft node{.graphId = graphId, .blockId = blocks[label], .nodeType = kind, .title = label, .order = i};
            nodes[label] = run(repository.graphs().createGraphNode(std::move(node))).id;
            // Parentage is stored twice: as parentBlockId in the block's payload and as an edge
            // between the nodes. Tests can remove the edge alone to see which of the two a mode
            // relies on.
            if (!parent.isEmpty()) {
                StoryGraphEdgeDraft edge{.graphId = graphId, .fromNodeId = nodes[parent], .toNodeId = nodes[label],
                                         .edgeType = mark == u'+' ? QStringLiteral("book_to_major") : QStringLiteral("major_to_minor")};
                run(repository.graphs().createGraphEdge(std::move(edge)));
            }
            if (mark == u'=') book = label;
            if (mark == u'+') stage = label;
        }
    }

    StoryGraphBundle tree() {
        // Needs an existing outline for the work, since the lookup result is dereferenced
        // unchecked.
        return run(repository.graphs().getGraphBundle(run(repository.findRhythmGraph(kWork))->id));
    }
    // The outline's nodes in the order they were made.
    std::vector<database::StoryGraphNode> created() {
        // Sorting by rowid gives insertion order, which stays stable when sort orders repeat under
        // different parents. Tests index into this list, so the order in which a mode creates its
        // nodes is part of what they check.
        return run(db->selectRows<database::StoryGraphNode>(QStringLiteral("WHERE graph_id = ? ORDER BY rowid"),
                                                            database::sqlArgs(tree().graph.id)));
    }
    database::StoryBlock block(const QString& blockId) { return *run(repository.blocks().getBlock(blockId)); }
    Json blockPayload(const QString& blockId) { return decodeStoredObject(block(blockId).payloadJson); }
    // Every node as "<level>:<label> <start>-<end> #<sort order> <<parent>", as made.
    QStringList described() {
        const StoryGraphBundle bundle = tree();
        QHash<QString, QString> labels;
        for (const database::StoryGraphNode& node : bundle.nodes) labels.insert(node.id, node.label);
        QStringList rows;
        for (const database::StoryGraphNode& node : created()) {
            // The range is read from the block's payload, not the node's. A missing end prints as
            // 0, so a beat written "?-5" shows as "0-5".
            const Json payload = blockPayload(*node.blockId);
            QString row = QStringLiteral("%1:%2 %3-%4 #%5")
                              .arg(node.nodeType.section(u'_', 1), node.label)
                              .arg(payload.value("startChapter", 0))
                              .arg(payload.value("endChapter", 0))
                              .arg(node.sortOrder);
            // A node without an incoming edge gets no "<" suffix, and one with several gets one
            // suffix for each, so a lost or doubled parent edge shows up in the compared rows.
            for (const database::StoryGraphEdge& edge : bundle.edges) {
                if (edge.toNodeId == node.id) row += QStringLiteral(" <") + labels.value(edge.fromNodeId);
            }
            rows << row;
        }
        return rows;
    }

    // An accepted arc segmentation of the given kind of payload.
    QString segmentation(Json payload) {
        return accepted(StorySuggestionDraft{.workId = kWork, .kind = QStringLiteral("ai_arc_segmentation"),
                                             .targetType = QStringLiteral("graph"), .payload = std::move(payload)});
    }
    // "1-3 4-4 | 5-9": the stages of a first outline over the current
    // chapters, numbered by storage number.
    Json bootstrap(const QString& layout) {
        QHash<int, QString> byNumber;
        Json hashes = Json::object();
        for (const database::StoryChapter& row : run(repository.listChapters(kWork))) {
            // Sort orders start at 0 and storage numbers at 1, so the chapter with sort order 4 is
            // number 5.
            byNumber.insert(int(row.sortOrder + 1), row.id);
            hashes[row.id.toStdString()] = row.contentHash.value_or(QString()).toStdString();
        }
        Json stages = Json::array();
        // An empty layout still splits into one empty part and so gives one stage without beats. A
        // test that wants no stages at all has to replace the array itself.
        for (const QString& stage : layout.split(u'|')) {
            Json beats = Json::array();
            for (const QString& beat : stage.split(u' ', Qt::SkipEmptyParts)) {
                const int start = beat.section(u'-', 0, 0).toInt();
                const int end = beat.section(u'-', 1).toInt();
                Json ids = Json::array();
                for (int n = start; n <= end; ++n) {
                    // Numbers without a chapter are left out of chapterIds while the range keeps
                    // them: "4-10" over nine chapters lists six ids but still ends at 10.
                    if (byNumber.contains(n)) ids.push_back(byNumber[n].toStdString());
                }
                beats.push_back({{"startChapter", start}, {"endChapter", end}, {"chapterIds", ids}});
            }
            stages.push_back({{"beats", beats}});
        }
        return {{"mode", "rhythm_bootstrap_create"}, {"stages", stages}, {"chapterHashes", hashes}};
    }
    QString outlineBeat(const QString& chapterId, const QString& title = QStringLiteral("Beat")) {
        // The evidence names the chapter and its current hash, so the suggestion matches the text
        // as it is at the time of this call.
        Json payload = {{"mode", "outline_beat_create"}, {"title", title.toStdString()}, {"summary", "s"},
                        {"evidence", {{"sourceId", chapterId.toStdString()}, {"sourceVersion", chapterHash(chapterId).toStdString()}}}};
        return accepted(analysisDraft(chapterId, payload, QStringLiteral("graph")));
    }
    QString nodeIds(const QStringList& labels) {
        Json ids = Json::array();
        // A label that outline never made is passed through unchanged. "gone" therefore becomes an
        // id that belongs to no node, which is how tests list unknown beats.
        for (const QString& label : labels) ids.push_back(nodes.value(label, label).toStdString());
        return QString::fromStdString(ids.dump());
    }
};

// Has no outer braces, so a test can wrap it and append fields. A key given again later replaces
// the earlier value, as when a case appends a blank summary after "s".
const QString kArcMode = QStringLiteral(R"("mode":"arc_segment_create","title":"Arc","summary":"s")");

}  // namespace

class RhythmSuggestionModesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- "rhythm_bootstrap_create"

    void bootstrapBuildsTheWholeOutline() {
        OutlineSpace space;
        space.chapters(9);
        const QString id = space.segmentation(space.bootstrap(QStringLiteral("1-3 4-4 | 5-9")));
        run(space.suggestions().applySuggestion(id));
        QCOMPARE(space.suggestion(id).status, QStringLiteral("applied"));
        // Nodes are made depth first: book, stage, the stage's beats, then the next stage. A stage
        // spans its beats, so 1-3 and 4-4 give 1-4. Sort orders restart under each parent, unlike
        // those written by outline.
        QCOMPARE(space.described(), (QStringList{"book:Work w 1-9 #0", "major:第1阶段 1-4 #0 <Work w",
                                                 "minor:第1-3章 1-3 #0 <第1阶段", "minor:第4-4章 4-4 #1 <第1阶段",
                                                 "major:第2阶段 5-9 #1 <Work w", "minor:第5-9章 5-9 #0 <第2阶段"}));
        const StoryGraphBundle bundle = space.tree();
        QCOMPARE(bundle.graph.title, QStringLiteral("故事大纲"));
        QCOMPARE(bundle.graph.payloadJson, QStringLiteral(R"({"schemaVersion":1,"origin":"accepted_bootstrap"})"));
        QCOMPARE(bundle.graph.status, QStringLiteral("draft"));
        const std::vector<database::StoryGraphNode> nodes = space.created();
        // Index 3 is the second beat of the first stage, a one-chapter beat whose order is 1.
        const database::StoryGraphNode& beat = nodes[3];
        // The payload is compared as text, so the order of the keys counts as well as their
        // values.
        QCOMPARE(beat.payloadJson, QStringLiteral(R"({"source":"block","startChapter":4,"endChapter":4})"));
        const database::StoryBlock block = space.block(*beat.blockId);
        QCOMPARE(block.payloadJson, QStringLiteral(R"({"graphId":"%1","level":"minor","startChapter":4,"endChapter":4,)"
                                                   R"("order":1,"parentBlockId":"%2"})")
                                        .arg(bundle.graph.id, *nodes[1].blockId));
        QCOMPARE(block.sourceType, QStringLiteral("accepted_suggestion"));
        QCOMPARE(block.sourceRefJson, QStringLiteral(R"(["suggestion:%1"])").arg(id));
        // The beat's block is tied to the suggestion only, not to a single chapter or text
        // version, even though this beat covers just chapter 4.
        QVERIFY(!block.sourceHash && !block.chapterId);
        QCOMPARE(space.block(*nodes[0].blockId).summary, QStringLiteral("根据章节分析建立的全书大纲"));
    }

    void bootstrapRefusals_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("message");
        const QString whole = QStringLiteral("1-3 4-4 | 5-9");
        const QString gap = QStringLiteral("首次大纲的章节必须连续且完整覆盖正文。");
        const QString order = QStringLiteral("正文顺序已改变，请重新生成大纲建议。");
        const QString stale = QStringLiteral("章节分析已过期，请重新生成首次大纲建议。");
        QTest::newRow("an outline exists") << "outline" << whole << "作品已有正式大纲，不能应用首次建树建议。";
        QTest::newRow("no stages") << "" << "" << "首次建树建议缺少有效的章节或阶段。";
        // Chapter 4 exists but no beat covers it. A number whose chapter was deleted is not such a
        // gap, as bootstrapAfterADeletedChapterCoversEveryChapter shows.
        QTest::newRow("a gap") << "" << "1-3 5-9" << gap;
        // The beats join up without a gap but stop at 8 of 9, which gives a different message from
        // a hole in the middle. Appending a tenth chapter to a complete layout ends in the same
        // state.
        QTest::newRow("a short end") << "" << "1-3 4-8" << "首次大纲未覆盖全部章节。";
        QTest::newRow("past the last chapter") << "" << "1-3 4-10" << gap;
        QTest::newRow("appended") << "append" << whole << "首次大纲未覆盖全部章节。";
        // With chapter 9 deleted the layout reaches past the last chapter, so it is refused like
        // "1-3 4-10". Deleting chapter 2 instead leaves the end in place, and the lost id is what
        // gets reported.
        QTest::newRow("last removed") << "remove 9" << whole << gap;
        QTest::newRow("earlier removed") << "remove 2" << whole << "首次大纲的章节身份已经变化。";
        QTest::newRow("inserted") << "insert" << whole << order;
        QTest::newRow("swapped") << "swap" << whole << order;
        QTest::newRow("one hash missing") << "hash" << whole << "首次大纲缺少完整的正文来源版本。";
        QTest::newRow("edited") << "edit" << whole << "正文发生变化，请重新生成首次大纲建议。";
        QTest::newRow("card missing") << "no card" << whole << stale;
        QTest::newRow("card stale") << "old card" << whole << stale;
        QTest::newRow("a stage not an object") << "stage" << whole << "大节奏结构无效。";
        QTest::newRow("a stage without beats") << "beats" << whole << "大节奏必须包含小节奏。";
        QTest::newRow("a beat not an object") << "beat" << whole << "小节奏结构无效。";
    }
    void bootstrapRefusals() {
        QFETCH(QString, change);
        QFETCH(QString, layout);
        QFETCH(QString, message);
        OutlineSpace space;
        space.chapters(9);
        // The payload is built before the change below, so it describes the work as it was when
        // the suggestion was made.
        Json payload = space.bootstrap(layout);
        if (layout.isEmpty()) payload["stages"] = Json::array();
        const QString& second = space.chapterIds[1];
        if (change == QStringLiteral("outline")) space.addRhythmTree(kWork);
        if (change == QStringLiteral("append")) space.chapters(1);
        if (change.startsWith(QStringLiteral("remove"))) run(space.repository.deleteChapter(space.chapterIds[change.section(u' ', 1).toInt() - 1]));
        if (change == QStringLiteral("insert")) {
            space.chapters(1);
            // Sort orders 2 and up move one higher, the appended chapter included, which frees 2
            // for it. The new chapter then becomes number 3 in the middle of the work, and no two
            // chapters are left sharing a sort order.
            space.sql(QStringLiteral("UPDATE story_chapters SET sort_order = sort_order + 1 WHERE sort_order >= 2"));
            space.sql(QStringLiteral("UPDATE story_chapters SET sort_order = 2 WHERE id = ?"), database::sqlArgs(space.chapterIds.back()));
        }
        if (change == QStringLiteral("swap")) {
            // Subtracting from 3 turns 1 into 2 and 2 into 1 in one statement, so chapters 2 and 3
            // trade places while the set of numbers stays the same.
            space.sql(QStringLiteral("UPDATE story_chapters SET sort_order = 3 - sort_order WHERE sort_order IN (1, 2)"));
        }
        if (change == QStringLiteral("hash")) payload["chapterHashes"].erase(second.toStdString());
        // The card made for the old text stays, yet the expected message is the one about changed
        // text, not the one about an expired analysis.
        if (change == QStringLiteral("edit")) run(space.repository.saveChapterMarkdown(second, QStringLiteral("改写。")));
        if (change == QStringLiteral("no card")) space.sql(QStringLiteral("DELETE FROM story_chapter_cards WHERE chapter_id = ?"), database::sqlArgs(second));
        if (change == QStringLiteral("old card")) space.sql(QStringLiteral("UPDATE story_chapter_cards SET content_hash = 'feedbeef'"));
        if (change == QStringLiteral("stage")) payload["stages"][1] = "第二阶段";
        if (change == QStringLiteral("beats")) payload["stages"][1]["beats"] = Json::array();
        if (change == QStringLiteral("beat")) payload["stages"][1]["beats"][0] = 5;
        const QString id = space.segmentation(payload);
        // Taken after the change and after the suggestion is accepted, so the comparison covers
        // only what the refused apply did.
        const QStringList before = space.snapshot();
        QCOMPARE(space.applyError(id), message);
        QCOMPARE(space.snapshot(), before);
    }

    void bootstrapRefusesWronglyTypedFields_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("startChapter") << "startChapter";
        QTest::newRow("title") << "title";
    }
    void bootstrapRefusesWronglyTypedFields() {
        QFETCH(QString, key);
        OutlineSpace space;
        space.chapters(3);
        Json payload = space.bootstrap(QStringLiteral("1-3"));
        // Neither value is converted: the string "1" is not accepted as a number, nor 7 as a
        // title. Such a payload throws a type error instead of giving one of the refusal messages,
        // and the suggestion stays accepted.
        payload["stages"][0]["beats"][0][key.toStdString()] = key == QStringLiteral("title") ? Json(7) : Json("1");
        const QString id = space.segmentation(payload);
        QVERIFY_THROWS_EXCEPTION(StoryPayloadTypeError, run(space.suggestions().applySuggestion(id)));
        QCOMPARE(space.suggestion(id).status, QStringLiteral("accepted"));
    }

    void bootstrapNamesUntitledNodes() {
        OutlineSpace space;
        space.chapters(6);
        Json payload = space.bootstrap(QStringLiteral("1-3 | 4-6"));
        payload["stages"][0]["title"] = " 开端 ";
        payload["stages"][0]["beats"][0]["title"] = "   ";
        payload["stages"][1]["title"] = "  ";
        payload["stages"][1]["summary"] = " 转折 ";
        run(space.suggestions().applySuggestion(space.segmentation(payload)));
        // Stage and beat titles fall back differently. A blank stage title becomes 第2阶段, but a
        // blank beat title is trimmed and kept empty, which is why the third row has nothing after
        // "minor:". Only a beat with no title key at all is named after its range, as 第4-6章 is.
        QCOMPARE(space.described(), (QStringList{"book:Work w 1-6 #0", "major:开端 1-3 #0 <Work w", "minor: 1-3 #0 <开端",
                                                 "major:第2阶段 4-6 #1 <Work w", "minor:第4-6章 4-6 #0 <第2阶段"}));
        // Index 3 is the second stage, after the book, the first stage and that stage's beat. Its
        // summary is stored trimmed.
        QCOMPARE(space.block(*space.created()[3].blockId).summary, QStringLiteral("转折"));
    }

    // Storage numbers keep the gap a deleted chapter leaves.
    void bootstrapAfterADeletedChapterCoversEveryChapter() {
        OutlineSpace space;
        space.chapters(4);
        // Index 2 is chapter 3, so the numbers left are 1, 2 and 4. The layout "1-2 | 4-4"
        // therefore covers all chapters although its numbers do not join.
        run(space.repository.deleteChapter(space.chapterIds[2]));
        run(space.suggestions().applySuggestion(space.segmentation(space.bootstrap(QStringLiteral("1-2 | 4-4")))));
        QCOMPARE(space.described(), (QStringList{"book:Work w 1-4 #0", "major:第1阶段 1-2 #0 <Work w",
                                                 "minor:第1-2章 1-2 #0 <第1阶段", "major:第2阶段 4-4 #1 <Work w",
                                                 "minor:第4-4章 4-4 #0 <第2阶段"}));
        const StoryGraphBundle bundle = space.tree();
        const RhythmTreeOutline outline = RhythmTreeOutline::fromData(
            run(space.repository.graphs().listGraphBlocks(bundle.graph.id)), bundle, space.work(kWork));
        for (const database::StoryChapter& chapter : run(space.repository.listChapters(kWork))) {
            const int number = int(chapter.sortOrder + 1);
            int holders = 0;
            for (const RhythmTreeOutlineNode* node : outline.flatten({}, 10)) {
                // Reads the new tree back through RhythmTreeOutline and counts the beats that hold
                // each chapter's number. Exactly one must: zero would mean an uncovered chapter,
                // two an overlap.
                if (node->level == RhythmTreeOutlineLevel::beat && node->startChapter <= number && number <= node->endChapter) ++holders;
            }
            QCOMPARE(holders, 1);
        }
    }

    // ---- "outline_beat_create"

    void outlineBeatCreatesTheMissingOutline() {
        OutlineSpace space;
        space.chapters(5);
        const QString chapter = space.chapterIds[4];
        const QString id = space.outlineBeat(chapter);
        run(space.suggestions().applySuggestion(id));
        // The suggestion names only chapter 5, yet the new book and stage span all five chapters.
        // The beat alone is limited to 5-5.
        QCOMPARE(space.described(), (QStringList{"book:Work w 1-5 #0", "major:已写章节 1-5 #1 <Work w", "minor:Beat 5-5 #0 <已写章节"}));
        const StoryGraphBundle bundle = space.tree();
        QCOMPARE(bundle.graph.title, QStringLiteral("故事大纲"));
        // An empty payload sets this graph apart from one made by a bootstrap, which records its
        // origin there.
        QCOMPARE(bundle.graph.payloadJson, QStringLiteral("{}"));
        const std::vector<database::StoryGraphNode> nodes = space.created();
        const database::StoryBlock stage = space.block(*nodes[1].blockId);
        QCOMPARE(stage.summary, QStringLiteral("从现有正文整理出的剧情阶段"));
        // The stage made on the way carries no source reference. Only the beat points back to the
        // chapter and the suggestion.
        QCOMPARE(stage.sourceRefJson, QStringLiteral("[]"));
        QCOMPARE(nodes[1].payloadJson, QStringLiteral(R"({"source":"block","level":"major"})"));
        const QString hash = space.chapterHash(chapter);
        QCOMPARE(nodes[2].payloadJson,
                 QStringLiteral(R"({"chapterId":"%1","sourceChapterId":"%1","sourceContentHash":"%2","source":"block","level":"minor"})")
                     .arg(chapter, hash));
        const database::StoryBlock beat = space.block(*nodes[2].blockId);
        QCOMPARE(beat.chapterId, chapter);
        QCOMPARE(beat.sourceHash, hash);
        QCOMPARE(beat.sourceRefJson, QStringLiteral(R"(["chapter:%1","suggestion:%2"])").arg(chapter, id));
        QCOMPARE(beat.payloadJson, QStringLiteral(R"({"level":"minor","graphId":"%1","parentBlockId":"%2","startChapter":5,)"
                                                  R"("endChapter":5,"sourceChapterId":"%3","evidence":{"sourceId":"%3","sourceVersion":"%4"}})")
                                       .arg(bundle.graph.id, stage.id, chapter, hash));
    }

    void outlineBeatWidensTheBookAndStage_data() {
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QStringList>("described");
        // The column is an index into chapterIds, so 5 means chapter number 6. That lies outside
        // 1-3, and both the book and the stage grow to 1-6. The beat's sort order 2 comes after
        // the book's 0 and the stage's 1.
        QTest::newRow("sort order 5") << 5 << QStringList{"book:book 1-6 #0", "major:s 1-6 #1 <book", "minor:Beat 6-6 #2 <s"};
        QTest::newRow("sort order 0") << 0 << QStringList{"book:book 1-3 #0", "major:s 1-3 #1 <book", "minor:Beat 1-1 #2 <s"};
    }
    void outlineBeatWidensTheBookAndStage() {
        QFETCH(int, chapter);
        QFETCH(QStringList, described);
        OutlineSpace space;
        space.chapters(6);
        space.outline({"=book 1-3", "+s 1-3"});
        run(space.suggestions().applySuggestion(space.outlineBeat(space.chapterIds[chapter])));
        QCOMPARE(space.described(), described);
        // The stage is written again only when its range changes. Chapter number 1 already lies in
        // 1-3, so its revision stays at 1.
        QCOMPARE(space.block(space.blocks["s"]).revision, chapter == 0 ? 1 : 2);
    }

    void outlineBeatChoosesTheStage_data() {
        QTest::addColumn<QStringList>("stages");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QString>("parent");
        QTest::newRow("the second of two") << QStringList{"+s1 1-10", "+s2 11-20"} << 12 << "s2";
        // Here the column is a chapter number, unlike in the widening test. Chapter 9 lies in both
        // 1-10 and 8-20, and with two candidates the suggestion is refused rather than placed in
        // either.
        QTest::newRow("two holding") << QStringList{"+s1 1-10", "+s2 8-20"} << 9 << "";
        // The start is stored as floating-point 1.0. Although 5 lies between 1 and 10, a stage
        // with such a start does not count as holding the chapter, so none is left.
        QTest::newRow("a fractional start") << QStringList{"+s1 1.0-10", "+s2 11-20"} << 5 << "";
    }
    void outlineBeatChoosesTheStage() {
        QFETCH(QStringList, stages);
        QFETCH(int, chapter);
        QFETCH(QString, parent);
        OutlineSpace space;
        space.chapters(12);
        space.outline(QStringList{"=book 1-20"} + stages);
        const QString id = space.outlineBeat(space.chapterIds[chapter - 1]);
        if (parent.isEmpty()) {
            const QStringList before = space.snapshot();
            QCOMPARE(space.applyError(id), QStringLiteral("The chapter has no unique outline stage."));
            QCOMPARE(space.snapshot(), before);
            return;
        }
        run(space.suggestions().applySuggestion(id));
        QCOMPARE(space.described().back(), QStringLiteral("minor:Beat %1-%1 #3 <%2").arg(chapter).arg(parent));
    }

    void outlineBeatIsAddedOncePerChapter() {
        OutlineSpace space;
        space.chapters(2);
        run(space.suggestions().applySuggestion(space.outlineBeat(space.chapterIds[0], QStringLiteral(" Beat"))));
        // The two titles differ only in the spaces around them, and the second beat for the
        // chapter is refused. The same title on the other chapter goes through, so a title alone
        // does not clash.
        QCOMPARE(space.applyError(space.outlineBeat(space.chapterIds[0], QStringLiteral("Beat "))),
                 QStringLiteral("An outline beat already exists for this chapter."));
        run(space.suggestions().applySuggestion(space.outlineBeat(space.chapterIds[1])));
        // A book, a stage and two beats: the second beat reuses the outline that the first one
        // created.
        QCOMPARE(space.described().size(), 4);
    }

    void outlineBeatNeedsItsChaptersEvidence_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("another chapter") << "chapter";
        QTest::newRow("another version") << "version";
        QTest::newRow("no context hash") << "hash";
        QTest::newRow("blank title") << "title";
    }
    void outlineBeatNeedsItsChaptersEvidence() {
        QFETCH(QString, change);
        OutlineSpace space;
        space.chapters(2);
        const QString chapter = space.chapterIds[0];
        Json evidence = {{"sourceId", (change == QStringLiteral("chapter") ? space.chapterIds[1] : chapter).toStdString()},
                         {"sourceVersion", change == QStringLiteral("version") ? "0badc0de" : space.chapterHash(chapter).toStdString()}};
        if (change == QStringLiteral("hash")) evidence.erase("sourceVersion");
        Json payload = {{"mode", "outline_beat_create"}, {"title", change == QStringLiteral("title") ? " " : "Beat"},
                        {"summary", "s"}, {"evidence", evidence}};
        StorySuggestionDraft draft = space.analysisDraft(chapter, payload, QStringLiteral("graph"));
        // The version is now absent from both the evidence and the draft. Two absent values must
        // not count as a match, so this is refused like a wrong version.
        if (change == QStringLiteral("hash")) draft.sourceContentHash = std::nullopt;
        const QString id = space.accepted(draft);
        const QStringList before = space.snapshot();
        QCOMPARE(space.applyError(id), QStringLiteral("An outline beat requires valid chapter evidence."));
        QCOMPARE(space.snapshot(), before);
    }

    // ---- "arc_segment_create"

    void arcSegments_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        // The requested range 4-6 crosses the border between 1-5 and 6-10, so neither stage holds
        // it whole.
        QTest::newRow("no unique stage") << QStringList{"+s1 1-5", "+s2 6-10"} << "分段范围未落在唯一的大节奏内，请审核大纲区间。";
        QTest::newRow("the same range") << QStringList{"+s 1-10", "-x 4-6"} << "该章节范围的小节奏已存在。";
        // Sharing chapter 6 alone is enough to count as an overlap. An identical range gets its
        // own message, as the row above shows.
        QTest::newRow("an overlap") << QStringList{"+s 1-10", "-x 6-8"} << "分段与已有小节奏范围重叠，请先审核边界。";
        QTest::newRow("between two") << QStringList{"+s 1-10", "-x 1-3", "-y 7-9"} << "";
        QTest::newRow("no stage") << QStringList{} << "需要唯一的书节点及可定位的大节奏才能落位小节奏。";
    }
    void arcSegments() {
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        OutlineSpace space;
        space.outline(QStringList{"=book 1-10"} + rows);
        // The fractional end is cut to 6, which is why a stored beat 4-6 counts as the same range
        // and why the new beat reads "4-6". The space has no chapters here: the placement depends
        // on the outline's ranges only.
        const QString id = space.segmentation(Json::parse(QStringLiteral("{%1,\"startChapter\":4,\"endChapter\":6.5}").arg(kArcMode).toStdString()));
        if (!message.isEmpty()) {
            const QStringList before = space.snapshot();
            QCOMPARE(space.applyError(id), message);
            QCOMPARE(space.snapshot(), before);
            return;
        }
        run(space.suggestions().applySuggestion(id));
        // The new beat is numbered after the highest sort order in the outline: book 0, stage 1, x
        // 2 and y 3 give 4.
        QCOMPARE(space.described().back(), QStringLiteral("minor:Arc 4-6 #4 <s"));
        const database::StoryBlock beat = space.block(*space.created().back().blockId);
        // With no score or reasons in the suggestion, the block still carries both keys, as null
        // and an empty list.
        QCOMPARE(beat.payloadJson, QStringLiteral(R"({"level":"minor","graphId":"%1","parentBlockId":"%2","startChapter":4,)"
                                                  R"("endChapter":6,"arcBoundaryScore":null,"arcReasons":[]})")
                                       .arg(space.graphId, space.blocks["s"]));
        QCOMPARE(beat.sourceRefJson, QStringLiteral(R"(["suggestion:%1"])").arg(id));
    }

    void arcSegmentRefusals_data() {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("message");
        const QString incomplete = QStringLiteral("分段建议缺少有效的标题、概要与章节范围。");
        QTest::newRow("no start") << R"("endChapter":3)" << incomplete;
        QTest::newRow("end below start") << R"("startChapter":3,"endChapter":2)" << incomplete;
        QTest::newRow("blank summary") << R"("startChapter":1,"endChapter":2,"summary":"  ")" << incomplete;
    }
    void arcSegmentRefusals() {
        QFETCH(QString, fields);
        QFETCH(QString, message);
        OutlineSpace space;
        space.outline({"=book 1-10", "+s 1-10"});
        QCOMPARE(space.applyError(space.segmentation(Json::parse(QStringLiteral("{%1,%2}").arg(kArcMode, fields).toStdString()))), message);
        // A start given as text is a type error and throws, while a missing start only gives the
        // refusal message above.
        const QString typed = space.segmentation(Json::parse(QStringLiteral("{%1,\"startChapter\":\"1\",\"endChapter\":2}").arg(kArcMode).toStdString()));
        QVERIFY_THROWS_EXCEPTION(StoryPayloadTypeError, run(space.suggestions().applySuggestion(typed)));
    }

    void arcSegmentKeepsItsScoreAndReasons() {
        OutlineSpace space;
        space.outline({"=book 1-10", "+s 1-10"});
        run(space.suggestions().applySuggestion(space.segmentation(Json::parse(
            QStringLiteral(R"({%1,"startChapter":2,"endChapter":3,"boundaryScore":0.75,"reasons":["turn"]})").arg(kArcMode).toStdString()))));
        const Json payload = space.blockPayload(*space.created().back().blockId);
        QVERIFY(payload["arcBoundaryScore"] == Json(0.75));
        QVERIFY(payload["arcReasons"] == Json::array({"turn"}));
    }

    // ---- "rhythm_beat_merge"

    void mergeReplacesTheListedBeats() {
        OutlineSpace space;
        space.outline({"=book 1-9", "+s 1-9", "-a 1-2", "-b 3-3", "-c 4-4", "-d 5-5", "-e 6-9"});
        // Another suggestion aimed at beat c, which the merge removes. It has to disappear
        // together with the beat, as the last check confirms.
        const QString doomed = space.propose({.workId = kWork, .kind = QStringLiteral("ai_analyzeChapter"),
                                              .targetType = QStringLiteral("graph"), .targetId = space.nodes["c"]});
        // The merge proposal itself targets a merged beat.
        const QString id = space.accepted({.workId = kWork, .kind = QStringLiteral("ai_rhythm_consolidation"),
                                           .targetType = QStringLiteral("graph"), .targetId = space.nodes["b"],
                                           .payload = Json::parse(QStringLiteral(
                                               R"({"mode":"rhythm_beat_merge","title":"M","startChapter":3,"endChapter":5,)"
                                               R"("beatNodeIds":%1,"beatBlockIds":["x"," ",4],"chapterIds":["c3"]})")
                                               .arg(space.nodeIds({"b", "c", "d", "gone"})).toStdString())});
        run(space.suggestions().applySuggestion(id));
        // Its target b is deleted by the merge, but the suggestion being applied must outlive that
        // and end as applied.
        QCOMPARE(space.suggestion(id).status, QStringLiteral("applied"));
        // The beats left alone keep their sort orders 2 and 6, so the merged beat comes last with
        // 7 although its chapters lie between them.
        QCOMPARE(space.described(), (QStringList{"book:book 1-9 #0", "major:s 1-9 #1 <book", "minor:a 1-2 #2 <s",
                                                 "minor:e 6-9 #6 <s", "minor:M 3-5 #7 <s"}));
        const database::StoryBlock merged = space.block(*space.created().back().blockId);
        QCOMPARE(merged.summary, QStringLiteral("第3-5章的合并小节奏"));
        QCOMPARE(merged.payloadJson, QStringLiteral(R"({"level":"minor","graphId":"%1","parentBlockId":"%2","startChapter":3,)"
                                                    R"("endChapter":5,"consolidatedFrom":["x"],"consolidatedChapterIds":["c3"]})")
                                         .arg(space.graphId, space.blocks["s"]));
        QVERIFY(!run(space.repository.blocks().getBlock(space.blocks["c"])));
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError, run(space.suggestions().getSuggestionOrThrow(doomed)));
    }

    void mergeRefusals_data() {
        QTest::addColumn<QStringList>("merged");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("message");
        const QString notOneStage = QStringLiteral("被合并的小节奏不在同一个大节奏下，请先调整大纲层级。");
        // The range 3-6 reaches chapter 6, which beat B (6-8) holds although it is not listed.
        // With the end at 5, as in the other rows, B would not be touched.
        QTest::newRow("a foreign beat") << QStringList{"b", "c"} << 6 << "合并范围内还有其它小节奏「B」（第6-8章），请先审核大纲区间。";
        QTest::newRow("two stages") << QStringList{"b", "y"} << 5 << notOneStage;
        // An unknown id is skipped beside real beats, but alone it leaves no beat from which to
        // find a stage.
        QTest::newRow("no parent edge") << QStringList{"gone"} << 5 << notOneStage;
        // Stage s hangs under the book while b hangs under s, so the two parents differ. The book
        // in the next row has no parent at all and is refused too, not skipped like an unknown id.
        QTest::newRow("a stage listed") << QStringList{"b", "s"} << 5 << notOneStage;
        QTest::newRow("the book listed") << QStringList{"b", "book"} << 5 << notOneStage;
        QTest::newRow("another graph's node") << QStringList{"b", "other"} << 5 << notOneStage;
        QTest::newRow("no beats") << QStringList{} << 5 << "小节奏合并建议缺少标题、章节范围或被合并节点。";
    }
    void mergeRefusals() {
        QFETCH(QStringList, merged);
        QFETCH(int, end);
        QFETCH(QString, message);
        OutlineSpace space;
        // A node in a second graph of the same work. It exists, so it cannot be skipped as
        // unknown, but it has no place in this outline.
        StoryGraphNodeDraft other{.graphId = run(space.repository.graphs().createManualGraph(QStringLiteral("bond"), QStringLiteral("Bond"), kWork)).id,
                                  .nodeType = QStringLiteral("character"), .title = QStringLiteral("Lin")};
        space.nodes["other"] = run(space.repository.graphs().createGraphNode(std::move(other))).id;
        space.outline({"=book 1-20", "+s 1-9", "-b 3-3", "-c 4-4", "-B 6-8", "+t 10-20", "-y 10-12"});
        // The suggestion's kind is the segmentation one here, while the successful merge uses
        // ai_rhythm_consolidation. The mode in the payload is what leads to the merge.
        const QString id = space.segmentation(Json::parse(
            QStringLiteral(R"({"mode":"rhythm_beat_merge","title":"M","startChapter":3,"endChapter":%1,"beatNodeIds":%2})")
                .arg(end)
                .arg(space.nodeIds(merged))
                .toStdString()));
        const QStringList before = space.snapshot();
        QCOMPARE(space.applyError(id), message);
        QCOMPARE(space.snapshot(), before);
    }

    // ---- "rhythm_stage_split"

    void splitMovesBeatsUnderANewStage_data() {
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("oldRange");
        // The kept beats 1-3 and 4-6 shrink the old stage to 1-6. Without the list the old stage
        // keeps 1-12, even though two of its beats have left.
        QTest::newRow("kept beats narrow the old stage") << R"(,"keepBeatNodeIds":["a","b"])" << "1-6";
        QTest::newRow("nothing kept") << "" << "1-12";
    }
    void splitMovesBeatsUnderANewStage() {
        QFETCH(QString, kept);
        QFETCH(QString, oldRange);
        OutlineSpace space;
        space.outline({"=book 1-12", "+s 1-12", "-a 1-3", "-b 4-6", "-c 7-9", "-d 10-12", "-e ?-5"});
        // The data row is written before any node exists, so its quoted labels are replaced by the
        // real ids here. The row without kept beats is left as it is.
        kept.replace(QStringLiteral("\"a\""), u'"' + space.nodes["a"] + u'"').replace(QStringLiteral("\"b\""), u'"' + space.nodes["b"] + u'"');
        const QString id = space.segmentation(Json::parse(
            QStringLiteral(R"({"mode":"rhythm_stage_split","title":"新阶段","stageNodeId":"%1","movingBeatNodeIds":%2%3})")
                .arg(space.nodes["s"], space.nodeIds({"c", "d", "c", "e"}), kept)
                .toStdString()));
        run(space.suggestions().applySuggestion(id));
        // The new stage spans the beats that moved, 7-9 and 10-12, and so gets 7-12. Moved beats
        // keep their nodes and sort orders; only their parent changes.
        QCOMPARE(space.described(), (QStringList{"book:book 1-12 #0", "major:s " + oldRange + " #1 <book", "minor:a 1-3 #2 <s",
                                                 "minor:b 4-6 #3 <s", "minor:c 7-9 #4 <新阶段", "minor:d 10-12 #5 <新阶段",
                                                 "minor:e 0-5 #6 <s", "major:新阶段 7-12 #7 <book"}));
        const database::StoryBlock stage = space.block(*space.created().back().blockId);
        QCOMPARE(stage.summary, QStringLiteral("第7-12章：拆出的新阶段。"));
        QCOMPARE(stage.payloadJson, QStringLiteral(R"({"level":"major","graphId":"%1","parentBlockId":"%2","startChapter":7,)"
                                                   R"("endChapter":12,"autoScaffold":true})")
                                        .arg(space.graphId, space.blocks["book"]));
        // The edge and the block's parentBlockId both have to follow the move. The rows above show
        // the edge, and this checks the payload.
        QVERIFY(space.blockPayload(space.blocks["d"])["parentBlockId"] == Json(stage.id.toStdString()));
        // One move means one further revision, so a second write for the repeated id would give 3.
        QCOMPARE(space.block(space.blocks["c"]).revision, 2);
    }

    void splitRefusals_data() {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QStringList>("moving");
        QTest::addColumn<QString>("message");
        // A beat without a range is left behind when others can move, but on its own it gives the
        // new stage no range to take.
        QTest::newRow("moving beats without ranges") << "s" << QStringList{"e"} << "被划出的小节奏都缺少章节范围，无法拆出新阶段。";
        QTest::newRow("no book edge") << "loose" << QStringList{"f"} << "源阶段没有上级书节点，无法确定新阶段位置。";
        QTest::newRow("a stage among the beats") << "s" << QStringList{"a", "loose"} << "被划出的小节奏不存在，请刷新大纲后重试。";
        // Unlike a merge, a split does not skip an unknown id: one bad entry refuses the whole
        // request, even beside the valid beat a.
        QTest::newRow("an unknown beat") << "s" << QStringList{"a", "gone"} << "被划出的小节奏不存在，请刷新大纲后重试。";
        QTest::newRow("an unknown stage") << "gone" << QStringList{"a"} << "源阶段不存在，请刷新大纲后重试。";
        QTest::newRow("nothing moving") << "s" << QStringList{} << "阶段拆分建议缺少标题、源阶段或被划出的小节奏。";
    }
    void splitRefusals() {
        QFETCH(QString, stage);
        QFETCH(QStringList, moving);
        QFETCH(QString, message);
        OutlineSpace space;
        space.outline({"=book 1-12", "+s 1-6", "-a 1-3", "-e ?-?", "+loose 7-12", "-f 7-12"});
        // Removes only the edge to the book. The stage's block still names the book as its parent,
        // so the refusal shows that the split finds the book through the edge.
        space.sql(QStringLiteral("DELETE FROM story_graph_edges WHERE to_node_id = ?"), database::sqlArgs(space.nodes["loose"]));
        const QString id = space.segmentation(Json::parse(
            QStringLiteral(R"({"mode":"rhythm_stage_split","title":"T","stageNodeId":"%1","movingBeatNodeIds":%2})")
                .arg(space.nodes.value(stage, stage), space.nodeIds(moving))
                .toStdString()));
        const QStringList before = space.snapshot();
        QCOMPARE(space.applyError(id), message);
        QCOMPARE(space.snapshot(), before);
    }

    // ---- every mode: a failing write anywhere leaves the story as it was.

    void everyFailedWriteLeavesTheStoryAsBefore_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("writes");
        // The counts are exact, so adding or dropping a write in a mode means updating its row.
        // For the bootstrap, 19 fits one graph, six blocks, six nodes, five edges and the
        // suggestion's status; for the arc segment, 4 fits a block, a node, an edge and the
        // status.
        QTest::newRow("bootstrap") << "bootstrap" << 19;
        QTest::newRow("outline beat") << "outline beat" << 10;
        QTest::newRow("arc segment") << "arc segment" << 4;
        QTest::newRow("merge") << "merge" << 10;
        QTest::newRow("split") << "split" << 11;
    }
    void everyFailedWriteLeavesTheStoryAsBefore() {
        QFETCH(QString, mode);
        QFETCH(int, writes);
        OutlineSpace space;
        space.chapters(4);
        QString id;
        if (mode == QStringLiteral("bootstrap")) id = space.segmentation(space.bootstrap(QStringLiteral("1-2 3-3 | 4-4")));
        // No outline exists at this point, so the sweep also covers creating the graph, the book
        // and the stage.
        if (mode == QStringLiteral("outline beat")) id = space.outlineBeat(space.chapterIds[3]);
        if (mode != QStringLiteral("bootstrap") && mode != QStringLiteral("outline beat")) {
            space.outline({"=book 1-9", "+s 1-9", "-a 1-2", "-b 3-3", "-c 4-4", "-d 5-9"});
        }
        if (mode == QStringLiteral("arc segment")) {
            // Beat d holds 5-9 and would overlap the requested 6-9, so its node is removed to make
            // room.
            space.sql(QStringLiteral("DELETE FROM story_graph_nodes WHERE id = ?"), database::sqlArgs(space.nodes["d"]));
            id = space.segmentation(Json::parse(QStringLiteral("{%1,\"startChapter\":6,\"endChapter\":9}").arg(kArcMode).toStdString()));
        }
        if (mode == QStringLiteral("merge")) {
            id = space.segmentation(Json::parse(
                QStringLiteral(R"({"mode":"rhythm_beat_merge","title":"M","startChapter":1,"endChapter":3,"beatNodeIds":%1})")
                    .arg(space.nodeIds({"a", "b"}))
                    .toStdString()));
        }
        if (mode == QStringLiteral("split")) {
            // Naming the kept beats makes the split narrow the old stage as well, to 1-3, so that
            // write is part of the sweep too.
            id = space.segmentation(Json::parse(
                QStringLiteral(R"({"mode":"rhythm_stage_split","title":"T","stageNodeId":"%1","movingBeatNodeIds":%2,"keepBeatNodeIds":%3})")
                    .arg(space.nodes["s"], space.nodeIds({"c", "d"}), space.nodeIds({"a", "b"}))
                    .toStdString()));
        }
        // Moves the clock past the setup, so a time stored while applying differs from the times
        // already in the rows.
        space.clock.now += 1000;
        QCOMPARE(sweepSuggestionFaults(space, [&] { return space.suggestions().applySuggestion(id); }), writes);
        // After the sweep the suggestion must have gone through, so the failed attempts did not
        // stop a later one from succeeding.
        QCOMPARE(space.suggestion(id).status, QStringLiteral("applied"));
    }
};

QUILLORY_TEST_CLASS(RhythmSuggestionModesTest)

#include "rhythm_suggestion_modes_test.moc"

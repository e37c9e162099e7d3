/*
 * Qt Test cases that drive the story block store and the story graph store through a
 * StoryWorkspace and check what is returned and what is left in the tables. Nearly every test
 * builds its own workspace, creates a work, sets the workspace clock, and finishes coroutine calls
 * with run() before it compares anything. Blocks hold the content and graph nodes point at them by
 * id, so many cases follow one change from a block to its nodes and edges, or back. The tests also
 * pin down failures: which calls throw, which return nothing, and that a refused write leaves no
 * rows behind.
 */
#include "test_registry.h"

#include "story_graph_support.h"

#include "core/app_error.h"
#include "data/database/database_error.h"
#include "data/database/live_query.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_repository_errors.h"
#include "l10n/app_language.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;
using database::StoryBlock;
using database::StoryGraphNode;

namespace {

// Table names as the database spells them, for countRows and exists. The raw UPDATE statements
// further down spell the names out again, so a renamed table has to be changed in both places.
const QString kBlocks = QStringLiteral("story_blocks");
const QString kNodes = QStringLiteral("story_graph_nodes");
const QString kEdges = QStringLiteral("story_graph_edges");
const QString kSuggestions = QStringLiteral("story_suggestions");

// Keeps the order of the nodes, so comparing its result checks sorting as well as membership.
QStringList idsOf(const std::vector<StoryGraphNode>& nodes) {
    QStringList ids;
    for (const StoryGraphNode& node : nodes) {
        ids << node.id;
    }
    return ids;
}

// The kind is what makes the store run the world entry check. The chapter, source and hash fields
// are left at the draft's defaults.
StoryBlockDraft worldRule(const QString& title, const QString& summary, json::Json payload) {
    return StoryBlockDraft{.workId = kWork,
                           .kind = QStringLiteral("world_rule"),
                           .title = title,
                           .summary = summary,
                           .payload = std::move(payload)};
}

// A chapter row at the given sort order, without a file.
void insertChapterAt(StoryWorkspace& space, const QString& id, qint64 sortOrder,
                     const QString& workId = kWork) {
    // Written straight to the database, past the repositories. The title repeats the id and the
    // times are fixed, because the chapter tests depend only on the work and the sort order.
    const database::StoryChaptersCompanion row{.id = id,
                                               .workId = workId,
                                               .title = id,
                                               .sortOrder = sortOrder,
                                               .createdAt = 1000,
                                               .updatedAt = 1000};
    run(space.db->insert(row));
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. Q_OBJECT in a source file needs the .moc include at the end of
// this file.
class StoryGraphsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createBlockStoresTheDraft() {
        StoryWorkspace space;
        space.createWork();
        // Set after the work is created, so the 7000 expected below can only be the time at which
        // the block itself was created.
        space.clock.now = 7000;
        StoryBlockDraft draft{.workId = kWork,
                              .chapterId = QStringLiteral("c1"),
                              .kind = QStringLiteral("character"),
                              .title = QStringLiteral("林远"),
                              .summary = QStringLiteral("少年剑客"),
                              .payload = jsonOf("{\"roleTier\":\"core\",\"aliases\":[\"远\"],\"mentionCount\":3}"),
                              .sourceType = QStringLiteral("ai_analysis"),
                              .sourceRefs = {QStringLiteral("chapter:c1"), QStringLiteral("suggestion:s")},
                              .sourceHash = QStringLiteral("abc")};
        // The draft is moved from here, so the expectations below repeat the literals instead of
        // reading it again.
        const StoryBlock block = run(space.repository.blocks().createBlock(std::move(draft)));
        QCOMPARE(block.workId, kWork);
        QCOMPARE(block.chapterId, QStringLiteral("c1"));
        QCOMPARE(block.kind, QStringLiteral("character"));
        QCOMPARE(block.title, QStringLiteral("林远"));
        QCOMPARE(block.summary, QStringLiteral("少年剑客"));
        // Member order kept, compact, raw UTF-8.
        QCOMPARE(block.payloadJson, QStringLiteral("{\"roleTier\":\"core\",\"aliases\":[\"远\"],\"mentionCount\":3}"));
        QCOMPARE(block.sourceType, QStringLiteral("ai_analysis"));
        // References are stored as a JSON array of strings in the order given.
        QCOMPARE(block.sourceRefJson, QStringLiteral("[\"chapter:c1\",\"suggestion:s\"]"));
        QCOMPARE(block.sourceHash, QStringLiteral("abc"));
        // The draft sets no confidence, so the block has none.
        QVERIFY(!block.confidence);
        QCOMPARE(block.revision, 1);
        QCOMPARE(block.createdAt, 7000);
        QCOMPARE(block.updatedAt, 7000);
        // Reading the row back must give an equal block, so the value returned by createBlock is
        // not allowed to differ from what was stored.
        QCOMPARE(run(space.repository.blocks().getBlock(block.id)), block);
        // Looking up an unknown id gives an empty result, whereas updating one throws
        // RowNotFoundError.
        QVERIFY(!run(space.repository.blocks().getBlock(QStringLiteral("nope"))));

        // Absent chapter and hash are NULL; no references store "[]".
        const StoryBlock bare = addBlock(space, kWork, QStringLiteral("Bare"));
        QVERIFY(!bare.chapterId && !bare.sourceHash);
        QCOMPARE(bare.sourceRefJson, QStringLiteral("[]"));
        QCOMPARE(bare.payloadJson, QStringLiteral("{}"));
    }

    // Each row pairs a payload and a summary with the content the check should see. The payload's
    // content wins, and the summary is used only when content is missing or null.
    void worldRuleIsCheckedBeforeWriting_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("checkedContent");
        QTest::newRow("summary without content") << "{\"category\":\"rule\"}" << "天规" << "天规";
        QTest::newRow("content whatever the summary") << "{\"content\":\"灵气\"}" << "天规" << "灵气";
        QTest::newRow("null content counts as none") << "{\"content\":null}" << "天规" << "天规";
    }
    void worldRuleIsCheckedBeforeWriting() {
        QFETCH(QString, payload);
        QFETCH(QString, summary);
        QFETCH(QString, checkedContent);
        StoryWorkspace space;
        space.createWork();
        run(space.repository.blocks().createBlock(
            worldRule(QStringLiteral("规则"), summary, json::Json::parse(json::toUtf8(payload)))));
        // The injected check records each call as title, a bar, then content. The second row must
        // give 规则|灵气 even though its summary is 天规, and comparing the whole list also proves that
        // one create makes one call.
        QCOMPARE(space.worldEntryCheck.calls, QStringList{QStringLiteral("规则|") + checkedContent});
    }

    void refusedWorldRulesWriteNothing() {
        StoryWorkspace space;
        space.createWork();
        // Caught by hand because the message is compared too, which QVERIFY_THROWS_EXCEPTION does
        // not do. A summary of two spaces counts as empty content.
        try {
            run(space.repository.blocks().createBlock(
                worldRule(QStringLiteral("规则"), QStringLiteral("  "), json::Json::object())));
            QFAIL("an empty content passed");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("标题和内容不能为空"));
        }
        // Content that is neither text nor null is a type error. It is not turned into the text 5,
        // and the usable summary does not take its place.
        QVERIFY_THROWS_EXCEPTION(
            StoryValueTypeError,
            run(space.repository.blocks().createBlock(
                worldRule(QStringLiteral("规则"), QStringLiteral("s"), jsonOf("{\"content\":5}")))));
        // A node of type world_rule gets its block through the same check.
        const database::StoryGraph graph = addGraph(space, kWork, QStringLiteral("world"));
        space.worldEntryCheck.refusedTitles << QStringLiteral("坏");
        // The payload has a summary, so the content is not empty and the title is what gets
        // refused.
        QVERIFY_THROWS_EXCEPTION(StateError, addNode(space, graph.id, QStringLiteral("坏"), jsonOf("{\"summary\":\"x\"}"), 0,
                                                     std::nullopt, QStringLiteral("world_rule")));
        // Counted once for all three attempts above. The node count matters as well: a refused
        // block must not leave behind the node it was meant for.
        QCOMPARE(countRows(space, kBlocks), 0);
        QCOMPARE(countRows(space, kNodes), 0);

        // Without an injected check the product's own rule applies: the
        // writing norms pass it, an over-long rule does not.
        StoryWorkspace unchecked(true, false);
        unchecked.createWork();
        run(unchecked.repository.blocks().ensureDefaultWritingNorms(kWork));
        QCOMPARE(countRows(unchecked, kBlocks), 1);
        // The payload is empty, so the 201 characters of the summary are the content that is
        // checked. The count stays at 1, which is the norms block.
        QVERIFY_THROWS_EXCEPTION(
            StateError, run(unchecked.repository.blocks().createBlock(
                            worldRule(QStringLiteral("规则"), QString(201, u'长'), json::Json::object()))));
        QCOMPARE(countRows(unchecked, kBlocks), 1);
    }

    void updateBlockRecordChangesWhatIsGiven() {
        StoryWorkspace space;
        space.createWork();
        const StoryBlock block = addBlock(space, kWork, QStringLiteral("Old"), QStringLiteral("c1"),
                                          jsonOf("{\"a\":1}"));
        space.clock.now += 10;
        // The payload is replaced as a whole, not merged, and its member order is kept: {"a":1}
        // becomes b first, then a. The summary is not passed and so must survive.
        run(space.repository.blocks().updateBlock(block.id, jsonOf("{\"b\":\"二\",\"a\":2}"),
                                                  QStringLiteral("New")));
        // Not const, since the same variable takes the next reading after the second update.
        StoryBlock updated = *run(space.repository.blocks().getBlock(block.id));
        QCOMPARE(updated.title, QStringLiteral("New"));
        QCOMPARE(updated.summary, block.summary);
        QCOMPARE(updated.payloadJson, QStringLiteral("{\"b\":\"二\",\"a\":2}"));
        QCOMPARE(updated.sourceType, block.sourceType);
        QCOMPARE(updated.revision, 2);
        QCOMPARE(updated.updatedAt, block.updatedAt + 10);

        space.clock.now += 10;
        // After the id come payload, source type, summary and title, and nullopt leaves a field as
        // stored. Only source type and summary change here, while the revision still goes up by
        // one, from 2 to 3.
        run(space.repository.blocks().updateBlockRecord(block.id, std::nullopt, QStringLiteral("derived"),
                                                        QStringLiteral("Sum"), std::nullopt));
        updated = *run(space.repository.blocks().getBlock(block.id));
        QCOMPARE(updated.revision, 3);
        QCOMPARE(updated.title, QStringLiteral("New"));
        QCOMPARE(updated.summary, QStringLiteral("Sum"));
        QCOMPARE(updated.sourceType, QStringLiteral("derived"));
        QCOMPARE(updated.payloadJson, QStringLiteral("{\"b\":\"二\",\"a\":2}"));
        // Two clock steps of 10 since the block was created.
        QCOMPARE(updated.updatedAt, block.updatedAt + 20);
        QCOMPARE(updated.kind, block.kind);
        QCOMPARE(updated.chapterId, block.chapterId);
        QCOMPARE(updated.sourceRefJson, block.sourceRefJson);
        QCOMPARE(updated.createdAt, block.createdAt);

        // Two updates started together both count.
        auto both = [&]() -> QCoro::Task<void> {
            // A QCoro task starts running when it is called, so both updates are under way before
            // the first co_await.
            QCoro::Task<void> first = space.repository.blocks().updateBlock(block.id, jsonOf("{}"));
            QCoro::Task<void> second = space.repository.blocks().updateBlock(block.id, jsonOf("{}"));
            co_await first;
            co_await second;
        };
        run(both());
        // The revision was 3, so two counted updates give 5. If both had read the old revision
        // before either wrote, the result would be 4.
        QCOMPARE(run(space.repository.blocks().getBlock(block.id))->revision, 5);

        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError, run(space.repository.blocks().updateBlock(
                                                                 QStringLiteral("nope"), jsonOf("{}"))));
    }

    void worldRuleUpdatesAreChecked() {
        StoryWorkspace space;
        space.createWork();
        const StoryBlock rule = run(space.repository.blocks().createBlock(
            worldRule(QStringLiteral("规则"), QStringLiteral("摘要"), json::Json::object())));
        // Drops the call made by createBlock, so that the list holds only calls made by updates.
        space.worldEntryCheck.calls.clear();
        // A payload without content, no title and no summary: no check.
        run(space.repository.blocks().updateBlock(rule.id, jsonOf("{\"enabled\":false}")));
        QVERIFY(space.worldEntryCheck.calls.isEmpty());
        // Content given: checked with it and the stored title.
        run(space.repository.blocks().updateBlock(rule.id, jsonOf("{\"content\":\"新内容\"}")));
        // A summary alone: checked with the summary.
        run(space.repository.blocks().updateBlockRecord(rule.id, std::nullopt, std::nullopt,
                                                        QStringLiteral("新摘要"), std::nullopt));
        // A title alone: the stored summary.
        run(space.repository.blocks().updateBlockRecord(rule.id, std::nullopt, std::nullopt, std::nullopt,
                                                        QStringLiteral("新规则")));
        // Three calls for four updates. The last one shows that a change of title alone is checked
        // with the stored summary 新摘要, although the stored payload still has 新内容 as its content.
        QCOMPARE(space.worldEntryCheck.calls,
                 (QStringList{QStringLiteral("规则|新内容"), QStringLiteral("规则|新摘要"), QStringLiteral("新规则|新摘要")}));
        space.worldEntryCheck.refusedTitles << QStringLiteral("坏");
        QVERIFY_THROWS_EXCEPTION(
            StateError, run(space.repository.blocks().updateBlockRecord(rule.id, std::nullopt, std::nullopt,
                                                                        std::nullopt, QStringLiteral("坏"))));
        // An array as content fails on update just as a number does on create.
        QVERIFY_THROWS_EXCEPTION(StoryValueTypeError, run(space.repository.blocks().updateBlock(
                                                          rule.id, jsonOf("{\"content\":[\"x\"]}"))));
        const StoryBlock stored = *run(space.repository.blocks().getBlock(rule.id));
        QCOMPARE(stored.title, QStringLiteral("新规则"));
        // Created at 1, then four accepted updates, including the one that needed no check, give
        // 5. The two refused updates do not count.
        QCOMPARE(stored.revision, 5);
    }

    void anEnglishAuthorsNormsAskForEnglish() {
        StoryWorkspace space;
        space.createWork();
        // The language is global to the process, so it has to be set before the norms are created
        // and cleared afterwards, or later tests would run with it.
        l10n::AppLanguage::setCurrent(l10n::LocaleTag::parse(QStringLiteral("en")));
        const StoryBlock norms = run(space.repository.blocks().ensureDefaultWritingNorms(kWork));
        // Cleared before the comparisons, because a failing QCOMPARE returns from the test at once
        // and would leave the language set.
        l10n::AppLanguage::clear();
        QCOMPARE(norms.title, QStringLiteral("AI writing norms"));
        QVERIFY(norms.summary.contains(QStringLiteral("Write in English")));
    }

    void ensureDefaultWritingNormsCreatesOnce() {
        StoryWorkspace space;
        space.createWork();
        // A world rule of another rule type does not count.
        run(space.repository.blocks().createBlock(
            worldRule(QStringLiteral("规则"), QStringLiteral("s"), jsonOf("{\"ruleType\":\"world\"}"))));
        // A Chinese author's norms are Chinese.
        l10n::AppLanguage::setCurrent(l10n::LocaleTag::parse(QStringLiteral("zh")));
        const StoryBlock norms = run(space.repository.blocks().ensureDefaultWritingNorms(kWork));
        l10n::AppLanguage::clear();
        QCOMPARE(norms.kind, QStringLiteral("world_rule"));
        QCOMPARE(norms.title, QStringLiteral("AI 写作基础规范"));
        QCOMPARE(norms.summary,
                 QStringLiteral("已确认的人物、设定与大纲为准，不新增未确认事实；保持人物语气与关系一致，不擅自改变立场；使用简体中文，"
                                "长短句交错，避免堆砌形容词；单章结尾留一个可续写的钩子，不写超出本章目标的情节。"));
        // Compared as text, so the order of the members is part of the expectation. The ruleType
        // of writing is what a later call looks for.
        QCOMPARE(norms.payloadJson,
                 QStringLiteral("{\"ruleType\":\"writing\",\"category\":\"rule\",\"scope\":\"global\",\"enabled\":true,"
                                "\"importance\":\"core\",\"isDefault\":true}"));
        QCOMPARE(norms.sourceType, QStringLiteral("system"));
        QCOMPARE(norms.sourceRefJson, QStringLiteral("[]"));
        QVERIFY(!norms.chapterId);
        // The second call returns the stored block unchanged, revision and times included, even
        // though the language has been cleared in between.
        QCOMPARE(run(space.repository.blocks().ensureDefaultWritingNorms(kWork)), norms);

        // An existing writing rule is returned as it is, whatever its texts.
        StoryWorkspace other;
        other.createWork();
        // A rule with ruleType writing is enough to count as the norms. It needs neither the
        // default title nor the isDefault mark, and no second block is added beside it.
        const StoryBlock own = run(other.repository.blocks().createBlock(worldRule(
            QStringLiteral("我的规范"), QStringLiteral("s"), jsonOf("{\"ruleType\":\"writing\"}"))));
        QCOMPARE(run(other.repository.blocks().ensureDefaultWritingNorms(kWork)), own);
        QCOMPARE(countRows(other, kBlocks), 1);
    }

    // The payload text is also the expected stored text, so it has to be compact JSON. An empty
    // chapterId stands for no chapter, since a QString column cannot hold an absent value.
    void nodeWithoutBlockGetsItsOwn_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("sourceType");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("chapterId");
        QTest::newRow("plain") << "{}" << "manual" << "" << "";
        QTest::newRow("ai analysis kept") << "{\"source\":\"ai_analysis\",\"summary\":\"摘要\"}" << "ai_analysis" << "摘要" << "";
        QTest::newRow("unknown source") << "{\"source\":\"AI\"}" << "manual" << "" << "";
        // A source or summary of the wrong type falls back to the default here, unlike world rule
        // content, where it is an error.
        QTest::newRow("source not text") << "{\"source\":3,\"summary\":4}" << "manual" << "" << "";
        QTest::newRow("chapter") << "{\"chapterId\":\"c9\",\"source\":\"template\"}" << "template" << "" << "c9";
    }
    void nodeWithoutBlockGetsItsOwn() {
        QFETCH(QString, payload);
        QFETCH(QString, sourceType);
        QFETCH(QString, summary);
        QFETCH(QString, chapterId);
        StoryWorkspace space;
        space.createWork();
        const database::StoryGraph graph = addGraph(space, kWork);
        // Moves the clock past the graph's creation, so the node cannot pass the time check below
        // with the graph's time.
        space.clock.now += 5;
        const StoryGraphNode node =
            addNode(space, graph.id, QStringLiteral("林远"), json::Json::parse(json::toUtf8(payload)), 4);
        QCOMPARE(node.graphId, graph.id);
        QCOMPARE(node.label, QStringLiteral("林远"));
        QCOMPARE(node.nodeType, QStringLiteral("bond_character"));
        QCOMPARE(node.payloadJson, payload);
        QCOMPARE(node.sortOrder, 4);
        QCOMPARE(node.createdAt, space.clock.now);
        QVERIFY(node.blockId);
        // The node was added without a block id, so this block was made along with it, with the
        // node's type as its kind and the node's label as its title.
        const StoryBlock block = *run(space.repository.blocks().getBlock(*node.blockId));
        QCOMPARE(block.kind, QStringLiteral("bond_character"));
        QCOMPARE(block.title, QStringLiteral("林远"));
        QCOMPARE(block.workId, kWork);
        QCOMPARE(block.summary, summary);
        QCOMPARE(block.sourceType, sourceType);
        QCOMPARE(block.chapterId.value_or(QString()), chapterId);
        // The block wraps the node's payload under nodePayload instead of copying its members to
        // the top level. Both arguments go into a single arg() call, so a percent sign in the
        // payload would not be taken for a placeholder.
        QCOMPARE(block.payloadJson, QStringLiteral("{\"graphId\":\"%1\",\"nodeType\":\"bond_character\",\"nodePayload\":%2}")
                                        .arg(graph.id, payload));
        QCOMPARE(block.sourceRefJson, QStringLiteral("[\"graph:%1\"]").arg(graph.id));
        // Closes the circle: the graphId written into the block's payload leads back to the graph.
        QCOMPARE(run(space.repository.graphs().graphIdOfBlock(block)), graph.id);
    }

    void nodesAndEdgesAsGiven() {
        StoryWorkspace space;
        space.createWork();
        const database::StoryGraph graph = addGraph(space, kWork);
        QCOMPARE(graph.status, QStringLiteral("draft"));
        QCOMPARE(graph.revision, 1);
        QCOMPARE(graph.payloadJson, QStringLiteral("{}"));
        const StoryBlock shared = addBlock(space, kWork, QStringLiteral("Shared"));
        // With a block id given, the node uses that block and none is created, so the count stays
        // at 1.
        const StoryGraphNode backed = addNode(space, graph.id, QStringLiteral("A"), json::Json::object(), 0, shared.id);
        QCOMPARE(backed.blockId, shared.id);
        QCOMPARE(countRows(space, kBlocks), 1);

        // No graph has the id any, so a raw node can be created without its graph existing. Type,
        // sort order 1 and the empty payload are filled in by the call, and no block is made.
        const StoryGraphNode raw = run(
            space.repository.graphs().createRawGraphNode(QStringLiteral("any"), QStringLiteral("时间轴")));
        QCOMPARE(raw.nodeType, QStringLiteral("bond_timeline"));
        QCOMPARE(raw.sortOrder, 1);
        QVERIFY(!raw.blockId);
        QCOMPARE(raw.payloadJson, QStringLiteral("{}"));
        QCOMPARE(raw.graphId, QStringLiteral("any"));

        // The target id belongs to no node. Edges are stored as given, and their ends are not
        // looked up.
        const database::StoryGraphEdge edge = addEdge(space, graph.id, backed.id, QStringLiteral("elsewhere"));
        QCOMPARE(edge.fromNodeId, backed.id);
        QCOMPARE(edge.toNodeId, QStringLiteral("elsewhere"));
        QCOMPARE(edge.edgeType, QStringLiteral("has_character"));
        QCOMPARE(edge.label, QStringLiteral("core"));
        QCOMPARE(edge.payloadJson, QStringLiteral("{}"));

        space.clock.now += 3;
        // After the id come label, payload and sort order, with nullopt keeping the stored value.
        // The two updates together show that each leaves the other's fields alone.
        const StoryGraphNode moved =
            run(space.repository.graphs().updateGraphNode(backed.id, QStringLiteral("B"), std::nullopt, 9));
        QCOMPARE(moved.label, QStringLiteral("B"));
        QCOMPARE(moved.sortOrder, 9);
        QCOMPARE(moved.payloadJson, QStringLiteral("{}"));
        QCOMPARE(moved.updatedAt, space.clock.now);
        const StoryGraphNode repaid = run(space.repository.graphs().updateGraphNode(
            backed.id, std::nullopt, jsonOf("{\"z\":1,\"a\":2}"), std::nullopt));
        QCOMPARE(repaid.payloadJson, QStringLiteral("{\"z\":1,\"a\":2}"));
        QCOMPARE(repaid.label, QStringLiteral("B"));

        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError, run(space.repository.graphs().updateGraphNode(
                                                                 QStringLiteral("nope"), QStringLiteral("x"),
                                                                 std::nullopt, std::nullopt)));
        // Unlike a raw node, a normal one needs an existing graph. The block count below is still
        // 1, so the failed call leaves no block without a node.
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError, addNode(space, QStringLiteral("nope"), QStringLiteral("x")));
        QCOMPARE(countRows(space, kBlocks), 1);

        const database::StoryGraph manual = run(space.repository.graphs().createManualGraph(
            QStringLiteral("world"), QStringLiteral("世界观"), kWork));
        QCOMPARE(manual.kind, QStringLiteral("world"));
        QCOMPARE(manual.status, QStringLiteral("draft"));
        QCOMPARE(manual.payloadJson, QStringLiteral("{}"));
    }

    void sortOrdersAreSetTogetherOrNotAtAll() {
        StoryWorkspace space;
        space.createWork();
        const database::StoryGraph graph = addGraph(space, kWork);
        const StoryGraphNode a = addNode(space, graph.id, QStringLiteral("A"), json::Json::object(), 1);
        const StoryGraphNode b = addNode(space, graph.id, QStringLiteral("B"), json::Json::object(), 2);
        space.clock.now += 5;
        // Pairs of node id and new sort order. The values turn the order round: A goes from 1 to
        // 20 and B from 2 to 10.
        run(space.repository.graphs().setGraphNodeSortOrders({{a.id, 20}, {b.id, 10}}));
        // Reads the row again on every call, so each comparison sees the database and not the node
        // returned at creation.
        const auto stored = [&](const QString& id) {
            return run(space.db->selectSingle<StoryGraphNode>(QStringLiteral("WHERE id = ?"), database::sqlArgs(id)));
        };
        QCOMPARE(stored(a.id).sortOrder, 20);
        QCOMPARE(stored(b.id).sortOrder, 10);
        QCOMPARE(stored(a.id).updatedAt, space.clock.now);
        QCOMPARE(stored(a.id).label, QStringLiteral("A"));
        // The known node comes first on purpose. Its 30 may already be written when the unknown id
        // fails, so finding 20 afterwards shows that the whole batch was undone.
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError, run(space.repository.graphs().setGraphNodeSortOrders(
                                                                 {{a.id, 30}, {QStringLiteral("nope"), 40}})));
        QCOMPARE(stored(a.id).sortOrder, 20);
    }

    void bundlesAndListsKeepTheirOrder() {
        StoryWorkspace space;
        space.createWork();
        space.clock.now = 100;
        const database::StoryGraph first = addGraph(space, kWork);
        // The clock is turned back on purpose, so that creation time and order of insertion
        // disagree. A list in insertion order would fail the next comparison.
        space.clock.now = 50;
        const database::StoryGraph earlier = addGraph(space, kWork);
        QCOMPARE(run(space.repository.graphs().listGraphs(kWork)).front().id, earlier.id);

        space.clock.now = 200;
        const StoryGraphNode late = addNode(space, first.id, QStringLiteral("late"), json::Json::object(), 1);
        space.clock.now = 150;
        // Shares sort order 1 with the node above but is older, 150 against 200, so it comes first
        // of the two. The node top leads by its sort order 0, although it was inserted last.
        const StoryGraphNode early = addNode(space, first.id, QStringLiteral("early"), json::Json::object(), 1);
        const StoryGraphNode top = addNode(space, first.id, QStringLiteral("top"), json::Json::object(), 0);
        space.clock.now = 300;
        const database::StoryGraphEdge second = addEdge(space, first.id, top.id, late.id);
        // The edge added second gets the earlier time, 250 against 300, and has to be listed
        // first.
        space.clock.now = 250;
        const database::StoryGraphEdge firstEdge = addEdge(space, first.id, top.id, early.id);

        const StoryGraphBundle bundle = run(space.repository.graphs().getGraphBundle(first.id));
        // Adding nodes and edges leaves the graph's own row as it was.
        QCOMPARE(bundle.graph, first);
        QCOMPARE(idsOf(bundle.nodes), (QStringList{top.id, early.id, late.id}));
        QCOMPARE(bundle.edges.size(), 2u);
        QCOMPARE(bundle.edges.front().id, firstEdge.id);
        QCOMPARE(bundle.edges.back().id, second.id);
        QVERIFY(run(space.repository.graphs().getGraphBundle(earlier.id)).nodes.empty());
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError,
                                 run(space.repository.graphs().getGraphBundle(QStringLiteral("nope"))));

        QCOMPARE(run(space.repository.graphs().loadGraphBundleForNode(early.id))->graph.id, first.id);
        // An unknown node gives an empty result, whereas asking for the bundle of an unknown graph
        // throws.
        QVERIFY(!run(space.repository.graphs().loadGraphBundleForNode(QStringLiteral("nope"))));

        // Blocks each once; a node without one adds nothing.
        addNode(space, first.id, QStringLiteral("again"), json::Json::object(), 5, *top.blockId);
        run(space.repository.graphs().createRawGraphNode(first.id, QStringLiteral("时间轴")));
        // Five nodes but three blocks: late, early and top each have their own, again reuses that
        // of top, and the timeline node has none.
        QCOMPARE(run(space.repository.graphs().listGraphBlocks(first.id)).size(), 3u);
        QVERIFY(run(space.repository.graphs().listGraphBlocks(earlier.id)).empty());
    }

    void graphIdOfBlock() {
        StoryWorkspace space;
        space.createWork();
        const database::StoryGraph graph = addGraph(space, kWork);
        // The graph named in the payload is returned as it stands. It does not have to exist, as
        // g-x shows.
        const StoryBlock own = addBlock(space, kWork, QStringLiteral("Named"), std::nullopt, jsonOf("{\"graphId\":\"g-x\"}"));
        QCOMPARE(run(space.repository.graphs().graphIdOfBlock(own)), QStringLiteral("g-x"));
        // An empty graphId counts as none, so the answer comes from the node that uses the block.
        const StoryBlock used = addBlock(space, kWork, QStringLiteral("Used"), std::nullopt, jsonOf("{\"graphId\":\"\"}"));
        addNode(space, graph.id, QStringLiteral("n"), json::Json::object(), 0, used.id);
        QCOMPARE(run(space.repository.graphs().graphIdOfBlock(used)), graph.id);
        const StoryBlock loose = addBlock(space, kWork, QStringLiteral("Loose"));
        QVERIFY(!run(space.repository.graphs().graphIdOfBlock(loose)));
        // Only the copy in memory is broken, and the stored row still holds {}. The failure shows
        // that the payload is read from the block passed in.
        StoryBlock broken = loose;
        broken.payloadJson = QStringLiteral("{oops");
        QVERIFY_THROWS_EXCEPTION(StoryJsonFormatError, run(space.repository.graphs().graphIdOfBlock(broken)));
    }

    void deletingANodeRemovesItsEdgesSuggestionsAndBlock() {
        StoryWorkspace space;
        space.createWork();
        const database::StoryGraph graph = addGraph(space, kWork);
        const StoryGraphNode hub = addNode(space, graph.id, QStringLiteral("hub"));
        const StoryGraphNode left = addNode(space, graph.id, QStringLiteral("left"));
        const StoryGraphNode right = addNode(space, graph.id, QStringLiteral("right"));
        // Another node on the hub's block: the block goes all the same.
        const StoryGraphNode twin = addNode(space, graph.id, QStringLiteral("twin"), json::Json::object(), 0, hub.blockId);
        // One edge leaves the hub and one enters it, so both ends are covered. The third touches
        // only its neighbours and must stay.
        const database::StoryGraphEdge out = addEdge(space, graph.id, hub.id, left.id);
        const database::StoryGraphEdge in = addEdge(space, graph.id, right.id, hub.id);
        const database::StoryGraphEdge apart = addEdge(space, graph.id, left.id, right.id);
        insertSuggestion(space, {.id = QStringLiteral("s-hub"), .targetId = hub.id});
        insertSuggestion(space, {.id = QStringLiteral("s-left"), .targetId = left.id});
        // Aimed at the hub's block, not at the hub. It outlives the block, because only
        // suggestions for the node itself are removed.
        insertSuggestion(space, {.id = QStringLiteral("s-block"), .targetId = hub.blockId});

        run(space.repository.graphs().deleteGraphNode(hub.id));
        QVERIFY(!exists(space, kNodes, hub.id));
        QVERIFY(!exists(space, kEdges, out.id));
        QVERIFY(!exists(space, kEdges, in.id));
        QVERIFY(!exists(space, kSuggestions, QStringLiteral("s-hub")));
        QVERIFY(!exists(space, kBlocks, *hub.blockId));
        QVERIFY(exists(space, kEdges, apart.id));
        // The twin's row stays although the block it shared is gone.
        QVERIFY(exists(space, kNodes, twin.id));
        QVERIFY(exists(space, kSuggestions, QStringLiteral("s-left")));
        QVERIFY(exists(space, kSuggestions, QStringLiteral("s-block")));
        QVERIFY(exists(space, kBlocks, *left.blockId));

        // Deleting a node again, or one that never existed, does nothing and does not throw.
        run(space.repository.graphs().deleteGraphNode(hub.id));
        run(space.repository.graphs().deleteGraphNode(QStringLiteral("nope")));
    }

    void deletingABlockRemovesItsNodesInEveryGraph() {
        StoryWorkspace space;
        space.createWork();
        const database::StoryGraph bond = addGraph(space, kWork);
        const database::StoryGraph world = addGraph(space, kWork, QStringLiteral("world"));
        const StoryBlock shared = addBlock(space, kWork, QStringLiteral("Shared"));
        const StoryGraphNode inBond = addNode(space, bond.id, QStringLiteral("a"), json::Json::object(), 2, shared.id);
        const StoryGraphNode inWorld = addNode(space, world.id, QStringLiteral("b"), json::Json::object(), 0, shared.id);
        const StoryGraphNode neighbour = addNode(space, bond.id, QStringLiteral("n"), json::Json::object(), 7);
        const StoryGraphNode worldNeighbour = addNode(space, world.id, QStringLiteral("m"), json::Json::object(), 3);
        // The shared block's node is the target of an edge in one graph and the source of one in
        // the other, so the cascade has to clear both directions in both graphs.
        addEdge(space, bond.id, neighbour.id, inBond.id);
        addEdge(space, world.id, inWorld.id, worldNeighbour.id);
        const database::StoryGraphEdge kept = addEdge(space, bond.id, neighbour.id, QStringLiteral("x"));
        insertSuggestion(space, {.id = QStringLiteral("s-node"), .targetId = inBond.id});
        insertSuggestion(space, {.id = QStringLiteral("s-shared"), .targetId = shared.id});

        run(space.repository.blocks().deleteBlockCascade(shared.id));
        QVERIFY(!exists(space, kBlocks, shared.id));
        QVERIFY(!exists(space, kNodes, inBond.id));
        QVERIFY(!exists(space, kNodes, inWorld.id));
        // Three edges were added and two of them touched a removed node.
        QCOMPARE(countRows(space, kEdges), 1);
        QVERIFY(exists(space, kEdges, kept.id));
        // Suggestions stay; the other nodes keep their place.
        QCOMPARE(countRows(space, kSuggestions), 2);
        // The neighbour is the only node left in its graph and keeps sort order 7. The gap left by
        // the removed node is not closed, and the same holds for 3 in the other graph.
        QCOMPARE(run(space.repository.graphs().getGraphBundle(bond.id)).nodes.front().sortOrder, 7);
        QCOMPARE(run(space.repository.graphs().getGraphBundle(world.id)).nodes.front().sortOrder, 3);
        // A second delete of the same block passes without an error.
        run(space.repository.blocks().deleteBlockCascade(shared.id));
    }

    void nodesForAChapter() {
        StoryWorkspace space;
        space.createWork();
        space.createWork(QStringLiteral("other"));
        // Gives chapters c0 to c5 the sort orders 0 to 5, so the digit in each id is its sort
        // order.
        for (int order = 0; order < 6; ++order) {
            insertChapterAt(space, QStringLiteral("c%1").arg(order), order);
        }
        insertChapterAt(space, QStringLiteral("o3"), 3, QStringLiteral("other"));
        const database::StoryGraph rhythm = addGraph(space, kWork, QStringLiteral("rhythm_tree"));
        const database::StoryGraph bond = addGraph(space, kWork);
        const database::StoryGraph foreign = addGraph(space, QStringLiteral("other"));
        // Storage numbers 3 to 5 are the chapters of sort orders 2 to 4.
        const StoryBlock range = addBlock(space, kWork, QStringLiteral("beat"), std::nullopt,
                                          jsonOf("{\"startChapter\":3,\"endChapter\":5}"), QStringLiteral("rhythm_minor"));
        const StoryGraphNode beat = addNode(space, rhythm.id, QStringLiteral("beat"), jsonOf("{\"source\":\"block\"}"), 2, range.id);
        // Named in its payload, whatever its block.
        const StoryGraphNode named = addNode(space, bond.id, QStringLiteral("named"), jsonOf("{\"chapterId\":\"c1\"}"), 1);
        // Ranges that hold nothing: fractions, a start of 0, a reversed range,
        // a block of another work, a graph of another work.
        const StoryBlock fraction = addBlock(space, kWork, QStringLiteral("f"), std::nullopt,
                                             jsonOf("{\"startChapter\":3.0,\"endChapter\":5}"));
        addNode(space, rhythm.id, QStringLiteral("fraction"), json::Json::object(), 0, fraction.id);
        // If a start of 0 were accepted, this range would cover all six chapters, so the node
        // would turn up in every comparison below.
        const StoryBlock zero = addBlock(space, kWork, QStringLiteral("z"), std::nullopt,
                                         jsonOf("{\"startChapter\":0,\"endChapter\":9}"));
        addNode(space, rhythm.id, QStringLiteral("zero"), json::Json::object(), 0, zero.id);
        const StoryBlock reversed = addBlock(space, kWork, QStringLiteral("r"), std::nullopt,
                                             jsonOf("{\"startChapter\":4,\"endChapter\":3}"));
        addNode(space, rhythm.id, QStringLiteral("reversed"), json::Json::object(), 0, reversed.id);
        // The range itself is valid and covers every chapter. Only the block's work keeps it out.
        const StoryBlock alien = addBlock(space, QStringLiteral("other"), QStringLiteral("a"), std::nullopt,
                                          jsonOf("{\"startChapter\":1,\"endChapter\":9}"));
        addNode(space, rhythm.id, QStringLiteral("alien"), json::Json::object(), 0, alien.id);
        addNode(space, foreign.id, QStringLiteral("foreign"), jsonOf("{\"chapterId\":\"c1\"}"), 0);
        // Uses the valid range block from above, so only the work of the graph can exclude this
        // node from c2 to c4.
        addNode(space, foreign.id, QStringLiteral("foreign range"), json::Json::object(), 0, range.id);
        // A node whose block is gone.
        const StoryGraphNode orphan =
            run(space.repository.graphs().createRawGraphNode(rhythm.id, QStringLiteral("orphan")));
        // With neither a block nor a chapterId, the node matches no chapter, yet it must not make
        // the lookup fail.
        run(space.repository.graphs().updateGraphNode(orphan.id, std::nullopt, jsonOf("{\"x\":[1]}"),
                                                      std::nullopt));

        const auto nodesOf = [&](const QString& chapterId) {
            return idsOf(run(space.repository.graphs().listGraphNodesForChapter(chapterId)));
        };
        // Chapter c0 is number 1 and lies before the range 3 to 5, and c5 is number 6 and lies
        // after it.
        QCOMPARE(nodesOf(QStringLiteral("c0")), QStringList());
        QCOMPARE(nodesOf(QStringLiteral("c1")), QStringList{named.id});
        QCOMPARE(nodesOf(QStringLiteral("c2")), QStringList{beat.id});
        QCOMPARE(nodesOf(QStringLiteral("c3")), QStringList{beat.id});
        QCOMPARE(nodesOf(QStringLiteral("c4")), QStringList{beat.id});
        QCOMPARE(nodesOf(QStringLiteral("c5")), QStringList());
        // An unknown chapter gives an empty list, not an error.
        QCOMPARE(nodesOf(QStringLiteral("nope")), QStringList());
        // Ordered by sort order.
        run(space.repository.graphs().updateGraphNode(named.id, std::nullopt,
                                                      jsonOf("{\"chapterId\":\"c3\"}"), 5));
        QCOMPARE(nodesOf(QStringLiteral("c3")), (QStringList{beat.id, named.id}));

        // A payload that is not JSON fails as the decoder does.
        space.sql(QStringLiteral("UPDATE story_graph_nodes SET payload_json = '{oops' WHERE id = ?"), database::sqlArgs(orphan.id));
        QVERIFY_THROWS_EXCEPTION(StoryJsonFormatError, nodesOf(QStringLiteral("c3")));
    }

    void brokenBlockPayloadFailsTheChapterNodes() {
        StoryWorkspace space;
        space.createWork();
        insertChapterAt(space, QStringLiteral("c0"), 0);
        const database::StoryGraph graph = addGraph(space, kWork);
        const StoryGraphNode node = addNode(space, graph.id, QStringLiteral("n"));
        // The node's payload names no chapter, so the lookup has to turn to its block. The error
        // shows that a broken block is not skipped as if it had no range.
        space.sql(QStringLiteral("UPDATE story_blocks SET payload_json = 'nope' WHERE id = ?"), database::sqlArgs(*node.blockId));
        QVERIFY_THROWS_EXCEPTION(
            StoryJsonFormatError,
            run(space.repository.graphs().listGraphNodesForChapter(QStringLiteral("c0"))));
    }

    void streamsFollowTheirTables() {
        StoryWorkspace space;
        space.createWork();
        const database::StoryGraph graph = addGraph(space, kWork);
        const StoryGraphNode first = addNode(space, graph.id, QStringLiteral("first"), json::Json::object(), 1);
        addNode(space, graph.id, QStringLiteral("twin"), json::Json::object(), 2, first.blockId);
        run(space.repository.graphs().createRawGraphNode(graph.id, QStringLiteral("时间轴")));

        // The four streams are opened before any of the changes below and kept in variables for
        // the whole test, so that each change can be seen arriving.
        auto graphs = space.repository.graphs().watchGraphs(kWork);
        auto nodes = space.repository.graphs().watchGraphNodes(graph.id);
        auto edges = space.repository.graphs().watchGraphEdges(graph.id);
        auto blocks = space.repository.graphs().watchGraphBlocks(graph.id);
        // First values arrive through the event loop, which QTRY_VERIFY keeps running. All four
        // must be there before the plain comparisons below read through value().
        QTRY_VERIFY(graphs->value() && nodes->value() && edges->value() && blocks->value());
        QCOMPARE(graphs->value()->size(), 1u);
        QCOMPARE(nodes->value()->size(), 3u);
        QVERIFY(edges->value()->empty());
        // The shared block twice, the node without one skipped.
        QCOMPARE(titlesOf(*blocks->value()), (QStringList{QStringLiteral("first"), QStringLiteral("first")}));

        // Only the block row changes here, no node row, so the block stream has to react to the
        // block table too. The new title shows up for both nodes that share the block.
        run(space.repository.blocks().updateBlock(*first.blockId, jsonOf("{}"), QStringLiteral("renamed")));
        QTRY_COMPARE(titlesOf(*blocks->value()), (QStringList{QStringLiteral("renamed"), QStringLiteral("renamed")}));

        // An edge from the node to itself, so the deletion below has to remove it as well.
        addEdge(space, graph.id, first.id, first.id);
        QTRY_COMPARE(edges->value()->size(), 1u);
        addGraph(space, kWork);
        QTRY_COMPARE(graphs->value()->size(), 2u);
        // One deletion reaches three streams: nodes go from 3 to 2, blocks from 2 to none because
        // the twin shared the deleted block, and edges from 1 to none.
        run(space.repository.graphs().deleteGraphNode(first.id));
        QTRY_COMPARE(nodes->value()->size(), 2u);
        QTRY_VERIFY(blocks->value()->empty());
        QTRY_VERIFY(edges->value()->empty());
    }

    void joinList_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("texts");
        // Of the six entries, only the two non-blank texts survive. The empty text, the number,
        // the null and the object are dropped without an error.
        QTest::newRow("texts trimmed, others dropped")
            << "[\"  林远  \",\"\",3,\"苏晴\",null,{\"a\":1}]" << QStringList{QStringLiteral("林远"), QStringLiteral("苏晴")};
        // The JSON parser turns the escape into an ideographic space, which is trimmed like an
        // ordinary one, so nothing remains of the entry.
        QTest::newRow("white space only") << "[\" \\u3000 \"]" << QStringList();
        // Any value other than an array, such as this object or the bare text below, gives an
        // empty list and does not throw.
        QTest::newRow("object") << "{\"a\":\"b\"}" << QStringList();
        QTest::newRow("text") << "\"a\"" << QStringList();
    }
    void joinList() {
        QFETCH(QString, value);
        QFETCH(QStringList, texts);
        // The namespace is needed because the test slot has the same name and would hide the
        // function inside the class.
        QCOMPARE(story::joinList(json::Json::parse(json::toUtf8(value))), texts);
    }
};

QUILLORY_TEST_CLASS(StoryGraphsTest)
#include "story_graphs_test.moc"

/*
 * Checks how bond graphs are seeded from templates, built up lane by lane, renumbered, cut down
 * and left unchanged when a write fails. The tests call the bond store on a fresh BondSpace and
 * read node, block and edge rows back; node and block are both read because their payloads do not
 * hold the same keys. Much rests on sort orders: the protagonist has 0, lanes start at 2, and an
 * event's number is worked out from its lane's. Linked rhythm beats decide the order of events
 * inside a lane after an update.
 */
#include "test_registry.h"

#include "bond_graph_fixture.h"

#include "features/story/data/story_json_column.h"
#include "story_metatypes.h"

#include "features/story/domain/bond_graph_templates.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::bondtest;
using json::Json;

namespace {

const QString kLaneType = QStringLiteral("bond_character");
const QString kEventType = QStringLiteral("bond_event");

Json bgtJson(const QString& text) { return Json(text.toStdString()); }

}  // namespace

class BondGraphStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void seedFallsBackToTheFirstTemplate_data() {
        QTest::addColumn<std::optional<QString>>("templateId");
        // An id that names no template is treated like no id at all, not as an error.
        QTest::newRow("no id") << std::optional<QString>();
        QTest::newRow("unknown id") << std::optional<QString>(QStringLiteral("bond_nothing"));
    }
    void seedFallsBackToTheFirstTemplate() {
        QFETCH(std::optional<QString>, templateId);
        BondSpace space;
        const database::StoryGraph graph = run(space.bonds().createBondGraphSeed(templateId, kWork));
        const BondGraphTemplate& first = bondGraphTemplates().front();
        QCOMPARE(graph.kind, QStringLiteral("bond"));
        QCOMPARE(graph.title, QStringLiteral("人物关系"));
        const Json payload = decodeStoredObject(graph.payloadJson);
        QVERIFY(payload["templateId"] == bgtJson(first.id));
        QVERIFY(payload["axis"] == Json("growth"));
        // The space has no rhythm tree here, so neither the graph nor its events can be linked,
        // and the source references hold no rhythm_node entry either.
        QVERIFY(payload["rhythmGraphId"].is_null());
        QCOMPARE(space.idsOf(graph.id, kEventType).size(), qsizetype(6));
        for (const QString& event : space.idsOf(graph.id, kEventType)) {
            QVERIFY(space.nodePayload(event)["rhythmNodeId"].is_null());
            QVERIFY(!space.blockOf(event).sourceRefJson.contains(QStringLiteral("rhythm_node:")));
        }
    }

    void seedLinksTheLaterBeatOfOneLabel() {
        BondSpace space;
        space.addRhythmTree(kWork);
        // Two beats carry one label; orders 1 and 5 tell them apart, and the event must link to
        // the one at 5.
        space.rawNode(QStringLiteral("rhythm"), QStringLiteral("rhythm_minor"), QStringLiteral("初遇同类"), 1);
        const QString later =
            space.rawNode(QStringLiteral("rhythm"), QStringLiteral("rhythm_minor"), QStringLiteral("初遇同类"), 5);
        const QString graphId = run(space.bonds().createBondGraphSeed(QStringLiteral("bond_urban"), kWork)).id;
        const QString meet = space.idsOf(graphId, kEventType).front();
        // The event's own label differs from the beat's, so equal titles are not what links them.
        QCOMPARE(space.node(meet).label, QStringLiteral("不打不相识"));
        QVERIFY(space.nodePayload(meet)["rhythmNodeId"] == bgtJson(later));
        QVERIFY(space.nodePayload(meet)["rhythmGraphId"] == Json("rhythm"));
        QVERIFY(space.blockOf(meet).sourceRefJson.contains(QStringLiteral("rhythm_node:") + later));
    }

    void familySeedCreatesItsCharacters() {
        BondSpace space;
        const QString graphId = run(space.bonds().createBondGraphSeed(QStringLiteral("bond_family"), kWork)).id;
        QStringList characters;
        for (const StoryCharacterProfile& each : run(space.repository.characters().listCharacterProfiles(kWork))) {
            characters << each.name + u':' + storyCharacterRoleTierStorageValue(each.roleTier) + u':' + each.sourceType;
        }
        // The work had no characters, so the seed makes the template's three, marks them
        // bond_template and gives the lead tier to the protagonist only.
        QCOMPARE(characters, (QStringList{QStringLiteral("女主:lead:bond_template"),
                                          QStringLiteral("夫君:secondary_lead:bond_template"),
                                          QStringLiteral("婆母:secondary_lead:bond_template")}));
        QStringList orders;
        for (const database::StoryGraphNode& each : space.bundle(graphId).nodes) {
            orders << each.label + u':' + QString::number(each.sortOrder);
        }
        // Seeded events are numbered by lane: the first lane's from 100, the second's from 200, so
        // "获得认可", the second event of the second lane, gets 200 + 1 = 201. Protagonist and
        // timeline take 0 and 1, which is why lanes begin at 2.
        QCOMPARE(orders, (QStringList{QStringLiteral("女主:0"), QStringLiteral("时间轴:1"), QStringLiteral("夫君:2"),
                                      QStringLiteral("婆母:3"), QStringLiteral("新婚燕尔:100"),
                                      QStringLiteral("家族危机:101"), QStringLiteral("初入家门:200"),
                                      QStringLiteral("获得认可:201")}));
        const QString husband = space.idsOf(graphId, kLaneType).front();
        // Ids that lead back to the template are stored with the block and left out of the node.
        QVERIFY(space.blockPayload(husband)["templateId"] == Json("husband"));
        QVERIFY(!space.nodePayload(husband).contains("templateId"));
        QVERIFY(space.nodePayload(husband)["role"] == Json("携手一生的伴侣"));
        const QString wedding = space.idsOf(graphId, kEventType).front();
        QVERIFY(space.blockPayload(wedding)["templateEventId"] == Json("wedding"));
        QVERIFY(!space.nodePayload(wedding).contains("templateEventId"));
        QVERIFY(space.nodePayload(wedding)["location"].is_null());
        QVERIFY(space.nodePayload(wedding)["chapterRange"].is_null());
        QCOMPARE(space.blockOf(husband).summary, QStringLiteral("羁绊角色：夫君（携手一生的伴侣）"));
    }

    void seedPromotesButNeverDemotes() {
        BondSpace space;
        const QString husband = space.character(QStringLiteral("夫君"), StoryCharacterRoleTier::supporting);
        const QString mother = space.character(QStringLiteral("婆母"), StoryCharacterRoleTier::lead);
        const QString graphId = run(space.bonds().createBondGraphSeed(QStringLiteral("bond_family"), kWork)).id;
        // Supporting is below the secondary lead the template asks for, so it is raised and marked
        // as promoted; the lead is above it and stays. The nodes then show the tier that resulted,
        // not the template's.
        QCOMPARE(space.profile(husband).roleTier, StoryCharacterRoleTier::secondaryLead);
        QVERIFY(space.profile(husband).promotedFromTemporary);
        QCOMPARE(space.profile(mother).roleTier, StoryCharacterRoleTier::lead);
        const QStringList lanes = space.idsOf(graphId, kLaneType);
        QVERIFY(space.nodePayload(lanes[0])["roleTier"] == Json("secondary_lead"));
        QVERIFY(space.nodePayload(lanes[1])["roleTier"] == Json("lead"));
    }

    void aWorkKeepsOneBondGraph() {
        BondSpace space;
        const QString first = space.emptyGraph();
        // Asking again gives the existing graph back. The seed does the same and adds no nodes to
        // it, so an empty graph is not filled with a template afterwards.
        QCOMPARE(space.emptyGraph(), first);
        QCOMPARE(run(space.bonds().createBondGraphSeed(std::nullopt, kWork)).id, first);
        QCOMPARE(space.bondGraphCount(), 1);
        QVERIFY(space.bundle(first).nodes.empty());
    }

    void theFirstLaneMakesTheProtagonistForTheLead() {
        BondSpace space;
        space.character(QStringLiteral("林照"), StoryCharacterRoleTier::lead);
        const QString su = space.character(QStringLiteral("苏"));
        const QString graphId = space.emptyGraph();
        // The graph is empty, so adding this lane also creates the protagonist node for the work's
        // lead and links the two.
        const QString lane = space.lane(su, graphId);
        QCOMPARE(space.nodesOf(graphId, QStringLiteral("bond_protagonist")), QStringList{QStringLiteral("林照:0")});
        const QString protagonist = space.idsOf(graphId, QStringLiteral("bond_protagonist")).front();
        QVERIFY(space.nodePayload(protagonist)["color"] == Json(0xFF4F7AF0));
        QVERIFY(space.nodePayload(protagonist)["role"] == Json("protagonist"));
        // Place 1 stays free for a timeline, though none is made here, as the count at the end
        // shows.
        QCOMPARE(space.node(lane).sortOrder, 2);
        QVERIFY(space.nodePayload(lane)["color"] == Json(0xFFE38B5B));
        QVERIFY(space.nodePayload(lane)["role"].is_null());
        const database::StoryGraphEdge edge = space.bundle(graphId).edges.front();
        QCOMPARE(edge.fromNodeId, protagonist);
        QCOMPARE(edge.toNodeId, lane);
        QCOMPARE(edge.label, QStringLiteral("core"));
        QCOMPARE(space.count(QStringLiteral("story_graph_nodes"), QStringLiteral("node_type = 'bond_timeline'")), 0);
    }

    void aNamedProtagonistKeepsTheLeadAside() {
        BondSpace space;
        space.character(QStringLiteral("林照"), StoryCharacterRoleTier::lead);
        const QString su = space.character(QStringLiteral("苏"));
        Json payload = Json::object();
        payload["schemaVersion"] = 1;
        // The name in the graph's payload goes before the work's lead. It is trimmed, and as no
        // character has it, one is created with the lead tier.
        payload["protagonistName"] = " 阿青 ";
        StoryGraphDraft draft{.workId = kWork, .kind = QStringLiteral("bond"), .title = QStringLiteral("人物关系"),
                              .payload = payload};
        const QString graphId = run(space.repository.graphs().createGraph(std::move(draft))).id;
        space.lane(su, graphId);
        QCOMPARE(space.nodesOf(graphId, QStringLiteral("bond_protagonist")), QStringList{QStringLiteral("阿青:0")});
        const std::optional<database::StoryBlock> created =
            run(space.repository.characters().findCharacterByName(QStringLiteral("阿青"), kWork));
        QVERIFY(created);
        QCOMPARE(space.profile(created->id).roleTier, StoryCharacterRoleTier::lead);
    }

    void laneRefusals() {
        BondSpace space;
        const QString su = space.character(QStringLiteral("苏"));
        const QString mo = space.character(QStringLiteral("Mo"), StoryCharacterRoleTier::supporting);
        const QString graphId = space.emptyGraph();
        space.lane(su, graphId);
        // Taken after the valid lane, so comparing it later shows that neither refusal left a row
        // behind, such as a half-made node.
        const QStringList before = space.snapshot();
        // Mo is a supporting character, and only a lead or secondary lead can have a lane; the
        // second call fails because 苏 is in the graph already.
        QCOMPARE(story::test::stateErrorOf([&] { space.lane(mo, graphId); }),
                 QStringLiteral("人物关系只允许引用主角或次主角。"));
        QCOMPARE(story::test::stateErrorOf([&] { space.lane(su, graphId); }),
                 QStringLiteral("该角色已存在于当前人物关系图。"));
        QCOMPARE(space.snapshot(), before);
    }

    void aDefaultEventFollowsItsLane() {
        BondSpace space;
        const QString graphId = space.emptyGraph();
        const QString lane = space.lane(space.character(QStringLiteral("苏")), graphId);
        const QString event = space.event(lane, graphId);
        QCOMPARE(space.node(event).label, QStringLiteral("新事件"));
        // The lane has order 2, so its first added event gets 2 * 100 + 1 = 201. Seeded events
        // count differently, and an update moves the lane's events into the thousands.
        QCOMPARE(space.node(event).sortOrder, 201);
        // A new event keeps its origin in the block; the node has one after an update, as the
        // renumbering test shows.
        QVERIFY(!space.nodePayload(event).contains("origin"));
        QVERIFY(space.blockPayload(event)["origin"] == Json("manual"));
        QVERIFY(space.nodePayload(event)["description"] == Json(""));
        QVERIFY(space.nodePayload(event)["location"] == Json(""));
        QCOMPARE(story::test::stateErrorOf([&] { space.event(QStringLiteral("gone"), graphId); }),
                 QStringLiteral("未找到目标角色列。"));
        QCOMPARE(story::test::stateErrorOf([&] { space.event(event, graphId); }),
                 QStringLiteral("只能在羁绊角色列下新增事件。"));
    }

    void anEventUpdateRenumbersTheLane() {
        BondSpace space;
        space.addRhythmTree(kWork);
        // The beats' orders decide the result: the fourth event will link to this earlier beat,
        // the third to the later one.
        const QString early = space.rawNode(QStringLiteral("rhythm"), QStringLiteral("rhythm_minor"), QStringLiteral("A"), 1);
        const QString late = space.rawNode(QStringLiteral("rhythm"), QStringLiteral("rhythm_minor"), QStringLiteral("B"), 2);
        const QString graphId = space.emptyGraph();
        const QString lane = space.lane(space.character(QStringLiteral("苏")), graphId);
        const QString first = space.event(lane, graphId, QStringLiteral("一"));
        const QString second = space.event(lane, graphId, QStringLiteral("二"));
        const QString third = space.event(lane, graphId, QStringLiteral("三"));
        const QString fourth = space.event(lane, graphId, QStringLiteral("四"));
        Json patch = Json::object();
        patch["rhythmNodeId"] = late.toStdString();
        patch["rhythmGraphId"] = "rhythm";
        // The description passed as an argument wins over this one in the patch, and is stored
        // trimmed in both node and block.
        patch["description"] = "from the patch";
        run(space.bonds().updateBondEvent(QStringLiteral(" 说明 "), third, patch, QStringLiteral(" 三改 ")));
        patch["rhythmNodeId"] = early.toStdString();
        run(space.bonds().updateBondEvent(QString(), fourth, patch, QStringLiteral("四")));
        // Linked events come first in beat order, so the fourth goes before the third, and the
        // unlinked first and second follow in their old order. The lane has order 2, so numbering
        // starts at (2 + 1) * 1000 = 3000.
        QCOMPARE(space.nodesOf(graphId, kEventType),
                 (QStringList{QStringLiteral("四:3000"), QStringLiteral("三改:3001"), QStringLiteral("一:3002"),
                              QStringLiteral("二:3003")}));
        QVERIFY(space.nodePayload(third)["description"] == Json("说明"));
        QCOMPARE(space.blockOf(third).summary, QStringLiteral("说明"));
        QVERIFY(space.nodePayload(third)["origin"] == Json("manual"));
        QCOMPARE(story::test::stateErrorOf([&] {
                     run(space.bonds().updateBondEvent(QString(), first, Json::object(), QStringLiteral("  ")));
                 }),
                 QStringLiteral("Bond event title is required."));
        QCOMPARE(story::test::stateErrorOf([&] {
                     run(space.bonds().updateBondEvent(QString(), lane, Json::object(), QStringLiteral("x")));
                 }),
                 QStringLiteral("Bond event is missing or has no canonical block."));
        Q_UNUSED(second);
    }

    void anEventUpdateOutlivesItsRhythmTree() {
        BondSpace space;
        space.addRhythmTree(kWork);
        space.rawNode(QStringLiteral("rhythm"), QStringLiteral("rhythm_minor"), QStringLiteral("机缘入手"), 1);
        const QString graphId = run(space.bonds().createBondGraphSeed(QStringLiteral("bond_family"), kWork)).id;
        // The rows are removed behind the store's back, nodes before their graph, so events seeded
        // with the tree are left without it.
        space.sql(QStringLiteral("DELETE FROM story_graph_nodes WHERE graph_id = 'rhythm'"));
        space.sql(QStringLiteral("DELETE FROM story_graphs WHERE id = 'rhythm'"));
        const QString crisis = space.idsOf(graphId, kEventType)[1];
        run(space.bonds().updateBondEvent(QStringLiteral("d"), crisis, Json::object(), QStringLiteral("家族危机")));
        // Only the first lane is renumbered, to 3000 and 3001; the second keeps 200 and 201 and so
        // is listed first, and mid(2) steps over it. The events stay in their old order, as no
        // beat is left to sort them by.
        QCOMPARE(space.nodesOf(graphId, kEventType).mid(2),
                 (QStringList{QStringLiteral("新婚燕尔:3000"), QStringLiteral("家族危机:3001")}));
    }

    void aRelationshipWithoutAChapterDropsItsSource_data() {
        QTest::addColumn<std::optional<QString>>("chapter");
        QTest::newRow("none") << std::optional<QString>();
        QTest::newRow("blank") << std::optional<QString>(QStringLiteral("  "));
    }
    void aRelationshipWithoutAChapterDropsItsSource() {
        QFETCH(std::optional<QString>, chapter);
        BondSpace space;
        const QString graphId = space.emptyGraph();
        const QString lane = space.lane(space.character(QStringLiteral("苏")), graphId);
        // The first update stores c1 so that the second has something to remove; on a new lane the
        // check would pass without any removal.
        run(space.bonds().updateBondCharacter(lane, QStringLiteral(" 师徒 "), QStringLiteral("信任"),
                                              QStringLiteral(" 摘要 "), QStringLiteral("c1")));
        QVERIFY(space.blockPayload(lane)["stateSourceChapterId"] == Json("c1"));
        run(space.bonds().updateBondCharacter(lane, QStringLiteral("师徒"), QStringLiteral("疏远"),
                                              QStringLiteral("摘要"), chapter));
        // Both payloads are checked, as an update writes the relationship to the node and to its
        // block.
        for (const Json& payload : {space.nodePayload(lane), space.blockPayload(lane)}) {
            QVERIFY(!payload.contains("stateSourceChapterId"));
            QVERIFY(payload["relationshipType"] == Json("师徒"));
            QVERIFY(payload["currentState"] == Json("疏远"));
        }
        QCOMPARE(space.blockOf(lane).summary, QStringLiteral("摘要"));
        QCOMPARE(story::test::stateErrorOf([&] {
                     run(space.bonds().updateBondCharacter(lane, QStringLiteral("师徒"), QStringLiteral(" "),
                                                           QString()));
                 }),
                 QStringLiteral("Bond relationship type and current state are required."));
    }

    void aLaneMoveIsClamped_data() {
        QTest::addColumn<qint64>("target");
        QTest::addColumn<QStringList>("lanes");
        // The target is a place counted from 0 among the lanes, and place 0 is order 2. Here -5
        // becomes 0, so C gets order 2; 99 becomes the last place, 2, so A gets order 4.
        QTest::newRow("before the first") << qint64(-5)
                                          << QStringList{QStringLiteral("C:2"), QStringLiteral("A:3"), QStringLiteral("B:4")};
        QTest::newRow("past the end") << qint64(99)
                                      << QStringList{QStringLiteral("B:2"), QStringLiteral("C:3"), QStringLiteral("A:4")};
        QTest::newRow("to the last place") << qint64(2)
                                           << QStringList{QStringLiteral("B:2"), QStringLiteral("C:3"), QStringLiteral("A:4")};
    }
    void aLaneMoveIsClamped() {
        QFETCH(qint64, target);
        QFETCH(QStringList, lanes);
        BondSpace space;
        const QString graphId = space.emptyGraph();
        const QString a = space.lane(space.character(QStringLiteral("A")), graphId);
        space.lane(space.character(QStringLiteral("B")), graphId);
        const QString c = space.lane(space.character(QStringLiteral("C")), graphId);
        const QString aEvent = space.event(a, graphId);
        const QString cEvent = space.event(c, graphId);
        run(space.bonds().reorderBondRelation(target < 0 ? c : a, target));
        QStringList ordered = space.nodesOf(graphId, kLaneType);
        std::sort(ordered.begin(), ordered.end(), [](const QString& x, const QString& y) {
            return x.section(u':', 1).toInt() < y.section(u':', 1).toInt();
        });
        QCOMPARE(ordered, lanes);
        const auto laneOrder = [&](const QString& id) { return space.node(id).sortOrder; };
        // Events move with their lane, to (order + 1) * 1000: A at order 4 gives its event 5000,
        // and C at order 2 gives 3000.
        QCOMPARE(space.node(aEvent).sortOrder, (laneOrder(a) + 1) * 1000);
        QCOMPARE(space.node(cEvent).sortOrder, (laneOrder(c) + 1) * 1000);
        QCOMPARE(story::test::stateErrorOf([&] { run(space.bonds().reorderBondRelation(aEvent, 0)); }),
                 QStringLiteral("人物关系不存在。"));
    }

    void deletingALaneKeepsTheCharacterAndTheProtagonist() {
        BondSpace space;
        const QString su = space.character(QStringLiteral("苏"));
        const QString graphId = space.emptyGraph();
        const QString lane = space.lane(su, graphId);
        const QString kept = space.lane(space.character(QStringLiteral("Mo")), graphId);
        space.event(lane, graphId);
        space.event(lane, graphId);
        space.event(kept, graphId);
        // A suggestion that targets the lane is put in by SQL; deleting the lane must take it away
        // too.
        space.sql(QStringLiteral("INSERT INTO story_suggestions (id, work_id, kind, target_type, target_id, status, "
                                 "created_at, updated_at) VALUES ('s', 'w', 'k', 'graph_node', ?, 'proposed', 1, 1)"),
                  database::sqlArgs(lane));
        const qint64 blocksBefore = space.count(QStringLiteral("story_blocks"));
        run(space.bonds().deleteBondCharacterColumn(lane));
        // Mo keeps order 3: a delete does not close the gap.
        QCOMPARE(space.nodesOf(graphId, kLaneType), QStringList{QStringLiteral("Mo:3")});
        QCOMPARE(space.nodesOf(graphId, kEventType).size(), qsizetype(1));
        QCOMPARE(space.nodesOf(graphId, QStringLiteral("bond_protagonist")).size(), qsizetype(1));
        // What remains is the kept lane's share: one edge from the protagonist and one to its
        // event.
        QCOMPARE(space.bundle(graphId).edges.size(), size_t(2));
        // Three blocks go, those of the lane and its two events. The character has a block of its
        // own and stays.
        QCOMPARE(space.count(QStringLiteral("story_blocks")), blocksBefore - 3);
        QCOMPARE(space.count(QStringLiteral("story_suggestions")), 0);
        QCOMPARE(space.profile(su).name, QStringLiteral("苏"));
    }

    // Such a node names no lane: every lane write passes it by and keeps it.
    void aNodeWhosePayloadIsNotJsonNamesNoLane() {
        BondSpace space;
        const QString graphId = space.emptyGraph();
        const QString lane = space.lane(space.character(QStringLiteral("苏")), graphId);
        const QString other = space.lane(space.character(QStringLiteral("Mo")), graphId);
        // The payload breaks off after the key that names the lane, so it cannot be parsed and
        // belongs to no lane. SQL is used to get such text into the table.
        space.sql(QStringLiteral("INSERT INTO story_graph_nodes (id, graph_id, node_type, label, payload_json, "
                                 "sort_order, created_at, updated_at) "
                                 "VALUES ('broken', ?, 'bond_event', 'broken', '{\"characterGraphNodeId\":', 5, 1, 1)"),
                  database::sqlArgs(graphId));
        const QString first = space.event(lane, graphId, QStringLiteral("一"));
        QCOMPARE(space.node(first).sortOrder, 201);
        run(space.bonds().updateBondEvent(QString(), first, Json::object(), QStringLiteral("一")));
        run(space.bonds().reorderBondRelation(lane, 1));
        // The lane moved to place 1, order 3, so its event is at (3 + 1) * 1000 = 4000.
        QCOMPARE(space.node(first).sortOrder, 4000);
        run(space.bonds().deleteBondCharacterColumn(lane));
        // The broken node keeps its order 5 through the update, the move and the delete. Mo has
        // order 2 because the move had put it in front, before the other lane was deleted.
        QCOMPARE(space.nodesOf(graphId, kEventType), QStringList{QStringLiteral("broken:5")});
        QCOMPARE(space.nodesOf(graphId, kLaneType), QStringList{QStringLiteral("Mo:2")});
        Q_UNUSED(other);
    }

    void plotEventsComeInChapterOrder() {
        BondSpace space;
        const QString one = space.addChapter(kWork);
        const QString two = space.addChapter(kWork);
        const auto block = [&](const QString& title, std::optional<QString> chapter) {
            // Blocks need different times, as those of one chapter are listed newest first.
            space.clock.now += 10;
            StoryBlockDraft draft{.workId = kWork, .chapterId = chapter, .kind = QStringLiteral("event"), .title = title};
            run(space.repository.blocks().createBlock(std::move(draft)));
        };
        block(QStringLiteral("free"), std::nullopt);
        block(QStringLiteral("two"), two);
        block(QStringLiteral("one old"), one);
        block(QStringLiteral("one new"), one);
        block(QStringLiteral("elsewhere"), QStringLiteral("other"));
        QStringList titles;
        for (const database::StoryBlock& each : run(space.bonds().listEventBlocks(kWork))) titles << each.title;
        // Chapters come in their own order, with the newest block first within one. A block whose
        // chapter is not one of the work's and a block without a chapter go to the end.
        QCOMPARE(titles, (QStringList{QStringLiteral("one new"), QStringLiteral("one old"), QStringLiteral("two"),
                                      QStringLiteral("elsewhere"), QStringLiteral("free")}));
    }

    void everyFailedLaneOrEventWriteLeavesAllAsBefore_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("lane with protagonist") << QStringLiteral("lane");
        QTest::newRow("event") << QStringLiteral("event");
        QTest::newRow("move") << QStringLiteral("move");
        QTest::newRow("delete") << QStringLiteral("delete");
    }
    void everyFailedLaneOrEventWriteLeavesAllAsBefore() {
        QFETCH(QString, operation);
        BondSpace space;
        space.character(QStringLiteral("林照"), StoryCharacterRoleTier::lead);
        const QString su = space.character(QStringLiteral("苏"));
        const QString graphId = space.emptyGraph();
        QString lane;
        // The lane operation starts from an empty graph, so that adding it has to make the
        // protagonist as well; the others need a lane, and a second one to be moved against.
        if (operation != u"lane") {
            lane = space.lane(su, graphId);
            const QString other = space.lane(space.character(QStringLiteral("Mo")), graphId);
            space.event(lane, graphId);
            space.event(other, graphId);
        }
        // Later writes get a new time, so a timestamp left over from a failed write would differ
        // from the setup's.
        space.clock.now += 1000;
        // The lambda is a coroutine that uses its captures by reference, so the sweep has to
        // finish within this call. It does, as it hands back a plain count and not a task.
        const int writes = story::test::sweepSuggestionFaults(space, [&]() -> QCoro::Task<void> {
            if (operation == u"lane") co_await space.bonds().addBondCharacterColumn(su, graphId, kWork);
            else if (operation == u"event") co_await space.bonds().addBondEventNode(lane, graphId, kWork);
            else if (operation == u"move") co_await space.bonds().reorderBondRelation(lane, 1);
            else co_await space.bonds().deleteBondCharacterColumn(lane);
        });
        // An operation with more than two writes has points in the middle where it can fail; the
        // count guards against a sweep that tested hardly anything.
        QVERIFY2(writes > 2, qPrintable(QString::number(writes)));
    }
};

QUILLORY_TEST_CLASS(BondGraphStoreTest)

#include "bond_graph_store_test.moc"

/*
 * Exercises the world graph store end to end: seeding, category switches, sort orders, moves,
 * updates and the entries that mirror faction and power graphs. The tests call the store, then
 * read graphs, nodes and blocks back to compare them. Each test that needs stored data builds its
 * own space, so no rows carry over from one to the next. Several take a snapshot after their setup
 * and compare it later to show that a refused or needless call wrote nothing.
 */
#include "test_registry.h"

#include "features/story/data/story_json_column.h"
#include "world_graph_fixture.h"

#include "features/story/data/story_block_store.h"
#include "story_test_helpers.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::worldtest;
using json::Json;
using quillory::story::test::stateErrorOf;

namespace {

// Builds a bundle in memory, without a database. Every node gets the same nodeType, so the
// category inside the payload is what tells the nodes apart; ids count up from "1" in list order.
StoryGraphBundle wgtBundleOf(const std::vector<std::pair<QString, qint64>>& entries) {
    StoryGraphBundle bundle;
    int n = 0;
    for (const auto& [category, order] : entries) {
        database::StoryGraphNode node;
        node.id = QString::number(++n);
        node.nodeType = QStringLiteral("world_rule");
        node.payloadJson = QStringLiteral(R"({"category":"%1"})").arg(category);
        node.sortOrder = order;
        bundle.nodes.push_back(node);
    }
    return bundle;
}

}  // namespace

class WorldGraphStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a _data slot first and then runs the slot of the same name once per row.
    // QFETCH looks a column up by name and needs the exact type given to addColumn, so renaming or
    // retyping a column means changing both slots.
    void seedFollowsTheLanguage_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("graphTitle");
        QTest::addColumn<QString>("ruleTitle");
        // A mixed-case tag with a region still selects English. Both ja and an empty code end up
        // with the same titles as zh, so a language without its own texts is not an error.
        QTest::newRow("EN-us") << "EN-us" << "World settings" << "AI Writing Rules";
        QTest::newRow("zh") << "zh" << "世界观" << "AI写作规范";
        QTest::newRow("ja") << "ja" << "世界观" << "AI写作规范";
        QTest::newRow("empty") << "" << "世界观" << "AI写作规范";
    }
    void seedFollowsTheLanguage() {
        QFETCH(QString, code);
        QFETCH(QString, graphTitle);
        QFETCH(QString, ruleTitle);
        WorldSpace space;
        const QString graphId = space.seedWorld(code);
        const StoryGraphBundle bundle = space.bundle(graphId);
        QCOMPARE(bundle.graph.title, graphTitle);
        // Compares the stored text itself, so key order and the absence of spaces count as well as
        // the values. ruleCount is 1 because the seed puts a single rule into the graph.
        QCOMPARE(bundle.graph.payloadJson, QStringLiteral(R"({"schemaVersion":1,"ruleCount":1})"));
        QCOMPARE(bundle.nodes.size(), size_t(1));
        const database::StoryGraphNode& rule = bundle.nodes.front();
        QCOMPARE(rule.label, ruleTitle);
        QCOMPARE(rule.sortOrder, 0);
        const database::StoryBlock block = space.blockOf(rule.id);
        QCOMPARE(block.title, ruleTitle);
        QCOMPARE(block.sourceType, QStringLiteral("template"));
        QCOMPARE(block.sourceRefJson, QStringLiteral(R"(["graph:%1"])").arg(graphId));
        // Node and block each keep a copy of the payload. Code that writes one has to write the
        // other, or the two drift apart.
        QCOMPARE(block.payloadJson, rule.payloadJson);
        const Json payload = space.nodePayload(rule.id);
        QVERIFY(payload["templateId"] == Json("sys_ai_writing_norms"));
        // The number is above 2147483647, so it must be read and written as an unsigned or 64-bit
        // value; a signed 32-bit int would not hold it.
        QVERIFY(payload["color"] == Json(4292126068));
        // The same text lives in three places: content and summary in the payload, and the summary
        // of the block.
        QVERIFY(payload["content"] == Json(payload["summary"]));
        QCOMPARE(json::toQString(payload["content"].get<std::string>()), block.summary);
    }

    void seedOfAMissingWorkWritesNothing() {
        WorldSpace space;
        // Throwing alone is not enough: a row written before the unknown work is noticed would
        // show up against this snapshot.
        const QStringList before = space.snapshot();
        QVERIFY_THROWS_EXCEPTION(std::exception, run(space.worlds().createWorldGraphSeed(QStringLiteral("none"))));
        QCOMPARE(space.snapshot(), before);
    }

    void ensureTakesTheFirstWorldGraph() {
        WorldSpace space;
        const QString first = run(space.worlds().ensureAiWorldGraph(kWork)).id;
        // Seeding between the two calls adds another candidate. The second ensure must still
        // answer with the first id, so the choice has to follow a stable order.
        space.seedWorld();
        QCOMPARE(run(space.worlds().ensureAiWorldGraph(kWork)).id, first);
    }

    void categorySwitchesNeedTheBooleanTrue_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("enabled");
        // The null QString tells the test body to skip seeding, so this row asks about a work that
        // has no world graph. The answer there is false, not an exception.
        QTest::newRow("no world graph") << QString() << false;
        QTest::newRow("true") << R"({"factionEnabled":true})" << true;
        QTest::newRow("text true") << R"({"factionEnabled":"true"})" << false;
        QTest::newRow("one") << R"({"factionEnabled":1})" << false;
    }
    void categorySwitchesNeedTheBooleanTrue() {
        QFETCH(QString, payload);
        QFETCH(bool, enabled);
        WorldSpace space;
        if (!payload.isNull()) {
            const QString graphId = space.seedWorld();
            // Writing by SQL replaces the whole payload and gets values of the wrong JSON type
            // past the store. No row sets growthEnabled, so the second check covers an absent key,
            // which reads as off.
            space.sql(QStringLiteral("UPDATE story_graphs SET payload_json = ? WHERE id = ?"),
                      database::sqlArgs(payload, graphId));
        }
        QCOMPARE(run(space.worlds().isWorldCategoryEnabled(QStringLiteral("factionEnabled"), kWork)), enabled);
        QCOMPARE(run(space.worlds().isWorldCategoryEnabled(QStringLiteral("growthEnabled"), kWork)), false);
    }

    void nextSortOrderIsPerCategory() {
        // The next order is the highest one in the category plus one, not the number of entries:
        // growth holds 0, 7 and 3 and yields 8, where counting would yield 3 and collide. A
        // category without entries starts at 0.
        const StoryGraphBundle bundle = wgtBundleOf({{"growth", 0}, {"growth", 7}, {"growth", 3}, {"rule", 20}});
        QCOMPARE(WorldGraphStore::nextWorldSortOrder(bundle, WorldEntryCategory::growth), 8);
        QCOMPARE(WorldGraphStore::nextWorldSortOrder(bundle, WorldEntryCategory::region), 0);
        QCOMPARE(WorldGraphStore::nextWorldSortOrder(bundle, WorldEntryCategory::rule), 21);
    }

    void moveHandsOutTheGroupsSortOrders_data() {
        QTest::addColumn<QString>("moved");
        QTest::addColumn<int>("target");
        QTest::addColumn<QStringList>("expected");
        // A move keeps the group's set of numbers and deals it out again in the new sequence. With
        // e at index 0 the sequence e, a, b, c, d receives 0, 1, 2, 5, 9, so d ends at 9. Index 99
        // is clamped to the last place, 4.
        QTest::newRow("last to 0") << "e" << 0 << QStringList{"a:1", "b:2", "c:5", "d:9", "e:0"};
        QTest::newRow("first to 99") << "a" << 99 << QStringList{"a:9", "b:0", "c:1", "d:2", "e:5"};
        QTest::newRow("middle to 1") << "d" << 1 << QStringList{"a:0", "b:2", "c:5", "d:1", "e:9"};
    }
    void moveHandsOutTheGroupsSortOrders() {
        QFETCH(QString, moved);
        QFETCH(int, target);
        QFETCH(QStringList, expected);
        WorldSpace space;
        const QString graphId = space.graphOfKind(QStringLiteral("world"), QStringLiteral("World"));
        QMap<QString, QString> ids;
        // The gaps between 2, 5 and 9 matter: a move that renumbered from 0 upward would give
        // other results than the expected ones.
        const std::vector<std::pair<QString, qint64>> rules = {{"a", 0}, {"b", 1}, {"c", 2}, {"d", 5}, {"e", 9}};
        for (const auto& [title, order] : rules) ids[title] = space.entry(graphId, QStringLiteral("rule"), title, order);
        // This region's 3 lies in the middle of the rules' range, so a move that mixed categories
        // would pull it into the deal.
        space.entry(graphId, QStringLiteral("region"), QStringLiteral("r"), 3);
        run(space.worlds().moveWorldEntryToIndex(ids[moved], target));
        QStringList listed = space.entries(graphId, WorldEntryCategory::rule);
        // Sorting the texts lines them up by title, whatever order they are listed in; the new
        // position is read from the number after the colon.
        listed.sort();
        QCOMPARE(listed, expected);
        QCOMPARE(space.entries(graphId, WorldEntryCategory::region), QStringList{"r:3"});
    }

    void moveToTheOwnPlaceWritesNothing_data() {
        QTest::addColumn<int>("target");
        // The moved entry is the last of five, so its own index is 4, and 99 is clamped to that
        // same 4 before the comparison.
        QTest::newRow("own index") << 4;
        QTest::newRow("clamped to own index") << 99;
    }
    void moveToTheOwnPlaceWritesNothing() {
        QFETCH(int, target);
        WorldSpace space;
        const QString graphId = space.graphOfKind(QStringLiteral("world"), QStringLiteral("World"));
        QString last;
        for (const qint64 order : {0, 1, 2, 5, 9}) last = space.entry(graphId, QStringLiteral("rule"), QString::number(order), order);
        const QStringList before = space.snapshot();
        // With the clock standing still, a rewrite of the same values with a fresh time could pass
        // as unchanged.
        space.clock.now += 1000;
        run(space.worlds().moveWorldEntryToIndex(last, target));
        QCOMPARE(space.snapshot(), before);
    }

    // For a faction, the group that a move reorders is the set linked to the same region, not the
    // whole category, and the target index counts within that set.
    void factionsMoveOnlyWithinTheirRegion() {
        WorldSpace space;
        const QString graphId = space.graphOfKind(QStringLiteral("world"), QStringLiteral("World"));
        const QString north = space.entry(graphId, QStringLiteral("region"), QStringLiteral("North"), 0);
        const QString south = space.entry(graphId, QStringLiteral("region"), QStringLiteral("South"), 1);
        const QString a = space.entry(graphId, QStringLiteral("faction"), QStringLiteral("a"), 0);
        const QString b = space.entry(graphId, QStringLiteral("faction"), QStringLiteral("b"), 1);
        const QString c = space.entry(graphId, QStringLiteral("faction"), QStringLiteral("c"), 2);
        const QString d = space.entry(graphId, QStringLiteral("faction"), QStringLiteral("d"), 3);
        space.entry(graphId, QStringLiteral("faction"), QStringLiteral("free"), 4);
        space.link(graphId, north, a);
        space.link(graphId, south, b);
        space.link(graphId, north, c);
        space.link(graphId, south, d);
        // North holds a at 0 and c at 2. Moving c to index 0 gives the sequence c, a, which
        // receives 0 and 2. South's b and d and the unlinked faction keep their numbers, though 1
        // lies between the two.
        run(space.worlds().moveWorldEntryToIndex(c, 0));
        QStringList listed = space.entries(graphId, WorldEntryCategory::faction);
        listed.sort();
        QCOMPARE(listed, (QStringList{"a:2", "b:1", "c:0", "d:3", "free:4"}));
        const QStringList before = space.snapshot();
        // a is last of North's two factions, so the clamped target is its own place.
        run(space.worlds().moveWorldEntryToIndex(a, 5));
        QCOMPARE(space.snapshot(), before);
    }

    void moveOfSomethingElseIsRefused() {
        WorldSpace space;
        const QString graphId = space.graphOfKind(QStringLiteral("world"), QStringLiteral("World"));
        const QString other = space.rawNode(graphId, QStringLiteral("event"), QStringLiteral("x"));
        const QString message = QStringLiteral("世界条目不存在。");
        // A node of another type in the same graph and an id that does not exist give the same
        // message, so callers cannot tell the two cases apart.
        QCOMPARE(stateErrorOf([&] { run(space.worlds().moveWorldEntryToIndex(other, 0)); }), message);
        QCOMPARE(stateErrorOf([&] { run(space.worlds().moveWorldEntryToIndex(QStringLiteral("none"), 0)); }), message);
    }

    void everyFailedMoveWriteLeavesTheOrderAsBefore() {
        WorldSpace space;
        const QString graphId = space.graphOfKind(QStringLiteral("world"), QStringLiteral("World"));
        QString last;
        for (const qint64 order : {0, 1, 2, 5, 9}) last = space.entry(graphId, QStringLiteral("rule"), QString::number(order), order);
        // Moving the last entry to the front changes all five numbers: 0, 1, 2, 5, 9 become 1, 2,
        // 5, 9, 0. The lambda returns a new task on each call because the sweep repeats the
        // operation until no write fails. A move that touched more rows than needed would alter
        // the count.
        QCOMPARE(sweepSuggestionFaults(space, [&] { return space.worlds().moveWorldEntryToIndex(last, 0); }), 5);
    }

    void updateRewritesBlockAndNode() {
        WorldSpace space;
        const QString graphId = space.seedWorld();
        const QString rule = space.bundle(graphId).nodes.front().id;
        // The payload also changes the category from rule to item, so the update moves the entry
        // to another group.
        const Json payload = Json::parse(R"({"category":"item","enabled":false,"content":"A sword"})");
        run(space.worlds().updateWorldEntry(QStringLiteral("A sword"), rule, payload, QStringLiteral("Sword")));
        QCOMPARE(space.node(rule).label, QStringLiteral("Sword"));
        QVERIFY(space.nodePayload(rule) == Json(payload));
        const database::StoryBlock block = space.blockOf(rule);
        QCOMPARE(block.title, QStringLiteral("Sword"));
        QCOMPARE(block.summary, QStringLiteral("A sword"));
        QVERIFY(decodeStoredObject(block.payloadJson) == Json(payload));
        // The entry now shows up under item and keeps the sort order 0 it had as a rule; an update
        // does not hand out a new number.
        QCOMPARE(space.entries(graphId, WorldEntryCategory::item), QStringList{"Sword:0"});
    }

    void updateRefusals_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // Three separate checks: the title must not be empty, the node must be a world entry, and
        // the block behind it must be of the matching kind. The target column picks the setup in
        // the test body, and "rule" uses the seeded node as it is.
        QTest::newRow("empty title") << "rule" << "" << "标题和内容不能为空";
        QTest::newRow("not a world entry") << "event" << "T" << "世界设定关联数据不存在";
        QTest::newRow("block of another kind") << "foreign" << "T" << "世界设定正式数据不存在";
    }
    void updateRefusals() {
        QFETCH(QString, target);
        QFETCH(QString, title);
        QFETCH(QString, message);
        WorldSpace space;
        const QString graphId = space.seedWorld();
        QString nodeId = space.bundle(graphId).nodes.front().id;
        if (target == QStringLiteral("event")) {
            nodeId = space.rawNode(graphId, QStringLiteral("event"), QStringLiteral("x"));
        } else if (target == QStringLiteral("foreign")) {
            StoryBlockDraft other{.workId = kWork, .kind = QStringLiteral("event"), .title = QStringLiteral("e")};
            const QString blockId = run(space.repository.blocks().createBlock(std::move(other))).id;
            // Points the rule node at an event's block by SQL, which leaves a valid world node
            // with a block of the wrong kind.
            space.sql(QStringLiteral("UPDATE story_graph_nodes SET block_id = ? WHERE id = ?"),
                      database::sqlArgs(blockId, nodeId));
        }
        // Taken after the setup, so the raw node, the extra block and the changed link are part of
        // the expected state.
        const QStringList before = space.snapshot();
        QCOMPARE(stateErrorOf([&] {
                     run(space.worlds().updateWorldEntry(QStringLiteral("c"), nodeId, Json::object(), title));
                 }),
                 message);
        QCOMPARE(space.snapshot(), before);
    }

    // Two syncs keep one entry; its own keys survive, the mirrored ones follow.
    void constraintSyncKeepsOneEntry_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("countedType");
        QTest::addColumn<QString>("countKey");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("faction") << "faction" << "faction_faction" << "factionCount" << "该模块同步展示势力图《";
        QTest::newRow("power") << "power" << "power_stage" << "stageCount" << "该模块同步展示战力谱《";
    }
    void constraintSyncKeepsOneEntry() {
        QFETCH(QString, kind);
        QFETCH(QString, countedType);
        QFETCH(QString, countKey);
        QFETCH(QString, prefix);
        WorldSpace space;
        const QString worldId = space.seedWorld();
        const QString mirrored = space.graphOfKind(kind, QStringLiteral("Old"));
        space.rawNode(mirrored, countedType, QStringLiteral("one"));
        // A node of another type in the mirrored graph must stay out of the count; with it the
        // final value would be 3 instead of 2.
        space.rawNode(mirrored, QStringLiteral("other"), QStringLiteral("not counted"));
        const auto sync = [&] {
            if (kind == QStringLiteral("faction")) run(space.worlds().syncWorldFactionConstraint(mirrored, kWork));
            else run(space.worlds().syncWorldPowerConstraint(mirrored, kWork));
        };
        sync();
        const database::StoryGraphNode created = space.bundle(worldId).nodes.back();
        QCOMPARE(created.label, QStringLiteral("Old"));
        // The seeded rule holds 0, so the mirrored entry is appended behind it with 1.
        QCOMPARE(created.sortOrder, 1);
        // The order of the references is fixed: the mirrored graph comes first, then the world
        // graph that holds the entry.
        QCOMPARE(space.blockOf(created.id).sourceRefJson,
                 QStringLiteral(R"(["graph:%1","graph:%2"])").arg(mirrored, worldId));
        Json switchedOff = space.nodePayload(created.id);
        // Stands for a choice made on the entry itself, which the second sync has no source for
        // and must therefore leave alone.
        switchedOff["enabled"] = false;
        run(space.repository.graphs().updateGraphNode(created.id, std::nullopt, switchedOff));
        space.rawNode(mirrored, countedType, QStringLiteral("two"));
        space.sql(QStringLiteral("UPDATE story_graphs SET title = 'New' WHERE id = ?"), database::sqlArgs(mirrored));
        sync();
        const StoryGraphBundle after = space.bundle(worldId);
        // One seeded rule plus one mirrored entry. A sync that looked its entry up by title would
        // miss it after the rename and add a third node.
        QCOMPARE(after.nodes.size(), size_t(2));
        const Json payload = space.nodePayload(created.id);
        QVERIFY(payload["enabled"] == Json(false));
        QVERIFY(payload[countKey.toStdString()] == Json(2));
        QVERIFY(payload["constraintKind"] == Json(kind.toStdString()));
        const QString text = json::toQString(payload["content"].get<std::string>());
        QVERIFY(text.startsWith(prefix + QStringLiteral("New》")));
        QVERIFY(text.contains(QStringLiteral("，共 2 个")));
        const database::StoryBlock block = space.blockOf(created.id);
        QCOMPARE(block.title, QStringLiteral("New"));
        QCOMPARE(block.summary, text);
        QCOMPARE(block.sourceType, QStringLiteral("auto"));
        QCOMPARE(space.node(created.id).label, QStringLiteral("New"));
        QCOMPARE(WorldGraphStore::worldCategoryOf(space.node(created.id)), WorldEntryCategory::rule);
    }

    void constraintSyncWithoutGraphsDoesNothing() {
        WorldSpace space;
        const QString mirrored = space.graphOfKind(QStringLiteral("faction"), QStringLiteral("F"));
        const QStringList before = space.snapshot();
        // There is no world graph yet at this point, and the sync has to return without throwing.
        run(space.worlds().syncWorldFactionConstraint(mirrored, kWork));
        space.seedWorld();
        const QStringList seeded = space.snapshot();
        // Now the world graph exists but the mirrored id does not; this too is passed over without
        // an error or a write.
        run(space.worlds().syncWorldFactionConstraint(QStringLiteral("none"), kWork));
        QCOMPARE(space.snapshot(), seeded);
        QVERIFY(before != seeded);
    }

    void aLongMirroredTitleFailsOnCreation() {
        story::test::StoryWorkspace space(true, false);
        space.createWork();
        run(space.repository.worlds().createWorldGraphSeed(kWork, QStringLiteral("zh")));
        // A graph accepts this title of 21 characters, but a world entry takes at most 20. The
        // mirrored entry borrows the graph's title, so the limit is met during the sync and not
        // when the graph is created.
        const QString mirrored =
            run(space.repository.graphs().createManualGraph(QStringLiteral("power"), QString(21, QChar(0x5B57)), kWork)).id;
        QCOMPARE(stateErrorOf([&] { run(space.repository.worlds().syncWorldPowerConstraint(mirrored, kWork)); }),
                 QStringLiteral("标题不能超过 20 字"));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included below it;
// without that the meta-object is not linked in.
QUILLORY_TEST_CLASS(WorldGraphStoreTest)

#include "world_graph_store_test.moc"

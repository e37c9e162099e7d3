/*
 * Checks faction templates and the store that puts regions and factions into story graphs: seeding
 * a world from a template, adding regions and factions by hand, and deleting a region. Each store
 * test builds its own WorldSpace, drives a repository coroutine to its end with run(), then reads
 * the graph back as nodes, edges, payloads or one whole snapshot. Seeding is checked on worlds
 * that already hold entries, and the calls made by hand are checked for order numbers, template
 * keys and for leaving nothing behind when a write fails.
 */
#include "test_registry.h"

#include "world_graph_fixture.h"

#include "features/story/data/faction_graph_store.h"
#include "features/story/domain/faction_graph_templates.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::worldtest;
using json::Json;

namespace {

// "faction@region" for every faction entry, by region membership.
QStringList fgtMembership(WorldSpace& space, const QString& worldId) {
    const StoryGraphBundle bundle = space.bundle(worldId);
    QStringList listed;
    // A faction without a region is listed as its label and a bare "@", so a lost membership shows
    // up as a mismatch. Labels are not trimmed here, which lets a test see that stray spaces were
    // kept.
    for (const database::StoryGraphNode& faction : WorldGraphStore::entriesOf(bundle, WorldEntryCategory::faction)) {
        const std::optional<QString> region = WorldGraphStore::regionOf(bundle, faction.id);
        listed << faction.label + u'@' + (region ? space.node(*region).label : QString());
    }
    return listed;
}

}  // namespace

class FactionGraphStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls the _data slot first and then runs the test once for each row. The column
    // found holds the template that the lookup with a default ends at, so a row whose id differs
    // from it is one the strict lookup has to miss.
    void templatesAreFoundByExactId_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("found");
        QTest::newRow("unknown") << "nope" << "immortal_sect";
        QTest::newRow("other case") << "IMMORTAL_SECT" << "immortal_sect";
        QTest::newRow("exact") << "esports-league" << "esports-league";
    }
    void templatesAreFoundByExactId() {
        QFETCH(QString, id);
        QFETCH(QString, found);
        QCOMPARE(findFactionTemplateOrDefault(id).templateId, found);
        // The strict lookup gives a null pointer where the other one falls back to immortal_sect.
        // An id that differs just in letter case counts as unknown.
        QCOMPARE(findFactionTemplate(id) != nullptr, id == found);
        // The number of templates is pinned, so adding or removing one means changing it here too.
        QCOMPARE(factionGraphTemplates().size(), size_t(8));
    }

    // The id is passed in capitals and matches no template exactly, so this seed also goes through
    // the fallback: the payload checked below still names immortal_sect.
    void seedWritesRegionsAndFactions() {
        WorldSpace space;
        const QString worldId = run(space.repository.factions().createFactionGraphSeed(QStringLiteral("IMMORTAL_SECT"), kWork)).id;
        QCOMPARE(space.entries(worldId, WorldEntryCategory::region), (QStringList{"中州:0", "北境:1", "南泽:2"}));
        QCOMPARE(fgtMembership(space, worldId),
                 (QStringList{"青云宗@中州", "天剑阁@中州", "铁血盟@北境", "天魔教@南泽", "血煞殿@南泽"}));
        // Index 3 is the fourth faction of the list above, 天魔教, the first of the two under 南泽.
        const database::StoryGraphNode demon = WorldGraphStore::entriesOf(space.bundle(worldId), WorldEntryCategory::faction)[3];
        const Json payload = space.nodePayload(demon.id);
        QVERIFY(payload["influence"] == Json(72));
        QVERIFY(payload["alignment"] == Json("evil"));
        QVERIFY(payload["organizationTemplateId"] == Json("immortal_sect"));
        QVERIFY(payload["content"] == Json("魔道魁首"));
        const database::StoryBlock block = space.blockOf(demon.id);
        QCOMPARE(block.sourceType, QStringLiteral("template"));
        // The block's source names the world graph and the region node that holds the faction, not
        // the faction's own node.
        QCOMPARE(block.sourceRefJson, QStringLiteral(R"(["graph:%1","graph_node:%2"])")
                                          .arg(worldId, *WorldGraphStore::regionOf(space.bundle(worldId), demon.id)));
    }

    // Seeding must be repeatable: the second run has to recognise what the first one wrote, or the
    // snapshots would differ by the added rows.
    void secondSeedAddsNothing() {
        WorldSpace space;
        run(space.repository.factions().createFactionGraphSeed(QStringLiteral("maritime-institutions"), kWork));
        const QStringList before = space.snapshot();
        run(space.repository.factions().createFactionGraphSeed(QStringLiteral("maritime-institutions"), kWork));
        QCOMPARE(space.snapshot(), before);
    }

    // The world starts with 青云宗 under a region the template does not have, and with 中州 stored with
    // a leading space. Names are matched after trimming, so the faction is neither moved nor added
    // again, and the existing region takes in 天剑阁 while its label keeps the space.
    void aFactionUnderAnotherRegionStaysThere() {
        WorldSpace space;
        const QString worldId = space.seedWorld();
        const QString west = space.entry(worldId, QStringLiteral("region"), QStringLiteral("西域"), 0);
        const QString sect = space.entry(worldId, QStringLiteral("faction"), QStringLiteral(" 青云宗 "), 0);
        space.link(worldId, west, sect);
        space.entry(worldId, QStringLiteral("region"), QStringLiteral(" 中州"), 1);
        run(space.repository.factions().createFactionGraphSeed(QStringLiteral("immortal_sect"), kWork));
        QCOMPARE(fgtMembership(space, worldId),
                 (QStringList{" 青云宗 @西域", "天剑阁@ 中州", "铁血盟@北境", "天魔教@南泽", "血煞殿@南泽"}));
        // One faction was there at order 0 and four were added, so the last of the five has order
        // 4.
        QCOMPARE(space.entries(worldId, WorldEntryCategory::faction).last(), QStringLiteral("血煞殿:4"));
    }

    void seedMirrorsTheFirstFactionGraphOnly() {
        WorldSpace space;
        const QString worldId = run(space.repository.factions().createFactionGraphSeed(QString(), kWork)).id;
        // No faction graph exists yet, so the first seed has nothing to mirror and no node may
        // carry constraintKind.
        for (const database::StoryGraphNode& node : space.bundle(worldId).nodes) {
            QVERIFY(!space.nodePayload(node.id).contains("constraintKind"));
        }
        const QString factionGraph = space.graphOfKind(QStringLiteral("faction"), QStringLiteral("门派图"));
        // Two faction nodes and one region node go in; the expected factionCount of 2 shows that
        // the region is not counted.
        space.rawNode(factionGraph, QStringLiteral("faction_faction"), QStringLiteral("甲"));
        space.rawNode(factionGraph, QStringLiteral("faction_faction"), QStringLiteral("乙"));
        space.rawNode(factionGraph, QStringLiteral("faction_region"), QStringLiteral("区"));
        space.graphOfKind(QStringLiteral("faction"), QStringLiteral("later"));
        run(space.repository.factions().createFactionGraphSeed(QString(), kWork));
        // The mirror is read as the last node of the world graph. A mirror of the second graph,
        // added after it, would stand here instead and fail the label check.
        const database::StoryGraphNode mirror = space.bundle(worldId).nodes.back();
        QCOMPARE(mirror.label, QStringLiteral("门派图"));
        QVERIFY(space.nodePayload(mirror.id)["factionCount"] == Json(2));
    }

    void regionsAndFactionsFollowTheGraphsTemplate_data() {
        QTest::addColumn<QString>("book");
        QTest::addColumn<bool>("withTemplate");
        // A null book means that no faction_book node is created at all; the other two rows create
        // one whose payload names a template.
        QTest::newRow("no book") << QString() << false;
        QTest::newRow("unknown template") << R"({"templateId":"nope"})" << false;
        QTest::newRow("known template") << R"({"templateId":"jianghu_gang"})" << true;
    }
    void regionsAndFactionsFollowTheGraphsTemplate() {
        QFETCH(QString, book);
        QFETCH(bool, withTemplate);
        WorldSpace space;
        const QString graphId = space.graphOfKind(QStringLiteral("faction"), QStringLiteral("F"));
        if (!book.isNull()) {
            // The book sits at order -5, yet the region must get order 1 in all three rows, so a
            // negative order may not pull the next number down to -4.
            StoryGraphNodeDraft draft{.graphId = graphId, .nodeType = QStringLiteral("faction_book"),
                                      .title = QStringLiteral("book"), .payload = Json::parse(book.toStdString()),
                                      .order = -5};
            run(space.repository.graphs().createGraphNode(std::move(draft)));
        }
        FactionGraphStore& factions = space.repository.factions();
        const database::StoryGraphNode region =
            run(factions.addFactionRegion(graphId, QStringLiteral("North"), QStringLiteral("cold"), kWork));
        QCOMPARE(region.sortOrder, 1);
        // The string arguments go by position, so a swapped pair would still compile. The sixth
        // one, "pack", is what the payload holds as title.
        const database::StoryGraphNode faction = run(factions.addFactionFaction(
            QStringLiteral("evil"), graphId, 130, QStringLiteral("Wolves"), region.id, QStringLiteral("pack"), kWork));
        QCOMPARE(faction.sortOrder, 2);
        const Json payload = space.nodePayload(faction.id);
        QVERIFY(payload["title"] == Json("pack"));
        // The influence of 130 is stored as given and not cut to 100.
        QVERIFY(payload["influence"] == Json(130));
        // Unlike seeding, adding by hand has no default template: an unknown id leaves the
        // template keys out, just as a missing book does.
        QCOMPARE(payload.contains("templateId"), withTemplate);
        QCOMPARE(payload.contains("organizationTemplateId"), withTemplate);
        QCOMPARE(space.nodePayload(region.id).contains("templateId"), withTemplate);
        const database::StoryBlock block = space.blockOf(faction.id);
        QCOMPARE(block.kind, QStringLiteral("faction_faction"));
        QCOMPARE(block.sourceRefJson, QStringLiteral(R"(["graph:%1","graph_node:%2"])").arg(graphId, region.id));
        const StoryGraphBundle bundle = space.bundle(graphId);
        // Membership is this one edge, from the region to the faction; the region's id is also
        // named in the block's source.
        QCOMPARE(bundle.edges.size(), size_t(1));
        QCOMPARE(bundle.edges.front().fromNodeId, region.id);
        QCOMPARE(bundle.edges.front().edgeType, QStringLiteral("contains"));
    }

    void deletingARegionTakesItsFactions() {
        WorldSpace space;
        const QString graphId = space.graphOfKind(QStringLiteral("faction"), QStringLiteral("F"));
        FactionGraphStore& factions = space.repository.factions();
        const QString north = run(factions.addFactionRegion(graphId, QStringLiteral("N"), QStringLiteral("n"), kWork)).id;
        const QString south = run(factions.addFactionRegion(graphId, QStringLiteral("S"), QStringLiteral("s"), kWork)).id;
        run(factions.addFactionFaction(QStringLiteral("neutral"), graphId, 5, QStringLiteral("a"), north, QStringLiteral("a"), kWork));
        run(factions.addFactionFaction(QStringLiteral("neutral"), graphId, 5, QStringLiteral("b"), north, QStringLiteral("b"), kWork));
        const QString c =
            run(factions.addFactionFaction(QStringLiteral("neutral"), graphId, 5, QStringLiteral("c"), south, QStringLiteral("c"), kWork)).id;
        // The region goes with its two factions: 3 nodes, 3 blocks and 2 edges, which is the
        // expected 8. The sweep is given a callable, not a task, so that it can start the deletion
        // anew, and it must end with the deletion done, since the graph is read right after it.
        QCOMPARE(sweepSuggestionFaults(space, [&] { return factions.deleteFactionRegion(north); }), 8);
        const StoryGraphBundle bundle = space.bundle(graphId);
        QCOMPARE(bundle.nodes.size(), size_t(2));
        QCOMPARE(bundle.nodes.back().id, c);
        // Five blocks were written, one for each region and faction; those of the south region and
        // its faction c remain.
        QCOMPARE(run(space.db->select(QStringLiteral("SELECT COUNT(*) FROM story_blocks"))).rows.at(0).at(0),
                 database::SqlValue(qint64(2)));
        const QStringList before = space.snapshot();
        // Deleting an id that does not exist is no error and changes nothing.
        run(factions.deleteFactionRegion(QStringLiteral("none")));
        QCOMPARE(space.snapshot(), before);
    }

    void everyFailedWriteOfAnAddedFactionLeavesNothing() {
        WorldSpace space;
        const QString graphId = space.graphOfKind(QStringLiteral("faction"), QStringLiteral("F"));
        const QString region =
            run(space.repository.factions().addFactionRegion(graphId, QStringLiteral("N"), QStringLiteral("n"), kWork)).id;
        // The region is added before the sweep so that its own writes stay out of the count. The 3
        // fits the faction's block, its node and the edge from the region.
        QCOMPARE(sweepSuggestionFaults(space,
                                       [&] {
                                           return space.repository.factions().addFactionFaction(
                                               QStringLiteral("evil"), graphId, 5, QStringLiteral("a"), region,
                                               QStringLiteral("a"), kWork);
                                       }),
                 3);
    }

    void aRegionOfSpacesOnlyRemovesEdges() {
        WorldSpace space;
        const QString worldId = space.seedWorld();
        const QString region = space.entry(worldId, QStringLiteral("region"), QStringLiteral("R"), 0);
        const QString faction = space.entry(worldId, QStringLiteral("faction"), QStringLiteral("F"), 0);
        space.link(worldId, region, faction);
        // A second edge of another type joins the same two nodes, to show that clearing the region
        // does not stop at the "contains" edge.
        StoryGraphEdgeDraft other{.graphId = worldId, .fromNodeId = region, .toNodeId = faction,
                                  .edgeType = QStringLiteral("ally")};
        run(space.repository.graphs().createGraphEdge(std::move(other)));
        // A region id made of spaces counts as no region: the old edges go and no new one is made.
        run(space.repository.graphs().setWorldFactionRegion(faction, worldId, QStringLiteral("   ")));
        QVERIFY(space.bundle(worldId).edges.empty());
    }
};

QUILLORY_TEST_CLASS(FactionGraphStoreTest)

#include "faction_graph_store_test.moc"

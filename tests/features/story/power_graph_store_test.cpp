/*
 * Runs the power graph store against a real story repository: seeding a world's growth entries
 * from a ladder template, and moving characters between power stages. A character's profile holds
 * its stage, while the stage's node and block both hold a count and the names, so an assignment
 * has to keep these places in step. The helpers in PowerSpace read them back as short texts that
 * the tests compare. The last test lets the writes of an assignment fail and then looks at the
 * outcome of the one that went through.
 */
#include "test_registry.h"

#include "features/story/data/story_json_column.h"
#include "world_graph_fixture.h"

#include "features/story/data/power_graph_store.h"
#include "features/story/data/story_character_store.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::worldtest;
using json::Json;

namespace {

struct PowerSpace : WorldSpace {
    PowerGraphStore& powers() { return repository.powers(); }

    // An empty stage creates a character without one. Otherwise the stage's node is read for its
    // label, so the node has to exist before the character does.
    QString character(const QString& name, const QString& stage = QString(),
                      StoryCharacterRoleTier tier = StoryCharacterRoleTier::supporting) {
        StoryCharacterDraft draft{.name = name, .roleTier = tier};
        if (!stage.isEmpty()) {
            draft.powerStageNodeId = stage;
            draft.powerStageName = node(stage).label;
        }
        return run(repository.characters().saveCharacter(std::move(draft), kWork)).id;
    }
    // Tells two cases apart: an empty text means the character is there without a stage, "missing"
    // means no profile has that id. A lost character thus cannot pass for an unassigned one.
    QString stageOf(const QString& characterId) {
        for (const StoryCharacterProfile& each : run(repository.characters().listCharacterProfiles(kWork))) {
            if (each.characterBlockId == characterId) return each.powerStageNodeId.value_or(QString());
        }
        return QStringLiteral("missing");
    }
    // Keeps the order in which the store lists the profiles, which
    // assignmentMovesCharactersBetweenStages compares with the order of the names on the stage.
    QString profilesOn(const QString& stage) {
        QStringList names;
        for (const StoryCharacterProfile& each : run(powers().listCharacterProfilesForPowerStage(stage, kWork))) {
            names << each.name;
        }
        return names.join(u',');
    }
    // "count names" of a stage's node, checked equal on its block.
    QString counted(const QString& stage) {
        const Json payload = nodePayload(stage);
        const Json block = decodeStoredObject(blockOf(stage).payloadJson);
        if (payload["characterCount"] != block["characterCount"] || payload["characterNames"] != block["characterNames"]) {
            return QStringLiteral("node and block differ");
        }
        QStringList names;
        for (const Json& name : payload["characterNames"]) names << json::toQString(name.get<std::string>());
        // One character gives "1 Lin". An empty stage gives "0 " with the space left at the end,
        // and the tests expect it in that form.
        return QString::number(payload["characterCount"].get<qint64>()) + u' ' + names.join(u',');
    }
};

}  // namespace

// Q_OBJECT in a source file makes moc write a .moc file, which has to be included below the class.
// Qt Test runs the private slots as tests.
class PowerGraphStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void seedWritesTheLadder() {
        PowerSpace space;
        // No template is called "nope", so the seed falls back to the default ladder. The template
        // id checked further down shows which one was taken.
        const QString worldId = run(space.powers().createPowerGraphSeed(QStringLiteral("nope"), kWork)).id;
        QCOMPARE(space.entries(worldId, WorldEntryCategory::growth).size(), 9);
        // Entries are counted from 0, so this is the fifth stage, and its stageIndex is 4 as well.
        const database::StoryGraphNode stage = WorldGraphStore::entriesOf(space.bundle(worldId), WorldEntryCategory::growth)[4];
        QCOMPARE(stage.label, QStringLiteral("化神期"));
        const Json payload = space.nodePayload(stage.id);
        QVERIFY(payload["content"] == Json("化神期（战力 55/100）"));
        QVERIFY(payload["summary"] == Json("化神期（战力 55/100）"));
        QVERIFY(payload["powerValue"] == Json(55));
        QVERIFY(payload["stageIndex"] == Json(4));
        QVERIFY(payload["templateId"] == Json("xiuxian-classic"));
        QCOMPARE(space.blockOf(stage.id).summary, QStringLiteral("化神期（战力 55/100）"));
        const QStringList before = space.snapshot();
        // Names the ladder that the first call fell back to. Seeding it again must add and change
        // nothing, hence the equal snapshots.
        run(space.powers().createPowerGraphSeed(QStringLiteral("xiuxian-classic"), kWork));
        QCOMPARE(space.snapshot(), before);
    }

    void seedKeepsTheStageIndexPastSkippedStages() {
        PowerSpace space;
        const QString worldId = space.seedWorld();
        // The ladder's first stage is already there at sort order 3, so the seed skips it. The
        // next stage goes behind it at 3 + 1 = 4, but keeps stageIndex 1, its place in the
        // template rather than among the entries added.
        space.entry(worldId, QStringLiteral("growth"), QStringLiteral("炼气期"), 3);
        run(space.powers().createPowerGraphSeed(QStringLiteral("xiuxian-classic"), kWork));
        const database::StoryGraphNode second = WorldGraphStore::entriesOf(space.bundle(worldId), WorldEntryCategory::growth)[1];
        QCOMPARE(second.label, QStringLiteral("筑基期"));
        QCOMPARE(second.sortOrder, 4);
        QVERIFY(space.nodePayload(second.id)["stageIndex"] == Json(1));
    }

    void seedMirrorsTheFirstPowerGraph() {
        PowerSpace space;
        const QString powerGraph = space.graphOfKind(QStringLiteral("power"), QStringLiteral("战力谱"));
        // The one stage of the power graph is what the mirror node has to report as stageCount 1.
        space.rawNode(powerGraph, QStringLiteral("power_stage"), QStringLiteral("一"));
        const QString worldId = run(space.powers().createPowerGraphSeed(QString(), kWork)).id;
        // Relies on the mirror being the last node of the world's bundle, behind the seeded
        // stages.
        const database::StoryGraphNode mirror = space.bundle(worldId).nodes.back();
        QCOMPARE(mirror.label, QStringLiteral("战力谱"));
        QVERIFY(space.nodePayload(mirror.id)["stageCount"] == Json(1));
        QVERIFY(space.nodePayload(mirror.id)["powerGraphId"] == Json(powerGraph.toStdString()));
    }

    void assignmentMovesCharactersBetweenStages() {
        PowerSpace space;
        const QString graphId = space.graphOfKind(QStringLiteral("power"), QStringLiteral("P"));
        const QString a = space.rawNode(graphId, QStringLiteral("power_stage"), QStringLiteral("A"));
        const QString b = space.rawNode(graphId, QStringLiteral("power_stage"), QStringLiteral("B"));
        // Lin and Mo start on A and Yu has no stage, so one call below covers a character that
        // stays, one that moves and one that joins.
        const QString lin = space.character(QStringLiteral("Lin"), a, StoryCharacterRoleTier::lead);
        const QString mo = space.character(QStringLiteral("Mo"), a);
        const QString yu = space.character(QStringLiteral("Yu"));
        // The space before Mo's id and the empty id are there on purpose: the first must be
        // trimmed and the second dropped, leaving a count of 2 on B.
        run(space.powers().assignCharactersToPowerStage(QStringLiteral("B"), b, {QStringLiteral(" ") + mo, yu, QString()}, kWork));
        QCOMPARE(space.stageOf(lin), a);
        QCOMPARE(space.stageOf(mo), b);
        QCOMPARE(space.stageOf(yu), b);
        QCOMPARE(space.counted(a), QStringLiteral("1 Lin"));
        // The number is compared by itself and the names against the listed profiles. No order of
        // Mo and Yu is fixed here, but the stored names and the list have to agree on one.
        QCOMPARE(space.counted(b).section(u' ', 0, 0), QStringLiteral("2"));
        QCOMPARE(space.profilesOn(b), space.counted(b).section(u' ', 1));
        // The list is the whole membership of the stage, not an addition to it. An empty list
        // therefore takes Lin off A and brings the count to 0.
        run(space.powers().assignCharactersToPowerStage(QStringLiteral("A"), a, {}, kWork));
        QCOMPARE(space.stageOf(lin), QString());
        QCOMPARE(space.counted(a), QStringLiteral("0 "));
    }

    void aMissingStageIsSkipped() {
        PowerSpace space;
        const QString yu = space.character(QStringLiteral("Yu"));
        // No node has the id "gone". The assignment still succeeds and the profile keeps the id;
        // what is skipped is the count, which has no node or block to go to.
        run(space.powers().assignCharactersToPowerStage(QStringLiteral("Gone"), QStringLiteral("gone"), {yu}, kWork));
        QCOMPARE(space.stageOf(yu), QStringLiteral("gone"));
        QCOMPARE(run(space.powers().listCharacterProfilesForPowerStage(QStringLiteral("gone"), kWork)).size(), size_t(1));
    }

    void everyFailedAssignmentWriteLeavesAllAsBefore() {
        PowerSpace space;
        const QString graphId = space.graphOfKind(QStringLiteral("power"), QStringLiteral("P"));
        const QString a = space.rawNode(graphId, QStringLiteral("power_stage"), QStringLiteral("A"));
        const QString b = space.rawNode(graphId, QStringLiteral("power_stage"), QStringLiteral("B"));
        space.character(QStringLiteral("Lin"), a);
        const QString mo = space.character(QStringLiteral("Mo"), a);
        // Moves the clock on, so rows stamped by the assignment can be told from those of the
        // setup.
        space.clock.now += 1000;
        // The sweep repeats the assignment with faults and must come back with 5. The counts below
        // show that the assignment has taken effect by the time the sweep ends: Mo is on B and Lin
        // alone on A.
        QCOMPARE(sweepSuggestionFaults(space,
                                       [&] {
                                           return space.powers().assignCharactersToPowerStage(QStringLiteral("B"), b,
                                                                                              {mo}, kWork);
                                       }),
                 5);
        QCOMPARE(space.counted(a), QStringLiteral("1 Lin"));
        QCOMPARE(space.counted(b), QStringLiteral("1 Mo"));
    }
};

QUILLORY_TEST_CLASS(PowerGraphStoreTest)

#include "power_graph_store_test.moc"

/*
 * Checks that a plan of legacy characters and relationships becomes character blocks, one bond
 * graph for a work with usable lines, and a receipt, or else leaves nothing behind. Helpers build
 * plans with repeatable ids, and PeopleSpace imports the works first, because people can only be
 * linked to works that exist. Refusals are read as error codes through peopleCodeOf, while
 * peopleRows is taken before and after to show that nothing was written. The receipt ties these
 * runs together: it makes a repeated import answer alreadyCompleted, refuses a different one, and
 * must not block an import after the works were deleted.
 */
#include "test_registry.h"

#include "features/migration/data/legacy_people_materializer.h"
#include "features/migration/domain/legacy_import_identity.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/story_character_profile.h"
#include "features/story/data/workspace_work_removal.h"
#include "legacy_import_workspace.h"

#include <QTest>

using namespace quillory;
using namespace quillory::migration;
using quillory::test::run;
using quillory::test::legacy_workspace::Workspace;

namespace legacy_people_test {

// 64 lowercase characters, a form the receipt key accepts; the same length in capitals is refused
// in the last test.
const QString kPeopleFingerprint = QString(64, u'c');
// From the legacy work id to the id of the work in the workspace. Tests copy this and change one
// entry to get a bad mapping.
const LegacyPeopleWorkLinks kLinks = {{QStringLiteral("book-volumes"), QStringLiteral("work-volumes")},
                                      {QStringLiteral("book-ideas"), QStringLiteral("work-ideas")}};

LegacyBackupSource source() {
    return LegacyBackupSource(LegacyBackupSource::kProduct, LegacyBackupSourcePlatform::android,
                              LegacyBackupSource::kPackageName, QStringLiteral("3.2.1"),
                              LegacyBackupSource::kAndroidOrigin);
}

// The id follows from the source, the work and the actor alone, here from a text such as
// "book-volumes|a1". Building the same plan twice therefore gives the same ids, so tests can call
// volumesPeople() again to learn what was imported.
QString characterId(const QString& work, const QString& actor) {
    return legacyTargetId(QStringLiteral("character"), source(), work + u'|' + actor);
}

LegacyPeopleCharacterImportPlan character(const QString& work, const QString& actor, const QString& name,
                                          LegacyPeopleTargetRoleTier tier, qint64 sortOrder) {
    LegacyPeopleCharacterImportPlan plan;
    plan.legacyActorId = actor;
    plan.targetCharacterId = characterId(work, actor);
    plan.name = name;
    plan.summary = name + QStringLiteral(" in short");
    plan.biography = name + QStringLiteral("'s story");
    plan.roleTier = tier;
    plan.sortOrder = sortOrder;
    // The role and the age have no field of their own in the checks of the profile; they are
    // looked for in the legacy record of the block's payload.
    plan.preservedMetadata.originalRole = tier == LegacyPeopleTargetRoleTier::lead ? QStringLiteral("主角") : QStringLiteral("配角");
    plan.preservedMetadata.legacyAge = Json(17);
    return plan;
}

// Takes positions in work.characters, which must be filled before. The id and the sort order use
// the number of lines so far, so each line has to be appended before the next is built. In
// volumesPeople() the first line becomes "line-1-0-0" and the third "line-1-0-2": the same pair,
// but different ids.
LegacyPeopleRelationshipImportPlan line(const LegacyPeopleWorkImportPlan& work, int from, int to, const QString& text) {
    LegacyPeopleRelationshipImportPlan plan;
    plan.legacyRelationshipId = QStringLiteral("line-%1-%2-%3").arg(from).arg(to).arg(work.relationships.size());
    plan.fromLegacyActorId = work.characters[from].legacyActorId;
    plan.toLegacyActorId = work.characters[to].legacyActorId;
    plan.fromTargetCharacterId = work.characters[from].targetCharacterId;
    plan.toTargetCharacterId = work.characters[to].targetCharacterId;
    plan.description = text;
    plan.sortOrder = work.relationships.size();
    return plan;
}

LegacyPeopleImportPlan planOf(QList<LegacyPeopleWorkImportPlan> works, const QString& fingerprint = kPeopleFingerprint) {
    // Counted from the works themselves, with source and mapped numbers equal, so a plan changed
    // by a test still adds up. For twoWorkPlan() that is 4 + 1 = 5 characters and 4 + 0 = 4
    // relationships.
    LegacyPeopleImportConservation counts;
    for (const LegacyPeopleWorkImportPlan& work : works) {
        counts.sourceActorCount += work.characters.size();
        counts.mappedActorCount += work.characters.size();
        counts.sourceRelationshipCount += work.relationships.size();
        counts.mappedRelationshipCount += work.relationships.size();
    }
    return LegacyPeopleImportPlan(counts, fingerprint, {}, source(), std::move(works));
}

// "book-volumes": a supporting character first, then the lead, two more; the
// lead's lines with both, one of them twice, one between two others.
LegacyPeopleWorkImportPlan volumesPeople() {
    const QString w = QStringLiteral("book-volumes");
    LegacyPeopleWorkImportPlan work;
    work.legacyWorkId = w;
    work.characters = {character(w, QStringLiteral("a1"), QStringLiteral("Ilse"), LegacyPeopleTargetRoleTier::supporting, 0),
                       character(w, QStringLiteral("a2"), QStringLiteral("Maren"), LegacyPeopleTargetRoleTier::lead, 1),
                       character(w, QStringLiteral("a3"), QStringLiteral("Tobin"), LegacyPeopleTargetRoleTier::supporting, 2),
                       character(w, QStringLiteral("a4"), QStringLiteral("Oda"), LegacyPeopleTargetRoleTier::supporting, 3)};
    work.characters[0].gender = LegacyPeopleTargetGender::female;
    // The spaces matter: the profile must show the address trimmed, while the legacy record keeps
    // it as it was.
    work.characters[0].preservedMetadata.avatarReference = QStringLiteral(" https://img.example.org/ilse.png ");
    // A reference to a file on the old device; the profile must come out without an avatar.
    work.characters[2].preservedMetadata.avatarReference = QStringLiteral("file:///sdcard/tobin.png");
    // Also padded, to show that the label is trimmed. The third line joins the same two characters
    // again and must not win over this one.
    work.relationships.append(line(work, 1, 0, QStringLiteral(" sister ")));
    // Runs towards the lead, not from it. It must still give Tobin an edge, so the direction does
    // not matter.
    work.relationships.append(line(work, 2, 1, QStringLiteral("rival")));
    work.relationships.append(line(work, 1, 0, QStringLiteral("later: enemy")));
    work.relationships.append(line(work, 2, 3, QStringLiteral("friends")));
    return work;
}

// "book-ideas": one character.
LegacyPeopleWorkImportPlan ideasPeople() {
    LegacyPeopleWorkImportPlan work;
    work.legacyWorkId = QStringLiteral("book-ideas");
    work.characters = {character(work.legacyWorkId, QStringLiteral("b1"), QStringLiteral("Jun"),
                                 LegacyPeopleTargetRoleTier::lead, 0)};
    return work;
}

LegacyPeopleImportPlan twoWorkPlan() { return planOf({volumesPeople(), ideasPeople()}); }

struct PeopleSpace : Workspace {
    // A linked work that is missing is refused, so the works are written before any people. The
    // materializer, the database and the clock belong to the base and are ready by now.
    PeopleSpace() { run(materializer.materialize(quillory::test::legacy_plans::threeWorkPlan())); }
    LegacyPeopleMaterializer people{db, clock, LegacyImportMaterializer::kLocalPeopleReceiptKey};

    // For imports that are expected to succeed: a refusal is thrown out of here, so tests of error
    // codes go through peopleCodeOf instead.
    LegacyPeopleMaterializationStatus import(const LegacyPeopleImportPlan& plan, const LegacyPeopleWorkLinks& links = kLinks) {
        return run(people.materialize(plan, links)).status;
    }
    qint64 count(const QString& sql) { return std::get<qint64>(run(db->select(sql)).rows.front().front()); }
    // Every people row and the receipt, to tell that a refusal wrote nothing.
    QString peopleRows() {
        QStringList rows;
        // Idea and rhythm blocks come with the works and are left out, so a space without people
        // gives an empty text. Blocks count by id and kind, graph rows by id, and only the receipt
        // with its value, so an edit of a payload does not show here.
        for (const char* sql : {"SELECT id || kind FROM story_blocks WHERE kind <> 'idea' AND kind NOT LIKE 'rhythm%' ORDER BY id",
                                "SELECT id FROM story_graphs WHERE kind = 'bond' ORDER BY id",
                                "SELECT n.id FROM story_graph_nodes n JOIN story_graphs g ON g.id = n.graph_id WHERE g.kind = 'bond' ORDER BY n.id",
                                "SELECT e.id FROM story_graph_edges e JOIN story_graphs g ON g.id = e.graph_id WHERE g.kind = 'bond' ORDER BY e.id",
                                "SELECT key || value_json FROM app_settings_entries WHERE key LIKE '%people%' ORDER BY key"}) {
            for (const database::SqlRow& row : run(db->select(QString::fromLatin1(sql))).rows) rows.append(std::get<QString>(row.front()));
        }
        return rows.join(u'\n');
    }
    // Sorted by lane, so tests can use fixed positions: for the volumes work 0 is the protagonist,
    // 1 the timeline, and 2, 3 and 4 are Ilse, Tobin and Oda.
    std::vector<database::StoryGraphNode> nodesOf(const QString& workId) {
        return run(db->selectRows<database::StoryGraphNode>(
            QStringLiteral("WHERE graph_id IN (SELECT id FROM story_graphs WHERE kind = 'bond' AND work_id = ?) ORDER BY sort_order"),
            database::sqlArgs(workId)));
    }
};

template <class T>
QString peopleCodeOf(QCoro::Task<T> task) {
    try {
        run(std::move(task));
    } catch (const AppError& error) {
        return error.code();
    } catch (const std::exception& error) {
        return QStringLiteral("other: ") + QString::fromUtf8(error.what());
    }
    return QStringLiteral("none");
}

std::optional<Json> parsedPayload(const QString& text) {
    // Kept in a variable because the view does not own its bytes; they have to live until the
    // parsing is done.
    const QByteArray bytes = text.toUtf8();
    return json::parseOutside(QByteArrayView(bytes));
}

// The argument may go on after the table's name, as in "story_blocks WHERE kind = 'character'".
QString sqlCount(const QString& table) { return QStringLiteral("SELECT COUNT(*) FROM ") + table; }

}  // namespace legacy_people_test

using namespace legacy_people_test;

// Tests with a _data slot run once for each row, and every run builds a PeopleSpace of its own, so
// no rows are carried over.
class LegacyPeopleMaterializerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesCharacterBlocksAndGraph();
    void edgeCases_data();
    void edgeCases();
    void staleReceiptImportsAnew();
    void workspaceEditsKeepCharacters();
    void savedCharacterKeepsLegacyRecord();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void failedInsertLeavesNothing_data();
    void failedInsertLeavesNothing();
    void receiptKeysAndBadReceipts_data();
    void receiptKeysAndBadReceipts();
};

void LegacyPeopleMaterializerTest::writesCharacterBlocksAndGraph() {
    PeopleSpace space;
    QCOMPARE(space.import(twoWorkPlan()), LegacyPeopleMaterializationStatus::materialized);

    const LegacyPeopleWorkImportPlan volumes = volumesPeople();
    story::StoryCharacterStore& characters = space.repository.characters();
    const std::optional<story::StoryCharacterProfile> ilse =
        run(characters.getCharacterProfile(volumes.characters[0].targetCharacterId));
    QVERIFY(ilse);
    QCOMPARE(ilse->workId, QStringLiteral("work-volumes"));
    QCOMPARE(ilse->name, QStringLiteral("Ilse"));
    QCOMPARE(ilse->summary, QStringLiteral("Ilse in short"));
    QCOMPARE(ilse->roleTier, story::StoryCharacterRoleTier::supporting);
    QCOMPARE(ilse->gender, std::optional<QString>(QStringLiteral("female")));
    QCOMPARE(ilse->avatarUri, std::optional<QString>(QStringLiteral("https://img.example.org/ilse.png")));
    QCOMPARE(ilse->story, std::optional<QString>(QStringLiteral("Ilse's story")));
    QCOMPARE(ilse->sourceType, QStringLiteral("legacy_import"));
    const std::optional<story::StoryCharacterProfile> tobin =
        run(characters.getCharacterProfile(volumes.characters[2].targetCharacterId));
    QVERIFY(tobin && !tobin->avatarUri);
    const std::optional<story::StoryCharacterProfile> maren =
        run(characters.getCharacterProfile(volumes.characters[1].targetCharacterId));
    QCOMPARE(maren->roleTier, story::StoryCharacterRoleTier::lead);
    // The character's id is also the id of its block, so the profile above and this payload are
    // read from one record.
    const database::StoryBlock block = *run(space.repository.blocks().getBlock(volumes.characters[0].targetCharacterId));
    // Compared as text, so the order of the keys counts too, and the age must still be a number.
    QCOMPARE(QString::fromStdString(parsedPayload(block.payloadJson)->at("legacyMigration").dump()),
             QStringLiteral("{\"legacyActorId\":\"a1\",\"legacyAge\":17,\"originalRole\":\"配角\",\"avatarReference\":\" https://img.example.org/ilse.png \"}"));

    // The lead is the protagonist though listed second; lanes by sort order + 2.
    const std::vector<database::StoryGraphNode> nodes = space.nodesOf(QStringLiteral("work-volumes"));
    QStringList order;
    // Maren takes lane 0 and the timeline lane 1. The others get 0 + 2 = 2, 2 + 2 = 4 and 3 + 2 =
    // 5; lane 3, which Maren's own sort order 1 would give, stays empty. Oda has a node although
    // no line joins her to the lead.
    for (const database::StoryGraphNode& node : nodes) order.append(node.nodeType + u':' + node.label + u':' + QString::number(node.sortOrder));
    QCOMPARE(order, QStringList({QStringLiteral("bond_protagonist:Maren:0"), QStringLiteral("bond_timeline:时间轴:1"),
                                 QStringLiteral("bond_character:Ilse:2"), QStringLiteral("bond_character:Tobin:4"),
                                 QStringLiteral("bond_character:Oda:5")}));
    // The first description wins; the protagonist keeps every line.
    const database::SqlResult edges = run(space.db->select(QStringLiteral(
        "SELECT n.label, e.label FROM story_graph_edges e JOIN story_graph_nodes n ON n.id = e.to_node_id "
        "WHERE e.edge_type = 'has_character' ORDER BY n.sort_order")));
    QStringList labels;
    for (const database::SqlRow& row : edges.rows) labels.append(std::get<QString>(row[0]) + u'=' + std::get<QString>(row[1]));
    QCOMPARE(labels, QStringList({QStringLiteral("Ilse=sister"), QStringLiteral("Tobin=rival")}));
    const Json protagonist = *parsedPayload(nodes[0].payloadJson);
    // All four lines are kept, with the second one about Ilse and the one between Tobin and Oda,
    // which gave no edge.
    QCOMPARE(protagonist.at("legacyMigration").at("legacyRelationships").size(), std::size_t(4));
    QVERIFY(parsedPayload(nodes[2].payloadJson)->at("relationshipType") == Json("sister"));
    QVERIFY(!parsedPayload(nodes[4].payloadJson)->contains("relationshipType"));
    // Each node is backed by a bond block of its own that names the character.
    for (const database::StoryGraphNode& node : nodes) {
        if (node.nodeType == u"bond_timeline") {
            // The timeline stands for no character and so has no block to compare.
            QVERIFY(!node.blockId);
            continue;
        }
        const database::StoryBlock bond = *run(space.repository.blocks().getBlock(*node.blockId));
        QCOMPARE(bond.kind, node.nodeType);
        QCOMPARE(bond.payloadJson, node.payloadJson);
    }
    // The one-character work has no graph.
    QVERIFY(space.nodesOf(QStringLiteral("work-ideas")).empty());

    // The same fingerprint and links a second time: the receipt answers and nothing is refused as
    // a collision with the first import's own blocks.
    QCOMPARE(space.import(twoWorkPlan()), LegacyPeopleMaterializationStatus::alreadyCompleted);
}

// What "expected" holds depends on the case: a graph count, the protagonist's name, a status or an
// error code.
void LegacyPeopleMaterializerTest::edgeCases_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no characters, wrong links") << "no-characters" << "nothing";
    QTest::newRow("blank descriptions") << "blank" << "graphs 0";
    QTest::newRow("lines between others only") << "others" << "graphs 0";
    QTest::newRow("no lead: the first") << "no-lead" << "protagonist Ilse";
    QTest::newRow("same plan and links") << "again" << "alreadyCompleted";
    QTest::newRow("one link changed") << "relinked" << "different_legacy_people_import_already_completed";
    QTest::newRow("a character block deleted") << "deleted" << "legacy_people_import_receipt_rows_missing";
}

void LegacyPeopleMaterializerTest::edgeCases() {
    QFETCH(QString, change);
    QFETCH(QString, expected);
    PeopleSpace space;
    LegacyPeopleWorkImportPlan volumes = volumesPeople();
    if (change == u"no-characters") {
        LegacyPeopleWorkImportPlan empty;
        empty.legacyWorkId = QStringLiteral("book-volumes");
        // The links are empty, which would be refused if there were characters to place. With none
        // the answer comes before that matters, and no receipt is left, so the full import
        // afterwards is not taken for a different one.
        QCOMPARE(space.import(planOf({empty}), {}), LegacyPeopleMaterializationStatus::nothingToMaterialize);
        QCOMPARE(space.peopleRows(), QString());
        QCOMPARE(space.import(twoWorkPlan()), LegacyPeopleMaterializationStatus::materialized);
        return;
    }
    if (change == u"blank" || change == u"others") {
        // Emptied first, so the replacement lines are numbered from 0 again.
        volumes.relationships.clear();
        if (change == u"blank") volumes.relationships.append(line(volumes, 1, 0, QStringLiteral("  ")));
        else volumes.relationships.append(line(volumes, 2, 3, QStringLiteral("friends")));
        // A line from Maren to herself is added in both cases and must not bring about a graph
        // either.
        volumes.relationships.append(line(volumes, 1, 1, QStringLiteral("self")));
        QCOMPARE(space.import(planOf({volumes, ideasPeople()})), LegacyPeopleMaterializationStatus::materialized);
        QCOMPARE(QStringLiteral("graphs %1").arg(space.count(sqlCount(QStringLiteral("story_graphs WHERE kind = 'bond'")))), expected);
        // Without a usable line only the graph is left out: all 4 + 1 = 5 characters are still
        // written.
        QCOMPARE(space.count(sqlCount(QStringLiteral("story_blocks WHERE kind = 'character'"))), qint64(5));
        return;
    }
    if (change == u"no-lead") {
        // Nobody in this work is a lead now, so Ilse, the first in the list, has to take lane 0.
        volumes.characters[1].roleTier = LegacyPeopleTargetRoleTier::supporting;
        QCOMPARE(space.import(planOf({volumes, ideasPeople()})), LegacyPeopleMaterializationStatus::materialized);
        QCOMPARE(QStringLiteral("protagonist ") + space.nodesOf(QStringLiteral("work-volumes")).front().label, expected);
        return;
    }
    QCOMPARE(space.import(twoWorkPlan()), LegacyPeopleMaterializationStatus::materialized);
    LegacyPeopleWorkLinks links = kLinks;
    // The plan is the same and only one link differs; that alone makes it a different import to
    // the receipt.
    if (change == u"relinked") links[QStringLiteral("book-ideas")] = QStringLiteral("work-volumes-2");
    if (change == u"deleted") {
        // Only Oda's block goes, so the receipt names a row that is missing while the others
        // remain. This is refused, unlike in staleReceiptImportsAnew, where the works are deleted
        // as a whole.
        run(space.db->execute(QStringLiteral("DELETE FROM story_blocks WHERE id = '") + volumes.characters[3].targetCharacterId + u'\''));
    }
    const QString before = space.peopleRows();
    QString got = peopleCodeOf(space.people.materialize(twoWorkPlan(), links));
    // A task that ends without an exception is counted as alreadyCompleted; the comparison of the
    // rows below shows that it added none.
    if (got == u"none") got = QStringLiteral("alreadyCompleted");
    QCOMPARE(got, expected);
    QCOMPARE(space.peopleRows(), before);
}

void LegacyPeopleMaterializerTest::staleReceiptImportsAnew() {
    PeopleSpace space;
    QCOMPARE(space.import(twoWorkPlan()), LegacyPeopleMaterializationStatus::materialized);
    story::WorkspaceWorkRemoval removal(space.db, space.chapterFiles, nullptr, space.clock);
    // Looping over the links gives their values, which are the ids of the target works.
    for (const QString& workId : kLinks) run(removal.permanentlyDeleteWork(workId));
    QCOMPARE(space.count(sqlCount(QStringLiteral("story_blocks"))), qint64(0));
    // The works have to be written again before the people, as their links would otherwise lead
    // nowhere.
    run(space.materializer.materialize(quillory::test::legacy_plans::threeWorkPlan()));
    QCOMPARE(space.import(twoWorkPlan()), LegacyPeopleMaterializationStatus::materialized);
    QCOMPARE(space.count(sqlCount(QStringLiteral("story_blocks WHERE kind = 'character'"))), qint64(5));
    // The second import must leave a valid receipt in turn, so a third run is recognised as a
    // repeat.
    QCOMPARE(space.import(twoWorkPlan()), LegacyPeopleMaterializationStatus::alreadyCompleted);
}

void LegacyPeopleMaterializerTest::workspaceEditsKeepCharacters() {
    PeopleSpace space;
    QCOMPARE(space.import(twoWorkPlan()), LegacyPeopleMaterializationStatus::materialized);
    story::BondGraphStore bonds(space.db, space.repository);
    const std::vector<database::StoryGraphNode> nodes = space.nodesOf(QStringLiteral("work-volumes"));
    const QString graphId = nodes.front().graphId;
    // The edits go through the ordinary bond store, to show that it can work on imported nodes.
    // The positions are those of nodesOf: Ilse is updated, Tobin gets an event and Oda's column is
    // deleted.
    run(bonds.updateBondCharacter(nodes[2].id, QStringLiteral("sworn sister"), QStringLiteral("estranged"), QStringLiteral("since the fire")));
    run(bonds.addBondEventNode(nodes[3].id, graphId, QStringLiteral("work-volumes")));
    run(bonds.deleteBondCharacterColumn(nodes[4].id));
    QVERIFY(parsedPayload(space.nodesOf(QStringLiteral("work-volumes"))[2].payloadJson)->at("relationshipType") ==
            Json("sworn sister"));
    // Still five: deleting Oda's column takes her out of the graph but leaves her character block
    // alone.
    QCOMPARE(space.count(sqlCount(QStringLiteral("story_blocks WHERE kind = 'character'"))), qint64(5));
    QCOMPARE(space.count(sqlCount(QStringLiteral("story_graph_nodes WHERE node_type = 'bond_event'"))), qint64(1));
}

void LegacyPeopleMaterializerTest::savedCharacterKeepsLegacyRecord() {
    PeopleSpace space;
    QCOMPARE(space.import(twoWorkPlan()), LegacyPeopleMaterializationStatus::materialized);
    const QString id = volumesPeople().characters[0].targetCharacterId;
    story::StoryCharacterStore& characters = space.repository.characters();
    // Goes the way of an ordinary edit, from profile to draft to save. The save must carry over
    // the legacyMigration part of the payload and not replace the payload as a whole.
    story::StoryCharacterDraft draft = run(characters.getCharacterProfile(id))->toDraft();
    draft.summary = QStringLiteral("edited");
    run(characters.saveCharacter(draft, QStringLiteral("work-volumes")));
    const database::StoryBlock block = *run(space.repository.blocks().getBlock(id));
    QCOMPARE(block.summary, QStringLiteral("edited"));
    QVERIFY(parsedPayload(block.payloadJson)->at("legacyMigration").at("legacyActorId") == Json("a1"));
}

// Each row spoils one thing in a plan that would otherwise import, so the code names the check
// that caught it.
void LegacyPeopleMaterializerTest::refusalsWriteNothing_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("code");
    QTest::newRow("a link missing") << "link-missing" << "legacy_people_work_mapping_invalid";
    QTest::newRow("an empty work id") << "link-empty" << "legacy_people_work_mapping_invalid";
    QTest::newRow("two works, one target") << "same-target" << "legacy_people_target_work_mapping_duplicate";
    QTest::newRow("a character twice") << "duplicate-id" << "legacy_people_target_id_duplicate";
    QTest::newRow("a block with a target id") << "collision" << "legacy_people_target_id_collision";
    QTest::newRow("a linked work missing") << "work-missing" << "legacy_people_target_work_missing";
}

void LegacyPeopleMaterializerTest::refusalsWriteNothing() {
    QFETCH(QString, change);
    QFETCH(QString, code);
    PeopleSpace space;
    LegacyPeopleWorkLinks links = kLinks;
    LegacyPeopleWorkImportPlan volumes = volumesPeople();
    if (change == u"link-missing") links.remove(QStringLiteral("book-ideas"));
    if (change == u"link-empty") links[QStringLiteral("book-ideas")] = QString();
    if (change == u"same-target") links[QStringLiteral("book-ideas")] = QStringLiteral("work-volumes");
    // Oda gets Tobin's id, so the repeated id lies within the plan itself; the collision case has
    // it in the database instead.
    if (change == u"duplicate-id") volumes.characters[3].targetCharacterId = volumes.characters[2].targetCharacterId;
    if (change == u"work-missing") links[QStringLiteral("book-ideas")] = QStringLiteral("work-blocked");
    if (change == u"collision") {
        // An idea block takes the id meant for Ilse. It is of another kind, yet the id alone must
        // be enough for a refusal.
        run(space.db->execute(QStringLiteral("UPDATE story_blocks SET id = '") + volumes.characters[0].targetCharacterId +
                              QStringLiteral("' WHERE id = (SELECT id FROM story_blocks WHERE kind = 'idea' LIMIT 1)")));
    }
    // Taken after the changes above, so the comparison covers only what the refused import did.
    const QString before = space.peopleRows();
    QCOMPARE(peopleCodeOf(space.people.materialize(planOf({volumes, ideasPeople()}), links)), code);
    QCOMPARE(space.peopleRows(), before);
}

void LegacyPeopleMaterializerTest::failedInsertLeavesNothing_data() {
    QTest::addColumn<QString>("table");
    // One row for each table the import inserts into. Failing in the settings table, where the
    // receipt is stored, shows that people are not kept without it.
    for (const char* table : {"story_blocks", "story_graphs", "story_graph_nodes", "story_graph_edges", "app_settings_entries"}) {
        QTest::newRow(table) << QString::fromLatin1(table);
    }
}

void LegacyPeopleMaterializerTest::failedInsertLeavesNothing() {
    QFETCH(QString, table);
    PeopleSpace space;
    const QString before = space.peopleRows();
    // ABORT undoes only the insert that set it off and leaves the rows written before it. They
    // disappear only if the whole import runs in one transaction that is rolled back, which is
    // what this test checks.
    run(space.db->execute(QStringLiteral("CREATE TEMP TRIGGER injected_failure BEFORE INSERT ON ") + table +
                          QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'injected trigger'); END")));
    bool failed = false;
    try {
        run(space.people.materialize(twoWorkPlan(), kLinks));
    } catch (const std::exception& error) {
        // The message has to be the trigger's own, so a failure for some other reason does not
        // pass.
        failed = QString::fromUtf8(error.what()).contains(QStringLiteral("injected trigger"));
    }
    QVERIFY(failed);
    run(space.db->execute(QStringLiteral("DROP TRIGGER injected_failure")));
    QCOMPARE(space.peopleRows(), before);
    // The same space must take the import once the trigger is gone. A leftover character block
    // would collide with its id, and a leftover receipt would change the answer.
    QCOMPARE(space.import(twoWorkPlan()), LegacyPeopleMaterializationStatus::materialized);
}

// The first receipt cannot be parsed. The others are well formed and each has one wrong part: the
// state, the empty links, or a number among the character ids.
void LegacyPeopleMaterializerTest::receiptKeysAndBadReceipts_data() {
    QTest::addColumn<QString>("receipt");
    QTest::newRow("not JSON") << "{";
    QTest::newRow("another state") << R"({"schemaVersion":1,"state":"started","fingerprint":"f","workLinks":{"a":"b"},"characterIds":[],"graphIds":[],"nodeIds":[],"edgeIds":[],"bondBlockIds":[]})";
    QTest::newRow("no links") << R"({"schemaVersion":1,"state":"completed","fingerprint":"f","workLinks":{},"characterIds":[],"graphIds":[],"nodeIds":[],"edgeIds":[],"bondBlockIds":[]})";
    QTest::newRow("an id not a text") << R"({"schemaVersion":1,"state":"completed","fingerprint":"f","workLinks":{"a":"b"},"characterIds":[1],"graphIds":[],"nodeIds":[],"edgeIds":[],"bondBlockIds":[]})";
}

void LegacyPeopleMaterializerTest::receiptKeysAndBadReceipts() {
    QFETCH(QString, receipt);
    QCOMPARE(LegacyPeopleMaterializer::legacyCloudFilePeopleReceiptKey(kPeopleFingerprint),
             QStringLiteral("migration.legacy.ambrel.cloud-file.people.") + kPeopleFingerprint);
    // The key function is not a coroutine and throws at once. Called inside one, its exception
    // travels in the task and reaches the handlers of peopleCodeOf; called directly, it would be
    // thrown before that function is entered.
    QCOMPARE(peopleCodeOf([]() -> QCoro::Task<QString> {
                 co_return LegacyPeopleMaterializer::legacyCloudFilePeopleReceiptKey(QString(64, u'C'));
             }()),
             QStringLiteral("invalid_argument"));
    PeopleSpace space;
    const database::AppSettingsEntriesCompanion row{
        .key = LegacyImportMaterializer::kLocalPeopleReceiptKey, .valueJson = receipt, .updatedAt = qint64(1)};
    // Stored under the key that this materializer reads, before any people are imported, so the
    // refusal can only come from the receipt.
    run(space.db->insert(row));
    const QString before = space.peopleRows();
    QCOMPARE(peopleCodeOf(space.people.materialize(twoWorkPlan(), kLinks)),
             QStringLiteral("legacy_people_import_receipt_invalid"));
    // The snapshot includes the bad receipt with its value, so this also shows that the receipt
    // was neither overwritten nor removed.
    QCOMPARE(space.peopleRows(), before);
}

QUILLORY_TEST_CLASS(LegacyPeopleMaterializerTest)
#include "legacy_people_materializer_test.moc"

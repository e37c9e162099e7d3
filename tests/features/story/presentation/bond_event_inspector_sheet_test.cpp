/*
 * Drives the bond event inspector and its rhythm picker against a repository and real widgets.
 * BondSpace builds a bond graph with one event, opens the inspector on it and logs the callbacks
 * in order, so tests can compare what was stored with what was reported. The pure parts, grouping
 * beats under acts and formatting chapter ranges, are tested on nodes in memory. Saving, loading
 * chapters and picking are coroutines: tests either run them to the end, or hold the task while
 * they act on the open picker. Payloads must be stored before inspector() is called, because the
 * sheet gets its node at that moment.
 */
#include "graph_sheet_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "product_look.h"
#include "test_registry.h"

#include "features/story/presentation/bond_event_inspector_sheet.h"
#include "features/story/presentation/rhythm_node_picker_sheet.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace quillory;
using story::BondEventInspectorInputs;
using story::BondEventInspectorSheet;
using story::RhythmNodePickerGroup;
using story::StoryCharacterRoleTier;
using quillory::test::run;
using test::graph_sheets::GraphSheetSpace;
using test::graph_sheets::Json;

namespace {

// A bond graph with one lane and one event.
struct BondSpace : GraphSheetSpace {
    // The order matters: the lane needs the graph and the second character, and the event needs
    // the lane. The ids are kept for the tests to read and change the rows.
    BondSpace() {
        character(QStringLiteral("主角"), StoryCharacterRoleTier::lead);
        const QString sister = character(QStringLiteral("师姐"), StoryCharacterRoleTier::secondaryLead);
        bondGraphId = run(repository->bonds().createEmptyBondGraph(workId)).id;
        laneId = run(repository->bonds().addBondCharacterColumn(sister, bondGraphId, workId)).id;
        eventId = run(repository->bonds().addBondEventNode(laneId, bondGraphId, workId, QStringLiteral("manual"),
                                                           QStringLiteral("初遇"))).id;
    }
    // The callbacks capture this space, so it has to outlive the sheet. Tests declare the space
    // first, and the sheet is then destroyed before it.
    std::unique_ptr<BondEventInspectorSheet> inspector(bool showSave = true) {
        BondEventInspectorInputs inputs{.repository = repository,
                                        .node = node(eventId),
                                        .onSaved = [this] { steps << QStringLiteral("saved ") + node(eventId).label; },
                                        .showSaveButton = showSave,
                                        .close = [this](bool saved) { steps << QStringLiteral("close %1").arg(saved); },
                                        .showMessage = recordMessages()};
        auto sheet = std::make_unique<BondEventInspectorSheet>(std::move(inputs), &window);
        sheet->resize(560, 720);
        sheet->show();
        return sheet;
    }
    // A rhythm tree: act 1 (1-10) with beat 1a by edge and 1b by "parentBlockId", act 2 (11-20) without beats,
    // beat x naming no act and beat y with a start only.
    QString rhythmTree() {
        const QString graphId = graph(QStringLiteral("rhythm_tree"), QStringLiteral("节奏"));
        // Kept because the beats below refer to it in two ways: one by its node id through an
        // edge, one by its block id in the payload.
        const database::StoryGraphNode act1 = rawNode(graphId, QStringLiteral("rhythm_major"), QStringLiteral("第一幕"),
                                                      Json{{"startChapter", 1}, {"endChapter", 10}}, 1);
        // The start is stored as 11.7 but the act counts as 11-20, since chapter labels cut
        // fractions off.
        rawNode(graphId, QStringLiteral("rhythm_major"), QStringLiteral("第二幕"),
                Json{{"startChapter", 11.7}, {"endChapter", 20}}, 2);
        // Sort order 2 while 1b has 1, so the order of the beats differs from the order in which
        // they are written.
        const database::StoryGraphNode beat1a = rawNode(graphId, QStringLiteral("rhythm_minor"), QStringLiteral("1a"),
                                                        Json{{"startChapter", 1}, {"endChapter", 4}}, 2);
        rawNode(graphId, QStringLiteral("rhythm_minor"), QStringLiteral("1b"),
                Json{{"parentBlockId", json::toUtf8(*act1.blockId)}, {"startChapter", 5}, {"endChapter", 10}}, 1);
        rawNode(graphId, QStringLiteral("rhythm_minor"), QStringLiteral("x"), Json{{"parentBlockId", "no-act"}}, 3);
        rawNode(graphId, QStringLiteral("rhythm_minor"), QStringLiteral("y"), Json{{"startChapter", 3}}, 4);
        // 1a gets its act from this edge and from nothing else, as its payload names no parent.
        edge(graphId, act1.id, beat1a.id, QStringLiteral("major_to_minor"));
        return graphId;
    }
    // Writes the column directly, so a test can store any text there. The arguments follow the
    // order of the question marks: the text first, then the id.
    void setGraphPayload(const QString& graphId, const QString& text) {
        run(db->execute(QStringLiteral("UPDATE story_graphs SET payload_json = ? WHERE id = ?"),
                        database::sqlArgs(text, graphId)));
    }
    QString bondGraphId;
    QString laneId;
    QString eventId;
    // What the inspector called, in order, such as "saved 初遇" and then "close 1", where 1 stands
    // for true. A list that stays empty means that neither callback ran.
    QStringList steps;
};

// "act[beat,beat]" per group, "*" for the group without an act.
QString describe(const std::vector<RhythmNodePickerGroup>& groups) {
    // An act without beats still shows as "A2[]", so a group that was dropped is told from one
    // that is empty. No groups at all give an empty text.
    QStringList parts;
    for (const RhythmNodePickerGroup& group : groups) {
        QStringList beats;
        for (const database::StoryGraphNode& beat : group.nodes) beats << beat.label;
        parts << (group.header ? group.header->label : QStringLiteral("*")) + u'[' + beats.join(u',') + u']';
    }
    return parts.join(u' ');
}

// Builds a node without a database; fields not set here keep their defaults. An empty block text
// leaves blockId unset rather than set to an empty id.
database::StoryGraphNode memoryNode(const QString& id, const QString& type, const QString& label, qint64 order,
                                    const QString& payload = QStringLiteral("{}"), const QString& block = {}) {
    database::StoryGraphNode node;
    node.id = id;
    node.nodeType = type;
    node.label = label;
    node.sortOrder = order;
    node.payloadJson = payload;
    if (!block.isEmpty()) node.blockId = block;
    return node;
}

// Picks the node of the label in the open rhythm picker.
bool pickInOpenPicker(GraphSheetSpace& space, const QString& label) {
    // The picker has to be open already, and false means that it was not or that no row has the
    // label. The model has two levels, groups with their beats below. The first match from the top
    // wins, so labels in a test tree should differ.
    auto* picker = space.openContent<story::RhythmNodePickerSheet>();
    if (!picker) return false;
    QAbstractItemModel* model = picker->model();
    for (int group = 0; group < model->rowCount(); ++group) {
        const QModelIndex head = model->index(group, 0);
        // The group's own row is tried before its beats, because an act can be picked as well.
        if (head.data().toString() == label) {
            picker->pickRow(head);
            return true;
        }
        for (int row = 0; row < model->rowCount(head); ++row) {
            if (model->index(row, 0, head).data().toString() == label) {
                // The row number counts within the group, so the index needs the group's index as
                // its parent.
                picker->pickRow(model->index(row, 0, head));
                return true;
            }
        }
    }
    return false;
}

}  // namespace

class BondEventInspectorSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pickerGroups_data() {
        // Nodes as "act id order", "beat id order [payload]" or "other id order".
        QTest::addColumn<QStringList>("nodes");
        // Ids from the nodes column. The test gives these edges the type major_to_minor, so a row
        // can vary the ends but not the type.
        QTest::addColumn<QStringList>("edges");  // "from>to"
        QTest::addColumn<QString>("groups");
        // Acts, beats and edges are listed out of order on purpose. The result follows the sort
        // order: A1 before A2 and b1 before b2, although the edge to b2 comes first.
        QTest::newRow("two acts, one without beats, the unplaced last")
            << QStringList{QStringLiteral("act A2 2"), QStringLiteral("act A1 1"), QStringLiteral("beat b2 2"),
                           QStringLiteral("beat b1 1"), QStringLiteral("beat loose 3")}
            << QStringList{QStringLiteral("A1>b2"), QStringLiteral("A1>b1")}
            << QStringLiteral("A1[b1,b2] A2[] *[loose]");
        // "b-A1" is the block id that the test gives to act A1. No edge is listed, so the payload
        // alone places the beat.
        QTest::newRow("a beat placed by its parent block")
            << QStringList{QStringLiteral("act A1 1"), QStringLiteral(R"(beat b1 1 {"parentBlockId":"b-A1"})")}
            << QStringList{} << QStringLiteral("A1[b1]");
        // Three parents that lead nowhere: an unknown block, an empty text and a number instead of
        // a text. The beats must land in the last group and not be lost.
        QTest::newRow("a parent block naming no act")
            << QStringList{QStringLiteral("act A1 1"), QStringLiteral(R"(beat b1 1 {"parentBlockId":"b-none"})"),
                           QStringLiteral(R"(beat b2 2 {"parentBlockId":""})"),
                           QStringLiteral(R"(beat b3 3 {"parentBlockId":7})")}
            << QStringList{} << QStringLiteral("A1[] *[b1,b2,b3]");
        // The edge says A1 and the payload says A2. The beat must appear once, under A1.
        QTest::newRow("an edge wins over the parent block")
            << QStringList{QStringLiteral("act A1 1"), QStringLiteral("act A2 2"),
                           QStringLiteral(R"(beat b1 1 {"parentBlockId":"b-A2"})")}
            << QStringList{QStringLiteral("A1>b1")} << QStringLiteral("A1[b1] A2[]");
        // One edge starts at a node that is no act and the other runs from the beat to the act, so
        // neither places the beat. The book node gets no group of its own.
        QTest::newRow("other edges and node types are ignored")
            << QStringList{QStringLiteral("act A1 1"), QStringLiteral("beat b1 1"), QStringLiteral("other book 0")}
            << QStringList{QStringLiteral("book>b1"), QStringLiteral("b1>A1")} << QStringLiteral("A1[] *[b1]");
        QTest::newRow("empty") << QStringList{} << QStringList{} << QString();
    }
    void pickerGroups() {
        QFETCH(QStringList, nodes);
        QFETCH(QStringList, edges);
        QFETCH(QString, groups);
        story::StoryGraphBundle bundle;
        for (const QString& spec : nodes) {
            // Splits a spec such as "beat b1 1 {...}" at its spaces into kind, id, sort order and
            // payload. The payload is the whole rest from the fourth part on, so it may hold
            // spaces itself; without one it is "{}".
            const QString kind = spec.section(u' ', 0, 0);
            const QString id = spec.section(u' ', 1, 1);
            const QString payload = spec.section(u' ', 3).isEmpty() ? QStringLiteral("{}") : spec.section(u' ', 3);
            const QString type = kind == u"act"    ? QStringLiteral("rhythm_major")
                                 : kind == u"beat" ? QStringLiteral("rhythm_minor")
                                                   : QStringLiteral("rhythm_book");
            // Acts alone get a block, named "b-" plus the id, which is what the parentBlockId
            // values in the rows refer to.
            bundle.nodes.push_back(memoryNode(id, type, id, spec.section(u' ', 2, 2).toLongLong(), payload,
                                              kind == u"act" ? QStringLiteral("b-") + id : QString()));
        }
        for (const QString& pair : edges) {
            database::StoryGraphEdge edge;
            edge.fromNodeId = pair.section(u'>', 0, 0);
            edge.toNodeId = pair.section(u'>', 1, 1);
            edge.edgeType = QStringLiteral("major_to_minor");
            bundle.edges.push_back(edge);
        }
        const std::vector<RhythmNodePickerGroup> built = story::buildRhythmPickerGroups(bundle);
        QCOMPARE(describe(built), groups);
        // The same groups are fed to the model, and the tester checks that its rows, parents and
        // indexes agree, turning a mismatch into a test failure. The model is declared first
        // because the tester points to it.
        story::RhythmNodePickerModel model(built, std::nullopt);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    void chapterLabels_data() {
        QTest::addColumn<QString>("payload");
        // The dash stands for a missing label, so a row can tell that from an empty one.
        QTest::addColumn<QString>("label");  // "-": none
        QTest::newRow("a range") << QStringLiteral(R"({"startChapter":3,"endChapter":7})") << QStringLiteral("3-7");
        // Cut, not rounded: 3.9 becomes 3 where rounding would give 4.
        QTest::newRow("fractions cut off") << QStringLiteral(R"({"startChapter":3.9,"endChapter":7.2})") << QStringLiteral("3-7");
        QTest::newRow("a start only") << QStringLiteral(R"({"startChapter":3})") << QStringLiteral("-");
        // A number written as text is not converted, so the range counts as incomplete and gives
        // no label.
        QTest::newRow("a text number") << QStringLiteral(R"({"startChapter":"3","endChapter":7})") << QStringLiteral("-");
        QTest::newRow("not an object") << QStringLiteral("[3,7]") << QStringLiteral("-");
    }
    void chapterLabels() {
        QFETCH(QString, payload);
        QFETCH(QString, label);
        const std::optional<QString> formatted = story::formatRhythmChapterLabel(
            memoryNode(QStringLiteral("n"), QStringLiteral("rhythm_minor"), QStringLiteral("n"), 0, payload));
        QCOMPARE(formatted.value_or(QStringLiteral("-")), label);
    }

    void aPayloadThatIsNoObjectOpensEmpty() {
        BondSpace space;
        // Valid JSON but an array, so there are no keys to read. The title still shows, since it
        // comes from the node's label and not from the payload.
        space.storeNodePayload(space.eventId, QStringLiteral("[1,2]"));
        auto sheet = space.inspector();
        QCOMPARE(sheet->findChild<QLineEdit*>(QStringLiteral("bond-event-title"))->text(), QStringLiteral("初遇"));
        QVERIFY(sheet->findChild<QPlainTextEdit*>(QStringLiteral("bond-event-description"))->toPlainText().isEmpty());
        QVERIFY(sheet->findChild<QLineEdit*>(QStringLiteral("bond-event-location"))->text().isEmpty());
        const Json saved = sheet->savedPayload();
        QStringList keys;
        for (auto it = saved.begin(); it != saved.end(); ++it) keys << QString::fromStdString(it.key());
        // The saved payload is an object again, with nothing left of the array. The expected order
        // is not alphabetical, so the comparison also pins the order in which the sheet writes its
        // keys.
        QCOMPARE(keys, (QStringList{QStringLiteral("description"), QStringLiteral("location"), QStringLiteral("rhythmPoint"),
                                    QStringLiteral("rhythmNodeId"), QStringLiteral("rhythmChapterLabel"),
                                    QStringLiteral("rhythmGraphId"), QStringLiteral("relationshipChange"),
                                    QStringLiteral("sourceChapterId")}));
        // Links that were not set are written as null, not left out.
        QVERIFY(saved.at("rhythmPoint").is_null());
        QVERIFY(saved.at("sourceChapterId").is_null());
    }

    void savesThenReportsThenCloses() {
        BondSpace space;
        auto sheet = space.inspector();
        // The spaces around title and description must be trimmed, as the values checked after the
        // save show.
        sheet->findChild<QLineEdit*>(QStringLiteral("bond-event-title"))->setText(QStringLiteral(" 重逢 "));
        sheet->findChild<QPlainTextEdit*>(QStringLiteral("bond-event-description"))->setPlainText(QStringLiteral(" 雨夜 "));
        sheet->findChild<QLineEdit*>(QStringLiteral("bond-event-relationship-change"))->setText(QStringLiteral("亲近"));
        test::run(sheet->save());
        // The new label is already stored when the save is reported, and closing comes last.
        QCOMPARE(space.steps, (QStringList{QStringLiteral("saved 重逢"), QStringLiteral("close 1")}));
        const Json payload = space.nodePayload(space.eventId);
        QCOMPARE(payload.at("description").get<std::string>(), std::string("雨夜"));
        QCOMPARE(payload.at("relationshipChange").get<std::string>(), std::string("亲近"));
        // The description is stored twice, in the node's payload and as the summary of its block,
        // and one save has to update both.
        QCOMPARE(space.blockOf(space.eventId).summary, QStringLiteral("雨夜"));
    }

    void twoQuickSavesMakeOneAndTheTitleComesFirst() {
        BondSpace space;
        auto sheet = space.inspector();
        // Starting the task runs it up to its first wait, so the sheet is saving although nothing
        // has awaited it yet.
        QCoro::Task<void> first = sheet->save();
        QVERIFY(sheet->isSaving());
        QCoro::Task<void> second = sheet->save();
        // Ready at once: a call made during a running save returns without doing anything.
        QVERIFY(second.isReady());
        auto* title = sheet->findChild<QLineEdit*>(QStringLiteral("bond-event-title"));
        // Emptied while the first save is still held. The next save must then show the title error
        // rather than return silently like the second one.
        title->setText(QString());
        test::run(sheet->save());
        QVERIFY(sheet->showsTitleError());
        QTRY_VERIFY(first.isReady());
        // One save and one close in spite of three calls. The label is the old one, so the first
        // save used the title from before it was emptied.
        QCOMPARE(space.steps, (QStringList{QStringLiteral("saved 初遇"), QStringLiteral("close 1")}));
        // Typing a character is enough to take the error away; no further save is needed.
        QTest::keyClick(title, Qt::Key_A);
        QVERIFY(!sheet->showsTitleError());
    }

    void aFailureShowsTheMessageAndKeepsTheForm() {
        // The message is compared as English text, so the language is fixed for this test.
        const test::ScopedLanguage english(QStringLiteral("en"));
        BondSpace space;
        auto sheet = space.inspector();
        // Deletes the node behind the open sheet, so the save has nothing to write to and fails.
        test::run(space.repository->graphs().deleteGraphNode(space.eventId));
        sheet->findChild<QLineEdit*>(QStringLiteral("bond-event-location"))->setText(QStringLiteral("山门"));
        test::run(sheet->save());
        QCOMPARE(space.messages.size(), 1);
        QVERIFY(space.messages.front().startsWith(QStringLiteral("Could not save: ")));
        // Neither the saved nor the close callback may run after a failure. The checks below make
        // sure that the user can try again with the text still there.
        QVERIFY(space.steps.isEmpty());
        QVERIFY(!sheet->isSaving());
        QCOMPARE(sheet->findChild<QLineEdit*>(QStringLiteral("bond-event-location"))->text(), QStringLiteral("山门"));
        QVERIFY(sheet->findChild<QPushButton*>(QStringLiteral("bond-event-save"))->isEnabled());
    }

    void theSourceChapter_data() {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("existing") << false;
        QTest::newRow("deleted meanwhile") << true;
    }
    void theSourceChapter() {
        QFETCH(bool, deleted);
        BondSpace space;
        space.chapter(QStringLiteral("第一章"));
        const QString second = space.chapter(QStringLiteral("第二章"));
        const QString linked = deleted ? QStringLiteral("gone") : second;
        // "extra" is a key the form has no field for. It is there to show that saving keeps what
        // the sheet does not know.
        space.storeNodePayload(space.eventId, QStringLiteral(R"({"sourceChapterId":"%1","extra":1})").arg(linked));
        // Without the save button the form can still be saved by calling save(), as happens below.
        auto sheet = space.inspector(false);
        QVERIFY(!sheet->findChild<QPushButton*>(QStringLiteral("bond-event-save")));
        QTRY_VERIFY(sheet->chaptersLoaded());
        // Two chapters and the entry for no chapter at index 0. The linked second chapter is
        // therefore at index 2, while a chapter that is gone leaves the box with no selection, -1.
        QCOMPARE(sheet->chapterBox()->count(), 3);
        QCOMPARE(sheet->chapterBox()->currentIndex(), deleted ? -1 : 2);
        test::run(sheet->save());
        const Json payload = space.nodePayload(space.eventId);
        // The link was not touched in the form, so it must come back unchanged, even when the
        // chapter no longer exists.
        QCOMPARE(json::toQString(payload.at("sourceChapterId").get<std::string>()), linked);
        QCOMPARE(payload.at("extra").get<int>(), 1);
    }

    void choosingNoChapterClearsTheLink() {
        BondSpace space;
        const QString chapter = space.chapter(QStringLiteral("第一章"));
        space.storeNodePayload(space.eventId, QStringLiteral(R"({"sourceChapterId":"%1"})").arg(chapter));
        auto sheet = space.inspector();
        QTRY_VERIFY(sheet->chaptersLoaded());
        sheet->chapterBox()->setCurrentIndex(0);
        // QComboBox sends activated for a choice by the user, not for setCurrentIndex(), so the
        // test sends it by hand.
        Q_EMIT sheet->chapterBox()->activated(0);
        QCOMPARE(sheet->sourceChapterId(), std::nullopt);
    }

    void pickingLinksTheNodeAndItsRange_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        // The shown text is label and range joined by a dot. Beat y has a start but no end, so its
        // label stands alone.
        QTest::newRow("an act takes its own range") << QStringLiteral("第一幕") << QStringLiteral("第一幕 · 1-10");
        QTest::newRow("a beat") << QStringLiteral("1b") << QStringLiteral("1b · 5-10");
        QTest::newRow("a start without an end") << QStringLiteral("y") << QStringLiteral("y");
    }
    void pickingLinksTheNodeAndItsRange() {
        QFETCH(QString, label);
        QFETCH(QString, shown);
        BondSpace space;
        const QString rhythm = space.rhythmTree();
        auto sheet = space.inspector();
        // The task is held and not run to the end here: it finishes once a row is picked, and the
        // pick comes from this same test.
        QCoro::Task<void> picking = sheet->pickRhythmNode();
        QVERIFY(pickInOpenPicker(space, label));
        QTRY_VERIFY(picking.isReady());
        QCOMPARE(sheet->rhythmPointText(), shown);
        // The graph is already in the sheet's payload after picking, before anything is saved.
        QCOMPARE(json::toQString(sheet->payload().at("rhythmGraphId").get<std::string>()), rhythm);
        test::run(sheet->save());
        const Json payload = space.nodePayload(space.eventId);
        // The stored text is the bare label. The range seen in the form, as in "1b · 5-10", does
        // not go into rhythmPoint.
        QCOMPARE(json::toQString(payload.at("rhythmPoint").get<std::string>()), label);
        QCOMPARE(json::toQString(payload.at("rhythmGraphId").get<std::string>()), rhythm);
    }

    void theRhythmGraphIsResolved_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("the event's") << QStringLiteral("event");
        QTest::newRow("the bond graph's") << QStringLiteral("graph");
        QTest::newRow("the oldest rhythm tree") << QStringLiteral("oldest");
    }
    void theRhythmGraphIsResolved() {
        QFETCH(QString, source);
        BondSpace space;
        // Three trees are made and the last one is named, so a lookup that falls back to the
        // oldest cannot hit the named one by chance.
        const QString oldest = space.graph(QStringLiteral("rhythm_tree"));
        space.graph(QStringLiteral("rhythm_tree"));
        const QString named = space.graph(QStringLiteral("rhythm_tree"));
        Json eventPayload = Json::object();
        // A row sets one source at most: the event's payload, the bond graph's payload, or
        // neither, which leaves the oldest tree.
        if (source == u"event") eventPayload["rhythmGraphId"] = json::toUtf8(named);
        if (source == u"graph") space.setGraphPayload(space.bondGraphId, QStringLiteral(R"({"rhythmGraphId":"%1"})").arg(named));
        const std::optional<QString> resolved =
            test::run(BondEventInspectorSheet::resolveRhythmGraphId(space.repository, eventPayload, space.bondGraphId));
        QCOMPARE(resolved, std::optional<QString>(source == u"oldest" ? oldest : named));
    }

    void noRhythmToPickFrom_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        // The column holds the key of the message. The test looks up its text in the fixed
        // language, so new wording does not break the comparison.
        QTest::newRow("no rhythm graph") << QStringLiteral("none") << QStringLiteral("bondInspectorRhythmNotFound");
        QTest::newRow("a deleted linked graph") << QStringLiteral("deleted") << QStringLiteral("bondInspectorRhythmNotFound");
        QTest::newRow("no acts nor beats") << QStringLiteral("empty") << QStringLiteral("bondInspectorRhythmEmpty");
    }
    void noRhythmToPickFrom() {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        const test::ScopedLanguage english(QStringLiteral("en"));
        BondSpace space;
        // The tree exists but has no nodes, so the lookup succeeds and the picker would have
        // nothing to offer. This case has a message of its own.
        if (setup == u"empty") space.graph(QStringLiteral("rhythm_tree"));
        if (setup == u"deleted") {
            // The linked id names no graph. The event also carries an old point, which lets the
            // test see whether a failed pick changes it.
            space.storeNodePayload(space.eventId,
                                   QStringLiteral(R"({"rhythmGraphId":"gone","rhythmNodeId":"n","rhythmPoint":"旧"})"));
        }
        auto sheet = space.inspector();
        const QString before = sheet->rhythmPointText();
        test::run(sheet->pickRhythmNode());
        QCOMPARE(space.messages, QStringList{l10n::textOf(message)});
        QCOMPARE(sheet->rhythmPointText(), before);
        // The message takes the place of the picker, so no panel may have opened.
        QVERIFY(space.panel() == nullptr);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }
    void screenshots() {
        QFETCH(QString, language);
        // Look and language are set before any widget is built. Being declared first, they are
        // also put back after the space with its window is gone.
        const test::ScopedProductLook look;
        const test::ScopedLanguage scoped(language);
        BondSpace space;
        const QString chapter = space.chapter(QStringLiteral("第三章 雨夜"));
        space.rhythmTree();
        space.storeNodePayload(space.eventId, QStringLiteral(R"({"description":"雨夜山门前，两人第一次交手。","relationshipChange":"由敌意转为好奇","location":"青云山门","sourceChapterId":"%1"})").arg(chapter));
        app::AppSheetConfig config;
        config.title = l10n::textOf(QStringLiteral("bondInspectorTitle"));
        config.contentKey = QStringLiteral("bond-event-inspector-sheet");
        // The task is kept because it stays pending while the panel is open; it becomes ready once
        // the panel is dismissed at the end.
        QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(
            app::AppSurfaceContext::of(&space.window), config, [&space](app::AppPanel& panel) -> QWidget* {
                // Copied into a pointer because the close callback runs long after this function
                // has returned.
                app::AppPanel* handle = &panel;
                return new BondEventInspectorSheet({.repository = space.repository,
                                                    .node = space.node(space.eventId),
                                                    .close = [handle](bool saved) { handle->close(saved); },
                                                    .showMessage = space.recordMessages()});
            });
        app::AppPanelLayer* panel = nullptr;
        QTRY_VERIFY((panel = space.panel()) != nullptr);
        // Waits until neither the panel nor its card has a graphics effect, which would otherwise
        // show in the picture.
        QTRY_VERIFY(panel->graphicsEffect() == nullptr && panel->card()->graphicsEffect() == nullptr);
        auto* sheet = panel->findChild<BondEventInspectorSheet*>();
        // Chapters load on their own, and the picture should show the linked chapter in its box.
        QTRY_VERIFY(sheet->chaptersLoaded());
        QString path = test::saveProductScreenshot(space.window, QStringLiteral("story/bond-event-inspector-%1").arg(language));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(test::illegibleButtons(space.window), QStringList());
        QCoro::Task<void> picking = sheet->pickRhythmNode();
        auto* picker = space.openContent<story::RhythmNodePickerSheet>();
        QVERIFY(picker);
        // Asks the space for its panel again, because the picker now has one of its own and the
        // variable above still points to the inspector's.
        QTRY_VERIFY(space.panel()->graphicsEffect() == nullptr && space.panel()->card()->graphicsEffect() == nullptr);
        path = test::saveProductScreenshot(space.window, QStringLiteral("story/bond-rhythm-picker-%1").arg(language));
        QVERIFY(QFileInfo::exists(path));
        // The picker goes first, as the picking task waits on it. Dismissing it ends the task
        // without a choice, and then the inspector's own panel can be closed.
        space.panel()->dismiss();
        QTRY_VERIFY(picking.isReady());
        panel->dismiss();
        QTRY_VERIFY(shown.isReady());
    }
};

QUILLORY_TEST_CLASS(BondEventInspectorSheetTest)
#include "bond_event_inspector_sheet_test.moc"

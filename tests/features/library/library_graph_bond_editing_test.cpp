/*
 * Runs the bond graph edits of the library's graph page against a real story store: adding lanes
 * and events, editing, deleting and reordering them. BondGraph builds the work and its graph,
 * shows the body and records each message and reload. An edit that opens a panel is started as a
 * task and held, the test acts on the panel, and then the task is run to its end. Results are
 * mostly read back from the store rather than from the body, so they show what was saved.
 */
#include "test_registry.h"

#include "open_panel.h"
#include "scoped_language.h"

#include "../story/workspace/workspace_fixture.h"

#include "data/database/app_database.h"
#include "features/library/presentation/library_graph_detail_body.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/presentation/bond_event_inspector_sheet.h"
#include "features/story/presentation/bond_node_toolbar.h"
#include "features/story/presentation/bond_relationship_workspace.h"
#include "features/story/presentation/bond_relationship_inspector_sheet.h"
#include "features/story/presentation/character_multi_picker_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::library;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;

namespace bond_editing_test {

// The node types as stored. They sort the graph's nodes into lanes, events and the protagonist.
const QString kLane = QStringLiteral("bond_character");
const QString kEvent = QStringLiteral("bond_event");
const QString kProtagonist = QStringLiteral("bond_protagonist");

// A work with a lead, two secondary leads and a supporting character, and
// a bond graph with the protagonist, one lane (the first secondary lead)
// and two events on it, shown by a body of its own.
struct BondGraph {
    // The order of the members matters. The workspace is opened from the space, and the body comes
    // last so that it is destroyed first, while the repository and the lists its callbacks write
    // to still exist.
    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    QString workId;
    QString graphId;
    QString lead;
    QString sister;
    QString cousin;
    QString porter;
    QString laneId;
    QStringList eventIds;
    QStringList messages;
    int reloads = 0;
    std::unique_ptr<LibraryGraphDetailBody> body;

    // Fills the store before a body exists, so the first load already sees the finished graph.
    BondGraph() {
        NouvraWorkDraft draft;
        draft.title = QStringLiteral("The Lamp-Keeper");
        workId = run(workspace->createWork(draft)).id;
        lead = character(QStringLiteral("林照"), story::StoryCharacterRoleTier::lead);
        sister = character(QStringLiteral("师姐"), story::StoryCharacterRoleTier::secondaryLead);
        cousin = character(QStringLiteral("表弟"), story::StoryCharacterRoleTier::secondaryLead);
        porter = character(QStringLiteral("挑夫"), story::StoryCharacterRoleTier::supporting);
        // The new graph isn't quite empty: it comes with a node for the protagonist, which the
        // tests count without having added it.
        graphId = run(story().bonds().createEmptyBondGraph(workId)).id;
        laneId = run(story().bonds().addBondCharacterColumn(sister, graphId, workId)).id;
        eventIds << run(story().bonds().addBondEventNode(laneId, graphId, workId, QStringLiteral("manual"),
                                                         QStringLiteral("初遇"))).id;
        eventIds << run(story().bonds().addBondEventNode(laneId, graphId, workId, QStringLiteral("manual"),
                                                         QStringLiteral("反目"))).id;
        // Gives the lane a type, a state and a summary, so the editing tests can see the inspector
        // open with saved values.
        run(story().bonds().updateBondCharacter(laneId, QStringLiteral("师门"), QStringLiteral("信任"),
                                                QStringLiteral("同门多年")));
    }
    story::StoryRepository& story() { return *workspace->storyRepository(); }
    QString character(const QString& name, story::StoryCharacterRoleTier tier) {
        story::StoryCharacterDraft draft{.name = name, .roleTier = tier};
        return run(story().characters().saveCharacter(std::move(draft), workId)).id;
    }

    // Returns once the first load has delivered a bundle, so tests can act on the graph right
    // away. Calling it again would replace the body.
    LibraryGraphDetailBody& show() {
        LibraryGraphDetailBodyInputs inputs;
        inputs.repository = workspace->storyRepository();
        inputs.preferences = std::make_shared<platform::MemoryPreferenceStore>();
        inputs.workId = workId;
        inputs.graphId = graphId;
        // Messages are collected instead of shown, in order, and the caller gets an empty toast
        // handle.
        inputs.showMessage = [this](const QString& text) {
            messages << text;
            return app::ToastHandle();
        };
        // Every reload reports the title again.
        inputs.onTitleChanged = [this](const QString&) { ++reloads; };
        body = std::make_unique<LibraryGraphDetailBody>(std::move(inputs));
        body->resize(1000, 700);
        body->show();
        // The check macro returns without a value when it fails, which isn't allowed in a function
        // that returns a reference. The lambda gives it a void function to leave.
        [this] { QTRY_VERIFY(body->bundle() != nullptr); }();
        return *body;
    }

    // Loads the graph from the store at each call, so the result includes edits that the body may
    // not have picked up yet.
    std::vector<database::StoryGraphNode> nodes(const QString& type) {
        std::vector<database::StoryGraphNode> found;
        for (database::StoryGraphNode& node : run(story().graphs().getGraphBundle(graphId)).nodes) {
            if (node.nodeType == type) found.push_back(std::move(node));
        }
        return found;
    }
    // An unknown id gives a default node with an empty id, not an error.
    database::StoryGraphNode node(const QString& id) {
        for (database::StoryGraphNode& node : run(story().graphs().getGraphBundle(graphId)).nodes) {
            if (node.id == id) return node;
        }
        return {};
    }
    QStringList labels(const QString& type) {
        QStringList listed;
        for (const database::StoryGraphNode& each : nodes(type)) listed << each.label;
        // Sorted, so comparisons don't depend on the order in which the store returns the nodes.
        listed.sort();
        return listed;
    }
    // The link from an event to its lane is kept in the event's payload; without it the result is
    // an empty string.
    QString laneOf(const database::StoryGraphNode& event) {
        return json::readString(LibraryGraphDetailBody::decodePayload(event.payloadJson), "characterGraphNodeId")
            .value_or(QString());
    }
    app::AppPanelLayer* panel() { return test::waitForOpenPanel(*body->window()); }
    // Writes straight to the database, past the stores, so an open picker isn't told of the
    // change.
    void lowerToSupporting(const QString& characterId) {
        space.sql(QStringLiteral("UPDATE story_blocks SET payload_json = json_set(payload_json, '$.roleTier', "
                                 "'supporting') WHERE id = ?"),
                  {characterId});
    }
    // The picker open above the body, with its characters in.
    story::CharacterMultiPickerSheet* picker() {
        // Null stands for no panel, or for a panel with other content. Otherwise this waits until
        // the picker has loaded, since its rows and choices mean nothing before that.
        app::AppPanelLayer* layer = panel();
        if (layer == nullptr) return nullptr;
        auto* sheet = layer->findChild<story::CharacterMultiPickerSheet*>();
        if (sheet == nullptr) return nullptr;
        [sheet] { QTRY_VERIFY(!sheet->isLoading()); }();
        return sheet;
    }
    QStringList listed(story::CharacterMultiPickerSheet& sheet) {
        QStringList names;
        for (int row = 0; row < sheet.model().rowCount(); ++row) names << sheet.model().profileAt(row).name;
        return names;
    }
};

// Like the lambdas above, this is a void function so that the check macros can be used in it. A
// failure ends the helper, not the calling test.
void press(app::AppPanelLayer* layer, const QString& name) {
    QVERIFY(layer != nullptr);
    auto* button = layer->findChild<QPushButton*>(name);
    QVERIFY2(button != nullptr, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace bond_editing_test

using namespace bond_editing_test;

class LibraryGraphBondEditingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before and cleanup after every test function and every data row, so each
    // one starts in English and leaves no language behind.
    void init() { texts_.emplace(QStringLiteral("en")); }
    void cleanup() { texts_.reset(); }

    void theCharactersOnTheGraphAreKnown() {
        BondGraph graph;
        LibraryGraphDetailBody& body = graph.show();
        QVERIFY(body.isBondGraph());
        QCOMPARE(graph.nodes(kProtagonist).size(), std::size_t(1));
        // The set holds character ids, not node ids, and counts the protagonist's character along
        // with those of the lanes.
        QCOMPARE(body.bondSelectedCharacterBlockIds(), (QSet<QString>{graph.lead, graph.sister}));
    }

    // The page shows the relationship workspace, titled by the work, and its
    // toolbar's actions reach the body's edits for the node they were shown for.
    void theWorkspaceIsShownAndItsToolbarEdits() {
        BondGraph graph;
        LibraryGraphDetailBody& body = graph.show();
        // The workspace may appear a little after the bundle has loaded, so this waits instead of
        // checking once.
        QTRY_COMPARE(body.shown(), LibraryGraphDetailBody::Shown::bond);
        story::BondRelationshipWorkspace* workspace = body.bondWorkspace();
        QVERIFY(workspace != nullptr);
        QVERIFY(body.bondController().isAttached());
        QCOMPARE(workspace->inputs().fallbackTitle, QStringLiteral("The Lamp-Keeper"));
        QVERIFY(!body.renderPicture().isNull());

        workspace->selectNode(graph.laneId);
        // Selecting a node brings up its toolbar, which is awaited before its button is looked up.
        QTRY_VERIFY(workspace->toolbar() != nullptr);
        auto* addEvent = workspace->toolbar()->findChild<QToolButton*>(QStringLiteral("bond-toolbar-add-event"));
        QVERIFY(addEvent != nullptr);
        QTest::mouseClick(addEvent, Qt::LeftButton);
        app::AppPanelLayer* layer = graph.panel();
        QVERIFY(layer != nullptr);
        QCOMPARE(layer->options().contentKey, QStringLiteral("bond-event-inspector-sheet"));
        layer->dismiss();
        // Closing the inspector keeps the new event, so there are three. A new lane behaves
        // differently and is removed when its inspector is closed unsaved.
        QCOMPARE(graph.nodes(kEvent).size(), std::size_t(3));
        // The same workspace takes the reloaded graph.
        QTRY_COMPARE(int(workspace->inputs().bundle.nodes.size()), int(graph.nodes(kEvent).size()) + 2);
        // The pointer is compared to show that the reload updated the workspace in place instead
        // of building another one.
        QCOMPARE(body.bondWorkspace(), workspace);
    }

    void thePickerOffersOneCoreCharacterNotOnTheGraph() {
        BondGraph graph;
        LibraryGraphDetailBody& body = graph.show();
        // The task runs until it waits for the picker and is held in the meantime. It is run to
        // its end after the picker is confirmed.
        QCoro::Task<void> adding = body.addBondCharacterNode();
        story::CharacterMultiPickerSheet* picker = graph.picker();
        QVERIFY(picker != nullptr);
        // Neither the protagonist's character, nor the lane's, nor a supporting one.
        QCOMPARE(graph.listed(*picker), QStringList{QStringLiteral("表弟")});
        picker->toggleSelection(graph.cousin, true);
        picker->toggleSelection(graph.lead, true);
        // Two ids were switched on and one is selected. Both are then switched off again, which
        // leaves the choice empty whichever of them was held.
        QCOMPARE(picker->selectedIds().size(), 1);
        picker->toggleSelection(graph.cousin, false);
        picker->toggleSelection(graph.lead, false);
        // Confirming none adds nothing and opens nothing more.
        picker->confirm();
        run(std::move(adding));
        // The lane of the fixture is still the only one.
        QCOMPARE(graph.labels(kLane), QStringList{QStringLiteral("师姐")});
        QVERIFY(test::openPanel(*body.window()) == nullptr);
        QVERIFY(graph.messages.isEmpty());
    }

    // All three ways close the inspector, and saving is the one that keeps the lane.
    void aNewLaneLivesOnlyOnceSaved_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("kept");
        QTest::newRow("saved") << "save" << true;
        QTest::newRow("cancelled") << "cancel" << false;
        QTest::newRow("dismissed") << "dismiss" << false;
    }
    void aNewLaneLivesOnlyOnceSaved() {
        QFETCH(QString, how);
        QFETCH(bool, kept);
        BondGraph graph;
        LibraryGraphDetailBody& body = graph.show();
        QCoro::Task<void> adding = body.addBondCharacterNode();
        story::CharacterMultiPickerSheet* picker = graph.picker();
        QVERIFY(picker != nullptr);
        picker->toggleSelection(graph.cousin, true);
        picker->confirm();
        story::BondRelationshipInspectorSheet* inspector = nullptr;
        // The picker's panel may still be open when this starts, so the condition is tried again
        // until a panel with the inspector is found. The null check has to come first because the
        // panel can be missing between the two.
        QTRY_VERIFY(graph.panel() != nullptr &&
                    (inspector = graph.panel()->findChild<story::BondRelationshipInspectorSheet*>()) != nullptr);
        QCOMPARE(graph.panel()->options().contentKey, QStringLiteral("bond-inspector-sheet"));
        // The new lane is selected, shown in the bundle, and its inspector opens empty.
        QString newLane;
        // The lane that isn't the fixture's own is the new one. It is already in the store while
        // its inspector is still open.
        for (const database::StoryGraphNode& lane : graph.nodes(kLane)) {
            if (lane.id != graph.laneId) newLane = lane.id;
        }
        QVERIFY(!newLane.isEmpty());
        QCOMPARE(body.selectedNodeId(), std::optional<QString>(newLane));
        QVERIFY(inspector->typeField()->text().isEmpty());
        // An event put on it meanwhile goes with it.
        run(graph.story().bonds().addBondEventNode(newLane, graph.graphId, graph.workId));
        // Saving needs a type and a state typed in here, because the inspector opened empty.
        if (how == u"save") {
            inspector->typeField()->setText(QStringLiteral("表亲"));
            inspector->stateField()->setText(QStringLiteral("疏远"));
            QTest::mouseClick(inspector->saveButton(), Qt::LeftButton);
        } else if (how == u"cancel") {
            QTest::mouseClick(inspector->cancelButton(), Qt::LeftButton);
        } else {
            graph.panel()->dismiss();
        }
        run(std::move(adding));
        // Without a save the new lane is taken out of the store again, so only the first one is
        // listed.
        QCOMPARE(graph.labels(kLane),
                 kept ? (QStringList{QStringLiteral("师姐"), QStringLiteral("表弟")}) : QStringList{QStringLiteral("师姐")});
        // The fixture has two events and one was put on the new lane: three if the lane is kept,
        // two if it goes and takes the event along.
        QCOMPARE(graph.nodes(kEvent).size(), std::size_t(kept ? 3 : 2));
        // The body must have caught up with the store. The 1 stands for the protagonist: 2 + 3 + 1
        // when kept, 1 + 2 + 1 when not.
        QCOMPARE(body.bundle()->nodes.size(), graph.nodes(kLane).size() + graph.nodes(kEvent).size() + 1);
        // A lane that is gone can't stay selected.
        QCOMPARE(body.selectedNodeId().has_value(), kept);
    }

    void cancellingAnExistingLaneChangesNothing() {
        BondGraph graph;
        LibraryGraphDetailBody& body = graph.show();
        // A copy taken before the edit, so its payload can be compared with the stored one
        // afterwards.
        const database::StoryGraphNode lane = graph.node(graph.laneId);
        const int reloads = graph.reloads;
        QCoro::Task<void> editing = body.editNode(lane);
        app::AppPanelLayer* layer = graph.panel();
        auto* inspector = layer->findChild<story::BondRelationshipInspectorSheet*>();
        QVERIFY(inspector != nullptr);
        QCOMPARE(inspector->typeField()->text(), QStringLiteral("师门"));
        QCOMPARE(inspector->stateField()->text(), QStringLiteral("信任"));
        // The field is changed before cancelling, to show that typed text is dropped and not saved
        // on closing.
        inspector->typeField()->setText(QStringLiteral("宿敌"));
        QTest::mouseClick(inspector->cancelButton(), Qt::LeftButton);
        run(std::move(editing));
        QCOMPARE(graph.node(graph.laneId).payloadJson, lane.payloadJson);
        QCOMPARE(graph.nodes(kEvent).size(), std::size_t(2));
        // Nothing was written, so the graph isn't loaded again. Unlike a new lane, an existing one
        // survives the cancel.
        QCOMPARE(graph.reloads, reloads);
    }

    void editingALaneSavesAndReloads() {
        BondGraph graph;
        LibraryGraphDetailBody& body = graph.show();
        body.setSelectedNodeId(graph.laneId);
        // The count is taken after show, whose first load also reports the title.
        const int reloads = graph.reloads;
        QCoro::Task<void> editing = body.editSelectedNode();
        auto* inspector = graph.panel()->findChild<story::BondRelationshipInspectorSheet*>();
        QVERIFY(inspector != nullptr);
        inspector->stateField()->setText(QStringLiteral("决裂"));
        QTest::mouseClick(inspector->saveButton(), Qt::LeftButton);
        run(std::move(editing));
        // Read from the stored payload, so this proves the write and not just what the field
        // shows.
        QCOMPARE(json::readString(LibraryGraphDetailBody::decodePayload(graph.node(graph.laneId).payloadJson),
                                  "currentState"),
                 std::optional<QString>(QStringLiteral("决裂")));
        // One save causes exactly one reload.
        QCOMPARE(graph.reloads, reloads + 1);
        QCOMPARE(graph.nodes(kLane).size(), std::size_t(1));
    }

    void addingAnEvent_data() {
        QTest::addColumn<QString>("from");  // "lane", "event", "protagonist" or "none"
        QTest::addColumn<bool>("added");
        // The event goes on the selected lane, or on the lane of the selected event. The
        // protagonist and an empty selection give no lane, so nothing is added.
        QTest::newRow("under a lane") << "lane" << true;
        QTest::newRow("beside an event") << "event" << true;
        QTest::newRow("on the protagonist") << "protagonist" << false;
        QTest::newRow("with nothing selected") << "none" << false;
    }
    void addingAnEvent() {
        QFETCH(QString, from);
        QFETCH(bool, added);
        BondGraph graph;
        LibraryGraphDetailBody& body = graph.show();
        // At most one of these applies. The "none" row matches none of them and leaves the
        // selection empty.
        if (from == u"lane") body.setSelectedNodeId(graph.laneId);
        if (from == u"event") body.setSelectedNodeId(graph.eventIds.back());
        if (from == u"protagonist") body.setSelectedNodeId(graph.nodes(kProtagonist).front().id);
        QCoro::Task<void> adding = body.addBondEventForSelection();
        if (!added) {
            // No panel opens in these rows, so the task can be run to its end at once.
            run(std::move(adding));
            QCOMPARE(graph.messages, QStringList{l10n::AppLocalizations::of().designGraphSelectNodeFirst()});
            QCOMPARE(graph.nodes(kEvent).size(), std::size_t(2));
            QVERIFY(test::openPanel(*body.window()) == nullptr);
            return;
        }
        app::AppPanelLayer* layer = graph.panel();
        QVERIFY(layer != nullptr);
        QCOMPARE(layer->options().contentKey, QStringLiteral("bond-event-inspector-sheet"));
        QCOMPARE(layer->options().title, l10n::AppLocalizations::of().bondInspectorTitle());
        QVERIFY(layer->findChild<story::BondEventInspectorSheet*>() != nullptr);
        // The new event, under the same lane, is the selection.
        const std::vector<database::StoryGraphNode> events = graph.nodes(kEvent);
        QCOMPARE(events.size(), std::size_t(3));
        // Two of the three events are the fixture's, so the search finds the remaining one and the
        // iterator can be dereferenced below.
        const auto made = std::find_if(events.begin(), events.end(), [&graph](const database::StoryGraphNode& event) {
            return !graph.eventIds.contains(event.id);
        });
        QCOMPARE(graph.laneOf(*made), graph.laneId);
        // The default label is stored data and stays Chinese although the interface is set to
        // English.
        QCOMPARE(made->label, QStringLiteral("新事件"));
        QCOMPARE(body.selectedNodeId(), std::optional<QString>(made->id));
        // Closing the inspector ends the task. The event is already stored by then, and no message
        // is shown.
        layer->dismiss();
        run(std::move(adding));
        QVERIFY(graph.messages.isEmpty());
    }

    // An empty title marks the row in which no dialog may open. The dialog titles are expected in
    // Chinese under the English interface, while its body text follows the language.
    void deleting_data() {
        QTest::addColumn<QString>("what");  // "lane", "event" or "protagonist"
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("a lane") << "lane" << "删除角色列" << true;
        QTest::newRow("an event") << "event" << "删除事件" << true;
        QTest::newRow("a lane, cancelled") << "lane" << "删除角色列" << false;
        QTest::newRow("the protagonist") << "protagonist" << "" << false;
    }
    void deleting() {
        QFETCH(QString, what);
        QFETCH(QString, title);
        QFETCH(bool, confirmed);
        BondGraph graph;
        LibraryGraphDetailBody& body = graph.show();
        const QString target = what == u"lane"    ? graph.laneId
                               : what == u"event" ? graph.eventIds.front()
                                                  : graph.nodes(kProtagonist).front().id;
        // Read before the deletion, because the node can't be found afterwards and the dialog and
        // the message both name it.
        const QString label = graph.node(target).label;
        body.setSelectedNodeId(target);
        QCoro::Task<void> deleting = body.deleteSelectedBondNode();
        if (title.isEmpty()) {
            run(std::move(deleting));
            // The protagonist can't be deleted, and the refusal is silent: no dialog and no
            // message.
            QVERIFY(test::openPanel(*body.window()) == nullptr);
            QVERIFY(graph.messages.isEmpty());
            QCOMPARE(graph.nodes(kProtagonist).size(), std::size_t(1));
            return;
        }
        app::AppPanelLayer* layer = graph.panel();
        QVERIFY(layer != nullptr);
        const auto titled = layer->findChildren<QLabel*>();
        // The title may stand in a label inside the dialog or in the panel's own options, and
        // either will do.
        QVERIFY(std::any_of(titled.begin(), titled.end(), [&title](QLabel* shown) { return shown->text() == title; }) ||
                layer->options().title == title);
        QVERIFY(std::any_of(titled.begin(), titled.end(), [&label](QLabel* shown) {
            return shown->text() == l10n::AppLocalizations::of().designGraphDeleteDialogBody(label);
        }));
        press(layer, confirmed ? QStringLiteral("bond-delete-confirm-button") : QStringLiteral("bond-delete-cancel"));
        run(std::move(deleting));
        // Cancelling leaves the lane and both its events in the store and shows no message.
        if (!confirmed) {
            QCOMPARE(graph.nodes(kLane).size(), std::size_t(1));
            QCOMPARE(graph.nodes(kEvent).size(), std::size_t(2));
            QVERIFY(graph.messages.isEmpty());
            return;
        }
        QCOMPARE(graph.messages, QStringList{l10n::AppLocalizations::of().designGraphDeletedSnackBar(label)});
        // The deleted node was the selected one, so the selection is empty afterwards.
        QCOMPARE(body.selectedNodeId(), std::optional<QString>());
        // A lane takes its events with it.
        QCOMPARE(graph.nodes(kLane).size(), std::size_t(what == u"lane" ? 0 : 1));
        // The deleted event is the first of the two, "初遇", so "反目" is left. Deleting the lane
        // leaves none.
        QCOMPARE(graph.labels(kEvent), what == u"lane" ? QStringList() : QStringList{QStringLiteral("反目")});
        // After a deleted lane the body holds the protagonist alone, 0 + 0 + 1. After a deleted
        // event it holds 1 + 1 + 1.
        QCOMPARE(body.bundle()->nodes.size(), graph.nodes(kLane).size() + graph.nodes(kEvent).size() + 1);
    }

    void deletingNeedsASelectionOnABondGraph() {
        BondGraph graph;
        LibraryGraphDetailBody& body = graph.show();
        // Nothing is selected, so the task ends with a message and without a dialog. It can
        // therefore be run directly.
        run(body.deleteSelectedBondNode());
        QCOMPARE(graph.messages, QStringList{l10n::AppLocalizations::of().designGraphSelectNodeFirst()});
        // An id the bundle does not hold deletes nothing and says nothing.
        graph.messages.clear();
        body.setSelectedNodeId(QStringLiteral("gone"));
        run(body.deleteSelectedBondNode());
        QVERIFY(graph.messages.isEmpty());
        QVERIFY(test::openPanel(*body.window()) == nullptr);
    }

    void reorderingLanes() {
        BondGraph graph;
        // The second lane is added before the body is shown, so the first load has both lanes,
        // with this one behind the first.
        const QString cousinLane = run(graph.story().bonds().addBondCharacterColumn(graph.cousin, graph.graphId,
                                                                                   graph.workId)).id;
        LibraryGraphDetailBody& body = graph.show();
        // The reorder gets an outline node with just the id and the level set; the other fields
        // keep their defaults.
        story::BondOutlineNode moved;
        moved.id = cousinLane;
        moved.level = story::BondOutlineLevel::relationship;
        const int reloads = graph.reloads;
        // Position 0 is the front, so the later lane must end up with the smaller sort order.
        run(body.reorderBondRelationship(moved, 0));
        QVERIFY(graph.node(cousinLane).sortOrder < graph.node(graph.laneId).sortOrder);
        QCOMPARE(graph.reloads, reloads + 1);
        QVERIFY(graph.messages.isEmpty());
    }

    // The store's refusals show as they stand, and nothing is reloaded or added.
    void refusalsShowAsSnackBars_data() {
        // The text does two jobs: it picks the case in the test below and is the exact message
        // expected. Changing one of them here means changing the comparisons there too.
        QTest::addColumn<QString>("refusal");
        QTest::newRow("not a core character") << "人物关系只允许引用主角或次主角。";
        QTest::newRow("already on the graph") << "该角色已存在于当前人物关系图。";
        QTest::newRow("reordering a missing lane") << "人物关系不存在。";
    }
    void refusalsShowAsSnackBars() {
        QFETCH(QString, refusal);
        BondGraph graph;
        LibraryGraphDetailBody& body = graph.show();
        if (refusal == u"人物关系不存在。") {
            story::BondOutlineNode missing;
            missing.id = QStringLiteral("no-such-lane");
            const int reloads = graph.reloads;
            run(body.reorderBondRelationship(missing, 0));
            QCOMPARE(graph.messages, QStringList{refusal});
            // A refused reorder changed nothing, so no reload follows.
            QCOMPARE(graph.reloads, reloads);
            return;
        }
        QCoro::Task<void> adding = body.addBondCharacterNode();
        story::CharacterMultiPickerSheet* picker = graph.picker();
        QVERIFY(picker != nullptr);
        // The cousin may still be added when chosen here, so the picker accepts the choice. The
        // refusal then has to come from the store at the moment of adding.
        picker->toggleSelection(graph.cousin, true);
        // The character changes while the picker is open.
        if (refusal == u"人物关系只允许引用主角或次主角。") {
            graph.lowerToSupporting(graph.cousin);
        } else {
            run(graph.story().bonds().addBondCharacterColumn(graph.cousin, graph.graphId, graph.workId));
        }
        // Counted after the change above and before confirming. In the duplicate case the cousin's
        // lane is already there, so the number is 2 and must stay 2; in the other case it is 1.
        const std::size_t lanes = graph.nodes(kLane).size();
        picker->confirm();
        run(std::move(adding));
        QCOMPARE(graph.messages, QStringList{refusal});
        QCOMPARE(graph.nodes(kLane).size(), lanes);
        // After a refusal the picker is closed and no inspector follows, since there is no new
        // lane to edit.
        QVERIFY(test::openPanel(*body.window()) == nullptr);
    }

private:
    // Optional, so that init can create it and cleanup can end it around each test while the class
    // object lives on.
    std::optional<test::ScopedLanguage> texts_;
};

QUILLORY_TEST_CLASS(LibraryGraphBondEditingTest)
#include "library_graph_bond_editing_test.moc"

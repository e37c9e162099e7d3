/*
 * Runs a whole rhythm workspace, with its map, outline panel, drawer, toolbar and reader, and
 * checks that selection, collapsed ids, stored outline state and host callbacks stay in step. A
 * test fills a WorkspaceRig with rows, chapters or stored values, starts a workspace from it, and
 * acts through the workspace, its map or the controller. Results are read from the widgets, from
 * the rig's memory or from the calls the rig recorded. Stored values have to be written before the
 * restore, and work that is put off past the current frame needs rig.settle() before it is
 * checked.
 */
#include "product_look.h"
#include "rhythm_sheet_fixture.h"
#include "rhythm_workspace_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "features/story/presentation/rhythm_display_settings_sheet.h"
#include "features/story/presentation/rhythm_map_card.h"
#include "features/story/presentation/rhythm_map_pane.h"
#include "features/story/presentation/rhythm_node_reader_sheet.h"
#include "shared/tree_canvas/tree_outline_drawer.h"
#include "features/story/presentation/rhythm_outline_model.h"
#include "features/story/presentation/rhythm_outline_panel.h"
#include "shared/controls/switch.h"
#include "shared/tree_canvas/tree_canvas_view.h"
#include "shared/tree_canvas/tree_drag_reorder_controller.h"
#include "shared/tree_canvas/tree_node_collapse_toggle.h"
#include "shared/tree_canvas/tree_viewport_math.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QTest>

using namespace quillory;
using namespace quillory::story;

namespace rhythm_tree_workspace_test {

using namespace quillory::test::rhythm_workspace;

// Stored outline states.
constexpr const char* kSavedState = R"({"collapsed":["s2"],"selected":"m1","showPanel":false})";
// The selected id matches no node, so the restore has to end with no selection while showPanel is
// still followed.
constexpr const char* kGoneState = R"({"collapsed":[],"selected":"zzz","showPanel":true})";
// Kept under a different graph's key. It collapses s1, so reading the wrong key would show up in
// the check that s1 is open.
constexpr const char* kOtherState = R"({"collapsed":["s1"],"selected":"s2","showPanel":true})";
// Compared as a whole string, so the order of the keys and the spacing count as well.
constexpr const char* kAfterRestore = R"({"collapsed":["s2"],"selected":"m2","showPanel":true})";
// Differs from the first graph's state in selection and panel, so the test can tell which of the
// two was restored.
constexpr const char* kSecondGraph = R"({"collapsed":[],"selected":null,"showPanel":false})";
// A piece of the stored text, looked for with contains so that the other fields do not matter. The
// closing quote keeps a longer id such as s10 from matching.
constexpr const char* kSelectedS1 = R"("selected":"s1")";
constexpr const char* kPanelHidden = R"("showPanel":false)";

// The global point of a card's centre on the canvas.
QPointF cardCentre(RhythmTreeWorkspace& workspace, const QString& id) {
    // The laid-out rectangle is in scene coordinates and is mapped to the canvas and then to the
    // screen, the form the drag calls take. The result depends on where the map is scrolled, so
    // take it just before use. The id must be on the map, as the node is used directly.
    tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
    const tree_canvas::TreeCanvasNode* node = canvas->graph()->node(id);
    return canvas->canvasLocalToGlobal(canvas->sceneToCanvasLocal(node->rect().center()));
}

// A canvas without a graph counts as not holding the id; otherwise a found id has an index of zero
// or more.
bool onMap(RhythmTreeWorkspace& workspace, const QString& id) {
    const tree_canvas::TreeCanvasGraph* graph = workspace.map()->canvas()->graph();
    return graph && graph->indexOf(id) >= 0;
}

// Looks by type through the card's direct children only. An id without a card gives false, so a
// check for a missing toggle should first make sure the card is there.
bool hasToggle(RhythmTreeWorkspace& workspace, const QString& id) {
    tree_canvas::TreeCanvasCardItem* card = workspace.map()->canvas()->card(id);
    if (!card) return false;
    for (QGraphicsItem* child : card->childItems()) {
        if (dynamic_cast<tree_canvas::TreeNodeCollapseToggle*>(child)) return true;
    }
    return false;
}

// Every card on the map as it reads: title, range line, summary, size and
// laid-out place.
QStringList mapCards(RhythmTreeWorkspace& workspace) {
    // Lists the cards in the graph's own order, so two maps compare equal only if that order
    // agrees too.
    QStringList cards;
    tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
    for (const tree_canvas::TreeCanvasNode& node : canvas->graph()->nodes()) {
        auto* card = dynamic_cast<RhythmMapNodeCard*>(canvas->card(node.id));
        // One card that is missing or of another type empties the whole list. Two such lists would
        // compare equal, so callers check for an empty list first.
        if (!card) return {};
        // The size and place come last: a card 200 wide and 80 high, laid out at 0 and 40, ends in
        // |200x80@0,40.
        cards << QStringLiteral("%1|%2|%3|%4|%5x%6@%7,%8")
                     .arg(node.id, card->title(), card->rangeLine(), card->summaryLine())
                     .arg(card->nodeSize().width())
                     .arg(card->nodeSize().height())
                     .arg(node.position.x())
                     .arg(node.position.y());
    }
    return cards;
}

int chapterCardsOnMap(RhythmTreeWorkspace& workspace) {
    int count = 0;
    for (const tree_canvas::TreeCanvasNode& node : workspace.map()->canvas()->graph()->nodes()) {
        // Relies on body chapters having ids ch0, ch1 and so on. The unassigned group's card is
        // not counted, as the test that gets 0 with that card on the map shows.
        if (node.id.startsWith(QStringLiteral("ch"))) ++count;
    }
    return count;
}

}  // namespace rhythm_tree_workspace_test

using namespace rhythm_tree_workspace_test;

class RhythmTreeWorkspaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. It works off events still
    // queued from the last one, so they do not run in the middle of the next.
    void init() { QCoreApplication::processEvents(); }

    void restoresOnlyItsOwnGraphsState_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("panel");
        QTest::newRow("saved") << QString::fromLatin1(kSavedState) << "m1" << false;
        QTest::newRow("gone") << QString::fromLatin1(kGoneState) << "" << true;
    }
    void restoresOnlyItsOwnGraphsState() {
        QFETCH(QString, stored);
        QFETCH(QString, selected);
        QFETCH(bool, panel);
        WorkspaceRig rig;
        // Both states have to be in memory before start, because the workspace has finished its
        // restore when start returns.
        rig.memory->write(RhythmTreeViewPreferencesStore::outlineStateKey(QStringLiteral("g")), stored);
        rig.memory->write(RhythmTreeViewPreferencesStore::outlineStateKey(QStringLiteral("other")),
                          QString::fromLatin1(kOtherState));
        RhythmTreeWorkspace& workspace = rig.start();
        QVERIFY(workspace.isOutlineStateReady());
        // No selection becomes an empty string here, which is how the data rows write it.
        QCOMPARE(workspace.selectedNodeId().value_or(QString()), selected);
        QCOMPARE(workspace.showsOutlinePanel(), panel);
        QCOMPARE(workspace.outlinePanel()->isVisible(), panel);
        QVERIFY(!workspace.collapsedNodeIds().contains(QStringLiteral("s1")));
        // The toolbar is never restored.
        QVERIFY(!workspace.toolbarNodeId());
    }

    void writesNothingBeforeTheStateIsRestored() {
        WorkspaceRig rig;
        // Built by hand instead of through start, so the test can act while the restore is still
        // to come.
        rig.workspace = std::make_unique<RhythmTreeWorkspace>(rig.inputs());
        QVERIFY(!rig.workspace->isOutlineStateReady());
        rig.workspace->selectNode(QStringLiteral("s1"));
        rig.workspace->toggleOutlineEntry(QStringLiteral("s1"), true);
        // Neither the selection nor the toggle may be stored yet: a write at this point could
        // replace the stored state before it has been read.
        QVERIFY(rig.saved().isEmpty());
        rig.settle();
        QVERIFY(rig.workspace->isOutlineStateReady());
        rig.workspace->selectNode(QStringLiteral("m2"));
        QCOMPARE(rig.saved(), QString::fromLatin1(kAfterRestore));
    }

    void anotherGraphClearsSelectionAndToolbarAfterTheFrame() {
        WorkspaceRig rig;
        RhythmTreeWorkspace& workspace = rig.start();
        workspace.selectNode(QStringLiteral("s1"));
        QVERIFY(workspace.toolbar());
        // Written before the switch, so the restore for g2 finds it once the frame is over.
        rig.memory->write(RhythmTreeViewPreferencesStore::outlineStateKey(QStringLiteral("g2")),
                          QString::fromLatin1(kSecondGraph));
        workspace.setInputs(rig.inputs(QStringLiteral("g2")));
        // Still this frame: nothing has been cleared yet, and nothing is written for the new graph.
        QCOMPARE(workspace.selectedNodeId(), std::optional<QString>(QStringLiteral("s1")));
        QVERIFY(!workspace.isOutlineStateReady());
        rig.settle();
        QVERIFY(!workspace.selectedNodeId());
        QVERIFY(!workspace.toolbarNodeId());
        QVERIFY(!workspace.toolbar());
        QVERIFY(!workspace.showsOutlinePanel());
        QVERIFY(workspace.collapsedNodeIds().isEmpty());
        // The first graph's stored state still names s1. Clearing the selection for the new graph
        // must not be written back under the old graph's key.
        QVERIFY(rig.saved().contains(QString::fromLatin1(kSelectedS1)));
    }

    void theSameGraphWithANewBundleKeepsItsStateAndReloadsChapters() {
        WorkspaceRig rig;
        RhythmTreeWorkspace& workspace = rig.start();
        QCOMPARE(rig.loads, 1);
        workspace.selectNode(QStringLiteral("m1"));
        workspace.toggleOutlineEntry(QStringLiteral("s1"), true);
        // Copied before the new inputs arrive, so the list can be compared with the one that is
        // left after the reload.
        const QStringList collapsed = workspace.collapsedNodeIds();
        // Changes only the rig. The workspace gets the nine chapters through setInputs and the
        // second load, which the size check below confirms.
        rig.chapters = bodyChapters(9);
        workspace.setInputs(rig.inputs());
        rig.settle();
        QCOMPARE(rig.loads, 2);
        QCOMPARE(workspace.chapters().body().size(), std::size_t(9));
        QCOMPARE(workspace.selectedNodeId(), std::optional<QString>(QStringLiteral("m1")));
        QCOMPARE(workspace.collapsedNodeIds(), collapsed);
        QVERIFY(workspace.toolbar());
    }

    // The host's new rows after a retitle: only that card is made again, and
    // the map reads as one built afresh over the same rows.
    void newRowsRemakeOnlyTheChangedCard() {
        WorkspaceRig rig;
        RhythmTreeWorkspace& workspace = rig.start();
        // The third argument switches summaries on; std::nullopt leaves a preference as it is.
        workspace.updatePreferences(workspace.preferences().copyWith(std::nullopt, std::nullopt, true));
        workspace.map()->toggleCollapse(QStringLiteral("s1"));
        // Opens chapter cards as well, so the test also proves that cards made from chapters
        // survive a change of rows.
        workspace.map()->toggleChapterExpansion(QStringLiteral("m1"));
        QVERIFY(chapterCardsOnMap(workspace) > 0);
        QHash<QString, tree_canvas::TreeCanvasCardItem*> before;
        for (const tree_canvas::TreeCanvasNode& node : workspace.map()->canvas()->graph()->nodes()) {
            // Keeps the pointers only to compare them. A replaced card may be gone by then, so
            // they must not be followed.
            before.insert(node.id, workspace.map()->canvas()->card(node.id));
        }
        for (database::StoryBlock& block : rig.rows.blocks) {
            // Blocks are named after their node with b- in front, so this retitles the beat m1.
            if (block.id == QStringLiteral("b-m1")) block.title = QStringLiteral("The long night on the river road");
        }
        // The checks follow without a settle, so the new rows have to be on the map when this call
        // returns.
        workspace.updateRows(rig.inputs(), std::nullopt);
        QStringList remade;
        for (const tree_canvas::TreeCanvasNode& node : workspace.map()->canvas()->graph()->nodes()) {
            // An id that was not there before gives a null pointer and counts as remade. A card
            // that vanished is not noticed here; the comparison with the fresh map catches that.
            if (workspace.map()->canvas()->card(node.id) != before.value(node.id)) remade << node.id;
        }
        QCOMPARE(remade, QStringList{"m1"});

        // A second rig gets the changed rows from the start and then the same three steps, since
        // preferences, open stages and open chapters all alter the map. Any difference must then
        // come from updating in place.
        WorkspaceRig fresh;
        fresh.rows = rig.rows;
        RhythmTreeWorkspace& rebuilt = fresh.start();
        rebuilt.updatePreferences(rebuilt.preferences().copyWith(std::nullopt, std::nullopt, true));
        rebuilt.map()->toggleCollapse(QStringLiteral("s1"));
        rebuilt.map()->toggleChapterExpansion(QStringLiteral("m1"));
        // Guards the comparison below, which would also pass if both lists were empty.
        QVERIFY(!mapCards(rebuilt).isEmpty());
        QCOMPARE(mapCards(workspace), mapCards(rebuilt));
    }

    // The canvas lays a new look out again on its own, keeping the cards; the
    // retitle after it still makes only that card again.
    void aRetitleAfterTheCanvasRestartRemakesOnlyItsCard() {
        WorkspaceRig rig;
        RhythmTreeWorkspace& workspace = rig.start();
        tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
        workspace.map()->toggleCollapse(QStringLiteral("s1"));
        // Read before the preference changes, since the wait below needs the old number to see the
        // restart.
        const int generation = canvas->generation();
        workspace.updatePreferences(workspace.preferences().copyWith(std::nullopt, std::nullopt, true));
        // The restart may come later than the call, so this polls while events run. Taking the
        // cards before it would mix the effects of the restart with those of the retitle.
        QTRY_VERIFY(canvas->generation() > generation);
        // The object name ends in the generation, so it has to change with each restart.
        QCOMPARE(canvas->objectName(), RhythmMapPane::kCanvasKeyPrefix + QString::number(canvas->generation()));
        QHash<QString, tree_canvas::TreeCanvasCardItem*> before;
        // Taken after the restart, so that a changed pointer further down is due to the retitle.
        for (const tree_canvas::TreeCanvasNode& node : canvas->graph()->nodes()) before.insert(node.id, canvas->card(node.id));
        QVERIFY(before.contains(QStringLiteral("m1")));
        for (database::StoryBlock& block : rig.rows.blocks) {
            if (block.id == QStringLiteral("b-m1")) block.title = QStringLiteral("The long night on the river road");
        }
        workspace.updateRows(rig.inputs(), std::nullopt);
        QStringList remade;
        for (const tree_canvas::TreeCanvasNode& node : canvas->graph()->nodes()) {
            if (canvas->card(node.id) != before.value(node.id)) remade << node.id;
        }
        QCOMPARE(remade, QStringList{"m1"});
    }

    void exactly720PixelsIsWide_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // The two widths sit on either side of the limit: 720 is the first wide one and 719 the
        // last narrow one.
        QTest::newRow("720") << 720 << true;
        QTest::newRow("719") << 719 << false;
    }
    void exactly720PixelsIsWide() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        WorkspaceRig rig;
        RhythmTreeWorkspace& workspace = rig.start(width);
        QCOMPARE(workspace.isWideLayout(), wide);
        QCOMPARE(workspace.outlinePanel()->isVisible(), wide);
        // The same command has two results. In the wide layout it hides the panel that was showing
        // and stores that; in the narrow one it opens a drawer over the map.
        rig.controller.showOutline();
        if (wide) {
            QVERIFY(!workspace.outlinePanel()->isVisible());
            QVERIFY(!workspace.drawer());
            QVERIFY(rig.saved().contains(QString::fromLatin1(kPanelHidden)));
        } else {
            QVERIFY(workspace.drawer());
            // The cast drops the part below a whole pixel, as widget widths are integers.
            QCOMPARE(workspace.drawer()->panel()->width(), int(width * tree_canvas::TreeOutlineDrawer::kWidthFraction));
            // A tap on the barrier keeps it; Back closes it.
            QTest::mouseClick(workspace.drawer(), Qt::LeftButton, {}, QPoint(width - 10, 300));
            QVERIFY(!workspace.drawer()->isClosing());
            QTest::keyClick(workspace.drawer(), Qt::Key_Escape);
            // The drawer does not have to be gone as soon as the key is handled, so the test waits
            // up to two seconds for the pointer to become null.
            QVERIFY(QTest::qWaitFor([&] { return workspace.drawer() == nullptr; }, 2000));
        }
    }

    void aDetachedControllerDoesNothing() {
        WorkspaceRig rig;
        rig.start();
        // Destroying the workspace has to detach the controller. The two calls after it only need
        // to return without reaching for the destroyed workspace.
        rig.workspace.reset();
        QVERIFY(!rig.controller.isAttached());
        rig.controller.showOutline();
        rig.controller.showDisplaySettings();
    }

    void beatsShowTheirChaptersOneAtATime() {
        WorkspaceRig rig;
        // This beat of s2 spans chapters 20 to 21, beyond those that are loaded. It therefore has
        // nothing to open, which is why its card gets no toggle below.
        rig.rows.node(QStringLiteral("m3"), QStringLiteral("rhythm_minor"), 20, 21, 0, QStringLiteral("b-s2"));
        RhythmTreeWorkspace& workspace = rig.start();
        RhythmMapPane& map = *workspace.map();
        QVERIFY(!onMap(workspace, QStringLiteral("m1")));
        map.toggleCollapse(QStringLiteral("s1"));
        QVERIFY(onMap(workspace, QStringLiteral("m1")));
        // Opening a stage on the map selects it as well.
        QCOMPARE(workspace.selectedNodeId(), std::optional<QString>(QStringLiteral("s1")));
        // Single-expand: opening s2 on the map collapses s1 again.
        map.toggleCollapse(QStringLiteral("s2"));
        QVERIFY(!onMap(workspace, QStringLiteral("m1")));
        QVERIFY(onMap(workspace, QStringLiteral("m3")));
        QVERIFY(!hasToggle(workspace, QStringLiteral("m3")));
        // Brings m1 back onto the map, which the checks on its toggle and chapters need.
        map.toggleCollapse(QStringLiteral("s1"));
        QVERIFY(hasToggle(workspace, QStringLiteral("m1")));

        // Sets the starting point: s1 is the stored selection now, so finding it again after m1 is
        // opened shows that nothing was written in between.
        QVERIFY(rig.saved().contains(QString::fromLatin1(kSelectedS1)));
        map.toggleChapterExpansion(QStringLiteral("m1"));
        QCOMPARE(workspace.selectedNodeId(), std::optional<QString>(QStringLiteral("m1")));
        // Opening a beat's chapters selects it without writing the outline state.
        QVERIFY(rig.saved().contains(QString::fromLatin1(kSelectedS1)));
        // Chapter 2 lies in both beats and belongs to the first.
        QVERIFY(onMap(workspace, QStringLiteral("ch0")));
        // Ids count from 0 and chapters from 1, so ch1 is chapter 2, the one both beats cover.
        QVERIFY(onMap(workspace, QStringLiteral("ch1")));
        map.toggleChapterExpansion(QStringLiteral("m2"));
        // Opening the chapters of m2 closes those of m1, so only one beat shows chapters at a
        // time.
        QVERIFY(!onMap(workspace, QStringLiteral("ch0")));
        QVERIFY(onMap(workspace, QStringLiteral("ch2")));
        QVERIFY(onMap(workspace, QStringLiteral("ch3")));
        // A beat collapsed in the shared set shows no chapters, even when it is the opened one.
        workspace.toggleOutlineEntry(QStringLiteral("m2"), false);
        QVERIFY(!onMap(workspace, QStringLiteral("ch2")));
    }

    void theUnassignedGroupShowsFiftyAndIsNeverSelected() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        WorkspaceRig rig;
        // Of the 64 chapters 4 lie in beats, which leaves 60 for the group. The title gives both
        // numbers, and opening the group adds 50 cards, not 60.
        rig.chapters = bodyChapters(64);
        RhythmTreeWorkspace& workspace = rig.start();
        auto* group = dynamic_cast<RhythmMapNodeCard*>(workspace.map()->canvas()->card(kRhythmUnassignedChaptersId));
        QVERIFY(group);
        QCOMPARE(group->title(), QStringLiteral("Unassigned chapters (first 50 of 60)"));
        QVERIFY(group->rangeLine().isEmpty());
        QCOMPARE(chapterCardsOnMap(workspace), 0);
        // The card's signals are sent by hand, so the map's reaction is tested without depending
        // on where the card is drawn.
        Q_EMIT group->pressed({});
        Q_EMIT group->tapped({});
        QVERIFY(!workspace.selectedNodeId());
        workspace.map()->toggleUnassignedChapters();
        QCOMPARE(chapterCardsOnMap(workspace), 50);
        // Collapsing the book leaves the group.
        workspace.toggleOutlineEntry(QStringLiteral("book"), false);
        QVERIFY(onMap(workspace, kRhythmUnassignedChaptersId));
        // The stages go with the book, while the group stays although the book is closed.
        QVERIFY(!onMap(workspace, QStringLiteral("s1")));
    }

    void aPressSelectsAndATapOnTheSelectedCardOpens() {
        WorkspaceRig rig;
        RhythmTreeWorkspace& workspace = rig.start();
        workspace.map()->toggleCollapse(QStringLiteral("s1"));
        workspace.map()->toggleChapterExpansion(QStringLiteral("m1"));
        auto* chapter = workspace.map()->canvas()->card(QStringLiteral("ch0"));
        QVERIFY(chapter);
        // The press alone has to select the chapter and bring up its toolbar; no tap follows.
        Q_EMIT chapter->pressed({});
        QCOMPARE(workspace.toolbarNodeId(), std::optional<QString>(QStringLiteral("ch0")));
        QVERIFY(workspace.toolbar()->findChild<QAbstractButton*>(QStringLiteral("rhythm-toolbar-add-chapter")));
        // A chapter card shows its display number and no summary.
        auto* card = dynamic_cast<RhythmMapNodeCard*>(chapter);
        // No language is fixed here, so the number may end the line, as in "Ch. 1", or stand
        // between two spaces.
        QVERIFY(card->rangeLine().endsWith(QStringLiteral("1")) || card->rangeLine().contains(QStringLiteral(" 1 ")));
    }

    void summariesChangeCardHeightsButNotBlankOnes() {
        WorkspaceRig rig;
        for (database::StoryBlock& block : rig.rows.blocks) {
            if (block.id == QStringLiteral("b-s1")) block.summary = QStringLiteral("The caravan leaves the city and the road turns north.");
            // Three spaces have to count as no summary at all, or the card would grow for an empty
            // line.
            if (block.id == QStringLiteral("b-s2")) block.summary = QStringLiteral("   ");
        }
        RhythmTreeWorkspace& workspace = rig.start();
        // Looks the card up at each call, so it gives the present height even if the card was
        // replaced.
        const auto height = [&](const QString& id) { return workspace.map()->canvas()->card(id)->nodeSize().height(); };
        const double book = height(QStringLiteral("book"));
        const double s1 = height(QStringLiteral("s1"));
        const double s2 = height(QStringLiteral("s2"));
        // Turns summaries on. Of the three cards only s1 may grow: s2 has a blank summary and the
        // book has none.
        workspace.updatePreferences(workspace.preferences().copyWith(std::nullopt, std::nullopt, true));
        QVERIFY(height(QStringLiteral("s1")) > s1);
        QCOMPARE(height(QStringLiteral("s2")), s2);
        QCOMPARE(height(QStringLiteral("book")), book);
        // The preference also has to reach the store, not just the map.
        QVERIFY(rig.memory->value(RhythmTreeViewPreferencesStore::kShowSummaryKey).value_or(QVariant()).toBool());
    }

    // After a preface the first body chapter is storage number 2 and display number 1.
    void aChapterCardShowsItsDisplayNumber() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        WorkspaceRig rig;
        database::StoryChapter preface = bodyChapters(1, 0).front();
        preface.id = QStringLiteral("pre");
        preface.kind = QStringLiteral("preface");
        // The second argument shifts the chapters by one to leave room for the preface. The ids
        // shift too, so the first body chapter is ch1 here and not ch0.
        rig.chapters = bodyChapters(8, 1);
        rig.chapters.insert(rig.chapters.begin(), preface);
        RhythmTreeWorkspace& workspace = rig.start();
        workspace.map()->toggleCollapse(QStringLiteral("s1"));
        workspace.map()->toggleChapterExpansion(QStringLiteral("m1"));
        auto* card = dynamic_cast<RhythmMapNodeCard*>(workspace.map()->canvas()->card(QStringLiteral("ch1")));
        QVERIFY(card);
        // The chapter's storage number would have given "Ch. 2".
        QCOMPARE(card->rangeLine(), QStringLiteral("Ch. 1"));
        QVERIFY(card->summaryLine().isEmpty());
    }

    // Neither the book nor a stage's only beat has a sibling to move among.
    void aLongPressThatCannotDragShowsTheToolbar_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("book") << QStringLiteral("book");
        QTest::newRow("only beat") << QStringLiteral("m3");
    }
    void aLongPressThatCannotDragShowsTheToolbar() {
        QFETCH(QString, id);
        WorkspaceRig rig;
        // Makes m3 the only beat of s2. The stage is opened below, because a beat is on the map
        // only while its stage is open.
        rig.rows.node(QStringLiteral("m3"), QStringLiteral("rhythm_minor"), 5, 6, 0, QStringLiteral("b-s2"));
        RhythmTreeWorkspace& workspace = rig.start();
        workspace.toggleOutlineEntry(QStringLiteral("s2"), true);
        QVERIFY(onMap(workspace, id));
        // With nowhere to move to, the long press must not start a drag and falls back to
        // selecting the node and showing its toolbar.
        workspace.map()->startNodeDrag(id, cardCentre(workspace, id));
        QVERIFY(!workspace.map()->dragController()->isDragging());
        QCOMPARE(workspace.toolbarNodeId(), std::optional<QString>(id));
        QVERIFY(workspace.toolbar());
        // Ending a drag that never began must neither hide the toolbar nor report a reorder.
        workspace.map()->endNodeDrag();
        QCOMPARE(workspace.toolbarNodeId(), std::optional<QString>(id));
        QVERIFY(rig.reorders.isEmpty());
    }

    // The opened chapters come into view wherever the map had been moved.
    void openingABeatsChaptersFitsTheMap() {
        WorkspaceRig rig;
        RhythmTreeWorkspace& workspace = rig.start();
        tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
        // Without a move time the map jumps to its new place instead of gliding there.
        canvas->setMoveDuration(0);
        workspace.toggleOutlineEntry(QStringLiteral("s1"), true);
        // Pushes the map far out of view, after s1 is opened, so that only opening the chapters
        // can bring it back.
        canvas->setViewportMatrix(QTransform::fromTranslate(-4000, -4000));
        workspace.map()->toggleChapterExpansion(QStringLiteral("m1"));
        QVERIFY(onMap(workspace, QStringLiteral("ch0")));
        // Worked out after the chapters are on the map, because their cards widen the bounds. The
        // result is optional, so it is checked before use.
        const std::optional<QTransform> fit =
            tree_canvas::fitMatrix(canvas->graph()->bounds(), canvas->viewport()->size());
        QVERIFY(fit);
        QTRY_COMPARE(canvas->viewportMatrix(), *fit);
    }

    void addActHidesTheToolbarAndEditKeepsIt() {
        WorkspaceRig rig;
        RhythmTreeWorkspace& workspace = rig.start();
        workspace.selectNode(QStringLiteral("book"));
        auto* add = workspace.toolbar()->findChild<QAbstractButton*>(QStringLiteral("rhythm-toolbar-add-act"));
        QVERIFY(add);
        add->click();
        // Adding an act takes the toolbar away, so a node has to be selected again before the edit
        // button can be pressed.
        QVERIFY(!workspace.toolbarNodeId());
        QCOMPARE(rig.added, QStringList{QStringLiteral("child:book")});
        workspace.selectNode(QStringLiteral("s1"));
        workspace.toolbar()->findChild<QAbstractButton*>(QStringLiteral("rhythm-toolbar-edit"))->click();
        QCOMPARE(workspace.toolbarNodeId(), std::optional<QString>(QStringLiteral("s1")));
        QCOMPARE(rig.edited, QStringList{QStringLiteral("s1")});
    }

    // The map counts every child of the book; the host moves a stage among stages.
    void aDropIndexCountsOnlySiblingsOfTheSameLevel() {
        WorkspaceRig rig;
        database::StoryChapter preface = bodyChapters(1, 0).front();
        preface.id = QStringLiteral("pre");
        preface.kind = QStringLiteral("preface");
        rig.chapters = bodyChapters(8, 1);
        rig.chapters.insert(rig.chapters.begin(), preface);
        RhythmTreeWorkspace& workspace = rig.start();
        // A derived preface has its own map id, made of this prefix and the chapter's id.
        const QString prefaceId = kRhythmAncillaryIdPrefix + QStringLiteral("pre");
        QVERIFY(onMap(workspace, prefaceId));
        tree_canvas::TreeDragReorderController& drag = *workspace.map()->dragController();
        // Below s2 (before the group): one stage stands before the slot.
        workspace.map()->startNodeDrag(QStringLiteral("s1"), cardCentre(workspace, QStringLiteral("s1")));
        QVERIFY(drag.isDragging());
        const QPointF s2 = cardCentre(workspace, QStringLiteral("s2"));
        // A point 20 below the centre of s2 picks the slot after it.
        drag.update(s2 + QPointF(0, 20));
        // With s1 lifted out, the preface and s2 stand before the slot, so the map's index is 2.
        // The preface is not a stage, so the host is given 1, recorded as s1@1.
        QCOMPARE(drag.session()->dropIndex, std::optional<int>(2));
        workspace.map()->endNodeDrag();
        QCOMPARE(rig.reorders, QStringList{QStringLiteral("s1@1")});
        QCOMPARE(workspace.toolbarNodeId(), std::optional<QString>(QStringLiteral("s1")));
        // The derived preface stands for the book: no drag, no toolbar.
        workspace.map()->startNodeDrag(prefaceId, cardCentre(workspace, prefaceId));
        QVERIFY(!drag.isDragging());
        QCOMPARE(workspace.toolbarNodeId(), std::optional<QString>(prefaceId));
        // The node id is set although no toolbar is built, so toolbarNodeId alone does not tell
        // whether a toolbar is showing.
        QVERIFY(!workspace.toolbar());
        QCOMPARE(rig.reorders.size(), 1);
    }

    // A derived preface carries the book's graph node: its reader offers no edit and no actions.
    void aDerivedPrefaceOpensReadOnly_data() {
        QTest::addColumn<bool>("preface");
        QTest::newRow("preface") << true;
        QTest::newRow("stage") << false;
    }
    void aDerivedPrefaceOpensReadOnly() {
        QFETCH(bool, preface);
        test::rhythm_sheets::SheetHost host;
        WorkspaceRig rig;
        database::StoryChapter prefaceChapter = bodyChapters(1, 0).front();
        prefaceChapter.id = QStringLiteral("pre");
        prefaceChapter.kind = QStringLiteral("preface");
        rig.chapters = bodyChapters(8, 1);
        rig.chapters.insert(rig.chapters.begin(), prefaceChapter);
        RhythmTreeWorkspaceInputs inputs = rig.inputs();
        // Both callbacks are given in both rows. A missing edit or summarize button is then due to
        // the preface and not to a host that cannot save or summarize.
        inputs.onSaveNode = [](database::StoryGraphNode, QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
        inputs.onSummarizeNode = [](RhythmTreeOutlineNode) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        // Made as a child of the host window rather than through rig.start, so the reader opens
        // over a window where host.panel() can find it.
        auto* workspace = new RhythmTreeWorkspace(std::move(inputs), &host.window);
        workspace->resize(host.window.size());
        workspace->show();
        rig.settle();
        const QString id = preface ? kRhythmAncillaryIdPrefix + QStringLiteral("pre") : QStringLiteral("s1");
        workspace->openNodeReader(id);
        QVERIFY(QTest::qWaitFor([&] { return host.panel() != nullptr; }, 5000));
        auto* reader = host.panel()->findChild<RhythmNodeReaderSheet*>();
        QVERIFY(reader);
        QCOMPARE(reader->node().id(), id);
        // The expected value flips with the row: the stage must have both buttons, which also
        // proves that their names are still right.
        QCOMPARE(reader->findChild<QWidget*>(QStringLiteral("rhythm-detail-edit")) != nullptr, !preface);
        QCOMPARE(reader->findChild<QWidget*>(QStringLiteral("rhythm-detail-summarize")) != nullptr, !preface);
        QCOMPARE(workspace->selectedNodeId(), std::optional<QString>(id));
        // Only a real node is told to the host.
        QCOMPARE(rig.selectedGraphNodes, preface ? QStringList{QStringLiteral("book")} : QStringList{QStringLiteral("s1")});
        // The host outlives the rig, as it was declared first. Deleting the workspace here keeps
        // it from living on after the rig that its inputs came from.
        delete workspace;
    }

    // The reader's notices are the host's toasts: the next one takes the last away.
    void aReaderNoticeReplacesTheLastOne() {
        test::rhythm_sheets::SheetHost host;
        const app::AppToastService toasts([&host] { return &host.window; });
        std::vector<app::ToastHandle> shown;
        WorkspaceRig rig;
        RhythmTreeWorkspaceInputs inputs = rig.inputs();
        inputs.onGenerateChildren = [](RhythmTreeOutlineNode) -> QCoro::Task<void> { co_return; };
        // The callback uses toasts and shown by reference, so both are declared before the
        // workspace and outlast it. Each handle is kept for the checks and also returned to the
        // caller.
        inputs.showMessage = [&toasts, &shown](const QString& text) {
            shown.push_back(toasts.showInfo(text));
            return shown.back();
        };
        auto* workspace = new RhythmTreeWorkspace(std::move(inputs), &host.window);
        workspace->resize(host.window.size());
        workspace->show();
        rig.settle();
        workspace->openNodeReader(QStringLiteral("s1"));
        QVERIFY(QTest::qWaitFor([&] { return host.panel() != nullptr; }, 5000));
        auto* generate = host.panel()->findChild<QAbstractButton*>(QStringLiteral("rhythm-detail-generate"));
        QVERIFY(generate);
        // A stage without a summary cannot generate: each press says so.
        generate->click();
        generate->click();
        // Two presses give two notices; the second is not swallowed as a repeat of the first.
        QCOMPARE(shown.size(), std::size_t(2));
        QVERIFY(!shown.front().isShowing());
        QVERIFY(shown.back().isShowing());
        delete workspace;
    }

    void displaySettingsApplyAtOnce() {
        WorkspaceRig rig;
        RhythmTreeWorkspace& workspace = rig.start();
        // The form is used without its sheet. Each change goes straight to updatePreferences, so
        // there is no confirming step to wait for.
        RhythmDisplaySettingsForm form(workspace.preferences(),
                                       [&](const RhythmTreeViewPreferences& next) { workspace.updatePreferences(next); });
        QVERIFY(form.orientationButton(tree_canvas::TreeOrientation::RightDown)->isChecked());
        form.orientationButton(tree_canvas::TreeOrientation::RightDown)->click();
        // No edge style is stored up to here, so the value read after the next click must come
        // from that click.
        QVERIFY(!rig.memory->value(RhythmTreeViewPreferencesStore::kEdgeStyleKey));
        form.edgeStyleButton(tree_canvas::TreeEdgeStyle::Dashed)->click();
        QCOMPARE(rig.memory->value(RhythmTreeViewPreferencesStore::kEdgeStyleKey).value_or(QVariant()).toString(),
                 QStringLiteral("dashed"));
        // Both on/off settings are the shared switch, under their keys.
        QCOMPARE(form.findChild<controls::Switch*>(QStringLiteral("rhythm-summary-switch")),
                 form.summarySwitch());
        QCOMPARE(form.findChild<controls::Switch*>(QStringLiteral("rhythm-single-expand-switch")),
                 form.singleExpandSwitch());
        form.summarySwitch()->click();
        QVERIFY(workspace.preferences().showSummary);
        // The last two parts follow the dashed click and the summary switch; the first is still
        // null after all three clicks.
        QCOMPARE(RhythmMapPane::layoutSignature(workspace.preferences()), QStringLiteral("null:dashed:true"));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    void screenshots() {
        QFETCH(QString, language);
        // Both are set before any workspace is built and hold for all the pictures below.
        const test::ScopedProductLook look;
        const test::ScopedLanguage scoped(language);
        WorkspaceRig rig;
        rig.rows.node(QStringLiteral("m3"), QStringLiteral("rhythm_minor"), 5, 6, 0, QStringLiteral("b-s2"));
        RhythmTreeWorkspace& workspace = rig.start(1180, 720);
        workspace.toggleOutlineEntry(QStringLiteral("s1"), true);
        workspace.map()->toggleChapterExpansion(QStringLiteral("m1"));
        workspace.selectNode(QStringLiteral("m1"));
        rig.settle();
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(workspace, QStringLiteral("story/rhythm-workspace-wide-") + language)));

        workspace.map()->startNodeDrag(QStringLiteral("m2"), cardCentre(workspace, QStringLiteral("m2")));
        // A point 30 above the centre of m1 asks for the slot before it, so the picture shows a
        // drag in progress.
        workspace.map()->dragController()->update(cardCentre(workspace, QStringLiteral("m1")) - QPointF(0, 30));
        QCoreApplication::processEvents();
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(workspace, QStringLiteral("story/rhythm-workspace-drag-") + language)));
        // Finishes the drag, so that none is left open while the next workspaces are built.
        workspace.map()->dragController()->end();

        // A width of 420 is below the 720 limit, so showOutline opens the drawer.
        WorkspaceRig narrowRig;
        RhythmTreeWorkspace& narrow = narrowRig.start(420, 760);
        narrowRig.controller.showOutline();
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(narrow, QStringLiteral("story/rhythm-workspace-drawer-") + language)));

        // Declared after the rig, so it is destroyed first and takes its child workspace along
        // while the rig still exists. No delete by hand is needed here.
        test::rhythm_sheets::SheetHost host;
        // A second workspace made from the same rig's inputs. The sheet opens over the host window
        // below, so rig.controller acts on this workspace from now on and not on the first one.
        auto* hosted = new RhythmTreeWorkspace(rig.inputs(), &host.window);
        hosted->resize(host.window.size());
        hosted->show();
        rig.settle();
        rig.controller.showDisplaySettings();
        QVERIFY(QTest::qWaitFor([&] { return host.panel() != nullptr; }, 5000));
        QVERIFY(host.panel()->findChild<RhythmDisplaySettingsForm*>(QStringLiteral("rhythm-display-settings-sheet")));
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(host.window, QStringLiteral("story/rhythm-display-settings-") + language)));
    }
};

QUILLORY_TEST_CLASS(RhythmTreeWorkspaceTest)
#include "rhythm_tree_workspace_test.moc"

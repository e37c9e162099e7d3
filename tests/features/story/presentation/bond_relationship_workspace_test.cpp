/*
 * Exercises the workspace that shows a bond graph as a map canvas with an outline panel or drawer,
 * a toolbar for the chosen node and stored view settings. A BondRig holds the graph bundle, the
 * storage and the lists in which host callbacks are recorded. Tests adjust the bundle or the
 * storage before starting the workspace, and push later bundle changes through a reload. They
 * settle the rig before reading geometry or counts that follow from a layout change. Results are
 * read from the workspace's state, the canvas's generation and matrix, the recorded calls and the
 * saved text.
 */
#include "bond_workspace_fixture.h"

#include "features/story/presentation/bond_display_settings_sheet.h"
#include "features/story/presentation/bond_map_node_card.h"
#include "features/story/presentation/bond_node_toolbar.h"
#include "features/story/presentation/bond_outline_model.h"
#include "features/story/presentation/bond_outline_panel.h"
#include "open_panel.h"
#include "product_look.h"
#include "shared/controls/switch.h"
#include "shared/tree_canvas/tree_canvas_control_button.h"
#include "shared/tree_canvas/tree_canvas_controls.h"
#include "shared/tree_canvas/tree_canvas_card_item.h"
#include "shared/tree_canvas/tree_drag_reorder_controller.h"
#include "shared/tree_canvas/tree_node_collapse_toggle.h"
#include "shared/tree_canvas/tree_outline_drawer.h"
#include "shell/app_panel.h"
#include "test_registry.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QToolButton>
#include <QTreeView>

namespace quillory::test::bond_workspace {
namespace {

// Looks the card up on each call, because an edited node gets a new card and a kept pointer could
// go stale.
tree_canvas::TreeCanvasCardItem* cardOf(BondRelationshipWorkspace& workspace, const QString& id) {
    return workspace.map()->canvas()->card(id);
}

// Converts the node's centre from scene to canvas to global coordinates, the space in which the
// drag functions take their points. The node must be on the map: one hidden under a collapsed lane
// has no graph entry, and its pointer is null.
QPointF cardCentre(BondRelationshipWorkspace& workspace, const QString& id) {
    tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
    return canvas->canvasLocalToGlobal(canvas->sceneToCanvasLocal(canvas->graph()->node(id)->rect().center()));
}

// Applies the canvas's zoom and pan to the scene rectangle, giving the place where the node
// appears in the viewport. The node must be shown, as for cardCentre.
QRectF shownRect(BondRelationshipWorkspace& workspace, const QString& id) {
    tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
    return canvas->viewportMatrix().mapRect(canvas->graph()->node(id)->rect());
}

// Keeps the order in which findChildren returns the buttons, so comparing with a list checks order
// as well as presence. The toolbar must not be null.
QStringList buttonNames(QWidget* toolbar) {
    QStringList names;
    for (const QToolButton* button : toolbar->findChildren<QToolButton*>()) names << button->objectName();
    return names;
}

// A QSet has no dependable order, so the ids are sorted before they are compared with a fixed
// list.
QStringList sorted(const QSet<QString>& ids) {
    QStringList list(ids.cbegin(), ids.cend());
    list.sort();
    return list;
}

// The card's press and tap as the canvas reports them.
void tap(BondRelationshipWorkspace& workspace, const QString& id) {
    tree_canvas::TreeCanvasCardItem* card = cardOf(workspace, id);
    // Emitting the signals skips mouse events and hit testing, so a tap works wherever the card
    // lies, even outside the viewport.
    Q_EMIT card->pressed(QPointF());
    Q_EMIT card->tapped(QPointF());
}

}  // namespace

// The ids recur throughout: p is the protagonist, a and b are lanes, and a1 and a2 are events of
// lane a. Each test has its own rig, so saved state and recorded calls start fresh.
class BondRelationshipWorkspaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { look_.emplace(); }
    void cleanup() { look_.reset(); }

    void aGraphWithoutLanesShowsTheHint() {
        BondRig rig;
        // Keeps none of the lanes, which leaves the protagonist alone on the map.
        rig.bundle = keeping(twoLanes(), {});
        BondRelationshipWorkspace& workspace = rig.start();
        QVERIFY(workspace.emptyHint()->isVisible());
        QCOMPARE(workspace.outlinePanel()->countText(), QStringLiteral("0 relationships"));
        // The protagonist is the outline's first row and the lanes are its children, so no lanes
        // means no child rows there.
        QCOMPARE(workspace.outlinePanel()->model()->rowCount(workspace.outlinePanel()->model()->index(0, 0)), 0);
        workspace.selectNode(QStringLiteral("p"));
        QVERIFY(workspace.toolbar() != nullptr);
        QCOMPARE(buttonNames(workspace.toolbar()), QStringList{QStringLiteral("bond-toolbar-add-relationship")});
        // The lanes arrive in the running workspace through a reload, so the hint has to follow
        // the data and not just the first start.
        rig.bundle = twoLanes();
        rig.reload();
        QVERIFY(!workspace.emptyHint()->isVisible());
    }

    // The protagonist can be neither edited nor deleted from here, and an event offers a further
    // event but no new relationship.
    void theToolbarOffersTheLevelsButtons_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("the protagonist") << QStringLiteral("p") << QStringList{QStringLiteral("bond-toolbar-add-relationship")};
        QTest::newRow("a lane") << QStringLiteral("a")
                                << QStringList{QStringLiteral("bond-toolbar-add-relationship"),
                                               QStringLiteral("bond-toolbar-add-event"), QStringLiteral("bond-toolbar-edit"),
                                               QStringLiteral("bond-toolbar-delete")};
        QTest::newRow("an event") << QStringLiteral("a1")
                                  << QStringList{QStringLiteral("bond-toolbar-add-event"), QStringLiteral("bond-toolbar-edit"),
                                                 QStringLiteral("bond-toolbar-delete")};
    }
    void theToolbarOffersTheLevelsButtons() {
        QFETCH(QString, node);
        QFETCH(QStringList, buttons);
        BondRig rig;
        BondRelationshipWorkspace& workspace = rig.start();
        workspace.selectNode(node);
        QCOMPARE(buttonNames(workspace.toolbar()), buttons);
        // Without the host's callbacks there are no buttons.
        BondRelationshipWorkspaceInputs bare = rig.inputs();
        bare.onAddRelationship = {};
        bare.onAddEvent = {};
        bare.onEditNode = {};
        bare.onDeleteNode = {};
        // The node stays selected while the callbacks disappear, so the toolbar that is already
        // open has to drop its buttons. It must still exist, since buttonNames dereferences it.
        workspace.setInputs(bare);
        QCOMPARE(buttonNames(workspace.toolbar()), QStringList());
    }

    // The suffix of each expected call tells the toolbar's state: "-bar" means it was hidden and
    // "+bar" that it was kept. Only the edit button keeps it.
    void editKeepsTheToolbarAndTheOthersHideIt_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("call");
        QTest::newRow("add relationship") << QStringLiteral("bond-toolbar-add-relationship")
                                          << QStringLiteral("add-relationship-bar");
        QTest::newRow("add event") << QStringLiteral("bond-toolbar-add-event") << QStringLiteral("add-event:a-bar");
        QTest::newRow("edit") << QStringLiteral("bond-toolbar-edit") << QStringLiteral("edit:a+bar");
        QTest::newRow("delete") << QStringLiteral("bond-toolbar-delete") << QStringLiteral("delete:a-bar");
    }
    void editKeepsTheToolbarAndTheOthersHideIt() {
        QFETCH(QString, button);
        QFETCH(QString, call);
        BondRig rig;
        BondRelationshipWorkspace& workspace = rig.start();
        workspace.selectNode(QStringLiteral("a"));
        QTest::mouseClick(workspace.toolbar()->findChild<QToolButton*>(button), Qt::LeftButton);
        QCOMPARE(rig.calls, QStringList{call});
        // The selection survives in every row, even where the toolbar is hidden.
        QCOMPARE(workspace.selectedId(), std::optional<QString>(QStringLiteral("a")));
    }

    void aLongPressDragsOnlyLanesAmongOthers_data() {
        QTest::addColumn<QStringList>("lanes");
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("drags");
        // A single lane has no other place to go, so a long press on it starts no drag.
        QTest::newRow("one lane") << QStringList{QStringLiteral("a")} << QStringLiteral("a") << false;
        QTest::newRow("two lanes") << QStringList{QStringLiteral("a"), QStringLiteral("b")} << QStringLiteral("a") << true;
        QTest::newRow("the protagonist") << QStringList{QStringLiteral("a"), QStringLiteral("b")} << QStringLiteral("p")
                                         << false;
        QTest::newRow("an event") << QStringList{QStringLiteral("a"), QStringLiteral("b")} << QStringLiteral("a1") << false;
    }
    void aLongPressDragsOnlyLanesAmongOthers() {
        QFETCH(QStringList, lanes);
        QFETCH(QString, node);
        QFETCH(bool, drags);
        BondRig rig;
        rig.bundle = keeping(twoLanes(), lanes);
        BondRelationshipWorkspace& workspace = rig.start();
        workspace.map()->startNodeDrag(node, cardCentre(workspace, node));
        QCOMPARE(workspace.map()->dragController()->isDragging(), drags);
        // A drag hides the toolbar. Where no drag begins, the long press brings up the toolbar of
        // the pressed node at once.
        QCOMPARE(workspace.toolbarNodeId(), drags ? std::nullopt : std::optional<QString>(node));
        // Dropped where it started: nothing to reorder; the node's toolbar shows.
        workspace.map()->endNodeDrag();
        QCOMPARE(workspace.toolbarNodeId(), std::optional<QString>(node));
        QVERIFY(workspace.toolbar() != nullptr);
        QVERIFY(rig.calls.isEmpty());
    }

    void aLaneDroppedElsewhereIsReordered() {
        BondRig rig;
        BondRelationshipWorkspace& workspace = rig.start();
        // Collapsing lane a takes its events off the map before the drag. The settle comes first
        // because cardCentre reads positions that the collapse changes.
        workspace.map()->toggleCollapse(QStringLiteral("a"));
        rig.settle();
        tree_canvas::TreeDragReorderController& drag = *workspace.map()->dragController();
        workspace.map()->startNodeDrag(QStringLiteral("b"), cardCentre(workspace, QStringLiteral("b")));
        QVERIFY(drag.isDragging());
        // Moves the pointer 30 pixels above the centre of lane a, which asks for the slot before
        // it. Lane b therefore lands at index 0, recorded as "reorder:b@0".
        drag.update(cardCentre(workspace, QStringLiteral("a")) - QPointF(0, 30));
        QVERIFY(drag.session()->dropIndex.has_value());
        // Taken before the drop, while the drag is still visible.
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(workspace, QStringLiteral("story/bond-workspace-drag"))));
        workspace.map()->endNodeDrag();
        QCOMPARE(rig.calls, QStringList{QStringLiteral("reorder:b@0")});
        QCOMPARE(workspace.toolbarNodeId(), std::optional<QString>(QStringLiteral("b")));
    }

    void singleExpansionCollapsesTheOtherLanes() {
        BondRig rig;
        BondRelationshipWorkspace& workspace = rig.start();
        // Both lanes start expanded, so this first toggle collapses b and leaves a open.
        workspace.map()->toggleCollapse(QStringLiteral("b"));
        rig.settle();
        QCOMPARE(sorted(workspace.collapsedIds()), QStringList{QStringLiteral("b")});
        // Expanding b on the map collapses a.
        workspace.map()->toggleCollapse(QStringLiteral("b"));
        rig.settle();
        QCOMPARE(sorted(workspace.collapsedIds()), QStringList{QStringLiteral("a")});
        QVERIFY(workspace.map()->canvas()->graph()->node(QStringLiteral("a1")) == nullptr);
        // The outline must mirror a change made on the map, not just the canvas.
        QVERIFY(!workspace.outlinePanel()->tree()->isExpanded(workspace.outlinePanel()->model()->indexOf(QStringLiteral("a"))));
        QCOMPARE(workspace.selectedId(), std::optional<QString>(QStringLiteral("b")));
        QCOMPARE(rig.selected.last(), QStringLiteral("b"));
        // Expanding a in the outline collapses b, and selects nothing.
        rig.selected.clear();
        workspace.toggleInOutline(QStringLiteral("a"), true);
        QCOMPARE(sorted(workspace.collapsedIds()), QStringList{QStringLiteral("b")});
        QVERIFY(rig.selected.isEmpty());
        // Collapsing expands nothing; the protagonist leaves the lanes alone.
        workspace.toggleInOutline(QStringLiteral("a"), false);
        QCOMPARE(sorted(workspace.collapsedIds()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // Two toggles bring the protagonist back to where it was, and neither may alter which
        // lanes count as collapsed.
        workspace.map()->toggleCollapse(QStringLiteral("p"));
        workspace.map()->toggleCollapse(QStringLiteral("p"));
        QCOMPARE(sorted(workspace.collapsedIds()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // Off, expanding keeps the others as they are.
        workspace.updatePreferences(workspace.preferences().copyWith(std::nullopt, std::nullopt, std::nullopt, false));
        workspace.map()->toggleCollapse(QStringLiteral("a"));
        QCOMPARE(sorted(workspace.collapsedIds()), QStringList{QStringLiteral("b")});
    }

    void theOutlineStateIsRestoredAndSaved() {
        BondRig rig;
        // Each stored value tests one rule of restoring: the protagonist is dropped from the
        // collapsed ids, a selected id with no node becomes no selection, and a hidden panel is
        // shown anyway. The key belongs to graph g, so the state is written before the start that
        // reads it.
        rig.memory->writeString(BondRelationshipViewPreferencesStore::outlineStateKey(QStringLiteral("g")),
                                QStringLiteral(R"({"collapsed":["p","a"],"selected":"gone","showPanel":false})"));
        BondRelationshipWorkspace& workspace = rig.start();
        QVERIFY(workspace.isOutlineStateReady());
        QCOMPARE(sorted(workspace.collapsedIds()), QStringList{QStringLiteral("a")});
        QCOMPARE(workspace.selectedId(), std::nullopt);
        QVERIFY(workspace.outlinePanelFlag());
        QVERIFY(workspace.outlinePanel()->isVisible());
        // Hiding the panel is saved; opening the graph again shows it.
        rig.controller.showOutline();
        QVERIFY(!workspace.outlinePanel()->isVisible());
        QCOMPARE(rig.saved(), QStringLiteral(R"({"collapsed":["a"],"selected":null,"showPanel":false})"));
        workspace.selectNode(QStringLiteral("b"));
        QCOMPARE(rig.saved(), QStringLiteral(R"({"collapsed":["a"],"selected":"b","showPanel":false})"));
        // The first workspace is destroyed before the next start, so what the second one shows
        // must come from storage.
        rig.workspace.reset();
        BondRelationshipWorkspace& again = rig.start();
        QVERIFY(again.outlinePanel()->isVisible());
        QCOMPARE(again.selectedId(), std::optional<QString>(QStringLiteral("b")));
    }

    void anotherGraphStartsAfresh() {
        BondRig rig;
        BondRelationshipWorkspace& workspace = rig.start();
        workspace.selectNode(QStringLiteral("a"));
        workspace.map()->toggleCollapse(QStringLiteral("b"));
        // Taken after the collapse, so the comparison below counts only what the change of graph
        // causes.
        const int generation = workspace.map()->canvas()->generation();
        // Only the graph's id changes while the nodes keep theirs. The old selection and collapsed
        // lanes would still match, so they must be cleared because of the id.
        rig.bundle.graph.id = QStringLiteral("g2");
        rig.reload();
        rig.settle();
        QVERIFY(workspace.collapsedIds().isEmpty());
        QCOMPARE(workspace.selectedId(), std::nullopt);
        QCOMPARE(workspace.toolbarNodeId(), std::nullopt);
        // Exactly one new generation: the switch lays the map out once, not once per cleared
        // state.
        QCOMPARE(workspace.map()->canvas()->generation(), generation + 1);
        // The first graph's state stays its own.
        QVERIFY(rig.saved().contains(QStringLiteral("\"b\"")));
        // Starting afresh is not itself a change to save, so the second graph has no stored state
        // yet.
        QVERIFY(rig.saved(QStringLiteral("g2")).isEmpty());
    }

    // The two widths sit on either side of the limit: 720 already counts as wide, 719 does not.
    void theLayoutFollowsTheWindowWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("720 is wide") << 720 << true;
        QTest::newRow("719 is narrow") << 719 << false;
    }
    void theLayoutFollowsTheWindowWidth() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        BondRig rig;
        BondRelationshipWorkspace& workspace = rig.start(width, 640);
        QCOMPARE(workspace.isWideLayout(), wide);
        QCOMPARE(workspace.outlinePanel()->isVisible(), wide);
        if (wide) QCOMPARE(workspace.map()->x(), 0);
        // The same call has two effects: it hides the panel that is showing in a wide window and
        // opens a drawer in a narrow one.
        rig.controller.showOutline();
        if (wide) {
            QVERIFY(!workspace.outlinePanel()->isVisible());
            QVERIFY(workspace.drawer() == nullptr);
            return;
        }
        QVERIFY(workspace.drawer() != nullptr);
        QCOMPARE(workspace.drawer()->objectName(), QStringLiteral("bond-outline-drawer"));
        // The drawer slides in, so its position is polled until the panel reaches the left edge.
        QTRY_COMPARE(workspace.drawer()->panel()->x(), 0);
        // The width is a fraction of the window's rounded to whole pixels, hence the tolerance of
        // one.
        QVERIFY(std::abs(workspace.drawer()->panel()->width() - width * tree_canvas::TreeOutlineDrawer::kWidthFraction) < 1);
    }

    void onlyLayoutChoicesRelayoutAndFit_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("relayouts");
        QTest::newRow("single expansion") << QStringLiteral("single") << false;
        QTest::newRow("summaries") << QStringLiteral("summary") << true;
        QTest::newRow("edge style") << QStringLiteral("edge") << true;
        QTest::newRow("the shown direction") << QStringLiteral("same-direction") << false;
    }
    void onlyLayoutChoicesRelayoutAndFit() {
        QFETCH(QString, change);
        QFETCH(bool, relayouts);
        BondRig rig;
        BondRelationshipWorkspace& workspace = rig.start();
        tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
        // Moves the view away from its fitted state, so that a later fit would show up as a
        // changed matrix.
        canvas->zoomBy(1.25);
        const QTransform zoomed = canvas->viewportMatrix();
        const int generation = canvas->generation();
        // The form reads and writes preferences through these two functions, so it can be driven
        // without opening its panel.
        BondDisplaySettingsForm form([&workspace] { return workspace.preferences(); },
                                     [&workspace](const BondRelationshipViewPreferences& next) {
                                         workspace.updatePreferences(next);
                                     });
        if (change == u"single") form.singleExpandSwitch()->click();
        if (change == u"summary") form.summarySwitch()->click();
        if (change == u"edge") form.edgeStyleButton(tree_canvas::TreeEdgeStyle::Orthogonal)->click();
        if (change == u"same-direction") form.orientationButton(tree_canvas::TreeOrientation::RightDown)->click();
        rig.settle();
        QCOMPARE(canvas->generation(), relayouts ? generation + 1 : generation);
        // The canvas's object name carries its generation, so it has to change along with every
        // new layout.
        QCOMPARE(canvas->objectName(), QStringLiteral("bond-canvas-") + QString::number(canvas->generation()));
        if (!relayouts) QCOMPARE(canvas->viewportMatrix(), zoomed);
        // Choosing the direction already shown must not store it as an explicit choice. The other
        // rows do not touch the direction, so it stays unset in all four.
        QCOMPARE(workspace.preferences().orientation, std::nullopt);
        // What changed is stored.
        QCOMPARE(rig.store->load(), workspace.preferences());
    }

    void zoomClampsAndAFitNeverEnlarges() {
        BondRig rig;
        // Without lanes only the protagonist's tile is left, far smaller than the canvas, so a fit
        // that was allowed to enlarge would do so here.
        rig.bundle = keeping(twoLanes(), {});
        BondRelationshipWorkspace& workspace = rig.start();
        tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
        // One small tile in a wide canvas stays at 1:1.
        QCOMPARE(canvas->scale(), 1.0);
        tree_canvas::TreeCanvasControls* controls = workspace.map()->controls();
        QCOMPARE(controls->objectName(), QStringLiteral("bond-canvas-controls"));
        // More presses than needed to reach the limit. The exact comparison after them shows that
        // the scale stops at 4 instead of stepping past it.
        for (int press = 0; press < 40; ++press) QTest::mouseClick(controls->zoomInButton(), Qt::LeftButton);
        QCOMPARE(canvas->scale(), 4.0);
        for (int press = 0; press < 60; ++press) QTest::mouseClick(controls->zoomOutButton(), Qt::LeftButton);
        QCOMPARE(canvas->scale(), 0.02);
        // Starts from the smallest scale, so returning to 1 shows that recentring fits anew and
        // does not just move the view.
        QTest::mouseClick(controls->recenterButton(), Qt::LeftButton);
        rig.settle();
        QCOMPARE(canvas->scale(), 1.0);
    }

    void aFirstTapSelectsAndASecondOpensTheReader() {
        BondRig rig;
        BondRelationshipWorkspace& workspace = rig.start();
        tap(workspace, QStringLiteral("a1"));
        QCOMPARE(workspace.selectedId(), std::optional<QString>(QStringLiteral("a1")));
        QCOMPARE(workspace.toolbarNodeId(), std::optional<QString>(QStringLiteral("a1")));
        QCOMPARE(rig.selected, QStringList{QStringLiteral("a1")});
        // Gives a wrongly opened panel time to appear before its absence is checked.
        rig.settle();
        QVERIFY(test::openPanel(workspace) == nullptr);
        tap(workspace, QStringLiteral("a1"));
        app::AppPanelLayer* reader = test::waitForOpenPanel(workspace);
        QVERIFY(reader != nullptr);
        QCOMPARE(reader->options().contentKey, QStringLiteral("bond-node-reader-sheet"));
        QVERIFY(reader->findChild<QWidget*>(QStringLiteral("bond-reader-content")) != nullptr);
        // An event has no character to look up.
        QVERIFY(rig.lookups.isEmpty());
        reader->dismiss();
        // Closing may take a moment, so the panel's disappearance is polled.
        QTRY_VERIFY(test::openPanel(workspace) == nullptr);
    }

    void aSelectionRepaintsAndRebuildsNoCard() {
        BondRig rig;
        BondRelationshipWorkspace& workspace = rig.start();
        // The counter holds the cards made so far. If it is unchanged after two selections, the
        // cards were repainted in place.
        const int made = workspace.map()->cardsMade();
        const int generation = workspace.map()->canvas()->generation();
        workspace.selectNode(QStringLiteral("a"));
        workspace.selectNode(QStringLiteral("b1"));
        rig.settle();
        QCOMPARE(workspace.map()->cardsMade(), made);
        QCOMPARE(workspace.map()->canvas()->generation(), generation);
    }

    // A new title of one event makes that card alone again; the rest stay.
    void anEditedEventMakesOnlyItsCardAgain() {
        BondRig rig;
        BondRelationshipWorkspace& workspace = rig.start();
        tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
        // These pointers serve only for identity checks: the same address after the reload means
        // the card was kept.
        tree_canvas::TreeCanvasCardItem* lane = canvas->card(QStringLiteral("a"));
        tree_canvas::TreeCanvasCardItem* sibling = canvas->card(QStringLiteral("a2"));
        const int made = workspace.map()->cardsMade();
        for (database::StoryGraphNode& node : rig.bundle.nodes) {
            if (node.id == u"a1") node.label = QStringLiteral("The first lesson");
        }
        rig.reload();
        rig.settle();
        // One card more than before accounts for a1, and the two kept pointers show that neither
        // its lane nor its sibling was replaced.
        QCOMPARE(workspace.map()->cardsMade(), made + 1);
        QCOMPARE(canvas->card(QStringLiteral("a")), lane);
        QCOMPARE(canvas->card(QStringLiteral("a2")), sibling);
    }

    void expandingNearTheRightEdgePullsTheEventsInside() {
        BondRig rig;
        BondRelationshipWorkspace& workspace = rig.start(1100, 680);
        tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
        // The lane is collapsed first, so its rectangle can be placed before the expansion under
        // test.
        workspace.map()->toggleCollapse(QStringLiteral("a"));
        rig.settle();
        const QRectF lane = canvas->graph()->node(QStringLiteral("a"))->rect();
        const QSize box = canvas->viewport()->size();
        QTransform corner;
        // Pure translation at scale 1: the lane's right edge lands 8 pixels inside the viewport
        // and its top at 40. In a viewport 800 wide, a right edge at 300 is shifted by 492 to 792.
        corner.translate(box.width() - 8 - lane.right(), 40 - lane.top());
        canvas->setViewportMatrix(corner);
        workspace.map()->toggleCollapse(QStringLiteral("a"));
        rig.settle();
        for (const QString& id : {QStringLiteral("a"), QStringLiteral("a1"), QStringLiteral("a2")}) {
            const QRectF shown = shownRect(workspace, id);
            // Lane and events must end at least 24 pixels from the right edge, with half a pixel
            // allowed for rounding.
            QVERIFY2(shown.right() <= box.width() - 24 + 0.5, qPrintable(QString::number(shown.right())));
        }
        // The view moves no further than needed, so the right edge of the lane or of its first
        // event has to sit on the 24 pixel margin.
        QVERIFY(std::abs(shownRect(workspace, QStringLiteral("a")).right() - (box.width() - 24)) < 1.0 ||
                std::abs(shownRect(workspace, QStringLiteral("a1")).right() - (box.width() - 24)) < 1.0);
        // A collapse keeps the lane where it stands.
        const QPointF open = shownRect(workspace, QStringLiteral("a")).topLeft();
        workspace.map()->toggleCollapse(QStringLiteral("a"));
        rig.settle();
        QVERIFY((shownRect(workspace, QStringLiteral("a")).topLeft() - open).manhattanLength() < 0.5);
    }

    void theControllerFollowsTheWorkspace() {
        BondRig rig;
        BondRelationshipWorkspace& workspace = rig.start();
        QVERIFY(rig.controller.isAttached());
        // Declared after the rig and therefore destroyed before it, so the workspace has to be
        // gone by the time this controller goes out of scope.
        BondRelationshipWorkspaceController other;
        BondRelationshipWorkspaceInputs moved = rig.inputs();
        moved.controller = &other;
        // Passing other inputs has to release the old controller as well as attach the new one.
        workspace.setInputs(moved);
        QVERIFY(!rig.controller.isAttached());
        other.showDisplaySettings();
        app::AppPanelLayer* panel = test::waitForOpenPanel(workspace);
        QVERIFY(panel != nullptr);
        QCOMPARE(panel->options().contentKey, QStringLiteral("bond-display-settings-sheet"));
        panel->dismiss();
        QTRY_VERIFY(test::openPanel(workspace) == nullptr);
        // Destroying the workspace must detach its controller, which would otherwise keep pointing
        // at a dead object.
        rig.workspace.reset();
        QVERIFY(!other.isAttached());
    }

    void picturesOfTheWorkspace() {
        BondRig rig;
        // Written before the start, because the workspace loads its preferences then.
        rig.memory->writeBool(BondRelationshipViewPreferencesStore::kShowSummaryKey, true);
        BondRelationshipWorkspace& workspace = rig.start(1180, 720);
        QVERIFY(workspace.preferences().showSummary);
        workspace.selectNode(QStringLiteral("a"));
        rig.settle();
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(workspace, QStringLiteral("story/bond-workspace-wide"))));
        // The helper returns the buttons that fail its legibility check, so an empty list is the
        // passing result.
        QCOMPARE(test::illegibleButtons(workspace), QStringList());
        // Only direction and edge style are given, so the summaries switched on above stay on for
        // the next picture.
        workspace.updatePreferences(workspace.preferences().copyWith(tree_canvas::TreeOrientation::TopBottom,
                                                                     tree_canvas::TreeEdgeStyle::Orthogonal));
        rig.settle();
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(workspace, QStringLiteral("story/bond-workspace-top-down"))));
        // At 560 the window is below the 720 limit, so the running workspace turns narrow and the
        // outline opens as a drawer.
        workspace.resize(560, 720);
        rig.settle();
        rig.controller.showOutline();
        // Waits for the drawer to come to rest, so the picture does not catch it halfway in.
        QTRY_COMPARE(workspace.drawer()->panel()->x(), 0);
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(workspace, QStringLiteral("story/bond-workspace-drawer"))));
    }

private:
    // Optional so that init and cleanup can start and end the look around each test and each data
    // row.
    std::optional<EnglishProductLook> look_;
};

QUILLORY_TEST_CLASS(BondRelationshipWorkspaceTest)

}  // namespace quillory::test::bond_workspace

#include "bond_relationship_workspace_test.moc"

/*
 * Runs TreeMapPane with a small sample map in a real window and checks naming, fitting, control
 * placement, long presses and card framing. SamplePane fills in the pane's hooks: build hands the
 * canvas a graph and a card factory, the factory attaches drag actions to each card, and a
 * finished drag comes back through reorderNode. The toolbar's node lives in an optional owned by
 * the test, which the pane reads and sets through two callbacks. Canvas content arrives after
 * build returns, so tests wait for a card or a fitted view before relying on it.
 */
#include "test_registry.h"

#include "shared/tree_canvas/tidy_tree_layout.h"
#include "shared/tree_canvas/tree_canvas_card_item.h"
#include "shared/tree_canvas/tree_canvas_view.h"
#include "shared/tree_canvas/tree_drag_reorder_controller.h"
#include "shared/tree_canvas/tree_edge_renderer.h"
#include "shared/tree_canvas/tree_map_card_frame.h"
#include "shared/tree_canvas/tree_map_pane.h"
#include "shared/tree_canvas/tree_selection.h"
#include "shared/tree_canvas/tree_selection_painter.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillory::tree_canvas;

namespace tree_map_pane_test {

// Does its framing in the constructor, so size, toggle, selection ring and actions are in place
// once it exists. The view may be null, as it is for the drag ghost and for a card tested without
// a canvas.
class FramedCard : public TreeCanvasCardItem {
public:
    FramedCard(const QString& id, const TreeMapCardFrame& frame, const TreeCardActions& actions, TreeCanvasView* view)
        : TreeCanvasCardItem(id) {
        frameTreeMapCard(this, frame, actions, view);
    }
};

// A root with three children; "root" and "fixed" never move.
class SamplePane : public TreeMapPane {
public:
    // The callbacks keep the raw pointer, so the optional must outlive the pane; each test
    // declares it before the pane.
    SamplePane(const TreeMapPaneSetup& setup, std::optional<QString>* toolbarNode)
        : TreeMapPane(setup, {[toolbarNode] { return *toolbarNode; },
                              [toolbarNode](std::optional<QString> id) { *toolbarNode = std::move(id); }}) {}

    QList<QPair<QString, int>> reorders;

    // May be called again on the same pane. The generation key is the same on each call, so in
    // these tests a changed layout signature is what brings about a new canvas generation.
    void build() {
        TreeCanvasContent content;
        content.graph.addNode("root");
        for (const QString& child : QStringList{"a", "fixed", "c"}) {
            content.graph.addNode(child);
            content.graph.addEdge("root", child);
        }
        // Names the nodes that have children; the renderer shares ownership of the set, so it
        // remains valid after build returns.
        auto parents = std::make_shared<QSet<QString>>(QSet<QString>{"root"});
        content.renderer = createTreeEdgeRenderer(TreeOrientation::RightDown, TreeEdgeStyle::Curve, parents);
        content.layout = treeLayoutFor(TreeOrientation::RightDown);
        content.generationKey = "sample";
        // The factory captures this and asks for canvas() when a card is made, so it must not be
        // called once the pane is gone.
        content.cardFactory = [this](const QString& id) -> TreeCanvasCardItem* {
            TreeCardActions actions;
            addDragActions(actions, id);
            return new FramedCard(id, {.cardRect = QRectF(0, 0, 120, 48)}, actions, canvas());
        };
        canvas()->setContent(std::move(content));
    }

    // Decides between the two outcomes of a long press: true lets a drag start, false brings up
    // the toolbar instead.
    bool canReorderNode(const QString& nodeId) const override { return nodeId != "root" && nodeId != "fixed"; }

protected:
    // Records the drop without changing the graph, so the sample's sibling order stays as built.
    void reorderNode(const QString& nodeId, int index) override { reorders.append({nodeId, index}); }
    // Uses the same 120 by 48 rectangle as the live cards, so the ghost matches them in size. It
    // has empty actions and no view, and so cannot start a drag of its own.
    std::unique_ptr<TreeCanvasCardItem> dragGhost(const QString& nodeId, TreeEdgeAxis) const override {
        return std::make_unique<FramedCard>(nodeId, TreeMapCardFrame{.cardRect = QRectF(0, 0, 120, 48)},
                                            TreeCardActions{}, nullptr);
    }
};

// An empty controlsName leaves the controls with their default object name, which the naming test
// checks.
TreeMapPaneSetup setupNamed(const QString& controlsName) {
    return {.objectName = "sample-map",
            .canvasKeyPrefix = "sample-canvas-",
            .dropHereText = "Drop here",
            .controls = {.zoomInTooltip = "Zoom in",
                         .zoomOutTooltip = "Zoom out",
                         .recenterTooltip = "Recenter",
                         .zoomInObjectName = "sample-zoom-in",
                         .zoomOutObjectName = "sample-zoom-out",
                         .recenterObjectName = "sample-recenter"},
            .controlsObjectName = controlsName};
}

}  // namespace tree_map_pane_test

using namespace tree_map_pane_test;

class TreeMapPaneTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesFollowTheSetupAndTheGeneration_data() {
        QTest::addColumn<QString>("controlsName");
        QTest::newRow("named controls") << QStringLiteral("sample-controls");
        QTest::newRow("unnamed controls") << QString();
    }
    void namesFollowTheSetupAndTheGeneration() {
        QFETCH(QString, controlsName);
        std::optional<QString> toolbarNode;
        SamplePane pane(setupNamed(controlsName), &toolbarNode);
        QCOMPARE(pane.objectName(), QStringLiteral("sample-map"));
        QCOMPARE(pane.controls()->objectName(),
                 controlsName.isEmpty() ? QStringLiteral("tree-canvas-controls") : controlsName);
        // The generation is part of the canvas name, so the name has to be refreshed whenever the
        // generation rises; the end of this test checks that again after a restart.
        QCOMPARE(pane.canvas()->objectName(), QStringLiteral("sample-canvas-%1").arg(pane.canvas()->generation()));
        QVERIFY(pane.findChild<QWidget*>("sample-zoom-in"));
        pane.resize(640, 480);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QCOMPARE(pane.canvas()->geometry(), pane.rect());
        pane.canvas()->setLayoutSignature("first");
        // The first content must be up before the signature changes, otherwise there would be no
        // laid-out generation to restart from.
        pane.build();
        QTRY_VERIFY(pane.canvas()->card("a"));
        // A new layout signature restarts the canvas after its next paint.
        const int generation = pane.canvas()->generation();
        pane.canvas()->setLayoutSignature("second");
        pane.build();
        // The restart waits for a paint, so the generation is polled. Comparing with the earlier
        // value avoids assuming by how much it rises.
        QTRY_VERIFY(pane.canvas()->generation() > generation);
        QCOMPARE(pane.canvas()->objectName(), QStringLiteral("sample-canvas-%1").arg(pane.canvas()->generation()));
    }

    // The first build of a map lays it out and fits it into the pane.
    void aFirstBuildFitsTheMap() {
        std::optional<QString> toolbarNode;
        SamplePane pane(setupNamed({}), &toolbarNode);
        // Deliberately too small for the map: three stacked cards of height 48 need at least 144,
        // more than the 120 available, so a fitted view must have a scale below 1.
        pane.resize(160, 120);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        pane.canvas()->setLayoutSignature("first");
        pane.build();
        TreeCanvasView* view = pane.canvas();
        // Maps the graph's bounds to viewport coordinates and requires them to lie inside, with
        // one pixel of slack on each side for rounding. The scale test rules out a view that was
        // not shrunk.
        const auto fitted = [view] {
            const QRectF shown = view->viewportMatrix().mapRect(view->graph()->bounds());
            return view->scale() < 1 && QRectF(view->viewport()->rect()).adjusted(-1, -1, 1, 1).contains(shown);
        };
        QTRY_VERIFY(fitted());
    }

    // The signature joins orientation, edge style and the summary flag with colons. Orientation
    // travels as an int so that -1 can stand for no orientation, which is written as null.
    void theLayoutSignatureNamesWhatTheLayoutDependsOn_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("summary");
        QTest::addColumn<QString>("signature");
        QTest::newRow("unset") << -1 << int(TreeEdgeStyle::Dashed) << true << QStringLiteral("null:dashed:true");
        QTest::newRow("right and down") << int(TreeOrientation::RightDown) << int(TreeEdgeStyle::Curve) << false
                                        << QStringLiteral("rightDown:curve:false");
    }
    void theLayoutSignatureNamesWhatTheLayoutDependsOn() {
        QFETCH(int, orientation);
        QFETCH(int, style);
        QFETCH(bool, summary);
        QFETCH(QString, signature);
        const std::optional<TreeOrientation> shown =
            orientation < 0 ? std::nullopt : std::optional<TreeOrientation>(TreeOrientation(orientation));
        QCOMPARE(treeLayoutSignature(shown, TreeEdgeStyle(style), summary), signature);
    }

    // The gap below the controls is 16 pixels, or 72 while a toolbar is shown.
    void theControlsRiseAboveAToolbar_data() {
        QTest::addColumn<bool>("toolbarShown");
        QTest::addColumn<int>("bottomGap");
        QTest::newRow("no toolbar") << false << 16;
        QTest::newRow("toolbar") << true << 72;
    }
    void theControlsRiseAboveAToolbar() {
        QFETCH(bool, toolbarShown);
        QFETCH(int, bottomGap);
        std::optional<QString> toolbarNode;
        SamplePane pane(setupNamed({}), &toolbarNode);
        pane.resize(640, 480);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        pane.setToolbarShown(toolbarShown);
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1: in a pane 480
        // high, a bottom of 463 leaves 480 - 463 - 1 = 16. The direct comparison also requires
        // setToolbarShown to move the controls at once.
        QCOMPARE(pane.height() - pane.controls()->geometry().bottom() - 1, bottomGap);
        pane.resize(700, 520);
        // The gap must hold at the new height too; this check polls because the controls may be
        // moved after resize returns.
        QTRY_COMPARE(pane.height() - pane.controls()->geometry().bottom() - 1, bottomGap);
    }

    // A long press drags a node that moves and drops it among its siblings;
    // on one that does not, it shows that node's toolbar.
    void aLongPressDragsOrShowsTheToolbar_data() {
        QTest::addColumn<QString>("nodeId");
        QTest::addColumn<bool>("drags");
        QTest::newRow("movable") << QStringLiteral("a") << true;
        QTest::newRow("fixed") << QStringLiteral("fixed") << false;
    }
    void aLongPressDragsOrShowsTheToolbar() {
        QFETCH(QString, nodeId);
        QFETCH(bool, drags);
        // Starts on another node, so both outcomes show as a change: a drag clears the value, and
        // a press on a fixed node replaces it.
        std::optional<QString> toolbarNode = QStringLiteral("c");
        SamplePane pane(setupNamed({}), &toolbarNode);
        pane.canvas()->setMoveDuration(0);
        pane.resize(640, 480);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        pane.build();
        QTRY_VERIFY(pane.canvas()->card(nodeId));
        // Fitting comes before any point is converted, since globalOf depends on the view's scale
        // and position at the time of the call.
        pane.canvas()->fitToViewport();
        TreeCanvasView* view = pane.canvas();
        const auto globalOf = [view](QPointF scene) { return view->canvasLocalToGlobal(view->sceneToCanvasLocal(scene)); };
        TreeCanvasCardItem* card = view->card(nodeId);
        // A copy of the last sibling's rectangle, taken before the drag begins, from which the
        // drop point is worked out.
        const QRectF last = view->graph()->node("c")->rect();
        // The card's signals are emitted directly, so the test depends on neither press timing nor
        // mouse events.
        Q_EMIT card->longPressStarted(globalOf(view->graph()->node(nodeId)->rect().center()));
        QCOMPARE(pane.dragController()->isDragging(), drags);
        QCOMPARE(toolbarNode, drags ? std::nullopt : std::optional<QString>(nodeId));
        // The point is 20 below the last card and level with its centre in x. With "a" lifted out,
        // "fixed" and "c" are both above it, so the drop index is 2.
        Q_EMIT card->longPressMoved(globalOf(QPointF(last.center().x(), last.bottom() + 20)));
        // The end signal carries a default argument, so the drop place comes from the last move.
        // For the fixed node, both the move and the end must do nothing.
        Q_EMIT card->longPressEnded({});
        QVERIFY(!pane.dragController()->isDragging());
        const QList<QPair<QString, int>> dropped =
            drags ? QList<QPair<QString, int>>{{nodeId, 2}} : QList<QPair<QString, int>>{};
        QCOMPARE(pane.reorders, dropped);
        // After a drop the dragged node's toolbar shows.
        QCOMPARE(toolbarNode, std::optional<QString>(nodeId));
    }

    // A toggle lengthens the node by kToggleStrip along the axis: in width when horizontal, in
    // height when vertical. Without one the node is exactly the card rectangle.
    void theFrameSizesTheCardAndAddsItsParts_data() {
        QTest::addColumn<int>("axis");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QSizeF>("nodeSize");
        QTest::newRow("horizontal toggle") << int(TreeEdgeAxis::Horizontal) << true << true
                                           << QSizeF(120 + kToggleStrip, 48);
        QTest::newRow("vertical toggle") << int(TreeEdgeAxis::Vertical) << true << false
                                         << QSizeF(120, 48 + kToggleStrip);
        QTest::newRow("no toggle, a ghost") << int(TreeEdgeAxis::Horizontal) << false << false << QSizeF(120, 48);
    }
    void theFrameSizesTheCardAndAddsItsParts() {
        QFETCH(int, axis);
        QFETCH(bool, toggle);
        QFETCH(bool, selected);
        QFETCH(QSizeF, nodeSize);
        // Declared before the card because the frame points at it, so it is destroyed after the
        // card.
        TreeSelection selection;
        int toggles = 0;
        TreeMapCardFrame frame{.cardRect = QRectF(0, 0, 120, 48),
                               .axis = TreeEdgeAxis(axis),
                               .selection = selected ? &selection : nullptr,
                               .selectionColor = Qt::red,
                               .selectionRadius = 10};
        if (toggle) frame.toggle = TreeMapCardToggle{.collapsed = true, .tooltip = "Expand", .objectName = "toggle-n"};
        TreeCardActions actions;
        actions.onToggle = [&toggles] { ++toggles; };
        int selects = 0;
        actions.onSelect = [&selects] { ++selects; };
        FramedCard card("n", frame, actions, nullptr);
        QCOMPARE(card.nodeSize(), nodeSize);
        TreeNodeCollapseToggle* shownToggle = nullptr;
        bool ring = false;
        // The parts are found by type among the card's direct children, so nesting one of them
        // deeper would make this test miss it.
        for (QGraphicsItem* part : card.childItems()) {
            if (auto* found = dynamic_cast<TreeNodeCollapseToggle*>(part)) shownToggle = found;
            ring = ring || dynamic_cast<TreeSelectionPainter*>(part);
        }
        QCOMPARE(shownToggle != nullptr, toggle);
        if (shownToggle) {
            QCOMPARE(shownToggle->objectName(), QStringLiteral("toggle-n"));
            QVERIFY(shownToggle->collapsed());
            // The frame does not ask for a sizing, so WholeBox is what a map card's toggle gets by
            // itself.
            QCOMPARE(shownToggle->sizing(), TreeNodeCollapseToggle::Sizing::WholeBox);
            QCOMPARE(shownToggle->toolTip(), QStringLiteral("Expand"));
        }
        QCOMPARE(ring, selected);
        // A press must reach onSelect exactly once, even on a card that has no view.
        Q_EMIT card.pressed({});
        QCOMPARE(selects, 1);
    }
};

QUILLORY_TEST_CLASS(TreeMapPaneTest)
#include "tree_map_pane_test.moc"

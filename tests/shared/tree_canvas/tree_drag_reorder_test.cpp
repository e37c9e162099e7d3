/*
 * Exercises TreeDragReorderController without showing a window. DragCanvas supplies the graph,
 * scale, axis and permissions through callbacks and records the reorders it is told about, while
 * stackedSiblings fills its graph with fixed rectangles, so expected coordinates can be worked out
 * by hand. The tests call begin, update and end as a drag would, then compare the session, the
 * count of changed signals and the recorded reorders. Session geometry is expected in canvas-local
 * units, which are scene units times the scale.
 */
#include "test_registry.h"

#include "shared/tree_canvas/tree_canvas_graph.h"
#include "shared/tree_canvas/tree_drag_reorder_controller.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillory::tree_canvas;

namespace tree_drag_reorder_test {

// A canvas seen through the controller's inputs: global points are
// canvas-local ones, the matrix a uniform scale.
struct DragCanvas {
    TreeCanvasGraph graph;
    double scale = 1;
    // While this is false, toCanvasLocal yields nothing, so no global point can be placed on the
    // canvas.
    bool sized = true;
    TreeEdgeAxis axis = TreeEdgeAxis::Horizontal;
    QStringList refused;
    QList<QPair<QString, int>> reorders;

    // Each callback captures this and reads the fields when it is called, so a later change to
    // scale or axis is seen by a controller already built. The canvas must therefore outlive the
    // controller and stay at its address; the tests declare it first, so it is destroyed last.
    TreeDragInputs inputs() {
        TreeDragInputs inputs;
        inputs.graph = [this] { return &graph; };
        inputs.toCanvasLocal = [this](QPointF global) -> std::optional<QPointF> {
            return sized ? std::optional<QPointF>(global) : std::nullopt;
        };
        inputs.viewportMatrix = [this] { return QTransform::fromScale(scale, scale); };
        inputs.axis = [this] { return axis; };
        inputs.canDrag = [this](const QString& id) { return !refused.contains(id); };
        inputs.onReorder = [this](const QString& id, int index) { reorders.append({id, index}); };
        return inputs;
    }
    // Applies the same scale as viewportMatrix, so tests can state pointers in scene units at any
    // zoom.
    QPointF globalOf(QPointF scene) const { return scene * scale; }
};

// A parent stacked beside three children (horizontal axis) and a second
// parent with an only child.
void stackedSiblings(DragCanvas& canvas) {
    // A, B and C span x 200 to 280 and have their vertical centres at 20, 80 and 140. The drop
    // indexes and slot lines expected below are derived from these numbers, so moving a node means
    // reworking the rows.
    canvas.graph.addNode("P", QSizeF(100, 40), QPointF(0, 100));
    canvas.graph.addNode("A", QSizeF(80, 40), QPointF(200, 0));
    canvas.graph.addNode("B", QSizeF(80, 40), QPointF(200, 60));
    canvas.graph.addNode("C", QSizeF(80, 40), QPointF(200, 120));
    canvas.graph.addNode("Q", QSizeF(100, 40), QPointF(0, 300));
    canvas.graph.addNode("D", QSizeF(80, 40), QPointF(200, 300));
    canvas.graph.addEdge("P", "A");
    canvas.graph.addEdge("P", "B");
    canvas.graph.addEdge("P", "C");
    canvas.graph.addEdge("Q", "D");
}

}  // namespace tree_drag_reorder_test

using namespace tree_drag_reorder_test;

class TreeDragReorderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row breaks one condition: P has no parent, D has no sibling to change places with, Z is
    // not in the graph, and the other two block a valid node, A, through canDrag or toCanvasLocal.
    void refusalsStartNothing_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("sized");
        QTest::newRow("root") << "P" << false << true;
        QTest::newRow("only child") << "D" << false << true;
        QTest::newRow("refused by the workspace") << "A" << true << true;
        QTest::newRow("unsized canvas") << "A" << false << false;
        QTest::newRow("unknown node") << "Z" << false << true;
    }
    void refusalsStartNothing() {
        QFETCH(QString, node);
        QFETCH(bool, refuse);
        QFETCH(bool, sized);
        DragCanvas canvas;
        stackedSiblings(canvas);
        canvas.sized = sized;
        if (refuse) {
            canvas.refused << node;
        }
        TreeDragReorderController controller(canvas.inputs());
        QSignalSpy changed(&controller, &TreeDragReorderController::changed);
        // A refusal must leave no trace: no session and no changed signal, so listeners are not
        // told of a drag that did not start.
        QVERIFY(!controller.begin(node, QPointF(240, 20)));
        QCOMPARE(changed.count(), 0);
        QVERIFY(!controller.session());
        QVERIFY(!controller.isDragging());

        // The graph callback may return null, and begin must then refuse even a name that the
        // other graph holds. The cast makes the lambda return a graph pointer instead of
        // nullptr_t.
        TreeDragReorderController unlaid({.graph = [] { return static_cast<const TreeCanvasGraph*>(nullptr); },
                                          .toCanvasLocal = [](QPointF p) { return std::optional<QPointF>(p); },
                                          .viewportMatrix = [] { return QTransform(); }});
        QVERIFY(!unlaid.begin("A", QPointF(240, 20)));
    }

    // The lane is the siblings' x range widened by 48 on each side, measured on screen. At scale 1
    // it runs from 152 to 328, so 327 is inside while 329 and 151 are outside.
    void dropIndexFollowsThePointer_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("pointer");  // scene
        QTest::addColumn<int>("drop");         // -1: off the lane
        QTest::addColumn<double>("slotY");
        QTest::newRow("above the first centre") << 1.0 << QPointF(240, 10) << 0 << -7.0;
        QTest::newRow("past the last centre") << 1.0 << QPointF(240, 200) << 2 << 167.0;
        QTest::newRow("its own place") << 1.0 << QPointF(240, 80) << 1 << 113.0;
        QTest::newRow("just inside the margin") << 1.0 << QPointF(327, 80) << 1 << 113.0;
        QTest::newRow("off the lane") << 1.0 << QPointF(329, 80) << -1 << 0.0;
        QTest::newRow("off the lane before it") << 1.0 << QPointF(151, 80) << -1 << 0.0;
        // At scale 0.5, 48 on screen is 96 in the scene, so the lane ends at 280 + 96 = 376 and
        // the two rows probe either side of it.
        QTest::newRow("zoomed out, inside 48 on screen") << 0.5 << QPointF(375, 10) << 0 << -7.0;
        QTest::newRow("zoomed out, off the lane") << 0.5 << QPointF(377, 10) << -1 << 0.0;
    }
    void dropIndexFollowsThePointer() {
        QFETCH(double, scale);
        QFETCH(QPointF, pointer);
        QFETCH(int, drop);
        QFETCH(double, slotY);
        DragCanvas canvas;
        stackedSiblings(canvas);
        canvas.scale = scale;
        TreeDragReorderController controller(canvas.inputs());
        QSignalSpy changed(&controller, &TreeDragReorderController::changed);
        // B's origin is (200, 60), so grabbing at (250, 70) fixes the offset at (50, 10) in scene
        // units.
        QVERIFY(controller.begin("B", canvas.globalOf(QPointF(250, 70))));
        QCOMPARE(changed.count(), 1);
        controller.update(canvas.globalOf(pointer));
        QCOMPARE(changed.count(), 2);
        const TreeDragSession session = *controller.session();
        QCOMPARE(session.nodeId, QStringLiteral("B"));
        QCOMPARE(session.scale, scale);
        // The ghost keeps the grab offset (50, 10); the link starts at the parent's card edge.
        QCOMPARE(session.ghostOrigin, (pointer - QPointF(50, 10)) * scale);
        QCOMPARE(session.incomingAnchor, session.ghostOrigin + QPointF(0, 20 * scale));
        // P ends at x 100, and the link is expected to leave 24 short of that, at 76, halfway down
        // the node at y 120.
        QCOMPARE(session.outgoingAnchor, QPointF(76, 120) * scale);
        // Leaving the lane does not end the drag: the session stays, with its ghost and anchors,
        // and just the slot and drop index are empty.
        if (drop < 0) {
            QVERIFY(!session.slot);
            QVERIFY(!session.dropIndex);
        } else {
            QCOMPARE(session.dropIndex, std::optional<int>(drop));
            QVERIFY(session.slot->horizontalAxis);
            QCOMPARE(session.slot->lineStart, QPointF(200, slotY) * scale);
            QCOMPARE(session.slot->lineEnd, QPointF(280, slotY) * scale);
        }
        controller.end();
        QCOMPARE(changed.count(), 3);
        QVERIFY(!controller.session());
        // B already has index 1, so dropping it there reports nothing, as does a drop off the
        // lane. Both still emit changed when the session ends.
        const bool reorders = drop >= 0 && drop != 1;
        QCOMPARE(canvas.reorders.size(), reorders ? 1 : 0);
        if (reorders) {
            QCOMPARE(canvas.reorders.front(), qMakePair(QStringLiteral("B"), drop));
        }
    }

    // On the vertical axis siblings sit side by side, so x decides the index and the slot line
    // stands upright.
    void verticalAxisCountsAcross() {
        DragCanvas canvas;
        canvas.axis = TreeEdgeAxis::Vertical;
        canvas.graph.addNode("P", QSizeF(80, 84), QPointF(40, 0));
        canvas.graph.addNode("A", QSizeF(40, 80), QPointF(0, 200));
        canvas.graph.addNode("B", QSizeF(40, 80), QPointF(60, 200));
        canvas.graph.addNode("C", QSizeF(40, 80), QPointF(120, 200));
        canvas.graph.addEdge("P", "A");
        canvas.graph.addEdge("P", "B");
        canvas.graph.addEdge("P", "C");
        TreeDragReorderController controller(canvas.inputs());
        QVERIFY(controller.begin("A", QPointF(20, 240)));
        // With A lifted out, the centres of B and C are at x 80 and 140. The pointer at 150 is
        // past both, which gives index 2 and a line at 167, 7 beyond C's right edge at 160.
        controller.update(QPointF(150, 250));
        const TreeDragSession session = *controller.session();
        // P's horizontal centre is 40 + 40 = 80, and the anchor sits 24 above its bottom edge at
        // 84.
        QCOMPARE(session.outgoingAnchor, QPointF(80, 60));
        QCOMPARE(session.dropIndex, std::optional<int>(2));
        QVERIFY(!session.slot->horizontalAxis);
        QCOMPARE(session.slot->lineStart, QPointF(167, 200));
        QCOMPARE(session.slot->lineEnd, QPointF(167, 280));
        controller.end();
        QCOMPARE(canvas.reorders, (QList<QPair<QString, int>>{{"A", 2}}));
    }

    void endWithoutADragNotifiesOnce() {
        DragCanvas canvas;
        stackedSiblings(canvas);
        TreeDragReorderController controller(canvas.inputs());
        QSignalSpy changed(&controller, &TreeDragReorderController::changed);
        // An update with no session is ignored silently, whereas end emits changed even though
        // there is nothing to finish.
        controller.update(QPointF(240, 10));
        QCOMPARE(changed.count(), 0);
        controller.end();
        QCOMPARE(changed.count(), 1);
        QVERIFY(canvas.reorders.isEmpty());
        // A second begin during a drag starts over with the new node.
        QVERIFY(controller.begin("A", QPointF(240, 20)));
        QVERIFY(controller.begin("C", QPointF(240, 140)));
        // At y 5 the pointer is above every sibling of C, so C goes to index 0. Had the drag of A
        // survived, index 0 would be its own place and nothing would be recorded.
        controller.update(QPointF(240, 5));
        controller.end();
        QCOMPARE(canvas.reorders, (QList<QPair<QString, int>>{{"C", 0}}));
    }
};

QUILLORY_TEST_CLASS(TreeDragReorderTest)
#include "tree_drag_reorder_test.moc"

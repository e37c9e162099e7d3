/*
 * Drives real TreeCanvasView windows and checks what a user would see: where cards stand, how the
 * viewport matrix moves, which signals fire. Helper functions turn a sample tree or a plain list
 * of sizes into a TreeCanvasContent, which a test hands to the view and then reads back through
 * the view's graph, cards and coordinate conversions. Where the view finishes its work after
 * returning to the event loop, the checks poll with the QTRY macros; the others expect the result
 * at once. Views, selections and spies are local to a test, so no canvas state passes from one
 * test to the next.
 */
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "sample_tree_cards.h"

#include "shared/tree_canvas/right_down_tree_algorithm.h"
#include "shared/tree_canvas/tidy_tree_layout.h"
#include "shared/tree_canvas/tree_canvas_controls.h"
#include "shared/tree_canvas/tree_canvas_control_button.h"
#include "shared/tree_canvas/tree_canvas_view.h"
#include "shared/tree_canvas/tree_drag_overlay.h"
#include "shared/tree_canvas/tree_selection.h"
#include "shared/tree_canvas/tree_settings_row.h"
#include "shared/tree_canvas/tree_viewport_math.h"

#include <QApplication>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>

using namespace quillory::tree_canvas;
using namespace tree_canvas_test;

namespace tree_canvas_view_test {

// Right-down has an algorithm of its own; the other orientations share TidyTreeLayout and differ
// only in the configuration they give it.
std::shared_ptr<const TreeLayoutAlgorithm> layoutFor(TreeOrientation orientation) {
    if (orientation == TreeOrientation::RightDown) {
        return std::make_shared<RightDownTreeAlgorithm>();
    }
    return std::make_shared<TidyTreeLayout>(TidyTreeConfiguration::forOrientation(orientation));
}

// Two calls with the same key count as updates of one canvas, so a test that wants a toggle rather
// than a fresh start passes the same key twice. The selection and the view are kept as raw
// pointers and must outlive the use of the content's card factory.
TreeCanvasContent contentOf(const SampleTree& tree, TreeOrientation orientation, TreeEdgeStyle style,
                            TreeSelection* selection, TreeCanvasView* view, const QString& key,
                            const QSet<QString>& collapsed = {}) {
    const TreeEdgeAxis axis = edgeAxisOf(orientation);
    TreeCanvasContent content;
    content.graph = tree.graph;
    content.layout = layoutFor(orientation);
    content.renderer = createTreeEdgeRenderer(orientation, style, tree.parents);
    content.generationKey = key;
    // The tree and the collapsed set are captured by value: callers may pass a temporary tree, and
    // the factory can still run after it is gone.
    content.cardFactory = [tree, axis, selection, view, collapsed](const QString& id) -> TreeCanvasCardItem* {
        return new SampleCard(id, tree.titles.value(id), tree.sizes.value(id), axis, tree.parents->contains(id),
                              collapsed.contains(id), selection, view);
    };
    return content;
}

// A bare content: nodes of the given sizes in a row under one root.
TreeCanvasContent rowOf(const QList<QSizeF>& sizes, const QString& key = "row") {
    // Ids are the decimal indexes into sizes, so "2" leads back to the third size through toInt().
    // Tests that swap in their own card factory rely on this too.
    TreeCanvasContent content;
    for (int index = 0; index < sizes.size(); ++index) {
        content.graph.addNode(QString::number(index));
        // Index 0 is the root and gets no edge; each later node hangs directly under it. Its node
        // is added before the edge that names it by index.
        if (index > 0) {
            content.graph.addEdge(0, index);
        }
    }
    content.layout = std::make_shared<RightDownTreeAlgorithm>();
    content.renderer = createTreeEdgeRenderer(TreeOrientation::RightDown, TreeEdgeStyle::Curve, nullptr);
    content.generationKey = key;
    content.cardFactory = [sizes](const QString& id) {
        return new TreeCanvasCardItem(id, sizes.value(id.toInt()));
    };
    return content;
}

// A move duration of 0 puts cards at their target without animation, so positions can be compared
// straight after a build. A test that wants movement has to set its own duration after this call.
// The default 800 x 600 is where the centre (400, 300) in the checks comes from.
void showView(TreeCanvasView& view, QSize size = QSize(800, 600)) {
    view.setMoveDuration(0);
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
}

// Mouse events take whole pixels, so the result is rounded and can be off by half a pixel; aim at
// the inside of a card, not at its edge.
QPoint viewPointOf(const TreeCanvasView& view, QPointF scene) {
    return view.sceneToCanvasLocal(scene).toPoint();
}

// Only the angle delta is filled in and the pixel delta stays null, as with a plain mouse wheel,
// where 120 is one notch. sendEvent delivers before it returns, so callers can check the matrix on
// the next line.
void sendWheel(QWidget* target, QPoint position, QPoint angle, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(position, target->mapToGlobal(position), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

}  // namespace tree_canvas_view_test

using namespace tree_canvas_view_test;

// Qt Test runs each private slot as a test and feeds the rows of a slot ending in _data to the
// slot of the same name without that ending.
class TreeCanvasViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The first size in a row is the root's, the others are its children's.
    void fitCentresAndClampsTheScale_data() {
        QTest::addColumn<QList<QSizeF>>("sizes");
        QTest::addColumn<double>("scale");
        QTest::newRow("small tree at scale 1") << QList<QSizeF>{{120, 60}, {100, 40}, {100, 40}} << 1.0;
        // The fit fills 95% of the 800 wide view: 760 pixels over a scene width of 1646 gives a
        // scale of about 0.46.
        QTest::newRow("wide tree shrinks") << QList<QSizeF>{{1500, 60}, {100, 40}} << 800 * 0.95 / 1646;
        // Unclamped, the width alone would ask for 760 / 60000, about 0.013, so the lower limit
        // has to step in.
        QTest::newRow("huge tree stops at 0.02") << QList<QSizeF>{{60000, 60}, {100, 40000}} << 0.02;
    }
    void fitCentresAndClampsTheScale() {
        QFETCH(QList<QSizeF>, sizes);
        QFETCH(double, scale);
        TreeCanvasView view;
        showView(view);
        view.setContent(rowOf(sizes));
        view.fitToViewport();
        QVERIFY(std::abs(view.scale() - scale) < 1e-9);
        // The centre may be off by one pixel, while the scale is compared almost exactly.
        const QPointF centre = view.sceneToCanvasLocal(view.graph()->bounds().center());
        QVERIFY2(QLineF(centre, QPointF(400, 300)).length() <= 1,
                 qPrintable(QStringLiteral("centre at %1,%2").arg(centre.x()).arg(centre.y())));
    }

    // The first fit is asked for before there is a graph or a shown window. The view has to
    // remember the request and carry it out later, because the test does not ask again before it
    // checks the centre.
    void fitWaitsForAGraphAndASize() {
        TreeCanvasView view;
        view.setMoveDuration(0);
        view.fitToViewport();  // nothing to fit yet
        view.setContent(rowOf({{100, 40}, {100, 40}}));
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(QLineF(view.sceneToCanvasLocal(view.graph()->bounds().center()), QPointF(300, 200)).length() <= 1);
        // A graph without area is not fitted.
        view.setContent(rowOf({{0, 0}}, "empty"));
        // A single node of 0 x 0 gives bounds without extent, and dividing the view size by that
        // has no finite result. The matrix must therefore stay exactly as it was.
        const QTransform before = view.viewportMatrix();
        view.fitToViewport();
        QCOMPARE(view.viewportMatrix(), before);
    }

    void zoomStepsKeepTheCentreAndStopAtTheLimits() {
        TreeCanvasView view;
        showView(view);
        view.setContent(rowOf({{300, 200}, {100, 40}}));
        // The odd offset keeps the view's centre away from the scene's origin, so a zoom about the
        // wrong point would show up as drift.
        view.setViewportMatrix(scaleAndTranslate(1, QPointF(-37, 54)));
        const QPointF centre = view.canvasLocalToScene(QPointF(400, 300));
        // One scene unit covers scale() pixels, so 1 / scale() is a tolerance of one pixel at each
        // zoom level. The loop runs on past the limit, which also checks that a clamped step does
        // not shift the view.
        for (int step = 0; step < 12; ++step) {
            view.zoomBy(TreeCanvasControls::kZoomInFactor);
            QVERIFY(QLineF(view.canvasLocalToScene(QPointF(400, 300)), centre).length() <= 1 / view.scale());
        }
        // An exact comparison: the last step has to land on the limit itself, not merely near it.
        QCOMPARE(view.scale(), kMaximumCanvasScale);
        // Forty steps are enough to cross the whole range from the largest scale down to the
        // smallest.
        for (int step = 0; step < 40; ++step) {
            view.zoomBy(TreeCanvasControls::kZoomOutFactor);
            QVERIFY(QLineF(view.canvasLocalToScene(QPointF(400, 300)), centre).length() <= 1 / view.scale());
        }
        QCOMPARE(view.scale(), kMinimumCanvasScale);
        // Global, canvas-local and scene conversions agree.
        const QPointF local(123, 45);
        // The round trips run at the smallest scale, where the loop above left the view.
        QCOMPARE(view.sceneToCanvasLocal(view.canvasLocalToScene(local)), local);
        QCOMPARE(*view.globalToCanvasLocal(view.canvasLocalToGlobal(local)), local);
    }

    void settlingKeepsTheCardAndShowsItsChildren_data() {
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QRectF>("node");
        QTest::addColumn<QList<QRectF>>("children");
        QTest::addColumn<QPointF>("shift");
        // The card was at (100, 100); the visible scene is 800 x 600 from the origin.
        QTest::newRow("collapsing keeps the card only") << false << QRectF(100, 150, 100, 40)
                                                        << QList<QRectF>{{300, 900, 50, 50}} << QPointF(0, -50);
        // The card did not move and its child ends at x 350, well inside the view, so nothing
        // shifts.
        QTest::newRow("children in view") << true << QRectF(100, 100, 100, 40) << QList<QRectF>{{300, 100, 50, 50}}
                                          << QPointF(0, 0);
        // The child ends at x 900. It should end 24 before the right edge, at 776, so the scene
        // moves by 776 - 900 = -124.
        QTest::newRow("children past the right") << true << QRectF(100, 100, 100, 40)
                                                 << QList<QRectF>{{800, 100, 100, 50}} << QPointF(-124, 0);
        // The child starts at y -40 and should start at 24, which takes a shift of 64.
        QTest::newRow("children past the top") << true << QRectF(100, 100, 100, 40)
                                               << QList<QRectF>{{300, -40, 100, 50}} << QPointF(0, 64);
        // The children reach from x -300 to 1000 and from y -300 to 850, more than the view can
        // hold. The right edge asks for 776 - 1000 = -224 and the bottom for 576 - 850 = -274; the
        // left and top edges stay out of view.
        QTest::newRow("too big: right and bottom win") << true << QRectF(100, 100, 100, 40)
                                                       << QList<QRectF>{{-300, -300, 100, 50}, {900, 800, 100, 50}}
                                                       << QPointF(-224, -274);
    }
    void settlingKeepsTheCardAndShowsItsChildren() {
        QFETCH(bool, expanded);
        QFETCH(QRectF, node);
        QFETCH(QList<QRectF>, children);
        QFETCH(QPointF, shift);
        const std::vector<QRectF> rects(children.begin(), children.end());
        // The arguments are the card's old position, its new rectangle, its children, whether it
        // was expanded, and the visible part of the scene. No view is involved, so the arithmetic
        // is checked without timing.
        QCOMPARE(settleShift(QPointF(100, 100), node, rects, expanded, QRectF(0, 0, 800, 600)), shift);
    }

    void expandingOnTheCanvasKeepsTheCardInPlace() {
        TreeCanvasView view;
        showView(view);
        SampleTree tree = sampleTree();
        TreeSelection selection;
        view.setContent(contentOf(tree, TreeOrientation::RightDown, TreeEdgeStyle::Curve, &selection, &view, "k"));
        // At scale 1 a distance in the scene equals the same distance on the canvas, which keeps
        // the numbers below simple.
        view.setViewportMatrix(scaleAndTranslate(1, QPointF(20, 20)));
        // Collapsing stage 2 moves stage 3 up in the scene; the canvas keeps stage 2 put.
        const QPointF oldStage2 = view.graph()->node("stage-2")->position;
        SampleTree shorter = tree;
        shorter.graph = TreeCanvasGraph();
        // Leaves out the beats of stage 2 and the chapters, so the stages that follow move up in
        // the layout.
        for (const TreeCanvasNode& node : tree.graph.nodes()) {
            if (!node.id.startsWith("beat-2-") && !node.id.startsWith("chapter-")) {
                shorter.graph.addNode(node.id);
            }
        }
        // Indexes differ between the two graphs once nodes are left out, so the ends of an edge
        // are translated to ids. Edges are not filtered here: one that leads to a node left out
        // above is passed on with an id the shorter graph does not hold.
        for (const TreeCanvasEdge& edge : tree.graph.edges()) {
            shorter.graph.addEdge(tree.graph.nodeAt(edge.source).id, tree.graph.nodeAt(edge.destination).id);
        }
        // Has to be worked out before the new content arrives, while the old position and the
        // matrix still belong together.
        const QPointF stage2OnScreen = view.sceneToCanvasLocal(oldStage2);
        view.setContent(contentOf(shorter, TreeOrientation::RightDown, TreeEdgeStyle::Curve, &selection, &view, "k"));
        view.settleAfterToggle(oldStage2, false, "stage-2");
        QTRY_VERIFY(QLineF(view.sceneToCanvasLocal(view.graph()->node("stage-2")->position), stage2OnScreen).length()
                    <= 1);

        // Expanding again brings its beats into view within 24 of the edges.
        view.setViewportMatrix(scaleAndTranslate(1, QPointF(0, -view.graph()->node("stage-2")->position.y() + 560)));
        const QPointF collapsedAt = view.graph()->node("stage-2")->position;
        view.setContent(contentOf(tree, TreeOrientation::RightDown, TreeEdgeStyle::Curve, &selection, &view, "k"));
        view.settleAfterToggle(collapsedAt, true, "stage-2");
        // Unites the card with its direct children and maps the result to canvas pixels. It reads
        // the graph and the matrix on each call, so the polling check below sees the view as it
        // settles.
        const auto shownOnCanvas = [&view] {
            const int stage = view.graph()->indexOf("stage-2");
            QRectF shown = view.graph()->nodeAt(stage).rect();
            for (int child : view.graph()->successors(stage)) {
                shown = shown.united(view.graph()->nodeAt(child).rect());
            }
            return view.viewportMatrix().mapRect(shown);
        };
        // 24 is the margin kept from the edge and 1 allows for rounding, so the lower limit is
        // 577.
        QTRY_VERIFY(shownOnCanvas().bottom() <= 600 - 24 + 1);
        QVERIFY(shownOnCanvas().top() >= 0 && shownOnCanvas().right() <= 800 - 24 + 1);
    }

    void aNewSignatureRestartsOnceAfterTheFrame() {
        TreeCanvasView view;
        showView(view);
        view.setContent(rowOf({{300, 200}, {100, 40}}));
        // A matrix far from the fitted one, so the later scale of 1 can only come from a new fit.
        view.setViewportMatrix(scaleAndTranslate(2, QPointF(-500, -500)));
        QSignalSpy built(&view, &TreeCanvasView::contentBuilt);
        view.setLayoutSignature("rightDown:curve:false");
        view.setLayoutSignature("rightDown:dashed:false");  // one restart for the frame
        // Setting a signature builds nothing by itself; the restart waits for the event loop. That
        // is what lets two changes in a row end in a single build.
        QCOMPARE(built.count(), 0);
        QTRY_COMPARE(view.generation(), 1);
        QCOMPARE(built.count(), 1);
        // Fitted after the fresh layout: the small tree at scale 1, centred.
        QTRY_COMPARE(view.scale(), 1.0);
        QTRY_VERIFY(QLineF(view.sceneToCanvasLocal(view.graph()->bounds().center()), QPointF(400, 300)).length() <= 1);

        // A scale chosen by hand marks the view: if the repeated signature caused a restart, the
        // fit would overwrite 0.5.
        view.setViewportMatrix(scaleAndTranslate(0.5, QPointF(10, 10)));
        view.setLayoutSignature("rightDown:dashed:false");
        // Something that must not happen cannot be polled for, so the test gives a delayed restart
        // time to run before it looks.
        QTest::qWait(20);
        QCOMPARE(view.generation(), 1);
        QCOMPARE(view.scale(), 0.5);
        // Once forgotten, the same string counts as new and restarts the layout.
        view.forgetLayoutSignature();
        view.setLayoutSignature("rightDown:dashed:false");
        QTRY_COMPARE(view.generation(), 2);
    }

    void theSameKeyMovesCardsFromTheirOldPlace() {
        TreeCanvasView view;
        showView(view);
        // Replaces the 0 set by showView, since an instant move could not be told from a jump.
        view.setMoveDuration(80);
        view.setContent(rowOf({{100, 40}, {100, 40}, {100, 40}}, "same"));
        const QPointF third = view.card("2")->pos();
        // The second child grows from 40 to 90 high, which pushes the third one to a new place.
        TreeCanvasContent taller = rowOf({{100, 40}, {100, 90}, {100, 40}}, "same");
        view.setContent(std::move(taller));
        // Only a build under a new key jumps; this one starts where the card stood.
        QCOMPARE(view.card("2")->pos(), third);
        QVERIFY(view.isAnimating());
        const QPointF target = view.graph()->node("2")->position;
        QVERIFY(target != third);
        QTRY_COMPARE(view.card("2")->pos(), target);
        // Compared without polling: even with a duration of 80 set, the card must stand at its
        // target right after the call.
        view.setContent(rowOf({{100, 40}, {100, 40}, {100, 40}}, "other"));
        QCOMPARE(view.card("2")->pos(), view.graph()->node("2")->position);
    }

    // Under the same key a card whose card key is unchanged stays; the one
    // whose key changed is made again and the layout follows its new size.
    void theSameKeyKeepsCardsWithAnUnchangedKey() {
        TreeCanvasView view;
        showView(view);
        QStringList made;
        // The factory notes each id it is asked for, so the list shows exactly which cards were
        // made. The card key is built from the size, for example "100x40", so a changed size
        // changes the key of that card alone.
        const auto keyed = [&made](const QList<QSizeF>& sizes) {
            TreeCanvasContent content = rowOf(sizes, "same");
            content.cardFactory = [&made, sizes](const QString& id) {
                made << id;
                return new TreeCanvasCardItem(id, sizes.value(id.toInt()));
            };
            content.cardKey = [sizes](const QString& id) {
                const QSizeF size = sizes.value(id.toInt());
                return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            };
            return content;
        };
        const QList<QSizeF> taller{{100, 40}, {100, 90}, {100, 40}};
        view.setContent(keyed({{100, 40}, {100, 40}, {100, 40}}));
        TreeCanvasCardItem* first = view.card("0");
        TreeCanvasCardItem* third = view.card("2");
        // Drops the ids of the first build; from here on the list holds only what the second one
        // made.
        made.clear();
        view.setContent(keyed(taller));
        QCOMPARE(made, QStringList{"1"});
        QCOMPARE(view.card("0"), first);
        QCOMPARE(view.card("2"), third);
        QCOMPARE(view.card("1")->nodeSize(), QSizeF(100, 90));
        QCOMPARE(view.card("2")->scene(), view.scene());

        // A view that never saw the old sizes serves as the reference: keeping cards must lead to
        // the same rectangles and positions as building from nothing.
        TreeCanvasView fresh;
        showView(fresh);
        fresh.setContent(rowOf(taller));
        for (const QString& id : {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}) {
            QCOMPARE(view.graph()->node(id)->rect(), fresh.graph()->node(id)->rect());
            QCOMPARE(view.card(id)->pos(), fresh.card(id)->pos());
        }
        // A new key makes every card again.
        made.clear();
        TreeCanvasContent other = keyed(taller);
        // Only the generation key differs. The card keys still match, yet they count only within
        // one generation.
        other.generationKey = "other";
        view.setContent(std::move(other));
        QCOMPARE(made, (QStringList{"0", "1", "2"}));
    }

    // The canvas's own restart lays out the content shown: no card is made
    // again and the scene stays.
    void aRestartKeepsTheCardsAndTheScene() {
        TreeCanvasView view;
        showView(view);
        QStringList made;
        TreeCanvasContent content = rowOf({{100, 40}, {100, 40}});
        content.cardFactory = [&made](const QString& id) {
            made << id;
            return new TreeCanvasCardItem(id, QSizeF(100, 40));
        };
        // A constant key gives no reason to replace a card, so an id in the list would mean that
        // the restart itself had made one.
        content.cardKey = [](const QString&) { return QStringLiteral("100x40"); };
        view.setContent(std::move(content));
        QGraphicsScene* scene = view.scene();
        TreeCanvasCardItem* second = view.card("1");
        made.clear();
        view.setLayoutSignature("rightDown:dashed:false");
        QTRY_COMPARE(view.generation(), 1);
        QVERIFY(made.isEmpty());
        QCOMPARE(view.card("1"), second);
        QCOMPARE(view.scene(), scene);
        QCOMPARE(second->scene(), scene);
    }

    void toggleTargetFollowsTheZoom_data() {
        QTest::addColumn<bool>("wholeBox");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("side");     // of the tap area, in the card's coordinates
        QTest::addColumn<double>("centreX");  // of the circle, card 150 wide plus the strip
        for (const double scale : {0.5, 1.0, 2.0}) {
            // The tap area stays 48 pixels on screen, so in card coordinates it is 96, 48 or 24
            // wide at scales 0.5, 1 and 2. Its centre moves to 126, 150 or 162, which holds its
            // right edge at 174, the outer edge of the strip.
            QTest::addRow("target at %g", scale) << false << scale << 48 / scale << 174 - 24 / scale;
            // The whole box stays 16 pixels on screen and remains centred on the card's right edge
            // at 150.
            QTest::addRow("whole box at %g", scale) << true << scale << 16 / scale << 150.0;
        }
    }
    void toggleTargetFollowsTheZoom() {
        QFETCH(bool, wholeBox);
        QFETCH(double, scale);
        QFETCH(double, side);
        QFETCH(double, centreX);
        TreeCanvasView view;
        showView(view);
        int taps = 0;
        // Only the two nodes, their edge and the layout are used from here; the sizes belong to
        // the factory that is replaced next.
        TreeCanvasContent content = rowOf({{174, 52}, {100, 40}});
        content.cardFactory = [&](const QString& id) -> TreeCanvasCardItem* {
            return new SampleCard(id, id, id == "0" ? QSizeF(150, 52) : QSizeF(100, 40), TreeEdgeAxis::Horizontal,
                                  id == "0", false, nullptr, &view,
                                  wholeBox ? TreeNodeCollapseToggle::Sizing::WholeBox
                                           : TreeNodeCollapseToggle::Sizing::TapTarget,
                                  [&taps] { ++taps; });
        };
        view.setContent(std::move(content));
        view.setViewportMatrix(scaleAndTranslate(scale, QPointF(40, 40)));
        // The cast holds because the factory above makes nothing but SampleCard.
        TreeNodeCollapseToggle* toggle = static_cast<SampleCard*>(view.card("0"))->toggle();
        const QRectF tap = toggle->tapRect();
        QVERIFY(std::abs(tap.width() - side) < 1e-9 && std::abs(tap.height() - side) < 1e-9);
        QVERIFY(std::abs(tap.center().x() - centreX) < 1e-9);
        // Half of the card's height of 52, at each scale.
        QCOMPARE(tap.center().y(), 26.0);
        // A click inside the target taps it; the card sees no tap.
        QSignalSpy cardTaps(view.card("0"), &TreeCanvasCardItem::tapped);
        // The tap rectangle is in card coordinates, so it goes through the scene to the viewport,
        // the widget that receives a graphics view's mouse events.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, viewPointOf(view, view.card("0")->mapToScene(tap.center())));
        QCOMPARE(taps, 1);
        QCOMPARE(cardTaps.count(), 0);
    }

    void selectionOutlineFollowsWithoutRebuilding() {
        TreeCanvasView view;
        showView(view);
        TreeSelection selection;
        view.setContent(contentOf(sampleTree(), TreeOrientation::RightDown, TreeEdgeStyle::Curve, &selection, &view, "k"));
        TreeCanvasCardItem* card = view.card("stage-1");
        // Looks through the card's direct children only and returns null when none of them is a
        // selection outline.
        auto outlineOf = [](TreeCanvasCardItem* item) {
            for (QGraphicsItem* child : item->childItems()) {
                if (auto* painter = dynamic_cast<TreeSelectionPainter*>(child)) {
                    return painter;
                }
            }
            return static_cast<TreeSelectionPainter*>(nullptr);
        };
        // Connected after the first build, so a count of 0 at the end means that changing the
        // selection rebuilt nothing.
        QSignalSpy built(&view, &TreeCanvasView::contentBuilt);
        QVERIFY(!outlineOf(card)->isShowing());
        selection.setValue(QStringLiteral("stage-1"));
        QVERIFY(outlineOf(card)->isShowing() && outlineOf(card)->isVisible());
        QVERIFY(!outlineOf(view.card("stage-2"))->isVisible());
        selection.setValue(QStringLiteral("stage-2"));
        QVERIFY(!outlineOf(card)->isVisible());
        QVERIFY(outlineOf(view.card("stage-2"))->isVisible());
        selection.setValue(std::nullopt);
        QVERIFY(!outlineOf(view.card("stage-2"))->isVisible());
        QCOMPARE(view.card("stage-1"), card);
        QCOMPARE(built.count(), 0);
    }

    void gesturesReachTheCards() {
        TreeCanvasView view;
        showView(view);
        view.setContent(rowOf({{200, 80}, {200, 80}, {200, 80}}));
        view.setViewportMatrix(scaleAndTranslate(1, QPointF(30, 30)));
        TreeCanvasCardItem* card = view.card("1");
        QSignalSpy pressed(card, &TreeCanvasCardItem::pressed);
        QSignalSpy tapped(card, &TreeCanvasCardItem::tapped);
        QSignalSpy started(card, &TreeCanvasCardItem::longPressStarted);
        QSignalSpy moved(card, &TreeCanvasCardItem::longPressMoved);
        QSignalSpy ended(card, &TreeCanvasCardItem::longPressEnded);
        // The middle of a 200 x 80 card, well away from its edges.
        const QPoint onCard = viewPointOf(view, card->mapToScene(QPointF(100, 40)));

        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, onCard);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(tapped.count(), 1);

        // A drag from the card pans the canvas; the press still reached the card.
        const QTransform before = view.viewportMatrix();
        // The pan follows the pointer one to one: two moves that end at (80, 50) shift the matrix
        // by exactly that, not by the sum of both offsets. Having moved, the press no longer
        // counts as a tap.
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, onCard);
        QTest::mouseMove(view.viewport(), onCard + QPoint(40, 25));
        QTest::mouseMove(view.viewport(), onCard + QPoint(80, 50));
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, onCard + QPoint(80, 50));
        QCOMPARE(pressed.count(), 2);
        QCOMPARE(tapped.count(), 1);
        QCOMPARE(view.viewportMatrix().dx() - before.dx(), 80.0);
        QCOMPARE(view.viewportMatrix().dy() - before.dy(), 50.0);

        // A long press hands its moves to the card, and the canvas stays put.
        const QPoint again = viewPointOf(view, card->mapToScene(QPointF(100, 40)));
        const QTransform held = view.viewportMatrix();
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, again);
        // The button stays down while this waits for the long press to be recognised; moving
        // earlier would start a pan instead.
        QTRY_COMPARE(started.count(), 1);
        QTest::mouseMove(view.viewport(), again + QPoint(0, 60));
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, again + QPoint(0, 60));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(tapped.count(), 1);
        QCOMPARE(view.viewportMatrix(), held);

        // The wheel scrolls; with Ctrl it zooms about the pointer.
        sendWheel(view.viewport(), QPoint(200, 200), QPoint(0, -120), Qt::NoModifier);
        // A scroll moves the canvas half a pixel for each unit of angle, so one notch of -120
        // gives -60.
        QCOMPARE(view.viewportMatrix().dy(), held.dy() - 60);
        const QPointF under = view.canvasLocalToScene(QPointF(200, 200));
        sendWheel(view.viewport(), QPoint(200, 200), QPoint(0, 120), Qt::ControlModifier);
        QVERIFY(view.scale() > 1.1);
        QVERIFY(QLineF(view.canvasLocalToScene(QPointF(200, 200)), under).length() <= 1);
        // A pinch zooms about its point too.
        const double beforePinch = view.scale();
        const QPointF pinchAt(500, 300);
        const QPointF underPinch = view.canvasLocalToScene(pinchAt);
        // The gesture's value is the change in scale, not the scale itself: 0.5 means a factor of
        // 1 + 0.5.
        QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, pinchAt, pinchAt,
                                  view.viewport()->mapToGlobal(pinchAt), 0.5, QPointF());
        QApplication::sendEvent(view.viewport(), &pinch);
        QVERIFY(std::abs(view.scale() - beforePinch * 1.5) < 1e-9);
        QVERIFY(QLineF(view.canvasLocalToScene(pinchAt), underPinch).length() <= 1);
    }

    void treesRenderInEveryDirectionAndStyle_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("style");
        // Three directions times three styles give nine rows. The enums travel as int and are cast
        // back in the test.
        for (const TreeOrientation orientation :
             {TreeOrientation::TopBottom, TreeOrientation::LeftRight, TreeOrientation::RightDown}) {
            for (const TreeEdgeStyle style : {TreeEdgeStyle::Curve, TreeEdgeStyle::Orthogonal, TreeEdgeStyle::Dashed}) {
                QTest::addRow("%s-%s", qPrintable(storageValue(orientation)), qPrintable(storageValue(style)))
                    << int(orientation) << int(style);
            }
        }
    }
    void treesRenderInEveryDirectionAndStyle() {
        QFETCH(int, orientation);
        QFETCH(int, style);
        // Declared ahead of the host, so the look is still in place while the widgets are
        // destroyed.
        quillory::test::ScopedProductLook look;
        QWidget host;
        host.resize(1100, 720);
        auto* row = new QHBoxLayout(&host);
        row->setContentsMargins(0, 0, 0, 0);
        auto* view = new TreeCanvasView(&host);
        view->setMoveDuration(0);
        row->addWidget(view);
        TreeSelection selection;
        selection.setValue(QStringLiteral("stage-2"));
        const SampleTree tree = sampleTree();
        QCOMPARE(tree.graph.nodeCount(), 40);
        view->setEdgePen(TreeCanvasView::edgePenFor(quillory::cards::cardTheme().scheme()));
        view->setContent(contentOf(tree, TreeOrientation(orientation), TreeEdgeStyle(style), &selection, view, "k",
                                   {QStringLiteral("beat-4-3")}));
        // The controls are a child of the view but in no layout, so the test places them by hand.
        auto* controls = new TreeCanvasControls(view, {"Zoom in", "Zoom out", "Recenter", "zoom-in", "zoom-out", "recenter"},
                                                view);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The size has to be settled before the move, which subtracts it from the view's corner.
        // The view's own size is known only once the host has been laid out and shown.
        controls->adjustSize();
        controls->move(view->width() - controls->width() - 12, view->height() - controls->height() - 12);
        controls->show();
        view->fitToViewport();
        // Shows that the tree is larger than the view at scale 1, so the containment check below
        // really tests the shrinking.
        QVERIFY(view->scale() < 1);
        // Every card lies within the view after the fit.
        const QRectF shown = view->viewportMatrix().mapRect(view->graph()->bounds());
        QVERIFY(QRectF(view->viewport()->rect()).adjusted(-1, -1, 1, 1).contains(shown));
        // The name carries direction and style, so the rows do not overwrite each other's
        // screenshots.
        const QString name = QStringLiteral("tree_canvas/%1-%2")
                                 .arg(storageValue(TreeOrientation(orientation)), storageValue(TreeEdgeStyle(style)));
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(host, name)));
        QVERIFY(quillory::test::illegibleButtons(host).isEmpty());
    }

    void aDragInProgressShowsGhostSlotAndBadge() {
        quillory::test::ScopedProductLook look;
        auto* view = new TreeCanvasView;
        view->setMoveDuration(0);
        view->resize(960, 640);
        TreeSelection selection;
        const SampleTree tree = sampleTree();
        view->setEdgePen(TreeCanvasView::edgePenFor(quillory::cards::cardTheme().scheme()));
        view->setContent(contentOf(tree, TreeOrientation::RightDown, TreeEdgeStyle::Curve, &selection, view, "k"));
        QList<QPair<QString, int>> reorders;
        // The predicate turns down "book". The callback only records the id and the index, so the
        // drop leaves the sample tree as it is.
        TreeDragReorderController controller(
            treeDragInputsOver(view, [](const QString& id) { return id != "book"; },
                               [&](const QString& id, int index) { reorders.append({id, index}); }));
        // The overlay gets a card of its own to draw, made without a selection and handed over as
        // a unique_ptr; the card in the scene is not borrowed for it.
        auto* overlay = new TreeDragOverlay(
            view, &controller,
            [&tree](const QString& id, TreeEdgeAxis axis) {
                return std::make_unique<SampleCard>(id, tree.titles.value(id), tree.sizes.value(id), axis, false, false,
                                                    nullptr);
            },
            QStringLiteral("Drop here"));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        // A scale other than 1 makes the drag depend on correct conversion between screen and
        // scene.
        view->setViewportMatrix(scaleAndTranslate(0.8, QPointF(20, 20)));
        QCOMPARE(overlay->geometry(), view->viewport()->geometry());
        // Without this attribute the overlay, which covers the whole viewport, would take the
        // mouse events meant for the canvas.
        QVERIFY(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));

        const TreeCanvasNode* beat = view->graph()->node("beat-1-1");
        const TreeCanvasNode* last = view->graph()->node("beat-1-3");
        // The controller works in global positions, so a scene point passes through the canvas on
        // its way there.
        const auto globalOf = [&](QPointF scene) { return view->canvasLocalToGlobal(view->sceneToCanvasLocal(scene)); };
        QVERIFY(controller.begin("beat-1-1", globalOf(beat->rect().center())));
        controller.update(globalOf(QPointF(beat->rect().center().x() + 20, last->rect().bottom() + 20)));
        // The index is counted without the dragged card: with beat-1-1 taken out, two beats
        // remain, and the place after beat-1-3 is 2, not 3.
        QCOMPARE(controller.session()->dropIndex, std::optional<int>(2));
        QVERIFY(overlay->currentPainter()->slot);
        QVERIFY(overlay->badgeRect());
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(*view, "tree_canvas/drag-in-progress")));
        // Ends the session and with it the painter, so the slot, the badge and the screenshot have
        // to be checked before this call.
        controller.end();
        QCOMPARE(reorders, (QList<QPair<QString, int>>{{"beat-1-1", 2}}));
        QVERIFY(!overlay->currentPainter());
        // The overlay was given a pointer to the controller. Deleting the view here, while the
        // controller is still in scope, keeps that pointer valid for as long as the view lives.
        delete view;
    }

    void settingsRowStacksLabelAndControl() {
        quillory::test::ScopedProductLook look;
        auto* control = new QPushButton("Right and down");
        TreeSettingsRow row("Direction", control);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QCOMPARE(control->parentWidget(), &row);
        QCOMPARE(control->x(), 0);
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1. A label 16 high
        // at y 0 has bottom() 15, so a control at y 20 leaves 20 - 15 - 1 = 4 free rows.
        QCOMPARE(control->y() - row.label()->geometry().bottom() - 1, TreeSettingsRow::kGap);
        // The icon is empty, so the size of 20 x 20 comes from the button and not from a picture.
        TreeCanvasControlButton button(QIcon(), "Zoom in", {});
        QCOMPARE(button.iconSize(), QSize(20, 20));
        QCOMPARE(button.toolTip(), QStringLiteral("Zoom in"));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the output of moc is included at the end, where
// the class is already complete.
QUILLORY_TEST_CLASS(TreeCanvasViewTest)
#include "tree_canvas_view_test.moc"

/*
 * Checks tree layouts and edge drawing against worked numbers and against rules that hold for
 * random trees. Text helpers turn short strings into graphs and laid-out graphs back into strings,
 * so a whole layout fits in one table row. Random trees come from a seeded generator, with parent,
 * depth and children recorded beside the graph so that the checks need not ask the layout for
 * them. The edge tests go from anchor points through the choice of renderer to the pieces, dashes
 * and pixels that are drawn.
 */
#include "test_registry.h"

#include "shared/tree_canvas/right_down_tree_algorithm.h"
#include "shared/tree_canvas/tidy_tree_layout.h"
#include "shared/tree_canvas/tree_canvas_graph.h"
#include "shared/tree_canvas/tree_canvas_types.h"
#include "shared/tree_canvas/tree_edge_renderer.h"

#include <QImage>
#include <QPainter>

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <map>

using namespace quillory::tree_canvas;

namespace tree_canvas_layout_test {

// "a:100x40 b:80x30" and "a>b" into a graph.
TreeCanvasGraph graphFrom(const QString& nodes, const QString& edges) {
    TreeCanvasGraph graph;
    for (const QString& node : nodes.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = node.split(u':');
        const QStringList size = parts.value(1).split(u'x');
        graph.addNode(parts.value(0), QSizeF(size.value(0).toDouble(), size.value(1).toDouble()));
    }
    for (const QString& edge : edges.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList ends = edge.split(u'>');
        // Edges are added by id, so with a repeated id they attach to the first node that has it.
        graph.addEdge(ends.value(0), ends.value(1));
    }
    return graph;
}

// "a@0,0 b@146,0" of the laid-out graph.
QString positionsOf(const TreeCanvasGraph& graph) {
    QStringList placed;
    for (const TreeCanvasNode& node : graph.nodes()) {
        // Whole numbers print without a decimal point, which keeps the expected strings short.
        // Other values are rounded to six significant digits, so this suits layouts with whole
        // coordinates.
        placed << QStringLiteral("%1@%2,%3").arg(node.id).arg(node.position.x()).arg(node.position.y());
    }
    return placed.join(u' ');
}

// The three vectors run parallel to the graph's nodes: entry i describes node i. The root has
// parent -1 and depth 0.
struct RandomTree {
    TreeCanvasGraph graph;
    std::vector<int> parent;
    std::vector<int> depth;
    std::vector<std::vector<int>> children;
};

// Parents come before children; sizes from small chips to wide cards.
RandomTree randomTree(QRandomGenerator& random, int count, bool transposed) {
    RandomTree tree;
    std::vector<QSizeF> sizes;
    for (int index = 0; index < count; ++index) {
        // Widths run from 20 to 199 and heights from 16 to 105. The size is drawn before it is
        // transposed, so the same seed gives the same tree either way, with width and height
        // exchanged.
        const QSizeF size(20 + random.bounded(180), 16 + random.bounded(90));
        tree.graph.addNode(QString::number(index), transposed ? size.transposed() : size);
        // Choosing among the earlier indexes rules out cycles, leaves node 0 as the single root
        // and means the parent's depth is already known on the next lines.
        const int parent = index == 0 ? -1 : random.bounded(index);
        tree.parent.push_back(parent);
        tree.depth.push_back(parent < 0 ? 0 : tree.depth[static_cast<std::size_t>(parent)] + 1);
        tree.children.emplace_back();
        if (parent >= 0) {
            tree.graph.addEdge(parent, index);
            // Children are recorded in the order their edges are added, so front() and back() are
            // the first and last child as the layout meets them.
            tree.children[static_cast<std::size_t>(parent)].push_back(index);
        }
    }
    return tree;
}

}  // namespace tree_canvas_layout_test

using namespace tree_canvas_layout_test;

class TreeCanvasLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A name belongs to one of the two enums, so each row expects -1 for the other. The last three
    // rows show that case matters, spaces are not trimmed and an empty text is no value.
    void storedNamesAreExact_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("orientation");  // -1: none
        QTest::addColumn<int>("style");
        QTest::newRow("topBottom") << "topBottom" << int(TreeOrientation::TopBottom) << -1;
        QTest::newRow("leftRight") << "leftRight" << int(TreeOrientation::LeftRight) << -1;
        QTest::newRow("rightDown") << "rightDown" << int(TreeOrientation::RightDown) << -1;
        QTest::newRow("curve") << "curve" << -1 << int(TreeEdgeStyle::Curve);
        QTest::newRow("orthogonal") << "orthogonal" << -1 << int(TreeEdgeStyle::Orthogonal);
        QTest::newRow("dashed") << "dashed" << -1 << int(TreeEdgeStyle::Dashed);
        QTest::newRow("other case") << "RightDown" << -1 << -1;
        QTest::newRow("padded") << " curve" << -1 << -1;
        QTest::newRow("empty") << "" << -1 << -1;
    }
    void storedNamesAreExact() {
        QFETCH(QString, text);
        QFETCH(int, orientation);
        QFETCH(int, style);
        const auto readOrientation = fromStorageValue<TreeOrientation>(text);
        const auto readStyle = fromStorageValue<TreeEdgeStyle>(text);
        QCOMPARE(readOrientation ? int(*readOrientation) : -1, orientation);
        QCOMPARE(readStyle ? int(*readStyle) : -1, style);
        // A name that was read must be written back unchanged, or a stored setting would alter
        // when saved again.
        if (readOrientation) {
            QCOMPARE(storageValue(*readOrientation), text);
        }
        if (readStyle) {
            QCOMPARE(storageValue(*readStyle), text);
        }
        QCOMPARE(edgeAxisOf(TreeOrientation::TopBottom), TreeEdgeAxis::Vertical);
        QCOMPARE(edgeAxisOf(TreeOrientation::LeftRight), TreeEdgeAxis::Horizontal);
        QCOMPARE(edgeAxisOf(TreeOrientation::RightDown), TreeEdgeAxis::Horizontal);
    }

    // The id "a" occurs twice, at indexes 0 and 2. Lookups return the first, while the second
    // stays in the graph as a node of its own.
    void graphLooksUpTheFirstMatch() {
        TreeCanvasGraph graph = graphFrom("a:10x10 b:10x10 a:20x20 c:5x5", "a>c a>b");
        QCOMPARE(graph.indexOf("a"), 0);
        QCOMPARE(graph.node("a")->size, QSizeF(10, 10));
        QVERIFY(!graph.node("missing"));
        // Successors keep the order of the edges and not of the indexes: c (3) comes before b (1)
        // because "a>c" was written first.
        QCOMPARE(graph.successors(0), (std::vector<int>{3, 1}));
        QCOMPARE(graph.predecessors(1), (std::vector<int>{0}));
        graph.nodeAt(3).position = QPointF(-5, 40);
        graph.nodeAt(1).position = QPointF(30, 0);
        // The left edge and the bottom come from c, at (-5, 40) and 5 x 5, and the right edge from
        // b, which ends at 30 + 10 = 40. The nodes still at the origin give the top.
        QCOMPARE(graph.bounds(), QRectF(QPointF(-5, 0), QPointF(40, 45)));
        QCOMPARE(TreeCanvasGraph().bounds(), QRectF());
    }

    void rightDownPlacesColumnsAndRows_data() {
        QTest::addColumn<QString>("nodes");
        QTest::addColumn<QString>("edges");
        QTest::addColumn<QString>("positions");
        QTest::newRow("one node") << "a:100x40" << "" << "a@0,0";
        // Each column starts 46 after the widest card of the one before, here at 100 + 46 = 146
        // and then 146 + 146 = 292. The edge back to a is not followed again.
        QTest::newRow("cycle starts at the first node") << "a:100x40 b:100x40 c:100x40" << "a>b b>c c>a"
                                                        << "a@0,0 b@146,0 c@292,0";
        // Rows are 14 apart and the first child shares its parent's row, so b starts at 40 + 14 =
        // 54.
        QTest::newRow("leaves of different heights") << "r:80x30 a:100x40 b:100x60" << "r>a r>b"
                                                     << "r@0,0 a@126,0 b@126,54";
        // The parent p is 100 high and its child only 20, so the subtree takes 100 and q starts at
        // 100 + 14 = 114, not at 34.
        QTest::newRow("tall parent pushes the next subtree") << "r:50x20 p:60x100 c:40x20 q:60x20"
                                                             << "r>p p>c r>q" << "r@0,0 p@96,0 c@202,0 q@96,114";
        // A column is as wide as its widest card anywhere, so c starts at 96 + 300 + 46 = 442
        // although its own parent is just 60 wide.
        QTest::newRow("wide card pushes deeper columns") << "r:50x20 a:300x20 b:60x20 c:40x20" << "r>a r>b b>c"
                                                         << "r@0,0 a@96,0 b@96,34 c@442,34";
        // No path leads from r to x or y, so both go into column 0 in spite of the edge between
        // them. There x, 70 wide, widens the column and moves a to 70 + 46 = 116.
        QTest::newRow("unreached nodes stack in the first column") << "r:50x20 a:60x20 x:70x30 y:40x10"
                                                                   << "r>a x>y" << "r@0,0 a@116,0 x@0,34 y@0,78";
    }
    void rightDownPlacesColumnsAndRows() {
        QFETCH(QString, nodes);
        QFETCH(QString, edges);
        QFETCH(QString, positions);
        TreeCanvasGraph graph = graphFrom(nodes, edges);
        const QSizeF size = RightDownTreeAlgorithm().run(graph);
        QCOMPARE(positionsOf(graph), positions);
        // The size is measured from the origin to the far edges, so it would include an empty
        // margin at the left or top if a layout left one.
        QCOMPARE(size, QSizeF(graph.bounds().right(), graph.bounds().bottom()));
        TreeCanvasGraph empty;
        // An empty graph gives a default QSizeF, which is the invalid size -1 x -1 and not 0 x 0.
        QCOMPARE(RightDownTreeAlgorithm().run(empty), QSizeF());
    }

    void tidyTreeKeepsItsSeparations_data() {
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("count");
        for (int seed = 1; seed <= 40; ++seed) {
            // The count differs for each of the 40 seeds, from 3 nodes (seed 26) to 60 (seed 17).
            QTest::addRow("seed %d", seed) << seed << 1 + (seed * 7) % 60;
        }
    }
    // Tests rules instead of fixed positions, using the structure recorded by randomTree. Expected
    // numbers for 40 trees would say little about why a layout is right.
    void tidyTreeKeepsItsSeparations() {
        QFETCH(int, seed);
        QFETCH(int, count);
        QRandomGenerator random(static_cast<quint32>(seed));
        RandomTree tree = randomTree(random, count, false);
        TidyTreeLayout(TidyTreeConfiguration::forOrientation(TreeOrientation::TopBottom)).run(tree.graph);
        const TreeCanvasGraph& graph = tree.graph;
        // Positions come from sums and halves of doubles, so gaps may miss their limit by a
        // rounding error.
        constexpr double slack = 1e-6;

        // Levels: each as deep as its largest card, 52 to the next.
        std::map<int, double> levelTop;
        std::map<int, double> levelDepth;
        for (int node = 0; node < count; ++node) {
            const int depth = tree.depth[static_cast<std::size_t>(node)];
            // emplace does nothing when the depth is already present, so the first node of a level
            // sets the top and the later ones are compared with it.
            levelTop.emplace(depth, graph.nodeAt(node).position.y());
            QCOMPARE(graph.nodeAt(node).position.y(), levelTop[depth]);
            levelDepth[depth] = std::max(levelDepth[depth], graph.nodeAt(node).size.height());
        }
        // Stops one short of the end because each step looks at the next level. Depths have no
        // holes, so the next entry is always one deeper; below a level 100 high at 0, the next
        // starts at 152.
        for (auto level = levelTop.begin(); std::next(level) != levelTop.end(); ++level) {
            QCOMPARE(std::next(level)->second, level->second + levelDepth[level->first] + 52);
        }

        for (int node = 0; node < count; ++node) {
            const std::vector<int>& children = tree.children[static_cast<std::size_t>(node)];
            if (!children.empty()) {
                // The parent stands midway between the centres of its first and last child; those
                // in between do not count. With centres at 20 and 78 it is centred on 49.
                const double middle = (graph.nodeAt(children.front()).rect().center().x()
                                       + graph.nodeAt(children.back()).rect().center().x())
                    / 2;
                QVERIFY2(std::abs(graph.nodeAt(node).rect().center().x() - middle) < 1e-6, "parent off centre");
            }
        }

        // Neighbours along each level: siblings 18 apart, other subtrees 26.
        std::map<int, std::vector<int>> rows;
        for (int node = 0; node < count; ++node) {
            rows[tree.depth[static_cast<std::size_t>(node)]].push_back(node);
        }
        for (auto& [depth, row] : rows) {
            // Indexes follow creation, not position, so each row is sorted by x before neighbours
            // are compared.
            std::sort(row.begin(), row.end(), [&](int a, int b) {
                return graph.nodeAt(a).position.x() < graph.nodeAt(b).position.x();
            });
            for (std::size_t index = 1; index < row.size(); ++index) {
                const int left = row[index - 1];
                const int right = row[index];
                const double gap = graph.nodeAt(right).rect().left() - graph.nodeAt(left).rect().right();
                const bool siblings =
                    tree.parent[static_cast<std::size_t>(left)] == tree.parent[static_cast<std::size_t>(right)];
                // The limits are minimums: a wide subtree further down can push two neighbours
                // further apart than 18 or 26.
                QVERIFY2(gap >= (siblings ? 18 : 26) - slack,
                         qPrintable(QStringLiteral("gap %1 at depth %2").arg(gap).arg(depth)));
            }
        }
        // Looks at every pair, since the gap check above compares only neighbours of the same
        // level. Cards that meet within the slack in one direction do not count as overlapping.
        for (int a = 0; a < count; ++a) {
            for (int b = a + 1; b < count; ++b) {
                const QRectF overlap = graph.nodeAt(a).rect().intersected(graph.nodeAt(b).rect());
                QVERIFY2(overlap.width() <= slack || overlap.height() <= slack, "cards overlap");
            }
        }
        QCOMPARE(graph.bounds().topLeft(), QPointF(0, 0));

        // Left to right is the same layout with the axes exchanged.
        QRandomGenerator again(static_cast<quint32>(seed));
        // The same seed draws the same tree again with transposed sizes, so x in one layout must
        // equal y in the other.
        RandomTree sideways = randomTree(again, count, true);
        TidyTreeLayout(TidyTreeConfiguration::forOrientation(TreeOrientation::LeftRight)).run(sideways.graph);
        for (int node = 0; node < count; ++node) {
            const QPointF down = graph.nodeAt(node).position;
            const QPointF across = sideways.graph.nodeAt(node).position;
            QVERIFY(std::abs(down.x() - across.y()) < slack && std::abs(down.y() - across.x()) < slack);
        }
    }

    void tidyTreePlacesFurtherRootsBeside() {
        // With b centred on 20 and c on 78, a is centred on 49 and starts at 49 - 20 = 29. In the
        // second tree, y is centred under x: 124 + 25 - 15 = 134.
        TreeCanvasGraph graph = graphFrom("a:40x20 b:40x20 c:40x20 x:50x30 y:30x30", "a>b a>c x>y");
        TidyTreeLayout().run(graph);
        // The first tree spans b and c (40 + 18 + 40); the second starts 26 after it.
        // Level 1 starts below the deepest card of level 0 (x, 30).
        QCOMPARE(positionsOf(graph), QStringLiteral("a@29,0 b@0,82 c@58,82 x@124,0 y@134,82"));
        // No node here is without a parent, so the layout starts at the first one. The edge back
        // to a is dropped, and b lies at 20 + 52 = 72.
        TreeCanvasGraph cycle = graphFrom("a:40x20 b:40x20", "a>b b>a");
        TidyTreeLayout().run(cycle);
        QCOMPARE(positionsOf(cycle), QStringLiteral("a@0,0 b@0,72"));
    }

    void edgeGeometryAnchorsOnCardEdges_data() {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<QPointF>("control1");
        QTest::addColumn<QPointF>("control2");
        // Parent at (10, 20) sized 100 x 40, child at (200, 100) sized 80 x 30.
        QTest::newRow("horizontal") << true << false << QPointF(110, 40) << QPointF(200, 115) << QPointF(155, 40)
                                    << QPointF(155, 115);
        // A toggle moves the start 24 back from the card's edge, from 110 to 86. Both control
        // points stay halfway, at (86 + 200) / 2 = 143.
        QTest::newRow("horizontal with toggle") << true << true << QPointF(86, 40) << QPointF(200, 115)
                                                << QPointF(143, 40) << QPointF(143, 115);
        // On a vertical axis the edge leaves the middle of the parent's bottom, (60, 60), and
        // enters the middle of the child's top. The controls lie halfway in y, at 80.
        QTest::newRow("vertical") << false << false << QPointF(60, 60) << QPointF(240, 100) << QPointF(60, 80)
                                  << QPointF(240, 80);
        QTest::newRow("vertical with toggle") << false << true << QPointF(60, 36) << QPointF(240, 100)
                                              << QPointF(60, 68) << QPointF(240, 68);
    }
    void edgeGeometryAnchorsOnCardEdges() {
        QFETCH(bool, horizontal);
        QFETCH(bool, toggle);
        QFETCH(QPointF, start);
        QFETCH(QPointF, end);
        QFETCH(QPointF, control1);
        QFETCH(QPointF, control2);
        TreeCanvasGraph graph;
        graph.addNode("parent", QSizeF(100, 40), QPointF(10, 20));
        graph.addNode("child", QSizeF(80, 30), QPointF(200, 100));
        graph.addEdge(0, 1);
        auto toggles = std::make_shared<QSet<QString>>();
        // The renderer is made while the set is still empty, so a copy taken at this point would
        // fail the two toggle rows.
        const auto renderer = createTreeEdgeRenderer(
            horizontal ? TreeOrientation::RightDown : TreeOrientation::TopBottom, TreeEdgeStyle::Curve, toggles);
        // The set is kept by reference: the workspace fills it after making the renderer.
        if (toggle) {
            toggles->insert("parent");
        }
        const TreeEdgeGeometry geometry = renderer->geometry(graph, graph.edges().front());
        QCOMPARE(geometry.start, start);
        QCOMPARE(geometry.end, end);
        QCOMPARE(geometry.control1, control1);
        QCOMPARE(geometry.control2, control2);
        QCOMPARE(renderer->overhangOf(graph.nodeAt(1)), 0.0);
        // The painted area must hold at least the box between the two anchors, or part of the edge
        // would be left out of a repaint.
        QVERIFY(renderer->paintBounds(graph, graph.edges().front()).contains(QRectF(start, end).normalized()));
    }

    void rendererFollowsStyleAndOrientation_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("curved");
        QTest::newRow("top-bottom curve") << int(TreeOrientation::TopBottom) << int(TreeEdgeStyle::Curve) << true
                                          << true;
        QTest::newRow("left-right orthogonal") << int(TreeOrientation::LeftRight) << int(TreeEdgeStyle::Orthogonal)
                                               << false << false;
        QTest::newRow("right-down dashed") << int(TreeOrientation::RightDown) << int(TreeEdgeStyle::Dashed) << false
                                           << true;
    }
    // A renderer can be made without a toggle set, so null is passed here. The concrete type
    // follows the style, and the axis follows the orientation.
    void rendererFollowsStyleAndOrientation() {
        QFETCH(int, orientation);
        QFETCH(int, style);
        QFETCH(bool, vertical);
        QFETCH(bool, curved);
        const auto renderer = createTreeEdgeRenderer(TreeOrientation(orientation), TreeEdgeStyle(style), nullptr);
        QCOMPARE(renderer->axis() == TreeEdgeAxis::Vertical, vertical);
        QCOMPARE(renderer->curved(), curved);
        switch (TreeEdgeStyle(style)) {
        case TreeEdgeStyle::Curve:
            QVERIFY(dynamic_cast<TaperedCurveTreeEdgeRenderer*>(renderer.get()));
            break;
        case TreeEdgeStyle::Orthogonal:
            QVERIFY(dynamic_cast<OrthogonalTreeEdgeRenderer*>(renderer.get()));
            break;
        case TreeEdgeStyle::Dashed:
            QCOMPARE(dynamic_cast<DashedTreeEdgeRenderer*>(renderer.get())->dashLength(), 9.0);
            break;
        }
    }

    void elbowBetweenAlignedAnchorsIsStraight_data() {
        QTest::addColumn<bool>("horizontal");
        QTest::newRow("horizontal") << true;
        QTest::newRow("vertical") << false;
    }
    // The anchors line up in each case: at y = 20 for the horizontal pair, at x = 50 for the
    // vertical one.
    void elbowBetweenAlignedAnchorsIsStraight() {
        QFETCH(bool, horizontal);
        TreeCanvasGraph graph;
        graph.addNode("parent", QSizeF(100, 40), QPointF(0, 0));
        graph.addNode("child", horizontal ? QSizeF(80, 40) : QSizeF(100, 30),
                      horizontal ? QPointF(200, 0) : QPointF(0, 120));
        graph.addEdge(0, 1);
        OrthogonalTreeEdgeRenderer renderer(horizontal ? TreeEdgeAxis::Horizontal : TreeEdgeAxis::Vertical, nullptr);
        const QPainterPath path = renderer.pathFor(graph, graph.edges().front());
        const QRectF box = path.boundingRect();
        // Compared with exactly 0, so even a slight bend or a rounded corner left in the path
        // would show as thickness.
        QCOMPARE(horizontal ? box.height() : box.width(), 0.0);
    }

    void taperedEdgeIsAlwaysTwentyTwoPieces_data() {
        QTest::addColumn<QPointF>("end");
        QTest::newRow("tiny") << QPointF(1, 0.5);
        QTest::newRow("long") << QPointF(3000, 900);
    }
    // The number of pieces does not grow with the length, so a tiny edge and a long one cost the
    // same to draw.
    void taperedEdgeIsAlwaysTwentyTwoPieces() {
        QFETCH(QPointF, end);
        // The control points lie at half the width, the shape that geometry() gives for a
        // horizontal edge.
        const TreeEdgeGeometry geometry{QPointF(0, 0), QPointF(end.x() / 2, 0), QPointF(end.x() / 2, end.y()), end,
                                        end.x() / 2};
        const std::vector<TreeEdgePiece> pieces = TaperedCurveTreeEdgeRenderer::pieces(geometry);
        QCOMPARE(pieces.size(), std::size_t(22));
        QCOMPARE(pieces.front().line.p1(), QPointF(0, 0));
        QVERIFY(std::abs(pieces.front().width - 3.3) < 1e-9);
        QVERIFY(std::abs(pieces.back().width - 1.2) < 1e-9);
        QVERIFY(QLineF(pieces.back().line.p2(), end).length() < 1e-9);
        // Each piece starts where the last one ended, so there are no gaps, and is strictly
        // thinner, so the taper from 3.3 to 1.2 has no steps of equal width.
        for (std::size_t index = 1; index < pieces.size(); ++index) {
            QCOMPARE(pieces[index].line.p1(), pieces[index - 1].line.p2());
            QVERIFY(pieces[index].width < pieces[index - 1].width);
        }
    }

    // A tapered edge draws the pieces that meet what is exposed (one band,
    // or one line below a pixel); those far outside it are left out.
    void taperedEdgeDrawsWhatIsExposed_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRectF>("exposed");
        QTest::addColumn<bool>("startDrawn");
        QTest::addColumn<bool>("endDrawn");
        QTest::newRow("all exposed") << 1.0 << QRectF(0, 0, 400, 300) << true << true;
        QTest::newRow("the start exposed") << 1.0 << QRectF(90, 0, 30, 60) << true << false;
        QTest::newRow("nothing exposed") << 1.0 << QRectF(-500, -500, 10, 10) << false << false;
        // At a scale of 0.2 even the thick end is only 3.3 * 0.2 = 0.66 pixels wide, which brings
        // in the single line.
        QTest::newRow("below a pixel") << 0.2 << QRectF(0, 0, 400, 300) << true << true;
    }
    void taperedEdgeDrawsWhatIsExposed() {
        QFETCH(double, scale);
        QFETCH(QRectF, exposed);
        QFETCH(bool, startDrawn);
        QFETCH(bool, endDrawn);
        TreeCanvasGraph graph;
        graph.addNode("parent", QSizeF(100, 40), QPointF(0, 0));
        graph.addNode("child", QSizeF(80, 40), QPointF(300, 200));
        graph.addEdge(0, 1);
        const TaperedCurveTreeEdgeRenderer renderer(TreeEdgeAxis::Horizontal, nullptr);
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before any pixel is read.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(scale, scale);
            // The exposed area is in graph coordinates, like the anchors, and is not multiplied by
            // the scale.
            renderer.renderEdge(painter, graph, graph.edges().front(), QPen(Qt::black), exposed);
        }
        const TreeEdgeGeometry geometry = renderer.geometry(graph, graph.edges().front());
        // Looks at a 3 x 3 block around the point, since rounding to whole pixels can miss a thin
        // line by one.
        const auto drawnNear = [&](double t) {
            const QPoint at = (cubicPoint(geometry, t) * scale).toPoint();
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    if (qAlpha(image.pixel(at + QPoint(dx, dy))) > 0) return true;
                }
            }
            return false;
        };
        // The edge runs from (100, 20) to (300, 220). The point at 0.02 is about (106, 20), inside
        // the second row's area, and the one at 0.9 is about (273, 214), far outside it.
        QCOMPARE(drawnNear(0.02), startDrawn);
        QCOMPARE(drawnNear(0.9), endDrawn);
    }

    void dashedEdgeWalksItsLength_data() {
        QTest::addColumn<double>("dash");
        QTest::addColumn<double>("length");
        QTest::addColumn<QList<double>>("dashLengths");
        QTest::newRow("shorter than a dash of 9") << 9.0 << 5.0 << QList<double>{5};
        QTest::newRow("shorter than a dash of 7") << 7.0 << 6.5 << QList<double>{6.5};
        // A gap of 5 follows each dash, and the last dash is cut at the end of the path: 9 + 5 + 9
        // + 5 + 2 = 30.
        QTest::newRow("dashes of 9") << 9.0 << 30.0 << QList<double>{9, 9, 2};
        QTest::newRow("dashes of 7") << 7.0 << 30.0 << QList<double>{7, 7, 6};
        // The first dash ends at 9 and its gap would run to 14, so a path of 12 ends inside the
        // gap and gets no second dash.
        QTest::newRow("ends in a gap") << 9.0 << 12.0 << QList<double>{9};
    }
    void dashedEdgeWalksItsLength() {
        QFETCH(double, dash);
        QFETCH(double, length);
        QFETCH(QList<double>, dashLengths);
        DashedTreeEdgeRenderer renderer(TreeEdgeAxis::Horizontal, nullptr, dash);
        QPainterPath path(QPointF(10, 10));
        path.lineTo(10 + length, 10);
        const std::vector<QPolygonF> dashes = renderer.dashes(path);
        QCOMPARE(dashes.size(), std::size_t(dashLengths.size()));
        double start = 10;
        for (std::size_t index = 0; index < dashes.size(); ++index) {
            QCOMPARE(dashes[index].front().x(), start);
            QCOMPARE(dashes[index].back().x() - dashes[index].front().x(), dashLengths[qsizetype(index)]);
            // Steps over a full dash and gap even after a shortened dash, which does no harm
            // because that dash is the last.
            start += dash + DashedTreeEdgeRenderer::kGap;
        }
        // On a curve the dashes follow the flattened path and cover its length.
        QPainterPath curve(QPointF(0, 0));
        curve.cubicTo(QPointF(50, 0), QPointF(50, 80), QPointF(100, 80));
        double covered = 0;
        for (const QPolygonF& piece : renderer.dashes(curve)) {
            // A dash on a curve has points along the way, so its length is the sum of its segments
            // and not the distance between its ends.
            for (qsizetype point = 1; point < piece.size(); ++point) {
                covered += QLineF(piece[point - 1], piece[point]).length();
            }
        }
        const double total = curve.length();
        const double cycle = dash + DashedTreeEdgeRenderer::kGap;
        // Full cycles add one dash each and the rest adds at most one more. A length of 30 with
        // dashes of 9 gives 2 * 9 + min(2, 9) = 20, the same as 9 + 9 + 2 in the table.
        const double expected = std::floor(total / cycle) * dash + std::min(std::fmod(total, cycle), dash);
        // Flattening replaces the curve with short straight lines, which measure slightly less, so
        // a small difference is allowed.
        QVERIFY2(std::abs(covered - expected) < 1.5, qPrintable(QStringLiteral("%1 vs %2").arg(covered).arg(expected)));
    }
};

QUILLORY_TEST_CLASS(TreeCanvasLayoutTest)
#include "tree_canvas_layout_test.moc"

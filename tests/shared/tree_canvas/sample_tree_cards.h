/*
 * Supplies the canvas tests with a drawable card and a fixed tree to fill with such cards. The
 * tree holds ids and edges in its graph, with titles and card sizes beside it under the same ids,
 * so a test looks up an id and builds the card from what it finds. A card with a toggle reports a
 * larger node size than the rectangle it draws.
 */
#pragma once
// Cards and trees for the canvas tests: a rounded card with a title, an
// optional collapse toggle and selection outline, and a 40-node outline-like
// tree whose cards differ in size.

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/tree_canvas/tree_canvas_card_item.h"
#include "shared/tree_canvas/tree_canvas_graph.h"
#include "shared/tree_canvas/tree_edge_renderer.h"
#include "shared/tree_canvas/tree_node_collapse_toggle.h"
#include "shared/tree_canvas/tree_selection_painter.h"

#include <QHash>
#include <QPainter>

namespace tree_canvas_test {

using namespace quillory::tree_canvas;

// Drawing covers card_ alone, while the node size set in the constructor may also hold the
// toggle's strip.
class SampleCard : public TreeCanvasCardItem {
public:
    SampleCard(const QString& id, QString title, QSizeF card, TreeEdgeAxis axis, bool toggle, bool collapsed,
               TreeSelection* selection, TreeCanvasView* view = nullptr,
               TreeNodeCollapseToggle::Sizing sizing = TreeNodeCollapseToggle::Sizing::TapTarget,
               std::function<void()> onToggle = {})
        : TreeCanvasCardItem(id), title_(std::move(title)), card_(card) {
        // The strip lies on the side where edges leave: to the right for a horizontal axis, below
        // for a vertical one. A 150 x 52 card thus becomes 150 + kToggleStrip wide, or 52 +
        // kToggleStrip high.
        const QSizeF strip = !toggle ? QSizeF()
            : axis == TreeEdgeAxis::Horizontal ? QSizeF(kToggleStrip, 0)
                                               : QSizeF(0, kToggleStrip);
        setNodeSize(card + strip);
        const auto& scheme = quillory::cards::cardTheme().scheme();
        // Gets the rectangle of the card without the strip, so the outline follows what is drawn
        // and not the node size.
        new TreeSelectionPainter(this, selection, id, QRectF(QPointF(), card), scheme.tertiary, 10);
        if (toggle) {
            toggle_ = new TreeNodeCollapseToggle(this, axis, collapsed,
                                                 {scheme.surface, scheme.onSurface, scheme.outlineVariant},
                                                 collapsed ? QStringLiteral("Expand") : QStringLiteral("Collapse"),
                                                 std::move(onToggle), view, sizing);
        }
    }

    // Null when the card was built without a toggle.
    TreeNodeCollapseToggle* toggle() const { return toggle_; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        const auto& scheme = quillory::cards::cardTheme().scheme();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(scheme.outlineVariant, 1));
        painter->setBrush(scheme.surface);
        // A pen 1 wide is centred on its path, so moving in by 0.5 keeps the whole stroke inside
        // the card: at a width of 150 it covers exactly 0 to 150.
        painter->drawRoundedRect(QRectF(QPointF(), card_).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter->setPen(scheme.onSurface);
        QFont font = painter->font();
        font.setPixelSize(12);
        font.setWeight(QFont::DemiBold);
        painter->setFont(font);
        painter->drawText(QRectF(QPointF(), card_).adjusted(12, 9, -12, -9), Qt::AlignLeft | Qt::TextWordWrap,
                          title_);
    }

private:
    QString title_;
    QSizeF card_;
    TreeNodeCollapseToggle* toggle_ = nullptr;
};

// Copies of this struct share one parents set, since it is held by a shared pointer; the other
// members are copied. Node sizes are kept in sizes and are not given to the graph.
struct SampleTree {
    TreeCanvasGraph graph;
    QHash<QString, QString> titles;
    QHash<QString, QSizeF> sizes;
    std::shared_ptr<QSet<QString>> parents = std::make_shared<QSet<QString>>();
};

// A book, 4 stages, 3 beats each and 2 or 3 chapters under most beats: 40 nodes.
inline SampleTree sampleTree() {
    SampleTree tree;
    // A parent must be added before its children, since the edge names both ids. An empty parent
    // marks the root, which gets no edge.
    const auto add = [&](const QString& id, const QString& title, QSizeF size, const QString& parent) {
        tree.graph.addNode(id);
        tree.titles.insert(id, title);
        tree.sizes.insert(id, size);
        if (!parent.isEmpty()) {
            tree.graph.addEdge(parent, id);
            tree.parents->insert(parent);
        }
    };
    add("book", "The Long Road", QSizeF(96, 96), {});
    int chapter = 1;
    for (int stage = 1; stage <= 4; ++stage) {
        const QString stageId = QStringLiteral("stage-%1").arg(stage);
        add(stageId, QStringLiteral("Stage %1").arg(stage), QSizeF(150, 52), "book");
        for (int beat = 1; beat <= 3; ++beat) {
            const QString beatId = QStringLiteral("beat-%1-%2").arg(stage).arg(beat);
            add(beatId, QStringLiteral("Beat %1.%2: a turn in the road").arg(stage).arg(beat),
                QSizeF(140 + 8 * beat, beat == 2 ? 64 : 48), stageId);
            // Each stage has one beat with a single chapter and two beats with two, so a stage
            // adds 1 + 3 + 5 = 9 nodes and the loops end at 1 + 4 * 9 = 37.
            const int chapters = (stage + beat) % 3 == 0 ? 1 : 2;
            for (int index = 0; index < chapters && tree.graph.nodeCount() < 40; ++index) {
                const QString chapterId = QStringLiteral("chapter-%1").arg(chapter);
                add(chapterId, QStringLiteral("Chapter %1").arg(chapter), QSizeF(110, 40), beatId);
                ++chapter;
            }
        }
    }
    // Adds chapters 21 to 23 to reach 40 nodes, so beat-4-3 ends up with five chapters, the widest
    // fan in the tree.
    while (tree.graph.nodeCount() < 40) {
        const QString chapterId = QStringLiteral("chapter-%1").arg(chapter);
        add(chapterId, QStringLiteral("Chapter %1").arg(chapter), QSizeF(110, 40), "beat-4-3");
        ++chapter;
    }
    return tree;
}

}  // namespace tree_canvas_test

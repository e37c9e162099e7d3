#pragma once
// One card of the rhythm map: the book as a square, every other node as a
// card of at most 168 with its title, range line and, when asked, its
// summary; a collapse toggle on its trailing edge when it has one. A press
// selects it at once and a tap opens it only when it was already selected;
// a long press hands its moves to the drag.

#include "features/story/application/rhythm_tree_outline.h"
#include "shared/tree_canvas/tree_canvas_card_item.h"
#include "shared/tree_canvas/tree_card_gestures.h"
#include "shared/tree_canvas/tree_canvas_types.h"

#include <QColor>
#include <QPointF>

#include <functional>

namespace quillory::tree_canvas {
class TreeCanvasView;
class TreeSelection;
}  // namespace quillory::tree_canvas

namespace quillory::story {

using RhythmMapCardActions = tree_canvas::TreeCardActions;

struct RhythmMapCardLook {
    bool showSummary = false;
    bool collapsed = false;
    bool hasToggle = false;
    tree_canvas::TreeEdgeAxis axis = tree_canvas::TreeEdgeAxis::Horizontal;
};

class RhythmMapNodeCard final : public tree_canvas::TreeCanvasCardItem {
    Q_OBJECT

public:
    static constexpr double kBookSide = 96;
    static constexpr double kMaxWidth = 168;

    // selection and view may be null (a drag ghost).
    RhythmMapNodeCard(const RhythmTreeOutlineNode& node, RhythmMapCardLook look, RhythmMapCardActions actions,
                      tree_canvas::TreeSelection* selection, tree_canvas::TreeCanvasView* view);

    // Everything a card made of these shows, the theme's colours and fonts
    // included: equal keys draw equal cards.
    static QString contentKey(const RhythmTreeOutlineNode& node, const RhythmMapCardLook& look);

    // The card without its toggle strip.
    QRectF cardRect() const { return cardRect_; }
    const QString& title() const { return title_; }
    const QString& rangeLine() const { return rangeLine_; }
    // Empty unless summaries are shown and the summary is not blank.
    const QString& summaryLine() const { return summary_; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    struct Colors {
        QColor fill;
        QColor text;
        QColor border;
    };
    static Colors colorsFor(RhythmTreeOutlineLevel level);
    static QString rangeLineOf(const RhythmTreeOutlineNode& node);
    static QString summaryOf(const RhythmTreeOutlineNode& node, const RhythmMapCardLook& look);
    static QString toggleTooltip(bool collapsed);
    static QColor selectionColor();

    RhythmTreeOutlineLevel level_;
    QString title_;
    QString rangeLine_;
    QString summary_;
    QRectF cardRect_;
    Colors colors_;
    RhythmMapCardActions actions_;
    tree_canvas::TreeSelection* selection_ = nullptr;
};

}  // namespace quillory::story

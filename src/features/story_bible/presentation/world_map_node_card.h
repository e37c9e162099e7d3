#pragma once
// One card of the world map: the world as a 96 square, every other node as a
// box of at most 176 with a category tile, its title, a count line and, when
// asked, the entry's text; a collapse toggle on its outgoing side when it has
// children. A press selects it at once, a tap opens it only when it was
// focused at the press, and a long press hands its moves to the drag.

#include "features/story_bible/application/world_tree.h"
#include "shared/appearance/app_icon.h"
#include "shared/tree_canvas/tree_canvas_card_item.h"
#include "shared/tree_canvas/tree_card_gestures.h"
#include "shared/tree_canvas/tree_canvas_types.h"

#include <QColor>
#include <QPointF>
#include <QStringList>

#include <optional>

namespace quillory::tree_canvas {
class TreeCanvasView;
class TreeSelection;
}  // namespace quillory::tree_canvas

namespace quillory::story_bible {

// Rule and region the primary colour, technique and progression the tertiary
// (secondary where the theme has none), items and organisations the secondary.
QColor worldCategoryColor(std::optional<story::WorldEntryCategory> category);
// A category node's icon; entries and the group show notes.
appearance::AppIconRole worldNodeIcon(const WorldOutlineNode& node);

using WorldMapCardActions = tree_canvas::TreeCardActions;

struct WorldMapCardLook {
    bool showSummary = false;
    bool collapsed = false;
    // Reserves the toggle strip and shows the toggle.
    bool hasChildren = false;
    tree_canvas::TreeEdgeAxis axis = tree_canvas::TreeEdgeAxis::Horizontal;
    double textScale = 1;
};

class WorldMapNodeCard final : public tree_canvas::TreeCanvasCardItem {
    Q_OBJECT

public:
    static constexpr double kRootSide = 96;
    static constexpr double kMaxWidth = 176;

    // focus and view may be null (tests of the look alone).
    WorldMapNodeCard(const WorldOutlineNode& node, WorldMapCardLook look, WorldMapCardActions actions,
                     tree_canvas::TreeSelection* focus, tree_canvas::TreeCanvasView* view);

    // Everything the node's card shows and does with that look, as text,
    // after the theme's colours, fonts and language for its level (the same
    // for every card of a level, so a build takes them once): the map keeps
    // a card whose key is unchanged.
    static QString themeKey(WorldNodeLevel level);
    static QString contentKey(const WorldOutlineNode& node, const WorldMapCardLook& look, const QString& themeKey);

    // The card without its toggle strip.
    QRectF cardRect() const { return cardRect_; }
    const QStringList& titleLines() const { return titleLines_; }
    // The entry badge or the organisation count; empty when neither applies.
    const QString& badgeLine() const { return badge_; }
    const QStringList& summaryLines() const { return summaryLines_; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    struct Colors {
        QColor fill;
        QColor text;
        QColor border;
    };
    static Colors colorsFor(WorldNodeLevel level);

    WorldNodeLevel level_;
    appearance::AppIconRole icon_;
    QColor accent_;
    double textScale_ = 1;
    QStringList titleLines_;
    QString badge_;
    bool badgeInAccent_ = false;
    QStringList summaryLines_;
    QRectF cardRect_;
    Colors colors_;
    WorldMapCardActions actions_;
    tree_canvas::TreeSelection* focus_ = nullptr;
};

}  // namespace quillory::story_bible

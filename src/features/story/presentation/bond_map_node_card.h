#pragma once
// One card of the relationship map: the protagonist as a 96 square tile, a
// lane or an event as a box of at most 176 with a round avatar, its title
// and the lines the level shows; a collapse toggle on its outgoing side when
// it has children. Selecting repaints its outline only; the card itself is
// made again only when the map is built again.

#include "features/story/application/bond_relationship_outline.h"
#include "shared/tree_canvas/tree_canvas_card_item.h"
#include "shared/tree_canvas/tree_card_gestures.h"
#include "shared/tree_canvas/tree_canvas_types.h"

#include <QColor>
#include <QImage>
#include <QStringList>

namespace quillory::tree_canvas {
class TreeCanvasView;
class TreeSelection;
}  // namespace quillory::tree_canvas

namespace quillory::story {

struct BondMapCardLook {
    bool showSummary = false;
    bool collapsed = false;
    // Reserves the toggle strip and shows the toggle.
    bool hasChildren = false;
    tree_canvas::TreeEdgeAxis axis = tree_canvas::TreeEdgeAxis::Horizontal;
    double textScale = 1;
};

// A colour role of the theme, or the fallback where the theme has none.
QColor bondRoleOr(const QColor& role, const QColor& fallback);

// The avatar's initial: the first grapheme of the trimmed title, "·" when there is none.
QString bondAvatarInitial(const QString& title);

class BondMapNodeCard final : public tree_canvas::TreeCanvasCardItem {
    Q_OBJECT

public:
    static constexpr double kTileSide = 96;
    static constexpr double kMaxWidth = 176;
    static constexpr double kAvatarSide = 26;
    static inline const QString kKeyPrefix = QStringLiteral("bond-map-node-");
    static inline const QString kToggleKeyPrefix = QStringLiteral("bond-map-toggle-");

    // selection and view may be null (the drag ghost, tests of the look).
    BondMapNodeCard(const BondOutlineNode& node, BondMapCardLook look, tree_canvas::TreeCardActions actions,
                    tree_canvas::TreeSelection* selection, tree_canvas::TreeCanvasView* view);

    // Everything the node's card shows and does with that look, as text,
    // after the theme's colours, fonts and language for its level (the same
    // for every card of a level, so a build takes them once): the map keeps
    // a card whose key is unchanged.
    static QString themeKey(BondOutlineLevel level);
    static QString contentKey(const BondOutlineNode& node, const BondMapCardLook& look, const QString& themeKey);

    BondOutlineLevel level() const { return level_; }
    // The card without its toggle strip.
    QRectF cardRect() const { return cardRect_; }
    const QStringList& titleLines() const { return titleLines_; }
    // The lines under the title, in order, and their summary lines.
    const QStringList& detailLines() const { return details_; }
    const QStringList& summaryLines() const { return summaryLines_; }
    const QString& avatarInitial() const { return initial_; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    struct Colors {
        QColor fill;
        QColor text;
        QColor border;
    };
    static Colors colorsFor(BondOutlineLevel level);
    void paintTile(QPainter* painter) const;
    void paintAvatar(QPainter* painter, const QRectF& circle);

    BondOutlineLevel level_;
    double textScale_ = 1;
    Colors colors_;
    QColor nodeColour_;
    QString avatarUri_;
    QString initial_;
    QImage picture_;
    QStringList titleLines_;
    QStringList details_;
    QList<QColor> detailColours_;
    QStringList summaryLines_;
    QRectF cardRect_;
    tree_canvas::TreeCardActions actions_;
};

}  // namespace quillory::story

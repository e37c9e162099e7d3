/*
 * Shows the outline as a tree with custom-painted rows beneath a header that counts relationships.
 * setOutline feeds the model and then restores which rows are open; presses, double clicks and
 * arrow taps go back to the host as node ids through optional callbacks. The highlight comes from
 * a shared TreeSelection rather than the view's own selection, so a change there only triggers a
 * repaint. Painting and mouse handling must agree on where the arrow lies, and both use the same
 * inset, width and arrow test.
 */
#include "features/story/presentation/bond_outline_panel.h"

#include "features/story/application/bond_workspace_text.h"
#include "features/story/presentation/bond_outline_model.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"
#include "shared/tree_canvas/tree_outline_view.h"
#include "shared/tree_canvas/tree_selection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace quillory::story {
namespace {

constexpr int kOutlineArrowSide = 22;

// Reverses the model's conversion of the level to int.
BondOutlineLevel outlineLevelOf(const QModelIndex& index) {
    return BondOutlineLevel(index.data(BondOutlineModel::kLevelRole).toInt());
}

// The protagonist gets no arrow even with children, because applyExpansion keeps the root open.
// Paint and mousePressEvent both ask here, so a row without a drawn arrow has no hidden tap area
// either.
bool outlineHasArrow(const QModelIndex& index) {
    return outlineLevelOf(index) != BondOutlineLevel::protagonist && index.data(BondOutlineModel::kHasChildrenRole).toBool();
}

// One row: the arrow area, the title in the level's style over its muted second line.
class BondOutlineRow final : public QStyledItemDelegate {
public:
    // The cast is needed only to make the tree the delegate's QObject parent, which then deletes
    // it; painting just reads from the tree. The selection may be null.
    BondOutlineRow(const QTreeView* tree, tree_canvas::TreeSelection* selection)
        : QStyledItemDelegate(const_cast<QTreeView*>(tree)), tree_(tree), selection_(selection) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        // The width follows the tree's current width and the height depends on level and text
        // scale, not on the length of the title.
        return {bondOutlineRowWidth(tree_->width()),
                bondOutlineRowExtent(outlineLevelOf(index), cards::cardTheme().textScale())};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        const QString id = index.data(BondOutlineModel::kNodeIdRole).toString();
        // Compares ids, so the highlight does not depend on node pointers and carries over when a
        // new outline contains the same id.
        if (selection_ && selection_->value() == id) {
            const QColor fill = scheme.primaryContainer.isValid() ? scheme.primaryContainer : scheme.primary;
            painter->setPen(Qt::NoPen);
            painter->setBrush(appearance::withAlpha(fill, 0.24));
            painter->drawRoundedRect(QRectF(option.rect).adjusted(2, 2, -2, -2), 10, 10);
        }
        const QRect inner = option.rect.adjusted(BondOutlineTree::kRowInset, 6, -BondOutlineTree::kRowInset, -6);
        if (outlineHasArrow(index)) {
            const bool expanded = tree_->isExpanded(index);
            const QRect area(inner.left(), inner.center().y() - 18, BondOutlineTree::kToggleWidth, 36);
            // The pixmap is requested at the paint device's pixel ratio to stay sharp on
            // high-density screens, with 1.0 when the painter has no device.
            const QPixmap arrow = appearance::AppIcon::pixmap(
                expanded ? appearance::AppIconRole::expandMore : appearance::AppIconRole::chevronRight, kOutlineArrowSide,
                scheme.onSurfaceVariant, painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
            painter->drawPixmap(area.center().x() - kOutlineArrowSide / 2, area.center().y() - kOutlineArrowSide / 2, arrow);
        }
        // The arrow's width is reserved on every row, so titles of one depth line up whether or
        // not an arrow is drawn.
        const int left = inner.left() + BondOutlineTree::kToggleWidth + 4;
        // A very narrow row could give a negative width; the floor of zero prevents that.
        const QRect text(left, inner.top(), std::max(0, inner.right() - left), inner.height());
        const BondOutlineLevel level = outlineLevelOf(index);
        const QFont title = level == BondOutlineLevel::protagonist    ? panels::panelFont(option.font, 14, 800)
                            : level == BondOutlineLevel::relationship ? panels::panelFont(option.font, 14, 700)
                                                                      : panels::panelFont(option.font, 12, 400);
        const QFont second = panels::panelFont(option.font, 11, 500);
        const QString line = index.data(BondOutlineModel::kSecondLineRole).toString();
        const int titleHeight = QFontMetrics(title).height();
        const int secondHeight = line.isEmpty() ? 0 : QFontMetrics(second).height();
        // Centres title and second line as one block. With an inner height of 44, a title of 18
        // and a second line of 14, the block starts (44 - 18 - 14) / 2 = 6 below the top. An empty
        // second line counts as 0, which centres the title alone.
        int top = text.top() + (text.height() - titleHeight - secondHeight) / 2;
        painter->setFont(title);
        painter->setPen(scheme.onSurface);
        painter->drawText(QRect(text.left(), top, text.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(title).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        if (!line.isEmpty()) {
            top += titleHeight;
            painter->setFont(second);
            painter->setPen(scheme.onSurfaceVariant);
            painter->drawText(QRect(text.left(), top, text.width(), secondHeight), Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(second).elidedText(line, Qt::ElideRight, text.width()));
        }
        // Pairs with the save at the start, so that pen, brush, font and hints do not leak into
        // the next row.
        painter->restore();
    }

private:
    const QTreeView* tree_;
    tree_canvas::TreeSelection* selection_;
};

}  // namespace

// Only scales above 1 add height, up to 96 pixels at scale 4 and beyond. At 1.25 a relationship
// row gets 56 + 32 * 0.25 = 64; at 0.8 it stays at 56.
int bondOutlineRowExtent(BondOutlineLevel level, double textScale) {
    const int base = level == BondOutlineLevel::protagonist    ? 60
                     : level == BondOutlineLevel::relationship ? 56
                                                               : 48;
    return base + int(std::lround(32 * std::clamp(textScale - 1, 0.0, 3.0)));
}

// A panel of 300 gives rows of 278; one of 190 is raised to 180 and one of 500 is held at 420.
int bondOutlineRowWidth(int panelWidth) { return std::clamp(panelWidth - 22, 180, 420); }

// A press on the arrow band is reported as arrowTapped and never reaches the base class, so the
// view emits no pressed signal and the node is not selected. Other presses take the usual path.
void BondOutlineTree::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && outlineHasArrow(index)) {
        const QRect row = visualRect(index);
        // visualRect starts after the row's indentation, so the inset gives the same left edge
        // that paint uses for the arrow. The band includes its left edge and excludes its right
        // one.
        const int left = row.left() + kRowInset;
        if (event->position().x() >= left && event->position().x() < left + kToggleWidth) {
            Q_EMIT arrowTapped(index);
            event->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

BondOutlinePanel::BondOutlinePanel(BondOutlinePanelCallbacks callbacks, tree_canvas::TreeSelection* selection,
                                   QWidget* parent)
    : QWidget(parent), callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("bond-outline-panel"));
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 12, 6);
    header->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setPixmap(appearance::AppIcon::pixmap(appearance::AppIconRole::accountTree, 16, scheme.primary,
                                                devicePixelRatioF()));
    header->addWidget(icon);
    header->addWidget(panels::panelLabel(bondWorkspaceText(QStringLiteral("bondWorkspace.outline"),
                                                           QStringLiteral("Outline"), QStringLiteral("结构大纲")),
                                         14, 600, scheme.onSurface, this),
                      1);
    // Stays empty until the first setOutline. If the scheme has no valid muted colour, the normal
    // text colour is used.
    count_ = panels::panelLabel(QString(), 11, 500,
                                scheme.onSurfaceVariant.isValid() ? scheme.onSurfaceVariant : scheme.onSurface, this);
    count_->setObjectName(QStringLiteral("bond-outline-count"));
    header->addWidget(count_);
    column->addLayout(header);

    model_ = new BondOutlineModel(this);
    tree_ = new BondOutlineTree(this);
    tree_->setObjectName(QStringLiteral("bond-outline-tree"));
    tree_canvas::configureTreeOutlineView(tree_, 14, tree_canvas::TreeOutlineArrows::rows);
    tree_->setModel(model_);
    // A view does not take ownership of its delegate; the tree passed as the delegate's parent is
    // what frees it. The same selection is handed on for the highlight.
    tree_->setItemDelegate(new BondOutlineRow(tree_, selection));
    column->addWidget(tree_, 1);

    const auto idOf = [](const QModelIndex& index) { return index.data(BondOutlineModel::kNodeIdRole).toString(); };
    // Selection reacts to the press rather than the completed click. Each callback is tested
    // first, since the host may leave any of them empty.
    connect(tree_, &QTreeView::pressed, this, [this, idOf](const QModelIndex& index) {
        if (callbacks_.select) callbacks_.select(idOf(index));
    });
    connect(tree_, &QTreeView::doubleClicked, this, [this, idOf](const QModelIndex& index) {
        if (callbacks_.open) callbacks_.open(idOf(index));
    });
    // The view changes first, and the host then receives the state just applied, so it can record
    // it without asking the tree.
    connect(tree_, &BondOutlineTree::arrowTapped, this, [this, idOf](const QModelIndex& index) {
        const bool expand = !tree_->isExpanded(index);
        tree_->setExpanded(index, expand);
        if (callbacks_.toggle) callbacks_.toggle(idOf(index), expand);
    });
    // Selection changes do not pass through the model, so the view would not repaint by itself.
    // The viewport is updated because that is where an item view draws its rows.
    if (selection) {
        connect(selection, &tree_canvas::TreeSelection::changed, this, [this] { tree_->viewport()->update(); });
    }
}

QString BondOutlinePanel::countText() const { return count_->text(); }

void BondOutlinePanel::setOutline(std::shared_ptr<const BondRelationshipOutline> outline,
                                  const QSet<QString>& collapsedIds) {
    // Counted before the outline is moved into the model below, after which this pointer is empty.
    // The root's children are the relationships; a null outline counts as 0.
    const qsizetype lanes = outline ? qsizetype(outline->root().children.size()) : 0;
    count_->setText(bondWorkspaceText(
        QStringLiteral("bondWorkspace.relationshipCount"),
        QStringLiteral("{count, plural, one {# relationship} other {# relationships}}"),
        QStringLiteral("{count} 条关系"), {{QStringLiteral("count"), QString::number(lanes)}}));
    model_->setOutline(std::move(outline));
    // Must follow the model change, because the reset makes the tree forget which rows were open.
    applyExpansion(collapsedIds);
}

// Changes only which rows are open and leaves model and count untouched.
void BondOutlinePanel::setCollapsedIds(const QSet<QString>& collapsedIds) { applyExpansion(collapsedIds); }

// Visits every node, also below collapsed ones, so a nested row is already in the right state when
// its parent is opened. A std::function is used so that the lambda can call itself. The toggle
// callback does not fire from here, as it hangs on arrowTapped alone.
void BondOutlinePanel::applyExpansion(const QSet<QString>& collapsedIds) {
    const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model_->rowCount(parent); ++row) {
            const QModelIndex index = model_->index(row, 0, parent);
            const bool root = !parent.isValid();
            // The root is opened even if its id is in the set, since it has no arrow to open it
            // again. Ids that match no node have no effect.
            tree_->setExpanded(index, root || !collapsedIds.contains(index.data(BondOutlineModel::kNodeIdRole).toString()));
            walk(index);
        }
    };
    // The empty index starts the walk above the root, which is the single row found there; with no
    // outline there are no rows and nothing happens.
    walk({});
}

}  // namespace quillory::story

#include "moc_bond_outline_panel.cpp"

/*
 * Shows the world tree as an outline under a header with the entry count, and reports clicks,
 * double clicks and arrow toggles to the owner as node ids. setTree() refills the model and then
 * restores the expansion, while setCollapsedIds() changes the expansion alone. Both raise
 * applying_ meanwhile, so that the view's own signals are not taken for the user's toggles. The
 * focused row is kept in the delegate, so moving it costs a repaint and no model change.
 */
#include "features/story_bible/presentation/world_outline_panel.h"

#include "features/story_bible/presentation/library_localized_text.h"
#include "features/story_bible/presentation/world_outline_model.h"
#include "features/story_bible/presentation/world_workspace_texts.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"
#include "shared/tree_canvas/tree_outline_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>

namespace quillory::story_bible {
namespace {

// Row heights by level. paint() leaves 4 free above and below, so 52, 48 and 40 remain for the
// title and the second line together.
constexpr int kOutlineRootRow = 60;
constexpr int kOutlineCategoryRow = 56;
constexpr int kOutlineEntryRow = 48;
constexpr int kOutlineRowPadding = 8;

// One row: the title, larger and bolder for higher levels, over its muted second line.
class WorldOutlineRow final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Stores the id without repainting; the panel updates the viewport afterwards.
    void setFocusedId(std::optional<QString> id) { focusedId_ = std::move(id); }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto level = WorldNodeLevel(index.data(WorldOutlineModel::kLevelRole).toInt());
        const int height = level == WorldNodeLevel::root       ? kOutlineRootRow
                           : level == WorldNodeLevel::category ? kOutlineCategoryRow
                                                               : kOutlineEntryRow;
        return {option.rect.width(), height};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The view uses one painter for many rows, so the pen, brush, font and antialiasing set
        // here must not reach the next one.
        painter->save();
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        // Drawn first so that it lies behind the text. Without a focused id no row is highlighted.
        if (focusedId_ && *focusedId_ == index.data(WorldOutlineModel::kNodeIdRole).toString()) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(scheme.secondaryContainer);
            painter->drawRoundedRect(QRectF(option.rect).adjusted(2, 2, -2, -2), 10, 10);
        }
        const auto level = WorldNodeLevel(index.data(WorldOutlineModel::kLevelRole).toInt());
        const QFont title = panels::panelFont(option.font, level == WorldNodeLevel::root       ? 16
                                                           : level == WorldNodeLevel::category ? 15
                                                                                               : 14,
                                              level == WorldNodeLevel::entry ? 500 : 700);
        const QFont second = panels::panelFont(option.font, 12, 400);
        const QRect inner = option.rect.adjusted(kOutlineRowPadding, 4, -kOutlineRowPadding, -4);
        // Entry text may run over several lines; simplified() turns line breaks and runs of spaces
        // into single spaces so that it fits on one.
        const QString line = index.data(WorldOutlineModel::kSecondLineRole).toString().simplified();
        const int titleHeight = QFontMetrics(title).height();
        // An empty second line takes no height, which centres the title alone.
        const int secondHeight = line.isEmpty() ? 0 : QFontMetrics(second).height();
        int top = inner.top() + (inner.height() - titleHeight - secondHeight) / 2;
        painter->setFont(title);
        painter->setPen(scheme.onSurface);
        painter->drawText(QRect(inner.left(), top, inner.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(title).elidedText(index.data().toString(), Qt::ElideRight, inner.width()));
        if (!line.isEmpty()) {
            top += titleHeight;
            painter->setFont(second);
            painter->setPen(scheme.onSurfaceVariant);
            painter->drawText(QRect(inner.left(), top, inner.width(), secondHeight), Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(second).elidedText(line, Qt::ElideRight, inner.width()));
        }
        painter->restore();
    }

private:
    std::optional<QString> focusedId_;
};

}  // namespace

WorldOutlinePanel::WorldOutlinePanel(WorldOutlinePanelCallbacks callbacks, QWidget* parent)
    : QWidget(parent), callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("world-outline-panel"));
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* column = new QVBoxLayout(this);
    // No bottom margin, so the list runs down to the panel's edge.
    column->setContentsMargins(12, 12, 12, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    auto* globe = new QLabel(this);
    globe->setPixmap(appearance::AppIcon::icon(appearance::AppIconRole::globe, scheme.primary, 20).pixmap(20, 20));
    header->addWidget(globe);
    // The title takes all the stretch, which pushes the count to the right end of the header.
    header->addWidget(panels::panelLabel(
                          library::libraryLocalizedText(library::LibraryTextContext::current(),
                                                        QStringLiteral("worldWorkspaceOutlineTitle"),
                                                        QStringLiteral("Outline"), QStringLiteral("结构大纲")),
                          15, 700, scheme.onSurface, this),
                      1);
    count_ = panels::panelLabel(QString(), 12, 400, scheme.onSurfaceVariant, this);
    count_->setObjectName(QStringLiteral("world-outline-count"));
    header->addWidget(count_);
    column->addLayout(header);

    model_ = new WorldOutlineModel(this);
    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("world-outline-tree"));
    tree_canvas::configureTreeOutlineView(tree_, 16, tree_canvas::TreeOutlineArrows::view);
    tree_->setModel(model_);
    // A view does not own its delegate, so the tree is made its parent to delete it.
    tree_->setItemDelegate(new WorldOutlineRow(tree_));
    column->addWidget(tree_, 1);

    // The owner gets ids and not model indexes, because indexes do not survive the reset in
    // setTree().
    const auto idOf = [](const QModelIndex& index) { return index.data(WorldOutlineModel::kNodeIdRole).toString(); };
    connect(tree_, &QTreeView::clicked, this, [this, idOf](const QModelIndex& index) {
        if (callbacks_.select) callbacks_.select(idOf(index));
    });
    // The first click of a double click has already been reported through select, so the owner
    // sees select before open.
    connect(tree_, &QTreeView::doubleClicked, this, [this, idOf](const QModelIndex& index) {
        if (callbacks_.open) callbacks_.open(idOf(index));
    });
    const auto toggled = [this, idOf](const QModelIndex& index) {
        // The callback carries no direction, just the id to flip. Reporting the changes made by
        // applyExpansion() would therefore undo what the owner has just set.
        if (applying_) return;
        // Only the root has an invalid parent. Expanding it again emits expanded and comes back
        // here once; the second expand() finds the row open and emits nothing, so this ends.
        if (!index.parent().isValid()) {
            // The root always shows its children.
            tree_->expand(index);
            return;
        }
        if (callbacks_.toggleCollapse) callbacks_.toggleCollapse(idOf(index));
    };
    connect(tree_, &QTreeView::expanded, this, toggled);
    connect(tree_, &QTreeView::collapsed, this, toggled);
}

QString WorldOutlinePanel::countText() const { return count_->text(); }

void WorldOutlinePanel::setTree(WorldOutlineNode root, int totalEntries, const QSet<QString>& collapsedIds) {
    count_->setText(worldEntryCountLabel(totalEntries));
    // Raised before the reset and lowered after the expansion. The order of the two calls matters:
    // a model reset makes the view forget which rows were open, so the collapsed ids have to be
    // applied to the new rows.
    applying_ = true;
    model_->setTree(std::move(root), totalEntries);
    applyExpansion(collapsedIds);
    applying_ = false;
}

// Leaves the model and its rows as they are, so existing indexes stay valid.
void WorldOutlinePanel::setCollapsedIds(const QSet<QString>& collapsedIds) {
    applying_ = true;
    applyExpansion(collapsedIds);
    applying_ = false;
}

void WorldOutlinePanel::applyExpansion(const QSet<QString>& collapsedIds) {
    // Walks the rows below closed ones too, so their state is right when the parent opens. If just
    // "a" is collapsed, the row "a" is closed while its children are set open underneath.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model_->rowCount(parent); ++row) {
            const QModelIndex index = model_->index(row, 0, parent);
            const bool root = !parent.isValid();
            // The root is opened even if its id is among the collapsed ones, in line with the
            // toggle handler.
            tree_->setExpanded(index, root || !collapsedIds.contains(
                                                    index.data(WorldOutlineModel::kNodeIdRole).toString()));
            walk(index);
        }
    };
    walk({});
}

void WorldOutlinePanel::setFocusedId(const std::optional<QString>& id) {
    // The cast relies on the delegate set in the constructor; a delegate of another type would
    // break it.
    static_cast<WorldOutlineRow*>(tree_->itemDelegate())->setFocusedId(id);
    // The rows are painted on the viewport, so updating the tree widget itself would not redraw
    // them.
    tree_->viewport()->update();
}

}  // namespace quillory::story_bible

#include "moc_world_outline_panel.cpp"

/*
 * Draws the outline rows and turns clicks on them into signals. The delegate paints each row from
 * the model's roles and finds the place of its toggle, while the panel holds the model, the view
 * and the header. An event filter notes where the mouse was pressed, and the click handler uses
 * that point to tell a toggle from the rest of the row. The view never expands anything by itself:
 * a click emits a request, and the new state comes back through setCollapsedNodeIds, which
 * applyExpansion carries over to the view.
 */
#include "features/story/presentation/rhythm_outline_panel.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeView>
#include <QVBoxLayout>

namespace quillory::story {
namespace {

// Side in pixels of both the chevrons and the header icon.
constexpr int kOutlineIconSide = 18;

// Level, entry kind and text styles of one row, read once per paint.
struct OutlineRowFacts {
    RhythmTreeOutlineLevel level = RhythmTreeOutlineLevel::beat;
    bool group = false;
    bool hasChildren = false;
    bool expanded = false;
};

// Keeps the family of the base font and sets size and style by level. The title is measured and
// drawn with the same result, so its elision fits.
QFont rowFont(const QFont& base, RhythmTreeOutlineLevel level) {
    QFont font = base;
    switch (level) {
        case RhythmTreeOutlineLevel::book:
            font.setPixelSize(panels::kSmallTitlePixelSize);
            font.setWeight(QFont::ExtraBold);
            break;
        case RhythmTreeOutlineLevel::stage:
            font.setPixelSize(14);
            font.setWeight(QFont::Bold);
            break;
        case RhythmTreeOutlineLevel::ancillary:
            font.setPixelSize(12);
            font.setItalic(true);
            break;
        case RhythmTreeOutlineLevel::beat:
        case RhythmTreeOutlineLevel::chapter:
            font.setPixelSize(12);
            break;
    }
    return font;
}

// The rows draw their own chevrons: no branch marks of the style beside them.
class RhythmOutlineTreeView final : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
};

}  // namespace

RhythmOutlineDelegate::RhythmOutlineDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Used both for painting and for testing clicks, so the drawn and the clickable area agree. The
// click handler fills in only option.rect, so nothing else of the option may be relied on here.
QRect RhythmOutlineDelegate::toggleRect(const QStyleOptionViewItem& option, const QModelIndex& index) {
    const auto level = RhythmTreeOutlineLevel(index.data(RhythmOutlineModel::LevelRole).toInt());
    if (level == RhythmTreeOutlineLevel::book || level == RhythmTreeOutlineLevel::chapter ||
        !index.model()->hasChildren(index)) {
        return {};
    }
    const QRect row = option.rect;
    // Centred vertically: a row at y 100 that is 52 high puts the 36 high toggle at 100 + (52 -
    // 36) / 2 = 108.
    return {row.left(), row.top() + (row.height() - kToggleHeight) / 2, kToggleWidth, kToggleHeight};
}

// The height follows from level and text scale alone, never from the title's length; titles are
// elided, not wrapped.
QSize RhythmOutlineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto level = RhythmTreeOutlineLevel(index.data(RhythmOutlineModel::LevelRole).toInt());
    return {option.rect.width(), rhythmOutlineRowExtent(level, textScale_)};
}

void RhythmOutlineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const auto level = RhythmTreeOutlineLevel(index.data(RhythmOutlineModel::LevelRole).toInt());
    const QString id = index.data(RhythmOutlineModel::NodeIdRole).toString();
    const bool chapter = level == RhythmTreeOutlineLevel::chapter;
    // The view passes the same painter from row to row; without the matching restore, this row's
    // pen, brush and font would carry over to the next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QRect row = option.rect;
    // The highlight is drawn here by node id, because the view's own selection is turned off. With
    // no id set, no row matches.
    if (selected_ && *selected_ == id) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(appearance::withAlpha(scheme.primaryContainer, 0.24));
        painter->drawRoundedRect(row.adjusted(2, 1, -2, -1), 8, 8);
    }
    int left = row.left();
    if (chapter) {
        left += kChapterIndent;
        painter->setFont(rowFont(option.font, level));
        painter->setPen(scheme.onSurfaceVariant);
        // Right-aligned, so numbers of different widths line up by their last digit.
        painter->drawText(QRect(left, row.top(), 32, row.height()), Qt::AlignVCenter | Qt::AlignRight,
                          QString::number(index.data(RhythmOutlineModel::DisplayNumberRole).toInt()));
        // The number box is 32 wide and the step is 40, which leaves a gap of 8. A chapter title
        // thus starts 46 + 40 = 86 from the row's left edge.
        left += 40;
    } else {
        const QRect toggle = toggleRect(option, index);
        if (!toggle.isEmpty()) {
            const auto* view = qobject_cast<const QTreeView*>(option.widget);
            // Outside a QTreeView the expansion can't be known, and the chevron shows the entry as
            // collapsed.
            const bool expanded = view != nullptr && view->isExpanded(index);
            const QRect icon(toggle.center().x() - kOutlineIconSide / 2, toggle.center().y() - kOutlineIconSide / 2,
                             kOutlineIconSide, kOutlineIconSide);
            appearance::AppIcon::icon(expanded ? appearance::AppIconRole::expandMore
                                               : appearance::AppIconRole::chevronRight,
                                      scheme.onSurfaceVariant, kOutlineIconSide)
                .paint(painter, icon);
        }
        // Added without a toggle too, so titles on rows with and without children start at the
        // same offset.
        left += kToggleWidth;
    }
    const QString range = index.data(RhythmOutlineModel::RangeLineRole).toString();
    const bool sparkle = index.data(RhythmOutlineModel::GeneratedSummaryRole).toBool();
    // With row.right() at 300 the title may reach 292, or 274 beside the icon, which is drawn from
    // 278.
    const int right = row.right() - 8 - (sparkle ? 18 : 0);
    const QFont titleFont = rowFont(option.font, level);
    painter->setFont(titleFont);
    painter->setPen(scheme.onSurface);
    const QFontMetrics metrics(titleFont);
    const QString title = metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, right - left);
    if (range.isEmpty()) {
        painter->drawText(QRect(left, row.top(), right - left, row.height()), Qt::AlignVCenter | Qt::AlignLeft, title);
    } else {
        // Centres both lines as one block: the title's height, a gap of 2 and a range line of 14,
        // hence the 16. In a row 52 high with a title 18 high, the block starts (52 - 18 - 16) / 2
        // = 9 below the top.
        const int lineTop = row.top() + (row.height() - metrics.height() - 16) / 2;
        painter->drawText(QRect(left, lineTop, right - left, metrics.height()), Qt::AlignVCenter | Qt::AlignLeft, title);
        QFont small = option.font;
        small.setPixelSize(11);
        painter->setFont(small);
        painter->setPen(scheme.onSurfaceVariant);
        painter->drawText(QRect(left, lineTop + metrics.height() + 2, right - left, 14), Qt::AlignVCenter | Qt::AlignLeft,
                          range);
    }
    if (sparkle) {
        appearance::AppIcon::icon(appearance::AppIconRole::autoAwesome, scheme.primary, 14)
            .paint(painter, QRect(row.right() - 22, row.center().y() - 7, 14, 14));
    }
    painter->restore();
}

RhythmOutlinePanel::RhythmOutlinePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rhythm-outline-panel"));
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 12, 14, 8);
    header->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setPixmap(appearance::AppIcon::pixmap(appearance::AppIconRole::accountTree, kOutlineIconSide, scheme.primary,
                                                devicePixelRatioF()));
    header->addWidget(icon);
    header->addWidget(panels::panelLabel(l10n::textOr(QStringLiteral("rhythmTree.view.outline"),
                                                      {QStringLiteral("Outline"), QStringLiteral("结构大纲")}),
                                         panels::kSmallTitlePixelSize, 700, scheme.onSurface, this));
    header->addStretch(1);
    // Stays empty until setOutline supplies a count.
    count_ = panels::panelLabel(QString(), 12, 500, scheme.onSurfaceVariant, this);
    count_->setObjectName(QStringLiteral("rhythm-outline-node-count"));
    header->addWidget(count_);
    column->addLayout(header);

    // The view does not take ownership of its model or delegate, so the panel is made their
    // parent.
    model_ = new RhythmOutlineModel(this);
    delegate_ = new RhythmOutlineDelegate(this);
    view_ = new RhythmOutlineTreeView(this);
    view_->setObjectName(QStringLiteral("rhythm-outline-tree"));
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    view_->setHeaderHidden(true);
    view_->setRootIsDecorated(false);
    view_->setIndentation(12);
    // Row heights differ by level, so the view must ask for each one instead of reusing the first.
    view_->setUniformRowHeights(false);
    view_->setAnimated(false);
    view_->setExpandsOnDoubleClick(false);
    // Together with the line above, this stops clicks and double clicks from expanding rows in the
    // view. Calls to setExpanded from applyExpansion still work.
    view_->setItemsExpandable(false);
    view_->setFrameShape(QFrame::NoFrame);
    // Selection is the owner's state, shown by the delegate through setSelectedNodeId.
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setFocusPolicy(Qt::NoFocus);
    view_->viewport()->setAutoFillBackground(false);
    column->addWidget(view_, 1);
    // A scroll area receives its mouse presses on the viewport, so the filter has to sit there and
    // not on the view.
    view_->viewport()->installEventFilter(this);
    // The clicked signal carries no position, hence the point saved by eventFilter. That point and
    // visualRect are both in viewport coordinates.
    connect(view_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        QStyleOptionViewItem option;
        option.rect = view_->visualRect(index);
        tapEntry(index, RhythmOutlineDelegate::toggleRect(option, index).contains(pressedAt_));
    });
    // The first click of a double click has already gone through tapEntry, so a node is usually
    // reported as selected before it is reported as opened.
    connect(view_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) { doubleTapEntry(index); });
}

QString RhythmOutlinePanel::nodeCountText() const { return count_->text(); }

bool RhythmOutlinePanel::eventFilter(QObject* watched, QEvent* event) {
    // Where the press was decides between the toggle and the row.
    if (watched == view_->viewport() && event->type() == QEvent::MouseButtonPress) {
        pressedAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    }
    // The press is only noted, not consumed; the view still needs it to produce its click.
    return QWidget::eventFilter(watched, event);
}

void RhythmOutlinePanel::setOutline(std::shared_ptr<const RhythmTreeOutline> outline, RhythmOutlineChapters chapters) {
    // Read before the outline is moved into the model on the next line.
    const qsizetype count = outline ? outline->nodeCount() : 0;
    model_->setOutline(std::move(outline), std::move(chapters));
    count_->setText(l10n::textOr(
        QStringLiteral("rhythmTree.view.nodeCount"),
        {QStringLiteral("{count, plural, one {# node} other {# nodes}}"), QStringLiteral("{count} 节点")},
        {{QStringLiteral("count"), QString::number(count)}}));
    // A model reset drops the view's expansion, so it is applied again from the root with the
    // collapsed ids already held.
    applyExpansion({});
}

void RhythmOutlinePanel::setCollapsedNodeIds(const QStringList& collapsed) {
    collapsed_ = collapsed;
    applyExpansion({});
}

void RhythmOutlinePanel::setSelectedNodeId(const std::optional<QString>& id) {
    delegate_->setSelectedNodeId(id);
    // The highlight does not affect row sizes, so a repaint is enough.
    view_->viewport()->update();
}

void RhythmOutlinePanel::setTextScale(double scale) {
    delegate_->setTextScale(scale);
    // The view keeps the heights it has measured; a repaint alone would leave the rows at the old
    // scale.
    view_->doItemsLayout();
}

// Goes down into collapsed entries as well, so their descendants already have the right state when
// the entry is opened.
void RhythmOutlinePanel::applyExpansion(const QModelIndex& parent) {
    for (int row = 0; row < model_->rowCount(parent); ++row) {
        const QModelIndex index = model_->index(row, 0, parent);
        if (!model_->hasChildren(index)) continue;
        const auto level = RhythmTreeOutlineLevel(index.data(RhythmOutlineModel::LevelRole).toInt());
        const QString id = index.data(RhythmOutlineModel::NodeIdRole).toString();
        view_->setExpanded(index, level == RhythmTreeOutlineLevel::book || !collapsed_.contains(id));
        applyExpansion(index);
    }
}

// May be called directly as well as from a click, so it checks again whether the row has a toggle.
// A toggle tap on a row without one counts as a tap on the row.
void RhythmOutlinePanel::tapEntry(const QModelIndex& index, bool onToggle) {
    const RhythmTreeOutlineNode* node = model_->nodeAt(index);
    if (node == nullptr) return;
    const bool hasToggle = node->level != RhythmTreeOutlineLevel::book &&
                           node->level != RhythmTreeOutlineLevel::chapter && model_->hasChildren(index);
    if (onToggle && hasToggle) {
        // Sends the wanted state, the opposite of the present one. The view changes only when the
        // owner hands back new collapsed ids.
        Q_EMIT entryToggled(node->id(), !view_->isExpanded(index));
        return;
    }
    if (node->level == RhythmTreeOutlineLevel::chapter) {
        if (node->chapterId) Q_EMIT chapterOpened(*node->chapterId);
        return;
    }
    // The unassigned group only opens and closes.
    if (index.data(RhythmOutlineModel::IsUnassignedGroupRole).toBool()) return;
    Q_EMIT nodeSelected(node->id());
}

void RhythmOutlinePanel::doubleTapEntry(const QModelIndex& index) {
    const RhythmTreeOutlineNode* node = model_->nodeAt(index);
    // Chapters are left out because a single tap already opens them, and the group has no node to
    // open.
    if (node == nullptr || node->level == RhythmTreeOutlineLevel::chapter ||
        index.data(RhythmOutlineModel::IsUnassignedGroupRole).toBool()) {
        return;
    }
    Q_EMIT nodeOpened(node->id());
}

}  // namespace quillory::story

#include "moc_rhythm_outline_panel.cpp"

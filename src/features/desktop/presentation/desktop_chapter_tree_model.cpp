/*
 * Turns a tree of nodes into flat list rows and paints them. setRows takes ownership of the nodes
 * and flattens them into rows that point back into them; data() then answers each role from those
 * rows. The delegate knows the nodes only through these roles, so a new visual property needs a
 * role first. Painting and the tooltip share one rectangle for the button of chapter rows, which
 * keeps the drawn icon and its hit area together.
 */
#include "features/desktop/presentation/desktop_chapter_tree_model.h"

#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace quillory::desktop {
namespace {

constexpr int kTreeRowInset = 4;
constexpr int kTreeRowRadius = 7;
constexpr int kTreeRowLead = 4;
constexpr int kTreeRowGap = 6;
constexpr int kTreeRowTitlePx = 13;
constexpr int kTreeRowSubtitlePx = 10;
constexpr int kTreeRowChevronSide = 14;
constexpr int kTreeRowMoreSide = 16;

// Any kind not listed, "chapter" among them, gets the document glyph, so a new kind still draws an
// icon.
appearance::AppIconRole treeRowKindGlyph(const QString& kind) {
    if (kind == u"book") return appearance::AppIconRole::openBook;
    if (kind == u"stage") return appearance::AppIconRole::layers;
    if (kind == u"beat") return appearance::AppIconRole::smallTree;
    if (kind == u"group") return appearance::AppIconRole::openFolder;
    return appearance::AppIconRole::document;
}

}  // namespace

DesktopChapterTreeModel::DesktopChapterTreeModel(QObject* parent) : QAbstractListModel(parent) {}

QString DesktopChapterTreeModel::rowIdOf(const QString& nodeId) { return QStringLiteral("desktop-tree-row-") + nodeId; }

// The only place that changes the rows. Every change is a full reset, so views drop their
// selection and current index, and callers must look rows up again afterwards.
void DesktopChapterTreeModel::setRows(std::vector<DesktopTreeNode> nodes, QSet<QString> collapsed, bool searching,
                                      QString activeChapterId) {
    beginResetModel();
    // From here until rows_ is rebuilt, its pointers refer to the replaced nodes. Nothing may read
    // the rows in between, which is why both steps sit inside the reset.
    nodes_ = std::move(nodes);
    collapsed_ = std::move(collapsed);
    searching_ = searching;
    activeChapterId_ = std::move(activeChapterId);
    // Flattens the member and not the parameter, which has been moved from; the pointers in rows_
    // stay valid as long as nodes_ is not modified.
    rows_ = flattenDesktopTree(nodes_, collapsed_, searching_);
    endResetModel();
}

// The pointer lasts only until the next setRows. Code that suspends or opens a menu should copy
// the node.
const DesktopTreeNode* DesktopChapterTreeModel::nodeAt(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
    return rows_[static_cast<std::size_t>(row)].node;
}

int DesktopChapterTreeModel::rowOfNode(const QString& nodeId) const {
    // Searches the flattened rows and not the whole tree, so a node that the flattening left out
    // gives -1 although it exists in nodes_.
    const auto found = std::ranges::find_if(
        rows_, [&nodeId](const DesktopVisibleTreeRow& row) { return row.node->id == nodeId; });
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

int DesktopChapterTreeModel::rowCount(const QModelIndex& parent) const {
    // A list has no children below a valid index. Nesting is expressed by DepthRole alone.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant DesktopChapterTreeModel::data(const QModelIndex& index, int role) const {
    const DesktopTreeNode* node = index.isValid() ? nodeAt(index.row()) : nullptr;
    if (node == nullptr) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return node->title;
    case RowIdRole:
        return rowIdOf(node->id);
    case NodeIdRole:
        return node->id;
    case KindRole:
        return node->kind;
    case SubtitleRole:
        return node->subtitle;
    case DepthRole:
        return rows_[static_cast<std::size_t>(index.row())].depth;
    case ChapterIdRole:
        return node->chapterId ? QVariant(*node->chapterId) : QVariant();
    // The empty check keeps rows from lighting up when no chapter is open, even if a node carried
    // an empty chapter id.
    case ActiveRole:
        return node->chapterId && !activeChapterId_.isEmpty() && *node->chapterId == activeChapterId_;
    case ExpandableRole:
        return node->isExpandable();
    case ExpandedRole:
        // Searching reports every row as expanded, matching the flattening, which ignores the
        // collapsed ids then. Rows without children also answer true unless their id is collapsed,
        // so ask ExpandableRole first.
        return searching_ || !collapsed_.contains(node->id);
    default:
        return {};
    }
}

QHash<int, QByteArray> DesktopChapterTreeModel::roleNames() const {
    // Starts from the base names so that the standard roles, such as display, remain available.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(RowIdRole, "rowId");
    names.insert(NodeIdRole, "nodeId");
    names.insert(KindRole, "kind");
    names.insert(SubtitleRole, "subtitle");
    names.insert(DepthRole, "depth");
    names.insert(ChapterIdRole, "chapterId");
    names.insert(ActiveRole, "active");
    names.insert(ExpandableRole, "expandable");
    names.insert(ExpandedRole, "expanded");
    return names;
}

DesktopChapterTreeDelegate::DesktopChapterTreeDelegate(bool english, QObject* parent)
    : QStyledItemDelegate(parent), english_(english) {}

QRect DesktopChapterTreeDelegate::moreButtonRect(const QRect& rowRect) {
    // QRect::right() is the last pixel inside, hence the + 1. For a row from 0 with width 240, the
    // slot starts at 239 + 1 - 4 - 31 = 205 and ends 4 px before the row's edge.
    return {rowRect.right() + 1 - kTreeRowInset - kTrailingSlot, rowRect.top(), kTrailingSlot, rowRect.height()};
}

QSize DesktopChapterTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool book = index.data(DesktopChapterTreeModel::KindRole).toString() == u"book";
    // The width falls back to 120 when the option carries no useful rectangle. Only the height
    // depends on the row's kind.
    return {std::max(option.rect.width(), 120), book ? kBookRowHeight : kRowHeight};
}

// Divides the room between title and detail. With room 200 the share is 80: beside a 60 px title,
// 200 - 6 - 60 = 134 is left and a 100 px detail fits whole; beside a 190 px title only 4 is left,
// so the detail gets its share of 80 and is elided. The 86 px maximum caps the share only, not the
// space a short title leaves.
int DesktopChapterTreeDelegate::detailWidth(const QString& title, const QFont& titleFont, const QString& detail,
                                            const QFont& detailFont, int room) {
    // Without this an empty detail would measure 1 px and cost the title that pixel and the gap.
    if (detail.isEmpty()) return 0;
    // Rounded up: elidedText measures in fractions and would cut a text that just fits.
    const auto widthOf = [](const QString& text, const QFont& font) {
        return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 1;
    };
    // The title keeps the larger share of a narrow row; what a short title
    // leaves is the detail's too.
    const int share = std::min(kSubtitleMaxWidth, std::max(0, room * 2 / 5));
    // Negative when the title alone fills the room; the share, which is at least 0, then wins.
    const int leftByTitle = room - kTreeRowGap - widthOf(title, titleFont);
    return std::min(widthOf(detail, detailFont), std::max(share, leftByTitle));
}

// x moves in from the left past chevron and icon, right moves in from the edge past the button,
// and the title and subtitle divide what remains between them. The order of the steps therefore
// matters.
void DesktopChapterTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const QString kind = index.data(DesktopChapterTreeModel::KindRole).toString();
    const bool book = kind == u"book";
    const bool chapter = kind == u"chapter";
    const bool active = index.data(DesktopChapterTreeModel::ActiveRole).toBool();
    const bool hovered = (option.state & QStyle::State_MouseOver) != 0;
    const int depth = index.data(DesktopChapterTreeModel::DepthRole).toInt();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(option.rect).adjusted(kTreeRowInset, 1, -kTreeRowInset, -1);
    if (active || hovered) {
        painter->setPen(Qt::NoPen);
        // An active row keeps its own tint under the pointer; the hover tint is for the other
        // rows.
        painter->setBrush(active ? appearance::withAlpha(scheme.primaryContainer, 0.42)
                                 : appearance::withAlpha(scheme.onSurface, 0.05));
        painter->drawRoundedRect(tile, kTreeRowRadius, kTreeRowRadius);
    }

    // At depth 2 this is 4 + 4 + 2 * 13 = 34 px from the row's left edge.
    int x = option.rect.left() + kTreeRowInset + kTreeRowLead + depth * kIndentPerLevel;
    const int midY = option.rect.center().y();
    if (index.data(DesktopChapterTreeModel::ExpandableRole).toBool()) {
        const bool expanded = index.data(DesktopChapterTreeModel::ExpandedRole).toBool();
        const QRect chevron(x + (kChevronSlot - kTreeRowChevronSide) / 2, midY - kTreeRowChevronSide / 2,
                            kTreeRowChevronSide, kTreeRowChevronSide);
        appearance::AppIcon::icon(
            expanded ? appearance::AppIconRole::chevronDown : appearance::AppIconRole::chevronRight,
            scheme.onSurfaceVariant, kTreeRowChevronSide)
            .paint(painter, chevron);
    }
    // The slot is used up even without a chevron, so icons and titles of one depth line up whether
    // or not a row can expand.
    x += kChevronSlot;
    const QColor accent = active ? scheme.primary : (book ? scheme.onSurface : scheme.onSurfaceVariant);
    appearance::AppIcon::icon(treeRowKindGlyph(kind), accent, kKindIconSide)
        .paint(painter, QRect(x, midY - kKindIconSide / 2, kKindIconSide, kKindIconSide));
    x += kKindIconSide + kTreeRowGap;

    int right = option.rect.right() + 1 - kTreeRowInset - kTreeRowLead;
    // Chapter rows give up the button's slot at all times, though the icon appears only on hover;
    // otherwise the title would be elided anew whenever the pointer entered. In a 240 px row the
    // text ends at 205, and at 232 on other kinds.
    if (chapter) {
        const QRect more = moreButtonRect(option.rect);
        right = more.left();
        if (hovered) {
            const QRect button(more.center().x() - kTreeRowMoreSide / 2, midY - kTreeRowMoreSide / 2,
                               kTreeRowMoreSide, kTreeRowMoreSide);
            appearance::AppIcon::icon(appearance::AppIconRole::moreHorizontal, scheme.onSurfaceVariant,
                                      kTreeRowMoreSide)
                .paint(painter, button);
        }
    }

    const QString subtitle = index.data(DesktopChapterTreeModel::SubtitleRole).toString();
    QFont subtitleFont = option.font;
    subtitleFont.setPixelSize(kTreeRowSubtitlePx);
    subtitleFont.setBold(false);
    const QFontMetrics subtitleMetrics(subtitleFont);
    QFont titleFont = option.font;
    titleFont.setPixelSize(kTreeRowTitlePx);
    // Set before anything is measured, since bold text is wider and detailWidth must measure the
    // font that is drawn.
    titleFont.setBold(active || book);
    const QFontMetrics titleMetrics(titleFont);
    const int subtitleWidth =
        detailWidth(index.data(Qt::DisplayRole).toString(), titleFont, subtitle, subtitleFont, right - x);
    const int titleRight = subtitleWidth > 0 ? right - kTreeRowGap - subtitleWidth : right;
    // A deep row in a narrow column can leave no room at all; the box then has width 0 instead of
    // a negative one.
    const QRect titleBox(x, option.rect.top(), std::max(0, titleRight - x), option.rect.height());
    painter->setFont(titleFont);
    painter->setPen(active ? scheme.primary : scheme.onSurface);
    painter->drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                              titleBox.width()));
    if (subtitleWidth > 0) {
        const QRect subtitleBox(right - subtitleWidth, option.rect.top(), subtitleWidth, option.rect.height());
        painter->setFont(subtitleFont);
        painter->setPen(scheme.onSurfaceVariant);
        painter->drawText(subtitleBox, Qt::AlignRight | Qt::AlignVCenter,
                          subtitleMetrics.elidedText(subtitle, Qt::ElideRight, subtitleWidth));
    }
    painter->restore();
}

bool DesktopChapterTreeDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                           const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Tests the same rectangle that paint() uses, over the full row height and not just the 16 px
    // icon. Other rows and positions go to the base class.
    if (event != nullptr && index.data(DesktopChapterTreeModel::KindRole).toString() == u"chapter" &&
        moreButtonRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(),
                           english_ ? QStringLiteral("More actions") : QStringLiteral("更多操作"), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

}  // namespace quillory::desktop

#include "moc_desktop_chapter_tree_model.cpp"

/*
 * Measures, paints and hit-tests the rows of the comment list from one calculation. layoutFor
 * turns a row and a rectangle into the places of the row's parts; sizeHint takes only the height
 * from it, paint draws at those places, and areaAt and rectOf answer from them, so what is drawn
 * and what is hit agree. Heights are cached for the width last given to setWidth, which has to be
 * the width the rows are painted at, or the wrapped text no longer fits its row. The cache lasts
 * until that width changes or clearHeights is called.
 */
#include "features/comments/presentation/comment_tile_delegate.h"

#include "features/comments/presentation/comment_copy.h"
#include "features/comments/presentation/comment_thread_model.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/app_icon.h"
#include "shared/cards/card_theme.h"

#include <QPainter>
#include <QTextLayout>

namespace quillory::comments {
namespace {

// In a row from x 0 with width 360, a comment's area runs from 16 to 343 and its text starts at 16
// + 26 + 8 = 50. A reply's box starts at 16 + 36 = 52 and its text at 52 + 10 + 26 + 8 = 96.
constexpr int kSide = 16;           // the panel's side padding
constexpr int kAvatar = 26;         // radius 13
constexpr int kDivider = 18;        // between threads
constexpr int kReplyIndent = 36;
// Space outside the box, above the first reply of a thread only. kReplyPadY lies inside the box at
// both ends, and kReplyGap lies outside, below each reply.
constexpr int kReplyTop = 6;
constexpr int kReplyPadX = 10;
constexpr int kReplyPadY = 8;
constexpr int kReplyGap = 4;
constexpr int kActionHeight = 28;
constexpr int kToggleHeight = 30;

QFont sized(const QFont& base, double points, int weight = QFont::Normal) {
    QFont font = base;
    font.setPointSizeF(points);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// Wrapped plain text; the height with a line height of factor times the font size.
struct Paragraph {
    QString text;
    QFont font;
    double lineFactor = 1.4;

    // Has to agree with draw, which advances by the same line height and the same line count;
    // otherwise the parts placed below the text would overlap it or drift away.
    int height(int width) const { return lines(width) * lineHeight(); }
    // The division treats the metrics height as 1.2 times the font size. A metrics height of 14
    // with factor 1.4 gives 19.6 / 1.2 = 16.33, rounded up to 17, so the lines sit on whole
    // pixels.
    int lineHeight() const { return int(std::ceil(QFontMetricsF(font).height() * lineFactor / 1.2)); }
    // Counts the lines after wrapping at width. Empty text takes no line, and text without any
    // width to wrap in counts as one line.
    int lines(int width) const {
        if (text.isEmpty() || width <= 0) return text.isEmpty() ? 0 : 1;
        int count = 0;
        // QTextLayout lays out one paragraph, so the text is split at its line breaks first. An
        // empty part still takes a line through max(1, inPart): "a", an empty line and "b" make 3.
        for (const QString& part : text.split(u'\n')) {
            QTextLayout layout(part, font);
            layout.beginLayout();
            int inPart = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // The width has to be set before the next createLine, which continues where this
                // line's text ended.
                line.setLineWidth(width);
                ++inPart;
            }
            layout.endLayout();
            count += std::max(1, inPart);
        }
        return count;
    }
    void draw(QPainter* painter, QPoint at, int width) const {
        const int step = lineHeight();
        int y = at.y();
        // Half of the extra line height goes above the glyphs: a step of 17 with a metrics height
        // of 14 moves each line down by 1.5.
        const double lead = (step - QFontMetricsF(font).height()) / 2;
        for (const QString& part : text.split(u'\n')) {
            QTextLayout layout(part, font);
            layout.beginLayout();
            int inPart = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                // Line positions count from the top of this part; the draw call below adds the
                // part's own place. The colour is the painter's pen, so the caller sets that
                // first, while the font comes from the layout.
                line.setPosition(QPointF(0, inPart * step + lead));
                ++inPart;
            }
            layout.endLayout();
            layout.draw(painter, QPointF(at.x(), y));
            y += std::max(1, inPart) * step;
        }
    }
};

}  // namespace

// A server's time comes in UTC; the reader reads the clock on the wall.
QString commentTimeLabel(const QDateTime& time) { return time.toLocalTime().toString(QStringLiteral("MM-dd HH:mm")); }

QString commentFloorLabel(int floor) {
    const QString key = QStringLiteral("communityCommentFloor");
    if (!l10n::hasTextOf(key)) return QString::number(floor) + QStringLiteral(" 楼");
    return l10n::textOf(key, {{QStringLiteral("floor"), QString::number(floor)}});
}

// The places of one row's parts, in the coordinates of the rectangle given to layoutFor. A part
// the row does not have keeps its null QRect, which paint skips and which contains no point. The
// entry is borrowed from the model, so a Layout is built for a single call and not kept.
struct CommentTileDelegate::Layout {
    CommentThreadModel::RowKind kind = CommentThreadModel::RowKind::header;
    const CommentEntry* entry = nullptr;
    CommentTileRights rights;
    QRect box;       // the reply's tinted box, or the tile's area
    QRect avatar;
    QRect name;
    QRect meta;      // floor and time
    QRect locate;
    Paragraph content;
    QPoint contentAt;
    Paragraph quote;
    QPoint quoteAt;
    int textWidth = 0;
    QRect like;
    QRect reply;
    QRect menu;
    QRect toggle;
    QString toggleText;
    int height = 0;
    bool divider = false;
};

// The model is held by reference and has to outlive the delegate. Indexes must come from this same
// model, as layoutFor passes their row straight to entryAt. Either function may be empty: without
// rights a tile offers no actions, and without headerHeight the header is 0 high.
CommentTileDelegate::CommentTileDelegate(const CommentThreadModel& model,
                                         std::function<CommentTileRights(const CommentEntry&)> rights,
                                         std::function<int(int)> headerHeight, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), rights_(std::move(rights)), headerHeight_(std::move(headerHeight)) {}

// Walks y down the row and places each part below the one before, so the height is the distance
// travelled from rect.top(). Only the left edge, top and width of rect are used, which lets
// sizeHint pass a rectangle of height 0.
CommentTileDelegate::Layout CommentTileDelegate::layoutFor(const QRect& rect, const QModelIndex& index) const {
    Layout layout;
    layout.kind = CommentThreadModel::RowKind(index.data(CommentThreadModel::KindRole).toInt());
    const QFont base = QFont();
    const int left = rect.left() + kSide;
    const int right = rect.right() - kSide;
    int y = rect.top();
    if (layout.kind == CommentThreadModel::RowKind::header) {
        layout.height = headerHeight_ ? headerHeight_(rect.width()) : 0;
        return layout;
    }
    if (layout.kind == CommentThreadModel::RowKind::toggle) {
        const bool expanded = index.data(CommentThreadModel::ExpandedRole).toBool();
        layout.toggleText = expanded ? CommentCopy::collapseReplies()
                                     : CommentCopy::viewReplies(index.data(CommentThreadModel::ReplyTotalRole).toInt());
        // The 16 are 8 on either side of the text; paint starts the text 8 in from the left.
        const int width = QFontMetrics(sized(base, 10, QFont::DemiBold)).horizontalAdvance(layout.toggleText) + 16;
        layout.toggle = QRect(left + kReplyIndent, y, width, kToggleHeight);
        layout.height = kToggleHeight;
        return layout;
    }
    layout.entry = model_.entryAt(index.row());
    // Without an entry the height stays 0, and the callers test the pointer before using any part.
    if (layout.entry == nullptr) return layout;
    layout.rights = rights_ ? rights_(*layout.entry) : CommentTileRights{};
    const bool isReply = layout.kind == CommentThreadModel::RowKind::reply;
    int innerLeft = left;
    int innerRight = right;
    if (isReply) {
        // Only the reply right below its comment gets the extra space. sizeHint repeats this test
        // for its cache key, so the two conditions have to change together.
        if (index.row() > 0 && CommentThreadModel::RowKind(index.sibling(index.row() - 1, 0)
                                                               .data(CommentThreadModel::KindRole)
                                                               .toInt()) == CommentThreadModel::RowKind::comment) {
            y += kReplyTop;
        }
        innerLeft = left + kReplyIndent + kReplyPadX;
        innerRight = right - kReplyPadX;
        y += kReplyPadY;
    } else if (!index.data(CommentThreadModel::FirstThreadRole).toBool()) {
        layout.divider = true;
        y += kDivider;
    } else {
        // The first thread has no divider above it, so it starts 4 down instead of 18.
        y += 4;
    }
    // The top of the content. For a reply the box starts kReplyPadY above it: a first reply in a
    // row at 0 has its content at 6 + 8 = 14 and its box at 6.
    const int top = y;
    layout.avatar = QRect(innerLeft, y, kAvatar, kAvatar);
    const int textLeft = innerLeft + kAvatar + 8;
    // The lower limit keeps the name's width, which is 24 less, above zero in a very narrow view.
    layout.textWidth = std::max(40, innerRight - textLeft);
    const QFontMetrics nameMetrics(sized(base, 10, QFont::DemiBold));
    const QString name = layout.entry->author.name.isEmpty() ? CommentCopy::anonymousAuthor() : layout.entry->author.name;
    // The 24 keep a long name clear of the locate icon, which takes the last 16 pixels up to
    // innerRight. The 2 spare pixels keep a name that fits from being elided.
    const int nameWidth = std::min(nameMetrics.horizontalAdvance(name) + 2, layout.textWidth - 24);
    layout.name = QRect(textLeft, y, nameWidth, nameMetrics.height());
    layout.meta = QRect(textLeft, layout.name.bottom() + 1, layout.textWidth, QFontMetrics(sized(base, 8.5)).height());
    if (layout.rights.jumpsToSource) layout.locate = QRect(innerRight - 16, y + 4, 16, 16);
    // The avatar and the two lines beside it differ in height with the font, so the text starts
    // below whichever reaches lower.
    y = std::max(layout.avatar.bottom(), layout.meta.bottom()) + 6;
    layout.content = Paragraph{layout.entry->content, sized(base, 12.5 * 0.75), 1.6};
    layout.contentAt = QPoint(textLeft, y);
    y += layout.content.height(layout.textWidth);
    // A selection of nothing but spaces counts as none. The quote's text then stays empty, which
    // is what paint tests.
    if (layout.entry->selectedText && !layout.entry->selectedText->trimmed().isEmpty()) {
        y += 8;
        QFont italic = sized(base, 8.5);
        italic.setItalic(true);
        layout.quote = Paragraph{CommentCopy::quotedSelection(*layout.entry->selectedText), italic, 1.4};
        layout.quoteAt = QPoint(textLeft, y);
        y += layout.quote.height(layout.textWidth);
    }
    // The rights decide whether the row has an action strip, and so its height: 4 + 28 with any
    // action, 6 without. A change of rights therefore makes a cached height stale.
    const bool actions = layout.rights.canLike || layout.rights.canReply || layout.rights.hasMenu();
    if (actions) {
        y += 4;
        const QFontMetrics small(sized(base, 8.5));
        int x = textLeft;
        if (layout.rights.canLike) {
            // The 22 hold the icon, 16 wide and 2 in from the left, with 4 before the text; the 8
            // are room after it. The width follows the digits of the count, so the reply button
            // moves with it.
            layout.like = QRect(x, y, 22 + small.horizontalAdvance(QString::number(layout.entry->likeCount)) + 8,
                                kActionHeight);
            x = layout.like.right() + 12;
        }
        if (layout.rights.canReply) {
            layout.reply = QRect(x, y, 22 + small.horizontalAdvance(CommentCopy::reply()) + 8, kActionHeight);
        }
        if (layout.rights.hasMenu()) layout.menu = QRect(innerRight - kActionHeight, y, kActionHeight, kActionHeight);
        y += kActionHeight;
    } else {
        y += 6;
    }
    if (isReply) {
        y += kReplyPadY;
        // right is the last pixel inside, hence the + 1: with left 16 and right 343 the box starts
        // at 52 and is 343 - 16 - 36 + 1 = 292 wide. y already includes the bottom padding, so
        // only the top padding is added to the height.
        layout.box = QRect(left + kReplyIndent, top - kReplyPadY, right - left - kReplyIndent + 1,
                           y - top + kReplyPadY);
        y += kReplyGap;
    } else {
        layout.box = QRect(left, top, right - left + 1, y - top);
    }
    layout.height = y - rect.top();
    return layout;
}

void CommentTileDelegate::setWidth(int width) {
    // An unchanged width keeps the cache, so repeated calls with the same width cost no new
    // measuring.
    if (width == width_) return;
    width_ = width;
    heights_.clear();
}

QSize CommentTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const auto kind = CommentThreadModel::RowKind(index.data(CommentThreadModel::KindRole).toInt());
    // The header measures itself; every other row is measured once per width.
    if (kind == CommentThreadModel::RowKind::header) return QSize(width_, layoutFor(QRect(0, 0, width_, 0), index).height);
    // The key holds the row's identity and whatever moves its start, not its content or rights.
    // The comment "a" in the first thread gives "1|a^", and without the mark a height with 4 above
    // would be reused where 18 is needed. A first reply "b" gives "2|bv".
    QString key = QString::number(int(kind)) + QLatin1Char('|');
    if (kind == CommentThreadModel::RowKind::toggle) {
        key += index.data(CommentThreadModel::ThreadIdRole).toString();
        key += index.data(CommentThreadModel::ExpandedRole).toBool() ? QLatin1Char('+') : QLatin1Char('-');
    } else {
        key += index.data(CommentThreadModel::EntryIdRole).toString();
        if (index.data(CommentThreadModel::FirstThreadRole).toBool()) key += QLatin1Char('^');
        // The first reply under its comment sits a little lower.
        if (kind == CommentThreadModel::RowKind::reply && index.row() > 0 &&
            CommentThreadModel::RowKind(index.sibling(index.row() - 1, 0).data(CommentThreadModel::KindRole).toInt()) ==
                CommentThreadModel::RowKind::comment) {
            key += QLatin1Char('v');
        }
    }
    const auto found = heights_.constFind(key);
    if (found != heights_.constEnd()) return QSize(width_, *found);
    const int height = layoutFor(QRect(0, 0, width_, 0), index).height;
    heights_.insert(key, height);
    return QSize(width_, height);
}

void CommentTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const Layout layout = layoutFor(option.rect, index);
    // Returns before save, so there is nothing to restore; each later return has to call restore
    // itself.
    if (layout.kind == CommentThreadModel::RowKind::header) return;
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const QFont base = QFont();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (layout.kind == CommentThreadModel::RowKind::toggle) {
        painter->setFont(sized(base, 10, QFont::DemiBold));
        painter->setPen(scheme.primary);
        painter->drawText(layout.toggle.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, layout.toggleText);
        painter->restore();
        return;
    }
    if (layout.entry == nullptr) {
        painter->restore();
        return;
    }
    if (layout.divider) {
        painter->setPen(QPen(scheme.outlineVariant, 1));
        // The middle of the 18 pixels that layoutFor left above the tile.
        const int y = option.rect.top() + kDivider / 2;
        painter->drawLine(option.rect.left() + kSide, y, option.rect.right() - kSide, y);
    }
    if (layout.kind == CommentThreadModel::RowKind::reply) {
        QColor tint = scheme.secondaryContainer;
        tint.setAlphaF(0.55);
        painter->setPen(Qt::NoPen);
        painter->setBrush(tint);
        // The box goes first, since everything after it is drawn on top.
        painter->drawRoundedRect(layout.box, 8, 8);
    }
    // The avatar: the first character of the name on a tinted disc.
    const QString name = layout.entry->author.name.isEmpty() ? CommentCopy::anonymousAuthor() : layout.entry->author.name;
    painter->setPen(Qt::NoPen);
    painter->setBrush(scheme.primaryContainer);
    painter->drawEllipse(layout.avatar);
    painter->setPen(scheme.onPrimaryContainer);
    painter->setFont(sized(base, 9, QFont::DemiBold));
    painter->drawText(layout.avatar, Qt::AlignCenter, name.left(1).toUpper());

    painter->setFont(sized(base, 10, QFont::DemiBold));
    painter->setPen(scheme.onSurface);
    painter->drawText(layout.name, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(painter->font()).elidedText(name, Qt::ElideRight, layout.name.width()));
    QString meta = commentTimeLabel(layout.entry->createdAt);
    // Replies have floor 0 and show the time alone; a top-level comment gets its floor, a dot and
    // then the time.
    const int floor = index.data(CommentThreadModel::FloorRole).toInt();
    if (floor > 0) meta = commentFloorLabel(floor) + QStringLiteral(" · ") + meta;
    painter->setFont(sized(base, 8.5));
    painter->setPen(scheme.onSurfaceVariant);
    painter->drawText(layout.meta, Qt::AlignLeft | Qt::AlignVCenter, meta);
    if (!layout.locate.isNull()) {
        painter->drawPixmap(layout.locate, appearance::AppIcon::icon(appearance::AppIconRole::locate,
                                                                     scheme.onSurfaceVariant, 16)
                                               .pixmap(16, 16));
    }
    painter->setPen(scheme.onSurface);
    layout.content.draw(painter, layout.contentAt, layout.textWidth);
    if (!layout.quote.text.isEmpty()) {
        painter->setPen(scheme.onSurfaceVariant);
        layout.quote.draw(painter, layout.quoteAt, layout.textWidth);
    }
    painter->setFont(sized(base, 8.5));
    painter->setPen(scheme.onSurfaceVariant);
    if (!layout.like.isNull()) {
        painter->drawPixmap(QRect(layout.like.left() + 2, layout.like.center().y() - 8, 16, 16),
                            appearance::AppIcon::icon(appearance::AppIconRole::favoriteBorder,
                                                      scheme.onSurfaceVariant, 16)
                                .pixmap(16, 16));
        painter->drawText(layout.like.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          QString::number(layout.entry->likeCount));
    }
    if (!layout.reply.isNull()) {
        painter->drawPixmap(QRect(layout.reply.left() + 2, layout.reply.center().y() - 8, 16, 16),
                            appearance::AppIcon::icon(appearance::AppIconRole::chatBubble, scheme.onSurfaceVariant, 16)
                                .pixmap(16, 16));
        painter->drawText(layout.reply.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, CommentCopy::reply());
    }
    if (!layout.menu.isNull()) {
        // Taking 5 off each side of the 28 pixel square leaves 18, the size of the icon, so it is
        // drawn unscaled.
        painter->drawPixmap(layout.menu.adjusted(5, 5, -5, -5),
                            appearance::AppIcon::icon(appearance::AppIconRole::moreHorizontal, scheme.onSurfaceVariant,
                                                      18)
                                .pixmap(18, 18));
    }
    painter->restore();
}

// Tests the small parts before the box that encloses them, since the first match wins. The time,
// content, quote and locate icon have no area of their own and count as the tile. The space around
// the box, such as the divider above a comment, gives none, and so does the header row.
CommentTileDelegate::Area CommentTileDelegate::areaAt(const QRect& rect, const QModelIndex& index,
                                                      const QPoint& point) const {
    const Layout layout = layoutFor(rect, index);
    if (layout.kind == CommentThreadModel::RowKind::toggle) {
        return layout.toggle.contains(point) ? Area::toggle : Area::none;
    }
    if (layout.entry == nullptr) return Area::none;
    if (layout.avatar.contains(point) || layout.name.contains(point)) return Area::author;
    if (layout.like.contains(point)) return Area::like;
    if (layout.reply.contains(point)) return Area::reply;
    if (layout.menu.contains(point)) return Area::menu;
    return layout.box.contains(point) ? Area::tile : Area::none;
}

// For the author this is the name alone, although areaAt also counts the avatar as author.
QRect CommentTileDelegate::rectOf(const QRect& rect, const QModelIndex& index, Area area) const {
    const Layout layout = layoutFor(rect, index);
    switch (area) {
    case Area::author:
        return layout.name;
    case Area::like:
        return layout.like;
    case Area::reply:
        return layout.reply;
    case Area::menu:
        return layout.menu;
    case Area::toggle:
        return layout.toggle;
    case Area::tile:
        return layout.box;
    case Area::none:
        break;
    }
    return {};
}

}  // namespace quillory::comments

#include "moc_comment_tile_delegate.cpp"

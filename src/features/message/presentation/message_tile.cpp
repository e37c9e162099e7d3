/*
 * Turns the rows of a message list into painted cards and routes mouse and keyboard input back to
 * the callbacks the rows carry. The model holds the row values; the delegate reads them by index,
 * measures and paints them, and runs their tap and load-more callbacks; the list view adds long
 * press, refresh and the near-end signal on top. Measuring and painting break a body with the same
 * helper, so a change to one layout has to be made in the other as well. Callbacks are copied
 * before they run, because they may replace the rows they came from.
 */
#include "features/message/presentation/message_tile.h"

#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/pull_to_refresh_watcher.h"
#include "l10n/app_localizations.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>

namespace quillory::message {
namespace {

constexpr int kTilePadding = 14;
constexpr int kTileGap = 10;  // between tiles
// The diameter of the avatar circle, 2 * 20 = 40, which also sets the least height of a tile's
// content.
constexpr int kTileAvatarSide = 2 * MessageTileDelegate::kAvatarRadius;
constexpr int kTileSectionHeight = 36;
// The delegate puts the footer button 10 below the top of its row and makes it 40 high, which
// leaves 10 under it in these 60.
constexpr int kTileFooterHeight = 60;


QColor tileToneColour(MessageTileTone tone) {
    switch (tone) {
        case MessageTileTone::Success:
            // A scheme may come without a tertiary colour; the secondary one then stands in, and
            // success and warning look alike.
            return messageColors().tertiary.isValid() ? messageColors().tertiary : messageColors().secondary;
        case MessageTileTone::Warning:
            return messageColors().secondary;
        case MessageTileTone::Danger:
            return messageColors().error;
        case MessageTileTone::Neutral:
        case MessageTileTone::Info:
            // Neutral and Info leave the switch and share the primary colour, as would a value
            // outside the enum.
            break;
    }
    return messageColors().primary;
}

// The lines of text in width, at most maxLines, the last elided.
QStringList tileLines(const QString& text, const QFont& font, int width, int maxLines) {
    // Empty text or a width used up by the avatar and paddings gives no lines, and the caller then
    // adds no height for text.
    QStringList lines;
    if (text.isEmpty() || width <= 0) return lines;
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // The last allowed line takes all the text that is left, not just what the layout would
        // put there, so the elision mark shows that more follows. With maxLines 2, the first line
        // is cut where the layout breaks it and the second is the whole remainder, its line breaks
        // collapsed to spaces, shortened to width.
        if (lines.size() == maxLines - 1) {
            lines.append(metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
        } else {
            lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        }
    }
    layout.endLayout();
    return lines;
}

// A body ready to draw: the wrapped lines, and the subject name on a line of its own below them.
// An empty link means that no such line is drawn or counted.
struct TileBodyLayout {
    QStringList lines;
    QString link;
};

// Used for measuring and for painting alike, so that the number of lines reserved and the number
// drawn come from the same rules.
TileBodyLayout tileBodyLayout(const MessageBody& body, const QFont& font, int width) {
    TileBodyLayout layout;
    layout.lines = tileLines(body.text, font, width, body.maxLines);
    if (body.subjectName) layout.link = QFontMetrics(font).elidedText(*body.subjectName, Qt::ElideRight, width);
    return layout;
}

// The full row height, including the gap below the card. The avatar sets the floor: a tile with a
// title alone comes to max(40, title height) + 28 + 10, so 78 at least.
int tileHeight(const MessageTileSpec& tile, const QFont& base, int width) {
    const QFont titleFont = messageFont(base, 15, QFont::Medium);
    const QFont bodyFont = messageFont(base, 13);
    // A shown count takes a flat 40 whatever its digits, so the height depends on whether there is
    // a badge and not on its number. In a list 600 wide the text gets 600 - 28 - 40 - 12 = 520, or
    // 480 with a badge.
    const int textWidth = width - 2 * kTilePadding - kTileAvatarSide - 12 - (tile.count && *tile.count > 0 ? 40 : 0);
    int height = QFontMetrics(titleFont).height();
    if (tile.body) {
        const TileBodyLayout body = tileBodyLayout(*tile.body, bodyFont, textWidth);
        const int lines = int(body.lines.size()) + (body.link.isEmpty() ? 0 : 1);
        // The 4 is the space between title and body, which the painting code adds too; a body
        // without text or link adds neither.
        if (lines > 0) height += 4 + lines * QFontMetrics(bodyFont).lineSpacing();
    }
    return std::max(kTileAvatarSide, height) + 2 * kTilePadding + kTileGap;
}

void paintTileAvatar(QPainter& painter, const MessageTileSpec& tile, const QRect& rect, const QFont& base) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(messageColors().primaryContainer);
    painter.drawEllipse(rect);
    // The initial wins over the icon. The icon is drawn only when the trimmed name is empty, and
    // the question mark only when there is no icon either.
    const QString initial = messageInitial(tile.avatarName.trimmed());
    if (!initial.isEmpty() || !tile.avatarIcon) {
        painter.setPen(messageColors().onPrimaryContainer);
        painter.setFont(messageFont(base, 16, QFont::DemiBold));
        painter.drawText(rect, Qt::AlignCenter, initial.isEmpty() ? QStringLiteral("?") : initial.toUpper());
        return;
    }
    const int side = 22;
    // The added 1 makes up for QRect::center() rounding down on even sides: in a circle from 0 to
    // 39 the centre is 19, so the icon starts at 19 - 11 + 1 = 9 and ends at 30, with 9 pixels
    // free on both sides.
    const QRect icon(rect.center().x() - side / 2 + 1, rect.center().y() - side / 2 + 1, side, side);
    // Passing the device's pixel ratio lets the pixmap be made for the screen it is painted on.
    painter.drawPixmap(icon, appearance::AppIcon::pixmap(*tile.avatarIcon, side, messageColors().onPrimaryContainer,
                                                         painter.device()->devicePixelRatioF()));
}

void paintTile(QPainter& painter, const MessageTileSpec& tile, const QRect& item, const QFont& base) {
    // The row includes the gap to the next tile, so the card stops short of the row's bottom by
    // that much.
    const QRect card = item.adjusted(0, 0, 0, -kTileGap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(messageColors().outlineVariant, 1));
    painter.setBrush(messageColors().surface);
    // The half-pixel inset puts the 1-pixel outline on whole pixels; without it, antialiasing
    // would smear it over two.
    painter.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), MessageTileDelegate::kRadius,
                            MessageTileDelegate::kRadius);
    const QRect inner = card.adjusted(kTilePadding, kTilePadding, -kTilePadding, -kTilePadding);
    paintTileAvatar(painter, tile, QRect(inner.left(), inner.top(), kTileAvatarSide, kTileAvatarSide), base);

    // The right edge still free for text. The badge moves it left, so title, chip, time and body
    // all keep clear of the badge.
    int right = inner.right();
    if (tile.count && *tile.count > 0) {
        const QFont font = messageFont(base, 12, QFont::DemiBold);
        const QString text = messageCountBadgeText(*tile.count);
        // At least as wide as it is high, so a single digit sits in a circle; longer texts stretch
        // it into a pill.
        const int width = std::max(22, QFontMetrics(font).horizontalAdvance(text) + 12);
        // QRect edges are inclusive, hence the 1: with right at 585 and a width of 22, the badge
        // covers 564 to 585 and the text's edge moves to 552.
        const QRect badge(right - width + 1, card.center().y() - 11, width, 22);
        painter.setPen(Qt::NoPen);
        painter.setBrush(messageColors().error);
        painter.drawRoundedRect(badge, 11, 11);
        painter.setPen(messageColors().onError);
        painter.setFont(font);
        painter.drawText(badge, Qt::AlignCenter, text);
        right = badge.left() - 12;
    }

    const int left = inner.left() + kTileAvatarSide + 12;
    const QFont titleFont = messageFont(base, 15, tile.unread ? QFont::Bold : QFont::Medium);
    const QFont timeFont = messageFont(base, 12);
    const QFont chipFont = messageFont(base, 11, QFont::Medium);
    const int lineHeight = QFontMetrics(titleFont).height();
    const int top = inner.top();
    int x = left;
    if (tile.unread) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tileToneColour(tile.tone));
        painter.drawEllipse(QRect(x, top + lineHeight / 2 - 4, 8, 8));
        // The dot takes 8 and the space after it 6. Only the title line shifts; the body still
        // starts at left.
        x += 14;
    }
    const int timeWidth = tile.time.isEmpty() ? 0 : QFontMetrics(timeFont).horizontalAdvance(tile.time) + 4;
    const int chipWidth = tile.pendingHint ? QFontMetrics(chipFont).horizontalAdvance(*tile.pendingHint) + 16 : 0;
    // Time and chip keep their full width and the title gets the rest. With right 585, x 80, a
    // time of 40 and a chip of 60, that is 585 - 80 - 40 - 68 - 8 = 389. The floor of 0 keeps a
    // very narrow tile from asking for a negative width.
    const int titleRoom = std::max(0, right - x - timeWidth - (chipWidth > 0 ? chipWidth + 8 : 0) - 8);
    painter.setFont(titleFont);
    painter.setPen(messageColors().onSurface);
    const QString title = QFontMetrics(titleFont).elidedText(tile.title, Qt::ElideRight, titleRoom);
    // The title takes no more than it needs, so the chip follows right behind a short title
    // instead of standing at the far end.
    const int titleWidth = std::min(titleRoom, QFontMetrics(titleFont).horizontalAdvance(title) + 2);
    painter.drawText(QRect(x, top, titleWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    x += titleWidth + 8;
    if (chipWidth > 0) {
        const QRect chip(x, top + (lineHeight - 20) / 2, chipWidth, 20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(messageColors().secondaryContainer);
        painter.drawRoundedRect(chip, 10, 10);
        painter.setPen(messageColors().onSecondaryContainer);
        painter.setFont(chipFont);
        painter.drawText(chip, Qt::AlignCenter, *tile.pendingHint);
    }
    if (timeWidth > 0) {
        painter.setPen(messageColors().onSurfaceVariant);
        painter.setFont(timeFont);
        painter.drawText(QRect(right - timeWidth, top, timeWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                         tile.time);
    }
    if (tile.body) {
        const QFont bodyFont = messageFont(base, 13);
        const QFontMetrics metrics(bodyFont);
        // Runs after the badge has moved right, so the body wraps in the width that is really
        // free.
        const TileBodyLayout body = tileBodyLayout(*tile.body, bodyFont, right - left);
        int y = top + lineHeight + 4;
        painter.setFont(bodyFont);
        painter.setPen(messageColors().onSurfaceVariant);
        for (const QString& line : body.lines) {
            painter.drawText(QRect(left, y, right - left, metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += metrics.lineSpacing();
        }
        if (!body.link.isEmpty()) {
            QFont linkFont = bodyFont;
            linkFont.setWeight(QFont::DemiBold);
            painter.setFont(linkFont);
            painter.setPen(messageColors().primary);
            painter.drawText(QRect(left, y, right - left, metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                             body.link);
        }
    }
}

}  // namespace

// Looked up at each call, so the painting code keeps no colours of its own between paints.
const appearance::AppColorScheme& messageColors() { return cards::cardTheme().scheme(); }

// Works on a copy; the pixel size replaces whatever size the base had, while its family and other
// traits stay.
QFont messageFont(const QFont& base, int pixels, QFont::Weight weight) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// Decides whether a row needs repainting, not whether it is identical. Callbacks can't be
// compared, so only the presence of a long-press action counts, and a row that differs just in
// onTap or onLoadMore looks the same. Footers with the same key differ only by their busy state.
bool MessageRow::looksLike(const MessageRow& other) const {
    if (kind != other.kind || key != other.key) return false;
    if (kind == Kind::Footer) return footerBusy == other.footerBusy;
    const MessageTileSpec& a = tile;
    const MessageTileSpec& b = other.tile;
    return a.title == b.title && a.time == b.time && a.body == b.body && a.avatarName == b.avatarName &&
           a.avatarPicture == b.avatarPicture && a.avatarIcon == b.avatarIcon && a.tone == b.tone &&
           a.unread == b.unread && a.count == b.count && a.pendingHint == b.pendingHint &&
           bool(a.onLongPress) == bool(b.onLongPress);
}

MessageRowsModel::MessageRowsModel(QObject* parent) : QAbstractListModel(parent) {}

// A flat list: a valid parent has no children, as Qt expects of list models.
int MessageRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant MessageRowsModel::data(const QModelIndex& index, int role) const {
    // An index that is invalid, out of range or from another model gets an empty variant instead
    // of reaching rows_.at().
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const MessageRow& row = rows_.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            if (row.kind == MessageRow::Kind::Section) return row.key;
            if (row.kind == MessageRow::Kind::Footer) return l10n::AppLocalizations::of().messageLoadMore();
            return row.tile.title;
        case KindRole:
            return int(row.kind);
        case KeyRole:
            return row.key;
        case UnreadRole:
            return row.tile.unread;
        case HintRole:
            return row.tile.pendingHint.value_or(QString());
        default:
            return {};
    }
}

// Matches old and new rows from the top by kind and key and stops at the first difference;
// everything after it is removed and inserted again. Going from label, A, B, footer to label, A,
// B, C, footer, same is 3: the old footer goes, then C and the footer are inserted as rows 3 and
// 4, and the first three rows stay where they are.
void MessageRowsModel::setRows(QList<MessageRow> rows) {
    int same = 0;
    const int common = int(std::min(rows_.size(), rows.size()));
    // The leading rows that keep their key stay; the changed ones among them are replaced in place.
    while (same < common && rows_.at(same).kind == rows.at(same).kind && rows_.at(same).key == rows.at(same).key) ++same;
    for (int i = 0; i < same; ++i) {
        // Compared before the assignment, which is made either way: a row that looks the same
        // still gets its new callbacks, but no repaint.
        const bool changed = !rows_.at(i).looksLike(rows.at(i));
        rows_[i] = rows.at(i);
        if (changed) Q_EMIT dataChanged(index(i), index(i));
    }
    if (rows_.size() > same) {
        // Views rely on the begin and end calls enclosing the change to rows_, and their ranges
        // include the last row. Both blocks are skipped when empty, so no range with its end
        // before its start is announced.
        beginRemoveRows({}, same, int(rows_.size()) - 1);
        rows_.erase(rows_.begin() + same, rows_.end());
        endRemoveRows();
    }
    if (rows.size() > same) {
        beginInsertRows({}, same, int(rows.size()) - 1);
        for (int i = same; i < rows.size(); ++i) rows_.append(rows.at(i));
        endInsertRows();
    }
}

void MessageRowsModel::setFooterBusy(bool busy) {
    // Does nothing on an empty list, without a footer at the end, or when the state is already
    // right, so repeated calls cause no repaints.
    if (rows_.isEmpty() || rows_.back().kind != MessageRow::Kind::Footer || rows_.back().footerBusy == busy) return;
    rows_.back().footerBusy = busy;
    const QModelIndex footer = index(int(rows_.size()) - 1);
    Q_EMIT dataChanged(footer, footer);
}

int MessageRowsModel::tileRow(const QString& key) const {
    for (int i = 0; i < rows_.size(); ++i) {
        if (rows_.at(i).kind == MessageRow::Kind::Tile && rows_.at(i).key == key) return i;
    }
    return -1;
}

void MessageTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The cast is unchecked: this delegate works only on a MessageRowsModel itself, not on a proxy
    // in front of it. The same holds for sizeHint and editorEvent.
    const auto* model = static_cast<const MessageRowsModel*>(index.model());
    const MessageRow& row = model->at(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (row.kind == MessageRow::Kind::Section) {
        painter->setFont(messageFont(option.font, 13, QFont::DemiBold));
        painter->setPen(messageColors().onSurfaceVariant);
        painter->drawText(option.rect.adjusted(4, 0, 0, -6), Qt::AlignLeft | Qt::AlignBottom, row.key);
    } else if (row.kind == MessageRow::Kind::Footer) {
        const QFont font = messageFont(option.font, 14, QFont::Medium);
        const QString text = row.footerBusy ? QStringLiteral("…") : l10n::AppLocalizations::of().messageLoadMore();
        const int width = QFontMetrics(font).horizontalAdvance(text) + 40;
        const QRect button(option.rect.center().x() - width / 2, option.rect.top() + 10, width, 40);
        // A busy footer shows just the ellipsis, without the button shape, and editorEvent ignores
        // taps on it.
        if (!row.footerBusy) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(messageColors().secondaryContainer);
            painter->drawRoundedRect(button, 20, 20);
        }
        painter->setFont(font);
        painter->setPen(row.footerBusy ? messageColors().onSurfaceVariant : messageColors().onSecondaryContainer);
        painter->drawText(button, Qt::AlignCenter, text);
    } else {
        paintTile(*painter, row.tile, option.rect, option.font);
    }
    painter->restore();
}

QSize MessageTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = static_cast<const MessageRowsModel*>(index.model());
    const MessageRow& row = model->at(index.row());
    // Before the view has a width, 600 is assumed; the width is part of the signature, so the real
    // one leads to a new measurement.
    const int width = option.rect.width() > 0 ? option.rect.width() : 600;
    switch (row.kind) {
        case MessageRow::Kind::Section:
            return {width, kTileSectionHeight};
        case MessageRow::Kind::Footer:
            return {width, kTileFooterHeight};
        case MessageRow::Kind::Tile:
            break;
    }
    const MessageTileSpec& tile = row.tile;
    // The signature covers the width, the font and the body, and for the count only whether a
    // badge is shown. Anything new that tileHeight depends on must be added here, or tiles keep an
    // outdated height.
    size_t signature = qHashMulti(0, width, tile.title, tile.count.value_or(0) > 0, option.font.key());
    if (tile.body) signature = qHashMulti(signature, tile.body->text, tile.body->maxLines, tile.body->subjectName.value_or(QString()));
    MeasuredHeight& measured = heights_[row.key];
    // Zero marks an entry the hash has just created; a measured tile can't be confused with it, as
    // its height is at least 78.
    if (measured.height == 0 || measured.signature != signature) {
        measured = MeasuredHeight{signature, tileHeight(tile, option.font, width)};
    }
    return {width, measured.height};
}

bool MessageTileDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                                      const QModelIndex& index) {
    // Acts on the release of the left button and leaves other events unhandled; the list keeps
    // back the release that ends a long press, so that one never gets here.
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const MessageRow& row = static_cast<MessageRowsModel*>(model)->at(index.row());
    if (row.kind == MessageRow::Kind::Tile && row.tile.onTap) {
        // The copy keeps the callback alive while it runs: it may call setRows, which would
        // destroy the row and the function inside it. For the same reason row isn't touched
        // afterwards.
        const std::function<void()> tap = row.tile.onTap;
        tap();
        return true;
    }
    if (row.kind == MessageRow::Kind::Footer && !row.footerBusy && row.onLoadMore) {
        const std::function<void()> more = row.onLoadMore;
        more();
        return true;
    }
    return false;
}

MessageTileList::MessageTileList(MessageRowsModel* rows, QWidget* parent) : QListView(parent), rows_(rows) {
    setObjectName(QStringLiteral("message-tile-list"));
    setModel(rows);
    setItemDelegate(new MessageTileDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setSpacing(0);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    hold_ = new QTimer(this);
    hold_->setSingleShot(true);
    hold_->setInterval(kLongPressMs);
    connect(hold_, &QTimer::timeout, this, [this] {
        // The persistent index follows its row through model changes and turns invalid when the
        // row is removed, so a tile that vanishes under the finger triggers nothing.
        if (!held_.isValid()) return;
        // Stays false for a row without a long-press action, so holding such a tile and letting go
        // still counts as a tap.
        heldFired_ = longPress(held_.row());
    });
    auto* pull = new controls::PullToRefreshWatcher(this);
    connect(pull, &controls::PullToRefreshWatcher::pulled, this, &MessageTileList::refreshRequested);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &MessageTileList::checkNearEnd);
    // The range changes when rows arrive or the list is resized, so the end can come near without
    // any scrolling.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &MessageTileList::checkNearEnd);
}

// Shared by the hold timer and the context menu. A row out of range, a label, a footer or a tile
// without the action gives false.
bool MessageTileList::longPress(int row) {
    if (row < 0 || row >= rows_->rowCount()) return false;
    const MessageRow& item = rows_->at(row);
    if (item.kind != MessageRow::Kind::Tile || !item.tile.onLongPress) return false;
    const std::function<void()> press = item.tile.onLongPress;
    press();
    return true;
}

void MessageTileList::mousePressEvent(QMouseEvent* event) {
    heldFired_ = false;
    // Other buttons clear the held row, so a timer still running from an earlier press finds
    // nothing to act on.
    held_ = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : QModelIndex();
    if (held_.isValid()) hold_->start();
    QListView::mousePressEvent(event);
}

void MessageTileList::mouseReleaseEvent(QMouseEvent* event) {
    hold_->stop();
    held_ = QModelIndex();
    // A press held into a long press is not also a tap.
    if (heldFired_) {
        // The base class doesn't see this release, so the delegate gets no event to take for a
        // tap.
        heldFired_ = false;
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void MessageTileList::mouseMoveEvent(QMouseEvent* event) {
    // Leaving the pressed row ends the hold for good; coming back to it doesn't start the timer
    // again.
    if (held_.isValid() && indexAt(event->position().toPoint()) != held_) hold_->stop();
    QListView::mouseMoveEvent(event);
}

void MessageTileList::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index =
        event->reason() == QContextMenuEvent::Keyboard ? currentIndex() : indexAt(event->pos());
    if (index.isValid() && longPress(index.row())) event->accept();
}

void MessageTileList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        Q_EMIT refreshRequested();
        return;
    }
    // Return and Enter do for the current tile what a tap does; on other rows the key goes on to
    // the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        const MessageRow& row = rows_->at(currentIndex().row());
        if (row.kind == MessageRow::Kind::Tile && row.tile.onTap) {
            const std::function<void()> tap = row.tile.onTap;
            tap();
            return;
        }
    }
    QListView::keyPressEvent(event);
}

void MessageTileList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Heights follow the width: wrapped bodies take more lines on a narrow list.
    scheduleDelayedItemsLayout();
}

void MessageTileList::checkNearEnd() {
    const QScrollBar* bar = verticalScrollBar();
    // With a maximum of 1000 this holds from 800 on. A list that fits its viewport has a maximum
    // of 0 and never asks. The signal repeats with each scroll step inside that range, so the
    // receiver must cope with repeats.
    if (bar->maximum() > 0 && bar->value() >= bar->maximum() - kLoadMoreDistance) Q_EMIT nearEnd();
}

}  // namespace quillory::message

#include "moc_message_tile.cpp"

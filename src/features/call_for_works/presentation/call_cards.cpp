/*
 * Measures, draws and hit-tests calls in a list through one layOut method per delegate: with a
 * painter it draws, and without one it just returns the height and the star's rectangle. sizeHint
 * measures and caches heights, paint draws, and editorEvent measures again to tell a click on the
 * star from one on the rest of the card. The drawing helpers that return a height follow the same
 * null-painter rule, so both passes must add up to the same numbers. Badge logos load in the
 * background; the loader's signal asks for a redraw, and the next paint looks for the logo in
 * memory.
 */
#include "features/call_for_works/presentation/call_cards.h"

#include "features/call_for_works/presentation/call_card_texts.h"
#include "features/call_for_works/presentation/call_list_model.h"
#include "features/call_for_works/presentation/call_publisher_badge.h"

#include "core/uncaught_failure.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/images/image_loader.h"
#include "l10n/app_localizations.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>

namespace quillory::calls {
namespace {

constexpr int kStarSide = 40;
constexpr int kChipHeight = 24;
constexpr int kChipGap = 6;

// Looked up at each use and not stored, so a paint takes the scheme the card theme returns at that
// moment.
const appearance::AppColorScheme& scheme() { return cards::cardTheme().scheme(); }

void paintStar(QPainter* painter, const CallItem& item, const QRect& star) {
    const int side = 22;
    // The + 1 makes up for the centre of an even-sided QRect being rounded down: in a 40 pixel
    // square at 0 the centre is 19, and 19 - 11 + 1 = 9 leaves 9 pixels on both sides of the 22
    // pixel icon.
    paintCallIcon(painter, item.isFavorited ? appearance::AppIconRole::star : appearance::AppIconRole::starOutline,
              QRect(star.center().x() - side / 2 + 1, star.center().y() - side / 2 + 1, side, side),
              item.isFavorited ? scheme().primary : scheme().onSurfaceVariant);
}

int paintChips(QPainter* painter, const QStringList& genres, const QPoint& topLeft, int width, const QFont& base) {
    if (genres.isEmpty()) return 0;
    const QFont font = callFont(base, 12);
    // The rectangles come back in the order of the genres, one for each, so the index i below
    // serves both lists.
    const QList<QRect> rects = callChipRects(genres, topLeft, width, base);
    if (painter != nullptr) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setFont(font);
        for (int i = 0; i < rects.size(); ++i) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(scheme().secondaryContainer);
            painter->drawRoundedRect(rects[i], kChipHeight / 2.0, kChipHeight / 2.0);
            painter->setPen(scheme().onSecondaryContainer);
            // The text keeps 9 pixels clear on each side, which is the 18 taken off for eliding.
            // callChipRects adds 22 to the text width, so a genre is cut here when its chip was
            // limited to the row's width.
            painter->drawText(rects[i].adjusted(9, 0, -9, 0), Qt::AlignCenter | Qt::TextSingleLine,
                              QFontMetrics(font).elidedText(genres[i], Qt::ElideRight, rects[i].width() - 18));
        }
        painter->restore();
    }
    // bottom() is the last pixel inside the rectangle, hence the + 1. One row of chips gives 24,
    // two rows give 24 + 6 + 24 = 54.
    return rects.last().bottom() + 1 - topLeft.y();
}

// The calendar icon and the deadline, then the trailing text; the row's height.
int paintDeadlineRow(QPainter* painter, const CallItem& item, const QPoint& topLeft, int width, const QFont& base,
                     const std::optional<QString>& trailing, const QColor& trailingColour, bool trailingBold,
                     std::optional<appearance::AppIconRole> trailingIcon) {
    const QFont font = callFont(base, 13);
    const QFontMetrics metrics(font);
    // The floor of 18 leaves room for the 16 pixel icons when the font is small.
    const int height = std::max(18, metrics.height());
    // The height rests on the font alone and is settled before anything is measured on the
    // painter's device, so the measuring pass and the drawing pass agree.
    if (painter == nullptr) return height;
    painter->save();
    paintCallIcon(painter, appearance::AppIconRole::calendarEvent, QRect(topLeft.x(), topLeft.y() + (height - 16) / 2, 16, 16),
              scheme().onSurfaceVariant);
    painter->setFont(font);
    painter->setPen(scheme().onSurfaceVariant);
    const QString deadline = callDeadlineText(item);
    int x = topLeft.x() + 22;
    // Measured as the painter draws it: metrics without its device may be narrower and cut the date.
    const QFontMetrics drawn = painter->fontMetrics();
    // The 22 is the 16 pixel icon and a 6 pixel gap. The deadline is served first and may take the
    // whole remaining width, in which case the trailing part is dropped by the test below.
    const int deadlineWidth = std::min(drawn.horizontalAdvance(deadline) + 2, width - 22);
    painter->drawText(QRect(x, topLeft.y(), deadlineWidth, height), Qt::AlignLeft | Qt::AlignVCenter,
                      drawn.elidedText(deadline, Qt::ElideRight, deadlineWidth));
    x += deadlineWidth + 12;
    if (trailing && x < topLeft.x() + width) {
        if (trailingIcon) {
            paintCallIcon(painter, *trailingIcon, QRect(x, topLeft.y() + (height - 16) / 2, 16, 16), scheme().onSurfaceVariant);
            x += 22;
        }
        // The weight is set before the text is elided, because bold text is wider and has to be
        // measured in the font it is drawn with.
        QFont trailingFont = font;
        if (trailingBold) trailingFont.setWeight(QFont::DemiBold);
        painter->setFont(trailingFont);
        painter->setPen(trailingColour);
        const int rest = topLeft.x() + width - x;
        painter->drawText(QRect(x, topLeft.y(), rest, height), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(trailingFont).elidedText(*trailing, Qt::ElideRight, rest));
    }
    painter->restore();
    return height;
}

const CallItem& itemAt(const QModelIndex& index) {
    // The cast is unchecked: the index must be valid and come straight from a CallListModel. A
    // proxy model placed between the view and the list would make it invalid.
    return static_cast<const CallListModel*>(index.model())->at(index.row());
}

}  // namespace

QFont callFont(const QFont& base, int pixels, QFont::Weight weight) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

int callTextBlock(QPainter* painter, const QString& text, const QFont& font, const QColor& colour, const QPoint& topLeft,
              int width, int maxLines) {
    // Takes no height for empty text or when no width is left, as can happen to a name squeezed by
    // its badge.
    if (text.isEmpty() || width <= 0) return 0;
    const QFontMetrics metrics(font);
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        // The layout runs out of lines when the text is used up, so a title that fits in one line
        // takes one line's height even with maxLines 2.
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last permitted line starts from all the text that remains, not just the part
            // that was laid out on it; otherwise nothing would overflow and no ellipsis would
            // appear. simplified() turns line breaks into spaces so the rest reads as one line.
            // For text that wraps to four lines with maxLines 2, line one is kept and lines two to
            // four are elided into the second.
            lines.append(metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
        } else {
            // Wrapping leaves the space at the break on this line, and trimming removes it.
            lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        }
    }
    layout.endLayout();
    if (painter != nullptr) {
        painter->save();
        painter->setFont(font);
        painter->setPen(colour);
        for (int i = 0; i < lines.size(); ++i) {
            painter->drawText(QRect(topLeft.x(), topLeft.y() + i * metrics.lineSpacing(), width, metrics.lineSpacing()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines[i]);
        }
        painter->restore();
    }
    return int(lines.size()) * metrics.lineSpacing();
}

void paintCallIcon(QPainter* painter, appearance::AppIconRole role, const QRect& rect, const QColor& colour) {
    if (painter == nullptr) return;
    // The pixmap is requested at the device's pixel ratio to stay sharp on scaled screens. Its
    // size comes from the width alone, so callers pass square rectangles; in another shape the
    // icon would be stretched.
    painter->drawPixmap(rect, appearance::AppIcon::pixmap(role, rect.width(), colour, painter->device()->devicePixelRatioF()));
}


QList<QRect> callChipRects(const QStringList& genres, const QPoint& topLeft, int width, const QFont& base) {
    const QFontMetrics metrics(callFont(base, 12));
    QList<QRect> rects;
    int x = topLeft.x();
    int y = topLeft.y();
    for (const QString& genre : genres) {
        // Whole-pixel advances can fall a hair short of the drawn run, which
        // would elide a genre that fits ("Fant…"): two pixels of slack.
        const int chipWidth = std::min(metrics.horizontalAdvance(genre) + 22, width);
        // The first test keeps a chip that starts a row on that row, even when it fills the width.
        // With width 200 and three chips of 90, the second starts at 96 and ends at 186; the third
        // would end at 282, so it moves to the row 30 pixels below.
        if (x > topLeft.x() && x + chipWidth > topLeft.x() + width) {
            x = topLeft.x();
            y += kChipHeight + kChipGap;
        }
        rects.append(QRect(x, y, chipWidth, kChipHeight));
        x += chipWidth + kChipGap;
    }
    return rects;
}

CallSurfaceCard::CallSurfaceCard(QMargins spacing, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("call-surface-card"));
    setContentsMargins(spacing);
}

void CallSurfaceCard::paintSurface(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(scheme().outlineVariant, 1));
    painter.setBrush(scheme().surface);
    // A 1 pixel pen is centred on its path, so the half-pixel inset keeps the whole outline inside
    // the rectangle and on whole pixels.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.restore();
}

void CallSurfaceCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintSurface(painter, rect());
}

CallCardDelegate::CallCardDelegate(std::shared_ptr<images::ImageLoader> images, QObject* parent)
    : QStyledItemDelegate(parent), images_(std::move(images)) {
    // The loader may be null, in which case badges are drawn without a logo. The signal is
    // forwarded unfiltered, so a redraw can follow any load this loader reports.
    if (images_) connect(images_.get(), &images::ImageLoader::loadSettled, this, &CallCardDelegate::repaintNeeded);
}

void CallCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The lowest kGap pixels of the row stay unpainted and form the space between cards. sizeHint
    // adds the same amount and editorEvent removes it again, so the three have to change together.
    layOut(itemAt(index), option.rect.adjusted(0, 0, 0, -kGap), option.font, painter);
}

QSize CallCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // A list view asks before it lays rows out: the rows take the viewport's width.
    int width = option.rect.width();
    if (const auto* view = qobject_cast<const QAbstractScrollArea*>(option.widget)) width = view->viewport()->width();
    // Gives a usable width when neither the option nor the viewport has one yet. The real width
    // makes a different cache key, so this height isn't reused for it.
    if (width <= 0) width = 360;
    const CallItem& item = itemAt(index);
    // A call "c7" at width 360 is stored as "c7|360". Neither the texts nor the font are in the
    // key, so after a change to them under the same id the old height is returned until
    // forgetSizes is called.
    const QString key = item.id + u'|' + QString::number(width);
    auto found = sizes_.constFind(key);
    if (found == sizes_.cend()) {
        found = sizes_.insert(key, layOut(item, QRect(0, 0, width, 0), option.font, nullptr).height + kGap);
    }
    return {width, *found};
}

QRect CallCardDelegate::starRect(const CallItem& item, const QRect& rect, const QFont& font) const {
    // The rectangle and font must be those used for painting, with the gap already removed, or the
    // hit area moves away from the drawn star. In CallInfoRow the star's position depends on the
    // font's height.
    return layOut(item, rect, font, nullptr).star;
}

bool CallCardDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    // Acts on release, so one click gives one signal; other events are returned as unhandled.
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const CallItem& item = itemAt(index);
    const QRect card = option.rect.adjusted(0, 0, 0, -kGap);
    // A release in the gap under the card does nothing: in a row 112 high, just the upper 100
    // pixels respond.
    if (!card.contains(mouse->position().toPoint())) return false;
    // The star lies within the card, so it is tested first; otherwise a click on it would open the
    // call.
    if (starRect(item, card, option.font).contains(mouse->position().toPoint())) {
        Q_EMIT favoriteRequested(item);
    } else {
        Q_EMIT openRequested(item);
    }
    return true;
}

QImage CallCardDelegate::badgeLogo(const CallPublisherOrganization& organization) const {
    const std::optional<QString> address = callBadgeLogoAddress(organization);
    if (!address || !images_) return {};
    if (const std::optional<QImage> cached = images_->cached(*address)) return *cached;
    // Painting repeats often, and without this set each repaint before the logo arrives would
    // start another load. Addresses are never removed, so this delegate doesn't ask again after a
    // failure.
    if (!requested_.contains(*address)) {
        requested_.insert(*address);
        // The loader and address are parameters, not captures: a coroutine keeps its parameters by
        // value in its own frame, while captures would vanish with this lambda when badgeLogo
        // returns. The shared pointer also keeps the loader alive until the load ends, even if the
        // delegate is gone.
        const auto load = [](std::shared_ptr<images::ImageLoader> images, QString logo) -> QCoro::Task<void> {
            try {
                co_await images->load(logo);
            } catch (const images::ImageLoadError&) {
                // The verified icon stays; loadSettled redraws either way.
            }
        };
        spawnReported(load(images_, *address), QStringLiteral("call-card-logo"));
    }
    return {};
}

CallCardGeometry CallInfoRow::layOut(const CallItem& item, const QRect& rect, const QFont& font, QPainter* painter) const {
    const QFont title = callFont(font, 15, QFont::DemiBold);
    const QFont meta = callFont(font, 13);
    const int textHeight = QFontMetrics(title).height() + 4 + QFontMetrics(meta).height();
    // The taller of text and star sets the height. Text lines of 20 and 17 pixels give 41 with the
    // gap, so the row is 69 high; smaller text stops at 68 because of the star.
    const int height = 14 + std::max(textHeight, kStarSide) + 14;
    CallCardGeometry geometry;
    geometry.height = height;
    // right() is the last pixel inside, hence the + 1. In a row 360 wide at 0 the star covers 308
    // to 347, which leaves 12 pixels to the edge.
    geometry.star = QRect(rect.right() - 12 - kStarSide + 1, rect.top() + (height - kStarSide) / 2, kStarSide, kStarSide);
    if (painter == nullptr) return geometry;
    const QRect card(rect.left(), rect.top(), rect.width(), height);
    CallSurfaceCard::paintSurface(*painter, card);
    paintCallIcon(painter, appearance::AppIconRole::articlePage, QRect(card.left() + 16, card.center().y() - 11, 22, 22),
              scheme().primary);
    const int textLeft = card.left() + 16 + 22 + 12;
    // In that same row the text starts at 50 and gets 308 - 8 - 50 = 250 pixels, so a long title
    // is elided before it reaches the star.
    const int textWidth = geometry.star.left() - 8 - textLeft;
    const int top = card.top() + (height - textHeight) / 2;
    callTextBlock(painter, item.title, title, scheme().onSurface, QPoint(textLeft, top), textWidth, 1);
    callTextBlock(painter, callMetaLine(item), meta, scheme().onSurfaceVariant,
              QPoint(textLeft, top + QFontMetrics(title).height() + 4), textWidth, 1);
    paintStar(painter, item, geometry.star);
    return geometry;
}

CallCardGeometry CallPostCard::layOut(const CallItem& item, const QRect& rect, const QFont& font, QPainter* painter) const {
    constexpr int kPad = 16;
    constexpr int kAvatar = 32;
    const int innerLeft = rect.left() + kPad;
    const int innerWidth = rect.width() - 2 * kPad;
    int y = rect.top() + kPad;
    CallCardGeometry geometry;
    // The + 8 lets the hit area reach into the padding so that the smaller icon inside it roughly
    // lines up with the content's edge: at width 360 the icon ends 17 pixels from the border. The
    // area is 8 pixels taller than the avatar and extends 4 above and below it.
    geometry.star = QRect(rect.right() - kPad - kStarSide + 1 + 8, y + (kAvatar - kStarSide) / 2, kStarSide, kStarSide);
    if (painter != nullptr) {
        // The surface needs the height, so the card is measured first.
        const CallCardGeometry measured = layOut(item, rect, font, nullptr);
        CallSurfaceCard::paintSurface(*painter, QRect(rect.left(), rect.top(), rect.width(), measured.height));
        const QString name = callAuthorName(item);
        const QRect avatar(innerLeft, y, kAvatar, kAvatar);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(scheme().primaryContainer);
        painter->drawEllipse(avatar);
        painter->setPen(scheme().onPrimaryContainer);
        painter->setFont(callFont(font, 14, QFont::DemiBold));
        painter->drawText(avatar, Qt::AlignCenter, callAvatarLetter(name));
        painter->restore();
        int nameLeft = avatar.right() + 1 + 10;
        int nameRight = geometry.star.left() - 8;
        const QFont nameFont = callFont(font, 14, QFont::DemiBold);
        if (callShowsBadge(item)) {
            const QSize badge = callBadgeSize(*item.publisher.organization, true, font);
            // The badge keeps its full width and the name gives way. With the name from 58 to 304
            // and a badge of 80, the name gets at most 304 - 58 - 80 - 8 = 158 pixels; at 0 it
            // isn't drawn.
            const int nameWidth = std::min(QFontMetrics(nameFont).horizontalAdvance(name),
                                           std::max(0, nameRight - nameLeft - badge.width() - 8));
            callTextBlock(painter, name, nameFont, scheme().onSurface,
                      QPoint(nameLeft, y + (kAvatar - QFontMetrics(nameFont).height()) / 2), nameWidth, 1);
            paintCallBadge(*painter, QPoint(nameLeft + nameWidth + 8, y + (kAvatar - badge.height()) / 2),
                           *item.publisher.organization, true, font, badgeLogo(*item.publisher.organization));
        } else {
            callTextBlock(painter, name, nameFont, scheme().onSurface,
                      QPoint(nameLeft, y + (kAvatar - QFontMetrics(nameFont).height()) / 2), nameRight - nameLeft, 1);
        }
        paintStar(painter, item, geometry.star);
    }
    // From here on the code runs in both passes and moves y by the returned heights. A step that
    // changes y must stay outside the painter block, or the surface and the row height would no
    // longer fit the contents.
    y += kAvatar + 10;
    y += callTextBlock(painter, item.title, callFont(font, 16, QFont::DemiBold), scheme().onSurface, QPoint(innerLeft, y),
                   innerWidth, 2);
    y += 4;
    y += callTextBlock(painter, item.summary, callFont(font, 14), scheme().onSurfaceVariant, QPoint(innerLeft, y), innerWidth, 2);
    const QStringList genres = item.requirement ? item.requirement->genres : QStringList();
    if (!genres.isEmpty()) {
        // The gap belongs to the chips and is added with them, so a call without genres has no
        // double space above its deadline.
        y += 10;
        y += paintChips(painter, genres, QPoint(innerLeft, y), innerWidth, font);
    }
    y += 10;
    y += paintDeadlineRow(painter, item, QPoint(innerLeft, y), innerWidth, font, callClosedText(item), scheme().error,
                          true, std::nullopt);
    // y is a position in the view, so the card's top is taken off to get a height that doesn't
    // depend on the row's place.
    geometry.height = y + kPad - rect.top();
    return geometry;
}

CallCardGeometry CallCard::layOut(const CallItem& item, const QRect& rect, const QFont& font, QPainter* painter) const {
    constexpr int kPad = 16;
    const int innerLeft = rect.left() + kPad;
    const int innerWidth = rect.width() - 2 * kPad;
    CallCardGeometry geometry;
    int y = rect.top() + kPad;
    geometry.star = QRect(rect.right() - kPad - kStarSide + 1 + 8, y - 8, kStarSide, kStarSide);
    if (painter != nullptr) {
        // As in CallPostCard, a pass without a painter finds the height so that the background can
        // go underneath.
        const CallCardGeometry measured = layOut(item, rect, font, nullptr);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(scheme().surfaceContainerLow);
        painter->drawRoundedRect(QRect(rect.left(), rect.top(), rect.width(), measured.height), 16, 16);
        painter->restore();
        paintStar(painter, item, geometry.star);
    }
    // Just the title is narrowed to stay clear of the star; the summary and the rows below use the
    // full inner width.
    const int titleWidth = geometry.star.left() - 8 - innerLeft;
    // A short or empty title still takes 40 - 16 = 24 pixels. The summary then starts no higher
    // than 16 + 24 + 4 = 44 from the card's top, below the star icon, which ends at 39.
    y += std::max(callTextBlock(painter, item.title, callFont(font, 16, QFont::DemiBold), scheme().onSurface,
                            QPoint(innerLeft, y), titleWidth, 2),
                  kStarSide - 16);
    y += 4;
    y += callTextBlock(painter, item.summary, callFont(font, 14), scheme().onSurface, QPoint(innerLeft, y), innerWidth, 2);
    const QStringList genres = item.requirement ? item.requirement->genres : QStringList();
    if (!genres.isEmpty()) {
        y += 10;
        y += paintChips(painter, genres, QPoint(innerLeft, y), innerWidth, font);
    }
    y += 10;
    std::optional<QString> site;
    // The site name takes the trailing place that CallPostCard gives to the closed text. Without a
    // site the deadline stands alone and the globe isn't drawn.
    if (item.publisher.externalSiteName) {
        site = l10n::AppLocalizations::of().callCardSourceExternal(*item.publisher.externalSiteName);
    }
    y += paintDeadlineRow(painter, item, QPoint(innerLeft, y), innerWidth, font, site, scheme().onSurfaceVariant, false,
                          appearance::AppIconRole::globe);
    geometry.height = y + kPad - rect.top();
    return geometry;
}

}  // namespace quillory::calls

#include "moc_call_cards.cpp"

/*
 * Draws the user's own calls and favourites as painted list rows, and builds the widget shown when
 * such a list is empty. Both delegates read the call straight from the CallListModel by row
 * number, so the indexes they receive must have the same row order as that model. For own calls,
 * layOut() is the single source of geometry: sizeHint() takes the height from it, paint() the
 * rectangles and hitAreas() the clickable parts, so what is drawn and what reacts stay aligned.
 * Favourites have a simpler fixed layout, with the whole card as one area.
 */
#include "features/call_for_works/presentation/call_mine_cards.h"

#include "features/call_for_works/presentation/call_cards.h"
#include "features/call_for_works/presentation/call_list_model.h"
#include "features/call_for_works/presentation/call_painted_buttons.h"

#include "l10n/app_localizations.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::calls {
namespace {

const appearance::AppColorScheme& mineScheme() { return cards::cardTheme().scheme(); }

constexpr int kMinePadding = 16;
constexpr int kMineGap = 12;  // between cards
constexpr int kBadgeHeight = 22;

QFont titleFont(const QFont& base) { return callFont(base, 15, QFont::Bold); }
QFont summaryFont(const QFont& base) { return callFont(base, 13); }
QFont badgeFont(const QFont& base) { return callFont(base, 11, QFont::Bold); }

}  // namespace

QString callStatusLabel(CallStatus status) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    switch (status) {
        case CallStatus::open: return texts.callStatusOpen();
        case CallStatus::closingSoon: return texts.callStatusClosingSoon();
        case CallStatus::closed: return texts.callStatusClosed();
        case CallStatus::archived: return texts.callStatusArchived();
    }
    // Reached only by a value outside the cases above; the badge then has no text.
    return {};
}

// Closed and archived calls share the muted outline colour, so only their labels tell them apart.
// An unlisted value gets that colour too.
QColor callStatusTone(CallStatus status) {
    switch (status) {
        case CallStatus::open: return mineScheme().primary;
        case CallStatus::closingSoon: return mineScheme().tertiary;
        case CallStatus::closed:
        case CallStatus::archived: return mineScheme().outline;
    }
    return mineScheme().outline;
}

// The result of one layOut() run, in the coordinates of the rectangle it was given. box is the
// visible card, whereas height also includes the gap below it, so the two must not be swapped.
struct CallMinePostDelegate::Card {
    QRect box;
    QRect title;
    QRect badge;
    QPoint summary;
    int summaryWidth = 0;
    QList<CallPaintedButton> buttons;
    int height = 0;
};

CallMinePostDelegate::CallMinePostDelegate(const CallListModel& calls, QObject* parent)
    : controls::HitAreaDelegate(parent), calls_(calls) {}

// Builds the name that identifies a clickable area, such as call-mine-edit-42 for action edit and
// id 42. Both parts are filled in by one arg() call, so a percent sequence inside the action is
// not replaced by the id.
QString CallMinePostDelegate::areaName(const QString& action, const QString& callId) {
    return QStringLiteral("call-mine-%1-%2").arg(action, callId);
}

// Walks y down the card: title row with badge, summary, buttons, padding. The height of rect is
// never read, which lets sizeHint() pass zero. For a 360 pixel wide row at 0, the content starts
// at 16 and is 328 wide.
CallMinePostDelegate::Card CallMinePostDelegate::layOut(const CallItem& item, const QRect& rect, const QFont& font) const {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    Card card;
    const int left = rect.left() + kMinePadding;
    // The floor keeps the width positive in a very narrow row, where subtracting the padding could
    // bring it below zero.
    const int width = std::max(80, rect.width() - 2 * kMinePadding);
    int y = rect.top() + kMinePadding;
    const QFontMetrics badge(badgeFont(font));
    const int badgeWidth = badge.horizontalAdvance(callStatusLabel(item.status)) + 20;
    const int titleHeight = std::max(kBadgeHeight, QFontMetrics(titleFont(font)).height());
    // The title gets what the badge leaves, minus 8 pixels between them. With 328 pixels and a
    // badge text of 50, the badge is 70 wide and starts at 16 + 258 = 274, and the title is 250
    // wide.
    card.title = QRect(left, y, width - badgeWidth - 8, titleHeight);
    // Centres the badge on the title row: a title height of 26 moves the 22 pixel badge down by 2.
    card.badge = QRect(left + width - badgeWidth, y + (titleHeight - kBadgeHeight) / 2, badgeWidth, kBadgeHeight);
    y += titleHeight + 6;
    card.summary = QPoint(left, y);
    card.summaryWidth = width;
    // Without a painter this only measures; the returned height moves y below the summary. Font,
    // width and the limit of 2 lines have to match the call in paint(), or the drawn text and the
    // reserved space would differ.
    y += callTextBlock(nullptr, item.summary, summaryFont(font), QColor(), card.summary, width, 2);
    y += 12;
    // An archived call can only be deleted, so its card carries one button instead of three.
    const bool editable = item.status != CallStatus::archived;
    if (editable) {
        // While busy_ is set the buttons keep their places but are disabled, so the card does not
        // change its height.
        card.buttons.append({areaName(QStringLiteral("edit"), item.id), texts.callMineEdit(), CallButtonLook::outlined, !busy_});
        card.buttons.append({areaName(QStringLiteral("close"), item.id), texts.callMineClose(), CallButtonLook::outlined, !busy_});
    }
    card.buttons.append(
        {areaName(QStringLiteral("delete"), item.id), texts.callMineDelete(), CallButtonLook::outlinedError, !busy_});
    // The buttons were added without rectangles; this places them from the given point and returns
    // the height they take up.
    y += layOutCallButtons(card.buttons, QPoint(left, y), width, font);
    y += kMinePadding;
    card.box = QRect(rect.left(), rect.top(), rect.width(), y - rect.top());
    // The gap belongs to the row but not to the card: a box 150 high makes a row of 162, and its
    // last 12 pixels stay unpainted and outside the hit areas.
    card.height = card.box.height() + kMineGap;
    return card;
}

void CallMinePostDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const CallItem& item = calls_.at(index.row());
    const Card card = layOut(item, option.rect, option.font);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    CallSurfaceCard::paintSurface(*painter, QRectF(card.box).adjusted(0.5, 0.5, -0.5, -0.5));
    const QFont title = titleFont(option.font);
    painter->setFont(title);
    painter->setPen(mineScheme().onSurface);
    painter->drawText(card.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(item.title, Qt::ElideRight, card.title.width()));
    const QColor tone = callStatusTone(item.status);
    painter->setPen(Qt::NoPen);
    // The same tone serves twice: faint as the badge's fill, at full strength for its text.
    painter->setBrush(appearance::withAlpha(tone, 0.14));
    painter->drawRoundedRect(card.badge, kBadgeHeight / 2.0, kBadgeHeight / 2.0);
    painter->setFont(badgeFont(option.font));
    painter->setPen(tone);
    painter->drawText(card.badge, Qt::AlignCenter | Qt::TextSingleLine, callStatusLabel(item.status));
    callTextBlock(painter, item.summary, summaryFont(option.font), mineScheme().onSurfaceVariant, card.summary,
                  card.summaryWidth, 2);
    paintCallButtons(*painter, card.buttons, option.font);
    painter->restore();
}

QSize CallMinePostDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The option may carry an empty rectangle, so the card is measured at no less than 200 pixels
    // wide.
    const int width = std::max(200, option.rect.width());
    return QSize(width, layOut(calls_.at(index.row()), QRect(0, 0, width, 0), option.font).height);
}

QList<controls::HitArea> CallMinePostDelegate::hitAreas(const QModelIndex& index, const QRect& rect,
                                                        const QFont& font) const {
    const CallItem& item = calls_.at(index.row());
    const Card card = layOut(item, rect, font);
    // The open area covers the whole card and therefore overlaps the button areas listed after it.
    // A disabled button stays in the list with its flag off rather than being left out.
    QList<controls::HitArea> areas{{areaName(QStringLiteral("open"), item.id), card.box, true}};
    for (const CallPaintedButton& button : card.buttons) areas.append({button.name, button.rect, button.enabled});
    return areas;
}

CallMineFavoriteDelegate::CallMineFavoriteDelegate(const CallListModel& calls, QObject* parent)
    : controls::HitAreaDelegate(parent), calls_(calls) {}

// Paints two single-line texts and a chevron. The vertical spacing and fonts used here are
// repeated in sizeHint(), so a change to one needs the same change in the other.
void CallMineFavoriteDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const CallItem& item = calls_.at(index.row());
    const QRect box = option.rect.adjusted(0, 0, 0, -kMineGap);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    CallSurfaceCard::paintSurface(*painter, QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    // The extra 32 pixels keep the text clear of the chevron: in a card 360 wide at 0 the text
    // covers 16 to 311, and the chevron starts at 359 - 16 - 20 = 323.
    const int textWidth = box.width() - 2 * kMinePadding - 32;
    QFont title = callFont(option.font, 15, QFont::DemiBold);
    painter->setFont(title);
    painter->setPen(mineScheme().onSurface);
    const QFontMetrics titleMetrics(title);
    const QRect titleRect(box.left() + kMinePadding, box.top() + 12, textWidth, titleMetrics.height());
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(item.title, Qt::ElideRight, textWidth));
    painter->setFont(summaryFont(option.font));
    painter->setPen(mineScheme().onSurfaceVariant);
    const QRect summaryRect(titleRect.left(), titleRect.bottom() + 4, textWidth, QFontMetrics(summaryFont(option.font)).height());
    painter->drawText(summaryRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(item.summary.simplified(), Qt::ElideRight, textWidth));
    paintCallIcon(painter, appearance::AppIconRole::chevronRight,
                  QRect(box.right() - kMinePadding - 20, box.center().y() - 10, 20, 20), mineScheme().onSurfaceVariant);
    painter->restore();
}

QSize CallMineFavoriteDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The height depends on the font alone, so the index is not needed and all rows are equally
    // high. With text heights of 20 and 17 the card is 12 + 20 + 4 + 17 + 12 = 65 and the row 77.
    const int height = 12 + QFontMetrics(callFont(option.font, 15, QFont::DemiBold)).height() + 4 +
                       QFontMetrics(summaryFont(option.font)).height() + 12;
    return QSize(std::max(200, option.rect.width()), height + kMineGap);
}

QList<controls::HitArea> CallMineFavoriteDelegate::hitAreas(const QModelIndex& index, const QRect& rect,
                                                            const QFont&) const {
    // The gap is cut off as in paint(), so a click between two cards hits neither.
    return {{CallMinePostDelegate::areaName(QStringLiteral("favorite"), calls_.at(index.row()).id),
             rect.adjusted(0, 0, 0, -kMineGap), true}};
}

CallMineEmptyState::CallMineEmptyState(const QString& objectName, appearance::AppIconRole icon, const QString& title,
                                       const QString& hint, const QString& actionText, std::function<void()> action,
                                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    // Together with the stretch added last, this centres the content vertically.
    column->addStretch(1);
    auto* tile = new QLabel;
    tile->setObjectName(QStringLiteral("call-mine-empty-tile"));
    tile->setFixedSize(56, 56);
    tile->setAlignment(Qt::AlignCenter);
    QPixmap picture(56, 56);
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the label; a pixmap
        // should not be copied while it is being painted on.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(mineScheme().surfaceContainerHighest);
        painter.drawRoundedRect(QRectF(0, 0, 56, 56), 16, 16);
        // A 24 pixel icon is centred in the 56 pixel tile by an offset of (56 - 24) / 2 = 16.
        paintCallIcon(&painter, icon, QRect(16, 16, 24, 24), mineScheme().primary);
    }
    tile->setPixmap(picture);
    column->addWidget(tile, 0, Qt::AlignHCenter);
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("call-mine-empty-title"));
    heading->setProperty("appText", QStringLiteral("titleMedium"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    auto* note = new QLabel(hint);
    note->setObjectName(QStringLiteral("call-mine-empty-hint"));
    note->setProperty("appText", QStringLiteral("bodySmall"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    column->addWidget(note);
    // The button needs both a text and a callback. Calling an empty std::function would throw, so
    // a text alone adds no button.
    if (!actionText.isEmpty() && action) {
        auto* button = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::add, QPalette::ButtonText),
                                       actionText);
        button->setObjectName(objectName + QStringLiteral("-action"));
        connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}

}  // namespace quillory::calls

#include "moc_call_mine_cards.cpp"

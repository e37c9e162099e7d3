/*
 * Draws the admin console's rows and reports where their clickable parts lie. For the queue and
 * source cards one layout routine serves three uses: with a painter it draws, without one it only
 * measures, and both the row height and the hit areas come from the measuring pass. A press
 * therefore lands on what was painted as long as rectangle, font, busy flag and expansion are the
 * same in each pass. The busy flag and the expanded ids are set from outside, and the owner has to
 * repaint or relayout afterwards. Run rows have no hit areas and keep separate paint and height
 * code.
 */
#include "features/call_for_works/presentation/call_admin_cards.h"

#include "features/call_for_works/presentation/call_admin_texts.h"
#include "features/call_for_works/presentation/call_cards.h"
#include "features/call_for_works/presentation/call_painted_buttons.h"

#include "core/text.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QPainter>

namespace quillory::calls {
namespace {

// Fetched anew on each call instead of being stored, so a paint uses the scheme the card theme
// holds at that moment.
const appearance::AppColorScheme& adminScheme() { return cards::cardTheme().scheme(); }

constexpr int kAdminPadding = 16;
constexpr int kAdminGap = 12;  // between cards
constexpr int kAdminBadgeHeight = 22;
constexpr QSize kSwitchSize(44, 26);

// The card's surface; a risky one takes a thicker border in the error colour.
void paintAdminCard(QPainter& painter, const QRect& box, bool risky) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = risky ? 2.0 : 1.0;
    painter.setPen(QPen(risky ? adminScheme().error : adminScheme().outlineVariant, width));
    painter.setBrush(adminScheme().surface);
    // A pen is centred on the outline, so half its width would fall outside the box. Moving in by
    // 1 for the 2-wide risky border, or 0.5 for the normal one, keeps the stroke inside.
    const double inset = width / 2.0;
    painter.drawRoundedRect(QRectF(box).adjusted(inset, inset, -inset, -inset), 24, 24);
    painter.restore();
}

// A small pill with its label in the tone, on the tone at 14 %; its width.
int paintBadge(QPainter* painter, const QString& label, const QColor& tone, const QPoint& topLeft, const QFont& base) {
    const QFont font = callFont(base, 11, QFont::Bold);
    // The 20 is 10 of padding on either side of the label. The width is worked out before the
    // painter is looked at, so a measuring pass gets the same value as a painting one.
    const int width = QFontMetrics(font).horizontalAdvance(label) + 20;
    if (painter != nullptr) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(appearance::withAlpha(tone, 0.14));
        const QRect box(topLeft, QSize(width, kAdminBadgeHeight));
        painter->drawRoundedRect(box, kAdminBadgeHeight / 2.0, kAdminBadgeHeight / 2.0);
        painter->setFont(font);
        painter->setPen(tone);
        painter->drawText(box, Qt::AlignCenter | Qt::TextSingleLine, label);
        painter->restore();
    }
    return width;
}

void paintSwitch(QPainter& painter, const QRect& rect, bool on, bool enabled) {
    const appearance::AppColorScheme& scheme = adminScheme();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor track = on ? scheme.primary : scheme.surfaceContainerHighest;
    QColor knob = on ? scheme.onPrimary : scheme.outline;
    if (!enabled) {
        track = appearance::withAlpha(track, 0.38);
        knob = appearance::withAlpha(knob, 0.6);
    }
    painter.setPen(on ? Qt::NoPen : QPen(scheme.outline, 1.5));
    painter.setBrush(track);
    // For the 44 by 26 switch the track becomes 42 by 24 and the knob 24 - 8 = 16 wide. With the
    // rectangle at x 0 the knob starts at 5 when off and at 43 - 4 - 16 = 23 when on, 4 from the
    // track's end in both states.
    const QRectF box = QRectF(rect).adjusted(1, 1, -1, -1);
    painter.drawRoundedRect(box, box.height() / 2.0, box.height() / 2.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(knob);
    const double side = box.height() - 8;
    const double x = on ? box.right() - 4 - side : box.left() + 4;
    painter.drawEllipse(QRectF(x, box.top() + 4, side, side));
    painter.restore();
}

}  // namespace

// The one place that builds these names: layouts give them to buttons and the console page
// rebuilds them to recognise a press, so both sides must come through here. Both arguments are
// filled in a single pass, which leaves a "%2" inside an action or id as it is.
QString callAdminAreaName(const QString& action, const QString& id) {
    return QStringLiteral("call-admin-%1-%2").arg(action, id);
}

// ---- queue ----

struct CallQueueCardDelegate::Card {
    QRect box;
    QList<CallPaintedButton> buttons;
    // The row's height: the box plus the gap below it, so the gap belongs to the row but is not
    // painted as card.
    int height = 0;
};

CallQueueCardDelegate::CallQueueCardDelegate(const CallRecordModel<CallQueueItem>& items, QObject* parent)
    : controls::HitAreaDelegate(parent), items_(items) {}

// Walks down the card with y as the running bottom edge; each text block returns the height it
// took, with or without a painter. The buttons are only placed here, and paint draws them from the
// returned card. Keep additions to y outside the painter checks, or the measured and painted
// heights drift apart.
CallQueueCardDelegate::Card CallQueueCardDelegate::layOut(const CallQueueItem& item, const QRect& rect,
                                                         const QFont& font, QPainter* painter) const {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const appearance::AppColorScheme& scheme = adminScheme();
    Card card;
    const int left = rect.left() + kAdminPadding;
    // The floor keeps the text width positive in a very narrow row: a row 90 wide would leave 58,
    // and 80 is used instead, running past the row's edge.
    const int width = std::max(80, rect.width() - 2 * kAdminPadding);
    int y = rect.top() + kAdminPadding;
    y += callTextBlock(painter, item.title, callFont(font, 15, QFont::Bold), scheme.onSurface, QPoint(left, y), width, 3);
    y += 6;
    y += callTextBlock(painter, item.summary, callFont(font, 13), scheme.onSurface, QPoint(left, y), width, 6);
    for (const QString& line : callQueueInfoLines(item)) {
        y += 4;
        y += callTextBlock(painter, line, callFont(font, 12), scheme.onSurfaceVariant, QPoint(left, y), width, 3);
    }
    if (item.isRisky()) {
        y += 10;
        const QFont riskFont = callFont(font, 12);
        const QString risk = callQueueRiskText(item);
        // Takes off 12 of padding at each side and 30 for the 20-wide icon and its gap of 10. At a
        // width of 368 the text gets 314: it starts at left + 42 and ends 12 before the box does.
        const int textWidth = width - 24 - 30;
        int textHeight = 0;
        // The lines are measured first because the box has to be painted before the text that lies
        // on it, and its height depends on that text.
        for (const QString& line : risk.split(u'\n')) {
            textHeight += callTextBlock(nullptr, line, riskFont, QColor(), QPoint(), textWidth, 4);
        }
        const QRect box(left, y, width, textHeight + 24);
        if (painter != nullptr) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            // The scheme has no error container: a wash of the error colour stands for it.
            painter->setBrush(appearance::blendOver(scheme.error, 0.12, scheme.surface));
            painter->drawRoundedRect(box, 12, 12);
            painter->restore();
            paintCallIcon(painter, appearance::AppIconRole::warning, QRect(left + 12, y + 12, 20, 20), scheme.error);
            int lineY = y + 12;
            // Repeats the measuring loop with the same font, width and last argument; a change to
            // one loop must be made in the other, or the text no longer fits the box.
            for (const QString& line : risk.split(u'\n')) {
                lineY += callTextBlock(painter, line, riskFont, scheme.error, QPoint(left + 42, lineY), textWidth, 4);
            }
        }
        y += box.height();
    }
    y += 12;
    // The enabled flag travels with the button into both the painting and the hit area, so one
    // busy flag governs how it looks and whether it is reported as pressable.
    card.buttons.append({callAdminAreaName(QStringLiteral("approve"), item.id), texts.callAdminQueueApprove(),
                         CallButtonLook::tonal, !busy_});
    card.buttons.append({callAdminAreaName(QStringLiteral("reject"), item.id), texts.callAdminQueueReject(),
                         CallButtonLook::outlined, !busy_});
    // Gives the buttons their rectangles and returns the height they take, so it has to run before
    // anyone reads a button's rect.
    y += layOutCallButtons(card.buttons, QPoint(left, y), width, font);
    y += kAdminPadding;
    // The height comes from y alone and the incoming rectangle's height is not used, which is why
    // sizeHint can pass a height of 0.
    card.box = QRect(rect.left(), rect.top(), rect.width(), y - rect.top());
    card.height = card.box.height() + kAdminGap;
    return card;
}

void CallQueueCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const CallQueueItem& item = items_.at(index.row());
    // The surface needs the box's final height but must lie under the text, so the card is laid
    // out once without a painter, the surface is drawn, and the second layout paints on top.
    const Card measured = layOut(item, option.rect, option.font, nullptr);
    paintAdminCard(*painter, measured.box, item.isRisky());
    const Card card = layOut(item, option.rect, option.font, painter);
    paintCallButtons(*painter, card.buttons, option.font);
}

QSize CallQueueCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Before the view has given the row a width the option's rectangle can be empty; measuring at
    // 200 or more avoids absurdly tall rows from text wrapped to almost nothing.
    const int width = std::max(200, option.rect.width());
    return QSize(width, layOut(items_.at(index.row()), QRect(0, 0, width, 0), option.font, nullptr).height);
}

// Lays the card out again for the given rectangle instead of remembering the last paint, so there
// is no cached geometry to go stale when the width, the records or the busy flag change.
QList<controls::HitArea> CallQueueCardDelegate::hitAreas(const QModelIndex& index, const QRect& rect,
                                                         const QFont& font) const {
    QList<controls::HitArea> areas;
    for (const CallPaintedButton& button : layOut(items_.at(index.row()), rect, font, nullptr).buttons) {
        areas.append({button.name, button.rect, button.enabled});
    }
    return areas;
}

// ---- sources ----

struct CallSourceCardDelegate::Card {
    QRect box;
    // Kept apart from the four buttons because the details toggle stays enabled while the card is
    // busy.
    QRect toggle;
    QRect switchRect;
    QList<CallPaintedButton> buttons;
    int height = 0;
};

CallSourceCardDelegate::CallSourceCardDelegate(const CallRecordModel<CallSourceAdmin>& sources, QObject* parent)
    : controls::HitAreaDelegate(parent), sources_(sources) {}

// Remove reports whether the id was there: if it was, the source is now collapsed, otherwise it is
// added and so expanded. Keying by id rather than row keeps a source open when a reload moves it.
// The card's height changes, so the caller must have the rows laid out again.
void CallSourceCardDelegate::toggleExpanded(const QString& sourceId) {
    if (!expanded_.remove(sourceId)) expanded_.insert(sourceId);
}

// Follows the same measure-or-paint scheme as the queue card, with one difference: the buttons are
// painted here too, so paint must not draw them a second time.
CallSourceCardDelegate::Card CallSourceCardDelegate::layOut(const CallSourceAdmin& source, const QRect& rect,
                                                           const QFont& font, QPainter* painter) const {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const appearance::AppColorScheme& scheme = adminScheme();
    Card card;
    const int left = rect.left() + kAdminPadding;
    const int width = std::max(120, rect.width() - 2 * kAdminPadding);
    int y = rect.top() + kAdminPadding;
    card.switchRect = QRect(left + width - kSwitchSize.width(), y, kSwitchSize.width(), kSwitchSize.height());
    const int nameHeight = callTextBlock(painter, source.name, callFont(font, 15, QFont::Bold), scheme.onSurface,
                                         QPoint(left, y + 2), width - kSwitchSize.width() - 12, 2);
    if (painter != nullptr) paintSwitch(*painter, card.switchRect, source.enabled, !busy_);
    // The header row is as tall as the larger of name and switch. The name starts 2 lower, hence
    // the 2: a name 18 high gives max(20, 26) + 8 = 34, one 36 high gives 38 + 8 = 46.
    y += std::max(nameHeight + 2, kSwitchSize.height()) + 8;
    // Only the exact word counts; a trust level the client doesn't know is shown as needing
    // review.
    const bool trusted = source.trustLevel == u"trusted";
    int x = left;
    // Called without a painter check because the badge's width is needed to place the next one
    // even when measuring.
    x += paintBadge(painter, trusted ? texts.callAdminSourceTrustTrusted() : texts.callAdminSourceTrustNeedsReview(),
                    trusted ? scheme.primary : scheme.tertiary, QPoint(x, y), font);
    x += 8;
    paintBadge(painter, source.enabled ? texts.callAdminSourceEnabledLabel() : texts.callAdminSourceDisabledLabel(),
               source.enabled ? scheme.primary : scheme.outline, QPoint(x, y), font);
    y += kAdminBadgeHeight + 8;
    const QFont lineFont = callFont(font, 12);
    y += callTextBlock(painter,
                       callAdminInfoLine(texts.callAdminSourceLastRunLabel(),
                                         source.lastRunAt ? callAdminDateTime(*source.lastRunAt)
                                                          : texts.callAdminSourceNeverRun()),
                       lineFont, scheme.onSurfaceVariant, QPoint(left, y), width, 2);
    if (source.consecutiveFailureCount > 0) {
        y += 4;
        y += callTextBlock(painter,
                           callAdminInfoLine(texts.callAdminSourceFailureCountLabel(),
                                             QString::number(source.consecutiveFailureCount)),
                           lineFont, scheme.error, QPoint(left, y), width, 2);
    }
    // Trimming only decides whether the line appears, so an error of spaces adds no empty row; the
    // message itself is passed on as received.
    if (source.lastErrorMessage && !text::trimmed(*source.lastErrorMessage).isEmpty()) {
        y += 4;
        y += callTextBlock(painter, callAdminInfoLine(texts.callAdminSourceLastErrorLabel(), *source.lastErrorMessage),
                           lineFont, scheme.error, QPoint(left, y), width, 3);
    }
    const bool expanded = isExpanded(source.id);
    if (expanded) {
        y += 8;
        y += callTextBlock(painter, source.instructionPrompt, callFont(font, 13), scheme.onSurface, QPoint(left, y), width,
                           12);
        y += 4;
        y += callTextBlock(painter,
                           callAdminInfoLine(texts.callAdminSourcePollIntervalLabel(),
                                             QString::number(source.pollIntervalMinutes)),
                           lineFont, scheme.onSurfaceVariant, QPoint(left, y), width, 2);
    }
    y += 6;
    // A list of one, so the toggle can go through the same layout and painting as the other
    // buttons. Its rectangle can be copied to the card only after the layout call has set it.
    QList<CallPaintedButton> toggle{{callAdminAreaName(QStringLiteral("details"), source.id),
                                     expanded ? texts.callAdminSourceHideDetails() : texts.callAdminSourceShowDetails(),
                                     CallButtonLook::text, true}};
    y += layOutCallButtons(toggle, QPoint(left - 8, y), width, font);
    card.toggle = toggle.first().rect;
    if (painter != nullptr) paintCallButtons(*painter, toggle, font);
    y += 6;
    card.buttons.append({callAdminAreaName(QStringLiteral("edit"), source.id), texts.callAdminSourceEdit(),
                         CallButtonLook::outlined, !busy_});
    card.buttons.append({callAdminAreaName(QStringLiteral("run-now"), source.id), texts.callAdminSourceRunNow(),
                         CallButtonLook::outlined, !busy_});
    card.buttons.append({callAdminAreaName(QStringLiteral("runs"), source.id), texts.callAdminSourceViewRuns(),
                         CallButtonLook::outlined, !busy_});
    card.buttons.append({callAdminAreaName(QStringLiteral("delete"), source.id), texts.callAdminSourceDelete(),
                         CallButtonLook::outlinedError, !busy_});
    y += layOutCallButtons(card.buttons, QPoint(left, y), width, font);
    if (painter != nullptr) paintCallButtons(*painter, card.buttons, font);
    y += kAdminPadding;
    card.box = QRect(rect.left(), rect.top(), rect.width(), y - rect.top());
    card.height = card.box.height() + kAdminGap;
    return card;
}

void CallSourceCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const CallSourceAdmin& source = sources_.at(index.row());
    // The measuring pass supplies the box for the surface, which must be down before the second
    // pass paints the contents over it. Sources have no risky look.
    paintAdminCard(*painter, layOut(source, option.rect, option.font, nullptr).box, false);
    layOut(source, option.rect, option.font, painter);
}

QSize CallSourceCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int width = std::max(200, option.rect.width());
    return QSize(width, layOut(sources_.at(index.row()), QRect(0, 0, width, 0), option.font, nullptr).height);
}

QList<controls::HitArea> CallSourceCardDelegate::hitAreas(const QModelIndex& index, const QRect& rect,
                                                          const QFont& font) const {
    const CallSourceAdmin& source = sources_.at(index.row());
    const Card card = layOut(source, rect, font, nullptr);
    // The switch and the toggle are not in the button list, so they are added by hand; leaving one
    // out would make it visible but dead.
    QList<controls::HitArea> areas{{callAdminAreaName(QStringLiteral("switch"), source.id), card.switchRect, !busy_},
                                   {callAdminAreaName(QStringLiteral("details"), source.id), card.toggle, true}};
    for (const CallPaintedButton& button : card.buttons) areas.append({button.name, button.rect, button.enabled});
    return areas;
}

// ---- runs ----

CallRunRowDelegate::CallRunRowDelegate(const CallRecordModel<CallSourceRunAdmin>& runs, QObject* parent)
    : QStyledItemDelegate(parent), runs_(runs) {}

void CallRunRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const CallSourceRunAdmin& run = runs_.at(index.row());
    const appearance::AppColorScheme& scheme = adminScheme();
    const QRect box = option.rect.adjusted(8, 0, -8, 0);
    // Failure is the starting assumption: a status other than "success" or "partial", including
    // one unknown here, gets the cancel icon in the error colour.
    appearance::AppIconRole icon = appearance::AppIconRole::cancel;
    QColor tone = scheme.error;
    if (run.status == u"success") {
        icon = appearance::AppIconRole::checkCircle;
        tone = scheme.primary;
    } else if (run.status == u"partial") {
        icon = appearance::AppIconRole::warning;
        tone = scheme.tertiary;
    }
    paintCallIcon(painter, icon, QRect(box.left(), box.center().y() - 12, 24, 24), tone);
    const QFont timeFont = callFont(option.font, 12);
    const QString time = callAdminShortDateTime(run.startedAt);
    const int timeWidth = QFontMetrics(timeFont).horizontalAdvance(time) + 4;
    const int textLeft = box.left() + 40;
    // The text gets what lies between the icon column and the time, less a gap of 12. In a row 400
    // wide at x 0 the box ends at 391 and the text starts at 48, so a time 100 wide leaves 391 -
    // 100 - 12 - 48 = 231.
    const int textWidth = box.right() - timeWidth - 12 - textLeft;
    const QFont titleFont = callFont(option.font, 14, QFont::DemiBold);
    const int titleHeight = QFontMetrics(titleFont).height();
    callTextBlock(painter, callRunStatusTitle(run.status), titleFont, scheme.onSurface, QPoint(textLeft, box.top() + 10),
                  textWidth, 1);
    callTextBlock(painter, callRunSubtitle(run), callFont(option.font, 12), scheme.onSurfaceVariant,
                  QPoint(textLeft, box.top() + 12 + titleHeight), textWidth, 2);
    painter->save();
    painter->setFont(timeFont);
    painter->setPen(scheme.onSurfaceVariant);
    painter->drawText(QRect(box.right() - timeWidth, box.top(), timeWidth, box.height()), Qt::AlignRight | Qt::AlignVCenter,
                      time);
    painter->restore();
}

QSize CallRunRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const CallSourceRunAdmin& run = runs_.at(index.row());
    const int width = std::max(200, option.rect.width());
    const int titleHeight = QFontMetrics(callFont(option.font, 14, QFont::DemiBold)).height();
    const int subtitle =
        callTextBlock(nullptr, callRunSubtitle(run), callFont(option.font, 12), QColor(), QPoint(), width - 160, 2);
    // The first 12 and the title height match the offset at which paint puts the subtitle; 14 is
    // the space below it. Change those offsets in both places.
    return QSize(width, 12 + titleHeight + subtitle + 14);
}

}  // namespace quillory::calls

#include "moc_call_admin_cards.cpp"

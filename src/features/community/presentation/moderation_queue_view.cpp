/*
 * Draws the cards of the moderation queue and reports where their two buttons lie. layoutCard
 * derives all rects from the row's rect, the font and the risk text; sizeHint takes its height,
 * paint its places and decisionButtons its button areas. Nothing is cached in the delegate, as the
 * view asks for one height and uses it for all rows. A card's height must therefore never depend
 * on its entry.
 */
#include "features/community/presentation/moderation_queue_view.h"

#include "features/community/presentation/moderation_card_paint.h"
#include "features/community/presentation/moderation_queue_model.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory::community {
namespace {

constexpr int kSideMargin = 16;
constexpr int kCardGap = 6;
constexpr int kPadding = 14;
constexpr int kButtonHeight = 32;

appearance::AppColorScheme currentScheme() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme();
    return {};
}

QFont boldOf(QFont font) {
    font.setBold(true);
    return font;
}

// Used both to measure the chip in layoutCard and to draw it in paint; different fonts there would
// let the text outgrow its pill.
QFont chipFontOf(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont smallOf(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 0.9);
    return font;
}

// Both labels are measured and drawn through these functions, so each button's width follows the
// text in use.
QString ignoreText() { return l10n::AppLocalizations::of().communityModerationIgnoreAction(); }
QString approveText() { return l10n::AppLocalizations::of().communityModerationApproveAction(); }

}  // namespace

// The match is exact and case-sensitive: "High" or an empty level gets the outline colour like any
// unknown one.
QColor moderationRiskColour(const QString& level, const appearance::AppColorScheme& scheme) {
    // Orange and green carry the warning and the all-clear whatever the theme's hues.
    if (level == u"high" || level == u"critical")
        return scheme.error.isValid() ? scheme.error : QColor(0xC6, 0x28, 0x28);
    if (level == u"medium") return QColor(0xEF, 0x6C, 0x00);
    if (level == u"low") return QColor(0x2E, 0x7D, 0x32);
    return scheme.outline.isValid() ? scheme.outline : QColor(Qt::gray);
}

// With rect.top() 0, a 24 px title row and a 16 px line, the line starts at 50, the buttons at 75,
// the card covers 6 to 120 and the height is 127. Here cardBottom is the first pixel below the
// card, so card.height needs no +1.
ModerationCardLayout ModerationCardDelegate::layoutCard(const QRect& rect, const QFont& font,
                                                        const QString& risk) {
    ModerationCardLayout layout;
    const QFontMetrics titleMetrics(boldOf(font));
    const QFontMetrics chipMetrics(chipFontOf(font));
    const QFontMetrics lineMetrics(smallOf(font));
    const QFontMetrics buttonMetrics(font);
    const int innerTop = rect.top() + kCardGap + kPadding;
    const int left = rect.left() + kSideMargin + kPadding;
    const int right = rect.right() - kSideMargin - kPadding;
    const ModerationTitleRow titleRow = moderationTitleRow(left, right, innerTop, titleMetrics, chipMetrics, risk);
    layout.chip = titleRow.chip;
    layout.title = titleRow.title;
    layout.line = QRect(left, innerTop + titleRow.title.height() + 6, right - left + 1, lineMetrics.height());
    const int buttonsTop = layout.line.bottom() + 10;
    const int approveWidth = buttonMetrics.horizontalAdvance(approveText()) + 32;
    const int ignoreWidth = buttonMetrics.horizontalAdvance(ignoreText()) + 24;
    // Approve sits flush with the right padding and ignore 8 px before it: with right at 369 and
    // widths of 100 and 70, approve starts at 270 and ignore at 192.
    layout.approve = QRect(right - approveWidth + 1, buttonsTop, approveWidth, kButtonHeight);
    layout.ignore = QRect(layout.approve.left() - 8 - ignoreWidth, buttonsTop, ignoreWidth, kButtonHeight);
    const int cardBottom = buttonsTop + kButtonHeight + kPadding;
    layout.card = QRect(rect.left() + kSideMargin, rect.top() + kCardGap, rect.width() - 2 * kSideMargin,
                        cardBottom - rect.top() - kCardGap);
    layout.height = cardBottom + kCardGap - rect.top();
    return layout;
}

// The risk text alters only the chip's width, so the height is the same for any entry, as
// setUniformItemSizes requires. The floor of 200 gives the layout a workable width before the view
// has one; the width returned is still the option's own.
QSize ModerationCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString risk = index.data(ModerationQueueModel::RiskRole).toString();
    return {option.rect.width(),
            layoutCard(QRect(0, 0, std::max(option.rect.width(), 200), 0), option.font, risk).height};
}

void ModerationCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const appearance::AppColorScheme scheme = currentScheme();
    const QString risk = index.data(ModerationQueueModel::RiskRole).toString();
    const bool busy = index.data(ModerationQueueModel::BusyRole).toBool();
    const ModerationCardLayout layout = layoutCard(option.rect, option.font, risk);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintModerationCardBox(painter, layout.card, scheme);

    // The font has to be set before eliding, since painter->fontMetrics() measures with the
    // painter's current font.
    painter->setFont(boldOf(option.font));
    painter->setPen(scheme.onSurface);
    const QString title = index.data(ModerationQueueModel::TitleRole).toString();
    painter->drawText(layout.title, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(title, Qt::ElideRight, layout.title.width()));

    paintModerationChip(painter, layout.chip, risk, moderationRiskColour(risk, scheme), 0.12, chipFontOf(option.font));

    // The chip left its own font and tone on the painter, so both are set again for the line.
    painter->setFont(smallOf(option.font));
    painter->setPen(scheme.onSurfaceVariant);
    painter->drawText(layout.line, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(index.data(ModerationQueueModel::LineRole).toString(),
                                                        Qt::ElideRight, layout.line.width()));

    painter->setFont(option.font);
    const double opacity = busy ? 0.38 : 1.0;
    // Applies to what is drawn from here on, so the title, chip and line of a busy card stay at
    // full strength. restore() ends it before the next card.
    painter->setOpacity(opacity);
    painter->setPen(scheme.primary);
    painter->drawText(layout.ignore, Qt::AlignCenter, ignoreText());
    QPainterPath approve;
    // A radius of half the height, 16 px, makes the ends fully round. Presses count on the whole
    // rect, corners included.
    approve.addRoundedRect(QRectF(layout.approve), kButtonHeight / 2.0, kButtonHeight / 2.0);
    painter->fillPath(approve, scheme.primary);
    painter->setPen(scheme.onPrimary);
    painter->drawText(layout.approve, Qt::AlignCenter, approveText());
    painter->restore();
}

// The two roles tell the base which entry a card stands for and whether its decision is under way.
ModerationQueueView::ModerationQueueView(QWidget* parent)
    : DecisionCardsView(ModerationQueueModel::IdRole, ModerationQueueModel::BusyRole, parent) {
    setItemDelegate(new ModerationCardDelegate(this));
    // Every card is as tall as the next (the font decides), so one is measured, not ten thousand.
    setUniformItemSizes(true);
    // Makes Qt send move events even while no mouse button is held.
    setMouseTracking(true);
}

// Lists both buttons for a busy entry too; the busy state reaches the base by its role, not by
// this list. The names are what the page passes on as the action, so they must stay the words the
// repository is given.
QList<controls::DecisionButton> ModerationQueueView::decisionButtons(const QModelIndex& index,
                                                                     const QRect& rect) const {
    const ModerationCardLayout layout =
        ModerationCardDelegate::layoutCard(rect, font(), index.data(ModerationQueueModel::RiskRole).toString());
    return {{QStringLiteral("approve"), layout.approve}, {QStringLiteral("ignore"), layout.ignore}};
}

}  // namespace quillory::community

#include "moc_moderation_queue_view.cpp"

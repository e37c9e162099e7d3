/*
 * Measures and paints ticket cards from the roles of FeedbackTicketListModel. One function,
 * layoutTicket, turns an index, a width and the fonts into rectangles, and both the height queries
 * and paint go through it, so the space reserved for a card matches what is drawn as long as width
 * and font agree. The delegate keeps no state of its own: the layout is worked out anew on each
 * call. A change to spacing, fonts or wrapping therefore belongs in the shared helpers, not in
 * paint alone.
 */
#include "features/settings/presentation/feedback_ticket_delegate.h"

#include "features/settings/presentation/about_page_blocks.h"
#include "features/settings/presentation/feedback_ticket_list_model.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/shared_panel_section_card.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

namespace quillory::settings {

namespace {

constexpr int kTicketPadding = panels::SharedPanelSectionCard::kPadding;
constexpr int kTicketHeaderGap = panels::SharedPanelSectionCard::kHeaderGap;
constexpr int kTicketChildGap = 10;
constexpr int kReplyPaddingX = 12;
constexpr int kReplyPaddingY = 10;
constexpr int kPillPaddingX = 10;
constexpr int kPillPaddingY = 3;
// Used both to measure and to draw the wrapped texts; with different flags the lines could break
// elsewhere and overrun their rectangles.
constexpr int kWrap = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

// An unknown status gets the colour of an open ticket, just as the model's statusLabel gives it
// the open label.
QColor ticketStatusColour(const QString& status) {
    if (status == u"resolved") return {0x2E, 0x7D, 0x32};
    if (status == u"closed") return {0x60, 0x7D, 0x8B};
    return {0xEF, 0x6C, 0x00};
}

struct TicketFonts {
    QFont title;
    QFont body;
    QFont small;
    QFont smallStrong;
};

TicketFonts ticketFonts(const QFont& base) {
    return {panels::panelFont(base, 15, 800), panels::panelFont(base, 14, 400), panels::panelFont(base, 12, 400),
            panels::panelFont(base, 12, 600)};
}

// The rectangle is far taller than a text needs, so only the width limits it. The width is kept at
// 1 or more because a narrow card can leave nothing after its paddings are taken off.
int wrappedHeight(const QFont& font, int width, const QString& text) {
    return QFontMetrics(font).boundingRect(QRect(0, 0, std::max(width, 1), 100000), kWrap, text).height();
}

// Where each part of a card lies, from its top-left corner.
struct TicketLayout {
    QRect title;
    QRect pill;
    QRect submitted;
    // Stays null when the ticket has no body, which is how paint knows to skip it; the three reply
    // rectangles work the same way.
    QRect body;
    QRect reply;       // the shaded box
    QRect replyLabel;
    QRect replyText;
    int height = 0;
};

// Walks down the card with y as the top of the next free row. QRect::bottom() is the last row
// inside the rectangle, so each step adds 1: a title at y 16 and 20 high has bottom 35, and the
// next free row is 36.
TicketLayout layoutTicket(const QModelIndex& index, int width, const TicketFonts& fonts) {
    TicketLayout layout;
    const int inner = width - 2 * kTicketPadding;
    int y = kTicketPadding;
    const QString title = index.data(FeedbackTicketListModel::TitleRole).toString();
    layout.title = QRect(kTicketPadding, y, inner, wrappedHeight(fonts.title, inner, title));
    y = layout.title.bottom() + 1 + kTicketHeaderGap;
    const QFontMetrics small(fonts.smallStrong);
    const QString pillText = index.data(FeedbackTicketListModel::StatusLabelRole).toString();
    const int pillHeight = small.height() + 2 * kPillPaddingY;
    // The pill is as wide as its label plus 10 px on each side: a label of 50 px gives a pill of
    // 70.
    layout.pill = QRect(kTicketPadding, y, small.horizontalAdvance(pillText) + 2 * kPillPaddingX, pillHeight);
    // The submission time takes what the pill leaves of the line: with 300 px inside and a pill of
    // 70, 300 - 70 - 10 = 220. It shares the pill's height so that both texts centre on one line.
    layout.submitted = QRect(layout.pill.right() + 1 + kTicketChildGap, y,
                             std::max(inner - layout.pill.width() - kTicketChildGap, 1), pillHeight);
    y += pillHeight;
    const QString body = index.data(FeedbackTicketListModel::BodyRole).toString();
    if (!body.isEmpty()) {
        y += kTicketChildGap;
        layout.body = QRect(kTicketPadding, y, inner, wrappedHeight(fonts.body, inner, body));
        y = layout.body.bottom() + 1;
    }
    const QVariant reply = index.data(FeedbackTicketListModel::ReplyRole);
    // Validity decides here, not emptiness: a reply that is an empty string still gets its box and
    // label, while an empty body takes no space.
    if (reply.isValid()) {
        y += kTicketChildGap;
        const int replyInner = inner - 2 * kReplyPaddingX;
        layout.replyLabel = QRect(kTicketPadding + kReplyPaddingX, y + kReplyPaddingY, replyInner,
                                  QFontMetrics(fonts.smallStrong).height());
        layout.replyText = QRect(layout.replyLabel.left(), layout.replyLabel.bottom() + 1 + 4, replyInner,
                                 wrappedHeight(fonts.body, replyInner, reply.toString()));
        // The box is sized last because it wraps the label and the text. With y = 100, a label of
        // 15 and a text of 40, the label starts at 110, the text at 129 and ends at 168, so the
        // height is 168 + 1 + 10 - 100 = 79.
        layout.reply = QRect(kTicketPadding, y, inner, layout.replyText.bottom() + 1 + kReplyPaddingY - y);
        y = layout.reply.bottom() + 1;
    }
    layout.height = y + kTicketPadding;
    return layout;
}

}  // namespace

int FeedbackTicketDelegate::cardHeight(const QModelIndex& index, int width, const QFont& base) {
    return layoutTicket(index, width, ticketFonts(base)).height;
}

QSize FeedbackTicketDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The option's rectangle is not the row's width while the view lays out.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // A viewport narrower than 200 px is still measured as 200.
    const int width = std::max(view != nullptr ? view->viewport()->width() : option.rect.width(), 200);
    // The gap belongs to the row but not to the card: paint draws only the layout's height and
    // leaves the last 12 px blank.
    return {width, cardHeight(index, width, option.font) + kCardGap};
}

void FeedbackTicketDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const controls::SharedPanelColors colours = buildPanelColors();
    const TicketFonts fonts = ticketFonts(option.font);
    const TicketLayout layout = layoutTicket(index, option.rect.width(), fonts);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The layout counts from the card's corner, so the painter is moved to the row; restore() at
    // the end undoes this for the next row.
    painter->translate(option.rect.topLeft());
    // The half pixel puts the 1 px border on pixel centres, which keeps it sharp under
    // antialiasing and inside the row.
    const QRectF card = QRectF(0.5, 0.5, option.rect.width() - 1, layout.height - 1);
    painter->setPen(QPen(appearance::withAlpha(colours.outline, panels::SharedPanelSectionCard::kBorderOpacity), 1));
    painter->setBrush(appearance::withAlpha(colours.outline, panels::SharedPanelSectionCard::kFillOpacity));
    painter->drawRoundedRect(card, panels::SharedPanelSectionCard::kRadius, panels::SharedPanelSectionCard::kRadius);

    painter->setPen(colours.text);
    painter->setFont(fonts.title);
    painter->drawText(layout.title, kWrap, index.data(FeedbackTicketListModel::TitleRole).toString());

    const QColor status = ticketStatusColour(index.data(FeedbackTicketListModel::StatusRole).toString());
    // The pen is still set from the title and would outline the pill. A radius of half the height
    // then makes its ends round.
    painter->setPen(Qt::NoPen);
    painter->setBrush(appearance::withAlpha(status, 0.14));
    painter->drawRoundedRect(layout.pill, layout.pill.height() / 2.0, layout.pill.height() / 2.0);
    painter->setPen(status);
    painter->setFont(fonts.smallStrong);
    painter->drawText(layout.pill, Qt::AlignCenter, index.data(FeedbackTicketListModel::StatusLabelRole).toString());
    painter->setPen(colours.mutedText);
    painter->setFont(fonts.small);
    painter->drawText(layout.submitted, Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(FeedbackTicketListModel::SubmittedRole).toString());

    if (!layout.body.isNull()) {
        painter->setPen(colours.text);
        painter->setFont(fonts.body);
        painter->drawText(layout.body, kWrap, index.data(FeedbackTicketListModel::BodyRole).toString());
    }
    if (!layout.reply.isNull()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(colours.outline);
        painter->drawRoundedRect(layout.reply, 12, 12);
        painter->setPen(colours.mutedText);
        painter->setFont(fonts.smallStrong);
        painter->drawText(layout.replyLabel, Qt::AlignLeft | Qt::AlignVCenter,
                          l10n::textOf(QStringLiteral("settingsFeedbackReplyLabel")));
        painter->setPen(colours.text);
        painter->setFont(fonts.body);
        painter->drawText(layout.replyText, kWrap, index.data(FeedbackTicketListModel::ReplyRole).toString());
    }
    painter->restore();
}

}  // namespace quillory::settings

#include "moc_feedback_ticket_delegate.cpp"

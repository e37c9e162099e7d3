/*
 * Lays out, paints and sizes the rows of the forum moderation list, and tells the list where each
 * decision button lies. The one geometry function, layoutCard, serves sizeHint, paint and
 * decisionButtons, so what is drawn, the room reserved for it and the areas that take presses
 * agree as long as all three go through it. All content comes from the model's roles, and the
 * section headers are derived by comparing a row with the one above. The delegate's only state is
 * a cache of row heights, dropped when the font changes.
 */
#include "features/community/presentation/forum_moderation_view.h"

#include "features/community/presentation/forum_moderation_model.h"
#include "features/community/presentation/moderation_card_paint.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory::community {
namespace {

// Applied above and below a card, so two neighbouring cards stand 12 px apart.
constexpr int kModerationCardGap = 6;
constexpr int kForumPadding = 14;
constexpr int kForumButtonHeight = 30;
// The list's margins, and the room above and below a section's header.
constexpr int kForumSide = 16;
constexpr int kForumTop = 8;
constexpr int kForumBottom = 24;
constexpr int kForumSectionGap = 24;
constexpr int kForumHeaderGap = 4;
constexpr int kForumBatch = 100;

// Falls back to a default-constructed scheme when no theme is current, so painting never
// dereferences a null theme.
appearance::AppColorScheme forumScheme() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme();
    return {};
}

QFont forumBold(QFont font) {
    font.setBold(true);
    return font;
}

// Expects a font sized in points: 10 pt becomes 8.8 pt, but pointSizeF() is -1 for a font sized in
// pixels. The font is taken by value, so the caller's stays as it was.
QFont forumSmall(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 0.88);
    return font;
}

QFont forumHeaderFont(QFont font) {
    font.setPixelSize(14);
    return font;
}

// A row without this role's data counts as handled, since an empty QVariant converts to false.
bool forumPending(const QModelIndex& index) { return index.data(ForumModerationModel::PendingRole).toBool(); }

// The row opens its section: the first, or the first handled after pending ones.
bool forumOpensSection(const QModelIndex& index) {
    // Row 0 is settled first, so no sibling at row -1 is asked for. With rows pending, pending,
    // handled, handled, rows 0 and 2 open a section. This relies on the pending rows coming first:
    // a mixed order would paint a header at each change.
    return index.row() == 0 || forumPending(index.sibling(index.row() - 1, 0)) != forumPending(index);
}

bool forumLastRow(const QModelIndex& index) {
    return index.row() == index.model()->rowCount(index.parent()) - 1;
}

// The indexes are those of ForumModerationCardLayout::buttons. layoutCard measures this text and
// paint draws it, so a button is as wide as its label needs.
QString forumButtonText(int button) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (button == 0) return texts.communityForumModerationApproveAction();
    if (button == 1) return texts.communityForumModerationHideAction();
    return texts.communityForumModerationRejectAction();
}

}  // namespace

// Must keep the same order as forumButtonText, or a press would report another decision than the
// one its label shows.
QString ForumModerationDelegate::decisionOf(int button) {
    if (button == 0) return QStringLiteral("approved");
    if (button == 1) return QStringLiteral("hidden");
    return QStringLiteral("rejected");
}

// Works downwards from the top of rect, with bottom as the last pixel used so far, and leaves the
// rects of absent parts empty, which the callers test. QRect's bottom() and right() are inclusive,
// hence the +1 and -1 terms. A handled middle row at top 0 with a 24 px title row and no author
// has its title at 20 to 43 and its card at 6 to 57, and is 64 px high.
ForumModerationCardLayout ForumModerationDelegate::layoutCard(const QRect& rect, const QFont& font,
                                                              const QModelIndex& index) {
    ForumModerationCardLayout layout;
    const QFontMetrics titleMetrics(forumBold(font));
    const QFontMetrics smallMetrics(forumSmall(font));
    const QFontMetrics buttonMetrics(font);
    const QRect row = rect.adjusted(kForumSide, 0, -kForumSide, 0);
    int cardTop = row.top();
    if (forumOpensSection(index)) {
        // The first row needs only the list's top margin; a later section gets the wider gap that
        // sets it apart from the cards above.
        const int above = index.row() == 0 ? kForumTop : kForumSectionGap;
        layout.header =
            QRect(row.left(), row.top() + above, row.width(), QFontMetrics(forumHeaderFont(font)).height());
        cardTop = layout.header.bottom() + 1 + kForumHeaderGap;
    }
    const int left = row.left() + kForumPadding;
    const int right = row.right() - kForumPadding;
    const int top = cardTop + kModerationCardGap + kForumPadding;
    const ModerationTitleRow titleRow = moderationTitleRow(
        left, right, top, titleMetrics, smallMetrics, index.data(ForumModerationModel::StatusLabelRole).toString());
    layout.chip = titleRow.chip;
    layout.title = titleRow.title;
    int bottom = layout.title.bottom();
    if (index.data(ForumModerationModel::HasAuthorRole).toBool()) {
        layout.author = QRect(left, bottom + 5, right - left + 1, smallMetrics.height());
        bottom = layout.author.bottom();
    }
    if (forumPending(index)) {
        // Placed from the right edge leftwards, so reject ends flush with the padding and the
        // others follow at 4 px. end is exclusive: with right at 369 and a reject button 80 px
        // wide, it starts at 290, and hide ends at 285.
        int end = right + 1;
        const int buttonsTop = bottom + 8;
        for (int button = 2; button >= 0; --button) {
            const int width = buttonMetrics.horizontalAdvance(forumButtonText(button)) + 24;
            layout.buttons[button] = QRect(end - width, buttonsTop, width, kForumButtonHeight);
            end -= width + 4;
        }
        bottom = buttonsTop + kForumButtonHeight - 1;
    }
    const int cardBottom = bottom + kForumPadding;
    layout.card = QRect(row.left(), cardTop + kModerationCardGap, row.width(),
                        cardBottom - cardTop - kModerationCardGap + 1);
    // The last row carries the list's bottom margin in its own height, below the card, so the
    // card's box doesn't grow with it.
    layout.height =
        cardBottom + 1 + kModerationCardGap - rect.top() + (forumLastRow(index) ? kForumBottom : 0);
    return layout;
}

// Anything new that affects a row's height must get a bit in kind, or rows would share a wrong
// cached height. The width needs none: texts are elided on one line, so it moves the parts only
// sideways.
QSize ForumModerationDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int width = std::max(option.rect.width(), 200);
    if (option.font != heightsFont_) {
        heights_.clear();
        heightsFont_ = option.font;
    }
    // A sole pending article with an author gives 1 + 2 + 4 + 8 + 16 = 31; a handled one amid its
    // section without an author gives 0.
    const int kind = (forumOpensSection(index) ? 1 : 0) | (index.row() == 0 ? 2 : 0) |
                     (forumLastRow(index) ? 4 : 0) | (forumPending(index) ? 8 : 0) |
                     (index.data(ForumModerationModel::HasAuthorRole).toBool() ? 16 : 0);
    auto height = heights_.constFind(kind);
    if (height == heights_.cend())
        height = heights_.insert(kind, layoutCard(QRect(0, 0, width, 0), option.font, index).height);
    return {width, *height};
}

void ForumModerationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const appearance::AppColorScheme scheme = forumScheme();
    const ForumModerationCardLayout layout = layoutCard(option.rect, option.font, index);
    // Paired with restore() at the end; without it the lowered opacity of a busy row would carry
    // over to whatever is painted next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!layout.header.isEmpty()) {
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        painter->setFont(forumHeaderFont(option.font));
        painter->setPen(scheme.onSurface);
        painter->drawText(layout.header, Qt::AlignLeft | Qt::AlignVCenter,
                          forumPending(index) ? texts.communityForumModerationPendingSection()
                                              : texts.communityForumModerationHandledSection());
    }
    paintModerationCardBox(painter, layout.card, scheme);
    painter->setFont(forumBold(option.font));
    painter->setPen(scheme.onSurface);
    painter->drawText(
        layout.title, Qt::AlignLeft | Qt::AlignVCenter,
        painter->fontMetrics().elidedText(index.data(ForumModerationModel::TitleRole).toString(),
                                          Qt::ElideRight, layout.title.width()));
    const QColor tone = forumPending(index) ? scheme.tertiary : scheme.secondary;
    paintModerationChip(painter, layout.chip, index.data(ForumModerationModel::StatusLabelRole).toString(), tone,
                        0.14, forumSmall(option.font));
    // No font is set here: paintModerationChip leaves the small font on the painter, the one
    // layoutCard measured this line with. Moving this block before the chip would draw the author
    // in bold.
    if (!layout.author.isEmpty()) {
        painter->setPen(scheme.onSurfaceVariant);
        painter->drawText(
            layout.author, Qt::AlignLeft | Qt::AlignVCenter,
            painter->fontMetrics().elidedText(index.data(ForumModerationModel::AuthorRole).toString(),
                                              Qt::ElideRight, layout.author.width()));
    }
    painter->setFont(option.font);
    // Set only after the title, chip and author are drawn, so a decision under way fades the
    // buttons alone.
    painter->setOpacity(index.data(ForumModerationModel::BusyRole).toBool() ? 0.38 : 1.0);
    for (int button = 0; button < 3; ++button) {
        if (layout.buttons[button].isEmpty()) continue;
        painter->setPen(button == 2 ? scheme.error : scheme.primary);
        painter->drawText(layout.buttons[button], Qt::AlignCenter, forumButtonText(button));
    }
    painter->restore();
}

ForumModerationView::ForumModerationView(QWidget* parent)
    : DecisionCardsView(ForumModerationModel::IdRole, ForumModerationModel::BusyRole, parent) {
    // The view doesn't own its delegate; the parent passed here is what deletes it.
    setItemDelegate(new ForumModerationDelegate(this));
    // Rows are placed a batch at a time: the first screen paints before the
    // rest of a long list is measured.
    setLayoutMode(QListView::Batched);
    setBatchSize(kForumBatch);
}

// Uses the view's font(), which must match the font paint gets in its option, or the press areas
// would drift from the drawn buttons. A handled row yields an empty list.
QList<controls::DecisionButton> ForumModerationView::decisionButtons(const QModelIndex& index,
                                                                     const QRect& rect) const {
    const ForumModerationCardLayout layout = ForumModerationDelegate::layoutCard(rect, font(), index);
    QList<controls::DecisionButton> buttons;
    for (int button = 0; button < 3; ++button) {
        if (!layout.buttons[button].isEmpty())
            buttons.append({ForumModerationDelegate::decisionOf(button), layout.buttons[button]});
    }
    return buttons;
}

}  // namespace quillory::community

#include "moc_forum_moderation_view.cpp"

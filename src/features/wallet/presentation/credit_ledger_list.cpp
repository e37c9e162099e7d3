/*
 * Feeds ledger entries to a list view and paints each row by hand. The model turns one entry into
 * display values by role, already formatted as text, except for the id and the credit flag. The
 * delegate reads those roles back through the index, so it never touches the entry itself. It lays
 * out the icon at the left, then the amounts at the right edge, and gives the title and subtitle
 * the width that remains. The view joins the two on top of the shared ledger rows.
 */
#include "features/wallet/presentation/credit_ledger_list.h"

#include "features/wallet/domain/format_credits.h"
#include "features/wallet/presentation/wallet_texts.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QPainter>

namespace quillory::wallet {
namespace {

// With the gap, the title and subtitle start 36 pixels in from the left edge of the box.
constexpr int kIconSide = 24;
constexpr int kGap = 12;

}  // namespace

QVariant CreditLedgerModel::data(const QModelIndex& index, int role) const {
    // An index without an entry yields an empty variant, the same answer as for an unknown role.
    const WalletLedgerItem* found = entryAt(index);
    if (found == nullptr) return {};
    const WalletLedgerItem& entry = *found;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return walletLedgerTitle(entry);
        case IdRole: return entry.id;
        case SubtitleRole: return walletLedgerSubtitle(entry, l10n::AppLocalizations::of().languageCode());
        case AmountRole: return walletLedgerAmount(entry);
        case BalanceAfterRole: return formatCredits(entry.balanceAfter);
        case CreditRole: return entry.isCredit();
        default: return {};
    }
}

void CreditLedgerDelegate::paintEntry(QPainter* painter, const QRect& box, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const appearance::AppTheme& theme = cards::cardTheme();
    const appearance::AppColorScheme& scheme = theme.scheme();
    const appearance::AppTextStyles& styles = theme.textStyles();
    const bool credit = index.data(CreditLedgerModel::CreditRole).toBool();
    // The icon and the amount share this tone, so the direction reads the same at both ends of the
    // row.
    const QColor tone = credit ? theme.tokens().success : scheme.error;

    const appearance::AppIconRole iconRole =
        credit ? appearance::AppIconRole::addCircleOutline : appearance::AppIconRole::removeCircleOutline;
    // Centres the icon vertically: in a box 60 high it starts (60 - 24) / 2 = 18 below the top.
    const QRect iconBox(box.left(), box.top() + (box.height() - kIconSide) / 2, kIconSide, kIconSide);
    appearance::AppIcon::icon(iconRole, tone, kIconSide).paint(painter, iconBox);

    QFont amountFont = option.font;
    amountFont.setPixelSize(styles.titleMedium.pixelSize);
    amountFont.setWeight(QFont::Bold);
    QFont smallFont = option.font;
    smallFont.setPixelSize(styles.bodySmall.pixelSize);
    const QFontMetrics amountMetrics(amountFont);
    const QFontMetrics smallMetrics(smallFont);
    const QString amount = index.data(CreditLedgerModel::AmountRole).toString();
    const QString after = index.data(CreditLedgerModel::BalanceAfterRole).toString();
    // Both right-hand lines use the wider of the two widths, and the title is later cut to stay
    // clear of it.
    const int endWidth = std::max(amountMetrics.horizontalAdvance(amount), smallMetrics.horizontalAdvance(after));
    // Centres the two lines and the 2 pixels between them as one block. With heights of 20 and 14
    // in a box 60 high, the block is 36 and starts 12 down.
    const int endTop = box.top() + (box.height() - amountMetrics.height() - 2 - smallMetrics.height()) / 2;
    painter->setFont(amountFont);
    painter->setPen(tone);
    painter->drawText(QRect(box.right() - endWidth, endTop, endWidth, amountMetrics.height()),
                      Qt::AlignRight | Qt::AlignVCenter, amount);
    painter->setFont(smallFont);
    painter->setPen(scheme.onSurfaceVariant);
    painter->drawText(QRect(box.right() - endWidth, endTop + amountMetrics.height() + 2, endWidth, smallMetrics.height()),
                      Qt::AlignRight | Qt::AlignVCenter, after);

    // QRect::right() is the last pixel inside the rectangle, hence the 1: an icon at 0 ends at 23
    // and the text starts at 36.
    const int textLeft = iconBox.right() + 1 + kGap;
    // Clamped because a wide amount in a narrow row could otherwise make the width negative.
    const int textWidth = std::max(0, box.right() - endWidth - kGap - textLeft);
    QFont titleFont = option.font;
    titleFont.setPixelSize(styles.bodyMedium.pixelSize);
    titleFont.setWeight(QFont::DemiBold);
    const QFontMetrics titleMetrics(titleFont);
    // Splitting an empty subtitle still gives one empty line, so the title then sits as if one
    // line followed it.
    const QStringList lines = index.data(CreditLedgerModel::SubtitleRole).toString().split(u'\n');
    // Each subtitle line brings its own 2 pixel gap. A title of 18 with two lines of 14 takes 18 +
    // 2 * 16 = 50, which must match the steps by which top advances below.
    const int textHeight = titleMetrics.height() + int(lines.size()) * (smallMetrics.height() + 2);
    int top = box.top() + (box.height() - textHeight) / 2;
    painter->setFont(titleFont);
    painter->setPen(scheme.onSurface);
    painter->drawText(QRect(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data().toString(), Qt::ElideRight, textWidth));
    top += titleMetrics.height() + 2;
    painter->setFont(smallFont);
    painter->setPen(scheme.onSurfaceVariant);
    for (const QString& line : lines) {
        painter->drawText(QRect(textLeft, top, textWidth, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(line, Qt::ElideRight, textWidth));
        top += smallMetrics.height() + 2;
    }
}

// The row height comes from the delegate, which passes kRowHeight to its base.
CreditLedgerView::CreditLedgerView(CreditLedgerModel* model, QWidget* parent)
    : LedgerRowsView(model, new CreditLedgerDelegate, parent) {
    setObjectName(QStringLiteral("wallet-ledger-list"));
}

}  // namespace quillory::wallet

#include "moc_credit_ledger_list.cpp"

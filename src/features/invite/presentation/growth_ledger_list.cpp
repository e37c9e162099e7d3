/*
 * Turns ledger entries into the values and the painting of a history row. The model answers each
 * role from one entry, formatting time and XP on request, and the delegate reads the entry through
 * those roles alone. The view joins the two by passing the model and a new delegate to its base.
 */
#include "features/invite/presentation/growth_ledger_list.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>

namespace quillory::invite {
namespace {

// Pixels kept free between the end of the texts on the left and the XP on the right.
constexpr int kXpGap = 16;

}  // namespace

// Tries the format with milliseconds, then the one without; a text that neither can read is
// returned unchanged, so the row still shows something. The date follows the system locale, the
// time is fixed to 24 hours: T09:07:00Z on a machine at UTC+2 becomes 11:07.
QString growthLedgerTimeText(const QString& occurredAt) {
    QDateTime time = QDateTime::fromString(occurredAt, Qt::ISODateWithMs);
    if (!time.isValid()) time = QDateTime::fromString(occurredAt, Qt::ISODate);
    if (!time.isValid()) return occurredAt;
    const QDateTime local = time.toLocalTime();
    return QLocale::system().toString(local.date(), QLocale::ShortFormat) + u' ' +
           local.time().toString(QStringLiteral("HH:mm"));
}

QVariant GrowthLedgerModel::data(const QModelIndex& index, int role) const {
    const GrowthLedgerEntry* found = entryAt(index);
    // An index without an entry gives an invalid QVariant, as does an unknown role below.
    if (found == nullptr) return {};
    const GrowthLedgerEntry& entry = *found;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return l10n::textOfDataKey(entry.descriptionKey);
        case IdRole: return entry.id;
        case TimeRole: return growthLedgerTimeText(entry.occurredAt);
        case XpRole: return growthSignedXp(entry.xpDelta);
        case NegativeRole: return entry.xpDelta < 0;
        case ReversedRole: return entry.reversed;
        default: return {};
    }
}

void GrowthLedgerDelegate::paintEntry(QPainter* painter, const QRect& box, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const appearance::AppTheme& theme = cards::cardTheme();
    const appearance::AppColorScheme& scheme = theme.scheme();
    const appearance::AppTextStyles& styles = theme.textStyles();

    // The XP is measured and drawn first, because its width decides how much room the two lines of
    // text get.
    QFont xpFont = option.font;
    xpFont.setPixelSize(styles.titleMedium.pixelSize);
    xpFont.setWeight(QFont::DemiBold);
    const QString xp = index.data(GrowthLedgerModel::XpRole).toString();
    const int xpWidth = QFontMetrics(xpFont).horizontalAdvance(xp);
    painter->setFont(xpFont);
    painter->setPen(index.data(GrowthLedgerModel::NegativeRole).toBool() ? scheme.error : scheme.primary);
    painter->drawText(QRect(box.right() - xpWidth, box.top(), xpWidth, box.height()), Qt::AlignVCenter | Qt::AlignRight, xp);

    // A box 300 wide with an XP text of 40 leaves 300 - 40 - 16 = 244. In a very narrow box the
    // width stops at 0 instead of going negative.
    const int textWidth = std::max(0, box.width() - xpWidth - kXpGap);
    QFont titleFont = option.font;
    titleFont.setPixelSize(styles.bodyMedium.pixelSize);
    const QFontMetrics titleMetrics(titleFont);
    QFont smallFont = option.font;
    smallFont.setPixelSize(styles.bodySmall.pixelSize);
    const QFontMetrics smallMetrics(smallFont);
    // Centres both lines and the 4 pixels between them as one block. With a box height of 56 and
    // line heights of 20 and 16 the title starts 8 below the top and the second line at 32, which
    // leaves 8 at the bottom.
    const int textTop = box.top() + (box.height() - titleMetrics.height() - 4 - smallMetrics.height()) / 2;
    painter->setFont(titleFont);
    painter->setPen(scheme.onSurface);
    painter->drawText(QRect(box.left(), textTop, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data().toString(), Qt::ElideRight, textWidth));

    const int secondTop = textTop + titleMetrics.height() + 4;
    const QString time = index.data(GrowthLedgerModel::TimeRole).toString();
    painter->setFont(smallFont);
    painter->setPen(scheme.onSurfaceVariant);
    const QString shownTime = smallMetrics.elidedText(time, Qt::ElideRight, textWidth);
    painter->drawText(QRect(box.left(), secondTop, textWidth, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      shownTime);
    if (index.data(GrowthLedgerModel::ReversedRole).toBool()) {
        // Measured from the elided time, so the mark follows what is really drawn. A time 100 wide
        // in a text width of 244 puts the mark at 108 and leaves it 136.
        const int after = smallMetrics.horizontalAdvance(shownTime) + 8;
        painter->setPen(scheme.error);
        painter->drawText(QRect(box.left() + after, secondTop, std::max(0, textWidth - after), smallMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(l10n::textOf(QStringLiteral("growth.reversed")), Qt::ElideRight,
                                                  std::max(0, textWidth - after)));
    }
}

// The model comes from the caller, so the page can change the rows without going through the view.
GrowthLedgerView::GrowthLedgerView(GrowthLedgerModel* model, QWidget* parent)
    : LedgerRowsView(model, new GrowthLedgerDelegate, parent) {
    setObjectName(QStringLiteral("growth-ledger-list"));
}

}  // namespace quillory::invite

#include "moc_growth_ledger_list.cpp"

/*
 * Paints list rows of one fixed height. paint() insets the row at both sides, lets paintEntry()
 * fill that box, then rules a divider, with the painter's state saved and restored around it all.
 */
#include "shared/controls/ledger_row_delegate.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QPainter>

namespace quillory::controls {
namespace {

constexpr int kLedgerRowSide = 4;

}  // namespace

LedgerRowDelegate::LedgerRowDelegate(int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}

void LedgerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect box = option.rect.adjusted(kLedgerRowSide, 0, -kLedgerRowSide, 0);
    paintEntry(painter, box, option, index);
    // Drawn after the entry, on the row's own bottom pixel line; of three rows, 0 and 1 get one
    // and 2 doesn't.
    if (index.row() + 1 < index.model()->rowCount()) {
        painter->fillRect(QRect(box.left(), option.rect.bottom(), box.width(), 1),
                          cards::cardTheme().tokens().divider);
    }
    painter->restore();
}

QSize LedgerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight_};
}

}  // namespace quillory::controls

#include "moc_ledger_row_delegate.cpp"

/*
 * Lets a ledger's list stand at its full height in a scrolling page, with no frame, scroll bar,
 * selection or focus of its own. Both size hints and the fixed height come from contentHeight().
 */
#include "shared/controls/ledger_rows_view.h"

namespace quillory::controls {

LedgerRowsView::LedgerRowsView(QAbstractItemModel* model, QAbstractItemDelegate* delegate, QWidget* parent)
    : StackedRowsView(parent) {
    // setItemDelegate takes no ownership; this parent is what deletes the delegate with the view.
    delegate->setParent(this);
    setItemDelegate(delegate);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setModel(model);
}

QSize LedgerRowsView::sizeHint() const { return {StackedRowsView::sizeHint().width(), contentHeight()}; }

QSize LedgerRowsView::minimumSizeHint() const { return {0, contentHeight()}; }

void LedgerRowsView::updateGeometries() {
    StackedRowsView::updateGeometries();
    // Rows came, went or changed height: the column gives the view their height.
    if (minimumHeight() != contentHeight() || maximumHeight() != contentHeight()) {
        // Fixing the height resizes the view, which brings updateGeometries round again; the
        // comparison above ends that round.
        setFixedHeight(contentHeight());
        updateGeometry();
    }
}

}  // namespace quillory::controls

#include "moc_ledger_rows_view.cpp"

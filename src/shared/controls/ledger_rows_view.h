#pragma once
// A ledger's painted rows standing in a page's scrolling column: as tall as
// its rows, so the page's scroll area scrolls it, and built on
// StackedRowsView, so a further page measures only the rows it inserts.
// A feature gives the model and the delegate that paints its entries.
//
//     view_ = new controls::LedgerRowsView(model_, new CreditLedgerDelegate);
//     historyLayout_->addWidget(view_);

#include "shared/controls/stacked_rows_view.h"

namespace quillory::controls {

class LedgerRowsView : public StackedRowsView {
    Q_OBJECT

public:
    // The view owns the delegate.
    LedgerRowsView(QAbstractItemModel* model, QAbstractItemDelegate* delegate, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void updateGeometries() override;
};

}  // namespace quillory::controls

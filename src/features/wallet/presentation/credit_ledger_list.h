#pragma once
// The credit ledger as a list model and the view that shows it inside the
// ledger page's scrolling column: rows are painted by a delegate, never made
// as widgets, and each further page is inserted as rows.

#include "features/wallet/domain/wallet_types.h"
#include "shared/controls/ledger_entries_model.h"
#include "shared/controls/ledger_rows_view.h"

#include <QStyledItemDelegate>

namespace quillory::wallet {

class CreditLedgerModel : public controls::LedgerEntriesModel<WalletLedgerItem> {
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        SubtitleRole,      // walletLedgerSubtitle in the installed language
        AmountRole,        // the signed amount
        BalanceAfterRole,  // formatCredits of the balance after
        CreditRole,        // the entry adds credits
    };

    using LedgerEntriesModel::LedgerEntriesModel;

    // DisplayRole: walletLedgerTitle.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

class CreditLedgerDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 76;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The shared ledger rows with the credit ledger's delegate.
class CreditLedgerView : public controls::LedgerRowsView {
    Q_OBJECT

public:
    explicit CreditLedgerView(CreditLedgerModel* model, QWidget* parent = nullptr);
};

}  // namespace quillory::wallet

#pragma once
// The credit ledger as a list model and the view that shows it inside the
// ledger page's scrolling column: rows are painted by a delegate, never made
// as widgets, and each further page is inserted as rows.

#include "features/wallet/domain/wallet_types.h"
#include "shared/controls/ledger_entries_model.h"
#include "shared/controls/ledger_row_delegate.h"
#include "shared/controls/ledger_rows_view.h"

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

class CreditLedgerDelegate : public controls::LedgerRowDelegate {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 76;

    explicit CreditLedgerDelegate(QObject* parent = nullptr) : LedgerRowDelegate(kRowHeight, parent) {}

protected:
    void paintEntry(QPainter* painter, const QRect& box, const QStyleOptionViewItem& option,
                    const QModelIndex& index) const override;
};

// The shared ledger rows with the credit ledger's delegate.
class CreditLedgerView : public controls::LedgerRowsView {
    Q_OBJECT

public:
    explicit CreditLedgerView(CreditLedgerModel* model, QWidget* parent = nullptr);
};

}  // namespace quillory::wallet

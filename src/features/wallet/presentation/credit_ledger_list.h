#pragma once
// The credit ledger as a list model and the view that shows it inside the
// ledger page's scrolling column: rows are painted by a delegate, never made
// as widgets, and each further page is inserted as rows.

#include "features/wallet/domain/wallet_types.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

namespace quillory::wallet {

class CreditLedgerModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        SubtitleRole,      // walletLedgerSubtitle in the installed language
        AmountRole,        // the signed amount
        BalanceAfterRole,  // formatCredits of the balance after
        CreditRole,        // the entry adds credits
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: walletLedgerTitle.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const QList<WalletLedgerItem>& entries() const { return entries_; }
    void setEntries(QList<WalletLedgerItem> entries);
    void append(const QList<WalletLedgerItem>& entries);

private:
    QList<WalletLedgerItem> entries_;
};

class CreditLedgerDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 76;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// As tall as its rows: the page's scroll area scrolls it.
class CreditLedgerView : public QListView {
    Q_OBJECT

public:
    explicit CreditLedgerView(CreditLedgerModel* model, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void fitRows();
};

}  // namespace quillory::wallet

#pragma once
// An author's cash earnings: the balance and totals, the shares per academy
// role, the settlements, the ledger by month, this month's withdrawal and the
// history of withdrawals. A refresh asks the summary and the history at once,
// then the settlements and the ledger one after the other; a further page
// asked before the latest refresh is dropped, so nothing lists twice.

#include "features/wallet/domain/cash_money.h"
#include "features/wallet/domain/cash_types.h"
#include "features/wallet/presentation/cash_wallet_sections.h"
#include "features/wallet/presentation/wallet_page_services.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/controls/ledger_paging.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QToolButton;

namespace quillory::wallet {

class CashLedgerList;
class CashWithdrawDialog;

class CashWalletPage final : public QWidget {
    Q_OBJECT

public:
    explicit CashWalletPage(CashWalletPageServices services, QWidget* parent = nullptr);
    ~CashWalletPage() override;

    // Ends when every request it started has ended.
    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    QCoro::Task<void> loadMoreSettlements();
    // The modal dialog, opened and returned; none without a token.
    CashWithdrawDialog* openWithdrawDialog();
    void setFilter(CashLedgerFilter filter);

    bool isLoading() const { return loading_; }
    bool ledgerHasMore() const { return ledgerPaging_.hasMore(); }
    bool settlementsHasMore() const { return settlementPaging_.hasMore(); }
    bool settlementsTruncated() const { return truncated_; }
    const QList<CashLedgerItem>& ledger() const { return ledger_; }
    const QList<CashSettlementItem>& settlements() const { return settlements_; }
    CashLedgerFilter filter() const { return filter_; }
    int loads() const { return generation_; }

private:
    QWidget* buildAppBar();
    QCoro::Task<void> loadSummary(QString token, int generation);
    QCoro::Task<void> loadHistory(QString token, int generation);
    QCoro::Task<void> loadLedgerFirst(QString token, int generation);
    QString token() const;
    // The loaded entries replaced and formatted; then the ledger's rows made again from every
    // loaded entry, or only for the entries appended. The list shows them while the ledger shows.
    void resetLedger(QList<CashLedgerItem> items);
    void appendLedgerEntries(const QList<CashLedgerItem>& items);
    void regroupLedger();
    void appendLedgerRows(const QList<CashLedgerItem>& items);
    // The ledger card's head or foot made again in place, the rest of the page as it was.
    void renewLedgerHead();
    void renewLedgerFoot();
    void render();
    QWidget* card(const char* textKey, const QString& name, appearance::AppIconRole icon);
    QWidget* retryCard(const QString& text, const QColor& colour, const QString& name);
    QWidget* signedOutCard();

    CashWalletPageServices services_;
    int generation_ = 0;
    bool summaryDone_ = false;
    std::optional<CashSummary> summary_;
    bool historyDone_ = false;
    QList<CashWithdrawRequest> history_;
    QList<CashLedgerItem> ledger_;
    QList<CashSettlementItem> settlements_;
    // Their first pages come with the page's load; a refresh drops the further pages asked before it.
    controls::LedgerPaging ledgerPaging_;
    controls::LedgerPaging settlementPaging_;
    bool loading_ = true;
    bool truncated_ = false;
    std::optional<QString> error_;
    CashLedgerFilter filter_ = CashLedgerFilter::all;
    // Every loaded entry formatted once, and the month groups of the filtered ones.
    QList<CashLedgerEntry> ledgerEntries_;
    QList<CashRow> ledgerRows_;
    std::optional<QString> ledgerMonth_;
    // The ledger card's ends on screen, which a further page or a filter renews in place;
    // the list holds the rows between them only while they show.
    QPointer<CashLedgerHead> ledgerHead_;
    QPointer<CashLedgerFoot> ledgerFoot_;
    bool ledgerShown_ = false;

    QToolButton* refresh_ = nullptr;
    CashLedgerList* list_ = nullptr;
};

}  // namespace quillory::wallet

#pragma once
// The credit ledger, page by page in server order, filtered by direction.
// A first page that answers after the filter changed or a later refresh
// started is dropped, so income never lists under spending; a further page
// asked before a refresh is dropped too.

#include "features/wallet/domain/wallet_types.h"
#include "features/wallet/presentation/wallet_page_services.h"
#include "shared/controls/ledger_paging.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace quillory::wallet {

class CreditLedgerModel;
class CreditLedgerView;

class CreditLedgerPage final : public QWidget {
    Q_OBJECT

public:
    explicit CreditLedgerPage(WalletPageServices services, QWidget* parent = nullptr);
    ~CreditLedgerPage() override;

    // Whether more pages follow the one the server reported.
    static bool hasMoreAfter(const WalletLedgerPage& page);
    static WalletLedgerDirection directionOfTab(int index);

    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    // Switches the filter and loads its first page; nothing for the current one.
    QCoro::Task<void> selectDirection(WalletLedgerDirection direction);

    WalletLedgerDirection direction() const { return direction_; }
    CreditLedgerModel* model() const { return model_; }
    QTabBar* tabs() const { return tabs_; }
    bool isLoadingFirst() const { return paging_.isLoadingFirst(); }
    bool isLoadingMore() const { return paging_.isLoadingMore(); }
    bool hasMore() const { return paging_.hasMore(); }
    int nextPage() const { return paging_.nextPage(); }
    const std::optional<QString>& error() const { return error_; }

private:
    QWidget* buildAppBar();
    QWidget* buildContent();
    QCoro::Task<void> loadFirst();
    void render();

    WalletPageServices services_;
    WalletLedgerDirection direction_ = WalletLedgerDirection::all;
    // A refresh or a filter switch starts a new round; older replies are dropped.
    controls::LedgerPaging paging_;
    std::optional<QString> error_;
    std::optional<QString> lastSettlement_;

    CreditLedgerModel* model_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* signedOut_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* errorText_ = nullptr;
    QWidget* empty_ = nullptr;
    CreditLedgerView* view_ = nullptr;
    QWidget* footer_ = nullptr;
    QPushButton* more_ = nullptr;
    QWidget* moreBusy_ = nullptr;
};

}  // namespace quillory::wallet

#pragma once
// The AI credit wallet: the balance with its status, the month's use and the
// reserve, the credit rules of the AI capabilities and the way into the
// ledger. Each load asks the balance and the rules at once and apart; only
// the latest load's answers show, and only its balance ends the spinner.
// Every new AI settlement reloads the page once.

#include "features/wallet/domain/wallet_types.h"
#include "features/wallet/presentation/wallet_page_services.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace quillory::wallet {

class WalletPage final : public QWidget {
    Q_OBJECT

public:
    explicit WalletPage(WalletPageServices services, QWidget* parent = nullptr);
    ~WalletPage() override;

    // Starts a load; ends when both of its requests have ended.
    QCoro::Task<void> refresh();

    bool isLoading() const { return loading_; }
    // How many loads started, the first included.
    int loads() const { return generation_; }

private:
    enum class Rules { pending, failed, done };

    QWidget* buildAppBar();
    QCoro::Task<void> loadBalance(QString token, int generation);
    QCoro::Task<void> loadRules(QString token, int generation);
    void settled();
    void render();
    QWidget* signedOutCard();
    QWidget* balanceSection(const WalletBalance& balance);
    QWidget* usageSection(const WalletBalance& balance);
    QWidget* rulesSection();
    QWidget* ledgerSection();

    WalletPageServices services_;
    int generation_ = 0;
    bool loading_ = false;
    bool balanceDone_ = false;
    std::optional<WalletBalance> balance_;
    Rules rules_ = Rules::pending;
    QList<CreditCapability> capabilities_;
    std::optional<QString> lastSettlement_;

    QToolButton* refresh_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* sections_ = nullptr;
};

}  // namespace quillory::wallet

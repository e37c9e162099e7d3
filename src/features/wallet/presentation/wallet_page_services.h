#pragma once
// What the route builders hand the wallet pages.

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace quillory::app {
class AppNavigator;
class AppToastService;
}  // namespace quillory::app

namespace quillory::wallet {

class WalletRepository;
class WalletWatch;

struct WalletPageServices {
    std::shared_ptr<WalletRepository> repository;
    std::shared_ptr<WalletWatch> watch;
    // Where a failed further page is told; none: nowhere.
    std::shared_ptr<const app::AppToastService> toast;
    // Opens a named route above the page with its query.
    std::function<void(const QString& routeName, const QList<std::pair<QString, QString>>& query)> openRoute;
    // The route stack the back button pops; none hides it.
    std::function<app::AppNavigator*()> navigator;
};

}  // namespace quillory::wallet

namespace quillory::wallet {

class CashRepository;
class CashWithdrawPendingKeys;

struct CashWalletPageServices {
    std::shared_ptr<CashRepository> repository;
    // Where an unresolved withdrawal's key outlives its dialog; none: in the dialog only.
    std::shared_ptr<CashWithdrawPendingKeys> pendingKeys;
    std::shared_ptr<WalletWatch> watch;
    std::shared_ptr<const app::AppToastService> toast;
    std::function<void(const QString& routeName, const QList<std::pair<QString, QString>>& query)> openRoute;
    std::function<app::AppNavigator*()> navigator;
    // Cash is never offered on iOS: the page asks nothing there.
    bool isIOS = false;
};

}  // namespace quillory::wallet

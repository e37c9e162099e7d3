#include "app/modular/modules/wallet_app_module.h"

namespace quillory::app {

WalletAppModule::WalletAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("wallet"), QStringLiteral("Wallet"), QStringLiteral("/wallet"),
                      QStringLiteral("AI credits and cash earnings.")},
          4,
          {
         {QStringLiteral("wallet-home"), QStringLiteral("/wallet")},
         {QStringLiteral("wallet-ledger"), QStringLiteral("/wallet/ledger")},
         {QStringLiteral("cash-wallet-home"), QStringLiteral("/cash-wallet")}
          }) {}

}  // namespace quillory::app

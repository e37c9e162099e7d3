#pragma once
// The wallet pages' watch over the process-wide session and the latest AI
// billing settlement.

#include "features/wallet/presentation/wallet_watch.h"

namespace quillory::app {

class AppWalletWatch final : public wallet::WalletWatch {
    Q_OBJECT

public:
    explicit AppWalletWatch(QObject* parent = nullptr);

    QString accessToken() const override;
    QString accountId() const override;
    bool signedIn() const override;
    bool cashWalletEligible() const override;
    std::optional<QString> settlement() const override;
};

}  // namespace quillory::app

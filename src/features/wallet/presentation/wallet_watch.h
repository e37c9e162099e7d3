#pragma once
// What the wallet pages watch: the session's access token and the latest AI
// billing settlement. The AI feature stands above the wallet, so the
// composition root hands both in through this one interface.

#include <QObject>
#include <QString>

#include <optional>

namespace quillory::wallet {

class WalletWatch : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~WalletWatch() override;

    // Blank while signed out.
    virtual QString accessToken() const = 0;
    // The signed-in account's id; blank while signed out.
    virtual QString accountId() const { return QString(); }
    // A signed-in session, whether or not its token is present.
    virtual bool signedIn() const { return !accessToken().trimmed().isEmpty(); }
    // The signed-in identity may open the cash wallet.
    virtual bool cashWalletEligible() const { return false; }
    // A text that tells one settlement from another; none before the first.
    virtual std::optional<QString> settlement() const = 0;

Q_SIGNALS:
    void sessionChanged();
    // Also for a settlement equal to the last: the pages compare.
    void settled();
};

}  // namespace quillory::wallet

/*
 * Wires the wallet repositories to a local server and hands wallet pages their services, so a test
 * steers a page by queueing replies and changing the watch, then reads back the requests and
 * routes it caused. Both repositories share one configuration and one network manager. The page
 * gets the same watch object the test holds, so a new session or settlement reaches an open page
 * through a signal. The rig has to outlive the pages built from it, because their route callback
 * writes into it.
 */
#pragma once
// A wallet page over the real repository and the local account server, with
// a watch the test sets and the routes the page opened.

#include "fake_quillory_server.h"
#include "wallet_replies.h"

#include "features/user/domain/user_auth_feature_config.h"
#include "features/wallet/data/quillory_cash_repository.h"
#include "features/wallet/data/quillory_wallet_repository.h"
#include "features/wallet/presentation/wallet_page_services.h"
#include "features/wallet/presentation/wallet_watch.h"

#include <QNetworkAccessManager>
#include <QStringList>

namespace wallet_page_rig {

using namespace quillory;

inline const QString kBalancePath = QStringLiteral("/wallet/balance");
inline const QString kRulesPath = QStringLiteral("/credit/capabilities");
inline const QString kLedgerPath = QStringLiteral("/wallet/ledger");

class TestWalletWatch final : public wallet::WalletWatch {
public:
    QString accessToken() const override { return token; }
    // An empty token means signed out, and the id is then blank although the account field keeps
    // its value.
    QString accountId() const override { return token.isEmpty() ? QString() : account; }
    std::optional<QString> settlement() const override { return latest; }
    bool cashWalletEligible() const override { return eligible; }

    // The token is stored before the signal, so a directly connected slot already reads the new
    // session. Assigning the field instead changes it silently, which suits setup before a page
    // exists.
    void signIn(const QString& next) {
        token = next;
        Q_EMIT sessionChanged();
    }
    // Emits on every call, even for a repeated value, so telling duplicates apart is left to the
    // listener.
    void settle(const QString& value) {
        latest = value;
        Q_EMIT settled();
    }

    QString token;
    QString account = QStringLiteral("u1");
    std::optional<QString> latest;
    bool eligible = true;
};

struct WalletPageRig {
    WalletPageRig() {
        user::UserDeploymentSettings settings = user::UserDeploymentSettings::shipped();
        // With both addresses replaced, the production environment chosen below still leads to the
        // local server.
        settings.developmentApiBaseUrl = server.apiBaseUrl();
        settings.productionApiBaseUrl = server.apiBaseUrl();
        auto config = std::make_shared<user::UserAuthFeatureConfig>(user::UserBackendEnvironment::remoteProd,
                                                                    settings, QStringLiteral("en"));
        auto network = std::make_shared<QNetworkAccessManager>();
        repository = std::make_shared<wallet::QuilloryWalletRepository>(config, network);
        cashRepository = std::make_shared<wallet::QuilloryCashRepository>(config, network);
        watch = std::make_shared<TestWalletWatch>();
        watch->token = QStringLiteral("tok-1");
    }

    wallet::WalletPageServices services() {
        wallet::WalletPageServices made;
        made.repository = repository;
        made.watch = watch;
        // Capturing this ties the callback to the rig's address. One query pair is logged as
        // "user-login?from=/wallet".
        made.openRoute = [this](const QString& name, const QList<std::pair<QString, QString>>& query) {
            QString line = name;
            for (const auto& [key, value] : query) line += QStringLiteral("?%1=%2").arg(key, value);
            routes.append(line);
        };
        return made;
    }

    wallet::CashWalletPageServices cashServices(bool isIOS = false) {
        const wallet::WalletPageServices shared = services();
        wallet::CashWalletPageServices made;
        made.repository = cashRepository;
        made.watch = watch;
        made.openRoute = shared.openRoute;
        made.isIOS = isIOS;
        return made;
    }

    int requestsTo(const QString& path) const { return int(server.requestsTo(QStringLiteral("GET"), path).size()); }

    // Declared first and so destroyed last, after the rig has let go of the repositories that talk
    // to it.
    test::FakeQuilloryServer server;
    std::shared_ptr<wallet::QuilloryWalletRepository> repository;
    std::shared_ptr<wallet::QuilloryCashRepository> cashRepository;
    std::shared_ptr<TestWalletWatch> watch;
    QStringList routes;
};

}  // namespace wallet_page_rig

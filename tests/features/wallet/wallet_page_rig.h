#pragma once
// A wallet page over the real repository and the local account server, with
// a watch the test sets and the routes the page opened.

#include "fake_quillory_server.h"
#include "wallet_replies.h"

#include "features/user/domain/user_auth_feature_config.h"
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
    std::optional<QString> settlement() const override { return latest; }

    void signIn(const QString& next) {
        token = next;
        Q_EMIT sessionChanged();
    }
    void settle(const QString& value) {
        latest = value;
        Q_EMIT settled();
    }

    QString token;
    std::optional<QString> latest;
};

struct WalletPageRig {
    WalletPageRig() {
        user::UserDeploymentSettings settings = user::UserDeploymentSettings::shipped();
        settings.developmentApiBaseUrl = server.apiBaseUrl();
        settings.productionApiBaseUrl = server.apiBaseUrl();
        auto config = std::make_shared<user::UserAuthFeatureConfig>(user::UserBackendEnvironment::remoteProd,
                                                                    settings, QStringLiteral("en"));
        repository = std::make_shared<wallet::QuilloryWalletRepository>(config, std::make_shared<QNetworkAccessManager>());
        watch = std::make_shared<TestWalletWatch>();
        watch->token = QStringLiteral("tok-1");
    }

    wallet::WalletPageServices services() {
        wallet::WalletPageServices made;
        made.repository = repository;
        made.watch = watch;
        made.openRoute = [this](const QString& name, const QList<std::pair<QString, QString>>& query) {
            QString line = name;
            for (const auto& [key, value] : query) line += QStringLiteral("?%1=%2").arg(key, value);
            routes.append(line);
        };
        return made;
    }

    int requestsTo(const QString& path) const { return int(server.requestsTo(QStringLiteral("GET"), path).size()); }

    test::FakeQuilloryServer server;
    std::shared_ptr<wallet::QuilloryWalletRepository> repository;
    std::shared_ptr<TestWalletWatch> watch;
    QStringList routes;
};

}  // namespace wallet_page_rig

#pragma once
// The product's root view over the default modules on a fresh profile, the
// account server being the local fake; with a refresh token in the keyring
// it signs in at start-up.

#include "fake_quillory_server.h"
#include "fake_secure_storage.h"
#include "fresh_product_profile.h"

#include "app/app_root_view.h"
#include "app/modular/default_app_registry.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/domain/user_auth_feature_config.h"

#include <memory>
#include <optional>

namespace booted_user_product {

inline std::shared_ptr<quillory::user::UserAuthFeatureConfig> accountServerConfig(const QString& base) {
    quillory::user::UserDeploymentSettings settings = quillory::user::UserDeploymentSettings::shipped();
    settings.developmentApiBaseUrl = base;
    settings.productionApiBaseUrl = base;
    return std::make_shared<quillory::user::UserAuthFeatureConfig>(quillory::user::UserBackendEnvironment::remoteProd,
                                                                   settings, QStringLiteral("en"));
}

struct BootedProduct {
    BootedProduct(quillory::test::FakeQuilloryServer& server, const std::optional<QString>& refreshToken) {
        quillory::app::AppRootViewOptions options;
        options.modules = std::make_shared<const quillory::app::AppRegistry>(
            quillory::app::buildDefaultAppRegistry(accountServerConfig(server.apiBaseUrl())));
        options.bootstrap = profile.bootstrapOptions();
        auto keyring = std::make_shared<quillory::test::FakeSecureStorage>();
        if (refreshToken) {
            keyring->values.insert(quillory::user::SecureUserTokenStore::refreshTokenKey(), *refreshToken);
        }
        options.bootstrap.shell.secureStorage = keyring;
        options.session = &session;
        view = std::make_unique<quillory::app::AppRootView>(std::move(options));
        view->resize(1000, 700);
        view->show();
    }
    ~BootedProduct() {
        view.reset();
        session.dispose();
    }

    quillory::test::FreshProductProfile profile;
    quillory::user::UserSessionNotifier session;
    std::unique_ptr<quillory::app::AppRootView> view;
};

}  // namespace booted_user_product

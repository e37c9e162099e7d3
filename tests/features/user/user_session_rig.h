/*
 * Wires the account repository, controller and notifier to a fake server and in-memory stores, so
 * a page test can act through session and then read the server's requests, the stores and the
 * recorded moves. Route changes arrive either through the navigator or through the closures from
 * navigation(), and both append to the same list, which keeps their order. The parts hold pointers
 * to one another and the closures capture the rig itself, so it has to stay in place and outlive
 * the page under test.
 */
#pragma once
// The session the account pages watch, over the real account client and the
// local server, and a navigator that records where a page went.

#include "fake_quillory_server.h"
#include "fake_single_shot_timer.h"

#include "features/user/application/quillory_user_auth_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "features/user/presentation/user_auth_navigation.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_navigator.h"
#include "shell/app_secure_store.h"
#include "shell/toast_overlay.h"
#include "shown_toasts.h"

#include <QLabel>
#include <QNetworkAccessManager>

namespace user_session_rig {

using namespace quillory;

// canPop says whether a route lies below.
class RecordingNavigator final : public app::AppNavigator {
public:
    bool canPop() const override { return poppable; }
    // Records the move and reports success even when poppable is false; that flag changes only the
    // answer of canPop. maybePop comes through here too, so both leave the same "pop" line.
    bool pop(const QVariant& = {}) override {
        moves.append(QStringLiteral("pop"));
        return true;
    }
    bool maybePop() override { return pop(); }
    void go(const QString& location) override { moves.append(QStringLiteral("go ") + location); }

    bool poppable = true;
    QStringList moves;
};

// The order of the members matters. The repository keeps a pointer to network, and session one to
// the controller, so each of these users is declared after what it points to and is destroyed
// before it.
struct UserSessionRig {
    explicit UserSessionRig(const QString& language, user::DesktopSocialCodeSource browser = {}) {
        user::UserDeploymentSettings settings = user::UserDeploymentSettings::shipped();
        // Both addresses point at the local server, so the requests go there whichever of the two
        // the environment selects.
        settings.developmentApiBaseUrl = server.apiBaseUrl();
        settings.productionApiBaseUrl = server.apiBaseUrl();
        config = std::make_shared<user::UserAuthFeatureConfig>(user::UserBackendEnvironment::remoteProd,
                                                               settings, language);
        repository = std::make_shared<user::QuilloryUserAuthRepository>(
            config, std::make_shared<user::SecureUserTokenStore>(secure), &network, std::move(browser));
        user::UserSessionControllerServices services;
        services.repository = repository;
        services.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
        services.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
        services.timer = std::make_shared<quillory::test::FakeSingleShotTimer>();
        controller = std::make_unique<user::UserSessionController>(std::nullopt, std::move(services));
        session.init(controller.get());
    }
    // Runs before any member is destroyed, so the notifier lets go of the controller while both
    // still exist.
    ~UserSessionRig() { session.dispose(); }

    // Where the page's moves go: "push <name>?<key>=<value>", "push <name>/<parameter>=<value>",
    // "goNamed <name>", "go <location>", "pop".
    user::UserAuthNavigation navigation() {
        user::UserAuthNavigation moves;
        moves.navigator = [this]() -> app::AppNavigator* { return &navigator; };
        moves.pushNamed = [this](const QString& name, const user::UserAuthQuery& query) {
            QString line = QStringLiteral("push ") + name;
            // Every pair is written with its own question mark: the name login with from=home
            // gives "push login?from=home", and a second pair adds another "?key=value".
            for (const auto& [key, value] : query) line += QStringLiteral("?%1=%2").arg(key, value);
            navigator.moves.append(line);
        };
        moves.pushNamedWithPath = [this](const QString& name, const QHash<QString, QString>& pathParameters) {
            QString line = QStringLiteral("push ") + name;
            // QHash has no fixed order, so with several parameters the parts of the line may come
            // in any order.
            for (auto parameter = pathParameters.cbegin(); parameter != pathParameters.cend(); ++parameter) {
                line += QStringLiteral("/%1=%2").arg(parameter.key(), parameter.value());
            }
            navigator.moves.append(line);
        };
        moves.goNamed = [this](const QString& name) {
            navigator.moves.append(QStringLiteral("goNamed ") + name);
        };
        return moves;
    }

    quillory::test::FakeQuilloryServer server;
    // Kept as members so that a test can fill the stores beforehand or look into them afterwards,
    // apart from the session.
    std::shared_ptr<app::MemoryAppSecureStore> secure = std::make_shared<app::MemoryAppSecureStore>();
    std::shared_ptr<platform::MemoryPreferenceStore> preferences =
        std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<user::UserAuthFeatureConfig> config;
    QNetworkAccessManager network;
    std::shared_ptr<user::QuilloryUserAuthRepository> repository;
    std::unique_ptr<user::UserSessionController> controller;
    user::UserSessionNotifier session;
    RecordingNavigator navigator;
};

// The texts of the toasts shown in window.
}  // namespace user_session_rig

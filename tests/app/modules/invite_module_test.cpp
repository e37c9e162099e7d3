// The invite module: the invitation client over the account configuration's
// current base, the session view, and the binder started at registration,
// which binds a code left by an invitation link; its three built routes.

#include "fake_social_server.h"
#include "task_runner.h"
#include "test_registry.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/invite_app_module.h"
#include "app/modular/modules/invite_module_services.h"
#include "app/router/app_location.h"
#include "features/invite/application/invite_session.h"
#include "features/invite/application/pending_personal_invite_binder.h"
#include "features/invite/data/invite_repository.h"
#include "features/invite/data/pending_personal_invite_store.h"
#include "features/invite/presentation/invite_entry_page.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_clipboard_service.h"

#include <QTest>

using namespace quillory;
using namespace quillory::app;

namespace invite_module_test {

// A clipboard with nothing on it: both reads answer with empty optionals, and a copy is accepted
// and dropped.
class EmptyClipboard final : public AppClipboardService {
public:
    QCoro::Task<std::optional<QString>> readText() override { co_return std::nullopt; }
    QCoro::Task<AppClipboardContent> readContent() override {
        AppClipboardContent content{std::nullopt, std::nullopt};
        co_return content;
    }
    QCoro::Task<void> copyText(QString) override { co_return; }
};

}  // namespace invite_module_test

class InviteModuleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void registersTheClientTheSessionAndAStartedBinder() {
        // The server and the session are declared before the registry, so they are destroyed after
        // it and outlast the services that use them.
        test::FakeSocialServer server;
        test::SocialTestSession session(server);
        server.signIn(*session.controller, QStringLiteral("u1"), {{"nickname", "Ann"}});
        server.respond(QStringLiteral("GET"), QStringLiteral("/invite/me"),
                       [](const test::FakeSocialServer::Request&, int) {
                           return test::FakeSocialServer::ok({{"code", "MINE22"}, {"status", "active"}});
                       },
                       test::FakeSocialServer::Access::signedIn);
        // The answer to the bind names an inviter, u9, which the first answer for the same user
        // lacks.
        server.respond(QStringLiteral("PUT"), QStringLiteral("/invite/inviter"),
                       [](const test::FakeSocialServer::Request&, int) {
                           return test::FakeSocialServer::ok(
                               {{"code", "MINE22"}, {"status", "active"}, {"inviter", {{"userId", "u9"}}}});
                       },
                       test::FakeSocialServer::Access::signedIn);
        // Kept in a variable because three places must see the same contents: the code saved next,
        // the module's services through the registry, and the read at the end of the binding
        // check.
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        // The code has to be stored before registerServices runs, since this test expects the
        // binder to pick it up on being started there. The store object itself is a temporary;
        // what it saves stays in the shared preferences.
        invite::PendingPersonalInviteStore(*preferences).save(QStringLiteral("ABC234"));
        AppServiceRegistry registry;
        registry.registerSingleton(session.config);
        registry.registerSingleton(session.controller);
        registry.registerSingleton<platform::PreferenceStore>(preferences);
        InviteAppModule module;
        QVERIFY(!module.servicesPending());
        test::run(module.registerServices(registry));
        // Skips the three singletons the test registered itself (config, controller, preferences).
        // What is left must be exactly these three names in this order, so one more or one fewer
        // registration fails.
        QCOMPARE(registry.singletonTypeNames().mid(3),
                 QStringList({"InviteRepository", "InviteSession", "PendingPersonalInviteBinder"}));

        // The bind is not part of the task awaited above, so the test waits for its request to
        // arrive instead of expecting it at once.
        QVERIFY(server.waitForRequests(QStringLiteral("PUT"), QStringLiteral("/invite/inviter"), 1));
        const auto binding = server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/invite/inviter"));
        // A body without a source yields the empty default, which fails the comparison with a
        // readable message instead of throwing.
        QCOMPARE(binding.first().body.value("source", std::string()), std::string("deep_link"));
        // The request reaches the server before its answer has been dealt with, so the removal of
        // the stored code is polled for. A new store over the same preferences shows that the
        // removal was written there and not just remembered by the binder.
        QTRY_COMPARE(invite::PendingPersonalInviteStore(*preferences).read(), std::nullopt);

        const std::shared_ptr<invite::InviteSession> view = registry.get<invite::InviteSession>();
        QVERIFY(view->isAuthenticated());
        QVERIFY(!view->isRestoring());
        QCOMPARE(view->displayName(), std::optional<QString>(QStringLiteral("Ann")));
        int heard = 0;
        // The listener holds the counter by reference. The counter is declared after the registry
        // and the view and dies before them, which is why the listener is taken off again below.
        const int listener = view->addListener([&heard] { ++heard; });
        test::run(session.controller->signOut());
        // Asks for at least one notice, not an exact number, so a sign-out that changes the state
        // in several steps passes too.
        QVERIFY(heard > 0);
        QVERIFY(!view->accessToken().has_value());
        view->removeListener(listener);

        // Registered only now, as an earlier registration would have put one more name into the
        // list compared above.
        registry.registerSingleton<AppClipboardService>(std::make_shared<invite_module_test::EmptyClipboard>());
        QStringList available;
        for (const AppRouteSpec& route : module.buildRoutes(registry)) {
            // Routes that are not available are passed over, so the module may list further ones
            // without upsetting this check. The order of the available ones does count.
            if (route.available) available << route.name;
        }
        QCOMPARE(available, QStringList({"invite-center", "invite-relations", "invite-share", "entity-share",
                                         "invite-entry"}));
        test::run(registry.dispose());
    }

    // One config object is asked twice with only its environment changed in between. The second
    // answer must be the development address, so the function has to read the environment on each
    // call and may not keep the first result.
    void theApiBaseFollowsTheEnvironment() {
        user::UserDeploymentSettings settings = user::UserDeploymentSettings::shipped();
        settings.developmentApiBaseUrl = QStringLiteral("https://dev.example.test/api");
        settings.productionApiBaseUrl = QStringLiteral("https://example.test/api");
        user::UserAuthFeatureConfig config(user::UserBackendEnvironment::remoteProd, settings, QStringLiteral("en"));
        QCOMPARE(inviteApiBaseUrl(config), QStringLiteral("https://example.test/api"));
        config.setEnvironment(user::UserBackendEnvironment::remoteDev);
        QCOMPARE(inviteApiBaseUrl(config), QStringLiteral("https://dev.example.test/api"));
    }
};

QUILLORY_TEST_CLASS(InviteModuleTest)
#include "invite_module_test.moc"

// The message module over the community module's social client: the
// repository, the two composites and the unread controller, and the counts
// that reach the mine page once a user is signed in.

#include "fake_social_server.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_registry.h"

#include "app/modular/app_registry.h"
#include "app/modular/app_service_registry.h"
#include "app/modular/modules/community_app_module.h"
#include "app/modular/modules/message_app_module.h"
#include "features/library/presentation/library_mine_page.h"
#include "features/message/application/message_unread_controller.h"
#include "features/message/application/message_unread_notifier.h"
#include "features/message/data/quillory_message_repository.h"
#include "features/message/domain/composite_message_action_provider.h"
#include "features/message/domain/composite_message_route_resolver.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/user_token_store.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "platform/preferences/preference_store.h"
#include "core/app_error.h"

#include <QLabel>
#include <QTest>

using namespace quillory;
using namespace quillory::app;

namespace message_module_test {

// Bootstrap options around a registry the caller may already have filled. The shell step does
// nothing, so these tests need no real shell services. The caller keeps its own pointer when it
// wants to look into the registry afterwards.
AppBootstrapOptions over(std::shared_ptr<AppServiceRegistry> registry) {
    AppBootstrapOptions options;
    options.registry = std::move(registry);
    options.shellServices = [](std::shared_ptr<AppServiceRegistry>) -> QCoro::Task<void> { co_return; };
    return options;
}

// Each count as the server answers it: all 7, trend 3, system 2, private 2.
test::FakeSocialServer::Reply countReply(const test::FakeSocialServer::Request& request, int) {
    // A request without a type becomes an empty string, matches none of the names and so gets the
    // full count, 7, which is also 3 + 2 + 2.
    const QString type = request.queryValue(QStringLiteral("type")).value_or(QString());
    const int total = type == u"trend" ? 3 : type == u"system" ? 2 : type == u"user" ? 2 : 7;
    // The list is empty while the total is not, so a count taken from the length of the list would
    // come out as 0.
    return test::FakeSocialServer::ok({{"data", json::Json::array()}, {"total", total}});
}

}  // namespace message_module_test

using namespace message_module_test;

class MessageModuleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void withoutTheSocialClientItsStepFails() {
        // The message module stands alone here and the registry is empty, so nothing can provide
        // the social client it looks up.
        const AppRegistry modules({std::make_shared<MessageAppModule>()}, QStringLiteral("message"));
        try {
            test::run(modules.bootstrap(over(std::make_shared<AppServiceRegistry>())));
            // Reached only if the bootstrap does not throw; without it a bootstrap that went
            // through would pass unnoticed.
            QFAIL("the bootstrap went on without a social client");
        } catch (const AppError& error) {
            // The message names the failed step first, with the module's id in it, and then the
            // service that was not found.
            QCOMPARE(error.message(), QStringLiteral("Bootstrap failed at module:message: "
                                                     "Service not registered: QuillorySocialClient"));
        }
    }

    void aSignedInUsersCountsReachTheMinePage() {
        test::FakeSocialServer server;
        server.respond(QStringLiteral("GET"), QStringLiteral("/message"), &countReply);
        test::SocialTestSession session(server);
        server.signIn(*session.controller, QStringLiteral("u-1"), {{"nickname", "Mira"}});
        // Drops what the sign-in sent, so the message requests examined below all come from the
        // unread counts.
        server.clearRequests();
        auto registry = std::make_shared<AppServiceRegistry>();
        registry->registerSingleton(session.config);
        registry->registerSingleton(session.controller);
        registry->registerSingleton<user::UserTokenStore>(session.tokens);
        registry->registerSingleton<platform::PreferenceStore>(std::make_shared<platform::MemoryPreferenceStore>());
        // The community module brings the social client that the message module's services need;
        // the position check below holds the two to that order.
        const AppRegistry modules({std::make_shared<CommunityAppModule>(), std::make_shared<MessageAppModule>()},
                                  QStringLiteral("message"));
        test::run(modules.bootstrap(over(registry)));
        const QStringList names = registry->singletonTypeNames();
        const qsizetype repository = names.indexOf(QStringLiteral("MessageRepository"));
        // An absent name has the index -1, which is greater than no other index, so this also
        // fails when the repository was never registered.
        QVERIFY(repository > names.indexOf(QStringLiteral("QuillorySocialClient")));
        // The four must stand next to each other in this order, with nothing registered in
        // between.
        QCOMPARE(names.mid(repository, 4), QStringList({"MessageRepository", "CompositeMessageRouteResolver",
                                                        "CompositeMessageActionProvider", "MessageUnreadController"}));
        // The registry hands out the interface; the cast makes sure that the object behind it is
        // the server-backed repository.
        QVERIFY(std::dynamic_pointer_cast<message::QuilloryMessageRepository>(registry->get<message::MessageRepository>()));
        // The community's contributions come first in its registration, and the composite asks them.
        message::MessageItem academyLink;
        // A link into the community, which its own resolver should turn into the detail route.
        academyLink.referId = QStringLiteral("/community/7");
        QCOMPARE(registry->get<message::CompositeMessageRouteResolver>()->resolve(academyLink)->routeName,
                 QStringLiteral("community-detail"));
        QCOMPARE(registry->getAll<message::MessageActionProvider>().size(), std::size_t(1));

        // What the root view does once the bootstrap is over and the user is known.
        const auto unread = registry->get<message::MessageUnreadController>();
        // The repository goes in before the user id, so that the counts wanted once the user is
        // known have something to go through.
        unread->notifier().init(registry->get<message::MessageRepository>());
        unread->notifier().setUserId(session.controller->state().identity->id);
        // All four at once, not after the 30 s tick.
        QVERIFY(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/message"), 4));
        QStringList kinds;
        for (const auto& request : server.requestsTo(QStringLiteral("GET"), QStringLiteral("/message"))) {
            // The user id set above must travel with each count request.
            QCOMPARE(request.queryValue(QStringLiteral("uid")), std::optional<QString>(QStringLiteral("u-1")));
            kinds << request.queryValue(QStringLiteral("type")).value_or(QStringLiteral("all"));
        }
        // The four requests may arrive in any order, so the kinds are sorted before they are
        // compared. One without a type is listed as "all".
        kinds.sort();
        QCOMPARE(kinds, QStringList({"all", "system", "trend", "user"}));
        // A request seen by the server is not yet an answer taken in, so the value is polled for.
        // The 7 is the reply to the request without a type.
        QTRY_COMPARE(unread->notifier().value().allCount, qint64(7));

        // Declared before the page, and so destroyed after it: language and look hold for the
        // page's whole life.
        const test::ScopedLanguage texts(QStringLiteral("en"));
        const test::ScopedProductLook look;
        // The page gets the very controller the registry holds, so the badge shows the count
        // fetched above and not one of its own.
        library::LibraryMinePage page({.session = session.controller, .unread = unread});
        page.resize(420, 820);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QWidget* messages = page.findChild<QWidget*>(QStringLiteral("mine-messages-entry"));
        QVERIFY(messages != nullptr);
        // Searched for inside the messages entry only, so a badge of the same name elsewhere on
        // the page cannot satisfy the check.
        auto* badge = messages->findChild<QLabel*>(QStringLiteral("mine-unread-badge"));
        QVERIFY(badge != nullptr);
        QCOMPARE(badge->text(), QStringLiteral("7"));
        test::saveProductScreenshot(page, QStringLiteral("message/mine-unread-count"));

        // The local pointer keeps the controller alive past the disposal, so its notifier can
        // still be asked. It must be disposed of and no longer polling, or its timer would go on
        // asking the server.
        test::run(registry->dispose());
        QVERIFY(unread->notifier().isDisposed());
        QVERIFY(!unread->notifier().isPolling());
    }
};

QUILLORY_TEST_CLASS(MessageModuleTest)
#include "message_module_test.moc"

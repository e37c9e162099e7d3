// The community module over the account services: one social client, closed
// when the registry is disposed.

#include "fake_social_server.h"
#include "fresh_product_profile.h"
#include "task_runner.h"
#include "test_registry.h"

#include "app/modular/app_registry.h"
#include "app/modular/app_service_registry.h"
#include "app/modular/default_app_registry.h"
#include "app/startup/after_first_paint.h"
#include "app/modular/modules/community_app_module.h"
#include "app/modular/modules/forum_article_composer.h"
#include "core/uncaught_failure.h"
#include "features/community/data/forum_repository.h"
#include "l10n/app_localizations.h"
#include "shell/app_toast_service.h"
#include "shown_toasts.h"
#include "features/community/application/community_category_catalog.h"
#include "features/community/data/academy_master_repository.h"
#include "features/community/data/community_category_repository.h"
#include "features/community/data/community_cooperation_repository.h"
#include "features/community/data/community_notice_repository.h"
#include "features/community/data/moderation_repository.h"
#include "app/modular/modules/reader_app_module.h"
#include "features/community/data/quillory_community_repository.h"
#include "features/community/data/search_history_store.h"
#include "features/online_store/data/community_read_history_store.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/presentation/online_work_detail_page.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/domain/reader_state_records.h"
#include "shell/controls/safe_detail_pop_scope.h"
#include "platform/preferences/preference_store.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/user_token_store.h"
#include "features/user/domain/user_auth_feature_config.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace quillory;
using namespace quillory::app;

// The tests either fill a registry by hand with the account services or boot the product, and aim
// both at a fake server that records requests. Those records are the evidence for what was sent
// and when, so sign-in traffic is cleared wherever a total is checked.
class CommunityModuleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void registersOneSocialClientThatDisposeCloses() {
        // The server is declared first because the session is built on it; locals are destroyed in
        // reverse, so it outlives the session and the registry.
        test::FakeSocialServer server;
        test::SocialTestSession session(server);
        server.signIn(*session.controller, QStringLiteral("u1"));
        // Whatever the sign-in sent is dropped, so the totals checked later count the module's own
        // requests from zero.
        server.clearRequests();
        AppServiceRegistry registry;
        registry.registerSingleton(session.config);
        registry.registerSingleton(session.controller);
        registry.registerSingleton<user::UserTokenStore>(session.tokens);
        // The type argument files the store under the preference interface and not under the
        // memory class that make_shared returns.
        registry.registerSingleton<platform::PreferenceStore>(std::make_shared<platform::MemoryPreferenceStore>());
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/taxonomy"), test::FakeSocialServer::ok({{"data", json::Json::array()}}));
        // An earlier test's registry may have left a load running in the
        // process-wide catalogue; this lets it settle (with no repository
        // given, nothing new is loaded).
        test::run(community::CommunityCategoryCatalog::instance().ensureLoaded(nullptr));
        CommunityAppModule module;
        test::run(module.registerServices(registry));
        // The catalogue's first load starts with the module and is not awaited.
        QVERIFY(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/taxonomy"), 1));
        QVERIFY(registry.get<community::AcademyMasterRepository>());
        QVERIFY(registry.get<community::CommunityCategoryRepository>());
        QVERIFY(registry.get<community::CommunityCooperationRepository>());
        QVERIFY(registry.get<community::CommunityNoticeRepository>());
        QVERIFY(registry.get<community::ModerationRepository>());
        const auto history = std::dynamic_pointer_cast<community::SharedPreferencesSearchHistoryStore>(
            registry.get<community::SearchHistoryStore>());
        QVERIFY(history);
        QCOMPARE(history->key(), QStringLiteral("community.search_history.v1"));
        QVERIFY(registry.contains<online_store::CommunityReadHistoryStore>());
        // The store must take its cache account from the session signed in above.
        QCOMPARE(registry.get<online_store::OnlineStoreRepository>()->publicationCacheAccountId(), QStringLiteral("u1"));
        // Holding the client keeps it alive past the registry's disposal, so its closed state can
        // be checked.
        const std::shared_ptr<social::QuillorySocialClient> client = registry.get<social::QuillorySocialClient>();
        QVERIFY(client->isAuthenticated());
        const auto repository = registry.get<community::CommunityRepository>();
        // The registration also publishes the repository through a static accessor, and both ways
        // must lead to the same object.
        QCOMPARE(community::QuilloryCommunityRepository::current(), repository);
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/ping"), test::FakeSocialServer::ok({{"ok", true}}));
        QCOMPARE(json::dumpCompactText(test::run(client->getJson(QStringLiteral("/ping")))),
                 QStringLiteral("{\"ok\":true}"));
        test::run(registry.dispose());
        QVERIFY(client->isClosed());
        QVERIFY_THROWS_EXCEPTION(social::SocialApiException,
                                 test::run(client->postJson(QStringLiteral("/ping"), json::Json::object())));
        QCOMPARE(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/ping")).size(), 1);
        // The two requests are the catalogue's /taxonomy and the one GET /ping; a POST that got
        // out would make three.
        QCOMPARE(server.requests().size(), 2);
        // The registry still hands out its services after disposal. The mode is off because this
        // test did not set the environment switch for its registration.
        QVERIFY(!registry.get<social::SocialMockMode>()->enabled);
    }

    // The product's modules booted against the fake: nothing reaches the
    // server until the first paint releases what the modules handed in.
    void theModulesRequestNothingBeforeTheFirstPaint() {
        test::FakeSocialServer server;
        test::SocialTestSession session(server);
        // As in the first test, a catalogue load left over from another registry has to settle
        // here, or its request could be counted against this boot.
        test::run(community::CommunityCategoryCatalog::instance().ensureLoaded(nullptr));
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/taxonomy"), test::FakeSocialServer::ok({{"data", json::Json::array()}}));
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/ping"), test::FakeSocialServer::ok({{"ok", true}}));
        test::FreshProductProfile profile;
        const AppRegistry modules = buildDefaultAppRegistry(session.config);
        AppRuntime runtime = test::run(modules.bootstrap(profile.bootstrapOptions()));
        // A round trip of its own through the modules' client: a request sent
        // during the registration would have arrived before it.
        test::run(runtime.registry->get<social::QuillorySocialClient>()->getJson(QStringLiteral("/ping")));
        // The one request is the ping itself. The /taxonomy reply queued above is still unused, so
        // the catalogue has not asked yet.
        QCOMPARE(server.requests().size(), 1);
        const std::shared_ptr<AfterFirstPaint> deferred = runtime.registry->get<AfterFirstPaint>();
        // Work has to be waiting, otherwise the silence before could mean that the modules had
        // nothing to load.
        QVERIFY(deferred->waiting() > 0);

        // Releasing plays the part of the first paint. It starts the deferred work, which the wait
        // then observes at the server, and leaves the queue empty.
        deferred->release();
        QVERIFY(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/taxonomy"), 1));
        QCOMPARE(deferred->waiting(), std::size_t(0));
        test::run(runtime.dispose());
    }

    void theDevelopmentSwitchAnswersFromTheSeedAndSendsNothing() {
        test::FakeSocialServer server;
        test::SocialTestSession session(server);
        server.signIn(*session.controller, QStringLiteral("u1"));
        server.clearRequests();
        AppServiceRegistry registry;
        registry.registerSingleton(session.config);
        registry.registerSingleton(session.controller);
        registry.registerSingleton<user::UserTokenStore>(session.tokens);
        registry.registerSingleton<platform::PreferenceStore>(std::make_shared<platform::MemoryPreferenceStore>());
        // The switch takes effect while the module registers, so the variable is set before the
        // call and put back once the call has finished. The value is process-wide and would
        // otherwise turn on the mock mode for tests that run later.
        const QByteArray previous = qgetenv("QUILLORY_COMMUNITY_MOCK");
        qputenv("QUILLORY_COMMUNITY_MOCK", "1");
        CommunityAppModule module;
        test::run(module.registerServices(registry));
        qputenv("QUILLORY_COMMUNITY_MOCK", previous);
        QVERIFY(registry.get<social::SocialMockMode>()->enabled);
        // In this mode the client is already closed after the registration, so a repository that
        // still tried the network through it would get an exception and not a reply.
        QVERIFY(registry.get<social::QuillorySocialClient>()->isClosed());
        const auto repository = registry.get<community::CommunityRepository>();
        QCOMPARE(test::run(repository->getCommunity(QStringLiteral("seed-comm-1"))).id, QStringLiteral("seed-comm-1"));
        // The read that follows must show the membership, so the seed repository has to keep
        // changes between calls and not answer with fixed data.
        test::run(repository->joinCommunity(QStringLiteral("seed-comm-1")));
        QVERIFY(test::run(repository->getCommunity(QStringLiteral("seed-comm-1"))).isMember);
        QCOMPARE(test::run(registry.get<community::CommunityNoticeRepository>()->listPublicNotices()).size(), 3);
        // The invite code is read from the community and handed to a different repository, which
        // must lead back to the same id. This shows that both answer from one seed. value() throws
        // if the community has no code.
        QCOMPARE(test::run(registry.get<community::CommunityCooperationRepository>()->fetchCooperationPage(
                               test::run(repository->getCommunity(QStringLiteral("seed-comm-1"))).inviteCode.value()))
                     .id,
                 QStringLiteral("seed-comm-1"));
        // The store answers from the same seed, and its works open in the reader.
        const auto store = registry.get<online_store::OnlineStoreRepository>();
        QCOMPARE(test::run(store->listLatestWorks(online_store::OnlineStoreGenre::longNovel)).size(), 10);
        // The reader module is not registered; it is asked for routes over this registry, so the
        // route's availability depends on what has been put there.
        ReaderAppModule reader;
        const std::vector<AppRouteSpec> routes = reader.buildRoutes(registry);
        QVERIFY(std::any_of(routes.begin(), routes.end(), [](const AppRouteSpec& route) {
            return route.name == u"reader-online-revision" && route.available;
        }));
        QVERIFY(server.requests().isEmpty());
        test::run(registry.dispose());
    }

    // The work detail route: the session identity's id, the place saved under it, and the detail back
    // action falling back to the community home.
    void theWorkDetailRouteReadsTheSessionAndTheSavedPlace() {
        test::FakeSocialServer server;
        test::SocialTestSession session(server);
        server.signIn(*session.controller, QStringLiteral("u1"));
        AppServiceRegistry registry;
        registry.registerSingleton(session.config);
        registry.registerSingleton(session.controller);
        registry.registerSingleton<user::UserTokenStore>(session.tokens);
        registry.registerSingleton<platform::PreferenceStore>(std::make_shared<platform::MemoryPreferenceStore>());
        // The test keeps its own pointer to the repository so that it can save a place which the
        // page then reads through the registry.
        const auto places = std::make_shared<reader::MemoryReaderLocalStateRepository>();
        registry.registerSingleton<reader::ReaderLocalStateRepository>(places);
        const QString item = QStringLiteral("store-mock-OnlineStoreGenre.longNovel-0");
        reader::ReaderProgressSnapshot place;
        // The saved work id is derived from the account and the store item together, so the page
        // finds the place only if it uses the signed-in account u1 and the same item.
        place.workId = reader::remoteStoreReaderStateWorkId(QStringLiteral("u1"), item);
        place.chapterId = QStringLiteral("mock-work-OnlineStoreGenre.longNovel-0:2");
        test::run(places->saveProgress(place));
        const QByteArray previous = qgetenv("QUILLORY_COMMUNITY_MOCK");
        qputenv("QUILLORY_COMMUNITY_MOCK", "1");
        CommunityAppModule module;
        test::run(module.registerServices(registry));
        qputenv("QUILLORY_COMMUNITY_MOCK", previous);
        const std::vector<AppRouteSpec> routes = module.buildRoutes(registry);
        const auto detail = std::find_if(routes.cbegin(), routes.cend(),
                                         [](const AppRouteSpec& route) { return route.name == u"online-work-detail"; });
        QVERIFY(detail != routes.cend() && detail->available);
        {
            const AppRouteState state{QStringLiteral("/work/") + item, QStringLiteral("/work/") + item,
                                      QStringLiteral("online-work-detail"), {{QStringLiteral("storeItemId"), item}}, {}};
            QWidget parent;
            // The builder returns the scope that handles the back action, and the page sits inside
            // it, so two casts are needed to reach the page.
            auto* scope = qobject_cast<controls::SafeDetailPopScope*>(
                detail->builder(AppRouteBuildContext{&parent, registry, state}));
            QVERIFY(scope != nullptr);
            QCOMPARE(scope->fallbackLocation(), QStringLiteral("/community-home"));
            auto* page = qobject_cast<online_store::OnlineWorkDetailPage*>(scope->page());
            QVERIFY(page != nullptr);
            parent.resize(720, 900);
            parent.show();
            QTRY_VERIFY(!page->isLoading());
            QVERIFY(page->surface().has_value());
            // The chapter id saved above ends in :2, and the page must report that id together
            // with chapter number 2.
            QCOMPARE(page->lastRead(), (std::optional<online_store::DetailLastReadChapter>(
                                           online_store::DetailLastReadChapter{place.chapterId, 2})));
        }
        test::run(registry.dispose());
    }

    // The palette's forum article: only in the development mode, written into the first academy's forum.
    void theDevelopmentForumTakesANewArticleFromTheEditor() {
        test::FakeSocialServer server;
        test::SocialTestSession session(server);
        server.signIn(*session.controller, QStringLiteral("u1"));
        server.clearRequests();
        // The window is declared before the registry because the toast service holds a lambda with
        // a reference to it; it is therefore destroyed after the registry.
        QWidget window;
        window.resize(900, 760);
        window.show();
        AppServiceRegistry registry;
        registry.registerSingleton(session.config);
        registry.registerSingleton(session.controller);
        registry.registerSingleton<user::UserTokenStore>(session.tokens);
        registry.registerSingleton<platform::PreferenceStore>(std::make_shared<platform::MemoryPreferenceStore>());
        registry.registerSingleton(std::make_shared<AppToastService>([&window] { return &window; }));
        // Before the community module has registered, there is no composer to offer.
        QVERIFY(!forumArticleComposer(registry));
        const QByteArray previous = qgetenv("QUILLORY_COMMUNITY_MOCK");
        qputenv("QUILLORY_COMMUNITY_MOCK", "1");
        CommunityAppModule module;
        test::run(module.registerServices(registry));
        qputenv("QUILLORY_COMMUNITY_MOCK", previous);
        const ForumArticleComposer compose = forumArticleComposer(registry);
        QVERIFY(compose);
        const auto forums = registry.get<community::ForumRepository>();
        const QString forumId = test::run(forums->listForums(QStringLiteral("seed-comm-1"))).constFirst().id;
        // The seed may hold articles already, so the test compares with this count and assumes no
        // fixed number.
        const qsizetype before = test::run(forums->listArticles(forumId)).size();
        bool done = false;
        // The lambda captures nothing and takes its values as parameters. Parameters are copied
        // into the coroutine frame, while captures would live in the temporary lambda and be gone
        // once the statement ends. The pointers to window and done stay valid as long as the test
        // waits for the end below.
        spawnReported([](ForumArticleComposer run, QWidget* anchor, bool* finished) -> QCoro::Task<void> {
            QCoro::Task<void> composing = run(anchor);
            co_await composing;
            *finished = true;
        }(compose, &window, &done), QStringLiteral("composer-test"));
        QWidget* editor = nullptr;
        // The editor may appear only after the event loop has turned, so the search repeats until
        // it finds the widget and keeps the pointer.
        QTRY_VERIFY((editor = window.findChild<QWidget*>(QStringLiteral("forum-article-editor"))) != nullptr);
        editor->findChild<QLineEdit*>(QStringLiteral("forum-editor-title"))->setText(QStringLiteral("First night"));
        editor->findChild<QPlainTextEdit*>(QStringLiteral("forum-editor-content"))
            ->setPlainText(QStringLiteral("The keeper's ledger reads like a map."));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("forum-editor-submit")), Qt::LeftButton);
        // The flag is set after the composer's task has completed, so the repository and the
        // toasts can be checked without a further wait.
        QTRY_VERIFY(done);
        const QList<community::ForumArticleItem> after = test::run(forums->listArticles(forumId));
        QCOMPARE(after.size(), before + 1);
        QVERIFY(std::any_of(after.begin(), after.end(),
                            [](const community::ForumArticleItem& item) { return item.title == u"First night"; }));
        QVERIFY(test::toastTexts(window).contains(l10n::AppLocalizations::of().communityForumPublishSuccess()));
        // Publishing too stays within the seed: the article was stored and the toast shown without
        // one request.
        QVERIFY(server.requests().isEmpty());
        test::run(registry.dispose());
    }
};

QUILLORY_TEST_CLASS(CommunityModuleTest)
#include "community_module_test.moc"

/*
 * Declares the community routes, registers the services behind them and attaches the page
 * builders. The constructor lists names and paths, and buildRoutes later finds each builder by the
 * same name, so the two lists must agree. registerServices makes one social client and one mock
 * switch and hands them on to the repositories, which therefore share a connection and a mode. The
 * user session, its config and token store and the preference store are taken from the registry
 * and must be there first.
 */
#include "app/modular/modules/community_app_module.h"

#include "app/modular/app_service_registry.h"
#include "app/startup/after_first_paint.h"
#include "app/modular/modules/community_detail_route.h"
#include "app/modular/modules/community_people_route.h"
#include "app/modular/modules/community_home_routes.h"
#include "app/modular/modules/community_routes.h"
#include "app/modular/modules/forum_article_route.h"
#include "app/modular/modules/online_store_routes.h"
#include "app/modular/modules/online_work_detail_route.h"
#include "app/modular/modules/submission_routes.h"
#include "core/spawn_logged.h"
#include "features/comments/application/comment_draft_book.h"
#include "features/comments/data/mock_social_comment_repository.h"
#include "features/comments/data/remote_social_comment_repository.h"
#include "features/community/application/community_category_catalog.h"
#include "features/community/application/community_message_action_provider.h"
#include "features/community/application/community_message_route_resolver.h"
#include "features/community/application/forum_comment_counts.h"
#include "features/community/data/quillory_academy_master_repository.h"
#include "features/community/data/quillory_community_category_repository.h"
#include "features/community/data/quillory_community_cooperation_repository.h"
#include "features/community/data/quillory_community_notice_repository.h"
#include "features/community/data/quillory_community_repository.h"
#include "features/community/data/quillory_forum_repository.h"
#include "features/community/data/quillory_moderation_repository.h"
#include "features/community/data/search_history_store.h"
#include "features/online_store/data/community_read_history_store.h"
#include "features/online_store/data/online_store_publication_package_cache.h"
#include "features/online_store/data/quillory_online_store_repository.h"
#include "features/reader/data/publication_package_cache_store.h"
#include "features/social_core/application/user_session_social_session.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "features/submission/data/quillory_submission_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/user_token_store.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "platform/preferences/preference_store.h"

namespace quillory::app {
namespace {

// Gives the client's plain close() the coroutine form that the registry takes as a disposer.
QCoro::Task<void> closeCommunitySocialClient(social::QuillorySocialClient& client) {
    client.close();
    co_return;
}

// The catalogue's first load; start-up does not wait for it, and a failure
// leaves the screens on their built-in labels until a later load.
QCoro::Task<void> loadCommunityCategories(std::shared_ptr<community::CommunityCategoryRepository> repository) {
    QCoro::Task<std::vector<community::CommunityCategoryOption>> loading =
        community::CommunityCategoryCatalog::instance().ensureLoaded(std::move(repository));
    // The options are not used here, since the load goes through the shared catalogue instance. An
    // exception leaves this coroutine and reaches spawnLogged, which started it.
    co_await loading;
}

}  // namespace

// The names are the keys for buildRoutes and for navigation by name, and the parts with a colon
// are parameters. The comment panel, for example, pushes community-author-profile with an
// authorId, and for the id 42 that belongs to /community-author/42. Renaming a route or a
// parameter here means changing its branch below and the places that push it.
CommunityAppModule::CommunityAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("community"), QStringLiteral("Community"),
                      QStringLiteral("/community-home"),
                      QStringLiteral("Community shell and social core entry for nouvra migration.")},
          1,
          {{QStringLiteral("community-home"), QStringLiteral("/community-home")},
           {QStringLiteral("community-mine"), QStringLiteral("/community-mine")},
           {QStringLiteral("community-people"), QStringLiteral("/community-people")},
           {QStringLiteral("community-works"), QStringLiteral("/community-works")},
           {QStringLiteral("community-follow"), QStringLiteral("/community-follow")},
           {QStringLiteral("community-search"), QStringLiteral("/community-search")},
           {QStringLiteral("community-history"), QStringLiteral("/community-history")},
           {QStringLiteral("community-author-follow"), QStringLiteral("/community-author-follow")},
           {QStringLiteral("community-author-profile"), QStringLiteral("/community-author/:authorId")},
           {QStringLiteral("online-work-detail"), QStringLiteral("/work/:storeItemId")},
           {QStringLiteral("community-public-cooperation"), QStringLiteral("/alliance/:inviteCode")},
           {QStringLiteral("community-detail"), QStringLiteral("/community/:id")},
           {QStringLiteral("academy-master"), QStringLiteral("/academy/master")},
           {QStringLiteral("community-console"), QStringLiteral("/community/:id/console")},
           {QStringLiteral("community-cooperation-console"), QStringLiteral("/community/:id/cooperation")},
           {QStringLiteral("community-forum-article"), QStringLiteral("/community-forum-article/:articleId")},
           {QStringLiteral("community-add-edit"), QStringLiteral("/community-add-edit")},
           {QStringLiteral("community-verification"), QStringLiteral("/community/:id/verification")},
           {QStringLiteral("community-verification-review"),
            QStringLiteral("/community-verification-review")},
           {QStringLiteral("social-submit-work"), QStringLiteral("/social/submit-work/:workId")},
           {QStringLiteral("social-review-community"),
            QStringLiteral("/social/review-community/:communityId")},
           {QStringLiteral("social-my-submissions"), QStringLiteral("/social/my-submissions")}}) {}

// The order matters. The client and the mock switch come first because the repositories are built
// from them, and the community repository comes before the cooperation repository, which takes its
// mock state.
QCoro::Task<void> CommunityAppModule::registerServices(AppServiceRegistry& registry) {
    // The type argument names the interface, so the message side can find the contribution without
    // knowing the community class. The same holds for the action provider and for the repositories
    // registered below under their interfaces.
    registry.registerContribution<message::MessageRouteResolver>(
        std::make_shared<community::CommunityMessageRouteResolver>());
    registry.registerContribution<message::MessageActionProvider>(
        std::make_shared<community::CommunityMessageActionProvider>());
    // The client sees the user through a session view made from the controller, and the online
    // store repository at the end gets a view made in the same way.
    auto client = std::make_shared<social::QuillorySocialClient>(registry.get<user::UserAuthFeatureConfig>(),
                                                                 social::socialSessionOf(registry.get<user::UserSessionController>()),
                                                                 registry.get<user::UserTokenStore>());
    // The registry disposes in reverse order, so the client, registered ahead of the repositories
    // that hold it, is closed after them. In mock mode it has by then been closed once already, so
    // close() must accept a second call.
    registry.registerSingleton(client, &closeCommunitySocialClient);
    // The environment is read once, here. The repositories below are given this one result, so
    // they cannot end up in different modes, and changing the variable later does not affect them.
    const auto mock = std::make_shared<social::SocialMockMode>(social::SocialMockMode::fromEnvironment());
    registry.registerSingleton(mock);
    if (mock->enabled) {
        // The seed answers; a development session must send nothing to a server with the user's token.
        client->close();
        qInfo().noquote() << "[CommunityAppModule] community mock mode on (QUILLORY_COMMUNITY_MOCK=1): "
                             "the community answers from the development seed";
    }
    // Kept in a local because it is used twice: registered here for the pages and passed to the
    // online store repository at the end. Both then work on the same history object.
    auto readHistory =
        online_store::SharedPreferencesCommunityReadHistoryStore::create(registry.get<platform::PreferenceStore>());
    registry.registerSingleton<online_store::CommunityReadHistoryStore>(readHistory);
    registry.registerSingleton<community::SearchHistoryStore>(
        community::SharedPreferencesSearchHistoryStore::forCommunity(registry.get<platform::PreferenceStore>()));
    // Held by its concrete class, since mockState() is called on it below, but registered under
    // the interface.
    const std::shared_ptr<community::QuilloryCommunityRepository> academies =
        community::QuilloryCommunityRepository::create(client, *mock);
    registry.registerSingleton<community::CommunityRepository>(academies);
    // In mock mode the cooperation repository works on the state of the community repository, so
    // that a change made through one can be seen through the other. Giving it a state of its own
    // would split the seed in two.
    registry.registerSingleton<community::CommunityCooperationRepository>(
        std::make_shared<community::QuilloryCommunityCooperationRepository>(client, *mock, academies->mockState()));
    registry.registerSingleton<community::AcademyMasterRepository>(
        std::make_shared<community::QuilloryAcademyMasterRepository>(client, *mock));
    // The callback below captures this pointer, so the repository lives at least until the first
    // paint has come and the load has been started.
    const auto categories = std::make_shared<community::QuilloryCommunityCategoryRepository>(client, *mock);
    registry.registerSingleton<community::CommunityCategoryRepository>(categories);
    // The catalogue's first request waits for the first paint: the restored page needs no category.
    runAfterFirstPaint(registry, QStringLiteral("community categories"), [categories] {
        // The load is started and not awaited. If it fails, the error is logged with this prefix
        // and nothing else stops.
        spawnLogged(loadCommunityCategories(categories), QStringLiteral("[CommunityAppModule] category load failed: "));
    });
    registry.registerSingleton<community::CommunityNoticeRepository>(
        std::make_shared<community::QuilloryCommunityNoticeRepository>(client, *mock));
    registry.registerSingleton<community::ForumRepository>(
        std::make_shared<community::QuilloryForumRepository>(client, *mock));
    // One draft book for the whole registry, so that text typed in one panel is there for the
    // next. commentPanelOpener looks it up when the opener is made, and an opener made before this
    // line would go on without drafts.
    registry.registerSingleton(std::make_shared<comments::CommentDraftBook>());
    registry.registerSingleton(std::make_shared<community::ForumCommentCounts>());
    // Comments have a mock class of their own, whereas the other repositories take the switch as
    // an argument and choose inside. Exactly one of the two is registered, under the same
    // interface, so the pages do not see the difference.
    if (mock->enabled) {
        // The mock gets no client, only a question about whether the user is signed in. The client
        // was closed above in this mode, so isAuthenticated() must still answer after close(). The
        // captured pointer keeps the client alive for it.
        registry.registerSingleton<comments::CommentRepository>(
            std::make_shared<comments::MockSocialCommentRepository>(
                [client] { return client->isAuthenticated(); }));
    } else {
        registry.registerSingleton<comments::CommentRepository>(
            std::make_shared<comments::RemoteSocialCommentRepository>(client));
    }
    // Besides the client this one needs the preference store, which must therefore be registered
    // even in mock mode.
    registry.registerSingleton<submission::SubmissionRepository>(
        std::make_shared<submission::QuillorySubmissionRepository>(client, registry.get<platform::PreferenceStore>(),
                                                                   *mock));
    registry.registerSingleton<community::ModerationRepository>(
        std::make_shared<community::QuilloryModerationRepository>(client, *mock));
    // The package cache is made in place and not registered, so it is reached only through this
    // repository. It joins the platform's cache store with the preference store.
    registry.registerSingleton<online_store::OnlineStoreRepository>(
        std::make_shared<online_store::QuilloryOnlineStoreRepository>(
            client, social::socialSessionOf(registry.get<user::UserSessionController>()), readHistory,
            std::make_shared<online_store::OnlineStorePublicationPackageCache>(
                reader::createPlatformPublicationPackageCacheStore(), registry.get<platform::PreferenceStore>()),
            *mock));
    // Nothing above is awaited, so the registration runs through in one go; co_return is what
    // makes the function a coroutine. The category load may still be waiting for the first paint
    // when it ends.
    co_return;
}

// Works on the list the base class makes from the declared routes and changes it in place, so the
// number and the order of the routes stay as declared. A route gets its builder and its available
// flag together.
std::vector<AppRouteSpec> CommunityAppModule::buildRoutes(AppServiceRegistry& registry) {
    std::vector<AppRouteSpec> routes = DeclaredAppModule::buildRoutes(registry);
    for (AppRouteSpec& route : routes) {
        if (route.name == u"social-submit-work") {
            route.builder = buildSubmitWorkRoute;
        } else if (route.name == u"social-review-community") {
            route.builder = buildReviewCommunityRoute;
        } else if (route.name == u"social-my-submissions") {
            // buildMySubmissionsRoute takes a second argument, so a lambda adapts it to the
            // builder's form with one parameter.
            route.builder = [](const AppRouteBuildContext& context) { return buildMySubmissionsRoute(context, true); };
        } else if (route.name == u"community-add-edit") {
            route.builder = buildCommunityAddEditRoute;
        } else if (route.name == u"community-home") {
            route.builder = buildCommunityHomeRoute;
        } else if (route.name == u"community-mine") {
            route.builder = buildCommunityMineRoute;
        } else if (route.name == u"community-detail") {
            route.builder = buildCommunityDetailRoute;
        } else if (route.name == u"community-people") {
            route.builder = buildCommunityPeopleRoute;
        } else if (route.name == u"community-forum-article") {
            route.builder = buildForumArticleRoute;
        } else if (route.name == u"community-verification") {
            // Whole names are compared, not prefixes, so community-verification does not catch
            // community-verification-review and the order of the branches is free.
            route.builder = buildCommunityVerificationRoute;
        } else if (route.name == u"community-verification-review") {
            route.builder = buildCommunityVerificationReviewRoute;
        } else if (route.name == u"community-search") {
            route.builder = buildCommunitySearchRoute;
        } else if (route.name == u"community-author-profile") {
            route.builder = buildCommunityAuthorProfileRoute;
        } else if (route.name == u"community-follow") {
            route.builder = buildCommunityFollowRoute;
        } else if (route.name == u"community-history") {
            route.builder = buildCommunityHistoryRoute;
        } else if (route.name == u"community-works") {
            route.builder = buildCommunityWorksRoute;
        } else if (route.name == u"community-author-follow") {
            route.builder = buildCommunityAuthorFollowRoute;
        } else if (route.name == u"online-work-detail") {
            route.builder = buildOnlineWorkDetailRoute;
        } else if (route.name == u"community-cooperation-console") {
            route.builder = buildCommunityCooperationConsoleRoute;
        } else if (route.name == u"community-public-cooperation") {
            route.builder = buildCommunityPublicCooperationRoute;
        } else if (route.name == u"community-console") {
            route.builder = buildCommunityConsoleRoute;
        } else if (route.name == u"academy-master") {
            route.builder = buildAcademyMasterRoute;
        } else {
            // Skips the line that sets the flag, so a route without a branch keeps the state the
            // base class gave it. The names declared in the constructor are all matched above;
            // this is for a route that is declared before it has a page.
            continue;
        }
        // Reached only after one of the branches has set a builder, so a route is not marked
        // available here without one.
        route.available = true;
    }
    return routes;
}

}  // namespace quillory::app

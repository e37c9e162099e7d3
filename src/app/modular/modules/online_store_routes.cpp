/*
 * Builds the store and community pages for the router, filling a services struct with what the
 * registry holds and with callbacks that navigate. The services must be complete before a page is
 * constructed, yet the callbacks need that page, so the route builders share an empty QPointer
 * with the callbacks and fill it after construction. A callback then looks up the router above the
 * page when it fires, and does nothing once the page is destroyed. Services fetched with get are
 * required, while those fetched with find may be absent. The reading home reuses the follow and
 * history builders without a parent.
 */
#include "app/modular/modules/online_store_routes.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/author_cover_upload.h"
#include "app/modular/modules/comment_panel_opener.h"
#include "app/modular/modules/community_route_arguments.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_link_navigation.h"
#include "features/cloud_backup/data/remote_storage_repository.h"
#include "features/community/data/community_repository.h"
#include "features/community/data/search_history_store.h"
#include "features/cover/presentation/picker/community_author_cover_sheet.h"
#include "features/invite/data/growth_repository.h"
#include "features/invite/presentation/growth_public_badge.h"
#include "features/library/presentation/library_work_cover_art.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/presentation/community_academy_work_tabs.h"
#include "features/online_store/presentation/community_author_follow_page.h"
#include "features/online_store/presentation/community_author_profile_page.h"
#include "features/online_store/presentation/community_entry_page.h"
#include "features/online_store/presentation/community_follow_page.h"
#include "features/online_store/presentation/community_history_page.h"
#include "features/online_store/presentation/community_search_page.h"
#include "features/online_store/presentation/community_works_page.h"
#include "features/user/application/user_session_controller.h"
#include "platform/photos/online_photo_search.h"
#include "platform/preferences/preference_store.h"
#include "shared/assets/app_asset_store.h"
#include "shared/images/image_loader.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_file_picker.h"
#include "shell/app_toast_service.h"
#include "shell/storage_quota_exceeded_dialog.h"

#include <QPointer>

namespace quillory::app {
namespace {

// Both search routes end here and differ only in the tab they pass. The parent from the context
// owns the returned page by the usual Qt rule; the holder below just watches it.
QWidget* buildSearchPage(const AppRouteBuildContext& context, community::CommunityHomeTab tab) {
    AppServiceRegistry& registry = context.registry;
    // Two levels are needed: the shared_ptr lets the lambdas copied into the services see the
    // later assignment, and the QPointer turns null when Qt deletes the page. A plain QPointer
    // captured by value would stay at the null it holds before construction.
    auto page = std::make_shared<QPointer<QWidget>>();
    // Looks the router up at call time instead of keeping a pointer to it. The result is null
    // before the page is assigned and after it is destroyed, so callers test it.
    const auto routerOf = [page]() -> AppRouter* {
        return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    };
    online_store::CommunitySearchPageServices services;
    services.history = registry.get<community::SearchHistoryStore>();
    services.store = registry.get<online_store::OnlineStoreRepository>();
    services.communities = registry.get<community::CommunityRepository>();
    services.imageLoader = registry.find<images::ImageLoader>();
    services.push = [routerOf](const QString& name, const QHash<QString, QString>& pathParameters) {
        if (AppRouter* router = routerOf()) router->pushNamed(name, pathParameters);
    };
    services.navigator = [routerOf]() -> AppNavigator* { return routerOf(); };
    // The services are moved into the page here, so they must all be set before this line. A push
    // fired inside the constructor would still find the empty holder and do nothing.
    auto* built = new online_store::CommunitySearchPage(std::move(services), tab, context.parent);
    *page = built;
    return built;
}

// The switch has no default, so a compiler that warns about unhandled enumerators points at a
// genre added later. longNovel breaks out to the shared return, which also gives LongNovel for a
// value outside the enumerators.
library::NouvraGenre libraryGenreOf(online_store::OnlineStoreGenre genre) {
    switch (genre) {
        case online_store::OnlineStoreGenre::mediumShort:
            return library::NouvraGenre::MediumShort;
        case online_store::OnlineStoreGenre::ebook:
            return library::NouvraGenre::Ebook;
        case online_store::OnlineStoreGenre::article:
            return library::NouvraGenre::Article;
        case online_store::OnlineStoreGenre::longNovel:
            break;
    }
    return library::NouvraGenre::LongNovel;
}

// The library covers of store works, by their genre and picture address.
online_store::StoreWorkCoverArt storeWorkCoverArt(std::shared_ptr<images::ImageLoader> loader) {
    // Works in two steps: the page first supplies workOf, its lookup from a card to a store work,
    // and gets back a cover art object that asks for its inputs card by card. The loader is
    // captured by value, so it lives at least as long as the returned function.
    return [loader](online_store::StoreCardWork workOf) -> std::shared_ptr<cards::WorkCoverArt> {
        library::LibraryCoverServices covers;
        covers.imageLoader = loader;
        return std::make_shared<library::LibraryWorkCoverArt>(
            covers, [workOf = std::move(workOf)](const cards::WorkCardData& card) {
                library::LibraryWorkCoverInputs inputs;
                // An empty workOf, or a card without a store work, leaves the inputs at their
                // defaults. Otherwise a work of genre ebook, for example, gives Ebook and the
                // work's own coverUrl. The pointer is read at once and not kept, so the work has
                // to live just for this call.
                if (const online_store::OnlineStoreWorkItem* work = workOf ? workOf(card) : nullptr) {
                    inputs.genre = libraryGenreOf(work->genre);
                    inputs.remoteCoverUrl = work->coverUrl;
                }
                return inputs;
            });
    };
}

// The page waits until the comment sheet is closed.
// The cover change of one's own profile: the picker over the registered
// pictures, files and photo search, each choice uploaded to the storage.
std::function<QCoro::Task<std::optional<QString>>(QWidget*)> authorCoverChanger(
    AppServiceRegistry& registry, std::shared_ptr<cloud_backup::RemoteStorageRepository> storage) {
    // The picker's services are gathered once, when the profile page is built, and copied into the
    // returned function; a service registered afterwards is not picked up.
    cover::CoverPickerServices picker;
    picker.filePicker = registry.find<AppFilePicker>();
    picker.assets = registry.find<assets::AppAssetStore>();
    picker.online.photos = registry.find<platform::OnlinePhotoSearchClient>();
    picker.online.thumbnails = registry.find<images::ImageLoader>();
    const std::shared_ptr<AppToastService> toast = registry.find<AppToastService>();
    picker.online.showMessage = [toast](const QString& text) {
        if (toast) toast->showInfo(text);
    };
    // A plain function that returns the sheet's task, not a coroutine, so it has no suspended
    // frame of its own. The upload services are set up afresh on each call.
    return [picker, storage](QWidget* context) -> QCoro::Task<std::optional<QString>> {
        AuthorCoverUploadServices uploads;
        uploads.storage = storage;
        // Tracked through a QPointer because the upload follows the picking, by which time the
        // profile page may be gone.
        const QPointer<QWidget> page(context);
        // The dialog's action runs later than this call, so it captures the anchor anew as a
        // QPointer and looks for the router only when it is run. With the anchor destroyed or no
        // router above it, the action ends without navigating.
        uploads.storageFull = [](QWidget* anchor) {
            return showStorageQuotaExceededDialog(anchor, [anchor = QPointer<QWidget>(anchor)] {
                if (anchor == nullptr) return;
                if (AppRouter* router = AppRouterView::routerAbove(anchor))
                    router->pushNamed(QStringLiteral("cloud-space"));
            });
        };
        // Fits the uploader signature of the picker, whose two strings are ignored here: just the
        // bytes are passed on. page and uploads are captured by value, so the uploader can outlive
        // this call.
        cover::CoverUploader upload = [page, uploads](QByteArray bytes, QString, QString) {
            return uploadAuthorCoverBytes(page, uploads, std::move(bytes));
        };
        return cover::showCommunityAuthorCoverSheet(context, std::move(upload), picker);
    };
}

// The follow and history pages' common services: pushes from the router above
// the page, notices as toasts, and the sign-in rule for a refused toggle.
void fillStoreWorkPageServices(online_store::CommunityStoreWorkPageServices& services,
                               AppServiceRegistry& registry, const std::shared_ptr<QPointer<QWidget>>& page) {
    const auto routerOf = [page]() -> AppRouter* {
        return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    };
    // Fills the base part that the follow and history services share, so one function serves both.
    // It must run before the struct is moved into a page, and it leaves session, goToLogin and
    // navigator to the callers.
    services.repository = registry.get<online_store::OnlineStoreRepository>();
    services.push = [routerOf](const QString& name, const QHash<QString, QString>& pathParameters) {
        if (AppRouter* router = routerOf()) router->pushNamed(name, pathParameters);
    };
    const std::shared_ptr<AppToastService> toast = registry.find<AppToastService>();
    // The toast service is looked up once and held by shared pointer. With none registered, the
    // message is dropped without a sign.
    services.snack = [toast](const QString& text) {
        if (toast) toast->showInfo(text);
    };
    // A router is found only while the page exists, so *page can be passed on without a second
    // check.
    services.loginRequired = [page, routerOf] {
        if (AppRouter* router = routerOf()) openLoginRequiredPage(*page, *router);
    };
    services.imageLoader = registry.find<images::ImageLoader>();
}

}  // namespace

QWidget* buildCommunitySearchRoute(const AppRouteBuildContext& context) {
    // Any parsed tab other than Recommend opens the directory. The route's tab enum and the
    // community's own are joined at this one spot.
    const bool works = communitySearchTabOf(context.state) == CommunitySearchTab::Recommend;
    return buildSearchPage(
        context, works ? community::CommunityHomeTab::recommend : community::CommunityHomeTab::directory);
}

QWidget* buildReadingSearchRoute(const AppRouteBuildContext& context) {
    return buildSearchPage(context, community::CommunityHomeTab::recommend);
}

// Returns factories, not widgets: a screen is created when the reading home calls one of them.
// What does not depend on a page is gathered here once, and the router callbacks are added for
// each storefront.
reader::ReadingHomeScreens readingHomeScreens(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    online_store::CommunityEntryPageServices services;
    services.repository = registry.get<online_store::OnlineStoreRepository>();
    services.session = registry.find<user::UserSessionController>();
    services.preferences = registry.find<platform::PreferenceStore>();
    services.imageLoader = registry.find<images::ImageLoader>();
    const std::shared_ptr<AppToastService> toast = registry.find<AppToastService>();
    services.snack = [toast](const QString& text) {
        if (toast) toast->showInfo(text);
    };
    reader::ReadingHomeScreens screens;
    screens.storefront = [services](online_store::OnlineStoreGenre genre,
                                    reader::ReadingHomeScreens::GenreChanged onGenreChanged) {
        // Copied for each call, since push and loginRequired below are tied to one page. Two
        // storefronts made from the same screens navigate from their own places while sharing the
        // repository, session and image loader.
        online_store::CommunityEntryPageServices bound = services;
        auto page = std::make_shared<QPointer<QWidget>>();
        const auto routerOf = [page]() -> AppRouter* {
            return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
        };
        bound.push = [routerOf](const QString& name, const QHash<QString, QString>& pathParameters) {
            if (AppRouter* router = routerOf()) router->pushNamed(name, pathParameters);
        };
        bound.loginRequired = [page, routerOf] {
            if (AppRouter* router = routerOf()) openLoginRequiredPage(*page, *router);
        };
        // Constructed without a parent, so the caller of the factory has to take the widget into
        // its own tree.
        auto* built =
            new online_store::CommunityEntryPage(std::move(bound), genre, std::move(onGenreChanged));
        *page = built;
        // Returns the page together with a setter for its genre. The setter holds a QPointer of
        // the concrete type, because the holder above knows the page just as a QWidget, through
        // which selectGenre cannot be called. After the page is gone the setter does nothing.
        return reader::ReadingStorefront{built, [storefront = QPointer<online_store::CommunityEntryPage>(
                                                     built)](online_store::OnlineStoreGenre shown) {
                                             if (storefront) storefront->selectGenre(shown);
                                         }};
    };
    // The follow and history pages as their routes build them; the history without its app bar.
    AppServiceRegistry* shared = &registry;
    // Runs after readingHomeScreens has returned, so it captures the registry's address instead of
    // the context: the registry must outlive the screens, whereas the context may be gone. An
    // empty state is enough because the follow builder does not read it, and it has to last just
    // for the build call.
    screens.follow = [shared] {
        const AppRouteState none;
        return buildCommunityFollowRoute({nullptr, *shared, none});
    };
    // The route passes false to this same builder, so a change made there reaches both the route
    // and the reading home. It does not read the state either.
    screens.history = [shared] {
        const AppRouteState none;
        return buildCommunityHistoryPage({nullptr, *shared, none}, true);
    };
    return screens;
}

QWidget* buildReadingHomeRoute(const AppRouteBuildContext& context, bool withSearch) {
    auto page = std::make_shared<QPointer<QWidget>>();
    std::function<void()> search;
    // An empty function is how the page learns that there is no search. When it is set, the router
    // is looked up at the moment of the search, as in the other callbacks.
    if (withSearch) {
        search = [page] {
            if (*page == nullptr) return;
            if (AppRouter* router = AppRouterView::routerAbove(*page))
                router->pushNamed(QStringLiteral("reading-search"));
        };
    }
    auto* built = new reader::ReadingHomePage(readingHomeScreens(context), std::move(search), context.parent);
    *page = built;
    return built;
}

QWidget* buildCommunityAuthorProfileRoute(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    const CommunityAuthorProfileArguments arguments = CommunityAuthorProfileArguments::from(context.state);
    auto page = std::make_shared<QPointer<QWidget>>();
    const auto routerOf = [page]() -> AppRouter* {
        return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    };
    online_store::CommunityAuthorProfileServices services;
    services.repository = registry.get<online_store::OnlineStoreRepository>();
    services.session = registry.find<user::UserSessionController>();
    // The other pages here push with a name and path parameters; this one hands on query
    // parameters as well.
    services.push = [routerOf](const QString& name, const QHash<QString, QString>& pathParameters,
                               const AppQueryParameters& queryParameters) {
        if (AppRouter* router = routerOf()) router->pushNamed(name, pathParameters, queryParameters);
    };
    services.navigator = [routerOf]() -> AppNavigator* { return routerOf(); };
    services.go = [routerOf](const QString& location) {
        if (AppRouter* router = routerOf()) router->go(location);
    };
    const std::shared_ptr<AppToastService> toast = registry.find<AppToastService>();
    services.snack = [toast](const QString& text) {
        if (toast) toast->showInfo(text);
    };
    services.loginRequired = [page, routerOf] {
        if (AppRouter* router = routerOf()) openLoginRequiredPage(*page, *router);
    };
    services.clipboard = registry.find<AppClipboardService>();
    services.imageLoader = registry.find<images::ImageLoader>();
    // Reads the field set just above, so the order matters: called earlier, the cover art would
    // capture an empty loader.
    services.workCoverArt = storeWorkCoverArt(services.imageLoader);
    // growthBadge stays empty when no growth repository is registered. The callback shares
    // ownership of the repository, and a badge belongs to the parent it is created with.
    if (const auto growth = registry.find<invite::GrowthRepository>()) {
        services.growthBadge = [growth](const QString& authorId, QWidget* parent) {
            return static_cast<QWidget*>(new invite::GrowthPublicBadge(growth, authorId, parent));
        };
    }
    // Without a remote storage repository changeCover stays unset, so the page can tell that the
    // cover cannot be changed.
    if (const auto storage = registry.find<cloud_backup::RemoteStorageRepository>()) {
        services.changeCover = authorCoverChanger(registry, storage);
    }
    auto* built = new online_store::CommunityAuthorProfilePage(std::move(services), arguments.authorId,
                                                               arguments.returnTo, context.parent);
    *page = built;
    return built;
}

QWidget* buildCommunityAuthorFollowRoute(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    const CommunityAuthorFollowArguments arguments = CommunityAuthorFollowArguments::from(context.state);
    auto page = std::make_shared<QPointer<QWidget>>();
    const auto routerOf = [page]() -> AppRouter* {
        return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    };
    online_store::CommunityAuthorFollowServices services;
    services.repository = registry.get<online_store::OnlineStoreRepository>();
    services.push = [routerOf](const QString& name, const QHash<QString, QString>& pathParameters) {
        if (AppRouter* router = routerOf()) router->pushNamed(name, pathParameters);
    };
    services.navigator = [routerOf]() -> AppNavigator* { return routerOf(); };
    services.imageLoader = registry.find<images::ImageLoader>();
    auto* built = new online_store::CommunityAuthorFollowPage(std::move(services), arguments.authorId,
                                                              arguments.followers, context.parent);
    *page = built;
    return built;
}

QWidget* buildCommunityFollowRoute(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    online_store::CommunityFollowServices services;
    // The shared part comes first and the fields of this page follow; both must be done before the
    // move into the constructor.
    fillStoreWorkPageServices(services, context.registry, page);
    services.session = context.registry.find<user::UserSessionController>();
    // Unlike loginRequired, which hands the page on as well, this one needs just the router and
    // pushes the sign-in route through AppAuthNavigation.
    services.goToLogin = [page] {
        if (*page == nullptr) return;
        if (AppRouter* router = AppRouterView::routerAbove(*page))
            AppAuthNavigation::pushLoginRequired(*router);
    };
    auto* built = new online_store::CommunityFollowPage(std::move(services), context.parent);
    *page = built;
    return built;
}

QWidget* buildCommunityHistoryRoute(const AppRouteBuildContext& context) {
    return buildCommunityHistoryPage(context, false);
}

QWidget* buildCommunityHistoryPage(const AppRouteBuildContext& context, bool embedded) {
    auto page = std::make_shared<QPointer<QWidget>>();
    online_store::CommunityHistoryServices services;
    fillStoreWorkPageServices(services, context.registry, page);
    services.navigator = [page]() -> AppNavigator* {
        return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    };
    auto* built = new online_store::CommunityHistoryPage(std::move(services), embedded, context.parent);
    *page = built;
    return built;
}

QWidget* buildCommunityWorksRoute(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    const CommunityWorksArguments arguments = CommunityWorksArguments::from(context.state);
    auto page = std::make_shared<QPointer<QWidget>>();
    const auto routerOf = [page]() -> AppRouter* {
        return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    };
    online_store::CommunityWorksPageServices services;
    services.repository = registry.get<online_store::OnlineStoreRepository>();
    services.navigator = [routerOf]() -> AppNavigator* { return routerOf(); };
    services.push = [routerOf](const QString& name, const QHash<QString, QString>& pathParameters) {
        if (AppRouter* router = routerOf()) router->pushNamed(name, pathParameters);
    };
    // The page receives a bare pointer and no share in ownership, so the loader has to be kept
    // alive by the registry for as long as the page uses it. It is null when no loader is
    // registered.
    services.imageLoader = registry.find<images::ImageLoader>().get();
    auto* built = new online_store::CommunityWorksPage(std::move(services), arguments.communityId,
                                                       arguments.gridView, context.parent);
    *page = built;
    return built;
}

// Returns an empty factory when no store repository is registered, so a caller must test it before
// calling. Otherwise the services common to all academy pages are built once and captured, and
// each call adds the callbacks of its own page.
community::CommunityWorkTabsFactory communityWorkTabsFactory(AppServiceRegistry& registry) {
    const auto store = registry.find<online_store::OnlineStoreRepository>();
    if (!store) return {};
    online_store::CommunityAcademyWorkTabsServices services;
    services.repository = store;
    services.session = registry.find<user::UserSessionController>();
    const std::shared_ptr<images::ImageLoader> loader = registry.find<images::ImageLoader>();
    services.imageLoader = loader.get();
    services.coverArt = storeWorkCoverArt(loader);
    const std::shared_ptr<AppToastService> toast = registry.find<AppToastService>();
    services.snack = [toast](const QString& text) {
        if (toast) toast->showInfo(text);
    };
    // openComments stays empty without a comment repository. The opener is made once, with the
    // factory, and copied into the callback.
    if (const auto repository = registry.find<comments::CommentRepository>()) {
        services.openComments = [opener = commentPanelOpener(registry), repository](
                                    QWidget* anchor, comments::CommentTarget target) {
            return showRemoteCommentPanel(opener, repository, anchor, std::move(target));
        };
    }
    // loader is captured beside services because services.imageLoader is a bare pointer; the
    // capture keeps the loader alive as long as the factory exists.
    return [services, loader](community::CommunityWorkTabsContext context) {
        online_store::CommunityAcademyWorkTabsServices shown = services;
        // The page already exists when the factory is called, so a QPointer captured by value is
        // enough, without the shared holder of the route builders. It must be read before context
        // is moved into the tabs below.
        const QPointer<QWidget> page(context.page);
        const auto routerOf = [page]() -> AppRouter* {
            return page != nullptr ? AppRouterView::routerAbove(page.data()) : nullptr;
        };
        shown.push = [routerOf](const QString& name, const QHash<QString, QString>& pathParameters) {
            if (AppRouter* router = routerOf()) router->pushNamed(name, pathParameters);
        };
        shown.loginRequired = [page, routerOf] {
            if (AppRouter* router = routerOf()) openLoginRequiredPage(page.data(), *router);
        };
        return std::unique_ptr<community::CommunityWorkTabs>(
            new online_store::CommunityAcademyWorkTabs(std::move(shown), std::move(context)));
    };
}

}  // namespace quillory::app

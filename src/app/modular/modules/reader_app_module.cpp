/*
 * Builds the reader pages for three kinds of text: a chapter of a local work, a published revision
 * and a work of the online store. registerServices puts the reading state store, the exit flush
 * and the annotation view into the registry, and buildRoutes attaches a builder to each route by
 * its name. A builder parses the route, fills ReaderPageInputs with what to read and where its
 * state is kept, and passes them to buildReaderPage, which adds the dependencies common to all
 * readers. Where a service is missing, a memory version takes its place or the field stays unset.
 */
#include "app/modular/modules/reader_app_module.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/comment_panel_opener.h"
#include "app/modular/modules/reader_route_arguments.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_link_navigation.h"
#include "app/shell/shell_services.h"
#include "core/spawn_logged.h"
#include "features/cover/application/cover_font_service.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/reader/application/published_revision_reader_content_source.h"
#include "features/reader/application/reader_exit_flush.h"
#include "features/reader/application/remote_store_reader_content_source.h"
#include "features/reader/application/story_reader_content_source.h"
#include "features/reader/data/publication_package_cache_store.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/domain/reader_message_route_resolver.h"
#include "features/reader/domain/reader_state_records.h"
#include "features/reader/presentation/reader_page.h"
#include "features/stats/data/reading_stat_provider.h"
#include "features/stats/data/stats_repository.h"
#include "features/story/data/chapter_document_store.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/domain/reader_annotation_store.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_background_images.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "shared/assets/app_asset_store.h"
#include "shared/images/image_loader.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_file_picker.h"
#include "shell/app_toast_service.h"
#include "shell/app_url_launcher.h"

#include <QPointer>

namespace quillory::app {
namespace {

// Holds the store until the marker is written, whatever the registry does meanwhile.
QCoro::Task<void> migrateReaderStateKeys(std::shared_ptr<reader::DatabaseReaderLocalStateRepository> store) {
    QCoro::Task<void> migrating = store->migrateObsoleteRemoteStoreKeys();
    co_await migrating;
}

// Registers the database store just when no state store exists yet and a workspace with a database
// does; an earlier registration wins. Otherwise it returns quietly, and pages later get a memory
// store from readerStateStore. The workspace must therefore be registered before this runs.
void registerReaderStateStore(AppServiceRegistry& registry) {
    if (registry.contains<reader::ReaderLocalStateRepository>() ||
        !registry.contains<story::StoryWorkspaceRepository>()) {
        return;
    }
    const std::shared_ptr<story::StoryWorkspaceRepository> workspace =
        registry.get<story::StoryWorkspaceRepository>();
    if (!workspace || !workspace->database()) {
        return;
    }
    // Kept under its concrete type because the key migration below is called on that type, while
    // the registry offers the same object under the interface.
    auto store = std::make_shared<reader::DatabaseReaderLocalStateRepository>(workspace->database());
    registry.registerSingleton<reader::ReaderLocalStateRepository>(store);
    // The first reads need not wait for the marker: it touches no other key.
    spawnLogged(migrateReaderStateKeys(store),
                QStringLiteral("[ReaderAppModule] reader state key migration failed: "));
}

// The shared recorder, else one over a statistics store of its own.
std::shared_ptr<stats::ReadingStatProvider> readingStatProvider(AppServiceRegistry& registry) {
    // With neither a shared recorder nor preferences the result is null and the page gets no
    // recorder. With preferences alone, each call makes a new recorder over them and does not
    // register it.
    if (auto shared = registry.find<stats::ReadingStatProvider>()) return shared;
    auto preferences = registry.find<platform::PreferenceStore>();
    if (!preferences) return nullptr;
    return std::make_shared<stats::ReadingStatProvider>(std::make_shared<stats::StatsRepository>(preferences));
}

// The reader learns nothing back: going to the text leaves it where it is.
QCoro::Task<void> showReaderComments(CommentPanelOpener opener, QWidget* anchor,
                                     std::shared_ptr<comments::CommentRepository> source,
                                     comments::CommentTarget target) {
    QCoro::Task<std::optional<comments::CommentPanelResult>> showing =
        opener(anchor, std::move(source), std::move(target), comments::CommentCopy::remotePanelStrings());
    co_await showing;
}

// Collects what a reader page needs whatever it reads. The page does not exist yet when this runs,
// so the callbacks capture the holder and read it when they fire; copying *page here would capture
// null. imageLoader, assets and fontLoader are bare pointers and rely on the registry to keep
// their objects alive.
reader::ReaderPageDependencies readerPageDependencies(AppServiceRegistry& registry,
                                                      const std::shared_ptr<QPointer<QWidget>>& page) {
    reader::ReaderPageDependencies dependencies;
    dependencies.controller.readingStats = readingStatProvider(registry);
    if (auto loader = registry.find<images::ImageLoader>()) dependencies.imageLoader = loader.get();
    // The page takes the folder-backed type. A registered store of another type fails the cast and
    // leaves assets null, the same as no store at all.
    if (auto store = registry.find<assets::AppAssetStore>()) {
        // The registry keeps its singletons for longer than any page.
        dependencies.assets = dynamic_cast<const assets::FolderAppAssetStore*>(store.get());
    }
    if (auto folder = registry.find<AppAssetFolder>()) {
        dependencies.backgroundImages = std::make_shared<appearance::AppBackgroundImages>(folder->path);
    }
    dependencies.toast = registry.find<AppToastService>();
    dependencies.clipboard = registry.find<AppClipboardService>();
    // Unlike the toast and the clipboard, links is filled even with nothing registered: a launcher
    // made here takes the place of the missing one.
    std::shared_ptr<const AppUrlLauncher> links = registry.find<AppUrlLauncher>();
    dependencies.links = links ? links : std::make_shared<AppUrlLauncher>();
    dependencies.navigator = [page]() -> AppNavigator* {
        return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    };
    dependencies.push = [page](const QString& name, const QHash<QString, QString>& path) {
        if (AppRouter* router = *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr)
            router->pushNamed(name, path);
    };
    dependencies.loginRequired = [page] {
        if (AppRouter* router = *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr)
            openLoginRequiredPage(*page, *router);
    };
    dependencies.filePicker = registry.find<AppFilePicker>();
    dependencies.preferences = registry.find<platform::PreferenceStore>();
    dependencies.exitFlush = registry.find<reader::ReaderExitFlush>();
    dependencies.openComments = [opener = commentPanelOpener(registry)](
                                    QWidget* anchor, std::shared_ptr<comments::CommentRepository> source,
                                    comments::CommentTarget target) {
        return showReaderComments(opener, anchor, std::move(source), std::move(target));
    };
    // The folder comes from the workspace's chapter documents; without a workspace the field keeps
    // its default.
    if (auto workspace = registry.find<story::StoryWorkspaceRepository>()) {
        dependencies.imageFolder = workspace->chapterDocuments()->rootFolder();
    }
    if (auto loader = registry.find<appearance::RuntimeFontLoader>()) dependencies.fontLoader = loader.get();
    if (std::shared_ptr<cover::CoverFontService> fonts = registry.find<cover::CoverFontService>()) {
        dependencies.fonts = fonts;
        // Starts the font service on first use and not while the page is built, and waits for that
        // before asking for a family. A font that yields no family gives an empty result. The code
        // is taken by value because it is read after the wait on initialize, when the caller's
        // string may be gone.
        dependencies.loadFontFamily = [fonts](QString code) -> QCoro::Task<std::optional<QString>> {
            if (!fonts->isInitialized()) {
                QCoro::Task<void> initializing = fonts->initialize();
                co_await initializing;
            }
            QCoro::Task<std::optional<QString>> loading = fonts->getOrLoadFontFamilyByCode(code);
            std::optional<QString> family = co_await loading;
            co_return family;
        };
    }
    return dependencies;
}

// The one place in this module where a reader page is created. The dependencies are made around
// the still empty holder, which is filled right after construction, so a navigation callback fired
// by the constructor finds null and does nothing.
QWidget* buildReaderPage(AppServiceRegistry& registry, reader::ReaderPageInputs inputs, QWidget* parent) {
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* built = new reader::ReaderPage(std::move(inputs), readerPageDependencies(registry, page), parent);
    *page = built;
    return built;
}

// The store shared with the chapter editor, else one of this page's own.
std::shared_ptr<reader::ReaderLocalStateRepository> readerStateStore(AppServiceRegistry& registry) {
    // With no shared store, each call returns a new memory store, so what one page saves is not
    // seen by the next.
    if (auto shared = registry.find<reader::ReaderLocalStateRepository>()) return shared;
    return std::make_shared<reader::MemoryReaderLocalStateRepository>();
}

// Without a workspace the page has no source and says the book failed to load.
reader::ReaderPageInputs localWorkInputs(AppServiceRegistry& registry, const QString& workId,
                                         const QString& chapterId, bool restoreProgress) {
    reader::ReaderPageInputs inputs;
    inputs.store = readerStateStore(registry);
    inputs.workId = workId;
    inputs.chapterId = chapterId;
    inputs.restoreProgress = restoreProgress;
    if (auto workspace = registry.find<story::StoryWorkspaceRepository>()) {
        // One source object serves both inputs.source and loadChapterContent, so the two read
        // through the same instance. The language is fixed when the page is built. Mind the
        // argument order of the loader: the chapter comes first, then the work.
        auto source = std::make_shared<reader::StoryReaderContentSource>(workspace,
                                                                         l10n::AppLocalizations::of().languageCode());
        inputs.source = source;
        inputs.loadChapterContent = [source](QString chapter, QString work) {
            return source->loadChapterContent(std::move(chapter), std::move(work));
        };
    }
    return inputs;
}

QWidget* buildLocalChapterReader(const AppRouteBuildContext& context) {
    const ReaderRouteArguments route = ReaderRouteArguments::forLocalChapter(context.state);
    return buildReaderPage(context.registry,
                           localWorkInputs(context.registry, route.workId, route.chapterId, route.restoreProgress),
                           context.parent);
}

// chapterId and restoreProgress keep their defaults, as this route names a work and a revision but
// no chapter. The source is tied to the revision id from the path, and stays null without a
// workspace.
QWidget* buildPublishedRevisionReader(const AppRouteBuildContext& context) {
    const ReaderRouteArguments route = ReaderRouteArguments::forPublishedRevision(context.state);
    reader::ReaderPageInputs inputs;
    if (auto workspace = context.registry.find<story::StoryWorkspaceRepository>()) {
        inputs.source = std::make_shared<reader::PublishedRevisionReaderContentSource>(
            workspace->storyRepository(), context.state.pathParameter(QStringLiteral("revisionId")));
    }
    inputs.store = readerStateStore(context.registry);
    inputs.workId = route.workId;
    return buildReaderPage(context.registry, std::move(inputs), context.parent);
}

// The session identity's id (a guest's anonymous one included); none without an identity.
std::optional<QString> sessionIdentityId(AppServiceRegistry& registry) {
    const auto session = registry.find<user::UserSessionController>();
    if (!session || !session->state().identity) return std::nullopt;
    return session->state().identity->id;
}

// A published work of the store, its reading state kept per account.
QWidget* buildOnlineRevisionReader(const AppRouteBuildContext& context) {
    const ReaderRouteArguments route = ReaderRouteArguments::forOnlineRevision(context.state);
    // get can be used here because buildRoutes drops this route when no store is registered.
    const std::shared_ptr<online_store::OnlineStoreRepository> store =
        context.registry.get<online_store::OnlineStoreRepository>();
    // The content source is given a preference store in any case: a missing one is replaced by a
    // memory store made for this page alone, which no other page sees.
    std::shared_ptr<platform::PreferenceStore> preferences = context.registry.find<platform::PreferenceStore>();
    if (!preferences) preferences = std::make_shared<platform::MemoryPreferenceStore>();
    reader::ReaderPageInputs inputs;
    inputs.source = std::make_shared<reader::RemoteStoreReaderContentSource>(
        store, route.workId, reader::createPlatformPublicationPackageCacheStore(), std::move(preferences));
    inputs.store = readerStateStore(context.registry);
    // Two ids are in play: the source reads the store by the plain work id, while the reading
    // state is filed under a key made from the identity's id and the work id. The work detail page
    // builds its key with the same function, so both must keep using it or the saved chapter will
    // not be found there.
    inputs.workId = reader::remoteStoreReaderStateWorkId(sessionIdentityId(context.registry), route.workId);
    inputs.chapterId = route.chapterId;
    inputs.restoreProgress = route.restoreProgress;
    inputs.onlineStore = store;
    inputs.comments = context.registry.find<comments::CommentRepository>();
    return buildReaderPage(context.registry, std::move(inputs), context.parent);
}

}  // namespace

QWidget* buildLocalWorkReaderPreview(AppServiceRegistry& registry, const QString& workId, const QString& chapterId,
                                     std::function<void()> exit, QWidget* parent) {
    // Null tells the caller that there is no workspace to read from, so the result must be tested
    // before use.
    if (!registry.contains<story::StoryWorkspaceRepository>()) return nullptr;
    // false keeps the preview from asking for the saved reading place, so the chapter passed in
    // decides where it opens.
    reader::ReaderPageInputs inputs = localWorkInputs(registry, workId, chapterId, false);
    inputs.exitHandler = std::move(exit);
    return buildReaderPage(registry, std::move(inputs), parent);
}

// buildRoutes matches on these route names, and the builders read the placeholders by name, such
// as revisionId in buildPublishedRevisionReader. Renaming one on its own leaves a route without
// its builder or a page without its id.
ReaderAppModule::ReaderAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("reader"), QStringLiteral("Reader"), QStringLiteral("/reader"),
                      QStringLiteral("Creative and published reading routes.")},
          2,
          {{QStringLiteral("reader-chapter"), QStringLiteral("/reader/work/:workId/chapter/:chapterId")},
           {QStringLiteral("reader-published-revision"),
            QStringLiteral("/reader/published/:workId/revision/:revisionId")},
           {QStringLiteral("reader-online-revision"),
            QStringLiteral("/reader/online/:storeItemId/revision/:revisionId")}}) {}

// The order counts: the state store comes before the annotation view, which wraps it and is
// skipped when it is missing. Singletons already present are kept, while the resolver is
// contributed without such a check. Nothing is awaited here, so the task can finish while the key
// migration is still running.
QCoro::Task<void> ReaderAppModule::registerServices(AppServiceRegistry& registry) {
    registry.registerContribution<message::MessageRouteResolver>(std::make_shared<reader::ReaderMessageRouteResolver>());
    registerReaderStateStore(registry);
    if (!registry.contains<reader::ReaderExitFlush>()) {
        registry.registerSingleton<reader::ReaderExitFlush>(std::make_shared<reader::ReaderExitFlush>());
    }
    // The foreshadowing import reads the same annotations through the story's view.
    if (registry.contains<reader::ReaderLocalStateRepository>() &&
        !registry.contains<story::ReaderAnnotationStore>()) {
        // The view wraps the registered state store instead of opening another, so annotations
        // written through the reader are the ones the story side sees.
        registry.registerSingleton<story::ReaderAnnotationStore>(
            std::make_shared<reader::ReaderStoryAnnotationStore>(
                registry.get<reader::ReaderLocalStateRepository>()));
    }
    co_return;
}

// Starts from the specs of the declared routes and gives them their builders. The store is checked
// at this moment, so it must be registered before the routes are built; one added later does not
// bring the online route back.
std::vector<AppRouteSpec> ReaderAppModule::buildRoutes(AppServiceRegistry& registry) {
    std::vector<AppRouteSpec> routes = DeclaredAppModule::buildRoutes(registry);
    // Online reading exists only with a store to read from.
    const bool hasStore = registry.contains<online_store::OnlineStoreRepository>();
    // With a store the predicate is false for each route and nothing is removed. Without one,
    // reader-online-revision goes, and the other two declared routes stay.
    std::erase_if(routes, [hasStore](const AppRouteSpec& route) {
        return !hasStore && route.name == u"reader-online-revision";
    });
    // Iterates by reference, since builder and available have to be set in the list that is
    // returned; on a copy they would be lost. A route with a name not listed here is left as the
    // base class made it.
    for (AppRouteSpec& route : routes) {
        if (route.name == u"reader-chapter") {
            route.builder = buildLocalChapterReader;
            route.available = true;
        } else if (route.name == u"reader-published-revision") {
            route.builder = buildPublishedRevisionReader;
            route.available = true;
        } else if (route.name == u"reader-online-revision") {
            route.builder = buildOnlineRevisionReader;
            route.available = true;
        }
    }
    return routes;
}

}  // namespace quillory::app

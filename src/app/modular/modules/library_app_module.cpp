/*
 * Registers the library's services, declares its routes and gives each route the builder of its
 * page. registerServices fills the registry that the builders read later, and it leaves there the
 * capability that buildRoutes tests, so it has to run first for missing file storage to be
 * noticed. A builder collects services from the registry, passes on what it finds and adds
 * callbacks that reach the router. Those callbacks share a holder that is filled only once the
 * page exists, so navigation works after construction and stops when the page is gone.
 */
#include "app/modular/modules/library_app_module.h"

#include "app/modular/app_database_service.h"
#include "app/modular/app_service_registry.h"
#include "app/startup/after_first_paint.h"
#include "app/modular/modules/chapter_generation_sheet_openers.h"
#include "app/modular/modules/cover_action_bindings.h"
#include "app/modular/modules/library_ai_inbox_route.h"
#include "app/modular/modules/library_analysis_history_route.h"
#include "app/modular/modules/library_bond_routes.h"
#include "app/modular/modules/library_graph_ai_gateway.h"
#include "app/modular/modules/library_route_arguments.h"
#include "app/modular/modules/rhythm_generation_openers.h"
#include "app/modular/modules/rhythm_node_summary_opener.h"
#include "app/modular/modules/whole_book_analysis_opener.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_link_navigation.h"
#include "app/shell/shell_services.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "core/uncaught_failure.h"
#include "data/database/app_database.h"
#include "features/ai/application/ai_access_token_reader_provider.h"
#include "features/ai/application/ai_billing_settlement_notifier.h"
#include "features/ai/application/whole_book_analysis_run_tracker.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/presentation/ai_panel_sheet.h"
#include "features/ai/presentation/chapter_analysis_review_dialog.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/cover/application/cover_font_service.h"
#include "features/cover/presentation/cover_image_resolver.h"
#include "features/cloud_backup/data/cloud_backup_state_store.h"
#include "features/community/data/community_category_repository.h"
#include "features/cover/data/cover_legacy_catalog.h"
#include "features/cover/data/disk_cover_file_storage.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/story/application/story_graph_health_check.h"
#include "features/story/presentation/graph_health_report_content.h"
#include "features/library/presentation/library_archive_page.h"
#include "features/library/presentation/library_character_batch_create_page.h"
#include "features/library/presentation/library_character_create_page.h"
#include "features/library/presentation/library_character_edit_page.h"
#include "features/library/presentation/library_character_library_page.h"
#include "features/library/presentation/library_graph_page.h"
#include "features/chapter_page/presentation/library_chapter_editor_page.h"
#include "features/library/presentation/library_model_essay_list_page.h"
#include "features/library/presentation/library_new_work_page.h"
#include "features/library/presentation/library_work_cover_generator.h"
#include "features/library/presentation/library_search_page.h"
#include "features/library/presentation/library_genre_page.h"
#include "features/library/presentation/library_trash_page.h"
#include "features/library/presentation/library_work_page.h"
#include "features/library/presentation/library_workspace_home_page.h"
#include "features/library/presentation/library_storage_unsupported_page.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/editor/data/writing_session_store.h"
#include "features/stats/data/reading_stat_provider.h"
#include "features/stats/data/stats_repository.h"
#include "features/stats/data/writing_stat_provider.h"
#include "features/story/domain/story_graph_view_registry.h"
#include "platform/photos/online_photo_search.h"
#include "platform/photos/picture_gallery_saver.h"
#include "shell/app_share_service.h"
#include "shell/app_sheet.h"
#include "features/story/application/sample_novel_importer.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/rhythm_range_maintenance.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/presentation/chapter_detail_sheet.h"
#include "features/story_bible/data/character_avatar_repository.h"
#include "features/story/presentation/character_avatar_pictures.h"
#include "features/story_bible/presentation/foreshadowing_board_page.h"
#include "features/story_bible/presentation/story_character_quick_insert_menu.h"
#include "features/story_bible/presentation/library_events_page.h"
#include "features/story/domain/reader_annotation_store.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/data/checkin_repository.h"
#include "l10n/app_language.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_background_images.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/assets/app_asset_store.h"
#include "shared/images/image_loader.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_file_picker.h"
#include "shell/app_toast_service.h"

#include <QDebug>
#include <QDir>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

#include <type_traits>

namespace quillory::app {
namespace {

// The router above a route's page once the builder has made it; none before it or after it closed.
AppRouter* routerOfPage(const std::shared_ptr<QPointer<QWidget>>& page) {
    // Two levels of indirection are needed here. Callbacks copy the shared_ptr and so all see the
    // page that the builder writes into the holder later; a plain QPointer copied into a callback
    // before construction would stay null for good.
    return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
}

// Gives the page a function rather than a router pointer, so the lookup is made anew at each use
// and follows the page to whatever router is above it then. The result can be null, and the code
// that calls it has to allow for that.
std::function<AppNavigator*()> navigatorOfPage(std::shared_ptr<QPointer<QWidget>> page) {
    return [page]() -> AppNavigator* { return routerOfPage(page); };
}

// A page's way to tell a message or an error as a toast; none without the toast service.
std::function<void(const QString&)> infoToast(AppServiceRegistry& registry) {
    // The returned function holds the toast service by shared_ptr, so the service lives at least
    // as long as the callback. Without a service the returned function is empty, and calling an
    // empty std::function throws std::bad_function_call, so a receiver must test it before use.
    std::shared_ptr<AppToastService> toasts = registry.find<AppToastService>();
    if (!toasts) return {};
    return [toasts](const QString& message) { toasts->showInfo(message); };
}

std::function<void(const QString&)> errorToast(AppServiceRegistry& registry) {
    std::shared_ptr<AppToastService> toasts = registry.find<AppToastService>();
    if (!toasts) return {};
    return [toasts](const QString& message) { toasts->showError(message); };
}

// Matches the three relationship routes of the constructor's table, such as
// library-bond-event-edit, by their common prefix. buildRoutes removes the matching routes when
// there is no file workspace, so a new route named with this prefix would be removed there as
// well.
bool isBondRoute(const QString& name) { return name.startsWith(QStringLiteral("library-bond-")); }

bool supportsFileWorkspace(const AppServiceRegistry& registry) {
    // A registry that holds no capability counts as supporting the workspace; only a registered
    // one whose supported flag is false gives false. The contains test stands first so that get is
    // reached only when there is an entry to fetch.
    return !registry.contains<LibraryWorkspaceCapability>() || registry.get<LibraryWorkspaceCapability>()->supported;
}

// Takes both arguments by value, so they live in the coroutine frame until the panel has finished.
// The lambda in libraryChapterAnalysisPanel that calls this may be destroyed in the meantime. What
// the user accepted in the panel is dropped here, so the awaiting side learns only that the panel
// is done.
QCoro::Task<void> runChapterAnalysisPanel(ai::AiPanelLauncher launch, ai::AiPanelRequest request) {
    QCoro::Task<std::optional<ai::AiPanelAcceptance>> running = launch(std::move(request));
    co_await running;
}

// The chapter editor's summary sheet: without edit-prose; the page's own
// openers for titles, the AI panel and the prose draft, as far as it has them.
QCoro::Task<void> openChapterDetailSheet(chapter_page::ChapterDetailSheetRequest request) {
    // The request must carry both a repository and a chapter, because each is dereferenced without
    // a test. The optional callbacks are handed over as they are, and an opener the editor lacks
    // stays empty in the sheet's inputs.
    story::ChapterDetailSheetInputs inputs;
    inputs.repository = request.repository->storyRepository();
    inputs.workId = request.workId;
    inputs.chapter = *request.chapter;
    inputs.onChanged = request.onChanged;
    inputs.onOpenProseGeneration = request.onOpenProseGeneration;
    inputs.showEditProseAction = false;
    inputs.onGenerateTitle = request.onGenerateTitle;
    inputs.openAiPanel = request.openAiPanel;
    QCoro::Task<void> shown = story::showChapterDetailSheet(request.context, std::move(inputs));
    co_await shown;
}

QWidget* buildChapterEditorPage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    const LibraryChapterEditorArguments route = libraryChapterEditorArguments(context.state, registry);
    chapter_page::LibraryChapterEditorPageArguments arguments;
    // The workspace is not registered when the document store is missing, but buildRoutes then
    // replaces this builder with the one for the unsupported page, so this line is not reached
    // through the routes in that case. The services fetched with find below may be null and are
    // tested here wherever this function dereferences them.
    arguments.repository = registry.get<story::StoryWorkspaceRepository>();
    arguments.clipboard = registry.find<AppClipboardService>();
    arguments.workId = route.workId;
    arguments.chapterId = route.chapterId;
    arguments.cloudBackupRegistry = registry.find<cloud_backup::CloudBackupEditorRegistry>();
    arguments.desktopMode = route.desktop;
    arguments.initialAnnotationId = route.annotation;
    arguments.initialBookmarkId = route.bookmark;
    arguments.initialSearchQuery = route.search;
    arguments.initialSearchOffset = route.searchOffset;

    chapter_page::LibraryChapterEditorPageServices services;
    services.settings = registry.find<settings::AppSettingsNotifier>();
    services.sessions = registry.find<chapter_page::WritingSessionStore>();
    // The AI switch is read from the database each time the page asks, through a store made for
    // that call, so a changed setting is seen without rebuilding the page. The lambda's copy of db
    // keeps the database alive. With no database registered the function stays empty.
    if (std::shared_ptr<database::AppDatabase> db = registry.find<database::AppDatabase>()) {
        services.loadAiEnabled = [db] { return ai::AiPromptConfigStore(db).loadAiEnabled(); };
    }
    services.toast = registry.find<AppToastService>();
    if (std::shared_ptr<ai::AiPanelService> panel = registry.find<ai::AiPanelService>()) services.aiPanel = panel->show;
    // Shared with the reader when it registered its store; else this page's own.
    services.readerState = registry.find<reader::ReaderLocalStateRepository>();
    // This fallback belongs to one page only. Another editor page, or the foreshadowing board with
    // its own fallback, does not see what is kept in it, and it goes away when its last holder
    // does.
    if (!services.readerState) {
        services.readerState = std::make_shared<reader::MemoryReaderLocalStateRepository>();
    }
    services.preferences = registry.find<platform::PreferenceStore>();
    services.imageLoader = registry.find<images::ImageLoader>();
    services.fonts = registry.find<cover::CoverFontService>();
    services.assetStore = registry.find<assets::AppAssetStore>();
    services.filePicker = registry.find<AppFilePicker>();
    services.photoSearch = registry.find<platform::OnlinePhotoSearchClient>();
    if (std::shared_ptr<story::StoryWorkspaceRepository> workspace = registry.find<story::StoryWorkspaceRepository>()) {
        // The menu reports a whole character profile, whereas the editor wants only the text to
        // insert, so the inner lambda passes on just the name: picking a character called Mira
        // calls onPicked with "Mira". Each call builds a new menu under the given parent, and the
        // captured story repository keeps the menu's data source alive without going back to the
        // registry.
        services.characterMenu = [stories = workspace->storyRepository()](
                                     const QString& workId, const QString& chapterId, QMap<QString, qint64> mentions,
                                     std::function<void(const QString&)> onPicked, QWidget* parent) -> QWidget* {
            return new story_bible::StoryCharacterQuickInsertMenu(
                stories, workId, chapterId,
                [onPicked = std::move(onPicked)](const story::StoryCharacterProfile& profile) { onPicked(profile.name); },
                std::move(mentions), parent);
        };
    }
    services.fontLoader = registry.find<appearance::RuntimeFontLoader>();
    if (std::shared_ptr<AppAssetFolder> assets = registry.find<AppAssetFolder>()) {
        services.assetFolder = assets->path;
        services.backgroundImages = std::make_shared<appearance::AppBackgroundImages>(assets->path);
    }
    services.sheets.chapterDetail = openChapterDetailSheet;
    // Adds further openers to the same struct that has just received the chapter detail sheet.
    // fillLibraryGraphPageServices calls the same function, so a change to it reaches the graph
    // page's prose step as well as this editor.
    fillChapterGenerationSheetOpeners(registry, services.sheets);
    // The order of these steps is shared by the route builders below. The holder comes first, then
    // the callbacks that copy it, then the page that receives the callbacks, and last the write
    // into the holder. A page that asked for its navigator inside its own constructor would
    // therefore get null.
    auto page = std::make_shared<QPointer<QWidget>>();
    services.navigator = navigatorOfPage(page);
    auto* built = new chapter_page::LibraryChapterEditorPage(std::move(arguments), std::move(services), context.parent);
    *page = built;
    return built;
}

// What the trash, archive and genre pages are given; the navigator and the
// pushes go through the router above the page once it is built.
library::LibraryListPageServices libraryListRouteServices(AppServiceRegistry& registry,
                                                         const std::shared_ptr<QPointer<QWidget>>& page) {
    // Besides the trash, archive and genre pages, the home page and the work page start from this
    // struct too: they take its covers and navigator, and the work page its settings. A change to
    // these fields therefore shows in five pages.
    library::LibraryListPageServices services;
    services.covers.repository = registry.get<story::StoryWorkspaceRepository>();
    services.covers.imageLoader = registry.find<images::ImageLoader>();
    if (std::shared_ptr<platform::PreferenceStore> preferences = registry.find<platform::PreferenceStore>()) {
        // The registry keeps its singletons for longer than any page.
        services.covers.coverPreferences = preferences.get();
    }
    if (std::shared_ptr<AppAssetFolder> assets = registry.find<AppAssetFolder>()) {
        services.covers.assetFolder = assets->path;
    }
    services.settings = registry.find<settings::AppSettingsNotifier>();
    services.navigator = navigatorOfPage(page);
    // An exception from the push ends here and is reported, because the callback is meant for
    // widget code and Qt does not support exceptions that leave a signal handler. The tag is the
    // same for every page given these services, so a report does not tell which of them made the
    // push.
    services.pushRoute = [page](const QString& name, const QHash<QString, QString>& pathParameters) {
        AppRouter* router = routerOfPage(page);
        if (router == nullptr) return;
        try {
            router->pushNamed(name, pathParameters);
        } catch (...) {
            reportUncaughtFailure(std::current_exception(), QStringLiteral("library-list-page"));
        }
    };
    return services;
}

// Page is named by the caller and the pack is deduced, so a page type must have a constructor that
// takes the services, then its extra arguments, then the parent. The trash route has an empty pack
// and becomes LibraryTrashPage(services, parent); the genre route passes one value and becomes
// LibraryGenrePage(services, genre, parent).
template <class Page, class... Arguments>
QWidget* buildLibraryListPage(const AppRouteBuildContext& context, Arguments... arguments) {
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* built = new Page(libraryListRouteServices(context.registry, page), arguments..., context.parent);
    *page = built;
    return built;
}

QWidget* buildLibraryTrashRoutePage(const AppRouteBuildContext& context) {
    return buildLibraryListPage<library::LibraryTrashPage>(context);
}

QWidget* buildLibraryArchiveRoutePage(const AppRouteBuildContext& context) {
    return buildLibraryListPage<library::LibraryArchivePage>(context);
}

QWidget* buildLibraryGenreRoutePage(const AppRouteBuildContext& context) {
    // Any other text, a missing one included, reads as a long novel.
    const library::NouvraGenre genre =
        library::nouvraGenreFromStorage(context.state.pathParameter(QStringLiteral("genre")));
    return buildLibraryListPage<library::LibraryGenrePage>(context, genre);
}

// A new importer for each page; it normalises the manifest it reads. The
// sample is the one of the interface language, not of the system's.
std::unique_ptr<story::ModelEssayImporter> makeSampleImporter(std::shared_ptr<database::AppDatabase> db,
                                                              std::shared_ptr<story::StoryWorkspaceRepository> workspace,
                                                              const QString& assetFolder) {
    // The workspace must not be null, as it is dereferenced at once; both callers test it and the
    // database before they call. The importer receives the story repository of that same
    // workspace, so what it stores goes through the objects that the library pages use.
    std::shared_ptr<story::StoryRepository> story = workspace->storyRepository();
    // The locale is fixed when the importer is made. If the interface language changes while a
    // page is open, that page's importer keeps the earlier one, and only a page built afterwards
    // gets the new language.
    const QLocale interfaceLocale(l10n::AppLanguage::current().canonicalLanguage());
    return std::make_unique<story::ModelEssayImporter>(std::move(db), std::move(story), std::move(workspace),
                                                       story::ModelEssayAssetReader(assetFolder), interfaceLocale);
}

QWidget* buildModelEssayListPage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace = registry.get<story::StoryWorkspaceRepository>();
    const std::shared_ptr<AppAssetFolder> assets = registry.find<AppAssetFolder>();
    const QString assetFolder = assets ? assets->path : QString();
    const std::shared_ptr<platform::PreferenceStore> preferences = registry.find<platform::PreferenceStore>();
    library::LibraryModelEssayListPageInputs inputs;
    // Designated initialisers have to follow the order in which the struct declares its members,
    // so they cannot be rearranged freely. Calling get on an empty shared_ptr gives null, which is
    // why a missing preference store needs no branch of its own.
    inputs.covers = {.repository = workspace,
                     .imageLoader = registry.find<images::ImageLoader>(),
                     .coverPreferences = preferences.get(),
                     .assetFolder = assetFolder};
    const std::shared_ptr<database::AppDatabase> db = registry.find<database::AppDatabase>();
    // Without a database the importer stays null, and the page is still built to show its list.
    // The same rule holds for the home page.
    if (db && workspace) inputs.importer = makeSampleImporter(db, workspace, assetFolder);
    auto page = std::make_shared<QPointer<QWidget>>();
    inputs.navigator = navigatorOfPage(page);
    inputs.pushNamed = [page](const QString& name, const QHash<QString, QString>& pathParameters) {
        AppRouter* router = routerOfPage(page);
        if (router == nullptr) return;
        try {
            router->pushNamed(name, pathParameters);
        } catch (...) {
            reportUncaughtFailure(std::current_exception(), QStringLiteral("library-model-essays"));
        }
    };
    auto* built = new library::LibraryModelEssayListPage(std::move(inputs), context.parent);
    *page = built;
    return built;
}

// The hub; its statistics and check-in come from the registry when present.
QWidget* buildLibraryHomePage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    auto page = std::make_shared<QPointer<QWidget>>();
    // Only the covers and the navigator are taken from the list services. The home page gets a
    // pushRoute of its own further down, because its pushes also carry a query, which the list
    // version has no parameter for.
    const library::LibraryListPageServices list = libraryListRouteServices(registry, page);
    library::LibraryWorkspaceHomeServices services;
    services.covers = list.covers;
    services.navigator = list.navigator;
    const std::shared_ptr<database::AppDatabase> db = registry.find<database::AppDatabase>();
    if (db && services.covers.repository) {
        services.importer = makeSampleImporter(db, services.covers.repository, services.covers.assetFolder);
    }
    // There are three outcomes. The shared repository from registerServices is preferred; failing
    // that, one is made for this page over the preference store; and with neither the pointer
    // stays null and the page is built without it.
    services.statsRepository = registry.find<stats::StatsRepository>();
    if (!services.statsRepository) {
        // The store keeps no state, so one of its own reads the same entries.
        if (std::shared_ptr<platform::PreferenceStore> preferences = registry.find<platform::PreferenceStore>()) {
            services.statsRepository = std::make_shared<stats::StatsRepository>(std::move(preferences));
        }
    }
    services.checkinRepository = registry.find<user::CheckinRepository>();
    services.session = registry.find<user::UserSessionController>();
    services.writingSessions = registry.find<chapter_page::WritingSessionStore>();
    // The page is looked up at the moment of the push and not when the callback is made, as it
    // does not exist yet here. A push that comes after the page has closed finds no router and is
    // silently ignored.
    services.pushRoute = [page](const QString& name, const QHash<QString, QString>& pathParameters,
                                const library::LibraryRouteQuery& query) {
        AppRouter* router = routerOfPage(page);
        if (router == nullptr) return;
        try {
            router->pushNamed(name, pathParameters, query);
        } catch (...) {
            reportUncaughtFailure(std::current_exception(), QStringLiteral("library-home"));
        }
    };
    services.showMessage = infoToast(registry);
    auto* built = new library::LibraryWorkspaceHomePage(std::move(services), context.parent);
    *page = built;
    return built;
}

QWidget* buildLibrarySearchPage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    library::LibrarySearchPageServices services;
    services.repository = registry.get<story::StoryWorkspaceRepository>();
    services.preferences = registry.find<platform::PreferenceStore>();
    services.imageLoader = registry.find<images::ImageLoader>();
    if (std::shared_ptr<AppAssetFolder> assets = registry.find<AppAssetFolder>()) {
        services.assetFolder = assets->path;
    }
    auto page = std::make_shared<QPointer<QWidget>>();
    services.navigator = navigatorOfPage(page);
    // The route name and the parameter key must match the entry for a work in the constructor's
    // table. With the pattern /library/work/:workId, a workId of 42 leads to /library/work/42.
    // Renaming either there without changing this line would break opening a search result.
    services.openWork = [page](const QString& workId) {
        AppRouter* router = routerOfPage(page);
        if (router == nullptr) return;
        try {
            router->pushNamed(QStringLiteral("library-work"), {{QStringLiteral("workId"), workId}});
        } catch (...) {
            reportUncaughtFailure(std::current_exception(), QStringLiteral("library-search"));
        }
    };
    auto* built = new library::LibrarySearchPage(std::move(services), context.parent);
    *page = built;
    return built;
}

// Covers made without the workbench; the catalogue reads through the asset store.
std::shared_ptr<library::LibraryWorkCoverGenerator> libraryCoverGenerator(
    AppServiceRegistry& registry, const std::shared_ptr<story::StoryWorkspaceRepository>& repository) {
    // The catalogue is constructed from a plain reference, which owns nothing, so the custom
    // deleter carries the store's shared_ptr and the store cannot go before the catalogue is
    // deleted. registerServices uses the same pattern for the image loader and the cover resolver.
    // With no asset store the catalogue stays null and the generator is still made.
    std::shared_ptr<const cover::CoverLegacyCatalog> catalog;
    if (std::shared_ptr<assets::AppAssetStore> store = registry.find<assets::AppAssetStore>()) {
        catalog = std::shared_ptr<const cover::CoverLegacyCatalog>(
            new cover::CoverLegacyCatalog(*store), [store](const cover::CoverLegacyCatalog* held) { delete held; });
    }
    // The signed-in author's name, read when a cover is made; a guest's covers stay anonymous.
    return std::make_shared<library::LibraryWorkCoverGenerator>(repository, std::move(catalog), [] {
        // The name counts only if the session is authenticated, an identity is present and its
        // display name is not blank; the tests stand in that order so that the identity is not
        // dereferenced when absent. "  Ann  " gives "Ann", while a name of spaces alone gives the
        // localised anonymous name, as a guest does.
        const user::UserSessionState& session = user::userSessionProvider().state();
        if (session.isAuthenticated() && session.identity && !text::isBlank(session.identity->displayName)) {
            return text::trimmed(session.identity->displayName);
        }
        return l10n::textOf(QStringLiteral("userAnonymousDisplayName"));
    });
}

// The new-work and edit-work routes: a push from the form replaces the form.
library::LibraryNewWorkPageInputs libraryWorkFormInputs(AppServiceRegistry& registry, std::optional<QString> workId,
                                                       library::NouvraGenre genre) {
    // Used by the routed form and by the desktop dialog, so it holds only what the two share;
    // navigation and completion are added by each. An empty workId means a new work, and a set one
    // means that an existing work is edited.
    library::LibraryNewWorkPageInputs inputs;
    inputs.repository = registry.get<story::StoryWorkspaceRepository>();
    inputs.genre = genre;
    inputs.categoryRepository = registry.find<community::CommunityCategoryRepository>();
    inputs.workId = std::move(workId);
    // Has to come after the repository is set above, since the generator is given that same
    // pointer.
    inputs.coverGenerator = libraryCoverGenerator(registry, inputs.repository);
    inputs.showMessage = infoToast(registry);
    inputs.filePicker = registry.find<AppFilePicker>();
    return inputs;
}

QWidget* buildLibraryNewWorkRoutePage(const AppRouteBuildContext& context, std::optional<QString> workId,
                                      library::NouvraGenre genre) {
    library::LibraryNewWorkPageInputs inputs = libraryWorkFormInputs(context.registry, std::move(workId), genre);
    auto page = std::make_shared<QPointer<QWidget>>();
    inputs.navigator = navigatorOfPage(page);
    inputs.replaceRoute = [page](const QString& name, const QHash<QString, QString>& pathParameters,
                                 const AppQueryParameters& query) {
        // The router is looked up once, before the pop. Popping may close the form, after which a
        // second lookup through the holder could return null and the push would be lost.
        AppRouter* router = routerOfPage(page);
        if (router == nullptr) return;
        try {
            // With a page below the form, the form is popped and the target pushed, so a stack of
            // work and form becomes work and target, and going back from the target does not
            // return to the form. When the form is the only page there is nothing to return to,
            // and goNamed moves to the target directly.
            if (router->canPop()) {
                router->pop();
                router->pushNamed(name, pathParameters, query);
            } else {
                router->goNamed(name, pathParameters, query);
            }
        } catch (...) {
            reportUncaughtFailure(std::current_exception(), QStringLiteral("library-new-work"));
        }
    };
    auto* built = new library::LibraryNewWorkPage(std::move(inputs), context.parent);
    *page = built;
    return built;
}

// The story graphs' health check over a work's repository, for the workbench and the design graph page.
std::shared_ptr<story::GraphHealthDiagnosticService> storyGraphHealthCheck(
    std::shared_ptr<story::StoryRepository> repository) {
    // A new checker is made for each call and shares the repository it is given. The workbench and
    // the graph page both receive this function itself as a callback, so no checker exists until a
    // check is asked for, and both screens judge a graph by the same rules.
    return std::make_shared<story::StoryGraphHealthCheck>(std::move(repository));
}

}  // namespace

// The workbench's tabs over the registry's services; their snack bars go through toasts.
library::LibraryAiWorkbenchServices libraryAiWorkbenchServices(AppServiceRegistry& registry) {
    // Returns factories rather than pages: a tab's widget is built when its function is called,
    // with the parent passed at that moment. The repository also comes with the call, and only the
    // toast service is taken from the registry here, so the functions do not hold on to the
    // registry.
    library::LibraryAiWorkbenchServices services;
    services.graphHealth = storyGraphHealthCheck;
    services.graphHealthReport = [](const story::GraphHealthReport& report, QWidget* parent) -> QWidget* {
        return new story::GraphHealthReportContent(report, nullptr, parent);
    };
    // May be null, and is handed on as it is. For the history page this means that historyInputs
    // leaves its showMessage callback unset.
    std::shared_ptr<const AppToastService> toasts = registry.find<AppToastService>();
    services.historyPage = [toasts](std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId,
                                    QWidget* parent) -> QWidget* {
        return buildEmbeddedAnalysisHistoryPage(std::move(repository), std::move(workId), toasts, parent);
    };
    services.inboxPage = [toasts](std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId,
                                  QWidget* parent) -> QWidget* {
        return buildEmbeddedAiInboxPage(std::move(repository), std::move(workId), toasts, parent);
    };
    services.eventsPage = [](std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId,
                             QWidget* parent) -> QWidget* {
        return new story_bible::LibraryEventsPage(std::move(repository), std::move(workId), true, parent);
    };
    return services;
}

namespace {

QCoro::Task<void> pushWorkRouteAndWait(std::shared_ptr<QPointer<QWidget>> page, QString name,
                                       QHash<QString, QString> pathParameters, AppQueryParameters query) {
    // With no router above the page this completes at once, so a caller that refreshes after
    // waiting goes on without delay. Otherwise it resumes when the pushed route returns, and the
    // result is dropped. Unlike the plain push callbacks it catches nothing: an exception from the
    // push reaches the code that awaits the task.
    AppRouter* router = routerOfPage(page);
    if (router == nullptr) co_return;
    QCoro::Task<QVariant> waiting = router->pushNamedForResult(std::move(name), std::move(pathParameters), std::move(query));
    co_await waiting;
}

// A free coroutine, not a lambda: the caller's lambda may go while it waits.
QCoro::Task<QVariant> pushRouteForResult(std::shared_ptr<QPointer<QWidget>> page, QString name,
                                         QHash<QString, QString> pathParameters) {
    // An invalid QVariant is returned when there is no router, so the caller must be able to read
    // it as no result. The holder, the name and the parameters are taken by value because
    // references to the caller's objects could dangle while the coroutine is suspended.
    AppRouter* router = routerOfPage(page);
    if (router == nullptr) co_return QVariant();
    QCoro::Task<QVariant> waiting = router->pushNamedForResult(std::move(name), std::move(pathParameters));
    QVariant result = co_await waiting;
    co_return result;
}

QWidget* buildLibraryGraphRoutePage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    auto page = std::make_shared<QPointer<QWidget>>();
    library::LibraryGraphPageInputs inputs;
    // Fills the services that do not depend on a route. What remains is added here: the work and
    // graph ids, the pop and push callbacks and the chapter analysis opener. None of these is set
    // by the called function, so neither step overwrites the other.
    fillLibraryGraphPageServices(registry, inputs);
    inputs.workId = context.state.pathParameter(QStringLiteral("workId"));
    inputs.graphId = context.state.pathParameter(QStringLiteral("graphId"));
    // The page receives a yes or no: true only if a router was found, it had something to pop and
    // the pop itself reported success. The tests run from left to right, so pop is not tried when
    // an earlier one fails.
    inputs.pop = [page] {
        AppRouter* router = routerOfPage(page);
        return router != nullptr && router->canPop() && router->pop();
    };
    inputs.push = [page](const QString& name, const QHash<QString, QString>& pathParameters,
                         const library::LibraryWorkRouteQuery& query) {
        AppRouter* router = routerOfPage(page);
        if (router == nullptr) return;
        try {
            router->pushNamed(name, pathParameters, query);
        } catch (...) {
            reportUncaughtFailure(std::current_exception(), QStringLiteral("library-graph"));
        }
    };
    // The anchor is passed as a function because the page does not exist yet; asked for when the
    // panel opens, it gives the live page, or null once the page is destroyed. The work id must be
    // set before this call, which captures it. The result is empty if the panel or the workspace
    // is missing.
    inputs.openAiPanel =
        libraryChapterAnalysisPanel(registry, inputs.workId, [page] { return page->data(); });
    auto* built = new library::LibraryGraphPage(std::move(inputs), context.parent);
    *page = built;
    return built;
}

QWidget* buildLibraryWorkRoutePage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    auto page = std::make_shared<QPointer<QWidget>>();
    // Gives this page the same covers, settings and navigator as the list pages. Its pushRoute is
    // not used, since the work page needs pushes with a query, and also a replace, a go and a push
    // that can be awaited.
    const library::LibraryListPageServices list = libraryListRouteServices(registry, page);
    library::LibraryWorkPageInputs inputs;
    inputs.covers = list.covers;
    inputs.workId = context.state.pathParameter(QStringLiteral("workId"));
    inputs.tab = context.state.optionalQueryParameter(QStringLiteral("tab"));
    inputs.backupStates = registry.find<cloud_backup::CloudBackupStateStore>();
    inputs.session = registry.find<user::UserSessionController>();
    inputs.settings = list.settings;
    inputs.writingSessions = registry.find<chapter_page::WritingSessionStore>();
    if (inputs.covers.repository) inputs.coverGenerator = libraryCoverGenerator(registry, inputs.covers.repository);
    inputs.filePicker = registry.find<AppFilePicker>();
    inputs.clipboard = registry.find<AppClipboardService>();
    inputs.aiWorkbench = libraryAiWorkbenchServices(registry);
    inputs.analyzeBook = wholeBookAnalysisOpener(registry);
    inputs.coverFromOutside = coverFromOutside(registry);
    // Derived from the callback itself, so the flag and the function cannot disagree: it is true
    // exactly when there is something to call.
    inputs.coverAiAndUpload = bool(inputs.coverFromOutside);
    library::LibraryWorkPageRoutes& routes = inputs.routes;
    routes.navigator = list.navigator;
    // Moves its arguments into a free coroutine and returns that task. A lambda that was itself a
    // coroutine would read its captures from the lambda object, which could be gone by the time
    // the pushed route returns.
    routes.pushAndWait = [page](QString name, QHash<QString, QString> pathParameters, library::LibraryWorkRouteQuery query) {
        return pushWorkRouteAndWait(page, std::move(name), std::move(pathParameters), std::move(query));
    };
    // One guard for the three callbacks below: it finds the router, skips the step when there is
    // none and reports whatever the step throws. The steps capture their arguments by reference,
    // which holds only because navigate runs them before it returns; a step that was queued for
    // later would need copies.
    const auto navigate = [page](const char* tag, const std::function<void(AppRouter&)>& step) {
        AppRouter* router = routerOfPage(page);
        if (router == nullptr) return;
        try {
            step(*router);
        } catch (...) {
            reportUncaughtFailure(std::current_exception(), QString::fromLatin1(tag));
        }
    };
    routes.push = [navigate](const QString& name, const QHash<QString, QString>& pathParameters,
                             const library::LibraryWorkRouteQuery& query) {
        navigate("library-work", [&](AppRouter& router) { router.pushNamed(name, pathParameters, query); });
    };
    routes.replace = [navigate](const QString& name, const QHash<QString, QString>& pathParameters,
                                const library::LibraryWorkRouteQuery& query) {
        navigate("library-work", [&](AppRouter& router) { router.replaceNamed(name, pathParameters, query); });
    };
    routes.go = [navigate](const QString& name) {
        navigate("library-work", [&](AppRouter& router) { router.goNamed(name); });
    };
    inputs.showMessage = infoToast(registry);
    auto* built = new library::LibraryWorkPage(std::move(inputs), context.parent);
    *page = built;
    return built;
}

QWidget* buildLibraryNewWorkPage(const AppRouteBuildContext& context) {
    // Any other text, a missing one included, reads as a long novel.
    return buildLibraryNewWorkRoutePage(
        context, std::nullopt, library::nouvraGenreFromStorage(context.state.pathParameter(QStringLiteral("genre"))));
}

// The pattern /edit-work/:workId has no place for a genre, while /new-work/:genre does, so the
// genre is read from the query here. Passing a work id is what makes the shared form an editing
// one.
QWidget* buildLibraryEditWorkPage(const AppRouteBuildContext& context) {
    // The work page passes the work's own genre in the query.
    return buildLibraryNewWorkRoutePage(
        context, context.state.pathParameter(QStringLiteral("workId")),
        library::nouvraGenreFromStorage(context.state.queryParameter(QStringLiteral("genre"))));
}

}  // namespace

story_bible::ForeshadowingBoardPageInputs foreshadowingBoardInputs(AppServiceRegistry& registry, QString workId) {
    story_bible::ForeshadowingBoardPageInputs inputs;
    // Without a workspace the repository stays null and the inputs are still returned, so this
    // function can be called on a registry where registerServices stopped early.
    if (std::shared_ptr<story::StoryWorkspaceRepository> workspace = registry.find<story::StoryWorkspaceRepository>()) {
        inputs.repository = workspace->storyRepository();
    }
    // The editor, the reader and the board share the registered annotations.
    inputs.annotations = registry.find<story::ReaderAnnotationStore>();
    if (!inputs.annotations) {
        // The fallback wraps a new store of its own, so annotations kept in it are seen by this
        // board alone and not by an editor that made a fallback as well.
        inputs.annotations = std::make_shared<reader::ReaderStoryAnnotationStore>(
            std::make_shared<reader::MemoryReaderLocalStateRepository>());
    }
    inputs.preferences = registry.find<platform::PreferenceStore>();
    inputs.workId = std::move(workId);
    inputs.showError = errorToast(registry);
    return inputs;
}

// Sets the data and the messages only. Navigation is left to the code that shows the page; the
// routed builder below adds the navigator, a push that returns a result and a go.
library::LibraryCharacterLibraryPageInputs characterLibraryInputs(AppServiceRegistry& registry, QString workId) {
    library::LibraryCharacterLibraryPageInputs inputs;
    inputs.workspace = registry.find<story::StoryWorkspaceRepository>();
    inputs.workId = std::move(workId);
    inputs.preferences = registry.find<platform::PreferenceStore>();
    inputs.filePicker = registry.find<AppFilePicker>();
    inputs.showMessage = infoToast(registry);
    inputs.showError = errorToast(registry);
    return inputs;
}

namespace {

QWidget* buildForeshadowingBoardRoutePage(const AppRouteBuildContext& context) {
    story_bible::ForeshadowingBoardPageInputs inputs =
        foreshadowingBoardInputs(context.registry, context.state.pathParameter(QStringLiteral("workId")));
    auto page = std::make_shared<QPointer<QWidget>>();
    // Looks for the router when the user goes back, and does nothing if this page is the bottom
    // one or has already been closed.
    inputs.onBack = [page] {
        AppRouter* router = routerOfPage(page);
        if (router != nullptr && router->canPop()) router->pop();
    };
    auto* built = new story_bible::ForeshadowingBoardPage(std::move(inputs), context.parent);
    *page = built;
    return built;
}

// A work's character library as a page of its own: no avatar repository, back through the router.
QWidget* buildLibraryCharacterLibraryPage(const AppRouteBuildContext& context) {
    library::LibraryCharacterLibraryPageInputs inputs =
        characterLibraryInputs(context.registry, context.state.pathParameter(QStringLiteral("workId")));
    auto page = std::make_shared<QPointer<QWidget>>();
    inputs.navigator = navigatorOfPage(page);
    // Returns the task of pushRouteForResult, so the character library can await the page it opens
    // and act on the value that page leaves with.
    inputs.pushForResult = [page](QString name, QHash<QString, QString> pathParameters) {
        return pushRouteForResult(page, std::move(name), std::move(pathParameters));
    };
    inputs.go = [page](QString name, QHash<QString, QString> pathParameters, AppQueryParameters query) {
        AppRouter* router = routerOfPage(page);
        if (router == nullptr) return;
        try {
            router->goNamed(name, pathParameters, query);
        } catch (...) {
            reportUncaughtFailure(std::current_exception(), QStringLiteral("library-character-library"));
        }
    };
    auto* built = new library::LibraryCharacterLibraryPage(std::move(inputs), context.parent);
    *page = built;
    return built;
}

// A character page from its route: the route's work, the services and
// toasts, and the router it leaves through with its result.
template <class Page, class Inputs>
QWidget* buildCharacterPage(const AppRouteBuildContext& context, Inputs inputs) {
    // The inputs arrive by value with what is particular to one page, such as the character id of
    // the edit form, and the common fields are written onto them here. A common field that a
    // caller had set beforehand would be overwritten.
    AppServiceRegistry& registry = context.registry;
    inputs.workspace = registry.find<story::StoryWorkspaceRepository>();
    inputs.avatars = registry.find<story_bible::CharacterAvatarRepository>();
    inputs.workId = context.state.pathParameter(QStringLiteral("workId"));
    inputs.showError = errorToast(registry);
    // Decided at compile time for each Inputs type. A type without this base need not have the two
    // members at all, and an ordinary if would still require them to compile. A new character page
    // gets the file picker and the info messages by deriving its inputs from the base.
    if constexpr (std::is_base_of_v<library::LibraryCharacterSheetPageInputs, Inputs>) {
        inputs.filePicker = registry.find<AppFilePicker>();
        inputs.showMessage = infoToast(registry);
    }
    auto page = std::make_shared<QPointer<QWidget>>();
    inputs.navigator = navigatorOfPage(page);
    auto* built = new Page(std::move(inputs), context.parent);
    *page = built;
    return built;
}

// A stored character's form; the character library opens it and takes the saved flag back.
QWidget* buildLibraryCharacterEditPage(const AppRouteBuildContext& context) {
    library::LibraryCharacterEditPageInputs inputs;
    inputs.characterId = context.state.pathParameter(QStringLiteral("characterId"));
    return buildCharacterPage<library::LibraryCharacterEditPage>(context, std::move(inputs));
}

// A new character's form; the character library opens it and takes the stored flag back.
QWidget* buildLibraryCharacterCreatePage(const AppRouteBuildContext& context) {
    return buildCharacterPage<library::LibraryCharacterCreatePage>(context, library::LibraryCharacterCreatePageInputs{});
}

// Generated characters stored at once; the character library takes the stored flag back.
QWidget* buildLibraryCharacterBatchCreatePage(const AppRouteBuildContext& context) {
    return buildCharacterPage<library::LibraryCharacterBatchCreatePage>(context,
                                                                         library::LibraryCharacterBatchCreatePageInputs{});
}

}  // namespace

// The table gives names and paths only; buildRoutes attaches the pages by comparing the same
// names, so a name changed in one place has to be changed in the other and in the callbacks that
// push it. The store factory may be empty, in which case registerServices falls back to the
// platform's own store.
LibraryAppModule::LibraryAppModule(DocumentStoreFactory documentStores)
    : DeclaredAppModule(
          AppManifest{QStringLiteral("library"), QStringLiteral("Library"), QStringLiteral("/home"),
                      QStringLiteral("Works, chapters, the chapter editor and the story design pages.")},
          2,
          {
         {QStringLiteral("library"), QStringLiteral("/home")},
         {QStringLiteral("library-search"), QStringLiteral("/search")},
         {QStringLiteral("library-genre"), QStringLiteral("/library/genre/:genre")},
         {QStringLiteral("library-work"), QStringLiteral("/library/work/:workId")},
         {QStringLiteral("library-chapter"), QStringLiteral("/library/work/:workId/chapter/:chapterId")},
         {QStringLiteral("library-archive"), QStringLiteral("/library/archive")},
         {QStringLiteral("library-trash"), QStringLiteral("/library/trash")},
         {QStringLiteral("library-model-essays"), QStringLiteral("/library/model-essays")},
         {QStringLiteral("library-new-work"), QStringLiteral("/new-work/:genre")},
         {QStringLiteral("library-edit-work"), QStringLiteral("/edit-work/:workId")},
         {QStringLiteral("library-graph"), QStringLiteral("/library/work/:workId/graph/:graphId")},
         {QStringLiteral("library-foreshadowing"), QStringLiteral("/library/work/:workId/foreshadowing")},
         {QStringLiteral("library-bond-relationship"), QStringLiteral("/library/work/:workId/graph/:graphId/relationship/:laneId")},
         {QStringLiteral("library-bond-relationship-edit"), QStringLiteral("/library/work/:workId/graph/:graphId/relationship/:laneId/edit")},
         {QStringLiteral("library-bond-event-edit"), QStringLiteral("/library/work/:workId/graph/:graphId/relationship/:laneId/event/:eventId")},
         {QStringLiteral("library-character-library"), QStringLiteral("/library/work/:workId/characters")},
         {QStringLiteral("library-character-create"), QStringLiteral("/library/work/:workId/characters/new")},
         {QStringLiteral("library-character-edit"), QStringLiteral("/library/work/:workId/characters/:characterId/edit")},
         {QStringLiteral("library-character-batch-create"), QStringLiteral("/library/work/:workId/characters/batch-new")},
         {kLibraryAiInboxRoute, kLibraryAiInboxPath},
         {kLibraryAnalysisHistoryRoute, kLibraryAnalysisHistoryPath}
          }),
      documentStores_(std::move(documentStores)) {}

void fillLibraryGraphPageServices(AppServiceRegistry& registry, library::LibraryGraphPageInputs& inputs) {
    // This must come first, as the summary sync further down is made only when inputs.repository
    // is set. With no workspace the other services are still filled in and the repository stays
    // null.
    if (std::shared_ptr<story::StoryWorkspaceRepository> workspace = registry.find<story::StoryWorkspaceRepository>()) {
        inputs.repository = workspace->storyRepository();
    }
    inputs.preferences = registry.find<platform::PreferenceStore>();
    inputs.viewRegistry = registry.find<story::StoryGraphViewRegistry>();
    inputs.gallerySaver = registry.find<platform::PictureGallerySaver>();
    inputs.share = registry.find<AppShareService>();
    inputs.filePicker = registry.find<AppFilePicker>();
    std::shared_ptr<AppToastService> toasts = registry.find<AppToastService>();
    if (toasts) {
        inputs.showMessage = [toasts](const QString& message) { return toasts->showInfo(message); };
        inputs.showActionNotice = [toasts](const QString& text, const QString& actionLabel,
                                           std::function<void()> action) {
            return toasts->showWithAction(text, actionLabel, std::move(action));
        };
    }
    // The AI steps depend on different things. Reading the switch and making outlines need just
    // the database, while the summary sync needs the story repository too. Whatever is missing
    // leaves its function empty, and the toast service is passed on even when it is null.
    if (std::shared_ptr<database::AppDatabase> db = registry.find<database::AppDatabase>()) {
        inputs.loadAiEnabled = [db] { return ai::AiPromptConfigStore(db).loadAiEnabled(); };
        if (inputs.repository) {
            inputs.ai.runSummarySync =
                libraryGraphSummarySync(db, inputs.repository, toasts, ai::aiAccessTokenReaderProvider());
        }
        inputs.ai.generateOutlines =
            libraryGraphOutlineGeneration(db, toasts, ai::aiAccessTokenReaderProvider());
    }
    inputs.ai.summarizeNode = rhythmNodeSummaryOpener(registry);
    // The openers come as a pair in a local struct and are moved out one by one, so the struct
    // must not be read again after these lines.
    RhythmGenerationOpeners generation = rhythmGenerationOpeners(registry);
    inputs.ai.generateChildren = std::move(generation.children);
    inputs.ai.generateChapters = std::move(generation.chapters);
    // The whole set of openers is filled for the sake of one member, and the others are discarded
    // with the local struct. This keeps the prose step here the same as the one the chapter editor
    // offers.
    chapter_page::ChapterEditorSheetOpeners sheets;
    fillChapterGenerationSheetOpeners(registry, sheets);
    inputs.ai.openProseGeneration = std::move(sheets.chapterProse);
    inputs.ai.analyzeBook = wholeBookAnalysisOpener(registry);
    inputs.ai.openAiInbox = [](QWidget* context, QString workId) { return showAiInboxPage(context, std::move(workId)); };
    // The router is found from the context widget passed at the call, not from a page holder, so
    // this also works for a graph page that was not built by the route builder above, provided
    // that a router stands above the widget.
    inputs.ai.openAnalysisHistory = [](QWidget* context, QString workId) {
        return showAnalysisHistoryPage(context, std::move(workId));
    };
    inputs.ai.statusLook = plannerStatusLook;
    inputs.ai.graphHealth = storyGraphHealthCheck;
    inputs.ai.showGraphHealthReport = [](QWidget* context, const story::GraphHealthReport& report) {
        return story::showGraphHealthReportSheet(context, report);
    };
}

void ensureStoryGraphViewRegistry(AppServiceRegistry& registry) {
    // A view registry that is already present is extended rather than replaced, so whoever holds a
    // pointer to it sees these four graphs too. Otherwise a new one is made from the same list. A
    // second call takes the first branch and hands the four contributions to registerContribution
    // again.
    const std::vector<story::StoryGraphViewContribution> contributions{
        story::createRhythmGraphContribution(), story::createWorldGraphContribution(),
        story::createPowerGraphContribution(), story::createFactionGraphContribution()};
    if (std::shared_ptr<story::StoryGraphViewRegistry> earlier = registry.find<story::StoryGraphViewRegistry>()) {
        for (const story::StoryGraphViewContribution& contribution : contributions) {
            earlier->registerContribution(contribution);
        }
        return;
    }
    registry.registerSingleton(std::make_shared<story::StoryGraphViewRegistry>(contributions));
}

// Registers in order of dependency, and the preference store must already be in the registry.
// Statistics, writing sessions and the run tracker come before the storage test, so they are
// present even where there is no workspace. After that test come the view registry, the pictures,
// the fonts, the workspace and the AI panel. The coroutine suspends at its awaits, so a service
// registered late is not there until the returned task has finished.
QCoro::Task<void> LibraryAppModule::registerServices(AppServiceRegistry& registry) {
    QCoro::Task<std::shared_ptr<database::AppDatabase>> resolving = resolveAppDatabase(registry);
    std::shared_ptr<database::AppDatabase> db = co_await resolving;

    // Where the author last wrote, shared by the library pages, the chapter
    // editor and the desktop workspace.
    registry.registerSingleton(
        std::make_shared<chapter_page::WritingSessionStore>(registry.get<platform::PreferenceStore>()));
    // The day-by-day statistics the screens read, and the reader's booking of
    // reading time; they need no workspace.
    auto statsRepository = std::make_shared<stats::StatsRepository>(registry.get<platform::PreferenceStore>());
    // This one object is registered for the screens and also given to the reading provider here
    // and to the writing provider below, so the figures are booked and read through the same
    // repository.
    registry.registerSingleton(statsRepository);
    registry.registerSingleton(std::make_shared<stats::ReadingStatProvider>(statsRepository));
    // The whole-book runs live in this process: one per work, paused before the application ends.
    registry.registerSingleton(std::make_shared<ai::WholeBookAnalysisRunTracker>());

    // A supplied factory has the last word: if it returns null, the platform store is not tried,
    // and the library goes on as unsupported. Only an empty factory leads to the platform store.
    std::shared_ptr<story::ChapterDocumentStore> documents =
        documentStores_ ? documentStores_() : story::createPlatformChapterDocumentStore();
    // Ends the registration early but without an error. The capability with supported set to false
    // is what supportsFileWorkspace reads, and buildRoutes then points the remaining routes to the
    // unsupported page. Since no workspace gets registered, code that runs outside those routes
    // has to use find or contains for it.
    if (!documents) {
        registry.registerSingleton(std::make_shared<LibraryWorkspaceCapability>(
            LibraryWorkspaceCapability{false, LibraryWorkspaceCapability::kStoreUnavailable}));
        co_return;
    }
    registry.registerSingleton(std::make_shared<LibraryWorkspaceCapability>());
    ensureStoryGraphViewRegistry(registry);
    // What crashed writes left behind goes once per run, after the first paint and off the event loop.
    runAfterFirstPaint(registry, QStringLiteral("chapter write leftovers"), [documents] {
        // The copies of documents in both lambdas keep the store alive until the sweep has run,
        // however late the thread pool gets to it. The sweep runs on a pool thread, so code added
        // to it must not touch widgets.
        QThreadPool::globalInstance()->start([documents] { documents->sweepWriteLeftovers(); });
    });

    // The workspace below is given this story repository instead of making a second one, and both
    // work on the same database and document store. The statistics provider is moved into the
    // workspace and is not registered by itself.
    auto storyRepository =
        std::make_shared<story::StoryRepository>(db, documents, std::make_shared<story::RhythmRangeMaintenance>(db));
    auto statistics = std::make_shared<stats::WritingStatProvider>(statsRepository);
    // May be null. In that case nothing is registered under the storage type, and the workspace is
    // still made, with a null cover storage. The type is named explicitly at the registration, so
    // that the entry is found under the interface.
    std::shared_ptr<cover::CoverFileStorage> covers = cover::createPlatformCoverStorage();
    // Shared with what packs or restores cover files besides the workspace.
    if (covers) registry.registerSingleton<cover::CoverFileStorage>(covers);
    auto workspace = std::make_shared<story::StoryWorkspaceRepository>(db, covers, storyRepository, documents,
                                                                       std::move(statistics));
    // Awaited before the workspace is registered, so that nobody can find one in the registry that
    // is not ready yet. If initialisation throws, the coroutine ends here and the steps below do
    // not take place.
    QCoro::Task<void> initializing = workspace->initialize();
    co_await initializing;
    // Pictures of document chapters: web addresses, and files of the workspace only.
    if (!registry.contains<images::ImageLoader>()) {
        // The loader is constructed from a reference to the network manager, so its deleter holds
        // the manager's shared_ptr: the loader is deleted first and the manager is released
        // afterwards. A loader that was registered earlier is kept as it is, and the folder and
        // cache chosen here then play no part.
        auto network = std::make_shared<QNetworkAccessManager>();
        const QString cache =
            QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("images"));
        registry.registerSingleton(std::shared_ptr<images::ImageLoader>(
            new images::ImageLoader(*network, {documents->rootFolder()}, cache),
            [network](images::ImageLoader* loader) { delete loader; }));
    }
    // Web avatars of characters come through the same loader.
    story_bible::CharacterAvatarPictures::shared().setImageLoader(registry.find<images::ImageLoader>());
    // Cover pictures: built-in assets, this run's bytes, workspace files and web addresses.
    if (!registry.contains<cover::CoverImageResolver>()) {
        // Either source may be missing, in which case get passes a null pointer on. The sources
        // are raw pointers, so the resolver's deleter holds both shared_ptrs to keep them alive
        // until the resolver is deleted. The image loader has to be registered before this step,
        // or web pictures would have no source.
        std::shared_ptr<assets::AppAssetStore> assetStore = registry.find<assets::AppAssetStore>();
        std::shared_ptr<images::ImageLoader> web = registry.find<images::ImageLoader>();
        cover::CoverImageResolver::Sources sources{assetStore.get(), web.get(), {documents->rootFolder()}, {}};
        registry.registerSingleton(std::shared_ptr<cover::CoverImageResolver>(
            new cover::CoverImageResolver(std::move(sources)),
            [assetStore, web](cover::CoverImageResolver* resolver) { delete resolver; }));
    }
    // The fonts the writing screen offers, loaded on demand.
    if (registry.contains<appearance::AppFontCatalog>() && registry.contains<appearance::RuntimeFontLoader>() &&
        !registry.contains<cover::CoverFontService>()) {
        // The service is built from references to two entries of the registry and does not own
        // them, so it relies on the registry to keep both.
        auto fonts = std::make_shared<cover::CoverFontService>(*registry.get<appearance::AppFontCatalog>(),
                                                                *registry.get<appearance::RuntimeFontLoader>());
        // A font list that cannot be read does not stop the module: the error is logged, the flag
        // is cleared and the service is not registered, so the chapter editor's builder later
        // finds null for its fonts. Only errors derived from std::exception are handled this way;
        // anything else leaves the coroutine.
        bool listed = true;
        try {
            QCoro::Task<void> listing = fonts->initialize();
            co_await listing;
        } catch (const std::exception& error) {
            // Without the list the typesetting sheet stays out of the menus.
            qWarning().noquote() << "[LibraryModule] font list unavailable:" << error.what();
            listed = false;
        }
        if (listed) registry.registerSingleton(std::move(fonts));
    }
    // The local pointer is empty after this move, so code added further down has to fetch the
    // workspace from the registry instead.
    registry.registerSingleton(std::move(workspace));
    // The AI panel the chapter editor opens; chapter planning pages find it here too.
    ai::AiPanelSheetServices panel;
    // The panel asks the database for the switch each time instead of keeping the value from
    // startup, in the same way as the chapter editor and the graph page do.
    panel.loadAiEnabled = [db] { return ai::AiPromptConfigStore(db).loadAiEnabled(); };
    std::shared_ptr<const AppToastService> toasts = registry.find<AppToastService>();
    // A default-made toast service stands in when none is registered, so the panel's pointer is
    // not null and the panel can use it without a test.
    panel.toasts = toasts ? toasts : std::make_shared<const AppToastService>();
    panel.reviewSuggestions = ai::reviewChapterAnalysisSuggestions;
    // The sign-in page is pushed on the router above the widget that asked for it, found at that
    // moment. If the widget is under no router, the request does nothing.
    panel.openSignIn = [](QWidget* from) {
        if (AppRouter* router = AppRouterView::routerAbove(from)) AppAuthNavigation::pushLoginRequired(*router);
    };
    // The settings are moved into the launcher, and the service merely wraps the resulting
    // function. The chapter editor and libraryChapterAnalysisPanel copy that function out as show.
    registry.registerSingleton(std::make_shared<ai::AiPanelService>(ai::AiPanelService{ai::aiPanelLauncher(std::move(panel))}));
}

std::vector<AppRouteSpec> LibraryAppModule::buildRoutes(AppServiceRegistry& registry) {
    // The base class supplies the specs for the declared table, and the loop adds a builder and
    // marks the route as available. The names in the table are distinct, so at most one branch
    // applies to a route, and it makes no difference whether a test stands alone or in the else-if
    // chain. A new entry in the table needs a branch here, or it keeps what the base class gave
    // it.
    std::vector<AppRouteSpec> routes = DeclaredAppModule::buildRoutes(registry);
    for (AppRouteSpec& route : routes) {
        if (route.name == QStringLiteral("library")) {
            route.builder = buildLibraryHomePage;
            route.available = true;
        }
        if (route.name == QStringLiteral("library-search")) {
            route.builder = buildLibrarySearchPage;
            route.available = true;
        }
        if (route.name == QStringLiteral("library-new-work")) {
            route.builder = buildLibraryNewWorkPage;
            route.available = true;
        }
        if (route.name == QStringLiteral("library-edit-work")) {
            route.builder = buildLibraryEditWorkPage;
            route.available = true;
        }
        if (route.name == QStringLiteral("library-work")) {
            route.builder = buildLibraryWorkRoutePage;
            route.available = true;
        }
        if (route.name == QStringLiteral("library-graph")) {
            route.builder = buildLibraryGraphRoutePage;
            route.available = true;
        }
        if (route.name == kLibraryAiInboxRoute) {
            route.builder = buildLibraryAiInboxRoutePage;
            route.available = true;
        }
        if (route.name == kLibraryAnalysisHistoryRoute) {
            route.builder = buildLibraryAnalysisHistoryRoutePage;
            route.available = true;
        }
        if (route.name == QStringLiteral("library-model-essays")) {
            route.builder = buildModelEssayListPage;
            route.available = true;
        }
        if (route.name == QStringLiteral("library-chapter")) {
            route.builder = buildChapterEditorPage;
            route.available = true;
        } else if (route.name == QStringLiteral("library-trash")) {
            route.builder = buildLibraryTrashRoutePage;
            route.available = true;
        } else if (route.name == QStringLiteral("library-archive")) {
            route.builder = buildLibraryArchiveRoutePage;
            route.available = true;
        } else if (route.name == QStringLiteral("library-character-library")) {
            route.builder = buildLibraryCharacterLibraryPage;
            route.available = true;
        } else if (route.name == QStringLiteral("library-character-edit")) {
            route.builder = buildLibraryCharacterEditPage;
            route.available = true;
        } else if (route.name == QStringLiteral("library-foreshadowing")) {
            route.builder = buildForeshadowingBoardRoutePage;
            route.available = true;
        } else if (route.name == QStringLiteral("library-character-create")) {
            route.builder = buildLibraryCharacterCreatePage;
            route.available = true;
        } else if (route.name == QStringLiteral("library-character-batch-create")) {
            route.builder = buildLibraryCharacterBatchCreatePage;
            route.available = true;
        } else if (route.name == QStringLiteral("library-bond-relationship")) {
            route.builder = buildLibraryBondEventsRoutePage;
            route.available = true;
        } else if (route.name == QStringLiteral("library-bond-relationship-edit")) {
            route.builder = buildLibraryBondRelationshipEditRoutePage;
            route.available = true;
        } else if (route.name == QStringLiteral("library-bond-event-edit")) {
            route.builder = buildLibraryBondEventEditRoutePage;
            route.available = true;
        } else if (route.name == QStringLiteral("library-genre")) {
            route.builder = buildLibraryGenreRoutePage;
            route.available = true;
        }
    }
    // Must stay after the loop, because it replaces the builders set there. The relationship
    // routes are removed outright, while the others keep their names and paths and show the
    // unsupported page, so a link to them still leads somewhere. Of the 21 declared routes, 3 are
    // removed and 18 remain, the home and search pages among them.
    if (!supportsFileWorkspace(registry)) {
        std::erase_if(routes, [](const AppRouteSpec& route) { return isBondRoute(route.name); });
        for (AppRouteSpec& route : routes) {
            route.builder = [](const AppRouteBuildContext& context) -> QWidget* {
                return new library::LibraryStorageUnsupportedPage(context.parent);
            };
            route.available = true;
        }
    }
    return routes;
}

std::function<QCoro::Task<void>(QString chapterId)> libraryChapterAnalysisPanel(
    AppServiceRegistry& registry, QString workId, std::function<QWidget*()> anchor) {
    const std::shared_ptr<ai::AiPanelService> panel = registry.find<ai::AiPanelService>();
    std::shared_ptr<story::StoryWorkspaceRepository> repository =
        registry.find<story::StoryWorkspaceRepository>();
    // An empty function tells the caller that the analysis is not on offer. The check for show
    // guards against a registered service whose launcher was never set, as calling it later would
    // throw.
    if (!panel || !panel->show || !repository) return {};
    // Captures the launcher and the repository themselves and not the registry, so the function
    // can outlive this call. It is not a coroutine: it puts the request together and returns the
    // task of runChapterAnalysisPanel, whose frame has its own copies of what it needs.
    return [launch = panel->show, repository, workId, anchor](QString chapterId) {
        ai::AiPanelRequest request;
        request.chapterId = std::move(chapterId);
        // Asked for at each opening, so it reflects the page as it is then. The anchor is null
        // when no anchor function was given, and also when the function itself returns null, as
        // the graph page's does once that page is gone.
        request.anchor = anchor ? anchor() : nullptr;
        request.repository = repository;
        request.action = ai::AiFunctionType::analyzeChapter;
        request.workId = workId;
        return runChapterAnalysisPanel(launch, std::move(request));
    };
}

library::LibraryNewWorkPage* buildLibraryWorkDialogPage(AppServiceRegistry& registry, std::optional<QString> workId,
                                                        library::NouvraGenre genre,
                                                        std::function<void(const QString& workId)> onCompleted,
                                                        QWidget* parent) {
    // This test comes before libraryWorkFormInputs, which fetches the workspace with get. It
    // fails, for example, after registerServices stopped for lack of a document store, so a caller
    // must be ready for a null page.
    if (!registry.contains<story::StoryWorkspaceRepository>()) return nullptr;
    library::LibraryNewWorkPageInputs inputs = libraryWorkFormInputs(registry, std::move(workId), genre);
    // No navigator or replaceRoute is set, unlike for the routed form: the dialog reports the
    // finished work through onCompleted and leaves it to its opener to close it and go on. The
    // page goes to its Qt parent, and with a null parent the caller has to delete it.
    inputs.desktopDialog = true;
    inputs.onCompleted = std::move(onCompleted);
    return new library::LibraryNewWorkPage(std::move(inputs), parent);
}

}  // namespace quillory::app

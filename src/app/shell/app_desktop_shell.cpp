/*
 * Assembles the desktop workspace shell from whatever the service registry holds.
 * createDesktopWorkspaceShell() fills one inputs struct with services, page builders, home inputs
 * and an exit step, then gives it to the shell together with a router adapter over the view. An
 * absent service is passed on as a null pointer, or the builder that depends on it is left empty.
 * The builders are closures that run later, when a page or dialog is wanted, so those that need
 * the registry share its ownership, and widgets they refer back to are held by QPointer.
 */
#include "app/shell/app_desktop_shell.h"

#include "app/modular/modules/forum_article_composer.h"
#include "features/community/data/community_repository.h"

#include "app/diagnostics/app_diagnostics.h"
#include "app/modular/app_service_registry.h"
#include "app/modular/modules/chapter_generation_sheet_openers.h"
#include "app/modular/modules/cover_action_bindings.h"
#include "app/modular/modules/cover_work_page_services.h"
#include "app/modular/modules/library_app_module.h"
#include "app/modular/modules/reader_app_module.h"
#include "app/modular/modules/stats_app_module.h"
#include "app/modular/modules/whole_book_analysis_opener.h"
#include "app/router/app_route_observer.h"
#include "app/router/app_router.h"
#include "app/router/app_router_texts.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_utility_navigator.h"
#include "app/shell/shell_services.h"
#include "core/spawn_logged.h"
#include "core/uncaught_failure.h"
#include "features/editor/data/writing_session_store.h"
#include "features/cloud_backup/application/cloud_backup_coordinator.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/cloud_backup/data/cloud_backup_remote_repository.h"
#include "features/cloud_backup/data/cloud_backup_state_store.h"
#include "features/cloud_backup/data/writing_handoff_repository.h"
#include "features/cover/presentation/settings/cover_settings_page.h"
#include "features/desktop/presentation/desktop_utility_panel.h"
#include "features/desktop/presentation/desktop_work_graph_panel.h"
#include "features/library/presentation/library_character_library_page.h"
#include "features/library/presentation/library_graph_page.h"
#include "features/desktop/presentation/desktop_work_route_cache.h"
#include "features/desktop/presentation/desktop_workspace_shell.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/settings/domain/app_update_installer.h"
#include "features/stats/data/stats_repository.h"
#include "features/stats/presentation/stats_page.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/domain/story_graph_view_registry.h"
#include "features/story/presentation/chapter_detail_sheet.h"
#include "features/story_bible/data/character_avatar_repository.h"
#include "features/story_bible/presentation/foreshadowing_board_page.h"
#include "features/library/presentation/library_ai_workbench.h"
#include "features/reader/application/reader_exit_flush.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/checkin_repository.h"
#include "platform/preferences/preference_store.h"
#include "shared/assets/app_asset_store.h"
#include "shared/images/image_loader.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_toast_service.h"
#include "shell/desktop_shell_router.h"
#include "shell/desktop_utility_dialog_scope.h"

#include <quillory_host_interface.h>

#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace quillory::app {

namespace {

AppRouteRecord desktopShellRouteRecord(const DesktopShellPage& page) {
    return {.key = page.key, .name = page.name, .location = page.location};
}

// The router as the desktop shell sees it.
class AppDesktopShellRouter final : public DesktopShellRouter {
public:
    // Holds plain references and owns neither object, so the view and its router must outlive the
    // calls made through this adapter. The shell that receives it is created as a child of the
    // same view.
    explicit AppDesktopShellRouter(AppRouterView& view) : view_(view), router_(view.router()) {}

    QString currentLocation() const override { return router_.currentLocation(); }
    void go(const QString& location) override { router_.go(location); }
    void setBackFallback(std::function<bool()> fallback) override { router_.setBackFallback(std::move(fallback)); }
    // The connection is tied to context: once that object is destroyed Qt drops it, so react may
    // capture what context owns.
    void whenSynced(QObject* context, std::function<void()> react) override {
        QObject::connect(&view_, &AppRouterView::synced, context, std::move(react));
    }
    // Tells the router's observer about pages the shell stacks by itself, with the page on top
    // first and the one it covers second. Without an observer nothing is emitted. pagePopped()
    // mirrors it and must keep the same argument order.
    void pagePushed(const DesktopShellPage& page, const DesktopShellPage& below) override {
        if (AppRouteObserver* observer = router_.observer()) {
            Q_EMIT observer->didPush(desktopShellRouteRecord(page), desktopShellRouteRecord(below));
        }
    }
    void pagePopped(const DesktopShellPage& page, const DesktopShellPage& below) override {
        if (AppRouteObserver* observer = router_.observer()) {
            Q_EMIT observer->didPop(desktopShellRouteRecord(page), desktopShellRouteRecord(below));
        }
    }

private:
    AppRouterView& view_;
    AppRouter& router_;
};

// A free coroutine with parameters taken by value, so the coordinator and the work id live in the
// coroutine frame until the backup ends. A capturing lambda written as a coroutine would instead
// read them from its closure, which may be gone after the first suspension.
QCoro::Task<std::optional<QString>> handoffBackup(std::shared_ptr<cloud_backup::CloudBackupCoordinator> coordinator,
                                                  QString workId) {
    QCoro::Task<cloud_backup::CloudBackupRemoteWork> backingUp = coordinator->backupForHandoff(workId);
    const cloud_backup::CloudBackupRemoteWork record = co_await std::move(backingUp);
    co_return record.revisionToken;
}

// Takes its arguments by value for the same reason as handoffBackup(). The snapshot has to carry
// the revision token that the backup produced, which is why the backup comes before the ticket.
QCoro::Task<QString> handoffTicket(std::shared_ptr<cloud_backup::WritingHandoffRepository> tickets,
                                   cloud_backup::WritingHandoffSnapshot snapshot) {
    QCoro::Task<cloud_backup::WritingHandoffTicket> creating =
        tickets->create(snapshot.anchor, snapshot.chapterId, snapshot.revisionToken, snapshot.workId);
    const cloud_backup::WritingHandoffTicket ticket = co_await std::move(creating);
    // FullyEncoded keeps reserved and non-ASCII characters percent-encoded, so the text can be
    // parsed back into the same link.
    co_return ticket.link.toString(QUrl::FullyEncoded);
}

// The top bar's hand-off needs the backup engine, its states, the cloud client and the session.
std::optional<desktop::DesktopWritingHandoffServices> desktopHandoffServices(AppServiceRegistry& registry) {
    // All four must be registered, otherwise the shell gets no hand-off at all. The state store
    // and the remote repository are only tested for here; they are not put into the services.
    if (!registry.contains<cloud_backup::CloudBackupCoordinator>() ||
        !registry.contains<cloud_backup::CloudBackupStateStore>() ||
        !registry.contains<cloud_backup::CloudBackupRemoteRepository>() ||
        !registry.contains<user::UserSessionController>()) {
        return std::nullopt;
    }
    desktop::DesktopWritingHandoffServices services;
    // Held weakly, so this callback does not prolong the session's life. Every call locks it again
    // and reads the present state: a session that is gone, signed out or without an identity gives
    // an empty optional, never an id remembered from earlier.
    services.identityId = [session = std::weak_ptr(registry.get<user::UserSessionController>())]() {
        const std::shared_ptr<user::UserSessionController> held = session.lock();
        // Both returns name std::optional<QString> in full because the lambda's return type is
        // deduced and has to be identical in each.
        if (!held || !held->isAuthenticated() || !held->state().identity) return std::optional<QString>();
        return std::optional<QString>(held->state().identity->id);
    };
    // Unlike the session, the coordinator is held strongly and stays alive as long as these
    // services do.
    services.backupForHandoff = [coordinator = registry.get<cloud_backup::CloudBackupCoordinator>()](QString workId) {
        return handoffBackup(coordinator, std::move(workId));
    };
    services.sessions = registry.find<chapter_page::WritingSessionStore>();
    // Optional, unlike the four services above: without the repository createTicket stays an empty
    // function, which has to be tested before it is called.
    if (const auto tickets = registry.find<cloud_backup::WritingHandoffRepository>()) {
        services.createTicket = [tickets](cloud_backup::WritingHandoffSnapshot snapshot) {
            return handoffTicket(tickets, std::move(snapshot));
        };
    }
    services.logFlow = &AppDiagnostics::logFlow;
    return services;
}

// Each builder is set only when what it needs is present, so the result can be partly empty. The
// registry is captured as a shared pointer because the builders are called long after this
// function has returned.
desktop::DesktopShellContentBuilders desktopShellContentBuilders(const std::shared_ptr<AppServiceRegistry>& registry,
                                                                 std::shared_ptr<const AppRegistry> modules,
                                                                 const AppRouterTexts& texts) {
    desktop::DesktopShellContentBuilders builders;
    builders.handoff = desktopHandoffServices(*registry);
    builders.composeForumArticle = forumArticleComposer(*registry);
    if (registry->contains<story::StoryWorkspaceRepository>()) {
        // Creating and editing go through the same dialog builder: a missing work id means a new
        // work, a given one means an existing work. Only creation passes a completion callback;
        // editing passes an empty one.
        builders.createWork = [registry](library::NouvraGenre genre, std::function<void(const QString&)> onCompleted,
                                         QWidget* parent) {
            return buildLibraryWorkDialogPage(*registry, std::nullopt, genre, std::move(onCompleted), parent);
        };
        builders.editWork = [registry](const QString& workId, library::NouvraGenre genre, QWidget* parent) {
            return buildLibraryWorkDialogPage(*registry, workId, genre, {}, parent);
        };
        builders.readerPreview = [registry](const QString& workId, const QString& chapterId,
                                            std::function<void()> exit, QWidget* parent) {
            return buildLocalWorkReaderPreview(*registry, workId, chapterId, std::move(exit), parent);
        };
    }
    // stackAt below dereferences modules, so without them the utility and submission builders stay
    // empty, while those set above are still returned.
    if (!modules) return builders;
    // A page stack of its own, whose pages know they are inside a panel.
    const auto stackAt = [modules, registry, texts](const QString& name, const QString& location, QWidget* parent) {
        auto* host = new QWidget(parent);
        // Parented to the host and placed there before the navigator is built, so the mark already
        // exists when the navigator creates its pages.
        new DesktopUtilityDialogScope(host);
        auto* column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new AppUtilityNavigator(*modules, registry, name, location, texts, host));
        return host;
    };
    builders.utility = [stackAt](desktop::DesktopUtilityPanel panel, QWidget* parent) -> QWidget* {
        // The panel's name serves twice: to look up the first location and to name the page stack.
        const QString name = desktop::desktopUtilityPanelName(panel);
        const std::optional<QString> location = AppUtilityNavigator::initialLocationForPanel(name);
        // A panel without a first location gives a null widget, so the caller has to handle that.
        // utilityAt below is told the location and skips this lookup.
        return location ? stackAt(name, *location, parent) : nullptr;
    };
    builders.utilityAt = [stackAt](desktop::DesktopUtilityPanel panel, const QString& location, QWidget* parent) {
        return stackAt(desktop::desktopUtilityPanelName(panel), location, parent);
    };
    builders.submitWork = [stackAt](const QString& workId, QWidget* parent) -> QWidget* {
        return stackAt(QStringLiteral("submit"),
                       QStringLiteral("/social/submit-work/") + QString::fromUtf8(QUrl::toPercentEncoding(workId)),
                       parent);
    };
    return builders;
}

// What the bookshelf home reads besides the shell's own services.
desktop::DesktopBookshelfHomeInputs desktopShellHomeInputs(AppRouterView& view,
                                                           const std::shared_ptr<AppServiceRegistry>& registry) {
    desktop::DesktopBookshelfHomeInputs home;
    home.covers.imageLoader = registry->find<images::ImageLoader>();
    if (const std::shared_ptr<AppAssetFolder> assets = registry->find<AppAssetFolder>()) {
        home.covers.assetFolder = assets->path;
    }
    home.quoteAssets = registry->find<assets::AppAssetStore>();
    home.statsRepository = registry->find<stats::StatsRepository>();
    // Falls back to a repository built here over the preference store. It is shared through home
    // only and is not added to the registry; with neither service present it stays null.
    if (!home.statsRepository) {
        if (const auto preferences = registry->find<platform::PreferenceStore>()) {
            home.statsRepository = std::make_shared<stats::StatsRepository>(preferences);
        }
    }
    home.checkinRepository = registry->find<user::CheckinRepository>();
    // The dialog can be requested after the view is gone. QPointer then yields null instead of a
    // dangling pointer, and the router is looked up at the time the page asks for it, not when
    // this closure is made.
    home.statsDialogPage = [registry, shownIn = QPointer<AppRouterView>(&view)](std::function<void()> close) -> QWidget* {
        stats::StatsPageServices pageServices =
            statsPageServices(*registry, [shownIn]() { return AppRouterView::routerAbove(shownIn.data()); });
        pageServices.close = std::move(close);
        return new stats::StatsPage(std::move(pageServices), true);
    };
    home.session = registry->find<user::UserSessionController>();
    return home;
}

// Before the database closes: the open readers store their last place, then
// the whole-book runs pause at a checkpoint.
std::function<QCoro::Task<void>()> desktopBeforeExit(AppServiceRegistry& registry) {
    // Both steps are looked up once, while the shell is being built, so a reader flush registered
    // afterwards would not take part in the exit.
    const std::shared_ptr<reader::ReaderExitFlush> readers = registry.find<reader::ReaderExitFlush>();
    std::function<QCoro::Task<void>()> pauseRuns = pauseWholeBookRunsBeforeExit(registry);
    // With no reader flush the pause step is returned as it is, and that may itself be empty. The
    // caller must therefore test the result before calling it.
    if (!readers) return pauseRuns;
    // The coroutine reads readers and pauseRuns through this closure, so the function object has
    // to stay alive until the returned task has finished.
    return [readers, pauseRuns]() -> QCoro::Task<void> {
        QCoro::Task<void> flushing = readers->flushAll();
        // Awaited to the end before the runs are paused. An exception out of the flush would leave
        // the coroutine here and skip the pause.
        co_await flushing;
        // Calling an empty std::function throws, so a missing pause step ends the task normally
        // instead.
        if (!pauseRuns) co_return;
        QCoro::Task<void> pausing = pauseRuns();
        co_await pausing;
    };
}

}  // namespace

desktop::DesktopChapterDetailBuilder desktopChapterDetailBuilder(
    std::shared_ptr<AppServiceRegistry> registry) {
    return [registry](std::shared_ptr<story::StoryRepository> repository, QString workId,
                      database::StoryChapter chapter, std::function<void()> onReloaded,
                      QWidget* parent) -> QWidget* {
        story::ChapterDetailSheetInputs inputs;
        inputs.repository = std::move(repository);
        inputs.workId = workId;
        // The chapter is moved away here; the title action below therefore takes the id from
        // inputs.chapter, not from the parameter.
        inputs.chapter = std::move(chapter);
        inputs.onChanged = onReloaded;
        inputs.showEditProseAction = false;
        // The sheets open later and may find the panel closed. The anchor then returns null, so
        // whatever receives it must accept a null widget.
        const auto anchor = [held = QPointer<QWidget>(parent)] { return held.data(); };
        chapter_page::ChapterEditorSheetOpeners sheets;
        fillChapterGenerationSheetOpeners(*registry, sheets);
        // Title generation is offered only if the registry could supply the sheet's content;
        // otherwise onGenerateTitle stays empty.
        if (sheets.chapterTitleContent) {
            // The applied title is stored by the sheet; the detail shows it once reloaded.
            inputs.onGenerateTitle = [anchor, content = sheets.chapterTitleContent, workId,
                                      chapterId = inputs.chapter.id, onReloaded] {
                // The new title itself is ignored, since reloading reads the stored chapter again.
                // onReloaded may be empty, hence the test.
                const auto onApplied = [onReloaded](QString) {
                    if (onReloaded) onReloaded();
                };
                // Started without waiting for it: the click returns at once, and a failure ends up
                // in the log under this prefix.
                spawnLogged(chapter_page::showChapterTitleSheet(anchor(), content, workId, chapterId, onApplied),
                            QStringLiteral("[DesktopChapterDetail] title sheet failed: "));
            };
        }
        // The last use of workId, so it can be moved. The title action above has already copied
        // it, and inputs has its own copy.
        inputs.openAiPanel = libraryChapterAnalysisPanel(*registry, std::move(workId), anchor);
        return new story::ChapterDetailSheet(std::move(inputs), {}, parent);
    };
}

desktop::DesktopGraphPageBuilder desktopGraphPageBuilder(std::shared_ptr<AppServiceRegistry> registry) {
    // Without the view registry the work frame offers no design graph view.
    if (!registry->contains<story::StoryWorkspaceRepository>() || !registry->contains<story::StoryGraphViewRegistry>()) {
        return {};
    }
    return [registry](const desktop::DesktopGraphPageRequest& request, QWidget* parent) -> QWidget* {
        library::LibraryGraphPageInputs inputs;
        fillLibraryGraphPageServices(*registry, inputs);
        inputs.workId = request.workId;
        inputs.graphId = request.graphId;
        inputs.title = request.title;
        inputs.embedded = true;
        inputs.onClose = request.onClose;
        const auto anchor = [held = QPointer<QWidget>(parent)] { return held.data(); };
        // The anchor is the panel's parent widget, held as in the chapter detail, so the AI panel
        // can be opened after the page has been built.
        inputs.openAiPanel = libraryChapterAnalysisPanel(*registry, request.workId, anchor);
        return new library::LibraryGraphPage(std::move(inputs), parent);
    };
}

QWidget* createDesktopWorkspaceShell(AppRouterView& view, QWidget* branchArea,
                                     std::shared_ptr<const AppRegistry> modules, const AppRouterTexts& texts) {
    // Taken as a shared pointer because the closures below keep it; a plain reference would not
    // guarantee that the registry is still there when they run.
    const std::shared_ptr<AppServiceRegistry> registry = view.router().sharedRegistry();
    desktop::DesktopWorkspaceShellInputs inputs;
    inputs.services.repository = registry->find<story::StoryWorkspaceRepository>();
    inputs.services.routeCache = registry->find<desktop::DesktopWorkRouteCache>();
    inputs.services.editorRegistry = registry->find<cloud_backup::CloudBackupEditorRegistry>();
    inputs.services.writingSessions = registry->find<chapter_page::WritingSessionStore>();
    inputs.services.preferences = registry->find<platform::PreferenceStore>();
    inputs.services.academies = registry->find<community::CommunityRepository>();
    inputs.services.saveRecovery.clipboard = registry->find<AppClipboardService>();
    inputs.services.saveRecovery.toast = registry->find<AppToastService>();
    inputs.services.chapterDetail = desktopChapterDetailBuilder(registry);
    // The settings page works directly on the preference store, so without one the builder is left
    // empty. The work id it is called with is not used: the page is the same for every work.
    if (const std::shared_ptr<platform::PreferenceStore> preferences = inputs.services.preferences) {
        inputs.services.coverSettings = [preferences](const QString&, QWidget* parent) -> QWidget* {
            return new cover::CoverSettingsPage(preferences, nullptr, parent);
        };
    }
    if (registry->contains<story::StoryWorkspaceRepository>()) {
        // Adapts two callback shapes: the cover page passes a widget when it opens the settings,
        // while the shell's callback takes none, so the widget is dropped.
        inputs.services.coverWorkbench = [registry](QString workId, std::function<QCoro::Task<void>()> openSettings,
                                                    QWidget* parent) {
            return buildCoverWorkPage(*registry, workId,
                                      [openSettings = std::move(openSettings)](QWidget*) { return openSettings(); },
                                      parent, true);
        };
    }
    const desktop::DesktopCoverSources outsideCovers = desktopOutsideCoverSources(*registry);
    inputs.services.coverAi = outsideCovers.generateWithAi;
    inputs.services.coverImport = outsideCovers.importImage;
    inputs.services.graphPages = desktopGraphPageBuilder(registry);
    inputs.services.aiWorkbench = libraryAiWorkbenchServices(*registry);
    // The starter is an empty function when the analysis is not available, and the shell's action
    // is then left unset.
    if (app::WholeBookAnalysisStarter start = wholeBookAnalysisStarter(*registry)) {
        inputs.services.wholeBookAnalysis = [start](QWidget* context,
                                                    std::shared_ptr<story::StoryWorkspaceRepository> workspace,
                                                    QString workId) {
            // The analysis runs detached from the caller, so its failures go to the reporter under
            // this label instead of back to the shell.
            spawnReported(start(context, std::move(workspace), std::move(workId)), QStringLiteral("desktop-book-analysis"));
        };
    }
    if (registry->contains<story::StoryWorkspaceRepository>()) {
        inputs.services.foreshadowingBoard = [registry](QString workId, QWidget* parent) -> QWidget* {
            story_bible::ForeshadowingBoardPageInputs board = foreshadowingBoardInputs(*registry, std::move(workId));
            board.embedded = true;
            return new story_bible::ForeshadowingBoardPage(std::move(board), parent);
        };
        inputs.services.characterLibrary = [registry](QString workId, QWidget* parent) -> QWidget* {
            library::LibraryCharacterLibraryPageInputs library = characterLibraryInputs(*registry, std::move(workId));
            library.embedded = true;
            // May be null: the library is still built without an avatar repository.
            library.avatars = registry->find<story_bible::CharacterAvatarRepository>();
            return new library::LibraryCharacterLibraryPage(std::move(library), parent);
        };
    }
    // The last use of modules in this function, hence the move. It may be null, which leaves the
    // panel builders empty.
    inputs.content = desktopShellContentBuilders(registry, std::move(modules), texts);
    inputs.home = desktopShellHomeInputs(view, registry);
    inputs.settings = registry->find<settings::AppSettingsNotifier>();
    inputs.updateInstaller = registry->find<settings::AppUpdateInstaller>();
    inputs.exitCloseProperty = kQuilloryExitCloseProperty;
    inputs.beforeExit = desktopBeforeExit(*registry);
    // The view becomes the shell's parent and so deletes it, while the shell takes ownership of
    // the router adapter.
    return new desktop::DesktopWorkspaceShell(std::make_unique<AppDesktopShellRouter>(view), branchArea,
                                              std::move(inputs), &view);
}

}  // namespace quillory::app

/*
 * Binds cover actions started outside the cover page to one coroutine, runCoverAction. Both public
 * factories look up the workspace repository, gather the other services once and return callbacks
 * holding copies of the two. Each call of such a callback runs a new coordinator and hands back
 * the task to await. The library variant passes an empty panel host and a false desktop flag; the
 * desktop variant passes the caller's host and true.
 */
#include "app/modular/modules/cover_action_bindings.h"

#include "app/modular/app_service_registry.h"
#include "features/ai/application/ai_access_token_reader_provider.h"
#include "features/desktop/presentation/desktop_work_overlays.h"
#include "features/story/domain/nouvra_genre.h"
#include "features/library/presentation/library_labels.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "platform/photos/picture_gallery_saver.h"
#include "shared/images/image_loader.h"
#include "shell/app_file_picker.h"
#include "shell/app_toast_service.h"

#include <QWidget>

namespace quillory::app {

namespace {

// A service the registry lacks stays null here, and without toasts showMessage stays an empty
// function. The label callbacks fetch the localizations when they are called, not when they are
// bound.
cover::CoverActionServices coverActionServices(AppServiceRegistry& registry) {
    cover::CoverActionServices services;
    services.filePicker = registry.find<AppFilePicker>();
    services.gallerySaver = registry.find<platform::PictureGallerySaver>();
    if (const std::shared_ptr<AppToastService> toasts = registry.find<AppToastService>()) {
        services.showMessage = [toasts](const QString& message) { toasts->showInfo(message); };
    }
    services.labels.typeTag = [](const QString& tag) {
        return library::libraryTypeTagLabel(l10n::AppLocalizations::of(), tag);
    };
    services.labels.genre = [](const QString& genre) {
        return library::genreLabel(l10n::AppLocalizations::of(), library::nouvraGenreFromStorage(genre));
    };
    services.sheet.imageLoader = registry.find<images::ImageLoader>();
    services.railPopup = [](QWidget* context, QString title,
                            std::function<QWidget*(std::function<void(QVariant)>)> builder,
                            std::function<bool()> closeGuard) {
        return desktop::showRailPopup(context, std::move(title), std::move(builder), std::move(closeGuard));
    };
    return services;
}

// Parameters are taken by value because a coroutine keeps them in its frame: they and the
// coordinator live until the awaited action ends. context is a plain pointer, so its lifetime
// stays with the caller. A source other than "ai" or "upload" completes without doing anything.
QCoro::Task<void> runCoverAction(std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                 cover::CoverActionServices services, QWidget* context, QString workId,
                                 QString source, cover::CoverPanelHost host, bool desktopDialog) {
    cover::CoverActionCoordinator coordinator(std::move(repository), std::move(workId),
                                              ai::aiAccessTokenReaderProvider(), std::move(host), std::move(services));
    if (source == u"ai") {
        QCoro::Task<void> opening = coordinator.openAi(context, desktopDialog);
        co_await opening;
    } else if (source == u"upload") {
        QCoro::Task<void> importing = coordinator.importImage(context);
        co_await importing;
    }
}

}  // namespace

CoverFromOutside coverFromOutside(AppServiceRegistry& registry) {
    const std::shared_ptr<story::StoryWorkspaceRepository> repository =
        registry.find<story::StoryWorkspaceRepository>();
    // Calling the empty function returned here would throw std::bad_function_call, so callers must
    // test it first.
    if (!repository) return {};
    const cover::CoverActionServices services = coverActionServices(registry);
    return [repository, services](QWidget* context, QString workId, QString source) {
        return runCoverAction(repository, services, context, std::move(workId), std::move(source), {}, false);
    };
}

desktop::DesktopCoverSources desktopOutsideCoverSources(AppServiceRegistry& registry) {
    desktop::DesktopCoverSources sources;
    const std::shared_ptr<story::StoryWorkspaceRepository> repository =
        registry.find<story::StoryWorkspaceRepository>();
    if (!repository) return sources;
    const cover::CoverActionServices services = coverActionServices(registry);
    // Fixes the source and leaves widget, work and host to the later call: bound("ai") gives a
    // callback that runs openAi with desktopDialog true.
    const auto bound = [repository, services](QString source) {
        return [repository, services, source](QWidget* context, QString workId, desktop::DesktopCoverPanelHost host) {
            return runCoverAction(repository, services, context, std::move(workId), source, std::move(host), true);
        };
    };
    sources.generateWithAi = bound(QStringLiteral("ai"));
    sources.importImage = bound(QStringLiteral("upload"));
    return sources;
}

}  // namespace quillory::app

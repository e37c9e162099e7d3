/*
 * Registers the backup services in an order that avoids half-finished registration, and adds the
 * cloud space and hand-off pages when a backup coordinator exists. What to register and how to
 * detect the coordinator come from the functions in services_, where an unset function counts as
 * no. The page builders fetch most services as required ones, which works because their routes are
 * declared only behind the coordinator check. Page callbacks reach the router through a shared
 * weak pointer that is set after the page is constructed.
 */
#include "app/modular/modules/cloud_backup_app_module.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/module_texts.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "core/uncaught_failure.h"
#include "data/database/app_database.h"
#include "features/cloud_backup/application/cloud_backup_coordinator.h"
#include "features/cloud_backup/application/cloud_backup_editor_quiescence.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/cloud_backup/data/cloud_backup_network_preferences.h"
#include "features/cloud_backup/data/cloud_backup_remote_repository.h"
#include "features/cloud_backup/data/cloud_backup_state_store.h"
#include "features/cloud_backup/data/writing_handoff_repository.h"
#include "features/cloud_backup/presentation/cloud_space_page.h"
#include "features/cloud_backup/presentation/writing_handoff_wait_page.h"
#include "features/editor/data/writing_session_store.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/user/application/user_session_controller.h"
#include "shell/app_toast_service.h"

#include <QPointer>

namespace quillory::app {
namespace {

// One object under two types: the editors and the desktop workspace use all
// of it, the backup coordinator only the wait. Disposed once.
void registerCloudBackupEditorRegistry(AppServiceRegistry& registry) {
    auto editors = std::make_shared<cloud_backup::CloudBackupEditorRegistry>();
    // The disposer is attached to this registration only. The second one below shares the same
    // object without a disposer, which is what keeps dispose() from running twice.
    registry.registerSingleton<cloud_backup::CloudBackupEditorRegistry>(
        editors, [](cloud_backup::CloudBackupEditorRegistry& opened) -> QCoro::Task<void> {
            opened.dispose();
            co_return;
        });
    registry.registerSingleton<cloud_backup::CloudBackupEditorQuiescence>(editors);
}

QWidget* buildCloudSpacePage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    auto page = std::make_shared<QPointer<QWidget>>();
    cloud_backup::CloudSpacePageServices services;
    // Everything but the toast service is required for this page; the toast may be null.
    services.db = registry.get<database::AppDatabase>();
    services.coordinator = registry.get<cloud_backup::CloudBackupCoordinator>();
    services.remote = registry.get<cloud_backup::CloudBackupRemoteRepository>();
    services.states = registry.get<cloud_backup::CloudBackupStateStore>();
    services.preferences = registry.get<cloud_backup::CloudBackupNetworkPreferences>();
    services.session = registry.get<user::UserSessionController>();
    services.toast = registry.find<AppToastService>();
    // The page does not exist yet when the callbacks are made, so they look through the shared
    // pointer at each use and answer null until it is set, after it is destroyed or when no router
    // is above it.
    services.navigator = [page]() -> AppNavigator* {
        return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    };
    services.openRoute = [page](const QString& name, const AppQueryParameters& query) {
        AppRouter* router = *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
        if (router == nullptr) return;
        // A failed navigation, such as one to a route that cannot be pushed, is reported under the
        // page's name and does not throw into the page that asked for it.
        try {
            router->pushNamed(name, {}, query);
        } catch (...) {
            reportUncaughtFailure(std::current_exception(), QStringLiteral("cloud-space"));
        }
    };
    // The workId is optional: "/cloud-space?workId=7" passes "7", and "/cloud-space" alone passes
    // an empty optional.
    auto* built = new cloud_backup::CloudSpacePage(std::move(services),
                                                   context.state.optionalQueryParameter(QStringLiteral("workId")),
                                                   context.parent);
    *page = built;
    return built;
}

// Reached by a scanned hand-off link (the deep-link resolver maps it here) or by the route itself.
QWidget* buildWritingHandoffWaitPage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    auto page = std::make_shared<QPointer<QWidget>>();
    // Common path of the three navigation callbacks below: find the router, do nothing without
    // one, run the move at once and report what it throws. The move gets the router by reference
    // and must not keep it.
    const auto navigate = [page](const std::function<void(AppRouter&)>& move) {
        AppRouter* router = *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
        if (router == nullptr) return;
        try {
            move(*router);
        } catch (...) {
            reportUncaughtFailure(std::current_exception(), QStringLiteral("writing-handoff-wait"));
        }
    };
    cloud_backup::WritingHandoffWaitPageServices services;
    services.tickets = registry.get<cloud_backup::WritingHandoffRepository>();
    services.coordinator = registry.get<cloud_backup::CloudBackupCoordinator>();
    services.states = registry.get<cloud_backup::CloudBackupStateStore>();
    services.remote = registry.get<cloud_backup::CloudBackupRemoteRepository>();
    services.workspace = registry.get<story::StoryWorkspaceRepository>();
    services.session = registry.get<user::UserSessionController>();
    // The one optional service of this page; the pointer may be null.
    services.sessions = registry.find<chapter_page::WritingSessionStore>();
    // The three callbacks take a full location and differ only in the router call they make. Each
    // captures navigate by value, and with it the shared page pointer, so they stay valid after
    // this function returns.
    services.replace = [navigate](const QString& location) {
        navigate([location](AppRouter& router) { router.replace(location); });
    };
    services.push = [navigate](const QString& location) {
        navigate([location](AppRouter& router) { router.push(location); });
    };
    services.go = [navigate](const QString& location) {
        navigate([location](AppRouter& router) { router.go(location); });
    };
    // The token is the last path segment: "/writing-handoff/abc" gives "abc".
    auto* built = new cloud_backup::WritingHandoffWaitPage(std::move(services),
                                                           context.state.pathParameter(QStringLiteral("token")),
                                                           context.parent);
    *page = built;
    return built;
}

}  // namespace

// The section and its single entry share one title. The entry's last value is the route it opens
// and must stay equal to the "cloud-space" name declared in buildRoutes.
AppSettingsContribution cloudBackupSettings() {
    return AppSettingsContribution{
        QStringLiteral("cloud_backup"),
        moduleText(QStringLiteral("cloudSpaceTitle")),
        {{QStringLiteral("cloud_backup.manage"), moduleText(QStringLiteral("cloudSpaceTitle")),
          moduleText(QStringLiteral("cloudSpaceSettingsHint")), appearance::AppIconRole::cloudFilled,
          QStringLiteral("cloud-space")}},
        AppSettingsGroup::Workspace,
        210};
}

// The declared route list is empty because both pages depend on the registry and are added in
// buildRoutes.
CloudBackupAppModule::CloudBackupAppModule(CloudBackupServices services)
    : DeclaredAppModule(
          AppManifest{QStringLiteral("cloud-backup"), QStringLiteral("Cloud Backup"), QStringLiteral("/home"),
                      QStringLiteral("Private authenticated work backup services without UI routes.")},
          4, {}),
      services_(std::move(services)) {}

QCoro::Task<void> CloudBackupAppModule::registerServices(AppServiceRegistry& registry) {
    // Without a database nothing is registered, not even the editor registry.
    if (!registry.contains<database::AppDatabase>()) {
        co_return;
    }
    // True only when both functions are set and the work repository is present; the editor
    // registry below does not depend on it.
    const bool rows =
        services_.registerRows && services_.hasWorkRepository && services_.hasWorkRepository(registry);
    // Every lookup first: a missing account service must not leave half the
    // rows registered, or an adapter watching the network that nobody disposes.
    if (rows && services_.lookUpRequired) {
        // Runs before the first registration in this method, so if it throws, the editor registry
        // is not registered either.
        services_.lookUpRequired(registry);
    }
    // Depends on the workspace alone, so editors get their registry even when no backup rows are
    // registered. It comes before registerRows, which can therefore already find the
    // CloudBackupEditorQuiescence in the registry.
    if (registry.contains<story::StoryWorkspaceRepository>()) {
        registerCloudBackupEditorRegistry(registry);
    }
    if (rows) {
        services_.registerRows(registry);
    }
}

std::vector<AppRouteSpec> CloudBackupAppModule::buildRoutes(AppServiceRegistry& registry) {
    std::vector<AppRouteSpec> routes = DeclaredAppModule::buildRoutes(registry);
    // Declared only with the backup engine: without it there is nothing to show.
    if (services_.hasCoordinator && services_.hasCoordinator(registry)) {
        routes.push_back(AppRouteSpec{QStringLiteral("cloud-space"), QStringLiteral("/cloud-space"), buildCloudSpacePage});
        routes.push_back(AppRouteSpec{QStringLiteral("writing-handoff-wait"), QStringLiteral("/writing-handoff/:token"),
                                      buildWritingHandoffWaitPage});
    }
    return routes;
}

std::vector<AppSettingsContribution> CloudBackupAppModule::buildSettingsContributions(
    AppServiceRegistry& registry) {
    // The same check as in buildRoutes, so the settings entry appears under the same condition as
    // the "cloud-space" route it opens. Changing one check without the other could leave an entry
    // that leads nowhere.
    if (!services_.hasCoordinator || !services_.hasCoordinator(registry)) {
        return {};
    }
    return {cloudBackupSettings()};
}

}  // namespace quillory::app

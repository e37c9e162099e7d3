/*
 * Offers the ways to bring data over from a legacy app: services registered on supported
 * platforms, page builders for six routes, and settings entries. Registration runs callbacks given
 * to the constructor. Later a presence record is read from the registry, and both routes and
 * settings are cut down to what it shows, so they have to be built after registration to include
 * its services. Pages reach their router through a shared slot filled after construction; a move
 * made before that, or after the page is deleted, does nothing.
 */
#include "app/modular/modules/legacy_migration_app_module.h"

#include "shell/app_route_session.h"
#include "app/modular/app_service_registry.h"
#include "app/modular/module_texts.h"
#include "app/router/app_router_view.h"
#include "core/uncaught_failure.h"
#include "features/migration/application/legacy_archive_file_migration_coordinator.h"
#include "features/migration/application/legacy_migration_coordinator.h"
#include "features/migration/application/legacy_desktop_discovery.h"
#include "features/migration/application/legacy_qdoc_cloud_file_migration_coordinator.h"
#include "data/database/app_database.h"
#include "features/migration/data/legacy_import_materializer.h"
#include "features/migration/presentation/legacy_cloud_backup_recovery_page.h"
#include "features/migration/presentation/legacy_direct_upgrade_page.h"
#include "features/migration/presentation/legacy_file_migration_pages.h"
#include "features/migration/presentation/legacy_migration_page.h"
#include "features/migration/presentation/legacy_migration_center_page.h"
#include "features/user/application/user_session_controller.h"
#include "platform/system/host_environment.h"
#include "shell/app_file_picker.h"
#include "shell/app_navigator.h"
#include "shell/app_toast_service.h"
#include "shell/platform_profile.h"

#include <QPointer>

#include <QDebug>

namespace quillory::app {

std::vector<AppSettingsContribution> legacyMigrationSettings(const LegacyMigrationPresence& presence) {
    // With none of these four present there is no section. The same test opens buildRoutes; keep
    // the two alike, or settings could name routes that were not built.
    if (!presence.session && !presence.localCoordinator && !presence.cloudFileCoordinator &&
        !presence.archiveCoordinator) {
        return {};
    }
    // The first match wins: a session leads to the centre even when a local coordinator is there
    // too, while the coordinator without a session leads to the local page.
    const QString entryRoute = presence.session            ? QStringLiteral("legacy-migration-center")
                               : presence.localCoordinator ? QStringLiteral("legacy-migration")
                                                           : QStringLiteral("legacy-archive-file-migration");
    std::vector<AppSettingsContributionItem> items{
        {QStringLiteral("legacy-migration.entry"), moduleText(QStringLiteral("migrationLegacyTitle")),
         moduleText(QStringLiteral("migrationLegacySettingsDescription")),
         appearance::AppIconRole::systemUpdate, entryRoute}};
    if (presence.cloudFileCoordinator) {
        // The recovery page needs both parts. With the repository but no batch coordinator, for
        // example, the item opens the cloud file page instead.
        const bool recovery = presence.cloudBackupRepository && presence.batchCoordinator;
        items.push_back({QStringLiteral("legacy-migration.cloud-backup-entry"),
                         moduleText(QStringLiteral("migrationCloudRecoveryTitle")),
                         moduleText(QStringLiteral("migrationCloudRecoverySettingsDescription")),
                         appearance::AppIconRole::cloudDownload,
                         recovery ? QStringLiteral("legacy-cloud-backup-recovery")
                                  : QStringLiteral("legacy-cloud-file-migration")});
    }
    return {AppSettingsContribution{QStringLiteral("legacy-migration.data"),
                                    moduleText(QStringLiteral("settingsWorkspaceSection")), std::move(items),
                                    AppSettingsGroup::Workspace, 25}};
}

bool legacyMigrationSupported(const PlatformProfile& profile) {
    // The web flag wins over the platform flags. A desktop that is neither Windows nor macOS is
    // refused, so registerServices runs no callback there.
    return !profile.isWeb && (profile.isAndroid || profile.isIOS || profile.isWindows || profile.isMacOS);
}

// buildRoutes picks these routes out by name to give them their pages and conditions, so a name
// changed here has to change there and in the settings entries too.
LegacyMigrationAppModule::LegacyMigrationAppModule(LegacyMigrationServices services)
    : DeclaredAppModule(
          AppManifest{QStringLiteral("legacy-migration"), QStringLiteral("Legacy Migration"),
                      QStringLiteral("/settings/migration/legacy-center"),
                      QStringLiteral("Guided legacy migration center across supported platforms.")},
          4,
          {{QStringLiteral("legacy-direct-upgrade"), QStringLiteral("/migration/legacy/direct-upgrade")},
           {QStringLiteral("legacy-migration-center"), QStringLiteral("/settings/migration/legacy-center")},
           {QStringLiteral("legacy-migration"), QStringLiteral("/settings/migration/legacy-local")},
           {QStringLiteral("legacy-cloud-backup-recovery"),
            QStringLiteral("/settings/migration/legacy-cloud-backups")},
           {QStringLiteral("legacy-cloud-file-migration"),
            QStringLiteral("/settings/migration/legacy-cloud-file")},
           {QStringLiteral("legacy-archive-file-migration"),
            QStringLiteral("/settings/migration/legacy-archive-file")}}),
      services_(std::move(services)) {}

QCoro::Task<void> LegacyMigrationAppModule::registerServices(AppServiceRegistry& registry) {
    // Outside the degrade guard: without a profile the start-up is broken anyway.
    const PlatformProfile profile = *registry.get<PlatformProfile>();
    if (!legacyMigrationSupported(profile)) {
        co_return;
    }
    try {
        // Runs on phones as well as on desktops; the callback is given the profile and can tell
        // them apart. It is awaited to its end before the phone callback starts, so an error here
        // also skips the phone rows.
        if (services_.desktopRows) {
            QCoro::Task<void> rows = services_.desktopRows(registry, profile);
            co_await std::move(rows);
        }
        if ((profile.isAndroid || profile.isIOS) && services_.phoneRows) {
            QCoro::Task<void> rows = services_.phoneRows(registry, profile);
            co_await std::move(rows);
        }
    } catch (...) {
        // What was registered before the error stays; the entries of the rest are absent.
        qDebug().noquote() << QStringLiteral("legacy-migration bootstrap degraded: ") +
                                  describeException(std::current_exception()).text;
    }
}

namespace {

// Pops the page's route when the router above it can.
std::function<void()> legacyPagePop(const std::shared_ptr<QPointer<QWidget>>& page) {
    // The slot is captured rather than a widget, because the page that receives this function does
    // not exist yet.
    return [page] {
        AppRouter* router = *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
        if (router == nullptr) return;
        try {
            // With nothing to pop, the call does nothing. An error is reported below and does not
            // reach the page that asked.
            if (router->canPop()) router->pop();
        } catch (...) {
            reportUncaughtFailure(std::current_exception(), QStringLiteral("legacy-file-migration"));
        }
    };
}

// The coordinator and the picker are fetched with get and no check, because buildRoutes adds this
// page only when both are present.
QWidget* buildLegacyCloudFilePage(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* built = new migration::LegacyQdocCloudFileMigrationPage(
        context.registry.get<migration::LegacyQdocCloudFileMigrationCoordinator>(),
        context.registry.get<AppFilePicker>(), legacyPagePop(page), context.parent);
    *page = built;
    return built;
}

QWidget* buildLegacyArchiveFilePage(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* built = new migration::LegacyArchiveFileMigrationPage(
        context.registry.get<migration::LegacyArchiveFileMigrationCoordinator>(),
        context.registry.get<AppFilePicker>(), legacyPagePop(page), context.parent);
    *page = built;
    return built;
}

// Unlike the two file pages, this one takes no picker, so its route depends on the coordinator
// alone.
QWidget* buildLegacyLocalMigrationPage(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* built = new migration::LegacyMigrationPage(context.registry.get<migration::LegacyMigrationCoordinator>(),
                                                     legacyPagePop(page), context.parent);
    *page = built;
    return built;
}

// A migration page's moves through the router above it once it is built.
migration::LegacyMigrationCenterNavigation legacyPageMoves(const std::shared_ptr<QPointer<QWidget>>& page) {
    // Carries the two push moves below: it finds the router at the moment of the call, drops the
    // move when there is none, and reports an error under the centre's name. The recovery page
    // uses the same moves, so its errors carry that name too.
    const auto route = [page](const std::function<void(AppRouter&)>& change) {
        AppRouter* router = *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
        if (router == nullptr) return;
        try {
            change(*router);
        } catch (...) {
            reportUncaughtFailure(std::current_exception(), QStringLiteral("legacy-migration-center"));
        }
    };
    migration::LegacyMigrationCenterNavigation navigation;
    navigation.pop = legacyPagePop(page);
    // The inner function can capture by reference because route runs it before returning. The
    // outer one is kept by the page, so it copies route and with it the slot.
    navigation.pushNamed = [route](const QString& name) { route([&](AppRouter& router) { router.pushNamed(name); }); };
    navigation.pushLocation = [route](const QString& location) {
        route([&](AppRouter& router) { router.push(location); });
    };
    return navigation;
}

QWidget* buildLegacyCloudRecoveryPage(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    const migration::LegacyMigrationCenterNavigation moves = legacyPageMoves(page);
    // Only the pop and the move by name are passed on; this page gets no move by location.
    auto* built = new migration::LegacyCloudBackupRecoveryPage(
        context.registry.get<migration::LegacyCloudBackupRepository>(),
        context.registry.get<migration::LegacyQdocCloudBatchMigrationCoordinator>(), {moves.pop, moves.pushNamed},
        context.parent);
    *page = built;
    return built;
}

// Returns a builder rather than a page: the recovery flag is known when the routes are made and is
// copied in, while the page is built later.
AppRouteBuilder legacyDirectUpgradeBuilder(bool cloudRecoveryAvailable) {
    return [cloudRecoveryAvailable](const AppRouteBuildContext& context) -> QWidget* {
        auto page = std::make_shared<QPointer<QWidget>>();
        const auto route = [page](const std::function<void(AppRouter&)>& change) {
            AppRouter* router = *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
            if (router == nullptr) return;
            try {
                change(*router);
            } catch (...) {
                reportUncaughtFailure(std::current_exception(), QStringLiteral("legacy-direct-upgrade"));
            }
        };
        migration::LegacyDirectUpgradeNavigation navigation;
        navigation.goHome = [route] { route([](AppRouter& router) { router.go(QStringLiteral("/home")); }); };
        navigation.pushLocation = [route](const QString& location) {
            route([&](AppRouter& router) { router.push(location); });
        };
        navigation.pushNamed = [route](const QString& name, std::function<void()> closed) {
            route([&](AppRouter& router) {
                // The result handed to this callback is ignored. closed may be empty, and calling
                // an empty std::function throws, hence the test.
                router.pushNamed(name, {}, {}, [closed](const QVariant&) {
                    if (closed) closed();
                });
            });
        };
        // Without a toast service navigation.toast is left unset.
        if (const auto toasts = context.registry.find<AppToastService>()) {
            navigation.toast = [toasts](const QString& text) { toasts->showInfo(text); };
        }
        navigation.cloudRecoveryAvailable = cloudRecoveryAvailable;
        auto* built = new migration::LegacyDirectUpgradePage(
            context.registry.get<migration::LegacyDirectUpgradeCoordinator>(), std::move(navigation), context.parent);
        *page = built;
        return built;
    };
}

// Copies the presence taken when the routes were built, so services registered after that do not
// change the availability flags set from it.
AppRouteBuilder legacyCenterBuilder(const LegacyMigrationPresence& presence) {
    return [presence](const AppRouteBuildContext& context) -> QWidget* {
        AppServiceRegistry& registry = context.registry;
        migration::LegacyMigrationCenterInputs inputs;
        // get relies on buildRoutes having checked for this controller. The status repository may
        // be missing, so it is looked up with find.
        inputs.session = registry.get<user::UserSessionController>();
        inputs.statusRepository = registry.find<migration::LegacyMigrationStatusRepository>();
        inputs.localMigrationAvailable = presence.localCoordinator;
        inputs.cloudBackupRecoveryAvailable = presence.cloudBackupRepository && presence.batchCoordinator;
        inputs.archiveImportAvailable = presence.archiveCoordinator;
        inputs.cloudFileImportAvailable = presence.cloudFileCoordinator;
        if (std::shared_ptr<database::AppDatabase> db = registry.find<database::AppDatabase>()) {
            // Counted when the page asks, not now. The function holds a share of the database,
            // which therefore lives at least as long as the function does.
            inputs.pendingPeopleImports = [db] { return migration::LegacyImportMaterializer::pendingPeopleImportCount(db); };
        }
        const PlatformProfile profile = *registry.get<PlatformProfile>();
        if (profile.isWindows || profile.isMacOS) {
            // The two flags are copied because profile is a local that is gone when the page calls
            // this. On other platforms desktopDiscovery stays unset.
            inputs.desktopDiscovery = [macOS = profile.isMacOS, windows = profile.isWindows] {
                return migration::discoverLegacyDesktopCandidates(
                    macOS, windows, std::make_shared<platform::SystemHostEnvironment>());
            };
        }
        auto page = std::make_shared<QPointer<QWidget>>();
        auto* built = new migration::LegacyMigrationCenterPage(std::move(inputs), legacyPageMoves(page),
                                                               context.parent);
        *page = built;
        return built;
    };
}

}  // namespace

LegacyMigrationPresence LegacyMigrationAppModule::presenceIn(AppServiceRegistry& registry) const {
    // Without a callback the record starts from its defaults, and the session flag is the only
    // thing filled in.
    LegacyMigrationPresence presence =
        services_.registeredRows ? services_.registeredRows(registry) : LegacyMigrationPresence{};
    // Set after the callback, so the registry has the last word on this flag whatever the callback
    // returned.
    presence.session = registry.contains<AppRouteSession>();
    return presence;
}

std::vector<AppRouteSpec> LegacyMigrationAppModule::buildRoutes(AppServiceRegistry& registry) {
    const LegacyMigrationPresence presence = presenceIn(registry);
    if (!presence.session && !presence.localCoordinator && !presence.cloudFileCoordinator &&
        !presence.archiveCoordinator) {
        return {};
    }
    // Both file pages fetch a picker with get, so their routes are left out when there is none.
    const bool picker = registry.contains<AppFilePicker>();
    std::vector<AppRouteSpec> routes;
    // A known route that fails its test is not copied to the new list, so it is missing altogether
    // rather than marked unavailable.
    for (AppRouteSpec& route : DeclaredAppModule::buildRoutes(registry)) {
        if (route.name == u"legacy-cloud-file-migration") {
            if (presence.cloudFileCoordinator && picker) {
                routes.push_back(AppRouteSpec{route.name, route.path, buildLegacyCloudFilePage});
            }
        } else if (route.name == u"legacy-migration-center") {
            // presence.session stands for AppRouteSession, while the centre's page needs
            // UserSessionController. They are registered under separate types, so both are tested.
            if (presence.session && registry.contains<user::UserSessionController>()) {
                routes.push_back(AppRouteSpec{route.name, route.path, legacyCenterBuilder(presence)});
            }
        } else if (route.name == u"legacy-cloud-backup-recovery") {
            // The same three parts make the settings item choose the recovery page, so that item
            // and this route appear together.
            if (presence.cloudFileCoordinator && presence.cloudBackupRepository && presence.batchCoordinator) {
                routes.push_back(AppRouteSpec{route.name, route.path, buildLegacyCloudRecoveryPage});
            }
        } else if (route.name == u"legacy-archive-file-migration") {
            if (presence.archiveCoordinator && picker) {
                routes.push_back(AppRouteSpec{route.name, route.path, buildLegacyArchiveFilePage});
            }
        } else if (route.name == u"legacy-direct-upgrade") {
            if (presence.directUpgrade) {
                // The upgrade page does not need the recovery parts. It is only told whether the
                // recovery route exists, so this test must match the one for that route.
                const bool recovery =
                    presence.cloudFileCoordinator && presence.cloudBackupRepository && presence.batchCoordinator;
                routes.push_back(AppRouteSpec{route.name, route.path, legacyDirectUpgradeBuilder(recovery)});
            }
        } else if (route.name == u"legacy-migration") {
            if (presence.localCoordinator) {
                routes.push_back(AppRouteSpec{route.name, route.path, buildLegacyLocalMigrationPage});
            }
        } else {
            routes.push_back(std::move(route));
        }
    }
    return routes;
}

std::vector<AppSettingsContribution> LegacyMigrationAppModule::buildSettingsContributions(
    AppServiceRegistry& registry) {
    // The presence is read anew here, so settings built after a later registration can show more
    // than routes built before it.
    return legacyMigrationSettings(presenceIn(registry));
}

}  // namespace quillory::app

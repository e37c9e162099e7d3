/*
 * Fills the function slots of CloudBackupServices with the real lookups and constructors. One
 * lookup gathers the inputs from the registry, and both the early check and the registration run
 * it, so the two cannot disagree about what is required. Registration then builds upward from
 * those inputs: the stores and the two server clients first, then the coordinator that is handed
 * them, and last the runtime that is handed the coordinator. The editor registry must already be
 * registered by then.
 */
#include "app/modular/modules/cloud_backup_module_services.h"

#include "app/modular/app_service_registry.h"
#include "data/database/app_database.h"
#include "features/cloud_backup/application/cloud_backup_coordinator.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/cloud_backup/application/cloud_backup_platform_adapter.h"
#include "features/cloud_backup/application/cloud_backup_runtime.h"
#include "features/cloud_backup/application/editor_guarded_cloud_archive_store.h"
#include "features/cloud_backup/data/cloud_backup_network_preferences.h"
#include "features/cloud_backup/data/cloud_backup_state_store.h"
#include "features/cloud_backup/data/portable_work_backup_repository.h"
#include "features/cloud_backup/data/quillory_cloud_backup_repository.h"
#include "features/cloud_backup/data/writing_handoff_repository.h"
#include "features/story/data/cover_file_storage.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "platform/network/app_lifecycle_source.h"
#include "platform/network/network_status_source.h"
#include "shell/product_links.h"

namespace quillory::app {
namespace {

// Shared owners, because the struct itself is a local of the registration and is gone when that
// returns; the rows and their callbacks keep their own copies of the pointers.
struct CloudBackupInputs {
    std::shared_ptr<database::AppDatabase> db;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    std::shared_ptr<story::StoryRepository> stories;
    std::shared_ptr<cover::CoverFileStorage> covers;
    std::shared_ptr<user::UserAuthFeatureConfig> config;
    std::shared_ptr<user::UserSessionController> session;
    QUrl webSite;
};

// Only reads the registry and makes no service, so running it once as a check and again for the
// rows changes nothing. A null workspace or story repository throws StateError.
CloudBackupInputs lookUpCloudBackupInputs(AppServiceRegistry& registry) {
    CloudBackupInputs inputs;
    inputs.db = registry.get<database::AppDatabase>();
    inputs.workspace = registry.get<story::StoryWorkspaceRepository>();
    if (!inputs.workspace) throw StateError(QStringLiteral("Service not registered: StoryWorkspaceRepository"));
    // The story repository comes from the workspace and not from the registry, so the backups work
    // on the same object the workspace hands out. The check above must come first, as this line
    // dereferences the workspace.
    inputs.stories = inputs.workspace->storyRepository();
    if (!inputs.stories) throw StateError(QStringLiteral("Service not registered: StoryRepository"));
    inputs.covers = registry.get<cover::CoverFileStorage>();
    inputs.config = registry.get<user::UserAuthFeatureConfig>();
    inputs.session = registry.get<user::UserSessionController>();
    // The links are the one optional input: without them the web site falls back to the standard
    // one instead of failing the lookup.
    const std::shared_ptr<ProductLinks> links = registry.find<ProductLinks>();
    inputs.webSite = links ? links->webSite : ProductLinks::standard().webSite;
    return inputs;
}

// The returned function asks the controller on each call, so a sign-in or a new token after
// registration is seen without rebuilding the clients. It holds the controller weakly and thus
// does not prolong its life; a controller that is gone or signed out gives no token.
std::function<std::optional<QString>()> sessionToken(const std::shared_ptr<user::UserSessionController>& session) {
    return [held = std::weak_ptr<user::UserSessionController>(session)]() {
        const std::shared_ptr<user::UserSessionController> controller = held.lock();
        if (!controller || !controller->isAuthenticated()) return std::optional<QString>();
        return controller->state().jwt;
    };
}

// T is deduced from the pointer, so the service is registered under its concrete class.
// hasCoordinator relies on this when it asks for CloudBackupCoordinator.
template <typename T>
void registerDisposed(AppServiceRegistry& registry, std::shared_ptr<T> instance) {
    registry.registerSingleton<T>(instance, [](T& service) -> QCoro::Task<void> {
        QCoro::Task<void> disposing = service.dispose();
        co_await std::move(disposing);
    });
}

void registerCloudBackupRows(AppServiceRegistry& registry) {
    const CloudBackupInputs inputs = lookUpCloudBackupInputs(registry);
    // The module makes it after lookUpRequired and just before the rows; looked
    // up before the first of them, its absence leaves none registered.
    const auto editors = registry.get<cloud_backup::CloudBackupEditorRegistry>();
    auto preferences = std::make_shared<cloud_backup::CloudBackupNetworkPreferences>(inputs.db);
    registry.registerSingleton(preferences);
    auto states = std::make_shared<cloud_backup::CloudBackupStateStore>(inputs.db);
    registry.registerSingleton(states);

    cloud_backup::WritingHandoffRepositoryServices handoff;
    // The address is read from the config at each request for it, and the captured pointer keeps
    // the config alive as long as the client holds this function.
    handoff.apiBaseUrl = [config = inputs.config] { return config->apiBaseUrl(); };
    handoff.accessToken = sessionToken(inputs.session);
    handoff.webSite = inputs.webSite;
    registerDisposed(registry, std::make_shared<cloud_backup::WritingHandoffRepository>(std::move(handoff)));

    cloud_backup::QuilloryCloudBackupRepositoryServices client;
    client.apiBaseUrl = [config = inputs.config] { return config->apiBaseUrl(); };
    client.accessToken = sessionToken(inputs.session);
    // Typed as the interface, so that the coordinator and the registry both see the same object as
    // a CloudBackupRemoteRepository.
    std::shared_ptr<cloud_backup::CloudBackupRemoteRepository> remote =
        std::make_shared<cloud_backup::QuilloryCloudBackupRepository>(std::move(client));
    // close() is a plain call, so registerDisposed, which awaits dispose(), does not fit;
    // co_return turns the lambda into the coroutine the registry expects.
    registry.registerSingleton<cloud_backup::CloudBackupRemoteRepository>(
        remote, [](cloud_backup::CloudBackupRemoteRepository& repository) -> QCoro::Task<void> {
            repository.close();
            co_return;
        });

    auto backups = std::make_shared<cloud_backup::PortableWorkBackupRepository>(inputs.stories, inputs.covers);
    registry.registerSingleton(backups);
    cloud_backup::CloudBackupCoordinatorServices services;
    services.remote = remote;
    services.states = states;
    // The registry hands out the plain backup repository, while the coordinator gets it wrapped
    // together with the editor registry.
    services.archives = std::make_shared<cloud_backup::EditorGuardedCloudArchiveStore>(backups, editors);
    services.editors = editors;
    services.platform = std::make_shared<cloud_backup::CloudBackupPlatformAdapter>(
        std::make_shared<platform::QtNetworkStatusSource>(), std::make_shared<platform::QtAppLifecycleSource>());
    services.session = inputs.session;
    // The preference is looked up per account at each call, so the answer is not fixed when the
    // coordinator is made.
    services.allowsCellular = [preferences](QString accountId) { return preferences->allowsCellular(accountId); };
    auto coordinator = std::make_shared<cloud_backup::CloudBackupCoordinator>(std::move(services));
    registerDisposed(registry, coordinator);

    cloud_backup::CloudBackupRuntimeServices runtime;
    runtime.db = inputs.db;
    runtime.coordinator = coordinator;
    runtime.session = inputs.session;
    registerDisposed(registry, std::make_shared<cloud_backup::CloudBackupRuntime>(std::move(runtime)));
}

}  // namespace

CloudBackupServices cloudBackupModuleServices() {
    CloudBackupServices services;
    services.hasWorkRepository = [](AppServiceRegistry& registry) {
        return registry.contains<story::StoryWorkspaceRepository>();
    };
    // The result is dropped: the call is made for the exception it throws when an input is
    // lacking.
    services.lookUpRequired = [](AppServiceRegistry& registry) { lookUpCloudBackupInputs(registry); };
    // Setting this slot is also what makes the module's servicesPending() return false.
    services.registerRows = registerCloudBackupRows;
    services.hasCoordinator = [](AppServiceRegistry& registry) {
        return registry.contains<cloud_backup::CloudBackupCoordinator>();
    };
    return services;
}

}  // namespace quillory::app

#include "app/modular/modules/reader_app_module.h"

#include "app/modular/app_service_registry.h"
#include "core/spawn_logged.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/domain/reader_annotation_store.h"

namespace quillory::app {
namespace {

// Holds the store until the marker is written, whatever the registry does meanwhile.
QCoro::Task<void> migrateReaderStateKeys(std::shared_ptr<reader::DatabaseReaderLocalStateRepository> store) {
    QCoro::Task<void> migrating = store->migrateObsoleteRemoteStoreKeys();
    co_await migrating;
}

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
    auto store = std::make_shared<reader::DatabaseReaderLocalStateRepository>(workspace->database());
    registry.registerSingleton<reader::ReaderLocalStateRepository>(store);
    // The first reads need not wait for the marker: it touches no other key.
    spawnLogged(migrateReaderStateKeys(store),
                QStringLiteral("[ReaderAppModule] reader state key migration failed: "));
}

}  // namespace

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

QCoro::Task<void> ReaderAppModule::registerServices(AppServiceRegistry& registry) {
    registerReaderStateStore(registry);
    // The foreshadowing import reads the same annotations through the story's view.
    if (registry.contains<reader::ReaderLocalStateRepository>() &&
        !registry.contains<story::ReaderAnnotationStore>()) {
        registry.registerSingleton<story::ReaderAnnotationStore>(
            std::make_shared<reader::ReaderStoryAnnotationStore>(
                registry.get<reader::ReaderLocalStateRepository>()));
    }
    co_return;
}

}  // namespace quillory::app

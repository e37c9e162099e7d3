/*
 * Puts the default backend environment into the shared configuration and reads snapshots straight
 * back from it. No snapshot is cached, so currentSnapshot() shows what the configuration holds at
 * the call.
 */
#include "features/user/data/user_backend_environment_store.h"

namespace quillory::user {

UserBackendEnvironmentStore::UserBackendEnvironmentStore(std::shared_ptr<database::AppDatabase> database,
                                                         std::shared_ptr<UserAuthFeatureConfig> config)
    : database_(std::move(database)), config_(std::move(config)) {}

QCoro::Task<UserBackendEnvironmentSnapshot> UserBackendEnvironmentStore::restore() {
    // Must precede the snapshot, which would otherwise describe the former environment.
    config_->setEnvironment(resolveDefaultBackendEnvironment());
    const UserBackendEnvironmentSnapshot snapshot = currentSnapshot();
    co_return snapshot;
}

UserBackendEnvironmentSnapshot UserBackendEnvironmentStore::currentSnapshot() const {
    return config_->snapshot();
}

}  // namespace quillory::user

#pragma once
// Fixes the account server of the process at start-up: the build's
// environment, which no stored setting overrides.

#include "features/user/domain/user_auth_feature_config.h"

#include <QCoroTask>

#include <memory>

namespace quillory::database {
class AppDatabase;
}

namespace quillory::user {

class UserBackendEnvironmentStore {
public:
    UserBackendEnvironmentStore(std::shared_ptr<database::AppDatabase> database,
                                std::shared_ptr<UserAuthFeatureConfig> config);

    // Sets the configuration's environment to the build's; never fails.
    QCoro::Task<UserBackendEnvironmentSnapshot> restore();
    // The configuration's environment and API base now.
    UserBackendEnvironmentSnapshot currentSnapshot() const;

private:
    // Held for the environment's lifetime in the process; nothing is read
    // from it, since the build's choice always wins.
    std::shared_ptr<database::AppDatabase> database_;
    std::shared_ptr<UserAuthFeatureConfig> config_;
};

}  // namespace quillory::user

#pragma once
// What the direct upgrade screen shows: the current step, the local
// migration's outcome carried through the later steps, the cloud counts and
// a failure code.

#include "features/migration/application/legacy_migration_coordinator.h"

#include <optional>

namespace quillory::migration {

enum class LegacyDirectUpgradeStage {
    idle,
    backingUpAndImportingLocal,
    upgradingAccount,
    settingUpLogin,
    upgradingCloud,
    accountActionRequired,
    completed,
    failed
};

struct LegacyDirectUpgradeState {
    LegacyDirectUpgradeStage stage = LegacyDirectUpgradeStage::idle;
    std::optional<LegacyMigrationFlowState> localMigration;
    qint64 cloudImportedCount = 0;
    qint64 cloudFailedCount = 0;  // failed or not imported
    std::optional<QString> code;
    // In accountActionRequired: evidence was found but the upgrade did not sign in.
    bool hasLegacyAccountEvidence = false;

    friend bool operator==(const LegacyDirectUpgradeState&, const LegacyDirectUpgradeState&) = default;
};

}  // namespace quillory::migration

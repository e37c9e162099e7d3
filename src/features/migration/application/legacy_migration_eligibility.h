#pragma once
// Which of the migration centre's account and local cards apply to the user.

namespace quillory::migration {

struct LegacyMigrationEligibilityInput {
    bool isAuthenticated = false;
    bool isLinked = false;  // false while the link status is not loaded or failed
    bool supportsLocalMigration = false;
};

struct LegacyMigrationEligibility {
    bool showsLocalMigration = false;
    bool requiresSignIn = false;
    bool showsLinkedRecovery = false;
    bool showsAccountBinding = false;
    friend bool operator==(const LegacyMigrationEligibility&, const LegacyMigrationEligibility&) = default;
};

constexpr LegacyMigrationEligibility resolveLegacyMigrationEligibility(
    const LegacyMigrationEligibilityInput& input) {
    return {input.supportsLocalMigration, !input.isAuthenticated, input.isAuthenticated && input.isLinked,
            input.isAuthenticated && !input.isLinked};
}

}  // namespace quillory::migration

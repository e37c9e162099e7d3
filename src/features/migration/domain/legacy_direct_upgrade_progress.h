#pragma once
// How far a phone's direct upgrade got, kept across starts by name.

#include <QString>

#include <optional>

namespace quillory::migration {

enum class LegacyDirectUpgradeProgress {
    none,
    localPending,
    accountActionRequired,
    loginSetupRequired,
    accountSkipped,
    cloudPending,
    completed
};

QString legacyDirectUpgradeProgressName(LegacyDirectUpgradeProgress progress);
// The value of exactly that name; nothing for any other text.
std::optional<LegacyDirectUpgradeProgress> legacyDirectUpgradeProgressNamed(const QString& name);

}  // namespace quillory::migration

/*
 * Translates progress values to names and back through one shared table, so the two directions
 * cannot drift apart.
 */
#include "features/migration/domain/legacy_direct_upgrade_progress.h"

#include <array>
#include <utility>

namespace quillory::migration {
namespace {

using Progress = LegacyDirectUpgradeProgress;

// A new enum value needs a row here and a larger array size; without the row it would be named
// "none". As the names are kept across starts, changing one makes a stored old name unknown.
constexpr std::array<std::pair<Progress, const char*>, 7> kLegacyProgressNames{{
    {Progress::none, "none"},
    {Progress::localPending, "localPending"},
    {Progress::accountActionRequired, "accountActionRequired"},
    {Progress::loginSetupRequired, "loginSetupRequired"},
    {Progress::accountSkipped, "accountSkipped"},
    {Progress::cloudPending, "cloudPending"},
    {Progress::completed, "completed"},
}};

}  // namespace

QString legacyDirectUpgradeProgressName(LegacyDirectUpgradeProgress progress) {
    for (const auto& [value, name] : kLegacyProgressNames) {
        if (value == progress) return QString::fromLatin1(name);
    }
    return QStringLiteral("none");
}

std::optional<LegacyDirectUpgradeProgress> legacyDirectUpgradeProgressNamed(const QString& name) {
    for (const auto& [value, text] : kLegacyProgressNames) {
        if (name == QLatin1String(text)) return value;
    }
    return std::nullopt;
}

}  // namespace quillory::migration

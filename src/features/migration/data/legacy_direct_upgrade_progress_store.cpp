/*
 * Keeps the upgrade's progress as a name under one preference key and derives from it whether the
 * upgrade resumes by itself. save and progress go through a pair of name functions that have to
 * agree, or a saved value reads back as none.
 */
#include "features/migration/data/legacy_direct_upgrade_progress_store.h"

#include "platform/preferences/preference_store.h"

namespace quillory::migration {

std::shared_ptr<LegacyDirectUpgradeProgressStore> LegacyDirectUpgradeProgressStore::create(
    std::shared_ptr<platform::PreferenceStore> preferences) {
    return std::make_shared<LegacyDirectUpgradeProgressStore>(std::move(preferences));
}

LegacyDirectUpgradeProgress LegacyDirectUpgradeProgressStore::progress() const {
    const std::optional<QString> stored = preferences_->readString(kKey);
    if (!stored) return LegacyDirectUpgradeProgress::none;
    // An unknown name counts as none, so needsAutomaticResume answers false for it.
    return legacyDirectUpgradeProgressNamed(*stored).value_or(LegacyDirectUpgradeProgress::none);
}

QCoro::Task<void> LegacyDirectUpgradeProgressStore::save(LegacyDirectUpgradeProgress progress) {
    preferences_->write(kKey, legacyDirectUpgradeProgressName(progress));
    co_return;
}

bool LegacyDirectUpgradeProgressStore::needsAutomaticResume() const {
    // Without a default label a compiler can warn when an enumerator is not handled; the return
    // after the switch covers a value that matches no case.
    switch (progress()) {
        case LegacyDirectUpgradeProgress::localPending:
        case LegacyDirectUpgradeProgress::accountActionRequired:
        case LegacyDirectUpgradeProgress::loginSetupRequired:
        case LegacyDirectUpgradeProgress::cloudPending:
            return true;
        case LegacyDirectUpgradeProgress::none:
        case LegacyDirectUpgradeProgress::accountSkipped:
        case LegacyDirectUpgradeProgress::completed:
            return false;
    }
    return false;
}

}  // namespace quillory::migration

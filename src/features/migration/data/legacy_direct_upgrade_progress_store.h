#pragma once
// The direct upgrade's progress in the preference store, so that an
// interrupted upgrade resumes at the next start and a finished or declined
// one never starts again.

#include "features/migration/domain/legacy_direct_upgrade_progress.h"

#include <QCoroTask>

#include <memory>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::migration {

class LegacyDirectUpgradeProgressStore {
public:
    static inline const QString kKey = QStringLiteral("migration.legacy.direct_upgrade.progress.v1");

    explicit LegacyDirectUpgradeProgressStore(std::shared_ptr<platform::PreferenceStore> preferences)
        : preferences_(std::move(preferences)) {}
    static std::shared_ptr<LegacyDirectUpgradeProgressStore> create(
        std::shared_ptr<platform::PreferenceStore> preferences);

    // none when nothing is stored or the text is no progress name.
    LegacyDirectUpgradeProgress progress() const;
    // Returns once the preference store has written it; throws its PreferenceWriteError.
    QCoro::Task<void> save(LegacyDirectUpgradeProgress progress);
    // An upgrade that stopped part-way.
    bool needsAutomaticResume() const;

private:
    std::shared_ptr<platform::PreferenceStore> preferences_;
};

}  // namespace quillory::migration

#include "features/story/domain/dev_seed_config.h"

#ifndef QUILLORY_DEV_SEED_PROFILE
#define QUILLORY_DEV_SEED_PROFILE "none"
#endif

namespace quillory::story {

QString storageValue(DevSeedProfile profile) {
    switch (profile) {
    case DevSeedProfile::None: return QStringLiteral("none");
    case DevSeedProfile::Demo: return QStringLiteral("demo");
    case DevSeedProfile::Full: return QStringLiteral("full");
    }
    return QStringLiteral("none");
}

DevSeedProfile devSeedProfileFromStorage(QStringView text) {
    for (const DevSeedProfile profile : {DevSeedProfile::None, DevSeedProfile::Demo, DevSeedProfile::Full}) {
        if (storageValue(profile) == text) {
            return profile;
        }
    }
    return DevSeedProfile::None;
}

DevSeedConfig DevSeedConfig::fromEnvironment() {
    return DevSeedConfig{.profile = devSeedProfileFromStorage(QStringLiteral(QUILLORY_DEV_SEED_PROFILE))};
}

}  // namespace quillory::story

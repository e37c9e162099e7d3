/*
 * Turns the profile word compiled into the build into a DevSeedProfile and back.
 */
#include "features/story/domain/dev_seed_config.h"

#include <array>

#ifndef QUILLORY_DEV_SEED_PROFILE
// The macro must expand to a string literal, because it is passed straight to QStringLiteral.
#define QUILLORY_DEV_SEED_PROFILE "none"
#endif

namespace quillory::story {
namespace {

// fromStorage searches only this list, so a new enumerator must be added here as well as in
// storageText, or its word reads back as None.
constexpr std::array kProfiles{DevSeedProfile::None, DevSeedProfile::Demo, DevSeedProfile::Full};

}  // namespace

DevSeedProfile DevSeedProfile::fromStorage() { return fromStorage(QStringLiteral(QUILLORY_DEV_SEED_PROFILE)); }

DevSeedProfile DevSeedProfile::fromStorage(QStringView text) {
    for (const Value value : kProfiles) {
        if (DevSeedProfile(value).storageText() == text) {
            return value;
        }
    }
    return None;
}

QString DevSeedProfile::storageText() const {
    switch (value_) {
        case None:
            return QStringLiteral("none");
        case Demo:
            return QStringLiteral("demo");
        case Full:
            return QStringLiteral("full");
    }
    return QStringLiteral("none");
}

QString DevSeedProfile::toString() const { return QStringLiteral("DevSeedProfile.") + storageText(); }

}  // namespace quillory::story

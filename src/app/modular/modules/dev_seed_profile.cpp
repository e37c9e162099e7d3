/*
 * Converts seed profiles to and from their stored text; parsing compares against storageText, so
 * both directions share one spelling.
 */
#include "app/modular/modules/dev_seed_profile.h"

#include <array>

namespace quillory::app {
namespace {

// fromStorage tries these values in turn, so a new profile must be added here or its text would
// parse as None.
constexpr std::array kProfiles{DevSeedProfile::None, DevSeedProfile::Demo, DevSeedProfile::Full};
constexpr QStringView kConfiguredSeedProfile = u"none";

}  // namespace

DevSeedProfile DevSeedProfile::fromStorage() { return fromStorage(kConfiguredSeedProfile); }

// The match is exact and case-sensitive: "demo" gives Demo, while "Demo" or an empty text falls
// through to None.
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
    // Reached when value_ holds none of the enumerators.
    return QStringLiteral("none");
}

QString DevSeedProfile::toString() const {
    switch (value_) {
        case None:
            return QStringLiteral("DevSeedProfile.none");
        case Demo:
            return QStringLiteral("DevSeedProfile.demo");
        case Full:
            return QStringLiteral("DevSeedProfile.full");
    }
    return QStringLiteral("DevSeedProfile.none");
}

}  // namespace quillory::app

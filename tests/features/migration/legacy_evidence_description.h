/*
 * Turns an identity evidence into a line of text that starts with its kind, so a test can compare
 * one string instead of casting; missing evidence reads as "none".
 */
#pragma once
// A legacy account evidence as one line the tests compare.

#include "features/migration/data/legacy_identity_evidence.h"

#include <memory>

namespace quillory::test::legacy {

inline QString describeEvidence(const std::shared_ptr<const migration::LegacyAmbrelIdentityEvidence>& evidence) {
    using migration::LegacyAmbrelIdentityEvidence;
    if (!evidence) return QStringLiteral("none");
    switch (evidence->kind()) {
    case LegacyAmbrelIdentityEvidence::Kind::password: {
        // The kind alone picks the cast, which is not checked at run time, so kind() and the class
        // must agree.
        const auto& local = static_cast<const migration::LegacyAmbrelPasswordIdentityEvidence&>(*evidence);
        return QStringLiteral("password ") + local.email() + QLatin1Char(' ') + local.password();
    }
    case LegacyAmbrelIdentityEvidence::Kind::social: {
        const auto& social = static_cast<const migration::LegacyAmbrelSocialIdentityEvidence&>(*evidence);
        // Filling all three in one arg() call keeps a "%1" inside a value from being replaced in
        // turn.
        return QStringLiteral("social %1 %2 %3").arg(social.provider(), social.uid(), social.accessToken());
    }
    case LegacyAmbrelIdentityEvidence::Kind::apple:
        return QStringLiteral("apple ") + static_cast<const migration::LegacyAmbrelAppleIdentityEvidence&>(*evidence).uid();
    }
    return {};
}

}  // namespace quillory::test::legacy

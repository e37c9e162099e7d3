/*
 * Makes sure that evidence objects start out complete: each constructor passes its texts through
 * one helper, which trims them and throws StateError for a blank one, naming the field and not its
 * value.
 */
#include "features/migration/data/legacy_identity_evidence.h"

#include "core/app_error.h"
#include "core/text.h"

namespace quillory::migration {
namespace {

// The field's name only: its value is a secret.
QString requiredEvidenceField(QString value, const char* field) {
    // Passwords and tokens are trimmed as well, so " abc " is kept as "abc".
    QString trimmed = text::trimmed(value);
    if (trimmed.isEmpty()) {
        throw StateError(QStringLiteral("Legacy identity evidence needs a non-blank ") + QLatin1String(field) +
                         QLatin1Char('.'));
    }
    return trimmed;
}

}  // namespace

LegacyAmbrelPasswordIdentityEvidence::LegacyAmbrelPasswordIdentityEvidence(QString email, QString password)
    : email_(requiredEvidenceField(std::move(email), "email")),
      password_(requiredEvidenceField(std::move(password), "password")) {}

LegacyAmbrelSocialIdentityEvidence::LegacyAmbrelSocialIdentityEvidence(QString provider, QString uid, QString accessToken)
    : provider_(requiredEvidenceField(std::move(provider), "provider")), uid_(requiredEvidenceField(std::move(uid), "uid")),
      accessToken_(requiredEvidenceField(std::move(accessToken), "accessToken")) {
    // Compared after trimming and with regard to case: " qq " is accepted, "QQ" is refused. The
    // message leaves the given value out.
    if (provider_ != QLatin1String("qq") && provider_ != QLatin1String("weixin")) {
        throw StateError(QStringLiteral("Legacy social identity evidence needs the provider qq or weixin."));
    }
}

LegacyAmbrelAppleIdentityEvidence::LegacyAmbrelAppleIdentityEvidence(QString uid)
    : uid_(requiredEvidenceField(std::move(uid), "uid")) {}

}  // namespace quillory::migration

/*
 * Builds the manifest of a backup archive and converts it to and from JSON, refusing any content
 * but the one supported form. The three classes follow one pattern: fromJson reads typed members
 * through the helpers, the constructor stores them, and validate throws if a rule is broken. Since
 * validation runs in the constructors, new archives and parsed ones meet the same rules, and an
 * object that exists has passed them. The nested parts are built first and the manifest last,
 * which adds the checks that need more than one part.
 */
#include "features/migration/data/legacy_backup_manifest.h"

#include "features/migration/domain/legacy_errors.h"

#include <QRegularExpression>

namespace quillory::migration {
namespace {

[[noreturn]] void failManifest(const QString& message) { throw LegacyBackupContractException(message); }

// The length is passed along because a string_view need not end in a null character.
QString manifestKeyText(std::string_view key) { return QString::fromLatin1(key.data(), qsizetype(key.size())); }

QString manifestString(const Json& object, std::string_view key) {
    const Json* value = json::presentMember(object, key);
    // The pointer is handed over without a null check, so nonBlankText has to refuse null; the
    // dereference below relies on that.
    if (!nonBlankText(value)) {
        failManifest(QStringLiteral("Missing or invalid string: ") + manifestKeyText(key));
    }
    return json::toQString(value->get_ref<const std::string&>());
}

qint64 manifestInteger(const Json& object, std::string_view key) {
    const Json* value = json::presentMember(object, key);
    // Fractions are refused even when whole, so 1.0 does not count as 1. The JSON library can hold
    // integers as unsigned, and one above INT64_MAX would turn negative in the conversion below:
    // 9223372036854775808 would become -9223372036854775808.
    if (value == nullptr || !value->is_number_integer() ||
        (value->is_number_unsigned() && value->get<std::uint64_t>() > std::uint64_t(INT64_MAX))) {
        failManifest(QStringLiteral("Missing or invalid integer: ") + manifestKeyText(key));
    }
    return value->get<std::int64_t>();
}

// The result refers into the object passed in, which must outlive its use.
const Json& manifestObject(const Json& object, std::string_view key) {
    const Json* value = json::presentMember(object, key);
    if (value == nullptr || !value->is_object()) {
        failManifest(QStringLiteral("Missing or invalid object: ") + manifestKeyText(key));
    }
    return *value;
}

}  // namespace

LegacyBackupFileDescriptor::LegacyBackupFileDescriptor(QString path, qint64 byteLength, QString sha256, qint64 entryCount)
    : path_(std::move(path)), byteLength_(byteLength), sha256_(std::move(sha256)), entryCount_(entryCount) {
    // Checks the members and not the parameters, which have been moved from by now. If it throws,
    // no descriptor comes into being.
    validate();
}

LegacyBackupFileDescriptor LegacyBackupFileDescriptor::fromJson(const Json& object) {
    // Reading into locals fixes the order, so with several bad members the first one read is
    // reported. As constructor arguments in parentheses they could be evaluated in any order.
    QString path = manifestString(object, "path");
    const qint64 byteLength = manifestInteger(object, "byteLength");
    QString sha256 = manifestString(object, "sha256");
    const qint64 entryCount = manifestInteger(object, "entryCount");
    return LegacyBackupFileDescriptor(std::move(path), byteLength, std::move(sha256), entryCount);
}

// The member names must stay the same as those fromJson reads, or encoded archives could not be
// decoded.
Json LegacyBackupFileDescriptor::toJson() const {
    Json object = Json::object();
    appendMember(object, "path", json::toUtf8(path_));
    appendMember(object, "byteLength", byteLength_);
    appendMember(object, "sha256", json::toUtf8(sha256_));
    appendMember(object, "entryCount", entryCount_);
    return object;
}

// Zero is valid for both numbers. The path is not checked here because a descriptor does not know
// which document it describes; the manifest compares it.
void LegacyBackupFileDescriptor::validate() const {
    if (byteLength_ < 0 || entryCount_ < 0) {
        failManifest(QStringLiteral("Legacy backup counts must not be negative."));
    }
    // Built once and shared by later calls. Upper-case digits are refused, which matters because
    // verifyEntry compares digests as text.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    if (!hex.match(sha256_).hasMatch()) {
        failManifest(QStringLiteral("Legacy backup SHA-256 must contain 64 lowercase hex characters."));
    }
}

LegacyBackupSecurity::LegacyBackupSecurity(QString classification, QString identitySecrets, QString encryption,
                                           bool exportRequiresExplicitUserAction)
    : classification_(std::move(classification)), identitySecrets_(std::move(identitySecrets)),
      encryption_(std::move(encryption)), exportRequiresExplicitUserAction_(exportRequiresExplicitUserAction) {
    validate();
}

// These are the only values that validate accepts, so the two have to change together.
LegacyBackupSecurity LegacyBackupSecurity::declared() {
    return LegacyBackupSecurity(QStringLiteral("confidential"), QStringLiteral("excluded"), QStringLiteral("none"), true);
}

LegacyBackupSecurity LegacyBackupSecurity::fromJson(const Json& object) {
    QString classification = manifestString(object, "classification");
    QString identitySecrets = manifestString(object, "identitySecrets");
    QString encryption = manifestString(object, "encryption");
    const Json* explicitAction = json::presentMember(object, "exportRequiresExplicitUserAction");
    // Only a JSON boolean will do: the number 1 and the text "true" are refused here, while false
    // gets past this point and is refused by validate.
    if (explicitAction == nullptr || !explicitAction->is_boolean()) {
        failManifest(QStringLiteral("Missing or invalid boolean: exportRequiresExplicitUserAction"));
    }
    return LegacyBackupSecurity(std::move(classification), std::move(identitySecrets), std::move(encryption),
                                explicitAction->get<bool>());
}

Json LegacyBackupSecurity::toJson() const {
    Json object = Json::object();
    appendMember(object, "classification", json::toUtf8(classification_));
    appendMember(object, "identitySecrets", json::toUtf8(identitySecrets_));
    appendMember(object, "encryption", json::toUtf8(encryption_));
    appendMember(object, "exportRequiresExplicitUserAction", exportRequiresExplicitUserAction_);
    return object;
}

// The declaration is a fixed statement and not a set of options. An archive that names any
// encryption other than "none" is refused, since decode has no step that would decrypt it.
void LegacyBackupSecurity::validate() const {
    if (classification_ != QLatin1String("confidential") || identitySecrets_ != QLatin1String("excluded") ||
        encryption_ != QLatin1String("none") || !exportRequiresExplicitUserAction_) {
        failManifest(QStringLiteral("Unsupported or unsafe legacy backup security declaration."));
    }
}

LegacyBackupManifest::LegacyBackupManifest(QString kind, qint64 formatVersion, qint64 contentSchemaVersion,
                                           LegacyIsoTime createdAtUtc, LegacyBackupSource source,
                                           LegacyBackupSecurity security, LegacyBackupFileDescriptor payload,
                                           LegacyBackupFileDescriptor inventory)
    : kind_(std::move(kind)), formatVersion_(formatVersion), contentSchemaVersion_(contentSchemaVersion),
      createdAtUtc_(createdAtUtc), source_(std::move(source)), security_(std::move(security)),
      payload_(std::move(payload)), inventory_(std::move(inventory)) {
    validate();
}

LegacyBackupManifest LegacyBackupManifest::v1(LegacyIsoTime createdAtUtc, LegacyBackupSource source,
                                              LegacyBackupFileDescriptor payload, LegacyBackupFileDescriptor inventory) {
    // Goes through the same constructor as parsed manifests, so the paths, digests and counts that
    // encode passes in are checked too.
    return LegacyBackupManifest(kKind, 1, 1, createdAtUtc, std::move(source), LegacyBackupSecurity::declared(),
                                std::move(payload), std::move(inventory));
}

LegacyBackupManifest LegacyBackupManifest::fromJson(const Json& object) {
    // The time is parsed first, so an unreadable one is reported ahead of problems in the other
    // members.
    const std::optional<LegacyIsoTime> createdAt = LegacyIsoTime::parse(manifestString(object, "createdAtUtc"));
    if (!createdAt) {
        failManifest(QStringLiteral("Legacy backup creation time is invalid."));
    }
    QString kind = manifestString(object, "kind");
    const qint64 formatVersion = manifestInteger(object, "formatVersion");
    const qint64 contentSchemaVersion = manifestInteger(object, "contentSchemaVersion");
    LegacyBackupSource source = LegacyBackupSource::fromJson(manifestObject(object, "source"));
    // Each nested part throws as soon as it is built, before the manifest's own constructor looks
    // at the versions. A manifest with formatVersion 2 and an unknown classification therefore
    // fails with the security message, not the version one.
    LegacyBackupSecurity security = LegacyBackupSecurity::fromJson(manifestObject(object, "security"));
    LegacyBackupFileDescriptor payload = LegacyBackupFileDescriptor::fromJson(manifestObject(object, "payload"));
    LegacyBackupFileDescriptor inventory = LegacyBackupFileDescriptor::fromJson(manifestObject(object, "inventory"));
    return LegacyBackupManifest(std::move(kind), formatVersion, contentSchemaVersion, *createdAt, std::move(source),
                                std::move(security), std::move(payload), std::move(inventory));
}

Json LegacyBackupManifest::toJson() const {
    Json object = Json::object();
    appendMember(object, "kind", json::toUtf8(kind_));
    appendMember(object, "formatVersion", formatVersion_);
    appendMember(object, "contentSchemaVersion", contentSchemaVersion_);
    appendMember(object, "createdAtUtc", json::toUtf8(createdAtUtc_.toUtcText()));
    appendMember(object, "source", source_.toJson());
    appendMember(object, "security", security_.toJson());
    appendMember(object, "payload", payload_.toJson());
    appendMember(object, "inventory", inventory_.toJson());
    return object;
}

void LegacyBackupManifest::validate() const {
    // Both versions must be exactly 1; newer and older numbers are refused alike instead of being
    // read as far as possible.
    if (kind_ != kKind || formatVersion_ != 1 || contentSchemaVersion_ != 1) {
        failManifest(QStringLiteral("Unsupported legacy backup kind or version."));
    }
    if (!createdAtUtc_.hadZone()) {
        failManifest(QStringLiteral("Legacy backup creation time must be UTC."));
    }
    source_.validate();
    // The security block and both descriptors already passed these checks in their constructors;
    // repeating them keeps this method complete by itself.
    security_.validate();
    payload_.validate();
    inventory_.validate();
    // Ties each descriptor to its role: a manifest with payload and inventory swapped is refused
    // although both descriptors are valid on their own. decode uses these paths to pick the
    // entries it reads.
    if (payload_.path() != kPayloadPath || inventory_.path() != kInventoryPath) {
        failManifest(QStringLiteral("Legacy backup contains an unexpected archive entry path."));
    }
}

}  // namespace quillory::migration

/*
 * Checks the description of a legacy source and converts it to and from JSON. fromJson reads the
 * texts, turns the platform text into its enum value and calls the constructor, which ends in
 * validate, so both ways of building a source pass the same checks. A failed check throws
 * LegacyBackupContractException.
 */
#include "features/migration/domain/legacy_backup_source.h"

#include "core/text.h"
#include "features/migration/domain/legacy_errors.h"

#include <QUrl>

namespace quillory::migration {

// Without a default case, a compiler can warn when a new platform lacks a text here. The empty
// result is reached only by a value outside the enum.
QString legacyPlatformWireText(LegacyBackupSourcePlatform platform) {
    switch (platform) {
    case LegacyBackupSourcePlatform::android: return QStringLiteral("android");
    case LegacyBackupSourcePlatform::ios: return QStringLiteral("ios");
    case LegacyBackupSourcePlatform::cloudFile: return QStringLiteral("cloud-file");
    }
    return {};
}

// Searches by the texts of legacyPlatformWireText, so the spellings exist once. A new platform
// must also join this list, or its own text would be refused. The match is exact: "Android"
// throws.
LegacyBackupSourcePlatform parseLegacyBackupSourcePlatform(const QString& wireText) {
    for (const auto platform :
         {LegacyBackupSourcePlatform::android, LegacyBackupSourcePlatform::ios, LegacyBackupSourcePlatform::cloudFile}) {
        if (legacyPlatformWireText(platform) == wireText) {
            return platform;
        }
    }
    throw LegacyBackupContractException(QStringLiteral("Unsupported legacy source platform: ") + wireText);
}

LegacyBackupSource::LegacyBackupSource(QString product, LegacyBackupSourcePlatform platform, QString packageName,
                                       QString appVersion, QString origin)
    : product_(std::move(product)), platform_(platform), packageName_(std::move(packageName)),
      appVersion_(std::move(appVersion)), origin_(std::move(origin)) {
    // Runs once the members are set; a throw here means that no object comes into being.
    validate();
}

LegacyBackupSource LegacyBackupSource::fromJson(const Json& object) {
    // An absent and a blank member end in the same message, which names the key. The text is
    // returned as it stands, untrimmed, so a product with a leading space passes here and fails in
    // validate.
    const auto required = [&object](std::string_view key) {
        const Json* value = json::presentMember(object, key);
        if (!nonBlankText(value)) {
            throw LegacyBackupContractException(QStringLiteral("Missing or invalid string: ") +
                                                QString::fromLatin1(key.data(), qsizetype(key.size())));
        }
        return json::toQString(value->get_ref<const std::string&>());
    };
    // Members are read one after another, so if several are unusable the message names the first
    // in this order.
    QString product = required("product");
    const QString platform = required("platform");
    QString packageName = required("packageName");
    QString appVersion = required("appVersion");
    QString origin = required("origin");
    return LegacyBackupSource(std::move(product), parseLegacyBackupSourcePlatform(platform), std::move(packageName),
                              std::move(appVersion), std::move(origin));
}

Json LegacyBackupSource::toJson() const {
    Json object = Json::object();
    appendMember(object, "product", json::toUtf8(product_));
    appendMember(object, "platform", json::toUtf8(legacyPlatformWireText(platform_)));
    appendMember(object, "packageName", json::toUtf8(packageName_));
    appendMember(object, "appVersion", json::toUtf8(appVersion_));
    appendMember(object, "origin", json::toUtf8(origin_));
    return object;
}

void LegacyBackupSource::validate() const {
    if (product_ != kProduct) {
        throw LegacyBackupContractException(QStringLiteral("Unsupported legacy source product: ") + product_);
    }
    if (packageName_ != kPackageName) {
        throw LegacyBackupContractException(QStringLiteral("Unexpected legacy package name: ") + packageName_);
    }
    if (text::isBlank(appVersion_)) {
        throw LegacyBackupContractException(QStringLiteral("Legacy app version must not be empty."));
    }
    // An origin that cannot be parsed gets an empty scheme and so fails the same test as a foreign
    // scheme.
    const QUrl uri(origin_, QUrl::StrictMode);
    const QString scheme = uri.isValid() ? uri.scheme() : QString();
    if (scheme != QLatin1String("file") && scheme != QLatin1String("ionic")) {
        throw LegacyBackupContractException(QStringLiteral("Unsupported legacy WebView origin: ") + origin_);
    }
    // Android and cloud-file sources must match one whole origin, while ios has only the scheme
    // test above: an ionic origin passes for ios but throws for android.
    if (platform_ == LegacyBackupSourcePlatform::android && origin_ != kAndroidOrigin) {
        throw LegacyBackupContractException(QStringLiteral("Unexpected Android legacy origin: ") + origin_);
    }
    if (platform_ == LegacyBackupSourcePlatform::cloudFile && origin_ != kCloudFileOrigin) {
        throw LegacyBackupContractException(QStringLiteral("Unexpected legacy cloud-file origin: ") + origin_);
    }
}

}  // namespace quillory::migration

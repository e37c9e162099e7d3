#pragma once
// Where legacy data came from: the legacy product, the platform it was
// captured on, its package and version, and the web view's origin. Shared
// by the payload, the archive manifest and the import preflights.

#include "features/migration/domain/legacy_json.h"

#include <QString>

namespace quillory::migration {

enum class LegacyBackupSourcePlatform { android, ios, cloudFile };

// "android", "ios" or "cloud-file".
QString legacyPlatformWireText(LegacyBackupSourcePlatform platform);
// Throws LegacyBackupContractException for any other text.
LegacyBackupSourcePlatform parseLegacyBackupSourcePlatform(const QString& wireText);

class LegacyBackupSource {
public:
    static inline const QString kProduct = QStringLiteral("ambrel");
    static inline const QString kPackageName = QStringLiteral("com.brevant.scrivo");
    static inline const QString kAndroidOrigin = QStringLiteral("file:///android_asset/www/index.html");
    static inline const QString kCloudFileOrigin = QStringLiteral("file:///legacy-cloud-import.qdoc");

    // Validates; throws LegacyBackupContractException.
    LegacyBackupSource(QString product, LegacyBackupSourcePlatform platform, QString packageName, QString appVersion,
                       QString origin);

    // Reads the five members as non-blank strings, then validates.
    static LegacyBackupSource fromJson(const Json& object);
    Json toJson() const;
    void validate() const;

    const QString& product() const { return product_; }
    LegacyBackupSourcePlatform platform() const { return platform_; }
    const QString& packageName() const { return packageName_; }
    const QString& appVersion() const { return appVersion_; }
    const QString& origin() const { return origin_; }

    friend bool operator==(const LegacyBackupSource&, const LegacyBackupSource&) = default;

private:
    QString product_;
    LegacyBackupSourcePlatform platform_;
    QString packageName_;
    QString appVersion_;
    QString origin_;
};

}  // namespace quillory::migration

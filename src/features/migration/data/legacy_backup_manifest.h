#pragma once
// The manifest of a legacy backup archive: what the archive is, where its
// data came from, how it is protected, and the length, digest and count of
// its two documents. Every part is validated whenever it is built.

#include "features/migration/domain/legacy_backup_source.h"
#include "features/migration/domain/legacy_iso_time.h"

namespace quillory::migration {

class LegacyBackupFileDescriptor {
public:
    // Throws LegacyBackupContractException.
    LegacyBackupFileDescriptor(QString path, qint64 byteLength, QString sha256, qint64 entryCount);
    static LegacyBackupFileDescriptor fromJson(const Json& object);
    Json toJson() const;
    void validate() const;

    const QString& path() const { return path_; }
    qint64 byteLength() const { return byteLength_; }
    const QString& sha256() const { return sha256_; }
    qint64 entryCount() const { return entryCount_; }

    friend bool operator==(const LegacyBackupFileDescriptor&, const LegacyBackupFileDescriptor&) = default;

private:
    QString path_;
    qint64 byteLength_;
    QString sha256_;
    qint64 entryCount_;
};

// The one accepted declaration: confidential, identity secrets excluded, no
// encryption, exported only on the user's explicit action.
class LegacyBackupSecurity {
public:
    LegacyBackupSecurity(QString classification, QString identitySecrets, QString encryption,
                         bool exportRequiresExplicitUserAction);
    static LegacyBackupSecurity declared();
    static LegacyBackupSecurity fromJson(const Json& object);
    Json toJson() const;
    void validate() const;

    friend bool operator==(const LegacyBackupSecurity&, const LegacyBackupSecurity&) = default;

private:
    QString classification_;
    QString identitySecrets_;
    QString encryption_;
    bool exportRequiresExplicitUserAction_;
};

class LegacyBackupManifest {
public:
    static inline const QString kKind = QStringLiteral("quillory_legacy_backup");
    static inline const QString kManifestPath = QStringLiteral("manifest.json");
    static inline const QString kPayloadPath = QStringLiteral("payload/content.json");
    static inline const QString kInventoryPath = QStringLiteral("report/inventory.json");

    LegacyBackupManifest(QString kind, qint64 formatVersion, qint64 contentSchemaVersion, LegacyIsoTime createdAtUtc,
                         LegacyBackupSource source, LegacyBackupSecurity security, LegacyBackupFileDescriptor payload,
                         LegacyBackupFileDescriptor inventory);
    static LegacyBackupManifest v1(LegacyIsoTime createdAtUtc, LegacyBackupSource source, LegacyBackupFileDescriptor payload,
                                   LegacyBackupFileDescriptor inventory);
    static LegacyBackupManifest fromJson(const Json& object);
    Json toJson() const;
    void validate() const;

    const LegacyIsoTime& createdAtUtc() const { return createdAtUtc_; }
    const LegacyBackupSource& source() const { return source_; }
    const LegacyBackupFileDescriptor& payload() const { return payload_; }
    const LegacyBackupFileDescriptor& inventory() const { return inventory_; }

    friend bool operator==(const LegacyBackupManifest&, const LegacyBackupManifest&) = default;

private:
    QString kind_;
    qint64 formatVersion_;
    qint64 contentSchemaVersion_;
    LegacyIsoTime createdAtUtc_;
    LegacyBackupSource source_;
    LegacyBackupSecurity security_;
    LegacyBackupFileDescriptor payload_;
    LegacyBackupFileDescriptor inventory_;
};

// What reading an archive gives; the inventory is checked, not returned.
struct DecodedLegacyBackup {
    LegacyBackupManifest manifest;
    Json payload;
};

}  // namespace quillory::migration

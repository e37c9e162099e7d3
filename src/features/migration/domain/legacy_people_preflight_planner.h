#pragma once
// Plans the import of a payload's legacy characters and the relationship
// lines between them: grouped by work, every line's ends resolved to exactly
// one character, roles and sexes mapped, stable target ids, what cannot be
// placed kept as issues, counters that balance and a fingerprint. Pure and
// deterministic.

#include "features/migration/domain/legacy_backup_source.h"
#include "features/migration/domain/legacy_errors.h"

#include <QList>

#include <optional>

namespace quillory::migration {

enum class LegacyPeopleTargetRoleTier { lead, supporting };
enum class LegacyPeopleTargetGender { male, female, other };

QString legacyRoleTierStorageValue(LegacyPeopleTargetRoleTier tier);
QString legacyGenderStorageValue(LegacyPeopleTargetGender gender);
// "主角", "lead", "leading", "protagonist", "main" (trimmed, any case) lead.
LegacyPeopleTargetRoleTier legacyTargetRoleTier(const QString& role);
std::optional<LegacyPeopleTargetGender> legacyTargetGender(const QString& sex);

class LegacyPeoplePreflightException : public LegacySentenceError {
public:
    explicit LegacyPeoplePreflightException(QString message)
        : LegacySentenceError(QStringLiteral("LegacyPeoplePreflightException"), QStringLiteral("legacy_people_preflight"),
                              std::move(message)) {}
};

struct LegacyPeopleCharacterPreservedMetadata {
    // "age" as stored, of any JSON type.
    std::optional<Json> legacyAge;
    QString originalRole;
    std::optional<QString> avatarReference;

    friend bool operator==(const LegacyPeopleCharacterPreservedMetadata&, const LegacyPeopleCharacterPreservedMetadata&) = default;
};

struct LegacyPeopleCharacterImportPlan {
    QString legacyActorId;
    QString targetCharacterId;
    QString name;
    QString summary;
    QString biography;
    LegacyPeopleTargetRoleTier roleTier = LegacyPeopleTargetRoleTier::supporting;
    std::optional<LegacyPeopleTargetGender> gender;
    LegacyPeopleCharacterPreservedMetadata preservedMetadata;
    qint64 sortOrder = 0;

    friend bool operator==(const LegacyPeopleCharacterImportPlan&, const LegacyPeopleCharacterImportPlan&) = default;
};

struct LegacyPeopleRelationshipImportPlan {
    QString legacyRelationshipId;
    QString fromLegacyActorId;
    QString toLegacyActorId;
    QString fromTargetCharacterId;
    QString toTargetCharacterId;
    QString description;
    qint64 sortOrder = 0;

    friend bool operator==(const LegacyPeopleRelationshipImportPlan&, const LegacyPeopleRelationshipImportPlan&) = default;
};

struct LegacyPeopleWorkImportPlan {
    QString legacyWorkId;
    QList<LegacyPeopleCharacterImportPlan> characters;
    QList<LegacyPeopleRelationshipImportPlan> relationships;

    Json fingerprintJson() const;
    friend bool operator==(const LegacyPeopleWorkImportPlan&, const LegacyPeopleWorkImportPlan&) = default;
};

// People issues block nothing: the record concerned is retained, except
// that an actor with "actor_name_defaulted" is still imported.
struct LegacyPeoplePreflightIssue {
    QString code;
    QString store;
    QString legacyId;
    std::optional<QString> legacyWorkId;

    Json toJson() const;
    friend bool operator==(const LegacyPeoplePreflightIssue&, const LegacyPeoplePreflightIssue&) = default;
};

struct LegacyPeopleImportConservation {
    qint64 sourceActorCount = 0;
    qint64 mappedActorCount = 0;
    qint64 retainedActorCount = 0;
    qint64 sourceRelationshipCount = 0;
    qint64 mappedRelationshipCount = 0;
    qint64 retainedRelationshipCount = 0;

    bool balances() const;
    Json toJson() const;
    friend bool operator==(const LegacyPeopleImportConservation&, const LegacyPeopleImportConservation&) = default;
};

class LegacyPeopleImportPlan {
public:
    static constexpr int kPlanVersion = 1;

    // Throws LegacyPeoplePreflightException when the counters do not balance.
    LegacyPeopleImportPlan(LegacyPeopleImportConservation conservation, QString fingerprint,
                           QList<LegacyPeoplePreflightIssue> issues, LegacyBackupSource source,
                           QList<LegacyPeopleWorkImportPlan> works);

    const LegacyBackupSource& source() const { return source_; }
    const QList<LegacyPeopleWorkImportPlan>& works() const { return works_; }
    const QList<LegacyPeoplePreflightIssue>& issues() const { return issues_; }
    const LegacyPeopleImportConservation& conservation() const { return conservation_; }
    const QString& fingerprint() const { return fingerprint_; }

    friend bool operator==(const LegacyPeopleImportPlan&, const LegacyPeopleImportPlan&) = default;

private:
    LegacyPeopleImportConservation conservation_;
    QString fingerprint_;
    QList<LegacyPeoplePreflightIssue> issues_;
    LegacyBackupSource source_;
    QList<LegacyPeopleWorkImportPlan> works_;
};

class LegacyPeoplePreflightPlanner {
public:
    // Throws LegacyPeoplePreflightException, or LegacyBackupContractException
    // for a malformed source record in the payload.
    LegacyPeopleImportPlan build(const Json& payload, const LegacyBackupSource& source) const;
};

}  // namespace quillory::migration

/*
 * Plans which legacy actors become characters and which actor lines become relationships, work by
 * work. build first places the actors and remembers each placed one by the address of its data,
 * then resolves the two ends of each line through a table of aliases and that memory, so the actor
 * pass has to come first. A record that cannot be placed is retained: it gets an issue and a
 * count, and planning goes on. Structural faults throw instead, and balanced counters and a
 * fingerprint close the plan.
 */
#include "features/migration/domain/legacy_people_preflight_planner.h"

#include "core/text.h"
#include "features/migration/domain/legacy_import_identity.h"
#include "features/migration/domain/legacy_topic_tree_mapping.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace quillory::migration {
namespace {

// For faults that make the payload as a whole unusable. A single actor or line that does not fit
// is reported as an issue by build.
[[noreturn]] void failPeople(const QString& message) { throw LegacyPeoplePreflightException(message); }

// Returns a reference into the given object, so the payload has to outlive it.
const Json& peopleObject(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_object()) {
        failPeople(QStringLiteral("Legacy people object is missing or invalid: ") + QLatin1String(key));
    }
    return *it;
}

// An absent optional store reads as empty, so a payload without people still gives a plan. A store
// that is present but not an array fails even when it is optional.
std::vector<LegacyPortableRecord> peopleRecords(const Json& stores, const char* store, bool required) {
    const auto list = stores.find(store);
    if (list == stores.end()) {
        if (required) failPeople(QStringLiteral("Legacy people store is missing: ") + QLatin1String(store));
        return {};
    }
    if (!list->is_array()) failPeople(QStringLiteral("Legacy people store is invalid: ") + QLatin1String(store));
    std::vector<LegacyPortableRecord> records;
    records.reserve(list->size());
    for (const Json& element : *list) {
        if (!element.is_object()) failPeople(QStringLiteral("Legacy people record is invalid: ") + QLatin1String(store));
        const QString legacyId = legacyDataText(element, "legacyId");
        const auto data = element.find("data");
        if (legacyId.isEmpty() || data == element.end() || !data->is_object()) {
            failPeople(QStringLiteral("Legacy people record fields are invalid: ") + QLatin1String(store));
        }
        // The address of the data object is kept, not a copy. build also uses it to recognise the
        // same actor in differently ordered lists.
        records.push_back({legacyId, &*data});
    }
    return records;
}

// Turns empty text into nothing, so callers can tell a value that was given from one to default or
// leave out.
std::optional<QString> peopleText(const Json& data, const char* key) {
    QString text = legacyDataText(data, key);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(std::move(text));
}

// The order of the keys is their precedence, and empty values are passed over: with "from" empty
// and "fromId" set to "a2", the result is "a2".
QString firstReference(const Json& data, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        QString text = legacyDataText(data, key);
        if (!text.isEmpty()) return text;
    }
    return {};
}

// Says where a placed actor went. Retained actors get no entry, so a missing entry is what marks
// them for the relationship pass.
struct MappedActor {
    QString workId;
    QString targetCharacterId;
};

// Writes null for an absent text, which keeps the member in the fingerprint document.
Json peopleOptionalText(const std::optional<QString>& text) { return text ? Json(json::toUtf8(*text)) : Json(nullptr); }

}  // namespace

QString legacyRoleTierStorageValue(LegacyPeopleTargetRoleTier tier) {
    return tier == LegacyPeopleTargetRoleTier::lead ? QStringLiteral("lead") : QStringLiteral("supporting");
}

QString legacyGenderStorageValue(LegacyPeopleTargetGender gender) {
    switch (gender) {
    case LegacyPeopleTargetGender::male: return QStringLiteral("male");
    case LegacyPeopleTargetGender::female: return QStringLiteral("female");
    case LegacyPeopleTargetGender::other: return QStringLiteral("other");
    }
    // Reached for a value outside the three enumerators, and gives a null text.
    return {};
}

// Trims and lowercases before the lookup, so " Protagonist " counts as lead. An empty or unknown
// role falls to supporting; build keeps the original text in the metadata.
LegacyPeopleTargetRoleTier legacyTargetRoleTier(const QString& role) {
    static const QSet<QString> lead{QStringLiteral("主角"), QStringLiteral("lead"), QStringLiteral("leading"),
                                    QStringLiteral("protagonist"), QStringLiteral("main")};
    return lead.contains(text::trimmed(role).toLower()) ? LegacyPeopleTargetRoleTier::lead : LegacyPeopleTargetRoleTier::supporting;
}

// An unrecognised or empty value gives nothing, which is kept apart from an explicit "other".
std::optional<LegacyPeopleTargetGender> legacyTargetGender(const QString& sex) {
    const QString value = text::trimmed(sex).toLower();
    if (value == QStringLiteral("男") || value == QLatin1String("male") || value == QLatin1String("man")) {
        return LegacyPeopleTargetGender::male;
    }
    if (value == QStringLiteral("女") || value == QLatin1String("female") || value == QLatin1String("woman")) {
        return LegacyPeopleTargetGender::female;
    }
    if (value == QStringLiteral("其他") || value == QLatin1String("other") || value == QLatin1String("nonbinary") ||
        value == QLatin1String("non-binary")) {
        return LegacyPeopleTargetGender::other;
    }
    return std::nullopt;
}

Json LegacyPeoplePreflightIssue::toJson() const {
    Json object = Json::object();
    appendMember(object, "code", json::toUtf8(code));
    appendMember(object, "store", json::toUtf8(store));
    appendMember(object, "legacyId", json::toUtf8(legacyId));
    // Left out when unknown, unlike the optional members of the work document, which are written
    // as null.
    if (legacyWorkId) appendMember(object, "legacyWorkId", json::toUtf8(*legacyWorkId));
    return object;
}

// Actors and relationships must balance separately: 5 source actors need, say, 4 mapped and 1
// retained, and a surplus on one side cannot cover a gap on the other.
bool LegacyPeopleImportConservation::balances() const {
    return mappedActorCount + retainedActorCount == sourceActorCount &&
           mappedRelationshipCount + retainedRelationshipCount == sourceRelationshipCount;
}

Json LegacyPeopleImportConservation::toJson() const {
    Json object = Json::object();
    appendMember(object, "sourceActorCount", sourceActorCount);
    appendMember(object, "mappedActorCount", mappedActorCount);
    appendMember(object, "retainedActorCount", retainedActorCount);
    appendMember(object, "sourceRelationshipCount", sourceRelationshipCount);
    appendMember(object, "mappedRelationshipCount", mappedRelationshipCount);
    appendMember(object, "retainedRelationshipCount", retainedRelationshipCount);
    return object;
}

// Lists characters and relationships in plan order. A work without either still appears, with two
// empty arrays.
Json LegacyPeopleWorkImportPlan::fingerprintJson() const {
    Json characterList = Json::array();
    for (const LegacyPeopleCharacterImportPlan& character : characters) {
        Json metadata = Json::object();
        // The age is written with whatever JSON type it had. An absent age and an explicit null
        // look the same here.
        appendMember(metadata, "legacyAge", character.preservedMetadata.legacyAge.value_or(Json(nullptr)));
        appendMember(metadata, "originalRole", json::toUtf8(character.preservedMetadata.originalRole));
        appendMember(metadata, "avatarReference", peopleOptionalText(character.preservedMetadata.avatarReference));
        Json object = Json::object();
        appendMember(object, "legacyActorId", json::toUtf8(character.legacyActorId));
        appendMember(object, "targetCharacterId", json::toUtf8(character.targetCharacterId));
        appendMember(object, "name", json::toUtf8(character.name));
        appendMember(object, "summary", json::toUtf8(character.summary));
        appendMember(object, "biography", json::toUtf8(character.biography));
        appendMember(object, "roleTier", json::toUtf8(legacyRoleTierStorageValue(character.roleTier)));
        // A gender that was not recognised is written as null, not as "other".
        appendMember(object, "gender",
                     peopleOptionalText(character.gender ? std::optional<QString>(legacyGenderStorageValue(*character.gender))
                                                         : std::nullopt));
        appendMember(object, "preservedMetadata", std::move(metadata));
        appendMember(object, "sortOrder", character.sortOrder);
        characterList.push_back(std::move(object));
    }
    Json relationshipList = Json::array();
    for (const LegacyPeopleRelationshipImportPlan& line : relationships) {
        Json object = Json::object();
        appendMember(object, "legacyRelationshipId", json::toUtf8(line.legacyRelationshipId));
        appendMember(object, "fromLegacyActorId", json::toUtf8(line.fromLegacyActorId));
        appendMember(object, "toLegacyActorId", json::toUtf8(line.toLegacyActorId));
        appendMember(object, "fromTargetCharacterId", json::toUtf8(line.fromTargetCharacterId));
        appendMember(object, "toTargetCharacterId", json::toUtf8(line.toTargetCharacterId));
        appendMember(object, "description", json::toUtf8(line.description));
        appendMember(object, "sortOrder", line.sortOrder);
        relationshipList.push_back(std::move(object));
    }
    Json object = Json::object();
    appendMember(object, "legacyWorkId", json::toUtf8(legacyWorkId));
    appendMember(object, "characters", std::move(characterList));
    appendMember(object, "relationships", std::move(relationshipList));
    return object;
}

// Checks the counters after taking over the values, so an unbalanced plan never comes into being.
// The fingerprint is stored without being recomputed.
LegacyPeopleImportPlan::LegacyPeopleImportPlan(LegacyPeopleImportConservation conservation, QString fingerprint,
                                               QList<LegacyPeoplePreflightIssue> issues, LegacyBackupSource source,
                                               QList<LegacyPeopleWorkImportPlan> works)
    : conservation_(conservation), fingerprint_(std::move(fingerprint)), issues_(std::move(issues)),
      source_(std::move(source)), works_(std::move(works)) {
    if (!conservation_.balances()) failPeople(QStringLiteral("Legacy people conservation counters do not balance."));
}

// Runs the structural checks first, then the works, the actors and the lines, each pass using the
// lookup tables of those before it. The same payload must stay alive throughout, since the records
// point into it.
LegacyPeopleImportPlan LegacyPeoplePreflightPlanner::build(const Json& payload, const LegacyBackupSource& source) const {
    const auto version = payload.find("schemaVersion");
    // A missing version, a float such as 1.0 and a text are all refused; the stored integer is
    // read as signed or unsigned to match how it was parsed.
    const bool versionOne = version != payload.end() && version->is_number_integer() &&
                            (version->is_number_unsigned() ? version->get<std::uint64_t>() == 1 : version->get<std::int64_t>() == 1);
    if (source.product() != LegacyBackupSource::kProduct || !versionOne) {
        failPeople(QStringLiteral("Legacy people source or payload version is unsupported."));
    }
    const LegacyBackupSource payloadSource = LegacyBackupSource::fromJson(peopleObject(payload, "source"));
    // Comparing the written form of both records catches a payload paired with the manifest of
    // another source.
    if (json::dumpCompact(payloadSource.toJson()) != json::dumpCompact(source.toJson())) {
        failPeople(QStringLiteral("Legacy people payload source does not match its manifest."));
    }
    const Json& stores = peopleObject(payload, "stores");
    // Books are required, because the other two stores can be placed only by the work they name.
    std::vector<LegacyPortableRecord> books = peopleRecords(stores, "KV_Books", true);
    std::vector<LegacyPortableRecord> actors = peopleRecords(stores, "KV_Actors", false);
    std::vector<LegacyPortableRecord> lines = peopleRecords(stores, "KV_ActorLines", false);

    std::stable_sort(books.begin(), books.end(), legacyRecordLess);
    QList<LegacyPeopleWorkImportPlan> works;
    // Holds positions in works, so works must not be reordered or shortened once this is filled.
    QHash<QString, qsizetype> workIndex;
    for (const LegacyPortableRecord& book : books) {
        if (workIndex.contains(book.legacyId)) failPeople(QStringLiteral("Legacy payload contains duplicate work identifiers."));
        workIndex.insert(book.legacyId, works.size());
        works.append({book.legacyId, {}, {}});
    }
    // Counted before any actor is placed, so that the first of two actors with one id is refused
    // as well as the second.
    QHash<QString, int> actorIdCounts;
    for (const LegacyPortableRecord& actor : actors) ++actorIdCounts[actor.legacyId];

    QList<LegacyPeoplePreflightIssue> issues;
    LegacyPeopleImportConservation conservation;
    conservation.sourceActorCount = qint64(actors.size());
    conservation.sourceRelationshipCount = qint64(lines.size());
    // Takes the work id from the record's own bid, so an issue can name a work that the payload
    // does not contain.
    const auto issueOf = [](const char* code, const char* store, const LegacyPortableRecord& record) {
        return LegacyPeoplePreflightIssue{QString::fromLatin1(code), QString::fromLatin1(store), record.legacyId,
                                          peopleText(*record.data, "bid")};
    };

    // A sorted copy decides the order of characters. Its records hold the same data addresses as
    // those in actors, which lets mapped serve the relationship pass too.
    std::vector<LegacyPortableRecord> sortedActors = actors;
    std::stable_sort(sortedActors.begin(), sortedActors.end(), legacyRecordLess);
    QHash<const Json*, MappedActor> mapped;
    for (const LegacyPortableRecord& actor : sortedActors) {
        const Json& data = *actor.data;
        const QString bid = legacyDataText(data, "bid");
        // Tested before the work is looked up, so an actor with both problems gets one issue and
        // is counted once.
        if (actorIdCounts.value(actor.legacyId) > 1) {
            issues.append(issueOf("duplicate_actor_id", "KV_Actors", actor));
            ++conservation.retainedActorCount;
            continue;
        }
        if (bid.isEmpty() || !workIndex.contains(bid)) {
            issues.append(issueOf("actor_work_missing", "KV_Actors", actor));
            ++conservation.retainedActorCount;
            continue;
        }
        const std::optional<QString> name = peopleText(data, "name");
        // A missing name does not retain the actor. It is imported under a placeholder name, and
        // the issue records that.
        if (!name) issues.append(issueOf("actor_name_defaulted", "KV_Actors", actor));
        // The reference stays valid because nothing is appended to works in this loop.
        LegacyPeopleWorkImportPlan& work = works[workIndex.value(bid)];
        LegacyPeopleCharacterImportPlan character;
        character.legacyActorId = actor.legacyId;
        // The id is derived from the work and the actor together: actor a7 of work b1 goes in as
        // "b1|a7".
        character.targetCharacterId = legacyTargetId(QStringLiteral("character"), source, bid + QLatin1Char('|') + actor.legacyId);
        character.name = name.value_or(QStringLiteral("匿名"));
        character.summary = legacyDataText(data, "summary");
        character.biography = legacyDataText(data, "character");
        const QString role = legacyDataText(data, "role");
        character.roleTier = legacyTargetRoleTier(role);
        character.gender = legacyTargetGender(legacyDataText(data, "sex"));
        if (const auto age = data.find("age"); age != data.end()) character.preservedMetadata.legacyAge = *age;
        character.preservedMetadata.originalRole = role;
        character.preservedMetadata.avatarReference = peopleText(data, "picture");
        // The size before the append gives 0, 1, 2 and so on within each work.
        character.sortOrder = work.characters.size();
        mapped.insert(actor.data, {bid, character.targetCharacterId});
        work.characters.append(std::move(character));
        ++conservation.mappedActorCount;
    }

    // Built from all actors, retained ones included, so that a reference they share with a placed
    // actor counts as ambiguous and is not silently given to the placed one. The pointers lead
    // into actors, which must not change size from here on.
    QHash<QString, QList<const LegacyPortableRecord*>> aliases;
    for (const LegacyPortableRecord& actor : actors) {
        // A set, because an actor often repeats its legacyId under another key. Listed twice under
        // one alias, it would look ambiguous with itself.
        QSet<QString> own{actor.legacyId};
        for (const char* key : {"id", "rid", "actorid", "actorId", "uid"}) {
            const QString alias = legacyDataText(*actor.data, key);
            if (!alias.isEmpty()) own.insert(alias);
        }
        for (const QString& alias : own) aliases[alias].append(&actor);
    }
    // Accepts a reference when exactly one actor in the payload answers to it. If "7" is the id of
    // one actor and the uid of another, the result is null.
    const auto resolve = [&aliases](const QString& reference) -> const LegacyPortableRecord* {
        if (reference.isEmpty()) return nullptr;
        const auto found = aliases.constFind(reference);
        return found == aliases.cend() || found->size() != 1 ? nullptr : found->first();
    };

    std::vector<LegacyPortableRecord> sortedLines = lines;
    std::stable_sort(sortedLines.begin(), sortedLines.end(), legacyRecordLess);
    for (const LegacyPortableRecord& line : sortedLines) {
        const Json& data = *line.data;
        const QString bid = legacyDataText(data, "bid");
        const char* problem = nullptr;
        const LegacyPortableRecord* from = resolve(firstReference(data, {"from", "fromid", "fromId", "fromactor", "fromActor"}));
        const LegacyPortableRecord* to = resolve(firstReference(data, {"to", "toid", "toId", "toactor", "toActor"}));
        // The first problem that applies is the one reported. The order also matters for access:
        // both ends must be known to be non-null before their data is used.
        if (bid.isEmpty() || !workIndex.contains(bid)) {
            problem = "relationship_work_missing";
        } else if (from == nullptr || to == nullptr) {
            // Lines that name an actor by a duplicated legacyId end here, since that alias has two
            // owners.
            problem = "relationship_endpoint_missing_or_ambiguous";
        } else if (!mapped.contains(from->data) || !mapped.contains(to->data)) {
            // The actor was found but not placed, for example because its own work is missing.
            problem = "relationship_endpoint_retained";
        } else if (mapped.value(from->data).workId != bid || mapped.value(to->data).workId != bid) {
            // Both ends are compared with the line's own work, which also ensures that they share
            // one.
            problem = "relationship_endpoint_cross_work";
        }
        if (problem != nullptr) {
            issues.append(issueOf(problem, "KV_ActorLines", line));
            ++conservation.retainedRelationshipCount;
            continue;
        }
        LegacyPeopleWorkImportPlan& work = works[workIndex.value(bid)];
        LegacyPeopleRelationshipImportPlan relationship;
        relationship.legacyRelationshipId = line.legacyId;
        relationship.fromLegacyActorId = from->legacyId;
        relationship.toLegacyActorId = to->legacyId;
        relationship.fromTargetCharacterId = mapped.value(from->data).targetCharacterId;
        relationship.toTargetCharacterId = mapped.value(to->data).targetCharacterId;
        relationship.description = legacyDataText(data, "description");
        // Numbered within the work in sorted line order. Retained lines leave no gap, since they
        // never reach this point.
        relationship.sortOrder = work.relationships.size();
        work.relationships.append(std::move(relationship));
    }
    // Found by subtraction, so the relationship half balances by construction, while both actor
    // counts were kept separately in the loop above.
    conservation.mappedRelationshipCount = conservation.sourceRelationshipCount - conservation.retainedRelationshipCount;
    if (!conservation.balances()) failPeople(QStringLiteral("Legacy people conservation counters do not balance."));

    // The fingerprint document is built while works and issues still hold their contents; both are
    // moved away in the return.
    Json workList = Json::array();
    for (const LegacyPeopleWorkImportPlan& work : works) workList.push_back(work.fingerprintJson());
    Json issueList = Json::array();
    for (const LegacyPeoplePreflightIssue& issue : issues) issueList.push_back(issue.toJson());
    Json document = Json::object();
    appendMember(document, "planVersion", LegacyPeopleImportPlan::kPlanVersion);
    appendMember(document, "source", source.toJson());
    appendMember(document, "works", std::move(workList));
    appendMember(document, "issues", std::move(issueList));
    appendMember(document, "conservation", conservation.toJson());
    QString fingerprint = legacyFingerprint(document);
    // The plan owns copies of the texts and ages it took, so it does not depend on the payload
    // after the return.
    return LegacyPeopleImportPlan(conservation, std::move(fingerprint), std::move(issues), source, std::move(works));
}

}  // namespace quillory::migration

/*
 * Builds the database rows of a people import from its plan, and separately the ids those rows
 * carry. Both walks take each work in turn, add its character blocks, and go on to graph, nodes,
 * bond blocks and edges only when descriptionsOf finds a described relationship with the
 * protagonist. The ids come from the helpers shared by idsOf and fromPlan, so a condition or id
 * changed in one walk must be changed in the other, or a list of ids will no longer match the
 * rows. Nothing here touches the database.
 */
#include "features/migration/data/legacy_people_rows.h"

#include "core/text.h"
#include "features/migration/data/legacy_remote_image_reference.h"
#include "features/migration/domain/legacy_import_identity.h"

#include <QHash>

namespace quillory::migration {
namespace {

// Held in 64 bits because the value is above 2147483647, the largest a signed 32-bit integer can
// hold.
constexpr qint64 kProtagonistColor = 4283398896;  // 0xFF4F7AF0
constexpr qint64 kCharacterColor = 4283873676;    // 0xFF56B98C
const QString kPeopleProtagonistType = QStringLiteral("bond_protagonist");
const QString kPeopleLaneType = QStringLiteral("bond_character");
const QString kPeopleSourceType = QStringLiteral("legacy_import");

// Per other character's target id its first trimmed, non-empty description
// of a relationship with the protagonist.
QHash<QString, QString> descriptionsOf(const LegacyPeopleWorkImportPlan& work) {
    // Stays empty when the work has no characters, which lets callers use the protagonist without
    // a null test once they have seen an entry here.
    QHash<QString, QString> descriptions;
    const LegacyPeopleCharacterImportPlan* protagonist = legacyProtagonistOf(work);
    if (protagonist == nullptr) return descriptions;
    const QString p = protagonist->targetCharacterId;
    for (const LegacyPeopleRelationshipImportPlan& relationship : work.relationships) {
        const QString description = text::trimmed(relationship.description);
        if (description.isEmpty()) continue;
        QString other;
        // Either direction counts, but a relationship of the protagonist with itself, or one
        // between two other characters, leaves other empty and is skipped. The protagonist's own
        // id is therefore never a key.
        if (relationship.fromTargetCharacterId == p && relationship.toTargetCharacterId != p) {
            other = relationship.toTargetCharacterId;
        } else if (relationship.toTargetCharacterId == p && relationship.fromTargetCharacterId != p) {
            other = relationship.fromTargetCharacterId;
        }
        // The first description wins. With P to A "friend" followed by A to P "rival", A keeps
        // "friend"; a blank description ahead of them would already have been passed over.
        if (!other.isEmpty() && !descriptions.contains(other)) descriptions.insert(other, description);
    }
    return descriptions;
}

// The ids a work needs once only, however many characters it has.
struct WorkIds {
    QString graph;
    QString timeline;
    QString protagonistBlock;
};

WorkIds workIdsOf(const LegacyPeopleImportPlan& plan, const LegacyPeopleWorkImportPlan& work) {
    const QString& l = work.legacyWorkId;
    // Filled by position, and all three fields are strings, so swapping two lines here or in the
    // struct would compile and silently exchange the ids.
    return {legacyTargetId(QStringLiteral("relationship-graph"), plan.source(), l),
            legacyTargetId(QStringLiteral("bond-timeline"), plan.source(), l),
            legacyTargetId(QStringLiteral("relationship-protagonist-block"), plan.source(), l)};
}

QString nodeIdOf(const LegacyPeopleImportPlan& plan, const LegacyPeopleWorkImportPlan& work,
                 const LegacyPeopleCharacterImportPlan& character) {
    // Work and actor are joined, so work "w1" and actor "a2" give "w1|a2". laneBlockIdOf passes
    // the very same text, and only the kind in the first argument tells the two requests apart.
    return legacyTargetId(QStringLiteral("relationship-node"), plan.source(),
                          work.legacyWorkId + u'|' + character.legacyActorId);
}

QString edgeIdOf(const LegacyPeopleImportPlan& plan, const LegacyPeopleWorkImportPlan& work,
                 const LegacyPeopleCharacterImportPlan& character) {
    // The edge belongs to the character it leads to, not to a relationship, so several
    // relationships with one character still share a single edge id. For work "w1" and actor "a2"
    // the text is "w1|bond-character:a2".
    return legacyTargetId(QStringLiteral("relationship-edge"), plan.source(),
                          work.legacyWorkId + QStringLiteral("|bond-character:") + character.legacyActorId);
}

QString laneBlockIdOf(const LegacyPeopleImportPlan& plan, const LegacyPeopleWorkImportPlan& work,
                      const LegacyPeopleCharacterImportPlan& character) {
    return legacyTargetId(QStringLiteral("relationship-lane-block"), plan.source(),
                          work.legacyWorkId + u'|' + character.legacyActorId);
}

// Writes an absent value as an explicit null, so the member is present in the payload either way.
Json textOrNull(const std::optional<QString>& value) { return value ? Json(json::toUtf8(*value)) : Json(nullptr); }

std::optional<QString> avatarOf(const LegacyPeopleCharacterImportPlan& character) {
    // An absent reference is passed on as an empty string, which is no valid URL and so comes back
    // as no avatar.
    return legacyRemoteImageReference(character.preservedMetadata.avatarReference.value_or(QString()));
}

// Payload of the character block itself. What the new fields can't carry over, such as the
// original role text and the age in its old JSON form, is kept under legacyMigration.
Json characterPayload(const LegacyPeopleCharacterImportPlan& character) {
    const LegacyPeopleCharacterPreservedMetadata& kept = character.preservedMetadata;
    Json legacy = Json::object();
    appendMember(legacy, "legacyActorId", json::toUtf8(character.legacyActorId));
    appendMember(legacy, "legacyAge", kept.legacyAge.value_or(Json(nullptr)));
    appendMember(legacy, "originalRole", json::toUtf8(kept.originalRole));
    // The reference is kept here as it was, even when avatarOf rejects it and avatarUri below
    // becomes null.
    appendMember(legacy, "avatarReference", textOrNull(kept.avatarReference));
    Json payload = Json::object();
    appendMember(payload, "roleTier", json::toUtf8(legacyRoleTierStorageValue(character.roleTier)));
    appendMember(payload, "gender",
                 character.gender ? Json(json::toUtf8(legacyGenderStorageValue(*character.gender))) : Json(nullptr));
    appendMember(payload, "avatarUri", textOrNull(avatarOf(character)));
    appendMember(payload, "story", json::toUtf8(character.biography));
    appendMember(payload, "aliases", Json::array());
    appendMember(payload, "tags", Json::array());
    appendMember(payload, "mentionCount", 0);
    appendMember(payload, "chapterMentionCounts", Json::object());
    appendMember(payload, "promotedFromTemporary", false);
    appendMember(payload, "powerStageNodeId", nullptr);
    appendMember(payload, "powerStageName", nullptr);
    appendMember(payload, "legacyMigration", std::move(legacy));
    return payload;
}

// Payload shared by a character's bond block and its graph node. relationshipType is the
// description found by descriptionsOf, and is empty for the protagonist and for characters without
// one.
Json bondCharacterPayload(const LegacyPeopleWorkImportPlan& work, const LegacyPeopleCharacterImportPlan& character,
                          bool isProtagonist, const QString& relationshipType) {
    Json legacy = Json::object();
    appendMember(legacy, "legacyActorId", json::toUtf8(character.legacyActorId));
    appendMember(legacy, "originalRole", json::toUtf8(character.preservedMetadata.originalRole));
    if (isProtagonist) {
        Json relationships = Json::array();
        // The protagonist carries the whole relationship list of the work, including the ones that
        // get no edge: those between other characters, those with a blank description and later
        // ones with the same character. Descriptions are stored untrimmed here, unlike the edge
        // labels.
        for (const LegacyPeopleRelationshipImportPlan& relationship : work.relationships) {
            Json entry = Json::object();
            appendMember(entry, "from", json::toUtf8(relationship.fromLegacyActorId));
            appendMember(entry, "to", json::toUtf8(relationship.toLegacyActorId));
            appendMember(entry, "description", json::toUtf8(relationship.description));
            relationships.push_back(std::move(entry));
        }
        appendMember(legacy, "legacyRelationships", std::move(relationships));
    }
    Json payload = Json::object();
    appendMember(payload, "characterName", json::toUtf8(character.name));
    appendMember(payload, "color", isProtagonist ? kProtagonistColor : kCharacterColor);
    appendMember(payload, "role", isProtagonist ? Json("protagonist") : Json(nullptr));
    appendMember(payload, "roleTier", json::toUtf8(legacyRoleTierStorageValue(character.roleTier)));
    // Despite the member's name this is the id of the character block, not of the bond block that
    // holds this payload; it is the link from the bond block back to the character.
    appendMember(payload, "characterBlockId", json::toUtf8(character.targetCharacterId));
    appendMember(payload, "summary", json::toUtf8(character.summary));
    appendMember(payload, "avatarUri", textOrNull(avatarOf(character)));
    appendMember(payload, "tags", Json::array());
    appendMember(payload, "mentionCount", 0);
    appendMember(payload, "origin", json::toUtf8(kPeopleSourceType));
    // Left out altogether when there is no description, where other absent values in this payload
    // are written as null.
    if (!isProtagonist && !relationshipType.isEmpty()) {
        appendMember(payload, "relationshipType", json::toUtf8(relationshipType));
    }
    appendMember(payload, "legacyMigration", std::move(legacy));
    return payload;
}

// Gives the references as the text of a compact JSON array, ready for a text column.
QString peopleRefArray(std::initializer_list<QString> values) {
    Json array = Json::array();
    for (const QString& value : values) array.push_back(json::toUtf8(value));
    return json::dumpCompactText(array);
}

}  // namespace

// With roles support, lead, lead the second character is chosen; with no lead at all, the first.
// The pointer goes into the work's own list, so it is valid only while that list lives unchanged,
// and callers compare addresses with it. They must therefore loop over the same list by reference
// and not over copies.
const LegacyPeopleCharacterImportPlan* legacyProtagonistOf(const LegacyPeopleWorkImportPlan& work) {
    for (const LegacyPeopleCharacterImportPlan& character : work.characters) {
        if (character.roleTier == LegacyPeopleTargetRoleTier::lead) return &character;
    }
    return work.characters.isEmpty() ? nullptr : &work.characters.front();
}

LegacyPeopleRowIds LegacyPeopleRows::idsOf(const LegacyPeopleImportPlan& plan) {
    LegacyPeopleRowIds ids;
    for (const LegacyPeopleWorkImportPlan& work : plan.works()) {
        // Added before the test on descriptions, since each character gets its block whether or
        // not the work gets a graph.
        for (const LegacyPeopleCharacterImportPlan& character : work.characters) ids.characterIds.append(character.targetCharacterId);
        const QHash<QString, QString> descriptions = descriptionsOf(work);
        // A work without a described relationship to its protagonist contributes no graph, node,
        // edge or bond block ids.
        if (descriptions.isEmpty()) continue;
        const LegacyPeopleCharacterImportPlan* protagonist = legacyProtagonistOf(work);
        const WorkIds own = workIdsOf(plan, work);
        ids.graphIds.append(own.graph);
        ids.nodeIds.append(own.timeline);
        // The protagonist's block id goes first here, while fromPlan creates that block at the
        // character's own place in the list. The ids are the same, but the two orders can differ,
        // so match them by value and not by position.
        ids.bondBlockIds.append(own.protagonistBlock);
        for (const LegacyPeopleCharacterImportPlan& character : work.characters) {
            // Each character gets a node, described or not; only the edge further down depends on
            // a description. A work with three characters, two of them described, gives four node
            // ids with the timeline, three bond block ids and two edge ids.
            ids.nodeIds.append(nodeIdOf(plan, work, character));
            if (&character == protagonist) continue;
            ids.bondBlockIds.append(laneBlockIdOf(plan, work, character));
            if (descriptions.contains(character.targetCharacterId)) ids.edgeIds.append(edgeIdOf(plan, work, character));
        }
    }
    return ids;
}

// Every row gets the same time for creation and update, so one import can't spread over several
// timestamps.
LegacyPeopleRows LegacyPeopleRows::fromPlan(const LegacyPeopleImportPlan& plan, const LegacyPeopleWorkLinks& links,
                                            qint64 at) {
    LegacyPeopleRows rows;
    for (const LegacyPeopleWorkImportPlan& work : plan.works()) {
        // A missing key would give an empty string instead of an error, and the rows would then
        // carry an empty work id. This is why the links must cover every work of the plan.
        const QString n = links.value(work.legacyWorkId);
        for (const LegacyPeopleCharacterImportPlan& character : work.characters) {
            rows.blocks.push_back(database::StoryBlocksCompanion{
                .id = character.targetCharacterId,
                .workId = n,
                .chapterId = nullptr,
                .kind = QStringLiteral("character"),
                .title = character.name,
                .summary = character.summary,
                .payloadJson = json::dumpCompactText(characterPayload(character)),
                .sourceType = kPeopleSourceType,
                .sourceRefJson = peopleRefArray({QStringLiteral("legacy_work:") + work.legacyWorkId,
                                            QStringLiteral("legacy_actor:") + character.legacyActorId}),
                .createdAt = at,
                .updatedAt = at});
        }
        const QHash<QString, QString> descriptions = descriptionsOf(work);
        // Must match the same test in idsOf. It also guards the uses of protagonist below, as a
        // non-empty result means that the work has one.
        if (descriptions.isEmpty()) continue;
        const LegacyPeopleCharacterImportPlan* protagonist = legacyProtagonistOf(work);
        const WorkIds own = workIdsOf(plan, work);
        Json graphPayload = Json::object();
        appendMember(graphPayload, "schemaVersion", 1);
        appendMember(graphPayload, "sourceType", json::toUtf8(kPeopleSourceType));
        appendMember(graphPayload, "legacyWorkId", json::toUtf8(work.legacyWorkId));
        appendMember(graphPayload, "protagonistName", json::toUtf8(protagonist->name));
        appendMember(graphPayload, "protagonistColor", kProtagonistColor);
        rows.graphs.push_back(database::StoryGraphsCompanion{.id = own.graph,
                                                             .workId = n,
                                                             .kind = QStringLiteral("bond"),
                                                             .title = QStringLiteral("人物关系"),
                                                             .payloadJson = json::dumpCompactText(graphPayload),
                                                             .createdAt = at,
                                                             .updatedAt = at});
        // The timeline is the one node without a block behind it. Its fixed sortOrder of 1 places
        // it between the protagonist at 0 and the other characters from 2 on.
        rows.nodes.push_back(database::StoryGraphNodesCompanion{.id = own.timeline,
                                                                .graphId = own.graph,
                                                                .blockId = nullptr,
                                                                .nodeType = QStringLiteral("bond_timeline"),
                                                                .label = QStringLiteral("时间轴"),
                                                                .payloadJson = QStringLiteral("{}"),
                                                                .sortOrder = 1,
                                                                .createdAt = at,
                                                                .updatedAt = at});
        // Worked out before the loop because the protagonist may stand anywhere in the list, and
        // edges to characters ahead of it already need its node id.
        const QString protagonistNode = nodeIdOf(plan, work, *protagonist);
        for (const LegacyPeopleCharacterImportPlan& character : work.characters) {
            // Compares addresses, so character has to stay a reference; a copy would never equal
            // the protagonist.
            const bool isProtagonist = &character == protagonist;
            const QString description = descriptions.value(character.targetCharacterId);
            // One text serves both the block and the node, so the two start out with identical
            // payloads.
            const QString payload =
                json::dumpCompactText(bondCharacterPayload(work, character, isProtagonist, description));
            // The same choice as in idsOf: the protagonist's block id is derived from the work
            // alone, a lane's from work and actor.
            const QString blockId = isProtagonist ? own.protagonistBlock : laneBlockIdOf(plan, work, character);
            const QString nodeType = isProtagonist ? kPeopleProtagonistType : kPeopleLaneType;
            // The block must carry blockId, as the node created below refers to it. Its source
            // references name the graph and the character block, where a character block names the
            // legacy work and actor.
            rows.blocks.push_back(database::StoryBlocksCompanion{
                .id = blockId,
                .workId = n,
                .chapterId = nullptr,
                .kind = nodeType,
                .title = character.name,
                .summary = character.summary,
                .payloadJson = payload,
                .sourceType = kPeopleSourceType,
                .sourceRefJson = peopleRefArray({QStringLiteral("graph:") + own.graph,
                                            QStringLiteral("character:") + character.targetCharacterId}),
                .createdAt = at,
                .updatedAt = at});
            const QString nodeId = nodeIdOf(plan, work, character);
            // Nodes point to the bond block and not to the character block, so the character is
            // reached only through the payload's characterBlockId.
            rows.nodes.push_back(database::StoryGraphNodesCompanion{.id = nodeId,
                                                                    .graphId = own.graph,
                                                                    .blockId = blockId,
                                                                    .nodeType = nodeType,
                                                                    .label = character.name,
                                                                    .payloadJson = payload,
                                                                    .sortOrder = isProtagonist ? 0 : character.sortOrder + 2,
                                                                    .createdAt = at,
                                                                    .updatedAt = at});
            // The protagonist needs no edge to itself, and a character without a description keeps
            // its node but stays unconnected.
            if (isProtagonist || description.isEmpty()) continue;
            // The edge runs from the protagonist to the character whichever way the legacy
            // relationship pointed; the old direction survives only in the protagonist's
            // legacyRelationships.
            rows.edges.push_back(database::StoryGraphEdgesCompanion{.id = edgeIdOf(plan, work, character),
                                                                    .graphId = own.graph,
                                                                    .fromNodeId = protagonistNode,
                                                                    .toNodeId = nodeId,
                                                                    .edgeType = QStringLiteral("has_character"),
                                                                    .label = description,
                                                                    .payloadJson = QStringLiteral("{}"),
                                                                    .createdAt = at,
                                                                    .updatedAt = at});
        }
    }
    return rows;
}

}  // namespace quillory::migration

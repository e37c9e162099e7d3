/*
 * Reads the character of an outline node out of its payload JSON. Both public functions first ask
 * hasCharacter, which also guards the access to graphNode; payload values win over what the node
 * itself holds.
 */
#include "features/story/application/bond_node_profile.h"

namespace quillory::story {
namespace {

bool hasCharacter(const BondOutlineNode& node) {
    return node.level != BondOutlineLevel::event && node.graphNode.has_value();
}

}  // namespace

std::optional<QString> bondCharacterBlockId(const BondOutlineNode& node) {
    if (!hasCharacter(node)) return std::nullopt;
    return json::readTrimmedString(decodeBondPayload(node.graphNode->payloadJson), "characterBlockId");
}

std::optional<StoryCharacterProfile> bondProfileFromPayload(const BondOutlineNode& node, const QString& workId) {
    if (!hasCharacter(node)) return std::nullopt;
    const json::Json payload = decodeBondPayload(node.graphNode->payloadJson);
    const bool protagonist = node.level == BondOutlineLevel::protagonist;
    StoryCharacterProfile profile;
    // Without a block id in the payload the node's own id stands in, so the profile still has an
    // identifier.
    profile.characterBlockId = json::readTrimmedString(payload, "characterBlockId").value_or(node.id);
    profile.workId = workId;
    profile.name = json::readTrimmedString(payload, "characterName").value_or(node.title);
    const std::optional<QString> tier = json::readString(payload, "roleTier");
    // A stored tier decides; without one the node's level does.
    profile.roleTier = tier ? storyCharacterRoleTierFromStorageValue(tier)
                            : (protagonist ? StoryCharacterRoleTier::lead : StoryCharacterRoleTier::supporting);
    // Only the protagonist falls back to the node's summary: on a lane that field holds
    // "relationshipSummary", which describes the relationship and not the character.
    profile.summary = json::readTrimmedString(payload, "summary").value_or(protagonist ? node.summary : QString());
    profile.gender = json::readString(payload, "gender");
    const std::optional<QString> avatar = json::readTrimmedString(payload, "avatarUri");
    profile.avatarUri = avatar ? avatar : node.avatarUri;
    profile.story = json::readString(payload, "story");
    profile.tags = json::readStringList(payload, "tags");
    profile.mentionCount = json::readInt(payload, "mentionCount").value_or(0);
    profile.sourceType = QStringLiteral("manual");
    return profile;
}

}  // namespace quillory::story

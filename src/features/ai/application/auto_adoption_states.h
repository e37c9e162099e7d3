#pragma once
// The state documents a run item keeps of the rows an adoption touched, and
// the lookup of the relationship lane a review names. Shared by the adoption
// and its roll-back, which must read exactly what the adoption wrote.

#include "data/database/tables.h"
#include "features/story/data/story_graph_drafts.h"
#include "core/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::database {
class Transaction;
}

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai::adoption {

inline const QString kBondKind = QStringLiteral("bond");
inline const QString kLaneType = QStringLiteral("bond_character");
inline const QString kEventType = QStringLiteral("bond_event");

// "id", "kind", "title", "summary", "payloadJson", "sourceType", "revision".
json::Json blockSnapshot(const database::StoryBlock& block);
// "id", "label", "payloadJson", and of an existing block "laneBlockPayloadJson",
// "laneBlockSummary", "laneBlockRevision".
json::Json laneDocument(const database::StoryGraphNode& lane, const std::optional<database::StoryBlock>& block);
// "eventNodeId", "eventLabel", "eventPayloadJson", and of an existing block
// "eventBlockRevision", "eventBlockPayloadJson", "eventBlockSummary".
json::Json eventDocument(const database::StoryGraphNode& event, const std::optional<database::StoryBlock>& block);
// "summary", "summarySource", "summaryUpdatedAt" (null when none).
json::Json chapterSummaryDocument(const database::StoryChapter& chapter);
// "id", "label", "payloadJson".
json::Json graphNodeDocument(const database::StoryGraphNode& node);
void mergeInto(json::Json& target, const json::Json& extra);

// A text member as it is; anything else the empty text.
QString textOf(const json::Json& object, const char* key);
QString trimmedOf(const json::Json& object, const char* key);
bool isTrue(const json::Json& object, const char* key);
// The payload's "evidence": an object as it is, a text holding an object
// parsed, anything else empty.
json::Json evidenceOf(const json::Json& payload);
// The block's source references: its text entries, in order.
QStringList sourceRefsOf(const database::StoryBlock& block);

// The only node of the bundle with that id and type.
std::optional<database::StoryGraphNode> onlyNode(const story::StoryGraphBundle& bundle, const QString& id,
                                                 const QString& type);

struct BondLane {
    // Set when the work has exactly one bond graph.
    std::optional<story::StoryGraphBundle> bundle;
    std::optional<database::StoryGraphNode> lane;
};
// The review's lane in the work's one bond graph: by "characterGraphNodeId",
// else "characterBlockId", else the label "secondaryCharacterName"; only
// exactly one match counts.
QCoro::Task<BondLane> findBondLane(story::StoryRepository& stories, QString workId, json::Json payload,
                                   database::Transaction* tx);

}  // namespace quillory::ai::adoption

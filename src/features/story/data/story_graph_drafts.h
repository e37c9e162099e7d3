#pragma once
// The inputs of the block and graph writes, and the bundle of one graph.
// Payloads are JSON objects (json::Json of core/json.h); they are
// stored as compact JSON text with their member order kept.

#include "data/database/tables.h"
#include "features/story/data/world_entry_validator.h"
#include "core/json.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace quillory::story {

struct StoryBlockDraft {
    QString workId;
    std::optional<QString> chapterId;
    QString kind;
    QString title;
    QString summary;
    json::Json payload = json::Json::object();
    QString sourceType = QStringLiteral("manual");
    QStringList sourceRefs;
    std::optional<QString> sourceHash;
};

struct StoryGraphDraft {
    QString workId;
    QString kind;
    QString title;
    QString status = QStringLiteral("draft");
    json::Json payload = json::Json::object();
};

// Without a block id the node gets a backing block of its own.
struct StoryGraphNodeDraft {
    QString graphId;
    std::optional<QString> blockId;
    QString nodeType;
    QString title;
    json::Json payload = json::Json::object();
    qint64 order = 0;
};

struct StoryGraphEdgeDraft {
    QString graphId;
    QString fromNodeId;
    QString toNodeId;
    QString edgeType;
    QString label;
    json::Json payload = json::Json::object();
};

// A node's new place among its graph's nodes.
struct StoryGraphNodeOrder {
    QString nodeId;
    qint64 sortOrder = 0;
};

// Nodes by sort order, then creation time; edges by creation time.
struct StoryGraphBundle {
    database::StoryGraph graph;
    std::vector<database::StoryGraphNode> nodes;
    std::vector<database::StoryGraphEdge> edges;
};

// The node with that id, or none.
const database::StoryGraphNode* findGraphNode(const StoryGraphBundle& bundle, const QString& id);

// The source types a block made from a node can take; any other text is "manual".
QString normalizeNodeSourceType(const QString& source);

// The text elements of a JSON array, trimmed, empty ones left out; anything
// but an array gives an empty list.
QStringList joinList(const json::Json& value);

}  // namespace quillory::story

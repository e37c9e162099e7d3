#pragma once
// A bond graph read as a three-level tree: the protagonist at the root, one
// relationship lane per character under it, and each lane's events under the
// lane. Rebuilt from the bundle whenever it is needed; never written back.

#include "core/json.h"
#include "data/database/tables.h"
#include "features/story/data/story_graph_drafts.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillory::story {

enum class BondOutlineLevel { protagonist, relationship, event };

// "BondOutlineLevel.protagonist" and the like (the axis's text form is bondGraphAxisText).
QString bondOutlineLevelText(BondOutlineLevel level);

struct BondOutlineNode {
    QString id;
    BondOutlineLevel level = BondOutlineLevel::event;
    QString title;
    QString subtitle;
    QString summary;
    QString description;
    QString location;
    QString relationshipChange;
    QString rhythmPoint;
    QString chapterLabel;
    QString relationshipType;
    QString currentState;
    std::optional<QString> avatarUri;
    std::optional<qint64> color;
    bool isAiGenerated = false;
    qint64 eventCount = 0;
    std::optional<database::StoryGraphNode> graphNode;
    std::vector<BondOutlineNode> children;
};

// A node payload as an object: absent, blank, non-JSON and non-object text read as {}.
json::Json decodeBondPayload(const QString& text);

class BondRelationshipOutline {
public:
    static inline const QString kRootFallbackId = QStringLiteral("bond-protagonist-root");

    // fallbackTitle names the protagonist when the graph names none.
    static BondRelationshipOutline fromBundle(const StoryGraphBundle& bundle, const QString& fallbackTitle,
                                              const std::optional<QString>& workSummary);

    const BondOutlineNode& root() const { return *root_; }
    // The root, every lane and every event placed in a lane.
    const BondOutlineNode* node(const QString& id) const { return nodesById_.value(id, nullptr); }
    qsizetype nodeCount() const { return nodesById_.size(); }
    const QString& workSummary() const { return workSummary_; }
    // From the root to the node, both included; empty for an unknown id.
    std::vector<const BondOutlineNode*> pathTo(const QString& id) const;

private:
    std::shared_ptr<const BondOutlineNode> root_;
    QHash<QString, const BondOutlineNode*> nodesById_;
    QString workSummary_;
};

}  // namespace quillory::story

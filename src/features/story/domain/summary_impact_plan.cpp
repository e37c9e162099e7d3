#include "features/story/domain/summary_impact_plan.h"

#include "core/app_error.h"

#include <QHash>
#include <QSet>

namespace quillory::story {
namespace {

struct SummaryImpactWalk {
    const QHash<QString, QStringList>& children;
    QSet<QString> onPath;
    QSet<QString> reached;
    QStringList descendants;

    // Iterative, so a deep tree cannot exhaust the stack.
    void from(const QString& root) {
        struct Frame {
            QString id;
            qsizetype next = 0;
        };
        std::vector<Frame> stack{{root, 0}};
        onPath.insert(root);
        reached.insert(root);
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const QStringList& kids = children.value(frame.id);
            if (frame.next >= kids.size()) {
                onPath.remove(frame.id);
                stack.pop_back();
                continue;
            }
            const QString child = kids.at(frame.next++);
            if (!reached.contains(child)) {
                reached.insert(child);
                onPath.insert(child);
                descendants.append(child);
                stack.push_back({child, 0});
            } else if (onPath.contains(child)) {
                throw StateError(kSummaryCycleMessage);
            }
        }
    }
};

}  // namespace

SummaryImpactPlan planSummaryImpact(const QString& changedId, const std::vector<SummaryDependencyNode>& nodes) {
    QHash<QString, const SummaryDependencyNode*> byId;
    byId.reserve(qsizetype(nodes.size()));
    QHash<QString, QStringList> children;
    for (const SummaryDependencyNode& node : nodes) {
        if (byId.contains(node.id)) {
            throw StateError(kSummaryDuplicateNodeMessage + node.id);
        }
        byId.insert(node.id, &node);
        if (node.parentId) {
            children[*node.parentId].append(node.id);
        }
    }
    if (!byId.contains(changedId)) {
        throw StateError(kSummaryUnknownNodeMessage + changedId);
    }
    for (const SummaryDependencyNode& node : nodes) {
        if (node.parentId && !byId.contains(*node.parentId)) {
            throw StateError(kSummaryMissingParentMessage + *node.parentId);
        }
    }
    SummaryImpactPlan plan;
    QSet<QString> met{changedId};
    for (std::optional<QString> parent = byId.value(changedId)->parentId; parent;
         parent = byId.value(*parent)->parentId) {
        if (met.contains(*parent)) {
            throw StateError(kSummaryCycleMessage);
        }
        met.insert(*parent);
        plan.ancestors.append(*parent);
    }
    SummaryImpactWalk walk{children, {}, {}, {}};
    walk.from(changedId);
    plan.descendants = std::move(walk.descendants);
    return plan;
}

}  // namespace quillory::story

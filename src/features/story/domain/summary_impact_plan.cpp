/*
 * Finds the ancestors and descendants of one changed summary node. Ids are first mapped to
 * positions in the input, then parent links become a parent array and child lists, and the two
 * walks run on those positions. Any failure throws, so a caller never gets a partial plan.
 */
#include "features/story/domain/summary_impact_plan.h"

#include "core/app_error.h"

#include <QHash>

namespace quillory::story {
namespace {

// Stands for "no parent" in parentOf; no position is negative, so it can end the upward walk.
constexpr int kSummaryImpactRoot = -1;

// Depth-first pre-order below `root`, iterative so a deep tree cannot
// exhaust the stack. A child met again while on the walk's path closes a
// cycle; one met again by another path is listed once.
QStringList summaryImpactDescendants(int root, const std::vector<std::vector<int>>& children,
                                     const std::vector<SummaryDependencyNode>& nodes) {
    // A node is onPath while its frame is on the stack and left once all its children are done.
    // Only meeting an onPath node again means a cycle.
    enum : char { unreached, onPath, left };
    std::vector<char> state(nodes.size(), unreached);
    struct Frame {
        int node;
        std::size_t next;
    };
    std::vector<Frame> stack{{root, 0}};
    state[std::size_t(root)] = onPath;
    QStringList descendants;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const std::vector<int>& kids = children[std::size_t(frame.node)];
        if (frame.next >= kids.size()) {
            state[std::size_t(frame.node)] = left;
            stack.pop_back();
            continue;
        }
        // The position advances before the push, because push_back may reallocate the stack and
        // leave frame dangling.
        const int child = kids[frame.next++];
        if (state[std::size_t(child)] == unreached) {
            state[std::size_t(child)] = onPath;
            // Listed on first meeting, before its own children: for R with children A and B, and C
            // under A, the result is A, C, B.
            descendants.append(nodes[std::size_t(child)].id);
            stack.push_back({child, 0});
        } else if (state[std::size_t(child)] == onPath) {
            throw StateError(kSummaryCycleMessage);
        }
    }
    return descendants;
}

}  // namespace

SummaryImpactPlan planSummaryImpact(const QString& changedId, const std::vector<SummaryDependencyNode>& nodes) {
    QHash<QString, int> indexOf;
    indexOf.reserve(qsizetype(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (indexOf.contains(nodes[i].id)) {
            throw StateError(kSummaryDuplicateNodeMessage + nodes[i].id);
        }
        indexOf.insert(nodes[i].id, int(i));
    }
    const auto changed = indexOf.constFind(changedId);
    if (changed == indexOf.cend()) {
        throw StateError(kSummaryUnknownNodeMessage + changedId);
    }
    std::vector<int> parentOf(nodes.size(), kSummaryImpactRoot);
    std::vector<std::vector<int>> children(nodes.size());
    // Every parent link is checked before either walk, so a missing parent fails the plan even
    // when it lies far from the changed node.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].parentId) {
            continue;
        }
        const auto parent = indexOf.constFind(*nodes[i].parentId);
        if (parent == indexOf.cend()) {
            throw StateError(kSummaryMissingParentMessage + *nodes[i].parentId);
        }
        parentOf[i] = *parent;
        children[std::size_t(*parent)].push_back(int(i));
    }
    SummaryImpactPlan plan;
    std::vector<char> met(nodes.size(), 0);
    // The changed node counts as met from the start, so a node that is its own parent, or a chain
    // leading back to it, throws instead of looping forever.
    met[std::size_t(*changed)] = 1;
    for (int node = parentOf[std::size_t(*changed)]; node != kSummaryImpactRoot; node = parentOf[std::size_t(node)]) {
        if (met[std::size_t(node)] != 0) {
            throw StateError(kSummaryCycleMessage);
        }
        met[std::size_t(node)] = 1;
        plan.ancestors.append(nodes[std::size_t(node)].id);
    }
    plan.descendants = summaryImpactDescendants(*changed, children, nodes);
    return plan;
}

}  // namespace quillory::story

#pragma once
// Which other summaries one changed summary touches: the summary dependency
// forest of a rhythm tree (book, stages, beats, and the chapters under their
// beats) and, for one changed node, its ancestors and its descendants.
//
//     const SummaryImpactPlan plan = planSummaryImpact(changedId, nodes);
//     // plan.ancestors: nearest parent first; plan.descendants: depth-first pre-order

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::story {

// A rhythm graph node id or a chapter id, with its parent's graph node id (none for a root).
struct SummaryDependencyNode {
    QString id;
    std::optional<QString> parentId;

    friend bool operator==(const SummaryDependencyNode&, const SummaryDependencyNode&) = default;
};

// The changed node itself is in neither list.
struct SummaryImpactPlan {
    QStringList ancestors;
    // Children in input order; a node reached by two paths once.
    QStringList descendants;

    friend bool operator==(const SummaryImpactPlan&, const SummaryImpactPlan&) = default;
};

// Failures are StateErrors: a duplicate id, an unknown changed id, a parent
// absent from the nodes (the first in input order), a cycle.
SummaryImpactPlan planSummaryImpact(const QString& changedId, const std::vector<SummaryDependencyNode>& nodes);

// Followed by the id.
inline const QString kSummaryDuplicateNodeMessage = QStringLiteral("重复的概要节点：");
inline const QString kSummaryUnknownNodeMessage = QStringLiteral("概要节点不存在：");
inline const QString kSummaryMissingParentMessage = QStringLiteral("缺少父节点：");
inline const QString kSummaryCycleMessage = QStringLiteral("概要依赖存在循环");

}  // namespace quillory::story

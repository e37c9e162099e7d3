/*
 * Turns short text specs into a graph bundle without a database, leaving fields that the specs do
 * not mention at their defaults.
 */
#pragma once
// A bond graph's rows in memory, written compactly for the relationship tests.

#include "features/story/data/story_graph_drafts.h"

#include <QStringList>

namespace quillory::test {

// Nodes as "type id order label|payload"; edges "from>to" of type "has_event".
inline story::StoryGraphBundle bondBundle(const QStringList& nodes, const QStringList& edges = {},
                                   const QString& graphPayload = QStringLiteral("{}")) {
    story::StoryGraphBundle bundle;
    bundle.graph.id = QStringLiteral("g");
    bundle.graph.title = QStringLiteral("人物关系");
    bundle.graph.payloadJson = graphPayload;
    for (const QString& spec : nodes) {
        // "character a 2 Lin Wei|{}" gives type bond_character, id a, order 2, label "Lin Wei" and
        // payload {}. The label runs on to the bar, so it may hold blanks; without a bar the
        // payload is empty.
        const QString head = spec.section(u'|', 0, 0);
        database::StoryGraphNode node;
        node.nodeType = QStringLiteral("bond_") + head.section(u' ', 0, 0);
        node.id = head.section(u' ', 1, 1);
        node.sortOrder = head.section(u' ', 2, 2).toLongLong();
        node.label = head.section(u' ', 3);
        node.payloadJson = spec.section(u'|', 1);
        bundle.nodes.push_back(node);
    }
    for (const QString& pair : edges) {
        database::StoryGraphEdge edge;
        edge.fromNodeId = pair.section(u'>', 0, 0);
        edge.toNodeId = pair.section(u'>', 1, 1);
        edge.edgeType = QStringLiteral("has_event");
        bundle.edges.push_back(edge);
    }
    return bundle;
}

}  // namespace quillory::test

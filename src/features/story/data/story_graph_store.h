#pragma once
// Design graphs of a work: graphs, their typed nodes (each usually backed by
// a story block) and typed directed edges, with change streams. Deletes run
// in one transaction each and may join the caller's; every call takes the
// caller's transaction when it runs inside one.
//
//     StoryGraphStore graphs(db, blocks, clock, newId);
//     const StoryGraph graph = co_await graphs.createGraph({.workId = workId, .kind = "bond", .title = title});
//     auto nodes = graphs.watchGraphNodes(graph.id);  // emits at once and after each change
//     connect(nodes.get(), &database::LiveQueryBase::updated, ...);

#include "features/story/data/story_graph_drafts.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
class Transaction;
template <class T>
class LiveQuery;
}  // namespace quillory::database

namespace quillory::story {

class StoryBlockStore;

class StoryGraphStore {
public:
    using IdGenerator = std::function<QString()>;
    template <class T>
    using Stream = std::unique_ptr<database::LiveQuery<std::vector<T>>>;

    StoryGraphStore(std::shared_ptr<database::AppDatabase> db, std::shared_ptr<StoryBlockStore> blocks,
                    const Clock& clock, IdGenerator newId);

    // ---- graphs
    QCoro::Task<database::StoryGraph> createGraph(StoryGraphDraft draft, database::Transaction* tx = nullptr);
    // Status "draft", empty payload.
    QCoro::Task<database::StoryGraph> createManualGraph(QString kind, QString title, QString workId,
                                                        database::Transaction* tx = nullptr);
    // Oldest first.
    QCoro::Task<std::vector<database::StoryGraph>> listGraphs(QString workId, database::Transaction* tx = nullptr);
    // A missing graph: database::RowNotFoundError.
    QCoro::Task<StoryGraphBundle> getGraphBundle(QString graphId, database::Transaction* tx = nullptr);
    // Nothing when the node does not exist.
    QCoro::Task<std::optional<StoryGraphBundle>> loadGraphBundleForNode(QString nodeId,
                                                                        database::Transaction* tx = nullptr);
    // The blocks behind the graph's nodes, each once.
    QCoro::Task<std::vector<database::StoryBlock>> listGraphBlocks(QString graphId,
                                                                   database::Transaction* tx = nullptr);
    // The payload's "graphId", else the graph of the first node the block backs.
    QCoro::Task<std::optional<QString>> graphIdOfBlock(database::StoryBlock block,
                                                       database::Transaction* tx = nullptr);

    // ---- nodes and edges
    // A missing graph: database::RowNotFoundError. The backing block made for
    // a node without one is written in the same transaction as the node.
    QCoro::Task<database::StoryGraphNode> createGraphNode(StoryGraphNodeDraft draft,
                                                          database::Transaction* tx = nullptr);
    // Type "bond_timeline", sort order 1, no block; the graph is not checked.
    QCoro::Task<database::StoryGraphNode> createRawGraphNode(QString graphId, QString label,
                                                             database::Transaction* tx = nullptr);
    // Changes what is given and updated_at. A missing node: database::RowNotFoundError.
    QCoro::Task<database::StoryGraphNode> updateGraphNode(QString nodeId, std::optional<QString> label = std::nullopt,
                                                          std::optional<json::Json> payload = std::nullopt,
                                                          std::optional<qint64> sortOrder = std::nullopt,
                                                          database::Transaction* tx = nullptr);
    // Sets every given node's sort order and updated_at in one trip, all or
    // none. A missing node: database::RowNotFoundError.
    QCoro::Task<void> setGraphNodeSortOrders(std::vector<StoryGraphNodeOrder> orders,
                                             database::Transaction* tx = nullptr);
    // The node with the edges on both of its ends, the suggestions that
    // target it (except sparedSuggestionId) and its block (even when other
    // nodes use that block).
    QCoro::Task<void> deleteGraphNode(QString nodeId, database::Transaction* tx = nullptr,
                                      std::optional<QString> sparedSuggestionId = std::nullopt);
    // The nodes backed by the block take its new title as their label (a
    // blank one leaves the label) and its summary; a world-rule node also
    // takes the block's payload and its summary as "content".
    QCoro::Task<void> mirrorBlockIntoNodes(QString blockId, std::optional<QString> summary,
                                           std::optional<QString> title, database::Transaction& tx);
    // Neither node is checked.
    QCoro::Task<database::StoryGraphEdge> createGraphEdge(StoryGraphEdgeDraft draft,
                                                          database::Transaction* tx = nullptr);
    // Removes every edge of the graph that ends at the faction node, then,
    // for a region node id that is not blank, adds a "contains" edge to it;
    // in one transaction.
    QCoro::Task<void> setWorldFactionRegion(QString factionNodeId, QString graphId,
                                            std::optional<QString> regionNodeId,
                                            database::Transaction* tx = nullptr);
    // The nodes of the chapter's work whose payload names the chapter or
    // whose block (of that work) has a chapter range holding the chapter's
    // storage number; by sort order. One query over the work's graphs.
    // A payload that is not JSON: StoryJsonFormatError.
    QCoro::Task<std::vector<database::StoryGraphNode>> listGraphNodesForChapter(QString chapterId,
                                                                               database::Transaction* tx = nullptr);

    // ---- change streams: the current result at once, again after each change.
    Stream<database::StoryGraph> watchGraphs(QString workId) const;
    Stream<database::StoryGraphNode> watchGraphNodes(QString graphId) const;
    Stream<database::StoryGraphEdge> watchGraphEdges(QString graphId) const;
    // One entry per node with a block, in node order (a shared block twice).
    Stream<database::StoryBlock> watchGraphBlocks(QString graphId) const;

private:
    std::shared_ptr<database::AppDatabase> db_;
    std::shared_ptr<StoryBlockStore> blocks_;
    const Clock& clock_;
    IdGenerator newId_;
};

}  // namespace quillory::story

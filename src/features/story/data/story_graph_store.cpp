#include "features/story/data/story_graph_store.h"

#include "core/clock.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "data/database/live_query.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_sql.h"

#include <algorithm>

namespace quillory::story {
namespace {

using database::AppDatabase;
using database::SqlResult;
using database::sqlArgs;
using database::StoryBlock;
using database::StoryChapter;
using database::StoryGraph;
using database::StoryGraphEdge;
using database::StoryGraphEdgesCompanion;
using database::StoryGraphNode;
using database::StoryGraphNodesCompanion;
using database::StoryGraphsCompanion;
using database::StorySuggestion;
using database::Transaction;

const QString kSgsWorldRule = QStringLiteral("world_rule");
const QString kNodesInOrder = QStringLiteral("WHERE graph_id = ? ORDER BY sort_order ASC, created_at ASC");
const QString kEdgesInOrder = QStringLiteral("WHERE graph_id = ? ORDER BY created_at ASC");
const QString kGraphsInOrder = QStringLiteral("WHERE work_id = ? ORDER BY created_at ASC");

// "p.\"col\" AS \"p.col\"" for every column, so joined rows map by prefix.
QString aliasedColumns(const database::TableInfo& table, const QString& alias) {
    QStringList columns;
    for (const database::ColumnInfo& column : table.columns()) {
        const QString name = QLatin1String(column.name);
        columns << QStringLiteral("%1.\"%2\" AS \"%1.%2\"").arg(alias, name);
    }
    return columns.join(QStringLiteral(", "));
}

std::optional<QString> textMember(const json::Json& object, const char* key) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return json::toQString(found->get<std::string>());
}

// An integer "startChapter" of at least 1 and an integer "endChapter" not
// below it, both ends holding `storageNumber` between them.
bool rangeHolds(const json::Json& payload, qint64 storageNumber) {
    const auto start = payload.find("startChapter");
    const auto end = payload.find("endChapter");
    if (start == payload.end() || end == payload.end() || !start->is_number_integer() || !end->is_number_integer()) {
        return false;
    }
    const qint64 first = start->get<qint64>();
    const qint64 last = end->get<qint64>();
    return first >= 1 && last >= first && first <= storageNumber && storageNumber <= last;
}

// The work's nodes that may refer to the chapter: the SQL keeps every node
// whose payload names it or whose block of the work has a holding range,
// and every row with a payload that is not JSON, so the exact check below
// sees (and fails on) those as the decoder does.
const QString kChapterNodeCandidates = QStringLiteral(
    "SELECT %1, b.\"work_id\" AS \"block_work_id\", b.\"payload_json\" AS \"block_payload_json\" "
    "FROM story_graph_nodes n LEFT JOIN story_blocks b ON b.id = n.block_id "
    "WHERE n.graph_id IN (SELECT id FROM story_graphs WHERE work_id = ?1) "
    "AND (NOT json_valid(n.payload_json) OR json_extract(n.payload_json, '$.chapterId') = ?2 "
    "OR (b.work_id = ?1 AND (NOT json_valid(b.payload_json) "
    "OR (json_type(b.payload_json, '$.startChapter') = 'integer' "
    "AND json_type(b.payload_json, '$.endChapter') = 'integer' "
    "AND json_extract(b.payload_json, '$.startChapter') BETWEEN 1 AND ?3 "
    "AND json_extract(b.payload_json, '$.endChapter') >= ?3)))) "
    "ORDER BY n.sort_order ASC, n.created_at ASC");

// The blocks joined to the graph's nodes, in node order, skipping nodes without one.
QCoro::Task<std::vector<StoryBlock>> selectNodeBlocks(std::shared_ptr<AppDatabase> db, QString graphId) {
    static const QString sql = QStringLiteral(
                                   "SELECT %1 FROM story_graph_nodes n LEFT JOIN story_blocks b ON b.id = n.block_id "
                                   "WHERE n.graph_id = ? AND b.id IS NOT NULL ORDER BY n.rowid")
                                   .arg(aliasedColumns(StoryBlock::table(), QStringLiteral("b")));
    const SqlResult result = co_await db->select(sql, sqlArgs(graphId));
    co_return AppDatabase::rowsOf<StoryBlock>(result, QStringLiteral("b."));
}

}  // namespace

StoryGraphStore::StoryGraphStore(std::shared_ptr<AppDatabase> db, std::shared_ptr<StoryBlockStore> blocks,
                                 const Clock& clock, IdGenerator newId)
    : db_(std::move(db)), blocks_(std::move(blocks)), clock_(clock), newId_(std::move(newId)) {}

// ---- graphs

QCoro::Task<StoryGraph> StoryGraphStore::createGraph(StoryGraphDraft draft, Transaction* tx) {
    const qint64 now = clock_.nowMs();
    const QString id = newId_();
    const StoryGraphsCompanion values{.id = id,
                                      .workId = draft.workId,
                                      .kind = draft.kind,
                                      .title = draft.title,
                                      .status = draft.status,
                                      .payloadJson = json::dumpCompactText(draft.payload),
                                      .createdAt = now,
                                      .updatedAt = now};
    co_await db_->insert(values, tx);
    co_return co_await db_->selectSingle<StoryGraph>(sql::kWhereId, sqlArgs(id), tx);
}

QCoro::Task<StoryGraph> StoryGraphStore::createManualGraph(QString kind, QString title, QString workId,
                                                           Transaction* tx) {
    StoryGraphDraft draft{.workId = std::move(workId), .kind = std::move(kind), .title = std::move(title)};
    co_return co_await createGraph(std::move(draft), tx);
}

QCoro::Task<std::vector<StoryGraph>> StoryGraphStore::listGraphs(QString workId, Transaction* tx) {
    co_return co_await db_->selectRows<StoryGraph>(kGraphsInOrder, sqlArgs(workId), tx);
}

QCoro::Task<StoryGraphBundle> StoryGraphStore::getGraphBundle(QString graphId, Transaction* outer) {
    AppDatabase& db = *db_;
    // One transaction, so the nodes and edges belong to the same moment.
    auto read = [&](Transaction& tx) -> QCoro::Task<StoryGraphBundle> {
        StoryGraphBundle bundle;
        bundle.graph = co_await db.selectSingle<StoryGraph>(sql::kWhereId, sqlArgs(graphId), &tx);
        bundle.nodes = co_await db.selectRows<StoryGraphNode>(kNodesInOrder, sqlArgs(graphId), &tx);
        bundle.edges = co_await db.selectRows<StoryGraphEdge>(kEdgesInOrder, sqlArgs(graphId), &tx);
        co_return bundle;
    };
    co_return co_await db.transaction(read, outer);
}

QCoro::Task<std::optional<StoryGraphBundle>> StoryGraphStore::loadGraphBundleForNode(QString nodeId,
                                                                                   Transaction* tx) {
    const std::optional<StoryGraphNode> node = co_await db_->selectFirst<StoryGraphNode>(sql::kWhereId, sqlArgs(nodeId), tx);
    if (!node) {
        co_return std::nullopt;
    }
    std::optional<StoryGraphBundle> bundle(co_await getGraphBundle(node->graphId, tx));
    co_return bundle;
}

QCoro::Task<std::vector<StoryBlock>> StoryGraphStore::listGraphBlocks(QString graphId, Transaction* tx) {
    co_return co_await db_->selectRows<StoryBlock>(
        QStringLiteral("WHERE id IN (SELECT block_id FROM story_graph_nodes WHERE graph_id = ? AND block_id IS NOT NULL)"),
        sqlArgs(graphId), tx);
}

QCoro::Task<std::optional<QString>> StoryGraphStore::graphIdOfBlock(StoryBlock block, Transaction* tx) {
    const json::Json payload = decodeStoredObject(block.payloadJson);
    if (const std::optional<QString> graphId = textMember(payload, "graphId"); graphId && !graphId->isEmpty()) {
        co_return graphId;
    }
    const SqlResult rows = co_await db_->select(
        QStringLiteral("SELECT graph_id FROM story_graph_nodes WHERE block_id = ? ORDER BY rowid LIMIT 1"),
        sqlArgs(block.id), tx);
    if (rows.rows.empty()) {
        co_return std::nullopt;
    }
    const QString* graphId = std::get_if<QString>(&rows.rows.front().front());
    co_return graphId != nullptr ? std::optional<QString>(*graphId) : std::nullopt;
}

// ---- nodes and edges

QCoro::Task<StoryGraphNode> StoryGraphStore::createGraphNode(StoryGraphNodeDraft draft, Transaction* outer) {
    const qint64 now = clock_.nowMs();
    const QString id = newId_();
    AppDatabase& db = *db_;
    // One transaction, so a failing node insert leaves no orphan block.
    auto create = [&](Transaction& tx) -> QCoro::Task<StoryGraphNode> {
        const StoryGraph graph = co_await db.selectSingle<StoryGraph>(sql::kWhereId, sqlArgs(draft.graphId), &tx);
        QString blockId;
        if (draft.blockId) {
            blockId = *draft.blockId;
        } else {
            json::Json blockPayload = json::Json::object();
            blockPayload["graphId"] = json::toUtf8(graph.id);
            blockPayload["nodeType"] = json::toUtf8(draft.nodeType);
            blockPayload["nodePayload"] = draft.payload;
            StoryBlockDraft block{
                .workId = graph.workId,
                .chapterId = textMember(draft.payload, "chapterId"),
                .kind = draft.nodeType,
                .title = draft.title,
                .summary = textMember(draft.payload, "summary").value_or(QString()),
                .payload = std::move(blockPayload),
                .sourceType = normalizeNodeSourceType(textMember(draft.payload, "source").value_or(QStringLiteral("manual"))),
                .sourceRefs = QStringList{QStringLiteral("graph:") + graph.id},
                .sourceHash = std::nullopt};
            const StoryBlock created = co_await blocks_->createBlock(std::move(block), &tx);
            blockId = created.id;
        }
        const StoryGraphNodesCompanion values{.id = id,
                                              .graphId = draft.graphId,
                                              .blockId = blockId,
                                              .nodeType = draft.nodeType,
                                              .label = draft.title,
                                              .payloadJson = json::dumpCompactText(draft.payload),
                                              .sortOrder = draft.order,
                                              .createdAt = now,
                                              .updatedAt = now};
        co_await db.insert(values, &tx);
        co_return co_await db.selectSingle<StoryGraphNode>(sql::kWhereId, sqlArgs(id), &tx);
    };
    co_return co_await db.transaction(create, outer);
}

QCoro::Task<StoryGraphNode> StoryGraphStore::createRawGraphNode(QString graphId, QString label, Transaction* tx) {
    const qint64 now = clock_.nowMs();
    const QString id = newId_();
    const StoryGraphNodesCompanion values{.id = id,
                                          .graphId = graphId,
                                          .blockId = nullptr,
                                          .nodeType = QStringLiteral("bond_timeline"),
                                          .label = label,
                                          .payloadJson = QStringLiteral("{}"),
                                          .sortOrder = qint64(1),
                                          .createdAt = now,
                                          .updatedAt = now};
    co_await db_->insert(values, tx);
    co_return co_await db_->selectSingle<StoryGraphNode>(sql::kWhereId, sqlArgs(id), tx);
}

QCoro::Task<StoryGraphNode> StoryGraphStore::updateGraphNode(QString nodeId, std::optional<QString> label,
                                                             std::optional<json::Json> payload,
                                                             std::optional<qint64> sortOrder, Transaction* tx) {
    StoryGraphNodesCompanion values{.updatedAt = clock_.nowMs()};
    if (label) {
        values.label = *label;
    }
    if (payload) {
        values.payloadJson = json::dumpCompactText(*payload);
    }
    if (sortOrder) {
        values.sortOrder = *sortOrder;
    }
    co_await db_->update(values, sql::kById, sqlArgs(nodeId), tx);
    co_return co_await db_->selectSingle<StoryGraphNode>(sql::kWhereId, sqlArgs(nodeId), tx);
}

QCoro::Task<void> StoryGraphStore::setGraphNodeSortOrders(std::vector<StoryGraphNodeOrder> orders,
                                                          Transaction* tx) {
    if (orders.empty()) {
        co_return;
    }
    const qint64 now = clock_.nowMs();
    const QString table = StoryGraphNode::table().name();
    std::vector<AppDatabase::BatchStatement> statements;
    statements.reserve(orders.size());
    for (const StoryGraphNodeOrder& order : orders) {
        statements.push_back({QStringLiteral("UPDATE story_graph_nodes SET sort_order = ?, updated_at = ? WHERE id = ?"),
                              sqlArgs(order.sortOrder, now, order.nodeId), table});
    }
    const database::TableChanges changes{{table, database::ChangeKind::Update}};
    co_await db_->executeBatch(std::move(statements), changes, tx);
}

QCoro::Task<void> StoryGraphStore::deleteGraphNode(QString nodeId, Transaction* outer,
                                                   std::optional<QString> sparedSuggestionId) {
    AppDatabase& db = *db_;
    auto remove = [&](Transaction& tx) -> QCoro::Task<void> {
        const std::optional<StoryGraphNode> node = co_await db.selectFirst<StoryGraphNode>(sql::kWhereId, sqlArgs(nodeId), &tx);
        if (!node) {
            co_return;
        }
        const database::SqlValue spared =
            sparedSuggestionId ? database::SqlValue(*sparedSuggestionId) : database::SqlValue(nullptr);
        co_await db.deleteWhere<StorySuggestion>(QStringLiteral("target_id = ? AND id IS NOT ?"),
                                                 sqlArgs(nodeId, spared), &tx);
        co_await db.deleteWhere<StoryGraphEdge>(QStringLiteral("from_node_id = ? OR to_node_id = ?"),
                                                sqlArgs(nodeId, nodeId), &tx);
        if (node->blockId) {
            co_await db.deleteWhere<StoryBlock>(sql::kById, sqlArgs(*node->blockId), &tx);
        }
        co_await db.deleteWhere<StoryGraphNode>(sql::kById, sqlArgs(nodeId), &tx);
    };
    co_await db.transaction(remove, outer);
}

QCoro::Task<StoryGraphEdge> StoryGraphStore::createGraphEdge(StoryGraphEdgeDraft draft, Transaction* tx) {
    const qint64 now = clock_.nowMs();
    const QString id = newId_();
    const StoryGraphEdgesCompanion values{.id = id,
                                          .graphId = draft.graphId,
                                          .fromNodeId = draft.fromNodeId,
                                          .toNodeId = draft.toNodeId,
                                          .edgeType = draft.edgeType,
                                          .label = draft.label,
                                          .payloadJson = json::dumpCompactText(draft.payload),
                                          .createdAt = now,
                                          .updatedAt = now};
    co_await db_->insert(values, tx);
    co_return co_await db_->selectSingle<StoryGraphEdge>(sql::kWhereId, sqlArgs(id), tx);
}

QCoro::Task<void> StoryGraphStore::setWorldFactionRegion(QString factionNodeId, QString graphId,
                                                         std::optional<QString> regionNodeId,
                                                         Transaction* outer) {
    AppDatabase& db = *db_;
    auto place = [&](Transaction& tx) -> QCoro::Task<void> {
        co_await db.deleteWhere<StoryGraphEdge>(QStringLiteral("graph_id = ? AND to_node_id = ?"),
                                                sqlArgs(graphId, factionNodeId), &tx);
        if (regionNodeId && !text::trimmed(*regionNodeId).isEmpty()) {
            StoryGraphEdgeDraft edge{.graphId = graphId,
                                     .fromNodeId = *regionNodeId,
                                     .toNodeId = factionNodeId,
                                     .edgeType = QStringLiteral("contains"),
                                     .label = QString(),
                                     .payload = json::Json::object()};
            co_await createGraphEdge(std::move(edge), &tx);
        }
    };
    co_await db.transaction(place, outer);
}

QCoro::Task<std::vector<StoryGraphNode>> StoryGraphStore::listGraphNodesForChapter(QString chapterId,
                                                                                  Transaction* tx) {
    const std::optional<StoryChapter> chapter = co_await db_->selectFirst<StoryChapter>(sql::kWhereId, sqlArgs(chapterId), tx);
    std::vector<StoryGraphNode> kept;
    if (!chapter) {
        co_return kept;
    }
    const qint64 storageNumber = chapter->sortOrder + 1;
    static const QString sql = kChapterNodeCandidates.arg(aliasedColumns(StoryGraphNode::table(), QStringLiteral("n")));
    const SqlResult result = co_await db_->select(sql, sqlArgs(chapter->workId, chapterId, storageNumber), tx);
    std::vector<StoryGraphNode> candidates = AppDatabase::rowsOf<StoryGraphNode>(result, QStringLiteral("n."));
    const int blockWork = result.columnIndex(QStringLiteral("block_work_id"));
    const int blockPayload = result.columnIndex(QStringLiteral("block_payload_json"));
    const std::string wanted = json::toUtf8(chapterId);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const json::Json payload = decodeStoredObject(candidates[i].payloadJson);
        const auto named = payload.find("chapterId");
        if (named != payload.end() && named->is_string() && named->get<std::string>() == wanted) {
            kept.push_back(std::move(candidates[i]));
            continue;
        }
        const database::SqlRow& row = result.rows[i];
        const QString* work = std::get_if<QString>(&row.at(std::size_t(blockWork)));
        const QString* blockJson = std::get_if<QString>(&row.at(std::size_t(blockPayload)));
        if (work == nullptr || *work != chapter->workId || blockJson == nullptr) {
            continue;
        }
        if (rangeHolds(decodeStoredObject(*blockJson), storageNumber)) {
            kept.push_back(std::move(candidates[i]));
        }
    }
    co_return kept;
}

// ---- change streams

StoryGraphStore::Stream<StoryGraph> StoryGraphStore::watchGraphs(QString workId) const {
    std::shared_ptr<AppDatabase> db = db_;
    auto query = [db, workId] { return db->selectRows<StoryGraph>(kGraphsInOrder, sqlArgs(workId)); };
    return std::make_unique<database::LiveQuery<std::vector<StoryGraph>>>(
        *db_, QStringList{StoryGraph::table().name()}, std::move(query));
}

StoryGraphStore::Stream<StoryGraphNode> StoryGraphStore::watchGraphNodes(QString graphId) const {
    std::shared_ptr<AppDatabase> db = db_;
    auto query = [db, graphId] { return db->selectRows<StoryGraphNode>(kNodesInOrder, sqlArgs(graphId)); };
    return std::make_unique<database::LiveQuery<std::vector<StoryGraphNode>>>(
        *db_, QStringList{StoryGraphNode::table().name()}, std::move(query));
}

StoryGraphStore::Stream<StoryGraphEdge> StoryGraphStore::watchGraphEdges(QString graphId) const {
    std::shared_ptr<AppDatabase> db = db_;
    auto query = [db, graphId] { return db->selectRows<StoryGraphEdge>(kEdgesInOrder, sqlArgs(graphId)); };
    return std::make_unique<database::LiveQuery<std::vector<StoryGraphEdge>>>(
        *db_, QStringList{StoryGraphEdge::table().name()}, std::move(query));
}

StoryGraphStore::Stream<StoryBlock> StoryGraphStore::watchGraphBlocks(QString graphId) const {
    std::shared_ptr<AppDatabase> db = db_;
    auto query = [db, graphId] { return selectNodeBlocks(db, graphId); };
    return std::make_unique<database::LiveQuery<std::vector<StoryBlock>>>(
        *db_, QStringList{StoryGraphNode::table().name(), StoryBlock::table().name()}, std::move(query));
}

QCoro::Task<void> StoryGraphStore::mirrorBlockIntoNodes(QString blockId, std::optional<QString> summary,
                                                       std::optional<QString> title, Transaction& tx) {
    const std::vector<StoryGraphNode> nodes = co_await db_->selectRows<StoryGraphNode>(
        QStringLiteral("WHERE block_id = ? ORDER BY rowid"), sqlArgs(blockId), &tx);
    if (nodes.empty()) {
        co_return;
    }
    std::optional<StoryBlock> block;
    if (std::any_of(nodes.begin(), nodes.end(), [](const StoryGraphNode& node) { return node.nodeType == kSgsWorldRule; })) {
        block = co_await blocks_->getBlock(blockId, &tx);
    }
    const std::optional<QString> label =
        title && !text::isBlank(*title) ? title : std::optional<QString>();
    for (const StoryGraphNode& node : nodes) {
        json::Json payload = decodeStoredObject(node.payloadJson);
        if (node.nodeType == kSgsWorldRule && block) {
            const json::Json blockPayload = decodeStoredObject(block->payloadJson);
            for (auto it = blockPayload.begin(); it != blockPayload.end(); ++it) {
                payload[it.key()] = it.value();
            }
            payload["content"] = json::toUtf8(summary.value_or(block->summary));
        }
        if (summary) {
            payload["summary"] = json::toUtf8(*summary);
        }
        std::optional<json::Json> written(std::move(payload));
        co_await updateGraphNode(node.id, label, std::move(written), std::nullopt, &tx);
    }
}

}  // namespace quillory::story

/*
 * Keeps the world settings graph of a work: it seeds the graph from templates, creates, edits and
 * reorders its entries, and mirrors faction and power graphs into it. An entry is a pair of a
 * story block and a graph node, which are created together and updated together. Most writing
 * methods take an optional outer transaction and hand it to the database's transaction call, so
 * they can be part of a larger change; the entry creators require a running one. Grouping relies
 * on the category inside the node's payload, and mirrored entries are recognised by a
 * constraintKind there.
 */
#include "features/story/data/world_graph_store.h"

#include "core/app_error.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_sql.h"
#include "features/story/domain/world_entry_flags.h"
#include "features/story/domain/world_rule_templates.h"

#include <QLocale>

#include <algorithm>

namespace quillory::story {
namespace {

using database::sqlArgs;
using database::StoryBlock;
using database::StoryGraph;
using database::StoryGraphNode;
using database::StorySuggestion;
using database::Transaction;
using json::Json;

const QString kWgsWorld = QStringLiteral("world");
// Serves both as the node type and as the block kind of an entry; updateWorldEntry checks both.
const QString kWgsWorldRule = QStringLiteral("world_rule");
constexpr qint64 kWgsRuleColor = 4292126068;

// Everything that differs between the two mirrored kinds. The kind string is both the payload
// marker of the entry and the graph kind that syncFirstMirroredGraph looks for; the text is put
// together as prefix, title, middle, count, suffix.
struct WgsConstraintTexts {
    const char* kind;
    const char* idKey;
    const char* titleKey;
    const char* countKey;
    QString countedNodeType;
    qint64 color;
    QString prefix;
    QString middle;
    QString suffix;
};

// The tables are function statics, so the returned reference stays valid while syncConstraint
// holds it across its awaits. A kind other than faction gets the power texts.
const WgsConstraintTexts& wgsTexts(WorldConstraintKind kind) {
    static const WgsConstraintTexts faction{
        "faction", "factionGraphId", "factionGraphTitle", "factionCount", QStringLiteral("faction_faction"),
        4282557941, QStringLiteral("该模块同步展示势力图《"), QStringLiteral("》的组织格局，共 "),
        QStringLiteral(" 个势力节点。请在势力图中维护地域、阵营与成员归属，世界观页仅承接模块联动结果。")};
    static const WgsConstraintTexts power{
        "power", "powerGraphId", "powerGraphTitle", "stageCount", QStringLiteral("power_stage"),
        4286470082, QStringLiteral("该模块同步展示战力谱《"), QStringLiteral("》的阶段结构，共 "),
        QStringLiteral(" 个战力节点。请在战力谱中维护等级、角色归属与阶段边界，世界观页仅承接模块联动结果。")};
    return kind == WorldConstraintKind::faction ? faction : power;
}

// Without a code the system locale decides, cut at the underscore: "en_US" gives "en". A code that
// is given is passed on unchanged, even an empty one.
QString wgsLanguage(const std::optional<QString>& languageCode) {
    if (languageCode) {
        return *languageCode;
    }
    return QLocale::system().name().section(u'_', 0, 0);
}

// By sort order, ties by node id.
bool wgsSortBefore(const StoryGraphNode& a, const StoryGraphNode& b) {
    // The tie on id matters because std::sort is not stable; without it, entries with equal sort
    // orders could change places between runs.
    return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.id < b.id;
}

}  // namespace

// The repository is held by reference and must outlive this store.
WorldGraphStore::WorldGraphStore(std::shared_ptr<database::AppDatabase> db, StoryRepository& repository)
    : db_(std::move(db)), repository_(repository) {}

// A missing or non-string category counts as rule. The entries that syncConstraint creates carry
// no category, so they are grouped with the rules.
WorldEntryCategory WorldGraphStore::worldCategoryOf(const StoryGraphNode& node) {
    const Json payload = decodeStoredObject(node.payloadJson);
    const auto found = payload.find("category");
    if (found == payload.end() || !found->is_string()) {
        return WorldEntryCategory::rule;
    }
    return worldEntryCategoryFromPayload(json::toQString(found->get<std::string>()));
}

// Returns copies in the bundle's order, not by sort order; moveWorldEntryToIndex sorts them
// itself.
std::vector<StoryGraphNode> WorldGraphStore::entriesOf(const StoryGraphBundle& bundle, WorldEntryCategory category) {
    std::vector<StoryGraphNode> entries;
    for (const StoryGraphNode& node : bundle.nodes) {
        if (node.nodeType == kWgsWorldRule && worldCategoryOf(node) == category) {
            entries.push_back(node);
        }
    }
    return entries;
}

// Takes the highest order plus one and does not fill gaps: orders 0, 4 and 2 give 5. The search
// starts from the first entry instead of zero, so a group holding only -3 gives -2.
qint64 WorldGraphStore::nextWorldSortOrder(const StoryGraphBundle& bundle, WorldEntryCategory category) {
    const std::vector<StoryGraphNode> entries = entriesOf(bundle, category);
    if (entries.empty()) {
        return 0;
    }
    qint64 highest = entries.front().sortOrder;
    for (const StoryGraphNode& node : entries) {
        highest = std::max(highest, node.sortOrder);
    }
    return highest + 1;
}

// The region is the source of a "contains" edge that points at the node. With several such edges
// the first in the bundle wins, and a node without one has no region.
std::optional<QString> WorldGraphStore::regionOf(const StoryGraphBundle& bundle, const QString& nodeId) {
    for (const database::StoryGraphEdge& edge : bundle.edges) {
        if (edge.edgeType == QStringLiteral("contains") && edge.toNodeId == nodeId) {
            return edge.fromNodeId;
        }
    }
    return std::nullopt;
}

// ---- the graph

QCoro::Task<StoryGraph> WorldGraphStore::createWorldGraphSeed(QString workId, std::optional<QString> languageCode,
                                                              Transaction* outer) {
    const QString language = wgsLanguage(languageCode);
    const bool english = worldLanguageIsEnglish(language);
    const std::vector<WorldRuleTemplate>& templates = worldRuleTemplatesForLanguage(language);
    auto seed = [&](Transaction& tx) -> QCoro::Task<StoryGraph> {
        // Checked inside the transaction and before the first write, so an unknown work throws
        // without leaving a graph behind.
        co_await repository_.getWorkOrThrow(workId, &tx);
        Json graphPayload = Json::object();
        graphPayload["schemaVersion"] = 1;
        graphPayload["ruleCount"] = templates.size();
        StoryGraphDraft draft{.workId = workId,
                              .kind = kWgsWorld,
                              .title = english ? QStringLiteral("World settings") : QStringLiteral("世界观"),
                              .status = QStringLiteral("draft"),
                              .payload = std::move(graphPayload)};
        StoryGraph graph = co_await repository_.graphs().createGraph(std::move(draft), &tx);
        for (size_t i = 0; i < templates.size(); ++i) {
            const WorldRuleTemplate& rule = templates[i];
            Json payload = Json::object();
            // The rule's text is stored under both content and summary, as it is for the other
            // entries built here.
            payload["content"] = json::toUtf8(rule.content);
            payload["summary"] = json::toUtf8(rule.content);
            payload["category"] = "rule";
            payload["scope"] = "global";
            payload["enabled"] = true;
            payload["sourceType"] = "system";
            payload["color"] = kWgsRuleColor;
            payload["templateId"] = json::toUtf8(rule.templateId);
            Json works = Json::array();
            for (const QString& work : rule.referenceWorks) {
                works.push_back(json::toUtf8(work));
            }
            payload["referenceWorks"] = std::move(works);
            // The payload names its source "system", while the draft's sourceType, which goes to
            // the block, is "template". The index i becomes the sort order, so the templates keep
            // their list order from 0 on.
            WorldEntryDraft entry{.workId = workId,
                                  .chapterId = std::nullopt,
                                  .graphId = graph.id,
                                  .title = rule.title,
                                  .content = rule.content,
                                  .payload = std::move(payload),
                                  .sourceType = QStringLiteral("template"),
                                  .sourceRefs = {QStringLiteral("graph:") + graph.id},
                                  .sortOrder = static_cast<qint64>(i)};
            // Uses the same transaction as the graph, so a failure at a later template undoes the
            // graph and the earlier entries as well.
            co_await createWorldEntry(std::move(entry), tx);
        }
        co_return graph;
    };
    co_return co_await db_->transaction(seed, outer);
}

// Picks the first graph of kind "world" in the order listGraphs returns. A null tx is passed on as
// such.
QCoro::Task<std::optional<StoryGraph>> WorldGraphStore::findWorldGraph(QString workId, Transaction* tx) {
    std::vector<StoryGraph> graphs = co_await repository_.graphs().listGraphs(std::move(workId), tx);
    for (StoryGraph& graph : graphs) {
        if (graph.kind == kWgsWorld) {
            std::optional<StoryGraph> found(std::move(graph));
            co_return found;
        }
    }
    co_return std::nullopt;
}

// Looking up and seeding share one transaction. An existing graph is returned untouched; a new one
// is seeded in the system's language, since no language code is passed.
QCoro::Task<StoryGraph> WorldGraphStore::ensureAiWorldGraph(QString workId, Transaction* outer) {
    auto ensure = [&](Transaction& tx) -> QCoro::Task<StoryGraph> {
        std::optional<StoryGraph> existing = co_await findWorldGraph(workId, &tx);
        if (existing) {
            co_return std::move(*existing);
        }
        co_return co_await createWorldGraphSeed(workId, std::nullopt, &tx);
    };
    co_return co_await db_->transaction(ensure, outer);
}

// A work without a world graph counts as disabled, and asking does not create the graph.
QCoro::Task<bool> WorldGraphStore::isWorldCategoryEnabled(QString switchKey, QString workId, Transaction* tx) {
    const std::optional<StoryGraph> graph = co_await findWorldGraph(std::move(workId), tx);
    if (!graph) {
        co_return false;
    }
    const Json payload = decodeStoredObject(graph->payloadJson);
    co_return worldSpecialCategoryEnabled(payload, switchKey.toStdString());
}

// ---- entries

QCoro::Task<StoryGraphNode> WorldGraphStore::createWorldEntry(WorldEntryDraft draft, Transaction& tx) {
    // The block comes first because the node stores its id. The payload is copied into the block
    // and only then moved into the node, so swapping the two steps would leave the block with a
    // moved-from payload.
    StoryBlockDraft block{.workId = draft.workId,
                          .chapterId = draft.chapterId,
                          .kind = kWgsWorldRule,
                          .title = draft.title,
                          .summary = draft.content,
                          .payload = draft.payload,
                          .sourceType = draft.sourceType,
                          .sourceRefs = draft.sourceRefs,
                          .sourceHash = std::nullopt};
    const StoryBlock created = co_await repository_.blocks().createBlock(std::move(block), &tx);
    StoryGraphNodeDraft node{.graphId = draft.graphId,
                             .blockId = created.id,
                             .nodeType = kWgsWorldRule,
                             .title = draft.title,
                             .payload = std::move(draft.payload),
                             .order = draft.sortOrder};
    co_return co_await repository_.graphs().createGraphNode(std::move(node), &tx);
}

QCoro::Task<StoryGraphNode> WorldGraphStore::createAiWorldEntry(WorldEntryCategory category, QString content,
                                                                QString graphId, qint64 sortOrder,
                                                                const StorySuggestion& suggestion, QString title,
                                                                Transaction& tx, Json extraPayload) {
    // Builds the standard payload of an entry made from a suggestion. The source chapter key is
    // present even when the suggestion has no chapter, with null as its value.
    Json payload = Json::object();
    payload["category"] = json::toUtf8(worldEntryCategoryName(category));
    payload["enabled"] = true;
    payload["content"] = json::toUtf8(content);
    payload["summary"] = json::toUtf8(content);
    payload["sourceType"] = "ai";
    payload["sourceChapterId"] = suggestion.chapterId ? Json(json::toUtf8(*suggestion.chapterId)) : Json(nullptr);
    payload["sourceSuggestionId"] = json::toUtf8(suggestion.id);
    // Extra keys are applied last and win: an extra "enabled": false replaces the true set above.
    // Anything that is not an object is ignored.
    if (extraPayload.is_object()) {
        for (auto it = extraPayload.begin(); it != extraPayload.end(); ++it) {
            payload[it.key()] = it.value();
        }
    }
    // The source refs name both the graph and the suggestion, so the entry can be traced back to
    // each.
    WorldEntryDraft entry{.workId = suggestion.workId,
                          .chapterId = suggestion.chapterId,
                          .graphId = graphId,
                          .title = title,
                          .content = content,
                          .payload = std::move(payload),
                          .sourceType = QStringLiteral("ai"),
                          .sourceRefs = {QStringLiteral("graph:") + graphId, QStringLiteral("suggestion:") + suggestion.id},
                          .sortOrder = sortOrder};
    co_return co_await createWorldEntry(std::move(entry), tx);
}

QCoro::Task<void> WorldGraphStore::updateWorldEntry(QString content, QString nodeId, Json payload, QString title,
                                                    Transaction* outer) {
    // Validation runs before the transaction is opened, so a title or content it throws on leads
    // to no write.
    repository_.blocks().validateWorldEntry(title, content);
    auto update = [&](Transaction& tx) -> QCoro::Task<void> {
        const StoryGraphNode node = co_await db_->selectSingle<StoryGraphNode>(sql::kWhereId, sqlArgs(nodeId), &tx);
        // An entry is editable only when both halves are there: a world_rule node with a non-empty
        // block id, and below that a block of the same kind. Otherwise it throws before either
        // half is changed.
        if (node.nodeType != kWgsWorldRule || !node.blockId || node.blockId->isEmpty()) {
            throw StateError(QStringLiteral("世界设定关联数据不存在"));
        }
        const std::optional<StoryBlock> block = co_await repository_.blocks().getBlock(*node.blockId, &tx);
        if (!block || block->kind != kWgsWorldRule) {
            throw StateError(QStringLiteral("世界设定正式数据不存在"));
        }
        std::optional<QString> newTitle(title);
        std::optional<QString> newSummary(content);
        // Block and node receive the same payload and title, while content becomes the block's
        // summary. Neither title nor content is merged into the payload here, so the caller must
        // supply a payload that already holds them, along with the category the grouping reads.
        co_await repository_.blocks().updateBlock(block->id, payload, newTitle, newSummary, std::nullopt, &tx);
        std::optional<Json> nodePayload(payload);
        co_await repository_.graphs().updateGraphNode(nodeId, newTitle, std::move(nodePayload), std::nullopt, &tx);
    };
    co_await db_->transaction(update, outer);
}

// Reorders an entry within its siblings by handing the group's existing sort orders out again.
// With A, B, C at 2, 5, 9, moving C to index 0 gives C 2, A 5, B 9, so the group as a whole keeps
// its set of values.
QCoro::Task<void> WorldGraphStore::moveWorldEntryToIndex(QString nodeId, qint64 targetIndex, Transaction* outer) {
    auto move = [&](Transaction& tx) -> QCoro::Task<void> {
        const std::optional<StoryGraphNode> node =
            co_await db_->selectFirst<StoryGraphNode>(sql::kWhereId, sqlArgs(nodeId), &tx);
        if (!node || node->nodeType != kWgsWorldRule) {
            throw StateError(QStringLiteral("世界条目不存在。"));
        }
        const StoryGraphBundle bundle = co_await repository_.graphs().getGraphBundle(node->graphId, &tx);
        const WorldEntryCategory category = worldCategoryOf(*node);
        const bool faction = category == WorldEntryCategory::faction;
        // Factions are ordered within their region; for other categories the whole category is one
        // group.
        const std::optional<QString> region = faction ? regionOf(bundle, node->id) : std::nullopt;
        std::vector<StoryGraphNode> siblings = entriesOf(bundle, category);
        if (faction) {
            // Two empty regions compare equal, so factions without a region form a group of their
            // own.
            std::erase_if(siblings, [&](const StoryGraphNode& sibling) { return regionOf(bundle, sibling.id) != region; });
        }
        std::sort(siblings.begin(), siblings.end(), wgsSortBefore);
        const auto at = std::find_if(siblings.begin(), siblings.end(),
                                     [&](const StoryGraphNode& sibling) { return sibling.id == node->id; });
        const qint64 from = at - siblings.begin();
        // The group contains the moved node, so the upper bound is at least 0, as std::clamp needs
        // its bounds in order. With 4 siblings, -3 becomes 0 and 99 becomes 3.
        const qint64 to = std::clamp<qint64>(targetIndex, 0, static_cast<qint64>(siblings.size()) - 1);
        if (from == to) {
            co_return;
        }
        // The orders are saved before the list is rearranged, since they belong to positions and
        // not to nodes.
        std::vector<qint64> orders;
        for (const StoryGraphNode& sibling : siblings) {
            orders.push_back(sibling.sortOrder);
        }
        StoryGraphNode moved = siblings[static_cast<size_t>(from)];
        siblings.erase(siblings.begin() + from);
        // The target index refers to the list after removal: moving A from 0 to 2 in A, B, C first
        // leaves B, C and then gives B, C, A.
        siblings.insert(siblings.begin() + to, std::move(moved));
        for (size_t i = 0; i < siblings.size(); ++i) {
            std::optional<qint64> order(orders[i]);
            // Every sibling is written, including those whose order stays the same; title and
            // payload are passed as absent.
            co_await repository_.graphs().updateGraphNode(siblings[i].id, std::nullopt, std::nullopt, order, &tx);
        }
    };
    co_await db_->transaction(move, outer);
}

// ---- constraint entries

QCoro::Task<void> WorldGraphStore::syncWorldFactionConstraint(QString factionGraphId, QString workId,
                                                              Transaction* tx) {
    co_await syncConstraint(WorldConstraintKind::faction, std::move(factionGraphId), std::move(workId), tx);
}

QCoro::Task<void> WorldGraphStore::syncWorldPowerConstraint(QString powerGraphId, QString workId, Transaction* tx) {
    co_await syncConstraint(WorldConstraintKind::power, std::move(powerGraphId), std::move(workId), tx);
}

// Mirrors the first graph of the given kind that listGraphs returns, and does nothing when the
// work has none.
QCoro::Task<void> WorldGraphStore::syncFirstMirroredGraph(WorldConstraintKind kind, QString workId,
                                                          Transaction& tx) {
    const QString wanted = QString::fromUtf8(wgsTexts(kind).kind);
    const std::vector<StoryGraph> graphs = co_await repository_.graphs().listGraphs(workId, &tx);
    const auto found =
        std::find_if(graphs.begin(), graphs.end(), [&](const StoryGraph& graph) { return graph.kind == wanted; });
    if (found != graphs.end()) {
        co_await syncConstraint(kind, found->id, workId, &tx);
    }
}

// Writes the entry that shows a faction or power graph inside the world graph, updating it if
// present and adding it if not. It returns quietly when the work has no world graph or the
// mirrored graph does not exist; it does not seed a world graph.
QCoro::Task<void> WorldGraphStore::syncConstraint(WorldConstraintKind kind, QString mirroredGraphId, QString workId,
                                                  Transaction* outer) {
    const WgsConstraintTexts& texts = wgsTexts(kind);
    auto sync = [&](Transaction& tx) -> QCoro::Task<void> {
        const std::optional<StoryGraph> world = co_await findWorldGraph(workId, &tx);
        if (!world) {
            co_return;
        }
        const StoryGraphBundle bundle = co_await repository_.graphs().getGraphBundle(world->id, &tx);
        const std::optional<StoryGraph> mirrored =
            co_await db_->selectFirst<StoryGraph>(sql::kWhereId, sqlArgs(mirroredGraphId), &tx);
        if (!mirrored) {
            co_return;
        }
        const StoryGraphNode* existing = nullptr;
        Json existingPayload = Json::object();
        // The entry is found by its constraintKind and not by the mirrored graph's id. Syncing a
        // second graph of the same kind therefore rewrites the same entry instead of adding
        // another.
        for (const StoryGraphNode& node : bundle.nodes) {
            Json payload = decodeStoredObject(node.payloadJson);
            const auto found = payload.find("constraintKind");
            if (found != payload.end() && found->is_string() && found->get<std::string>() == texts.kind) {
                // Points into the bundle, which is const and lives to the end of the lambda, so
                // the pointer stays valid for the updates below.
                existing = &node;
                existingPayload = std::move(payload);
                break;
            }
        }
        // Only nodes of the counted type are included, so other nodes of the mirrored graph do not
        // raise the number. COUNT gives one row even when nothing matches, which is why the first
        // cell can be read directly.
        const database::SqlResult counted = co_await db_->select(
            QStringLiteral("SELECT COUNT(*) FROM story_graph_nodes WHERE graph_id = ? AND node_type = ?"),
            sqlArgs(mirrored->id, texts.countedNodeType), &tx);
        const qint64 count = std::get<qint64>(counted.rows.at(0).at(0));
        const QString title = mirrored->title;
        const QString content = texts.prefix + title + texts.middle + QString::number(count) + texts.suffix;
        // Holds just the keys this sync owns. Keys left out, such as category or enabled, are not
        // reset when it is merged into a stored payload.
        Json payload = Json::object();
        payload["constraintKind"] = texts.kind;
        payload[texts.idKey] = json::toUtf8(mirrored->id);
        payload[texts.titleKey] = json::toUtf8(title);
        payload[texts.countKey] = count;
        payload["content"] = json::toUtf8(content);
        payload["summary"] = json::toUtf8(content);
        payload["sourceType"] = "auto";
        payload["color"] = texts.color;
        if (existing == nullptr) {
            // The sort order is the number of nodes of all types in the world graph: with 12 nodes
            // the new entry gets 12.
            WorldEntryDraft entry{.workId = workId,
                                  .chapterId = std::nullopt,
                                  .graphId = world->id,
                                  .title = title,
                                  .content = content,
                                  .payload = std::move(payload),
                                  .sourceType = QStringLiteral("auto"),
                                  .sourceRefs = {QStringLiteral("graph:") + mirrored->id,
                                                 QStringLiteral("graph:") + world->id},
                                  .sortOrder = static_cast<qint64>(bundle.nodes.size())};
            co_await createWorldEntry(std::move(entry), tx);
            co_return;
        }
        // Owned keys overwrite and the rest survive: a stored "enabled": false with factionCount 2
        // keeps the false and gets factionCount 3 once there are three factions.
        for (auto it = payload.begin(); it != payload.end(); ++it) {
            existingPayload[it.key()] = it.value();
        }
        std::optional<QString> label(title);
        std::optional<Json> merged(existingPayload);
        // No order is passed, so syncing does not ask for a new position.
        co_await repository_.graphs().updateGraphNode(existing->id, label, merged, std::nullopt, &tx);
        // The block is optional here: with no block id or no block row, only the node is updated,
        // whereas updateWorldEntry throws in that case.
        if (existing->blockId) {
            const std::optional<StoryBlock> block = co_await repository_.blocks().getBlock(*existing->blockId, &tx);
            if (block) {
                std::optional<QString> sourceType(QStringLiteral("auto"));
                std::optional<QString> summary(content);
                co_await repository_.blocks().updateBlockRecord(block->id, merged, sourceType, summary, label, &tx);
            }
        }
    };
    co_await db_->transaction(sync, outer);
}

}  // namespace quillory::story

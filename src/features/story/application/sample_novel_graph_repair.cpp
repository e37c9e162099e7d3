/*
 * Fills in the story graphs a sample work lacks, writing blocks, graph nodes and edges through the
 * shared StoryRepository. repair picks one of two paths: an analysis seed, whose content is
 * written out here row by row, or template ids, which are handed to the repository's own seeders.
 * Both paths first list the graphs the work has and work from their kinds, so a kind already
 * listed is not created again. The rhythm tree comes before the bond graph in both, because the
 * bond graph refers to it. On the analysis path an existing world graph is still topped up with
 * power stages, regions and factions it does not hold yet, matched by trimmed label.
 */
#include "features/story/application/sample_novel_graph_repair.h"

#include "core/text.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/faction_graph_store.h"
#include "features/story/data/power_graph_store.h"
#include "features/story/data/story_character_profile.h"
#include "features/story/data/story_design_graph_seeds.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/world_graph_store.h"
#include "features/story/domain/work_source_types.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <exception>

namespace quillory::story {
namespace {

Q_LOGGING_CATEGORY(lcRepair, "quillory.story.sample_graphs")

const QString kRhythmTree = QStringLiteral("rhythm_tree");
const QString kWorld = QStringLiteral("world");
const QString kBond = QStringLiteral("bond");
const QString kPower = QStringLiteral("power");
const QString kFaction = QStringLiteral("faction");
// Block kind and node type shared by all world entries written here: rules, growth stages, regions
// and factions. Only the payload's category tells them apart.
const QString kRepairWorldRule = QStringLiteral("world_rule");
// Prefix of a sourceRefs entry; the id follows directly, so graph id "g7" gives "graph:g7".
const QString kGraphRef = QStringLiteral("graph:");
const QString kCharacterRef = QStringLiteral("character:");
// Held as qint64 because an opaque ARGB value exceeds the largest signed 32-bit number.
constexpr qint64 kProtagonistColor = 4284190191;  // opaque FF5B8DEF

// JSON strings are UTF-8 std::string while the rest of the code uses QString, so each text going
// into a payload passes through here.
std::string utf8(const QString& text) { return json::toUtf8(text); }

// Starts from an explicit array so that an empty list is stored as [] and not as null.
json::Json textArray(const QStringList& texts) {
    json::Json array = json::Json::array();
    for (const QString& text : texts) {
        array.push_back(utf8(text));
    }
    return array;
}

// A missing category, or one that is not a string, counts as "rule", so a node with an empty
// payload is treated as a plain rule.
QString categoryOf(const database::StoryGraphNode& node) {
    const json::Json payload = decodeStoredObject(node.payloadJson);
    const auto found = payload.find("category");
    return found != payload.end() && found->is_string() ? json::toQString(found->get<std::string>())
                                                        : QStringLiteral("rule");
}

// Both tests are needed: the node type alone would also match entries of the other categories.
bool isEntryOf(const database::StoryGraphNode& node, const QString& category) {
    return node.nodeType == kRepairWorldRule && categoryOf(node) == category;
}

// Sort orders run separately for each category: growth nodes at 0, 1 and 4 give 5, and a category
// without nodes starts at 0. It compares the category alone, not the node type.
qint64 nextOrderOf(const std::vector<database::StoryGraphNode>& nodes, const QString& category) {
    std::optional<qint64> highest;
    for (const database::StoryGraphNode& node : nodes) {
        if (categoryOf(node) == category) {
            // value_or makes the first match compare with itself, so no artificial starting value
            // can win over a real order.
            highest = std::max(highest.value_or(node.sortOrder), node.sortOrder);
        }
    }
    return highest ? *highest + 1 : 0;
}

// Both ends of the range are inclusive: chapters 5 to 9 give a chapterCount of 5. order is the
// zero-based position among siblings, which differs from the graph node's own order.
json::Json rangePayload(const char* level, int start, int end, int order) {
    json::Json payload = json::Json::object();
    payload["level"] = level;
    payload["startChapter"] = start;
    payload["endChapter"] = end;
    payload["chapterCount"] = end - start + 1;
    payload["order"] = order;
    return payload;
}

// The node's payload holds just its level and a pointer to the block as source; the chapter range
// is written to the block's payload, so there is one copy of it.
json::Json nodeSourcePayload(const char* level) {
    json::Json payload = json::Json::object();
    payload["source"] = "block";
    payload["level"] = level;
    return payload;
}

// role is the free text for this graph, while roleTier is the profile's own tier in its storage
// form; the two may differ. The colour is passed in because the profile is not its source here.
json::Json characterPayload(const StoryCharacterProfile& profile, qint64 color, const QString& role) {
    json::Json payload = json::Json::object();
    payload["characterName"] = utf8(profile.name);
    payload["color"] = color;
    payload["role"] = utf8(role);
    payload["roleTier"] = utf8(storyCharacterRoleTierStorageValue(profile.roleTier));
    payload["characterBlockId"] = utf8(profile.characterBlockId);
    payload["summary"] = utf8(profile.summary);
    payload["mentionCount"] = profile.mentionCount;
    return payload;
}

StoryCharacterProfile profileOf(const database::StoryBlock& block) {
    return StoryCharacterProfile::fromBlock(block, decodeStoredObject(block.payloadJson));
}

}  // namespace

// systemLanguage_ is used only when the template path has to create a world graph; the analysis
// path takes its titles from labels chosen by work id.
ModelEssayGraphRepair::ModelEssayGraphRepair(std::shared_ptr<StoryRepository> story,
                                             std::optional<QString> systemLanguage)
    : story_(std::move(story)), systemLanguage_(std::move(systemLanguage)) {}

// The arguments are taken by value so that they live in the coroutine's frame across suspensions.
// The steps below take references to them, which holds because each step is awaited before this
// frame ends.
QCoro::Task<void> ModelEssayGraphRepair::repair(std::optional<ModelEssayAnalysisSeed> seed,
                                                std::optional<ModelEssayGraphs> graphs, QString workId) {
    if (!seed && !graphs) {
        co_return;
    }
    try {
        // The analysis seed wins when both are given; the templates are then ignored.
        if (seed) {
            co_await ensureAnalysisGraphs(*seed, workId);
        } else {
            co_await seedTemplateGraphs(*graphs, workId);
        }
    } catch (const std::exception& error) {
        // A standard exception ends the remaining steps and goes no further than this log line, so
        // the caller cannot tell a stopped repair from a finished one. Nothing written before the
        // failure is undone here.
        qCWarning(lcRepair) << "graph repair of" << workId << "stopped:" << error.what();
    }
}

// kinds is a running record: it starts with what the work has and grows after each seeding, so
// later steps see what earlier ones made.
QCoro::Task<void> ModelEssayGraphRepair::seedTemplateGraphs(const ModelEssayGraphs& graphs, const QString& workId) {
    const std::vector<database::StoryGraph> existing = co_await story_->graphs().listGraphs(workId);
    QSet<QString> kinds;
    for (const database::StoryGraph& graph : existing) {
        kinds.insert(graph.kind);
    }
    // An absent config, an absent id and a blank id all mean that no template was chosen, and the
    // step is skipped.
    const auto templateOf = [](const std::optional<ModelEssayGraphConfig>& config) -> std::optional<QString> {
        if (!config || !config->templateId || text::isBlank(*config->templateId)) {
            return std::nullopt;
        }
        return config->templateId;
    };
    if (const std::optional<QString> id = templateOf(graphs.rhythmTree); id && !kinds.contains(kRhythmTree)) {
        co_await story_->designSeeds().createRhythmGraphSeed(*id, workId);
        kinds.insert(kRhythmTree);
    }
    // Both seed into the world graph, making it in the system language when
    // it is missing, so the world step must not make a second one.
    if (const std::optional<QString> id = templateOf(graphs.power); id && !kinds.contains(kPower)) {
        const database::StoryGraph world = co_await story_->powers().createPowerGraphSeed(*id, workId);
        kinds.insert(kPower);
        // The seeder returns the graph it wrote into. Recording that graph's kind is what makes
        // the world step below skip its work.
        kinds.insert(world.kind);
    }
    if (const std::optional<QString> id = templateOf(graphs.faction); id && !kinds.contains(kFaction)) {
        const database::StoryGraph world = co_await story_->factions().createFactionGraphSeed(*id, workId);
        kinds.insert(kFaction);
        kinds.insert(world.kind);
    }
    // This step needs no template id, and it must follow power and faction: run first, it would
    // create the world graph before they had the chance to.
    if (graphs.world && !kinds.contains(kWorld)) {
        co_await story_->worlds().createWorldGraphSeed(workId, systemLanguage_);
        kinds.insert(kWorld);
    }
    // The bond graph is seeded only if a rhythm tree was there at the start or was made above,
    // which is why this step is last.
    if (const std::optional<QString> id = templateOf(graphs.bond);
        id && !kinds.contains(kBond) && kinds.contains(kRhythmTree)) {
        co_await story_->bonds().createBondGraphSeed(*id, workId);
    }
}

QCoro::Task<void> ModelEssayGraphRepair::ensureAnalysisGraphs(const ModelEssayAnalysisSeed& seed,
                                                              const QString& workId) {
    const std::vector<database::StoryGraph> graphs = co_await story_->graphs().listGraphs(workId);
    QSet<QString> kinds;
    std::optional<QString> worldGraphId;
    for (const database::StoryGraph& graph : graphs) {
        kinds.insert(graph.kind);
        // With several world graphs, the first one listed receives the additions.
        if (graph.kind == kWorld && !worldGraphId) {
            worldGraphId = graph.id;
        }
    }
    // Must precede createGrowthGraph, which looks the rhythm tree up again and links events to its
    // nodes.
    if (!kinds.contains(kRhythmTree)) {
        co_await createRhythmGraph(seed, workId);
        kinds.insert(kRhythmTree);
    }
    if (!worldGraphId) {
        worldGraphId = co_await createWorldGraph(seed, workId);
        kinds.insert(kWorld);
    }
    // These two run for an old world graph as well as a new one. Each loads the graph's nodes
    // afresh and adds only what is not there, so repeating them creates no second entry for the
    // same label.
    co_await addPowerStages(seed, *worldGraphId, workId);
    co_await addRegionsAndFactions(seed, *worldGraphId, workId);
    // An existing bond graph is left as it is: unlike the world graph, it is not topped up with
    // missing characters or events.
    if (!kinds.contains(kBond)) {
        co_await createGrowthGraph(seed, workId);
    }
}

QCoro::Task<void> ModelEssayGraphRepair::createRhythmGraph(const ModelEssayAnalysisSeed& seed,
                                                           const QString& workId) {
    // Read before the first write, so a failed lookup leaves no graph without content.
    const database::StoryWork work = co_await story_->getWorkOrThrow(workId);
    const ModelEssayAnalysisLabels labels = ModelEssayAnalysisLabels::forWorkId(workId);
    // The book's length is the number of chapter summaries: 120 summaries give a book range of 1
    // to 120.
    const int chapterCount = static_cast<int>(seed.chapterSummaries.size());

    json::Json graphPayload = json::Json::object();
    graphPayload["schemaVersion"] = 1;
    graphPayload["sourceType"] = utf8(kModelEssaySourceType);
    graphPayload["plannedChapterCount"] = chapterCount;
    StoryGraphDraft graphDraft{.workId = workId,
                               .kind = kRhythmTree,
                               .title = labels.rhythm,
                               .status = QStringLiteral("draft"),
                               .payload = std::move(graphPayload)};
    const database::StoryGraph graph = co_await story_->graphs().createGraph(std::move(graphDraft));

    // Each level of the tree is a pair: the block carries the text and range, and the node places
    // it in the graph. The order is fixed by the ids, since the node needs the block's id and the
    // edge needs both nodes' ids.
    StoryBlockDraft bookBlockDraft{.workId = workId,
                                   .chapterId = std::nullopt,
                                   .kind = QStringLiteral("rhythm_book"),
                                   .title = work.title,
                                   .summary = seed.rhythmSummary,
                                   .payload = rangePayload("book", 1, chapterCount, 0),
                                   .sourceType = kModelEssaySourceType};
    const database::StoryBlock bookBlock = co_await story_->blocks().createBlock(std::move(bookBlockDraft));
    StoryGraphNodeDraft bookNodeDraft{.graphId = graph.id,
                                      .blockId = bookBlock.id,
                                      .nodeType = QStringLiteral("rhythm_book"),
                                      .title = work.title,
                                      .payload = nodeSourcePayload("book"),
                                      .order = 0};
    const database::StoryGraphNode bookNode =
        co_await story_->graphs().createGraphNode(std::move(bookNodeDraft));

    for (qsizetype i = 0; i < seed.rhythmMajors.size(); ++i) {
        const ModelEssayRhythmMajorSeed& major = seed.rhythmMajors.at(i);
        StoryBlockDraft majorBlockDraft{
            .workId = workId,
            .chapterId = std::nullopt,
            .kind = QStringLiteral("rhythm_major"),
            .title = major.title,
            .summary = major.summary,
            .payload = rangePayload("major", major.startChapter, major.endChapter, static_cast<int>(i)),
            .sourceType = kModelEssaySourceType};
        const database::StoryBlock majorBlock =
            co_await story_->blocks().createBlock(std::move(majorBlockDraft));
        // The book node has order 0, so majors start at 1. The first major therefore has order 0
        // in its block payload but order 1 as a node.
        StoryGraphNodeDraft majorNodeDraft{.graphId = graph.id,
                                           .blockId = majorBlock.id,
                                           .nodeType = QStringLiteral("rhythm_major"),
                                           .title = major.title,
                                           .payload = nodeSourcePayload("major"),
                                           .order = i + 1};
        const database::StoryGraphNode majorNode =
            co_await story_->graphs().createGraphNode(std::move(majorNodeDraft));
        StoryGraphEdgeDraft bookEdge{.graphId = graph.id,
                                     .fromNodeId = bookNode.id,
                                     .toNodeId = majorNode.id,
                                     .edgeType = QStringLiteral("book_to_major")};
        co_await story_->graphs().createGraphEdge(std::move(bookEdge));

        for (qsizetype j = 0; j < major.minors.size(); ++j) {
            const ModelEssayRhythmMinorSeed& minor = major.minors.at(j);
            json::Json minorPayload =
                rangePayload("minor", minor.startChapter, minor.endChapter, static_cast<int>(j));
            // Records the parent at block level too, so the major can be found from the minor's
            // block without following the graph's edges.
            minorPayload["parentBlockId"] = utf8(majorBlock.id);
            StoryBlockDraft minorBlockDraft{.workId = workId,
                                            .chapterId = std::nullopt,
                                            .kind = QStringLiteral("rhythm_minor"),
                                            .title = minor.title,
                                            .summary = minor.summary,
                                            .payload = std::move(minorPayload),
                                            .sourceType = kModelEssaySourceType};
            const database::StoryBlock minorBlock =
                co_await story_->blocks().createBlock(std::move(minorBlockDraft));
            // Each major gets a band of a hundred: the third minor (j = 2) of the second major (i
            // = 1) gets 2 * 100 + 2 = 202. The bands stay apart with up to 100 minors to a major,
            // and above the majors' own orders while there are fewer than 100 majors.
            StoryGraphNodeDraft minorNodeDraft{.graphId = graph.id,
                                               .blockId = minorBlock.id,
                                               .nodeType = QStringLiteral("rhythm_minor"),
                                               .title = minor.title,
                                               .payload = nodeSourcePayload("minor"),
                                               .order = (i + 1) * 100 + j};
            const database::StoryGraphNode minorNode =
                co_await story_->graphs().createGraphNode(std::move(minorNodeDraft));
            StoryGraphEdgeDraft majorEdge{.graphId = graph.id,
                                          .fromNodeId = majorNode.id,
                                          .toNodeId = minorNode.id,
                                          .edgeType = QStringLiteral("major_to_minor")};
            co_await story_->graphs().createGraphEdge(std::move(majorEdge));
        }
    }
}

// Writes the graph with the seed's rules only and returns its id. The caller adds power stages,
// regions and factions afterwards, so they are also added when the graph already existed.
QCoro::Task<QString> ModelEssayGraphRepair::createWorldGraph(const ModelEssayAnalysisSeed& seed,
                                                             const QString& workId) {
    const ModelEssayAnalysisLabels labels = ModelEssayAnalysisLabels::forWorkId(workId);
    json::Json graphPayload = json::Json::object();
    graphPayload["schemaVersion"] = 1;
    // Counts the rules alone; the growth, region and faction entries added later do not change it.
    graphPayload["ruleCount"] = seed.worldRules.size();
    graphPayload["growthEnabled"] = true;
    graphPayload["factionEnabled"] = true;
    graphPayload["sourceType"] = utf8(kModelEssaySourceType);
    StoryGraphDraft graphDraft{.workId = workId,
                               .kind = kWorld,
                               .title = labels.world,
                               .status = QStringLiteral("draft"),
                               .payload = std::move(graphPayload)};
    const database::StoryGraph graph = co_await story_->graphs().createGraph(std::move(graphDraft));

    for (qsizetype i = 0; i < seed.worldRules.size(); ++i) {
        const ModelEssayWorldRuleSeed& rule = seed.worldRules.at(i);
        json::Json payload = json::Json::object();
        payload["content"] = utf8(rule.content);
        payload["summary"] = utf8(rule.content);
        payload["category"] = "rule";
        payload["scope"] = "global";
        payload["enabled"] = true;
        // This is the payload's own source mark. addWorldEntry gives the block's separate
        // sourceType field kModelEssaySourceType, and since rules do not pass through
        // markImportedNodeSource, the payload keeps "ai".
        payload["sourceType"] = "ai";
        payload["tags"] = json::Json::array();
        // A new graph has no entries, so the rule's index serves directly as its order; the top-up
        // methods have to ask nextOrderOf instead.
        WorldEntry entry{.workId = workId, .graphId = graph.id, .title = rule.title, .content = rule.content,
                         .payload = std::move(payload), .order = i, .sourceRefs = QStringList{kGraphRef + graph.id}};
        co_await addWorldEntry(std::move(entry));
    }
    QString id = graph.id;
    co_return id;
}

// Adds the stages whose trimmed title is not yet the label of a growth entry. Existing stages are
// not updated, even when the seed's content or power value differs.
QCoro::Task<void> ModelEssayGraphRepair::addPowerStages(const ModelEssayAnalysisSeed& seed,
                                                        const QString& worldGraphId, const QString& workId) {
    if (seed.powerStages.isEmpty()) {
        co_return;
    }
    const StoryGraphBundle bundle = co_await story_->graphs().getGraphBundle(worldGraphId);
    const QString growth = QStringLiteral("growth");
    QSet<QString> known;
    for (const database::StoryGraphNode& node : bundle.nodes) {
        if (isEntryOf(node, growth)) {
            known.insert(text::trimmed(node.label));
        }
    }
    // Taken once from the loaded nodes and then counted on locally, which saves reloading the
    // graph after each insert.
    qint64 nextOrder = nextOrderOf(bundle.nodes, growth);
    for (const ModelEssayPowerStageSeed& stage : seed.powerStages) {
        const QString key = text::trimmed(stage.title);
        if (known.contains(key)) {
            continue;
        }
        // Added before the write so that a repeat within the seed is skipped too: after "Core", a
        // second stage titled " Core " finds its key here. The stored title stays untrimmed; a
        // later run trims it again when comparing.
        known.insert(key);
        json::Json payload = json::Json::object();
        payload["category"] = "growth";
        payload["enabled"] = true;
        payload["content"] = utf8(stage.content);
        payload["summary"] = utf8(stage.content);
        payload["powerValue"] = stage.powerValue;
        payload["characterCount"] = stage.characterNames.size();
        payload["characterNames"] = textArray(stage.characterNames);
        payload["sourceType"] = utf8(kModelEssaySourceType);
        // The payload is copied into the entry, not moved, because markImportedNodeSource needs it
        // again below.
        WorldEntry entry{.workId = workId, .graphId = worldGraphId, .title = stage.title, .content = stage.content,
                         .payload = payload, .order = nextOrder, .sourceRefs = QStringList{kGraphRef + worldGraphId}};
        const database::StoryGraphNode node = co_await addWorldEntry(std::move(entry));
        co_await markImportedNodeSource(node.id, node.blockId, std::move(payload));
        // Advanced only for stages really added, so skipped ones leave no gap: with a highest
        // order of 2 and seed stages A (known), B and C, B gets 3 and C gets 4.
        ++nextOrder;
    }
}

// Regions map to node ids because factions must be attached to them, while for factions it is
// enough to know that the name exists.
QCoro::Task<void> ModelEssayGraphRepair::addRegionsAndFactions(const ModelEssayAnalysisSeed& seed,
                                                               const QString& worldGraphId,
                                                               const QString& workId) {
    if (seed.factionRegions.isEmpty()) {
        co_return;
    }
    const StoryGraphBundle bundle = co_await story_->graphs().getGraphBundle(worldGraphId);
    const QString region = QStringLiteral("region");
    const QString faction = QStringLiteral("faction");
    QHash<QString, QString> regionNodes;
    QSet<QString> knownFactions;
    for (const database::StoryGraphNode& node : bundle.nodes) {
        if (isEntryOf(node, region)) {
            // If two region entries share a trimmed label, the later one in the bundle replaces
            // the earlier and receives the factions.
            regionNodes.insert(text::trimmed(node.label), node.id);
        } else if (isEntryOf(node, faction)) {
            knownFactions.insert(text::trimmed(node.label));
        }
    }
    // Regions and factions are numbered independently, so a region and a faction can have the same
    // order in one graph.
    qint64 nextRegionOrder = nextOrderOf(bundle.nodes, region);
    qint64 nextFactionOrder = nextOrderOf(bundle.nodes, faction);
    for (const ModelEssayFactionRegionSeed& regionSeed : seed.factionRegions) {
        const QString regionKey = text::trimmed(regionSeed.title);
        // value gives an empty string for an unknown key, so an empty id means that the region
        // must be created. An existing region is reused unchanged, and its factions are still
        // processed.
        QString regionNodeId = regionNodes.value(regionKey);
        if (regionNodeId.isEmpty()) {
            json::Json payload = json::Json::object();
            payload["category"] = "region";
            payload["enabled"] = true;
            payload["content"] = utf8(regionSeed.content);
            payload["summary"] = utf8(regionSeed.content);
            payload["sourceType"] = utf8(kModelEssaySourceType);
            WorldEntry entry{.workId = workId, .graphId = worldGraphId, .title = regionSeed.title,
                             .content = regionSeed.content, .payload = payload, .order = nextRegionOrder,
                             .sourceRefs = QStringList{kGraphRef + worldGraphId}};
            const database::StoryGraphNode node = co_await addWorldEntry(std::move(entry));
            regionNodeId = node.id;
            // A second seed region with the same trimmed title then reuses this node, and its
            // factions join the same region.
            regionNodes.insert(regionKey, regionNodeId);
            co_await markImportedNodeSource(node.id, node.blockId, std::move(payload));
            ++nextRegionOrder;
        }
        for (const ModelEssayFactionSeed& factionSeed : regionSeed.factions) {
            const QString factionKey = text::trimmed(factionSeed.name);
            // Names are compared across the whole world graph, not within the region. A faction
            // listed under two regions is created under the first and skipped under the second,
            // and one that already exists keeps its content and region.
            if (knownFactions.contains(factionKey)) {
                continue;
            }
            knownFactions.insert(factionKey);
            json::Json payload = json::Json::object();
            payload["category"] = "faction";
            payload["enabled"] = true;
            payload["content"] = utf8(factionSeed.content);
            payload["summary"] = utf8(factionSeed.content);
            payload["alignment"] = utf8(factionAlignmentStorageValue(factionSeed.alignment));
            payload["influence"] = factionSeed.influence;
            // New factions start with no characters linked, so both lists and the count are
            // written as empty together and agree with each other.
            payload["characterIds"] = json::Json::array();
            payload["characterNames"] = json::Json::array();
            payload["characterCount"] = 0;
            payload["sourceType"] = utf8(kModelEssaySourceType);
            // The references name the region's node as well as the graph, so the region has to
            // exist before its factions are written.
            WorldEntry entry{
                .workId = workId, .graphId = worldGraphId, .title = factionSeed.name,
                .content = factionSeed.content, .payload = payload, .order = nextFactionOrder,
                .sourceRefs = QStringList{kGraphRef + worldGraphId, QStringLiteral("graph_node:") + regionNodeId}};
            const database::StoryGraphNode node = co_await addWorldEntry(std::move(entry));
            std::optional<QString> regionId(regionNodeId);
            // The link is made by a separate call because it needs the faction's node id, which
            // exists only after the insert.
            co_await story_->graphs().setWorldFactionRegion(node.id, worldGraphId, std::move(regionId));
            co_await markImportedNodeSource(node.id, node.blockId, std::move(payload));
            ++nextFactionOrder;
        }
    }
}

// Builds the bond graph with the growth axis: one protagonist, a timeline node, the seed's
// characters around the protagonist, and each character's events. The checks for a rhythm tree and
// for character profiles come before any write, so a work lacking either gets no graph at all.
QCoro::Task<void> ModelEssayGraphRepair::createGrowthGraph(const ModelEssayAnalysisSeed& seed,
                                                           const QString& workId) {
    // Listed again because the caller may have created the rhythm tree since its own listing.
    const std::vector<database::StoryGraph> graphs = co_await story_->graphs().listGraphs(workId);
    const auto rhythm = std::find_if(graphs.begin(), graphs.end(), [](const database::StoryGraph& graph) {
        return graph.kind == kRhythmTree;
    });
    if (rhythm == graphs.end()) {
        co_return;
    }
    const QString rhythmGraphId = rhythm->id;
    const std::vector<StoryCharacterProfile> profiles =
        co_await story_->characters().listCharacterProfiles(workId);
    if (profiles.empty()) {
        co_return;
    }
    const auto lead =
        std::find_if(profiles.begin(), profiles.end(), [](const StoryCharacterProfile& profile) {
            return profile.roleTier == StoryCharacterRoleTier::lead;
        });
    // The first profile of the lead tier is the protagonist; without one, the first profile of any
    // tier stands in. front() is valid because an empty list has already returned.
    const StoryCharacterProfile protagonist = lead != profiles.end() ? *lead : profiles.front();

    const StoryGraphBundle rhythmBundle = co_await story_->graphs().getGraphBundle(rhythmGraphId);
    // Events name their rhythm point by text, so minors are indexed by exact label, untrimmed. For
    // minors with the same label the last one in the bundle wins.
    QHash<QString, QString> minorByLabel;
    for (const database::StoryGraphNode& node : rhythmBundle.nodes) {
        if (node.nodeType == QStringLiteral("rhythm_minor")) {
            minorByLabel.insert(node.label, node.id);
        }
    }

    const ModelEssayAnalysisLabels labels = ModelEssayAnalysisLabels::forWorkId(workId);
    json::Json graphPayload = json::Json::object();
    graphPayload["schemaVersion"] = 1;
    graphPayload["axis"] = "growth";
    graphPayload["protagonistName"] = utf8(protagonist.name);
    graphPayload["rhythmGraphId"] = utf8(rhythmGraphId);
    StoryGraphDraft graphDraft{.workId = workId,
                               .kind = kBond,
                               .title = labels.growth,
                               .status = QStringLiteral("draft"),
                               .payload = std::move(graphPayload)};
    const database::StoryGraph graph = co_await story_->graphs().createGraph(std::move(graphDraft));

    // One payload serves both the block and the node: the block draft takes a copy, and the node
    // draft then takes the original by move. Swapping these steps would leave the block with a
    // moved-from payload.
    json::Json protagonistPayload =
        characterPayload(protagonist, kProtagonistColor, QStringLiteral("protagonist"));
    StoryBlockDraft protagonistBlockDraft{
        .workId = workId,
        .chapterId = std::nullopt,
        .kind = QStringLiteral("bond_protagonist"),
        .title = protagonist.name,
        .summary = QStringLiteral("人物关系主角：") + protagonist.name,
        .payload = protagonistPayload,
        .sourceType = kModelEssaySourceType,
        .sourceRefs = QStringList{kGraphRef + graph.id, kCharacterRef + protagonist.characterBlockId}};
    const database::StoryBlock protagonistBlock =
        co_await story_->blocks().createBlock(std::move(protagonistBlockDraft));
    StoryGraphNodeDraft protagonistNodeDraft{.graphId = graph.id,
                                             .blockId = protagonistBlock.id,
                                             .nodeType = QStringLiteral("bond_protagonist"),
                                             .title = protagonist.name,
                                             .payload = std::move(protagonistPayload),
                                             .order = 0};
    const database::StoryGraphNode protagonistNode =
        co_await story_->graphs().createGraphNode(std::move(protagonistNodeDraft));
    // The timeline node has no block and is given no order here. The protagonist has order 0 and
    // characters start at 2.
    co_await story_->graphs().createRawGraphNode(graph.id, labels.timeline);

    for (qsizetype i = 0; i < seed.growthCharacters.size(); ++i) {
        const ModelEssayGrowthCharacterSeed& character = seed.growthCharacters.at(i);
        // Characters are matched by name among those of the work. One without a record is skipped
        // along with all its events.
        const std::optional<database::StoryBlock> record =
            co_await story_->characters().findCharacterByName(character.characterName, workId);
        if (!record) {
            continue;
        }
        const StoryCharacterProfile profile = profileOf(*record);
        const qint64 color = character.color;
        json::Json payload = characterPayload(profile, color, character.role);
        StoryBlockDraft blockDraft{
            .workId = workId,
            .chapterId = std::nullopt,
            .kind = QStringLiteral("bond_character"),
            .title = character.characterName,
            .summary = character.role + QStringLiteral("：") + profile.summary,
            .payload = payload,
            .sourceType = kModelEssaySourceType,
            .sourceRefs = QStringList{kGraphRef + graph.id, kCharacterRef + record->id}};
        const database::StoryBlock block = co_await story_->blocks().createBlock(std::move(blockDraft));
        // The order follows the seed index and not the number created: if the second of three
        // characters is skipped, the others get 2 and 4.
        StoryGraphNodeDraft nodeDraft{.graphId = graph.id,
                                      .blockId = block.id,
                                      .nodeType = QStringLiteral("bond_character"),
                                      .title = character.characterName,
                                      .payload = std::move(payload),
                                      .order = i + 2};
        const database::StoryGraphNode characterNode =
            co_await story_->graphs().createGraphNode(std::move(nodeDraft));
        StoryGraphEdgeDraft characterEdge{.graphId = graph.id,
                                          .fromNodeId = protagonistNode.id,
                                          .toNodeId = characterNode.id,
                                          .edgeType = QStringLiteral("has_character"),
                                          .label = character.role};
        co_await story_->graphs().createGraphEdge(std::move(characterEdge));

        for (qsizetype j = 0; j < character.events.size(); ++j) {
            const ModelEssayGrowthEventSeed& event = character.events.at(j);
            // An event whose rhythm point matches no minor is still created. Its rhythmPoint text
            // is kept and rhythmNodeId is stored as null, so readers must accept a null there.
            const auto minor = minorByLabel.constFind(event.rhythmPoint);
            json::Json eventPayload = json::Json::object();
            eventPayload["characterGraphNodeId"] = utf8(characterNode.id);
            eventPayload["characterName"] = utf8(character.characterName);
            eventPayload["characterBlockId"] = utf8(record->id);
            // Events take their character's colour, stored as a copy; changing the character's
            // payload later does not recolour them.
            eventPayload["color"] = color;
            eventPayload["rhythmPoint"] = utf8(event.rhythmPoint);
            // Both branches are wrapped in Json because the conditional operator needs one common
            // type for a string and a null.
            eventPayload["rhythmNodeId"] =
                minor != minorByLabel.cend() ? json::Json(utf8(*minor)) : json::Json(nullptr);
            eventPayload["rhythmGraphId"] = utf8(rhythmGraphId);
            eventPayload["location"] = utf8(event.location);
            eventPayload["chapterRange"] = utf8(event.chapterRange);
            eventPayload["description"] = utf8(event.description);
            eventPayload["summary"] = utf8(event.description);
            StoryBlockDraft eventBlockDraft{
                .workId = workId,
                .chapterId = std::nullopt,
                .kind = QStringLiteral("bond_event"),
                .title = event.title,
                .summary = event.description,
                .payload = eventPayload,
                .sourceType = kModelEssaySourceType,
                .sourceRefs = QStringList{kCharacterRef + record->id,
                                          QStringLiteral("bond_character:") + characterNode.id}};
            const database::StoryBlock eventBlock =
                co_await story_->blocks().createBlock(std::move(eventBlockDraft));
            // Events use bands of a hundred per character: the fourth event (j = 3) of the second
            // character (i = 1) gets 203. The first band starts at 100, above the characters' own
            // small orders.
            StoryGraphNodeDraft eventNodeDraft{.graphId = graph.id,
                                               .blockId = eventBlock.id,
                                               .nodeType = QStringLiteral("bond_event"),
                                               .title = event.title,
                                               .payload = std::move(eventPayload),
                                               .order = (i + 1) * 100 + j};
            const database::StoryGraphNode eventNode =
                co_await story_->graphs().createGraphNode(std::move(eventNodeDraft));
            StoryGraphEdgeDraft eventEdge{.graphId = graph.id,
                                          .fromNodeId = characterNode.id,
                                          .toNodeId = eventNode.id,
                                          .edgeType = QStringLiteral("has_event")};
            co_await story_->graphs().createGraphEdge(std::move(eventEdge));
        }
    }
}

// Writes one world entry as a block and a node with equal payloads. The block goes first because
// the node stores its id; its draft copies the payload, which is then moved into the node's draft.
// The returned node gives callers the ids they need for links and for markImportedNodeSource.
QCoro::Task<database::StoryGraphNode> ModelEssayGraphRepair::addWorldEntry(WorldEntry entry) {
    StoryBlockDraft blockDraft{.workId = entry.workId,
                               .chapterId = std::nullopt,
                               .kind = kRepairWorldRule,
                               .title = entry.title,
                               .summary = entry.content,
                               .payload = entry.payload,
                               .sourceType = kModelEssaySourceType,
                               .sourceRefs = std::move(entry.sourceRefs)};
    const database::StoryBlock block = co_await story_->blocks().createBlock(std::move(blockDraft));
    StoryGraphNodeDraft nodeDraft{.graphId = entry.graphId,
                                  .blockId = block.id,
                                  .nodeType = kRepairWorldRule,
                                  .title = entry.title,
                                  .payload = std::move(entry.payload),
                                  .order = entry.order};
    database::StoryGraphNode node = co_await story_->graphs().createGraphNode(std::move(nodeDraft));
    co_return node;
}

// Makes the block and the node hold the same payload, marked with the sample source type. If the
// node has no block, or the block cannot be found, neither is changed.
QCoro::Task<void> ModelEssayGraphRepair::markImportedNodeSource(QString nodeId,
                                                                std::optional<QString> blockId,
                                                                json::Json nodePayload) {
    if (!blockId) {
        co_return;
    }
    const std::optional<database::StoryBlock> block = co_await story_->blocks().getBlock(*blockId);
    if (!block) {
        co_return;
    }
    // The merge starts from the stored block so that keys missing from nodePayload survive. A
    // stored {"a": 1, "content": "x"} merged with {"content": "y"} keeps a and takes "y" for
    // content.
    json::Json merged = decodeStoredObject(block->payloadJson);
    for (auto it = nodePayload.begin(); it != nodePayload.end(); ++it) {
        merged[it.key()] = it.value();
    }
    // Set after the loop so that it overrides a sourceType coming from either side.
    merged["sourceType"] = utf8(kModelEssaySourceType);
    std::optional<QString> noText;
    std::optional<QString> sourceType(kModelEssaySourceType);
    // The block update takes merged first, because the next line moves it into the node's update.
    // The empty optionals are the fields for which this step has no new value.
    co_await story_->blocks().updateBlock(*blockId, merged, noText, noText, std::move(sourceType));
    std::optional<json::Json> nodeUpdate(std::move(merged));
    std::optional<qint64> sameOrder;
    co_await story_->graphs().updateGraphNode(std::move(nodeId), noText, std::move(nodeUpdate), sameOrder);
}

}  // namespace quillory::story

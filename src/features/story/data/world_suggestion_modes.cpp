/*
 * Turns an accepted world suggestion into graph entries inside the caller's transaction. Both
 * modes run the same course: check the payload's name, summary and evidence, load the work's world
 * graph as one bundle, return early when the name is taken, then create the entry through the
 * world store. That bundle is a snapshot, so entries created later in the same run are not in it
 * and must be carried along by hand. Failed checks throw StateError.
 */
#include "features/story/data/world_suggestion_modes.h"

#include "core/app_error.h"
#include "core/text.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/world_graph_store.h"
#include "features/story/domain/power_stage_value.h"

#include <algorithm>

namespace quillory::story {
namespace {

using database::StoryGraph;
using database::StoryGraphNode;
using database::StorySuggestion;
using json::Json;

// A text member, trimmed; any other value reads as empty.
QString wsmText(const Json& payload, const char* key) {
    // Callers cannot tell a missing member from a number or a blank string: each gives an empty
    // QString.
    const Json* value = json::presentMember(payload, key);
    return value != nullptr && value->is_string() ? text::trimmed(json::toQString(value->get<std::string>()))
                                                  : QString();
}

// "name", or "title" when "name" is absent or null.
QString wsmName(const Json& payload) {
    // A present "name" wins even when it is blank or not a string. The result is then empty, with
    // no second try at "title", and wsmProposal rejects it.
    return json::presentMember(payload, "name") != nullptr ? wsmText(payload, "name") : wsmText(payload, "title");
}

// The evidence names the suggestion's chapter and the text it was made from.
bool wsmEvidenceMatches(const Json& payload, const StorySuggestion& suggestion) {
    const Json* found = json::presentMember(payload, "evidence");
    const Json evidence = found != nullptr && found->is_object() ? *found : Json::object();
    const auto evidenceText = [&](const char* key) {
        const Json* value = json::presentMember(evidence, key);
        return value != nullptr && value->is_string() ? json::toQString(value->get<std::string>()) : QString();
    };
    // Both comparisons are exact and untrimmed. An absent value counts as empty on either side, so
    // a suggestion without a chapter matches evidence without "sourceId".
    return evidenceText("sourceId") == suggestion.chapterId.value_or(QString()) &&
           evidenceText("sourceVersion") == suggestion.contextHash.value_or(QString());
}

qint64 wsmPowerValue(const StoryGraphNode& node) {
    // A stage with no readable value ranks as 0.
    return json::readInt(decodeStoredObject(node.payloadJson), "powerValue").value_or(0);
}

// The first entry whose trimmed label equals the name, case included; the name must come in
// already trimmed. The pointer leads into the given vector, so it ends with that vector or with
// its next reallocation.
const StoryGraphNode* wsmNamed(const std::vector<StoryGraphNode>& entries, const QString& name) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const StoryGraphNode& node) { return text::trimmed(node.label) == name; });
    return found != entries.end() ? &*found : nullptr;
}

// The proposed entry's name and text, checked before anything is read.
struct WsmProposal {
    QString name;
    QString summary;
};

// Runs before worldBundle in both modes, so a rejected suggestion does not even seed a world
// graph. Completeness is tested before evidence; a payload failing both reports the first message.
WsmProposal wsmProposal(const SuggestionApplyContext& context, const QString& incomplete, const QString& mismatched) {
    WsmProposal proposal{wsmName(context.payload), wsmText(context.payload, "summary")};
    if (proposal.name.isEmpty() || proposal.summary.isEmpty()) {
        throw StateError(incomplete);
    }
    if (!wsmEvidenceMatches(context.payload, context.suggestion)) {
        throw StateError(mismatched);
    }
    return proposal;
}

}  // namespace

WorldSuggestionModes::WorldSuggestionModes(StoryRepository& repository) : repository_(repository) {}

QCoro::Task<StoryGraphBundle> WorldSuggestionModes::worldBundle(QString workId, database::Transaction& tx) {
    // Seeding and reading share the transaction, so the bundle includes a graph seeded a moment
    // earlier.
    const StoryGraph world = co_await repository_.worlds().ensureAiWorldGraph(std::move(workId), &tx);
    co_return co_await repository_.graphs().getGraphBundle(world.id, &tx);
}

SuggestionApplyModes WorldSuggestionModes::modes() {
    // The handlers capture this object, which must therefore outlive the returned table. They hand
    // on the context by reference, so it has to stay alive until the returned task has finished.
    return {{QStringLiteral("faction_create"),
             [this](const SuggestionApplyContext& context) { return applyFactionSuggestion(context); }},
            {QStringLiteral("power_stage_create"),
             [this](const SuggestionApplyContext& context) { return applyPowerStageSuggestion(context); }}};
}

QCoro::Task<void> WorldSuggestionModes::applyFactionSuggestion(const SuggestionApplyContext& context) {
    const StorySuggestion& suggestion = context.suggestion;
    const Json& payload = context.payload;
    database::Transaction& tx = context.tx;
    const auto [name, summary] =
        wsmProposal(context, QStringLiteral("势力建议缺少名称或简述。"), QStringLiteral("势力证据与本章不一致。"));
    const StoryGraphBundle bundle = co_await worldBundle(suggestion.workId, tx);
    const StoryGraph& world = bundle.graph;
    WorldGraphStore& worlds = repository_.worlds();
    if (wsmNamed(WorldGraphStore::entriesOf(bundle, WorldEntryCategory::faction), name) != nullptr) {
        co_return;
    }
    const QString regionName = wsmText(payload, "regionName");
    std::optional<QString> regionId;
    if (!regionName.isEmpty()) {
        std::vector<StoryGraphNode> regions = WorldGraphStore::entriesOf(bundle, WorldEntryCategory::region);
        // What remains decides the case: no region of that name creates one, a single one is
        // reused, and several stop the suggestion, since the name alone cannot tell which is
        // meant.
        std::erase_if(regions, [&](const StoryGraphNode& node) { return text::trimmed(node.label) != regionName; });
        if (regions.size() > 1) {
            throw StateError(QStringLiteral("地域「") + regionName + QStringLiteral("」重复，无法确定势力归属。"));
        }
        if (regions.size() == 1) {
            regionId = regions.front().id;
        } else {
            // The suggestion's summary describes the faction, so a new region gets this fixed
            // sentence plus its name as content.
            const QString content = QStringLiteral("由 AI 从章节中归纳的地域：") + regionName;
            const qint64 order = WorldGraphStore::nextWorldSortOrder(bundle, WorldEntryCategory::region);
            Json noExtra = Json::object();
            const StoryGraphNode region = co_await worlds.createAiWorldEntry(
                WorldEntryCategory::region, content, world.id, order, suggestion, regionName, tx, std::move(noExtra));
            regionId = region.id;
        }
    }
    const QString given = wsmText(payload, "alignment");
    static const QStringList kept = {QStringLiteral("righteous"), QStringLiteral("neutral"), QStringLiteral("evil"),
                                     QStringLiteral("unknown")};
    Json extra = Json::object();
    // A missing, blank or unlisted alignment is stored as "unknown".
    extra["alignment"] = json::toUtf8(kept.contains(given) ? given : QStringLiteral("unknown"));
    // Without a readable number the influence is 50; otherwise it is held within 0 to 100, so 140
    // becomes 100 and -5 becomes 0.
    extra["influence"] = std::clamp<qint64>(json::readInt(payload, "influence").value_or(50), 0, 100);
    extra["characterIds"] = Json::array();
    extra["characterNames"] = Json::array();
    extra["characterCount"] = 0;
    const qint64 order = WorldGraphStore::nextWorldSortOrder(bundle, WorldEntryCategory::faction);
    const StoryGraphNode faction = co_await worlds.createAiWorldEntry(WorldEntryCategory::faction, summary, world.id,
                                                                      order, suggestion, name, tx, std::move(extra));
    // Linking comes last because it needs the id of the faction just created. Without a region
    // name in the payload, no link is made here.
    if (regionId) {
        co_await repository_.graphs().setWorldFactionRegion(faction.id, world.id, regionId, &tx);
    }
}

QCoro::Task<void> WorldSuggestionModes::applyPowerStageSuggestion(const SuggestionApplyContext& context) {
    const StorySuggestion& suggestion = context.suggestion;
    const Json& payload = context.payload;
    database::Transaction& tx = context.tx;
    const auto [name, summary] =
        wsmProposal(context, QStringLiteral("境界建议缺少名称或描述。"), QStringLiteral("境界证据与本章不一致。"));
    const StoryGraphBundle bundle = co_await worldBundle(suggestion.workId, tx);
    const StoryGraph& world = bundle.graph;
    WorldGraphStore& worlds = repository_.worlds();
    std::vector<StoryGraphNode> stages = WorldGraphStore::entriesOf(bundle, WorldEntryCategory::growth);
    if (wsmNamed(stages, name) != nullptr) {
        co_return;
    }
    PowerStageValueInput input{.proposed = json::readInt(payload, "powerValue").value_or(0)};
    // Gathers the values already taken before the new stage exists, so its own value is not among
    // them.
    for (const StoryGraphNode& stage : stages) {
        input.used.insert(wsmPowerValue(stage));
    }
    const QString belowName = wsmText(payload, "belowName");
    const QString aboveName = wsmText(payload, "aboveName");
    // A neighbour name that is blank or matches no stage leaves its bound unset, which differs
    // from a bound of 0. The pointer is used before push_back below can move the vector's storage.
    if (const StoryGraphNode* below = belowName.isEmpty() ? nullptr : wsmNamed(stages, belowName)) {
        input.belowValue = wsmPowerValue(*below);
    }
    if (const StoryGraphNode* above = aboveName.isEmpty() ? nullptr : wsmNamed(stages, aboveName)) {
        input.aboveValue = wsmPowerValue(*above);
    }
    const PowerStageValue chosen = choosePowerStageValue(input);
    Json extra = Json::object();
    extra["powerValue"] = chosen.value;
    extra["inferredPowerValue"] = chosen.inferred;
    // A provisional place after the existing stages, replaced by the renumbering below. It still
    // matters for ties: if the old orders run from 0 to n-1, the new stage with order n lands
    // behind those of equal value.
    const qint64 order = static_cast<qint64>(stages.size());
    StoryGraphNode created = co_await worlds.createAiWorldEntry(WorldEntryCategory::growth, summary, world.id, order,
                                                                suggestion, name, tx, std::move(extra));
    // The bundle was read before this stage was created, so it is added here to take part in the
    // ranking.
    stages.push_back(std::move(created));
    // By value; equal values keep their sort order, then their id.
    std::vector<std::pair<qint64, StoryGraphNode>> ranked;
    for (StoryGraphNode& stage : stages) {
        // std::move only casts here; the node is moved inside emplace_back, after its value has
        // been read. From then on the nodes live in ranked, and stages holds moved-from ones.
        ranked.emplace_back(wsmPowerValue(stage), std::move(stage));
    }
    // std::sort is not stable, so the comparison has to settle ties itself to give a repeatable
    // order.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        if (a.second.sortOrder != b.second.sortOrder) return a.second.sortOrder < b.second.sortOrder;
        return a.second.id < b.second.id;
    });
    // Positions become sort orders from 0 without gaps. With stages of 100 and 300 and a new one
    // of 200, the orders end as 0 for 100, 1 for 200 and 2 for 300.
    for (size_t i = 0; i < ranked.size(); ++i) {
        std::optional<qint64> sortOrder(static_cast<qint64>(i));
        co_await repository_.graphs().updateGraphNode(ranked[i].second.id, std::nullopt, std::nullopt, sortOrder, &tx);
    }
}

}  // namespace quillory::story

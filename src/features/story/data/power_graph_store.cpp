/*
 * Seeds a ladder of power stages into a work's world graph and tracks which characters stand on
 * which stage. The stage id in a character's profile is what decides membership; the counts and
 * names stored on a stage's node and block are derived from the profiles. Assigning characters
 * therefore saves the profiles first and then recomputes the stages concerned, all in one
 * transaction. Code that changes a profile's stage by another route has to call the recomputation
 * itself.
 */
#include "features/story/data/power_graph_store.h"

#include "core/text.h"
#include "data/database/app_database.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_sql.h"
#include "features/story/data/world_graph_store.h"
#include "features/story/domain/power_graph_templates.h"

namespace quillory::story {
namespace {

using database::StoryGraph;
using database::StoryGraphNode;
using database::Transaction;
using json::Json;

// A character without a stage reads as an empty id, so an empty stageNodeId matches the characters
// that have none.
bool pgsOnStage(const StoryCharacterProfile& profile, const QString& stageNodeId) {
    return profile.powerStageNodeId.value_or(QString()) == stageNodeId;
}

}  // namespace

PowerGraphStore::PowerGraphStore(std::shared_ptr<database::AppDatabase> db, StoryRepository& repository)
    : db_(std::move(db)), repository_(repository) {}

QCoro::Task<StoryGraph> PowerGraphStore::createPowerGraphSeed(QString templateId, QString workId, Transaction* outer) {
    const PowerGraphTemplate& ladder = findPowerTemplateOrDefault(templateId);
    WorldGraphStore& worlds = repository_.worlds();
    auto seed = [&](Transaction& tx) -> QCoro::Task<StoryGraph> {
        StoryGraph world = co_await worlds.ensureAiWorldGraph(workId, &tx);
        const StoryGraphBundle bundle = co_await repository_.graphs().getGraphBundle(world.id, &tx);
        // Stages are matched by trimmed name against the growth entries already in the world
        // graph. New names are added as the loop goes, so a name repeated within the template is
        // created once.
        QSet<QString> names;
        for (const StoryGraphNode& node : WorldGraphStore::entriesOf(bundle, WorldEntryCategory::growth)) {
            names.insert(text::trimmed(node.label));
        }
        qint64 order = WorldGraphStore::nextWorldSortOrder(bundle, WorldEntryCategory::growth);
        for (size_t i = 0; i < ladder.stages.size(); ++i) {
            const PowerStageTemplate& stage = ladder.stages[i];
            const QString name = text::trimmed(stage.name);
            if (names.contains(name)) {
                continue;
            }
            names.insert(name);
            const QString content = powerStageSeedText(stage);
            Json payload = Json::object();
            payload["category"] = "growth";
            payload["enabled"] = true;
            payload["content"] = json::toUtf8(content);
            payload["summary"] = json::toUtf8(content);
            payload["powerValue"] = stage.powerValue;
            payload["templateId"] = json::toUtf8(ladder.templateId);
            // The position in the template, not among the entries created. If the second of three
            // stages already exists, the new ones get stageIndex 0 and 2, while their sort orders
            // are consecutive because a skipped stage does not raise the counter.
            payload["stageIndex"] = i;
            payload["characterCount"] = 0;
            payload["sourceType"] = "system";
            WorldEntryDraft entry{.workId = workId,
                                  .chapterId = std::nullopt,
                                  .graphId = world.id,
                                  .title = stage.name,
                                  .content = content,
                                  .payload = std::move(payload),
                                  .sourceType = QStringLiteral("template"),
                                  .sourceRefs = {QStringLiteral("graph:") + world.id},
                                  .sortOrder = order++};
            co_await worlds.createWorldEntry(std::move(entry), tx);
        }
        co_await worlds.syncFirstMirroredGraph(WorldConstraintKind::power, workId, tx);
        co_return world;
    };
    co_return co_await db_->transaction(seed, outer);
}

// Makes the given characters the full membership of the stage: those listed are moved onto it, and
// those on it but not listed are taken off. An empty list therefore clears the stage. Ids are
// trimmed and blank ones dropped before matching; an id with no matching profile has no effect.
QCoro::Task<void> PowerGraphStore::assignCharactersToPowerStage(QString stageName, QString stageNodeId,
                                                                QStringList characterIds, QString workId,
                                                                Transaction* outer) {
    QSet<QString> selected;
    for (const QString& id : characterIds) {
        if (const QString trimmed = text::trimmed(id); !trimmed.isEmpty()) {
            selected.insert(trimmed);
        }
    }
    auto assign = [&](Transaction& tx) -> QCoro::Task<void> {
        const std::vector<StoryCharacterProfile> profiles =
            co_await repository_.characters().listCharacterProfilesForScope(StoryCharacterReferenceScope::formal,
                                                                            workId, &tx);
        // Collects the target and the current stage of every listed profile, before any is
        // changed, so that a stage losing a character is recounted too. Say A is on S, B and C are
        // on T, and B alone is assigned to S: A is cleared, B moves, C is skipped, and the recount
        // leaves B on S and C on T.
        QSet<QString> affected{stageNodeId};
        for (const StoryCharacterProfile& profile : profiles) {
            const QString current = profile.powerStageNodeId.value_or(QString());
            if (!current.isEmpty()) {
                affected.insert(current);
            }
            const bool chosen = selected.contains(profile.characterBlockId);
            if (!chosen && current != stageNodeId) {
                continue;
            }
            StoryCharacterDraft draft = profile.toDraft();
            draft.powerStageNodeId = chosen ? stageNodeId : QString();
            draft.powerStageName = chosen ? stageName : QString();
            co_await repository_.characters().saveCharacter(std::move(draft), workId, &tx);
        }
        // Has to follow the saves and share their transaction, because it reads the profiles again
        // to count them.
        co_await syncPowerStageCharacterCounts(affected, workId, &tx);
    };
    co_await db_->transaction(assign, outer);
}

QCoro::Task<void> PowerGraphStore::syncPowerStageCharacterCounts(QSet<QString> stageNodeIds, QString workId,
                                                                 Transaction* outer) {
    QStringList ids;
    for (const QString& id : stageNodeIds) {
        if (const QString trimmed = text::trimmed(id); !trimmed.isEmpty()) {
            ids << trimmed;
        }
    }
    // With no usable id there is nothing to recount, so neither a transaction nor a profile
    // listing is started.
    if (ids.isEmpty()) {
        co_return;
    }
    // A QSet has no fixed iteration order; sorting makes the stages be updated in the same order
    // for the same input.
    ids.sort();
    auto sync = [&](Transaction& tx) -> QCoro::Task<void> {
        const std::vector<StoryCharacterProfile> profiles =
            co_await repository_.characters().listCharacterProfilesForScope(StoryCharacterReferenceScope::formal,
                                                                            workId, &tx);
        // Names and count are rebuilt from the profiles rather than adjusted, so repeating the
        // call gives the same result, and a stage with no characters gets an empty list and 0.
        for (const QString& id : ids) {
            Json names = Json::array();
            for (const StoryCharacterProfile& profile : profiles) {
                if (pgsOnStage(profile, id)) {
                    names.push_back(json::toUtf8(profile.name));
                }
            }
            const std::optional<StoryGraphNode> node =
                co_await db_->selectFirst<StoryGraphNode>(sql::kWhereId, database::sqlArgs(id), &tx);
            // A profile may still carry the id of a node that is gone; such a stage is passed over
            // and the others are still updated.
            if (!node) {
                continue;
            }
            // The stored payload is decoded and just two keys are replaced, which keeps the rest,
            // such as "powerValue" and "stageIndex" from the seed.
            Json payload = decodeStoredObject(node->payloadJson);
            payload["characterCount"] = names.size();
            payload["characterNames"] = names;
            std::optional<Json> nodePayload(std::move(payload));
            co_await repository_.graphs().updateGraphNode(node->id, std::nullopt, nodePayload, std::nullopt, &tx);
            if (!node->blockId) {
                continue;
            }
            const std::optional<database::StoryBlock> block =
                co_await repository_.blocks().getBlock(*node->blockId, &tx);
            if (!block) {
                continue;
            }
            // The block has a payload of its own, so it is decoded separately and given the same
            // two values; copying the node's payload over it would lose keys that just the block
            // holds.
            Json blockPayload = decodeStoredObject(block->payloadJson);
            blockPayload["characterCount"] = names.size();
            blockPayload["characterNames"] = names;
            std::optional<Json> given(std::move(blockPayload));
            co_await repository_.blocks().updateBlockRecord(block->id, given, std::nullopt, std::nullopt, std::nullopt,
                                                            &tx);
        }
    };
    co_await db_->transaction(sync, outer);
}

// Reads the profiles and filters them by the same test as the recount, so the list does not depend
// on the names stored with the stage. The remaining profiles keep their order.
QCoro::Task<std::vector<StoryCharacterProfile>> PowerGraphStore::listCharacterProfilesForPowerStage(
    QString stageNodeId, QString workId, Transaction* tx) {
    std::vector<StoryCharacterProfile> profiles = co_await repository_.characters().listCharacterProfilesForScope(
        StoryCharacterReferenceScope::formal, std::move(workId), tx);
    std::erase_if(profiles, [&](const StoryCharacterProfile& profile) { return !pgsOnStage(profile, stageNodeId); });
    co_return profiles;
}

}  // namespace quillory::story

/*
 * Gives the section rules their shared view of one chapter: evidence lookup, cached story lists
 * and the storing of suggestions. A list is read inside the mapping's transaction when a rule
 * first asks for it and kept in an optional member, so later rules compare against the same rows
 * without another query. The accessors hand out pointers into those members, valid while the
 * mapping lives in place. Rules finish by calling propose(), which stores a suggestion and
 * collects its id.
 */
#include "features/ai/application/chapter_analysis_mapping.h"

#include "core/text.h"
#include "data/database/app_database.h"
#include "data/database/sql_value.h"
#include "features/ai/domain/chapter_analysis_reader.h"
#include "features/ai/domain/chapter_evidence_cache.h"
#include "features/ai/domain/chapter_fact_collection.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_record_mapping.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_suggestion_store.h"

namespace quillory::ai {

// Binds references only, so the repository, guard, transaction, evidence cache and document have
// to outlive the mapping. The work and chapter ids, the prompt, the source hash and the chapter
// text start empty and must be set before a rule runs: a list cached under one workId is not read
// again when the id changes.
ChapterAnalysisMapping::ChapterAnalysisMapping(story::StoryRepository& repository,
                                               const story::ChapterSourceLockGuard& guard,
                                               database::Transaction& tx, ChapterEvidenceCache& evidence,
                                               const json::Json& document)
    : repository(repository), guard(guard), tx(tx), document(document), evidence_(evidence) {}

std::optional<story::StoryEvidenceRef> ChapterAnalysisMapping::findEvidence(const QString& quote) const {
    return evidence_.find(chapterId, quote, sourceHash, chapterText);
}

story::ChapterFactSnapshot ChapterAnalysisMapping::collectFacts() const {
    return collectChapterFacts(document, chapterId, sourceHash, chapterText, evidence_);
}

json::Json ChapterAnalysisMapping::promptMap(const char* subType) const {
    json::Json map = json::Json::object();
    map["prompt"] = json::toUtf8(prompt);
    map["subType"] = subType;
    return map;
}

// The arguments are taken by value because a coroutine may suspend while the suggestion is being
// stored, and its own copies stay alive until then.
QCoro::Task<void> ChapterAnalysisMapping::propose(QString kind, QString targetType,
                                                  std::optional<QString> targetId, json::Json prompt,
                                                  json::Json payload) {
    story::StorySuggestionDraft draft{.workId = workId,
                                      .chapterId = chapterId,
                                      .kind = std::move(kind),
                                      .targetType = std::move(targetType),
                                      .targetId = std::move(targetId),
                                      .prompt = std::move(prompt),
                                      .payload = std::move(payload),
                                      .sourceContentHash = sourceHash,
                                      .status = QString()};
    const QString id = co_await repository.suggestions().addSuggestion(std::move(draft), &tx);
    // Reached only after the store succeeded, so an insert that throws leaves no id in the list.
    suggestionIds << id;
}

QCoro::Task<const std::vector<database::StoryBlock>*> ChapterAnalysisMapping::characterBlocks() {
    // Tests whether the list was loaded, not whether it has rows. A work without characters stores
    // an empty list and is not queried again.
    if (!characterBlocks_) {
        std::vector<database::StoryBlock> blocks =
            co_await repository.characters().listCharacterBlocks(workId, &tx);
        characterBlocks_ = std::move(blocks);
    }
    co_return &*characterBlocks_;
}

QCoro::Task<const story::StoryGraphBundle*> ChapterAnalysisMapping::bondGraph() {
    // The outer optional says the lookup was done, the inner one whether it found exactly one bond
    // graph. That way "none" is remembered too and does not cause a new search on each call.
    if (!bondGraph_) {
        const std::vector<database::StoryGraph> graphs = co_await repository.graphs().listGraphs(workId, &tx);
        const database::StoryGraph* bond = nullptr;
        int bondGraphs = 0;
        for (const database::StoryGraph& graph : graphs) {
            if (graph.kind == u"bond") {
                // Points into the local list of graphs, so it is used only before this block ends.
                bond = &graph;
                ++bondGraphs;
            }
        }
        std::optional<story::StoryGraphBundle> bundle;
        if (bondGraphs == 1) {
            bundle = co_await repository.graphs().getGraphBundle(bond->id, &tx);
        }
        bondGraph_ = std::move(bundle);
    }
    // The first dereference opens the outer optional, which is filled by now; the second tests and
    // opens the inner one.
    co_return *bondGraph_ ? &**bondGraph_ : nullptr;
}

// Shared loader for the lists that differ only in block kind. The cache is one of the mapping's
// own members, so the reference stays good across the suspension; passing a local of a caller that
// may end earlier would not.
QCoro::Task<const std::vector<database::StoryBlock>*> ChapterAnalysisMapping::blocksOfKind(
    std::optional<std::vector<database::StoryBlock>>& cache, QString kind) {
    if (!cache) {
        // rowid breaks ties of one millisecond in creation order.
        std::vector<database::StoryBlock> blocks = co_await repository.database().selectRows<database::StoryBlock>(
            QStringLiteral("WHERE work_id = ? AND kind = ? ORDER BY created_at ASC, rowid ASC"),
            database::sqlArgs(workId, kind), &tx);
        cache = std::move(blocks);
    }
    co_return &*cache;
}

QCoro::Task<const std::vector<database::StoryBlock>*> ChapterAnalysisMapping::worldRuleBlocks() {
    co_return co_await blocksOfKind(worldRuleBlocks_, QStringLiteral("world_rule"));
}

QCoro::Task<const std::vector<database::StoryBlock>*> ChapterAnalysisMapping::foreshadowingBlocks() {
    co_return co_await blocksOfKind(foreshadowingBlocks_, story::kForeshadowingBlockKind.toString());
}

QCoro::Task<const std::vector<story::ForeshadowingEntry>*> ChapterAnalysisMapping::foreshadowingEntries() {
    if (!foreshadowingEntries_) {
        // Builds on the cached blocks, so entry i comes from block i and both lists describe the
        // same read.
        const std::vector<database::StoryBlock>* blocks = co_await foreshadowingBlocks();
        std::vector<story::ForeshadowingEntry> entries;
        entries.reserve(blocks->size());
        for (const database::StoryBlock& block : *blocks) {
            const json::Json payload = decodeAnalysisPayloadObject(json::toUtf8(block.payloadJson));
            entries.push_back(story::ForeshadowingEntry::fromBlock(story::toRecord(block), payload));
        }
        foreshadowingEntries_ = std::move(entries);
    }
    co_return &*foreshadowingEntries_;
}

QCoro::Task<const std::vector<database::StoryGraphNode>*> ChapterAnalysisMapping::linkedNodes() {
    if (!linkedNodes_) {
        std::vector<database::StoryGraphNode> nodes =
            co_await repository.graphs().listGraphNodesForChapter(chapterId, &tx);
        linkedNodes_ = std::move(nodes);
    }
    co_return &*linkedNodes_;
}

// Works through two caches. The first call flattens the world graphs into pairs of category and
// label, then each category gets its own set built from those pairs when first asked for. Asking
// for a second category therefore runs no query.
QCoro::Task<const std::set<QString>*> ChapterAnalysisMapping::worldEntryLabels(
    story::WorldEntryCategory category) {
    if (!worldEntries_) {
        std::vector<std::pair<story::WorldEntryCategory, QString>> entries;
        const std::vector<database::StoryGraph> graphs = co_await repository.graphs().listGraphs(workId, &tx);
        for (const database::StoryGraph& graph : graphs) {
            if (graph.kind != u"world") {
                continue;
            }
            const story::StoryGraphBundle bundle = co_await repository.graphs().getGraphBundle(graph.id, &tx);
            for (const database::StoryGraphNode& node : bundle.nodes) {
                if (node.nodeType != u"world_rule") {
                    continue;
                }
                const json::Json payload = story::decodeStoredObject(node.payloadJson);
                const json::Json* named = json::presentMember(payload, "category");
                // A node without a category counts as "rule", so its label is found under that
                // category instead of being lost.
                const QString name = named == nullptr ? QStringLiteral("rule") : json::textForm(*named);
                // Only the six stored names count; any other text matches none of them.
                for (const story::WorldEntryCategory each : story::kWorldEntryCategories) {
                    if (story::worldEntryCategoryName(each) == name) {
                        entries.emplace_back(each, text::trimmed(node.label));
                    }
                }
            }
        }
        worldEntries_ = std::move(entries);
    }
    if (!worldEntryLabels_.contains(category)) {
        std::set<QString> labels;
        for (const auto& [entryCategory, label] : *worldEntries_) {
            if (entryCategory == category) {
                // Being a set, it folds equal labels from several world graphs into one.
                labels.insert(label);
            }
        }
        // std::map keeps its elements in place when others are added, so a pointer returned
        // earlier for one category survives the insertion of another. A container that moves its
        // elements would break callers holding two sets.
        worldEntryLabels_.emplace(category, std::move(labels));
    }
    co_return &worldEntryLabels_.at(category);
}

}  // namespace quillory::ai

/*
 * Turns suggestions into writes on story blocks and graph nodes. modes() pairs each mode name with
 * a coroutine, which receives the suggestion row, its decoded payload and an open transaction in
 * one context. The create and update paths compare the payload with stored rows before they write,
 * and the character variants add a shape check and then run the general path. Refusals are thrown
 * as StateError, and each database call runs in the context's transaction, so keeping or undoing
 * the work is up to the owner of that transaction.
 */
#include "features/story/data/block_suggestion_modes.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/character_suggestion_payload.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_sql.h"
#include "features/story/domain/chapter_fact_snapshot.h"
#include "features/story/domain/foreshadowing_suggestion_merge.h"
#include "features/story/domain/story_payload_members.h"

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

const QString kBsmCharacter = QStringLiteral("character");
const QString kBsmWorldRule = QStringLiteral("world_rule");
const QString kBsmForeshadowing = QStringLiteral("foreshadowing");
const QString kBsmSourceType = QStringLiteral("accepted_suggestion");
const QString kBsmMissingBlockTarget = QStringLiteral("Block suggestion missing block target");
const QString kBsmMissingNodeTarget = QStringLiteral("Graph suggestion missing graph node target");

// A missing member gives an empty object, so callers can merge or read the result without a test
// of their own.
Json bsmObjectAt(const Json& payload, const char* key) {
    const auto found = payload.find(key);
    return found != payload.end() ? coerceObjectMap(*found) : Json::object();
}

// Absent and empty text become the same value here, which lets the checks below test isEmpty()
// alone.
QString bsmText(const std::optional<QString>& value) { return value.value_or(QString()); }

// "suggestion:<id>", then "chapter:<id>" when the suggestion has a chapter.
QStringList bsmSourceRefs(const StorySuggestion& suggestion) {
    QStringList refs{QStringLiteral("suggestion:") + suggestion.id};
    // An empty chapter id counts as no chapter, otherwise a bare "chapter:" would be stored as a
    // reference.
    if (!bsmText(suggestion.chapterId).isEmpty()) {
        refs << QStringLiteral("chapter:") + *suggestion.chapterId;
    }
    return refs;
}

// The cleaned payload a character block can be read with.
Json bsmCleanedPayload(const Json& patch, const QString& kind, const Json* existing) {
    Json cleaned = sanitizeCharacterSuggestionPayload(patch, kind, existing);
    // On an update the cleaned patch is laid over the stored payload. Existing {"a":1,"b":2} with
    // cleaned {"b":3} gives {"a":1,"b":3}. The overlay is one level deep: a nested object in the
    // patch replaces the stored one whole.
    if (existing != nullptr) {
        Json merged = *existing;
        for (auto it = cleaned.begin(); it != cleaned.end(); ++it) {
            merged[it.key()] = it.value();
        }
        cleaned = std::move(merged);
    }
    // The check runs on the merged result rather than on the patch, because the merged object is
    // what gets stored and later read.
    if (kind == kBsmCharacter) {
        requireReadableCharacterPayload(cleaned);
    }
    return cleaned;
}

// All five parts must agree. A fact that is not Observed never counts as evidence, even when its
// text and key match. The block supplies the kind, while the evidence entry supplies the key,
// statement and entity.
bool bsmFactMatches(const ChapterFact& fact, const Json& evidence, const StoryBlock& block) {
    return fact.localKey == bsmText(payloadText(evidence, "factLocalKey")) &&
           fact.statement == bsmText(payloadText(evidence, "statement")) && wireValue(fact.kind) == block.kind &&
           fact.certainty == ChapterFactCertainty::Observed && fact.entityId == payloadText(evidence, "entityId");
}

bool bsmIsText(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string();
}

}  // namespace

// The repository and the clock are held by reference, so both must outlive this object.
BlockSuggestionModes::BlockSuggestionModes(std::shared_ptr<database::AppDatabase> db, StoryRepository& repository,
                                           const Clock& clock)
    : db_(std::move(db)), repository_(repository), clock_(clock) {}

// The returned callables capture this object's address, so it has to stay alive and in place for
// as long as the returned modes may be called.
SuggestionApplyModes BlockSuggestionModes::modes() {
    using Apply = QCoro::Task<void> (BlockSuggestionModes::*)(const SuggestionApplyContext&);
    const std::vector<std::pair<QString, Apply>> table = {
        {QStringLiteral("block_create"), &BlockSuggestionModes::applyBlockCreateSuggestion},
        {QStringLiteral("character_block_create"), &BlockSuggestionModes::applyCharacterBlockCreateSuggestion},
        {QStringLiteral("block_update"), &BlockSuggestionModes::applyBlockUpdateSuggestion},
        {QStringLiteral("character_block_update"), &BlockSuggestionModes::applyCharacterBlockUpdateSuggestion},
        {QStringLiteral("block_patch"), &BlockSuggestionModes::applyBlockSuggestion},
        {QStringLiteral("graph_patch"), &BlockSuggestionModes::applyGraphSuggestion}};
    SuggestionApplyModes modes;
    for (const auto& entry : table) {
        // The member pointer is copied out of the entry because the table is a local that is gone
        // by the time the callable runs.
        const Apply apply = entry.second;
        // The lambda is no coroutine itself; it only passes on the member's task. That task refers
        // to the context by reference, so the context must live until the task has finished.
        modes.push_back({entry.first, [this, apply](const SuggestionApplyContext& context) {
                             return (this->*apply)(context);
                         }});
    }
    return modes;
}

// Both the row and the payload must say "character": the row through its target type, the payload
// through blockKind with outer spaces ignored. Failing here means that the general path has not
// yet read or written a row.
void BlockSuggestionModes::ensureCharacterSuggestionShape(const SuggestionApplyContext& context) {
    if (context.suggestion.targetType != kBsmCharacter) {
        throw StateError(QStringLiteral("Character suggestion must target character."));
    }
    if (payloadTrimmedText(context.payload, "blockKind").value_or(QString()) != kBsmCharacter) {
        throw StateError(QStringLiteral("Character suggestion must persist to blockKind \"character\"."));
    }
}

// ---- create

QCoro::Task<void> BlockSuggestionModes::applyBlockCreateSuggestion(const SuggestionApplyContext& context) {
    const StorySuggestion& suggestion = context.suggestion;
    const Json& payload = context.payload;
    Transaction& tx = context.tx;
    // The kind decides which checks follow. Foreshadowing must be unique in the work by its
    // summary and a world rule by its title, while other kinds are created without a search for
    // duplicates.
    const QString kind = bsmText(payloadText(payload, "blockKind"));
    if (kind.isEmpty()) {
        throw StateError(QStringLiteral("Block-create suggestion is missing blockKind."));
    }
    const QString title = bsmText(payloadText(payload, "title"));
    const QString summary = bsmText(payloadText(payload, "summary"));
    if (kind == kBsmForeshadowing || kind == kBsmWorldRule) {
        // Reading through the same transaction means that blocks written earlier in it also count
        // as existing.
        const std::vector<StoryBlock> existing = co_await db_->selectRows<StoryBlock>(
            QStringLiteral("WHERE work_id = ? AND kind = ?"), sqlArgs(suggestion.workId, kind), &tx);
        if (kind == kBsmForeshadowing) {
            // Content is compared with outer spaces removed on both sides, so " the ring " and
            // "the ring" are duplicates. Text of spaces alone counts as missing.
            const QString content = text::trimmed(summary);
            if (content.isEmpty()) {
                throw StateError(QStringLiteral("Foreshadowing cannot be created without content."));
            }
            if (std::any_of(existing.begin(), existing.end(),
                            [&](const StoryBlock& block) { return text::trimmed(block.summary) == content; })) {
                throw StateError(QStringLiteral("Foreshadowing already exists; review the current fact."));
            }
        } else {
            const QString trimmedTitle = text::trimmed(title);
            // The result is not used, so a refusal can only arrive as an exception. It comes
            // before the search for the same title.
            repository_.blocks().validateWorldEntry(trimmedTitle, text::trimmed(summary));
            if (std::any_of(existing.begin(), existing.end(),
                            [&](const StoryBlock& block) { return text::trimmed(block.title) == trimmedTitle; })) {
                throw StateError(QStringLiteral("同名世界设定已存在，请改为修订"));
            }
        }
    }
    // A new foreshadowing has no stored payload, hence the empty object in the place where the
    // update path passes the current one. For the same reason other kinds are cleaned with no
    // existing payload.
    Json blockPayload = kind == kBsmForeshadowing
                            ? mergeForeshadowingSuggestionPayload(bsmObjectAt(payload, "evidence"), Json::object(),
                                                                  suggestion.chapterId, bsmObjectAt(payload, "payload"))
                            : bsmCleanedPayload(bsmObjectAt(payload, "payload"), kind, nullptr);
    // Title and summary go in as the payload gave them; the trimmed copies above serve only the
    // checks.
    StoryBlockDraft draft{.workId = suggestion.workId,
                          .chapterId = suggestion.chapterId,
                          .kind = kind,
                          .title = title,
                          .summary = summary,
                          .payload = std::move(blockPayload),
                          .sourceType = kBsmSourceType,
                          .sourceRefs = bsmSourceRefs(suggestion),
                          .sourceHash = std::nullopt};
    // The block has to exist before the node, which refers to it by id.
    const StoryBlock block = co_await repository_.blocks().createBlock(std::move(draft), &tx);
    if (kind == kBsmWorldRule) {
        co_await addWorldRuleNode(block, tx);
    }
}

QCoro::Task<void> BlockSuggestionModes::addWorldRuleNode(const StoryBlock& block, Transaction& tx) {
    // A work may hold several world graphs. The oldest is taken, with rowid breaking ties in
    // creation time, so successive world rules land in the same graph.
    std::optional<StoryGraph> graph = co_await db_->selectFirst<StoryGraph>(
        QStringLiteral("WHERE work_id = ? AND kind = ? ORDER BY created_at ASC, rowid ASC LIMIT 1"),
        sqlArgs(block.workId, QStringLiteral("world")), &tx);
    // The first world rule of a work brings its graph with it, inside the same transaction as the
    // block.
    if (!graph) {
        StoryGraphDraft world{.workId = block.workId,
                              .kind = QStringLiteral("world"),
                              .title = QStringLiteral("世界观"),
                              .status = QStringLiteral("draft"),
                              .payload = Json::object()};
        graph = co_await repository_.graphs().createGraph(std::move(world), &tx);
    }
    // An aggregate without GROUP BY gives one row even for a graph with no nodes, so the first
    // cell can be read without a test. It is then NULL, get_if finds no integer, and the order
    // starts at 0. With orders 0, 1 and 4 stored, the new node gets 5.
    const database::SqlResult highest = co_await db_->select(
        QStringLiteral("SELECT MAX(sort_order) FROM story_graph_nodes WHERE graph_id = ?"), sqlArgs(graph->id), &tx);
    const qint64* top = std::get_if<qint64>(&highest.rows.at(0).at(0));
    // The node starts from the block's stored payload. The summary then replaces whatever that
    // payload held under "content" and "summary".
    Json nodePayload = decodeStoredObject(block.payloadJson);
    nodePayload["content"] = json::toUtf8(block.summary);
    nodePayload["summary"] = json::toUtf8(block.summary);
    StoryGraphNodeDraft node{.graphId = graph->id,
                             .blockId = block.id,
                             .nodeType = kBsmWorldRule,
                             .title = block.title,
                             .payload = std::move(nodePayload),
                             .order = top != nullptr ? *top + 1 : 0};
    co_await repository_.graphs().createGraphNode(std::move(node), &tx);
}

QCoro::Task<void> BlockSuggestionModes::applyCharacterBlockCreateSuggestion(const SuggestionApplyContext& context) {
    // The shape is checked first, so a suggestion of the wrong type fails before the general path
    // touches the database.
    ensureCharacterSuggestionShape(context);
    co_await applyBlockCreateSuggestion(context);
}

// ---- update

QCoro::Task<void> BlockSuggestionModes::applyBlockUpdateSuggestion(const SuggestionApplyContext& context) {
    const StorySuggestion& suggestion = context.suggestion;
    const Json& payload = context.payload;
    Transaction& tx = context.tx;
    // The order of checks matters: the target must be named, found and in the right work before
    // its kind and revision mean anything, and curation evidence is judged against that same row.
    // Nothing is written until all of them pass.
    const QString target = bsmText(suggestion.targetId);
    if (target.isEmpty()) {
        throw StateError(QStringLiteral("Block-update suggestion is missing target block id."));
    }
    const std::optional<StoryBlock> found = co_await repository_.blocks().getBlock(target, &tx);
    // A block of another work is reported exactly like one that does not exist.
    if (!found || found->workId != suggestion.workId) {
        throw StateError(QStringLiteral("Target block for suggestion ") + target + QStringLiteral(" does not exist."));
    }
    const StoryBlock& block = *found;
    // The kind is optional here, and a blank one skips the comparison. Curated updates must give
    // it.
    const QString givenKind = bsmText(payloadTrimmedText(payload, "blockKind"));
    if (!givenKind.isEmpty() && givenKind != block.kind) {
        throw StateError(QStringLiteral("AI update target kind no longer matches the block."));
    }
    // The expected revision guards against overwriting a newer edit: a suggestion made at revision
    // 4 is refused once the block stands at 5. A payload without the member skips this test unless
    // the update is curated.
    const auto expected = payload.find("expectedTargetRevision");
    if (expected != payload.end() && expected->is_number_integer() && expected->get<qint64>() != block.revision) {
        throw StateError(QStringLiteral("Target block changed after AI analysis; regenerate or review the patch."));
    }
    const Json prompt = decodeStoredObject(suggestion.promptJson);
    const bool curated = payload.contains("bookCurationEvidence");
    // The prompt records that the proposal came from book curation. Without this test, leaving out
    // the evidence member would skip the evidence checks as well.
    if (!curated && prompt.value("subType", Json()) == Json("book_graph_update")) {
        throw StateError(QStringLiteral("Book curation proposal is missing source evidence."));
    }
    if (curated) {
        co_await checkBookCurationEvidence(context, block);
    }
    // The patch is merged with the payload as it stands in this transaction, so members that the
    // patch does not name come from the current row.
    const Json current = decodeStoredObject(block.payloadJson);
    const Json patch = bsmObjectAt(payload, "payload");
    Json next = block.kind == kBsmForeshadowing ? mergeForeshadowingSuggestionPayload(bsmObjectAt(payload, "evidence"),
                                                                                     current, suggestion.chapterId, patch)
                                               : bsmCleanedPayload(patch, block.kind, &current);
    std::optional<Json> written(std::move(next));
    std::optional<QString> sourceType(kBsmSourceType);
    // Both stay optional so that a member absent from the payload can be told apart from an empty
    // text.
    std::optional<QString> summary = payloadText(payload, "summary");
    std::optional<QString> title = payloadText(payload, "title");
    // This call copies title and summary and the next one moves them, so the two calls cannot
    // trade places as written. The nodes get the same texts as the block.
    co_await repository_.blocks().updateBlockRecord(target, std::move(written), std::move(sourceType), summary, title,
                                                    &tx);
    co_await repository_.graphs().mirrorBlockIntoNodes(target, std::move(summary), std::move(title), tx);
}

QCoro::Task<void> BlockSuggestionModes::checkBookCurationEvidence(const SuggestionApplyContext& context,
                                                                  const StoryBlock& block) {
    const StorySuggestion& suggestion = context.suggestion;
    const Json& payload = context.payload;
    // Here a missing or non-integer revision is a refusal, whereas the general update path lets it
    // through.
    const auto expected = payload.find("expectedTargetRevision");
    if (expected == payload.end() || !expected->is_number_integer() || expected->get<qint64>() != block.revision) {
        throw StateError(QStringLiteral("Book curation target revision is missing or stale."));
    }
    if (block.kind != kBsmCharacter && block.kind != kBsmWorldRule) {
        throw StateError(QStringLiteral("Unsupported book curation canonical kind."));
    }
    // An absent kind reads as empty text and so fails, since the block's kind is known by now to
    // be one of the two names above.
    if (bsmText(payloadTrimmedText(payload, "blockKind")) != block.kind) {
        throw StateError(QStringLiteral("Book curation target kind changed."));
    }
    const Json& evidence = payload.at("bookCurationEvidence");
    if (!evidence.is_array()) {
        throw StateError(QStringLiteral("Book curation evidence has invalid structure."));
    }
    // The block must still carry the source type that accepted suggestions write. One that has
    // since been given another source is left alone.
    if (block.workId != suggestion.workId || block.sourceType != kBsmSourceType) {
        throw StateError(QStringLiteral("Book curation target is no longer AI-owned."));
    }
    // Without this test an empty list would pass, because the loop below would have nothing to
    // refuse.
    if (evidence.empty()) {
        throw StateError(QStringLiteral("Book curation requires source evidence."));
    }
    // Each entry must hold by itself; a single stale one refuses the whole update.
    for (const Json& entry : evidence) {
        if (!entry.is_object()) {
            throw StateError(QStringLiteral("Invalid book evidence."));
        }
        const auto entity = entry.find("entityId");
        // The text tests come first, and && stops at the first failure, so the later at() and get
        // calls meet only members that exist and are strings. The entity must be this very block.
        const bool identified = bsmIsText(entry, "chapterId") && bsmIsText(entry, "sourceHash") &&
                                bsmIsText(entry, "factLocalKey") && bsmIsText(entry, "statement") &&
                                entity != entry.end() && *entity == Json(json::toUtf8(block.id)) &&
                                !entry.at("sourceHash").get<std::string>().empty();
        if (!identified) {
            throw StateError(QStringLiteral("Invalid book evidence identity."));
        }
        const QString chapterId = json::toQString(entry.at("chapterId").get<std::string>());
        const QString sourceHash = json::toQString(entry.at("sourceHash").get<std::string>());
        const database::StoryChapter chapter = co_await repository_.getChapterOrThrow(chapterId, &context.tx);
        // The evidence quotes a hash of the chapter's content, so any edit that changes the hash
        // makes the proposal stale.
        if (chapter.workId != suggestion.workId || chapter.contentHash != sourceHash) {
            throw StateError(QStringLiteral("Book curation chapter changed; regenerate."));
        }
        const std::optional<ChapterFactSnapshot> facts =
            co_await repository_.cards().getFreshChapterFactSnapshot(chapterId, &context.tx);
        // An unchanged chapter is not enough: its fresh fact snapshot must come from the same
        // source and still hold the quoted fact. The optional is tested before it is read.
        const bool current =
            facts && !facts->sourceHash.isEmpty() && facts->sourceHash == text::trimmed(sourceHash) &&
            std::any_of(facts->facts.begin(), facts->facts.end(),
                        [&](const ChapterFact& fact) { return bsmFactMatches(fact, entry, block); });
        if (!current) {
            throw StateError(QStringLiteral("Book curation evidence changed; regenerate."));
        }
    }
}

QCoro::Task<void> BlockSuggestionModes::applyCharacterBlockUpdateSuggestion(const SuggestionApplyContext& context) {
    // As with creation, the shape check comes before the general path reads the target.
    ensureCharacterSuggestionShape(context);
    co_await applyBlockUpdateSuggestion(context);
}

// ---- patches

QCoro::Task<void> BlockSuggestionModes::applyBlockSuggestion(const SuggestionApplyContext& context) {
    const StorySuggestion& suggestion = context.suggestion;
    // The row's own target wins; the payload's "blockId" is consulted only when the row has none.
    const std::optional<QString> target =
        suggestion.targetId ? suggestion.targetId : payloadText(context.payload, "blockId");
    if (!target) {
        throw StateError(kBsmMissingBlockTarget);
    }
    const StoryBlock block = co_await db_->selectSingle<StoryBlock>(sql::kWhereId, sqlArgs(*target), &context.tx);
    if (block.workId != suggestion.workId) {
        throw StateError(kBsmMissingBlockTarget);
    }
    // Raising the revision from 7 to 8 makes a waiting block_update that expects 7 fail its check.
    // The block's payload is not part of this write.
    database::StoryBlocksCompanion values{.sourceType = kBsmSourceType,
                                          .revision = block.revision + 1,
                                          .updatedAt = clock_.nowMs()};
    // Title and summary are set only when the payload supplies text for them.
    if (const std::optional<QString> title = payloadText(context.payload, "title")) {
        values.title = *title;
    }
    if (const std::optional<QString> summary = payloadText(context.payload, "summary")) {
        values.summary = *summary;
    }
    co_await db_->update(values, sql::kById, sqlArgs(*target), &context.tx);
}

QCoro::Task<void> BlockSuggestionModes::applyGraphSuggestion(const SuggestionApplyContext& context) {
    const StorySuggestion& suggestion = context.suggestion;
    const std::optional<QString> target =
        suggestion.targetId ? suggestion.targetId : payloadText(context.payload, "nodeId");
    if (!target) {
        throw StateError(kBsmMissingNodeTarget);
    }
    const StoryGraphNode node = co_await db_->selectSingle<StoryGraphNode>(sql::kWhereId, sqlArgs(*target), &context.tx);
    // A node is tied to a work only through its graph, so the graph is read to check ownership
    // before anything changes.
    const StoryGraph graph = co_await db_->selectSingle<StoryGraph>(sql::kWhereId, sqlArgs(node.graphId), &context.tx);
    if (graph.workId != suggestion.workId) {
        throw StateError(kBsmMissingNodeTarget);
    }
    Json payload = decodeStoredObject(node.payloadJson);
    // The summary is copied as a JSON value into the stored payload, whose other members stay as
    // they were.
    if (const auto summary = context.payload.find("summary"); summary != context.payload.end()) {
        payload["summary"] = *summary;
    }
    std::optional<QString> label = payloadText(context.payload, "label");
    std::optional<Json> written(std::move(payload));
    co_await repository_.graphs().updateGraphNode(*target, std::move(label), std::move(written), std::nullopt,
                                                  &context.tx);
}

}  // namespace quillory::story

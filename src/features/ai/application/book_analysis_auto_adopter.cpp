/*
 * Decides for the suggestions of one analysed chapter whether each is written into the story,
 * rejected or left for the author, and keeps the decision as a run item. A pass holds the chapter,
 * its quota, the fact diff and the running counts; adoptOne sends one suggestion through the
 * checks and then to acceptAndApply, which records the states before and after inside the apply's
 * own transaction. Suggestions go strictly in order, since the quota is used up by whichever is
 * applied first. After an interruption the same counts are rebuilt from the stored items through
 * countDecided, so the skip reasons written here are also read here.
 */
#include "features/ai/application/book_analysis_auto_adopter.h"

#include "core/text.h"
#include "data/database/app_database.h"
#include "data/database/database_error.h"
#include "features/ai/application/auto_adoption_states.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/domain/ai_error_codes.h"
#include "features/ai/domain/book_fact_admission.h"
#include "features/ai/domain/whole_book_analysis_options.h"
#include "features/ai/domain/whole_book_analyzer_marker.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_suggestion_store.h"
#include "features/story/data/world_graph_store.h"
#include "features/story/domain/chapter_fact_diff.h"

#include <array>

namespace quillory::ai {

namespace {

using database::StoryBlock;
using database::StoryChapter;
using database::StoryGraphNode;
using database::StorySuggestion;
using database::Transaction;
using json::Json;

// The values index AdoptionPass::adopted, which has 8 places: none and the seven quotas. A further
// value needs a larger array and its own case in quotaFor and adoptionCountApplied.
enum class QuotaKey { none, character, event, relationship, world, faction, powerStage, foreshadowing };

struct AdoptionScope {
    QuotaKey quota = QuotaKey::none;
    // Turns on the identity, evidence and admission checks in adoptOne, and lets a suggestion with
    // a target pass a used-up quota.
    bool graphFact = false;
    QString itemKind;
    // The kind of the block a creation writes; empty when it writes none.
    QString createdKind;
};

const QString kAdoptAcceptedSuggestion = QStringLiteral("accepted_suggestion");
const QString kAdoptReviewConflict = QStringLiteral("review_conflict");
const QString kAdoptWorldRule = QStringLiteral("world_rule");

// No scope means the suggestion is not adopted automatically and is recorded as "out_of_scope".
// The block kind matters only for the two general block modes: "block_create" of an "event" has a
// scope, while "block_update" of an "event" has none.
std::optional<AdoptionScope> scopeOf(const QString& mode, const QString& blockKind) {
    const QString character = QStringLiteral("character");
    if (mode == u"chapter_meta") return AdoptionScope{QuotaKey::none, false, QStringLiteral("chapter_summary"), {}};
    if (mode == u"character_block_create" || mode == u"character_block_update") {
        return AdoptionScope{QuotaKey::character, true, character, character};
    }
    if (mode == u"relationship_review") {
        return AdoptionScope{QuotaKey::relationship, false, QStringLiteral("relationship"), {}};
    }
    // Factions and power stages are written as world rule blocks. That kind makes acceptAndApply
    // take the world snapshot for them too, and createdBlock look for the right rows.
    if (mode == u"faction_create") return AdoptionScope{QuotaKey::faction, true, QStringLiteral("faction"), kAdoptWorldRule};
    if (mode == u"power_stage_create") return AdoptionScope{QuotaKey::powerStage, true, QStringLiteral("power"), kAdoptWorldRule};
    const bool create = mode == u"block_create";
    if (create || mode == u"block_update") {
        if (blockKind == u"foreshadowing") {
            return AdoptionScope{QuotaKey::foreshadowing, false, QStringLiteral("foreshadowing"), blockKind};
        }
        if (blockKind == kAdoptWorldRule) return AdoptionScope{QuotaKey::world, true, QStringLiteral("world"), blockKind};
        if (create && blockKind == u"event") return AdoptionScope{QuotaKey::event, false, QStringLiteral("event"), blockKind};
    }
    return std::nullopt;
}

int quotaFor(const ChapterAnalysisQuota& quota, QuotaKey key) {
    switch (key) {
    case QuotaKey::character: return quota.characters;
    case QuotaKey::event: return quota.events;
    case QuotaKey::relationship: return quota.relationships;
    case QuotaKey::world: return quota.worldFacts;
    case QuotaKey::faction: return quota.factions;
    case QuotaKey::powerStage: return quota.powerStages;
    case QuotaKey::foreshadowing: return quota.foreshadowings;
    case QuotaKey::none: break;
    }
    // Zero for none does not block anything, because adoptOne leaves that key out of its quota
    // test.
    return 0;
}

// The error's code or text, as the run's result sheet shows it.
QString failureMessage(const std::exception_ptr& error) {
    QString message = describeAnalysisError(error);
    // Only a leading prefix is cut: "Bad state: no lane" becomes "no lane", while the same words
    // further inside the message stay.
    const QString prefix = QStringLiteral("Bad state: ");
    if (message.startsWith(prefix)) message = message.mid(prefix.size());
    return message;
}

// Every trimmed, non-empty text of the list occurs among the block's list.
bool listCovered(const Json& proposed, const Json& stored) {
    // Both sides are trimmed and compared without regard to case, and the block may hold more than
    // the suggestion. Proposed [" Sword ", "hero"] is covered by stored ["sword", "Hero", "elf"];
    // a stored value that is no array covers only a proposal without any usable text.
    QStringList present;
    if (stored.is_array()) {
        for (const Json& entry : stored) {
            if (entry.is_string()) present << text::trimmed(json::toQString(entry.get<std::string>())).toLower();
        }
    }
    for (const Json& entry : proposed) {
        if (!entry.is_string()) continue;
        const QString value = text::trimmed(json::toQString(entry.get<std::string>()));
        if (!value.isEmpty() && !present.contains(value.toLower())) return false;
    }
    return true;
}

// The block already says what the suggestion says.
bool blockSaysAlready(const Json& payload, const StoryBlock& block) {
    if (adoption::trimmedOf(payload, "summary") != text::trimmed(block.summary)) return false;
    const auto nested = payload.find("payload");
    if (nested == payload.end() || !nested->is_object()) return true;
    const Json stored = BookAnalysisAutoAdopter::decodeMap(block.payloadJson);
    // A member the suggestion lacks, leaves blank or gives in another type is no difference,
    // because it proposes nothing. These texts must match exactly after trimming, unlike the lists
    // below, which ignore case.
    for (const char* key : {"roleTier", "gender", "story"}) {
        const auto value = nested->find(key);
        if (value == nested->end() || !value->is_string()) continue;
        const QString proposed = text::trimmed(json::toQString(value->get<std::string>()));
        if (!proposed.isEmpty() && proposed != adoption::trimmedOf(stored, key)) return false;
    }
    for (const char* key : {"tags", "aliases"}) {
        const auto value = nested->find(key);
        if (value == nested->end() || !value->is_array()) continue;
        const auto storedList = stored.find(key);
        if (!listCovered(*value, storedList != stored.end() ? *storedList : Json())) return false;
    }
    return true;
}

}  // namespace

// What one adopt() call keeps while it walks the suggestions.
struct AdoptionPass {
    StoryChapter chapter;
    QString runId;
    ChapterAnalysisQuota quota;
    // Set only when the chapter has both an earlier and a fresh snapshot and their source hashes
    // differ. Without it adoptOne never asks whether a fact is unchanged.
    std::optional<story::ChapterFactDiff> diff;
    std::optional<story::ChapterFactSnapshot> fresh;
    // Counts applied suggestions by QuotaKey. Skipped and failed ones leave it alone, so they use
    // up no quota.
    std::array<int, 8> adopted{};
    AutoAdoptOutcome outcome;
};

// An applied suggestion in the outcome and the chapter's quota.
void adoptionCountApplied(AdoptionPass& pass, const AdoptionScope& scope, const Json& after) {
    AutoAdoptOutcome& outcome = pass.outcome;
    // A state without "created" counts as an update. The flag matters only for characters and
    // world facts, which have separate counters for new and changed entries.
    const bool created = adoption::isTrue(after, "created");
    switch (scope.quota) {
    case QuotaKey::character: ++(created ? outcome.charactersCreated : outcome.charactersUpdated); break;
    case QuotaKey::event: ++outcome.eventsCreated; break;
    case QuotaKey::relationship: ++outcome.relationshipsChanged; break;
    case QuotaKey::world: ++(created ? outcome.worldFactsCreated : outcome.worldFactsUpdated); break;
    case QuotaKey::faction: ++outcome.factionsWritten; break;
    case QuotaKey::powerStage: ++outcome.powerStagesWritten; break;
    case QuotaKey::foreshadowing: ++outcome.foreshadowingsWritten; break;
    case QuotaKey::none: break;
    }
    if (scope.quota != QuotaKey::none) {
        ++pass.adopted[size_t(scope.quota)];
    }
}

// What the apply observer saw of one suggestion.
struct AdoptionRecord {
    AdoptionScope scope;
    Json payload;
    // Filled before the writes of the apply. If the apply fails later, the failure item still
    // carries this state although the transaction is gone.
    Json before = Json::object();
    // Filled after the writes, and read by adoptOne only once the apply has succeeded.
    Json after = Json::object();
    // The world graph before a world apply, which may create or renumber
    // more rows than its own entry.
    Json worldBefore;
};

BookAnalysisAutoAdopter::BookAnalysisAutoAdopter(story::StoryRepository& stories, WholeBookAnalysisRepository& runs)
    : stories_(stories), runs_(runs) {}

// A payload that cannot be read becomes an empty object. Its mode is then empty, so in adoptOne
// such a suggestion ends as out of scope instead of throwing.
Json BookAnalysisAutoAdopter::decodeMap(const QString& text) {
    const std::optional<Json> parsed = json::parse(text);
    return parsed && parsed->is_object() ? *parsed : Json::object();
}

// Compares exact text, the payload included, so the same JSON with its keys in another order
// counts as different. Revision and source type take no part, and a member missing from the
// snapshot reads as empty text.
bool BookAnalysisAutoAdopter::blocksEqual(const StoryBlock& block, const Json& snapshot) {
    return block.kind == adoption::textOf(snapshot, "kind") && block.title == adoption::textOf(snapshot, "title") &&
           block.summary == adoption::textOf(snapshot, "summary") && block.payloadJson == adoption::textOf(snapshot, "payloadJson");
}

QCoro::Task<AdoptionPass> BookAnalysisAutoAdopter::startPass(const StoryChapter& chapter, const QString& runId) {
    // The quota depends on the word count of the chapter and stays fixed for the whole pass.
    AdoptionPass pass{.chapter = chapter,
                      .runId = runId,
                      .quota = WholeBookAnalysisOptions::standard().quotaForWordCount(chapter.wordCount)};
    story::ChapterCardStore& cards = stories_.cards();
    const std::optional<story::ChapterFactSnapshot> previous = co_await cards.getPreviousChapterFactSnapshot(chapter.id);
    pass.fresh = co_await cards.getFreshChapterFactSnapshot(chapter.id);
    // Equal hashes mean both snapshots come from the same source, so there is nothing to compare:
    // the diff stays unset and the three fact counters keep their initial values.
    if (previous && pass.fresh && previous->sourceHash != pass.fresh->sourceHash) {
        pass.diff = story::diffChapterFacts(*previous, *pass.fresh);
        pass.outcome.chapterFactsAdded = int(pass.diff->added.size());
        pass.outcome.chapterFactsChanged = int(pass.diff->changed.size());
        pass.outcome.chapterFactsRemoved = int(pass.diff->removed.size());
    }
    co_return pass;
}

// Each suggestion is finished before the next begins, so a later one meets the rows and the quota
// the earlier ones left. A failed apply is counted and the walk goes on; an error from another
// repository call, such as writing a skip item, leaves this method and ends the walk.
QCoro::Task<AutoAdoptOutcome> BookAnalysisAutoAdopter::adopt(StoryChapter chapter, QString runId,
                                                             QStringList suggestionIds) {
    AdoptionPass pass = co_await startPass(chapter, runId);
    for (const QString& id : std::as_const(suggestionIds)) {
        co_await adoptOne(pass, id);
    }
    AutoAdoptOutcome outcome = pass.outcome;
    co_return outcome;
}

QCoro::Task<std::optional<AutoAdoptOutcome>> BookAnalysisAutoAdopter::finishInterrupted(StoryChapter chapter,
                                                                                        QString runId) {
    // The answer is empty when nothing is left to decide, which tells the caller that there was no
    // interrupted adoption to finish.
    const std::vector<StorySuggestion> undecided =
        co_await runs_.listUndecidedAnalysisSuggestions(chapter.workId, chapter.id);
    if (undecided.empty()) co_return std::nullopt;
    AdoptionPass pass = co_await startPass(chapter, runId);
    const std::vector<database::AiAnalysisRunItem> decided = co_await runs_.listSuggestionItemsOfChapter(chapter.id);
    // The earlier decisions must be counted before the rest is adopted, or the chapter would get a
    // full quota a second time. With a quota of 5 events and 3 already applied, only 2 more can
    // follow.
    for (const database::AiAnalysisRunItem& item : decided) {
        co_await countDecided(pass, item);
    }
    for (const StorySuggestion& suggestion : undecided) {
        co_await adoptOne(pass, suggestion.id);
    }
    std::optional<AutoAdoptOutcome> outcome = pass.outcome;
    co_return outcome;
}

// Only reads and counts; nothing is adopted and no item is written. The answer is empty while
// suggestions are still undecided, when this run decided none, or when its decisions belong to an
// older analysis.
QCoro::Task<std::optional<AutoAdoptOutcome>> BookAnalysisAutoAdopter::countAdoptedByRun(StoryChapter chapter,
                                                                                        QString runId) {
    const std::vector<StorySuggestion> undecided =
        co_await runs_.listUndecidedAnalysisSuggestions(chapter.workId, chapter.id);
    if (!undecided.empty()) co_return std::nullopt;
    std::vector<database::AiAnalysisRunItem> decided = co_await runs_.listSuggestionItemsOfChapter(chapter.id);
    // Items of other runs are dropped here, whereas finishInterrupted counts them too, since there
    // they have used up the chapter's quota.
    std::erase_if(decided, [&runId](const database::AiAnalysisRunItem& item) { return item.runId != runId; });
    if (decided.empty()) co_return std::nullopt;
    AdoptionPass pass = co_await startPass(chapter, runId);
    bool counted = false;
    for (const database::AiAnalysisRunItem& item : decided) {
        // The call stands on its own line because it also does the counting. Written behind the
        // "or", it would be skipped after the first current item and the remaining ones would be
        // missing from the outcome.
        const bool current = co_await countDecided(pass, item);
        counted = counted || current;
    }
    // Decisions on an analysis the chapter has since outgrown count for nothing.
    if (!counted) co_return std::nullopt;
    std::optional<AutoAdoptOutcome> outcome = pass.outcome;
    co_return outcome;
}

// Adds one stored decision to the pass the way adoptOne would have, and answers whether it belongs
// to the chapter's current analysis. It changes no row.
QCoro::Task<bool> BookAnalysisAutoAdopter::countDecided(AdoptionPass& pass, const database::AiAnalysisRunItem& item) {
    std::optional<StorySuggestion> found;
    try {
        // A suggestion that has been deleted leaves found empty and is treated like one from an
        // outdated analysis: not counted, and no error.
        found = co_await stories_.suggestions().getSuggestionOrThrow(item.suggestionId.value_or(QString()));
    } catch (const database::RowNotFoundError&) {
    }
    // Only the decisions on the chapter's current analysis count.
    if (!found || found->contextHash != pass.chapter.contentHash ||
        !isCurrentWholeBookAnalysisPrompt(found->promptJson)) {
        co_return false;
    }
    const Json payload = decodeMap(found->payloadJson);
    const Json after = decodeMap(item.afterJson);
    AutoAdoptOutcome& outcome = pass.outcome;
    // Any other action stands for an applied suggestion. The scope is worked out again from the
    // payload, and "created" in the stored after state tells new from updated.
    if (item.action != u"skip") {
        if (const std::optional<AdoptionScope> scope =
                scopeOf(adoption::textOf(payload, "mode"), adoption::textOf(payload, "blockKind"))) {
            adoptionCountApplied(pass, *scope, after);
        }
        co_return true;
    }
    const QString reason = adoption::textOf(after, "reason");
    // These reasons must stay the same texts that adoptOne and acceptAndApply store. A quota skip
    // raises only its own counter and a failed apply only the failures; the remaining reasons
    // count as skipped.
    if (reason == u"chapter_quota") {
        ++outcome.quotaSkipped;
    } else if (reason == u"apply_failed") {
        ++outcome.factsFailed;
        outcome.failures.push_back({adoption::textOf(payload, "mode"), adoption::trimmedOf(payload, "title"),
                                    adoption::textOf(after, "error")});
    } else {
        ++outcome.skipped;
        if (reason == kAdoptReviewConflict) {
            ++outcome.needsReview;
            // The item keeps the reason but not its cause, so an identity conflict is recognised
            // by the flags in the suggestion's payload.
            if (adoption::isTrue(payload, "identityAmbiguous") || adoption::isTrue(payload, "relationshipIdentityAmbiguous")) {
                ++outcome.identityConflicts;
            }
        }
        if (reason == u"unchanged_fact") ++outcome.unchangedGraphSkipped;
    }
    co_return true;
}

// Writes the item only. The caller raises the counters and, where the suggestion is settled for
// good, rejects it first; otherwise its status stays as it is.
QCoro::Task<void> BookAnalysisAutoAdopter::skip(AdoptionPass& pass, const QString& suggestionId,
                                                const QString& reason) {
    AnalysisRunItemDraft item{.runId = pass.runId,
                              .chapterId = pass.chapter.id,
                              .kind = QStringLiteral("skip"),
                              .action = QStringLiteral("skip"),
                              .suggestionId = suggestionId};
    item.after["reason"] = json::toUtf8(reason);
    co_await runs_.addItem(std::move(item));
}

// The checks run in a fixed order and the first refusal ends the walk with one skip item: scope,
// then identity, evidence and admission for graph facts, then quota, relationship ownership and
// the hand-written summary. Only what passes them all is accepted and applied.
QCoro::Task<void> BookAnalysisAutoAdopter::adoptOne(AdoptionPass& pass, const QString& suggestionId) {
    story::StorySuggestionStore& suggestions = stories_.suggestions();
    std::optional<StorySuggestion> found;
    try {
        found = co_await suggestions.getSuggestionOrThrow(suggestionId);
    } catch (const database::RowNotFoundError&) {
    }
    // A suggestion that no longer exists leaves no item and no count, because there is no row the
    // item could refer to.
    if (!found) {
        co_return;
    }
    const StorySuggestion suggestion = *found;
    AutoAdoptOutcome& outcome = pass.outcome;
    const Json payload = decodeMap(suggestion.payloadJson);
    const QString mode = adoption::textOf(payload, "mode");
    const std::optional<AdoptionScope> scope = scopeOf(mode, adoption::textOf(payload, "blockKind"));
    if (!scope) {
        ++outcome.skipped;
        co_await skip(pass, suggestion.id, QStringLiteral("out_of_scope"));
        co_return;
    }
    const QString targetId = suggestion.targetId.value_or(QString());
    const bool targeted = !targetId.isEmpty();

    if (scope->graphFact) {
        // Tested before any lookup: when it is unclear whom the fact is about, neither a target
        // nor a name can settle it, and the author has to choose.
        if (adoption::isTrue(payload, "identityAmbiguous")) {
            ++outcome.identityConflicts, ++outcome.skipped, ++outcome.needsReview;
            co_await skip(pass, suggestion.id, kAdoptReviewConflict);
            co_return;
        }
        const Json evidence = adoption::evidenceOf(payload);
        // The evidence must name this chapter and the hash of its present text. Evidence taken
        // from the text before an edit carries the old hash and so fails.
        const bool verified = adoption::textOf(evidence, "sourceId") == pass.chapter.id &&
                              adoption::textOf(evidence, "sourceVersion") == pass.chapter.contentHash.value_or(QString());
        std::optional<StoryBlock> target;
        if (targeted) {
            target = co_await stories_.blocks().getBlock(targetId);
            // An update whose block is gone must not turn into a creation. The other modes go on,
            // since their target need not be a block.
            if (!target && (mode == u"character_block_update" || mode == u"block_update")) {
                ++outcome.skipped, ++outcome.needsReview;
                co_await skip(pass, suggestion.id, kAdoptReviewConflict);
                co_return;
            }
        }
        // Any source type other than an accepted suggestion counts as the author's. Without a
        // target block this is false.
        const bool authorOwned = target && target->sourceType != kAdoptAcceptedSuggestion;
        const QString title = adoption::trimmedOf(payload, "title");
        // A character of that name already exists in the work, so creating another could double
        // it. The suggestion goes to the author even if its evidence is verified.
        if (mode == u"character_block_create" && !title.isEmpty()) {
            const std::optional<StoryBlock> named =
                co_await stories_.characters().findCharacterByName(title, suggestion.workId);
            if (named) {
                ++outcome.skipped, ++outcome.needsReview;
                co_await skip(pass, suggestion.id, kAdoptReviewConflict);
                co_return;
            }
        }
        BookFactAdmissionDecision decision;
        // These two modes do not go through decideBookFactAdmission: verified evidence alone
        // admits them, and without it they go to review.
        if (mode == u"faction_create" || mode == u"power_stage_create") {
            decision = verified ? BookFactAdmissionDecision{BookFactAdmissionKind::promoteNew,
                                                            QStringLiteral("chapter_scoped_graph_write")}
                                : BookFactAdmissionDecision{BookFactAdmissionKind::reviewConflict,
                                                            QStringLiteral("unverified_evidence")};
        } else {
            decision = decideBookFactAdmission(adoption::textOf(payload, "blockKind"), target.has_value(), verified,
                                               adoption::trimmedOf(payload, "analysisImportance"), mode, authorOwned,
                                               adoption::trimmedOf(payload, "summary"),
                                               {.analysisRoleTier = adoption::trimmedOf(payload, "analysisRoleTier"),
                                                .worldCategory = adoption::trimmedOf(payload, "worldCategory")});
        }
        // Runs before the quota check, so an update that would change nothing uses up none of it.
        // The tests for diff and fresh also matter to isUnchangedFact, which reads both without
        // testing them.
        if (decision.kind == BookFactAdmissionKind::existingUpdate && pass.diff && pass.fresh && targeted && target) {
            const bool unchanged = co_await isUnchangedFact(pass, payload, evidence, *target);
            if (unchanged) {
                // Rejected and not merely skipped: the block already holds what is proposed, so
                // the author has nothing left to decide.
                co_await suggestions.rejectSuggestion(suggestion.id);
                ++outcome.unchangedGraphSkipped, ++outcome.skipped;
                co_await skip(pass, suggestion.id, QStringLiteral("unchanged_fact"));
                co_return;
            }
        }
        if (decision.kind == BookFactAdmissionKind::chapterOnly || decision.kind == BookFactAdmissionKind::reviewConflict) {
            bool chapterOnly = false;
            // The decision is trusted only if the chapter's own fact snapshot holds the same name
            // with the same quote. Otherwise rejecting the suggestion would lose the fact, so it
            // goes to review instead.
            if (decision.kind == BookFactAdmissionKind::chapterOnly) {
                const std::optional<story::ChapterFactSnapshot> facts =
                    co_await stories_.cards().getFreshChapterFactSnapshot(pass.chapter.id);
                const QString excerpt = adoption::trimmedOf(evidence, "excerptSummary");
                chapterOnly = facts && std::any_of(facts->facts.begin(), facts->facts.end(), [&](const auto& fact) {
                                  return fact.canonicalName == title && fact.quote == excerpt;
                              });
            }
            if (chapterOnly) {
                co_await suggestions.rejectSuggestion(suggestion.id);
                ++outcome.skipped;
                co_await skip(pass, suggestion.id, QStringLiteral("chapter_only"));
            } else {
                ++outcome.skipped, ++outcome.needsReview;
                co_await skip(pass, suggestion.id, kAdoptReviewConflict);
            }
            co_return;
        }
    }

    const size_t key = size_t(scope->quota);
    // Graph facts with a target may exceed the quota, others may not. With a quota of 2 characters
    // and 2 applied, a third new one is skipped, while an update of a known character still goes
    // through and is counted. A foreshadowing update stays bound, as it is no graph fact.
    if (scope->quota != QuotaKey::none && pass.adopted[key] >= quotaFor(pass.quota, scope->quota) &&
        !(scope->graphFact && targeted)) {
        ++outcome.quotaSkipped;
        co_await skip(pass, suggestion.id, QStringLiteral("chapter_quota"));
        co_return;
    }

    if (mode == u"relationship_review") {
        // Read outside any transaction, only to decide. The states that are recorded are read
        // again inside the apply's transaction.
        const adoption::BondLane bond = co_await adoption::findBondLane(stories_, suggestion.workId, payload, nullptr);
        const Json laneState = bond.lane ? decodeMap(bond.lane->payloadJson) : Json::object();
        bool changes = false;
        if (bond.lane) {
            for (const char* field : {"relationshipType", "currentState", "relationshipSummary"}) {
                const QString proposed = adoption::trimmedOf(payload, field);
                // Only a filled field that differs from the lane is a change; a field the review
                // leaves blank proposes nothing.
                changes = changes || (!proposed.isEmpty() && proposed != adoption::trimmedOf(laneState, field));
            }
        }
        // A lane whose payload does not say "ai" as its origin, or says nothing, is taken as the
        // author's. That alone does not stop the review: one that repeats the lane's three fields
        // still passes, for instance to add an event.
        const bool laneAuthored = bond.lane && adoption::textOf(laneState, "origin") != u"ai";
        const QString eventId = adoption::trimmedOf(payload, "bondEventNodeId");
        bool eventAuthored = false;
        if (!eventId.isEmpty()) {
            const std::optional<StoryGraphNode> event =
                bond.bundle ? adoption::onlyNode(*bond.bundle, eventId, adoption::kEventType) : std::nullopt;
            // An event that the review names but the graph does not hold exactly once is treated
            // like one of the author's, so the review is never applied to a guessed event.
            eventAuthored = !event || adoption::textOf(decodeMap(event->payloadJson), "origin") != u"ai";
        }
        if (adoption::isTrue(payload, "relationshipIdentityAmbiguous") || (laneAuthored && changes) || eventAuthored) {
            ++outcome.identityConflicts, ++outcome.skipped, ++outcome.needsReview;
            co_await skip(pass, suggestion.id, kAdoptReviewConflict);
            co_return;
        }
    }

    // A summary written by hand is kept. If its source says "manual" but the text is blank, there
    // is nothing to keep and the suggestion may fill it.
    if (mode == u"chapter_meta" && text::trimmed(pass.chapter.summarySource) == u"manual" &&
        !text::trimmed(pass.chapter.summary).isEmpty()) {
        ++outcome.skipped;
        co_await skip(pass, suggestion.id, QStringLiteral("manual_summary_preserved"));
        co_return;
    }

    // The observer fills this record by reference while the apply runs, so it has to live until
    // acceptAndApply has returned.
    AdoptionRecord record{.scope = *scope, .payload = payload};
    const bool applied = co_await acceptAndApply(pass, suggestion, record);
    if (!applied) {
        co_return;
    }
    adoptionCountApplied(pass, *scope, record.after);
}

// Answers true once the story rows and the applied item are written. A failed apply is not thrown
// on: the suggestion is put back to proposed, the failure is recorded and counted, and the answer
// is false.
QCoro::Task<bool> BookAnalysisAutoAdopter::acceptAndApply(AdoptionPass& pass, const StorySuggestion& suggestion,
                                                          AdoptionRecord& record) {
    story::StorySuggestionStore& suggestions = stories_.suggestions();
    // Both states and the applied item are part of the apply's transaction.
    story::SuggestionApplyObserver observer = [&](story::SuggestionApplyStage stage, const StorySuggestion& current,
                                                  Transaction& tx) -> QCoro::Task<void> {
        // True for factions and power stages as well, because their created kind is the world
        // rule.
        const bool world = record.scope.createdKind == kAdoptWorldRule;
        if (stage == story::SuggestionApplyStage::beforeWrites) {
            record.before = co_await beforeState(pass, current, record.payload, tx);
            // Has to be taken before the writes: afterwards, new nodes and changed sort orders
            // could no longer be told from those that were there.
            if (world) record.worldBefore = co_await worldSnapshot(current.workId, tx);
            co_return;
        }
        Json after = co_await afterState(pass, current, record.payload, tx);
        if (world) {
            // Passed on so that the suggestion's own entry is not listed a second time among the
            // additional world rows.
            const QString entryBlockId = adoption::textOf(after, "id");
            Json rows = co_await worldRowsWritten(record.worldBefore, current.workId, entryBlockId, tx);
            if (!rows.empty()) after["worldRows"] = std::move(rows);
        }
        // A relationship state has an "id" only when a lane was found. Missing before and present
        // after means this apply made the lane; "created" cannot show it, as it is false for every
        // lane that is found.
        if (record.scope.quota == QuotaKey::relationship && !record.before.contains("id") && after.contains("id")) {
            after["laneCreated"] = true;
        }
        record.after = after;
        const QString afterId = adoption::textOf(after, "id");
        // The action follows the suggestion's target, not the "created" flag. The target id is
        // taken from the after state first, so the item of a creation points to the new block.
        AnalysisRunItemDraft item{.runId = pass.runId,
                                  .chapterId = pass.chapter.id,
                                  .kind = record.scope.itemKind,
                                  .action = current.targetId.value_or(QString()).isEmpty() ? QStringLiteral("create")
                                                                                           : QStringLiteral("update"),
                                  .after = after,
                                  .before = record.before,
                                  .evidence = adoption::evidenceOf(record.payload),
                                  .targetId = afterId.isEmpty() ? current.targetId : std::optional<QString>(afterId),
                                  .suggestionId = current.id};
        // Written with the apply's transaction, so the item and the story rows are kept or rolled
        // back together.
        co_await runs_.addItem(std::move(item), &tx);
    };
    std::exception_ptr failure;
    try {
        co_await suggestions.acceptSuggestion(suggestion.id);
        co_await suggestions.applySuggestion(suggestion.id, false, observer);
    } catch (...) {
        // Kept for later because co_await is not allowed inside a catch handler, and both the
        // revert and the failure item need it.
        failure = std::current_exception();
    }
    if (!failure) {
        co_return true;
    }
    try {
        // Accepting is a step of its own before the apply, so after a failed apply the suggestion
        // may still stand as accepted.
        co_await suggestions.revertSuggestionToProposed(suggestion.id);
    } catch (...) {
        // Left accepted, it is put back by the stuck-suggestion repair.
    }
    const QString message = failureMessage(failure);
    const QString title = adoption::trimmedOf(record.payload, "title");
    // Written without the apply's transaction, so the record remains although that transaction
    // failed. countDecided later reads "reason" and "error" from it.
    AnalysisRunItemDraft item{.runId = pass.runId,
                              .chapterId = pass.chapter.id,
                              .kind = QStringLiteral("skip"),
                              .action = QStringLiteral("skip"),
                              .before = record.before,
                              .targetId = suggestion.targetId,
                              .suggestionId = suggestion.id};
    item.after["error"] = json::toUtf8(message);
    item.after["reason"] = "apply_failed";
    item.after["title"] = json::toUtf8(title);
    co_await runs_.addItem(std::move(item));
    ++pass.outcome.factsFailed;
    pass.outcome.failures.push_back({adoption::textOf(record.payload, "mode"), title, message});
    co_return false;
}

// True only if four things hold: the fresh card has this very fact, the block already draws on
// this chapter, the diff shows the entity unchanged, and the block says the same. The caller must
// have made sure that pass.fresh and pass.diff are set.
QCoro::Task<bool> BookAnalysisAutoAdopter::isUnchangedFact(const AdoptionPass& pass, const Json& payload,
                                                           const Json& evidence,
                                                           const StoryBlock& target) {
    const QString title = adoption::trimmedOf(payload, "title");
    std::optional<story::ChapterFactKind> kind;
    // Any other mode or kind leaves this empty, and the fact then counts as changed and takes the
    // normal way.
    if (adoption::textOf(payload, "mode") == u"character_block_update") kind = story::ChapterFactKind::Character;
    else if (adoption::textOf(payload, "blockKind") == kAdoptWorldRule) kind = story::ChapterFactKind::WorldRule;
    const QString excerpt = adoption::trimmedOf(evidence, "excerptSummary");
    if (!kind || !std::any_of(pass.fresh->facts.begin(), pass.fresh->facts.end(), [&](const auto& fact) {
            return fact.kind == *kind && fact.canonicalName == title && fact.quote == excerpt;
        })) {
        co_return false;
    }
    bool linked = false;
    const QString chapterRef = QStringLiteral("chapter:") + pass.chapter.id;
    const QString suggestionPrefix = QStringLiteral("suggestion:");
    // A block is linked to the chapter directly by "chapter:" and its id, or through a suggestion
    // made for it. For "suggestion:s7" the row s7 is read and its chapter compared; if that row is
    // gone, the search goes on with the next reference.
    for (const QString& ref : adoption::sourceRefsOf(target)) {
        if (ref == chapterRef) {
            linked = true;
            break;
        }
        if (!ref.startsWith(suggestionPrefix) || ref.size() == suggestionPrefix.size()) continue;
        const std::optional<StorySuggestion> source = co_await stories_.database().selectFirst<StorySuggestion>(
            QStringLiteral("WHERE id = ?"), database::sqlArgs(ref.mid(suggestionPrefix.size())));
        if (source && source->chapterId == pass.chapter.id) {
            linked = true;
            break;
        }
    }
    co_return linked && pass.diff->isEntityUnchanged(title, *kind) && blockSaysAlready(payload, target);
}

// Reads through the apply's transaction before its writes. The shape depends on the mode: chapter
// summary, lane with an optional event, block, or plain graph node. An empty object means that
// nothing was there yet.
QCoro::Task<Json> BookAnalysisAutoAdopter::beforeState(const AdoptionPass& pass, const StorySuggestion& suggestion,
                                                       const Json& payload, Transaction& tx) {
    const QString mode = adoption::textOf(payload, "mode");
    const QString targetId = suggestion.targetId.value_or(QString());
    if (mode == u"chapter_meta") {
        // Read afresh, since pass.chapter is a copy from the start of the pass and earlier
        // suggestions may have changed the summary.
        const StoryChapter chapter = co_await stories_.getChapterOrThrow(pass.chapter.id, &tx);
        co_return adoption::chapterSummaryDocument(chapter);
    }
    if (mode == u"relationship_review") {
        const adoption::BondLane found = co_await adoption::findBondLane(stories_, suggestion.workId, payload, &tx);
        if (!found.lane) {
            // The missing "id" is what lets acceptAndApply see that the lane was created by the
            // apply.
            co_return Json::object();
        }
        std::optional<StoryBlock> laneBlock;
        if (found.lane->blockId) laneBlock = co_await stories_.blocks().getBlock(*found.lane->blockId, &tx);
        Json state = adoption::laneDocument(*found.lane, laneBlock);
        const QString eventId = adoption::trimmedOf(payload, "bondEventNodeId");
        if (const std::optional<StoryGraphNode> event =
                eventId.isEmpty() ? std::nullopt : adoption::onlyNode(*found.bundle, eventId, adoption::kEventType)) {
            std::optional<StoryBlock> eventBlock;
            if (event->blockId) eventBlock = co_await stories_.blocks().getBlock(*event->blockId, &tx);
            adoption::mergeInto(state, adoption::eventDocument(*event, eventBlock));
        }
        co_return state;
    }
    if (!targetId.isEmpty()) {
        if (const std::optional<StoryBlock> block = co_await stories_.blocks().getBlock(targetId, &tx)) {
            co_return adoption::blockSnapshot(*block);
        }
        // A target id that belongs to no block may belong to a graph node, whose document is kept
        // instead.
        const std::optional<StoryGraphNode> node = co_await stories_.database().selectFirst<StoryGraphNode>(
            QStringLiteral("WHERE id = ?"), database::sqlArgs(targetId), &tx);
        if (node) {
            co_return adoption::graphNodeDocument(*node);
        }
    }
    co_return Json::object();
}

// The counterpart of beforeState after the writes, with "created" added so that
// adoptionCountApplied can tell new from updated. An empty object means the written row could not
// be identified.
QCoro::Task<Json> BookAnalysisAutoAdopter::afterState(const AdoptionPass& pass, const StorySuggestion& suggestion,
                                                      const Json& payload, Transaction& tx) {
    const QString mode = adoption::textOf(payload, "mode");
    if (mode == u"chapter_meta") {
        const StoryChapter chapter = co_await stories_.getChapterOrThrow(pass.chapter.id, &tx);
        Json state = adoption::chapterSummaryDocument(chapter);
        state["created"] = false;
        co_return state;
    }
    if (mode == u"relationship_review") {
        const adoption::BondLane found = co_await adoption::findBondLane(stories_, suggestion.workId, payload, &tx);
        if (found.lane) {
            std::optional<StoryBlock> laneBlock;
            if (found.lane->blockId) laneBlock = co_await stories_.blocks().getBlock(*found.lane->blockId, &tx);
            Json state = adoption::laneDocument(*found.lane, laneBlock);
            state["created"] = false;
            // Events are found by lane and chapter, not by an id from the payload, because an
            // event the apply has just created is not named there. If several fit, none is
            // recorded, as it would be unclear which one was written.
            std::vector<const StoryGraphNode*> events;
            for (const StoryGraphNode& node : found.bundle->nodes) {
                if (node.nodeType != adoption::kEventType) continue;
                const Json nodePayload = decodeMap(node.payloadJson);
                if (adoption::textOf(nodePayload, "characterGraphNodeId") == found.lane->id &&
                    adoption::textOf(nodePayload, "sourceChapterId") == pass.chapter.id) {
                    events.push_back(&node);
                }
            }
            if (events.size() == 1) {
                std::optional<StoryBlock> eventBlock;
                if (events.front()->blockId) {
                    eventBlock = co_await stories_.blocks().getBlock(*events.front()->blockId, &tx);
                }
                adoption::mergeInto(state, adoption::eventDocument(*events.front(), eventBlock));
            }
            co_return state;
        }
    }
    const QString targetId = suggestion.targetId.value_or(QString());
    if (!targetId.isEmpty()) {
        if (const std::optional<StoryBlock> block = co_await stories_.blocks().getBlock(targetId, &tx)) {
            Json state = adoption::blockSnapshot(*block);
            state["created"] = false;
            co_return state;
        }
    }
    // Reached when no target block was found. For a relationship review without a lane it finds
    // nothing either, because that scope names no created kind.
    if (const std::optional<StoryBlock> block = co_await createdBlock(suggestion, payload, tx)) {
        Json state = adoption::blockSnapshot(*block);
        state["created"] = true;
        co_return state;
    }
    co_return Json::object();
}

// Keeps the graph's id and the sort order of every node, which is enough for worldRowsWritten to
// spot new and moved nodes afterwards.
QCoro::Task<Json> BookAnalysisAutoAdopter::worldSnapshot(const QString& workId, Transaction& tx) {
    Json snapshot = Json::object();
    const std::optional<database::StoryGraph> world = co_await stories_.worlds().findWorldGraph(workId, &tx);
    if (!world) {
        // Without a graph there are no orders either, so each node found after the apply counts as
        // new, apart from the entry itself.
        snapshot["graphId"] = nullptr;
        co_return snapshot;
    }
    const story::StoryGraphBundle bundle = co_await stories_.graphs().getGraphBundle(world->id, &tx);
    Json orders = Json::object();
    for (const StoryGraphNode& node : bundle.nodes) orders[json::toUtf8(node.id)] = node.sortOrder;
    snapshot["graphId"] = json::toUtf8(world->id);
    snapshot["orders"] = std::move(orders);
    co_return snapshot;
}

// Compares the world graph with the earlier snapshot. With orders a=1, b=2 before and a=1, b=3,
// c=2 after, b is listed as renumbered from 2 to 3 and c as created, unless c is the node of the
// entry block.
QCoro::Task<Json> BookAnalysisAutoAdopter::worldRowsWritten(const Json& before, const QString& workId,
                                                            const QString& entryBlockId, Transaction& tx) {
    Json rows = Json::object();
    const std::optional<database::StoryGraph> world = co_await stories_.worlds().findWorldGraph(workId, &tx);
    if (!world || !before.is_object()) co_return rows;
    const story::StoryGraphBundle bundle = co_await stories_.graphs().getGraphBundle(world->id, &tx);
    const Json* orders = json::presentMember(before, "orders");
    Json created = Json::array();
    Json renumbered = Json::array();
    for (const StoryGraphNode& node : bundle.nodes) {
        const std::string id = json::toUtf8(node.id);
        const bool known = orders != nullptr && orders->is_object() && orders->contains(id);
        if (known) {
            qint64 was = 0;
            // An order that cannot be read as an integer is not reported as a move, since there
            // would be no reliable number for "from".
            if (json::integerOf(orders->at(id), was) == json::IntegerReading::read && was != node.sortOrder) {
                renumbered.push_back({{"id", id}, {"from", was}, {"to", node.sortOrder}});
            }
            continue;
        }
        // The entry itself goes with its block.
        if (node.blockId && *node.blockId == entryBlockId) continue;
        Json row = adoption::graphNodeDocument(node);
        if (node.blockId) {
            if (const std::optional<StoryBlock> block = co_await stories_.blocks().getBlock(*node.blockId, &tx)) {
                row["block"] = adoption::blockSnapshot(*block);
            }
        }
        created.push_back(std::move(row));
    }
    if (json::presentMember(before, "graphId") == nullptr) {
        rows["createdGraph"] = {{"id", json::toUtf8(world->id)},
                                {"title", json::toUtf8(world->title)},
                                {"payloadJson", json::toUtf8(world->payloadJson)}};
    }
    // Empty lists are left out, so an apply that touched only its own entry gives an empty object
    // and acceptAndApply adds no "worldRows".
    if (!created.empty()) rows["createdNodes"] = std::move(created);
    if (!renumbered.empty()) rows["renumbered"] = std::move(renumbered);
    co_return rows;
}

QCoro::Task<std::optional<StoryBlock>> BookAnalysisAutoAdopter::createdBlock(const StorySuggestion& suggestion,
                                                                             const Json& payload, Transaction& tx) {
    const std::optional<AdoptionScope> scope = scopeOf(adoption::textOf(payload, "mode"), adoption::textOf(payload, "blockKind"));
    if (!scope || scope->createdKind.isEmpty()) {
        co_return std::nullopt;
    }
    // Only the block this apply wrote names its suggestion; an older block
    // of the same title is the author's and must never be taken for it.
    const QString ref = QStringLiteral("suggestion:") + suggestion.id;
    // The reference is searched with its JSON quotes. For a suggestion 7 the needle ends in a
    // quote after the 7 and so does not match "suggestion:71".
    const QString quoted = QString::fromStdString(Json(json::toUtf8(ref)).dump());
    const std::vector<StoryBlock> candidates = co_await stories_.database().selectRows<StoryBlock>(
        QStringLiteral("WHERE work_id = ? AND kind = ? AND instr(source_ref_json, ?) > 0 ORDER BY rowid"),
        database::sqlArgs(suggestion.workId, scope->createdKind, quoted), &tx);
    std::vector<StoryBlock> written;
    for (const StoryBlock& block : candidates) {
        // The SQL search only narrows the rows: it would also hit the text nested deeper in the
        // JSON. Here it must be an entry of the list itself.
        if (adoption::sourceRefsOf(block).contains(ref)) written.push_back(block);
    }
    // A faction may bring a region entry of its own: the one named wins.
    const QString name = json::presentMember(payload, "name") != nullptr ? adoption::trimmedOf(payload, "name")
                                                                          : adoption::trimmedOf(payload, "title");
    for (const StoryBlock& block : written) {
        if (text::trimmed(block.title) == name) co_return block;
    }
    // Without a title that fits, a single written block is still certain. With two or more the
    // answer stays empty, so that no wrong row is recorded as the created one.
    if (written.size() == 1) {
        co_return written.front();
    }
    co_return std::nullopt;
}

}  // namespace quillory::ai

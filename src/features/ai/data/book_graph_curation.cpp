/*
 * Checks merged book facts against the stored chapters and turns the ones that hold into
 * suggestions to update existing story blocks. Three steps build on each other: a plan is made
 * from the evolutions, proposals are created from the plan's update entries, and proposals that
 * qualify are accepted and applied. Planning only reads, through a per-call cache, so one run
 * judges all its candidates on the same rows. The proposal step does not rely on the plan it is
 * handed: it plans the update entries again on new reads and drops those that no longer come out
 * as updates. Story changes go through the suggestion store, and the last step needs the ids that
 * the proposal step returned.
 */
#include "features/ai/data/book_graph_curation.h"

#include "core/text.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_suggestion_store.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace quillory::ai {
namespace {

using database::StoryBlock;
using json::Json;
using story::ChapterFactKind;
using story::ChapterFactSnapshot;

// A block with this source type may be updated by curation; a block with any other source type
// counts as owned by the author.
const QString kBgcAcceptedSuggestionSource = QStringLiteral("accepted_suggestion");
const QString kBgcProposedStatus = QStringLiteral("proposed");

// Makes an absent id, an empty one and a blank one compare equal, as all three become the empty
// string.
QString bgcTrimmedId(const std::optional<QString>& id) { return text::trimmed(id.value_or(QString())); }

// The rows one curation call reads, each at most once: the work's chapters
// and cards together, then fact snapshots and blocks as they are asked for.
class BgcCurationReads {
public:
    // Keeps a reference to the repository, which must outlive this object and any task it has
    // started.
    BgcCurationReads(story::StoryRepository& repository, QString workId)
        : repository_(repository), workId_(std::move(workId)) {}

    const QString& workId() const { return workId_; }

    // Must finish before chapter() or snapshot() is asked, because both answer from the hashes
    // filled here and never query on their own.
    QCoro::Task<void> loadChapters() {
        if (loaded_) co_return;
        std::vector<database::StoryChapter> chapters = co_await repository_.listChapters(workId_);
        for (database::StoryChapter& chapter : chapters) {
            // The id is copied out first so that the key does not refer into the row being moved
            // from.
            const QString id = chapter.id;
            chapters_.insert(id, std::move(chapter));
        }
        std::vector<database::StoryChapterCard> cards = co_await repository_.cards().listChapterCards(workId_);
        for (database::StoryChapterCard& card : cards) {
            const QString id = card.chapterId;
            // Cards are keyed by chapter, not by their own id, so if a chapter had two cards the
            // later one in the list would win.
            cards_.insert(id, std::move(card));
        }
        // Set only once both lists are in; if either read throws, the flag stays false and the
        // next call reads again.
        loaded_ = true;
    }

    // The pointer leads into the hash and is null for an unknown chapter. It holds as long as the
    // hash is not changed, which after loading is the life of this object.
    const database::StoryChapter* chapter(const QString& chapterId) const {
        const auto found = chapters_.constFind(chapterId);
        return found != chapters_.constEnd() ? &*found : nullptr;
    }

    // Under the rule of the card store's fresh snapshot.
    const std::optional<ChapterFactSnapshot>& snapshot(const QString& chapterId) {
        // The answer is worked out on the first request and kept, even when it is nothing. The
        // returned reference points into the hash, so use it before asking for another chapter,
        // since an insert can move the entries.
        auto found = snapshots_.find(chapterId);
        if (found == snapshots_.end()) {
            const database::StoryChapter* row = chapter(chapterId);
            const auto card = cards_.constFind(chapterId);
            std::optional<ChapterFactSnapshot> fresh;
            if (row != nullptr) {
                // A chapter without a card is still passed on, with nothing in the card's place;
                // only a missing chapter row skips the call.
                fresh = story::freshChapterFactSnapshotOfRows(
                    *row, card != cards_.constEnd() ? std::optional(*card) : std::nullopt);
            }
            found = snapshots_.insert(chapterId, std::move(fresh));
        }
        return *found;
    }

    // The id is taken by value so that it survives the suspension below.
    QCoro::Task<std::optional<StoryBlock>> block(QString blockId) {
        const auto found = blocks_.constFind(blockId);
        if (found != blocks_.constEnd()) co_return *found;
        std::optional<StoryBlock> read = co_await repository_.blocks().getBlock(blockId);
        // A block that was not found is stored as an empty optional, so asking for it again costs
        // no second query.
        blocks_.insert(blockId, read);
        co_return read;
    }

private:
    story::StoryRepository& repository_;
    QString workId_;
    bool loaded_ = false;
    QHash<QString, database::StoryChapter> chapters_;
    QHash<QString, database::StoryChapterCard> cards_;
    QHash<QString, std::optional<ChapterFactSnapshot>> snapshots_;
    QHash<QString, std::optional<StoryBlock>> blocks_;
};

// An evidence entry holds only if the chapter text is still the one it was drawn from and the
// chapter's fact snapshot still contains that same fact. An edit to the chapter that changes its
// content hash therefore invalidates the entry.
bool bgcEvidenceVerified(const BookFactEvidence& entry, ChapterFactKind kind, BgcCurationReads& reads) {
    const database::StoryChapter* chapter = reads.chapter(entry.chapterId);
    // A chapter without a content hash reads as empty here and cannot match, because an empty
    // source hash has already been refused.
    if (entry.sourceHash.isEmpty() || chapter == nullptr || chapter->contentHash.value_or(QString()) != entry.sourceHash) {
        return false;
    }
    const std::optional<ChapterFactSnapshot>& snapshot = reads.snapshot(entry.chapterId);
    if (!snapshot || snapshot->sourceHash.isEmpty() || snapshot->sourceHash != text::trimmed(entry.sourceHash)) {
        return false;
    }
    const QString entityId = bgcTrimmedId(entry.entityId);
    return std::any_of(snapshot->facts.begin(), snapshot->facts.end(), [&](const story::ChapterFact& fact) {
        // Every field must match, and the fact must be an observed one. Entity ids are compared
        // trimmed, so " e1 " matches "e1" and an absent id matches a blank one.
        return fact.localKey == entry.factLocalKey && fact.statement == entry.statement && fact.kind == kind &&
               fact.certainty == story::ChapterFactCertainty::Observed && bgcTrimmedId(fact.entityId) == entityId;
    });
}

bool bgcSourcesVerified(const BookFactCandidate& candidate, BgcCurationReads& reads) {
    // The emptiness test is needed because all_of is true for an empty range, which would let a
    // candidate without evidence pass as verified.
    return !candidate.evidence.empty() &&
           std::all_of(candidate.evidence.begin(), candidate.evidence.end(),
                       [&](const BookFactEvidence& entry) { return bgcEvidenceVerified(entry, candidate.kind, reads); });
}

// The one entity id the evidence names, or empty.
QString bgcSoleEntityId(const BookFactCandidate& candidate) {
    // Blank ids are left out: "e1", "", "e1" gives "e1", while "e1", "e2" gives the empty string.
    // The blank entry is caught later by bgcIdentityIsStable, which wants the id on every entry.
    QSet<QString> ids;
    for (const BookFactEvidence& entry : candidate.evidence) {
        const QString id = bgcTrimmedId(entry.entityId);
        if (!id.isEmpty()) ids.insert(id);
    }
    return ids.size() == 1 ? *ids.constBegin() : QString();
}

// Stable means that every evidence entry names the entity and that the identity key was built from
// that id: for "e1" it must be the kind's wire value followed by ":id:e1".
bool bgcIdentityIsStable(const BookFactCandidate& candidate, const QString& entityId) {
    return !entityId.isEmpty() &&
           std::all_of(candidate.evidence.begin(), candidate.evidence.end(),
                       [&](const BookFactEvidence& entry) { return bgcTrimmedId(entry.entityId) == entityId; }) &&
           candidate.identityKey == story::wireValue(candidate.kind) + QStringLiteral(":id:") + entityId;
}

// Gives one plan entry per evolution, in the same order. Both arguments are references held across
// suspensions, so the caller must keep them alive until the task is done; the callers here await
// it at once with objects of their own frame.
QCoro::Task<std::vector<BookGraphPlanEntry>> bgcPlanWith(const std::vector<BookEntityEvolution>& evolutions,
                                                      BgcCurationReads& reads) {
    if (evolutions.empty()) co_return std::vector<BookGraphPlanEntry>();
    co_await reads.loadChapters();
    std::vector<BookGraphPlanEntry> entries;
    entries.reserve(evolutions.size());
    for (const BookEntityEvolution& evolution : evolutions) {
        const BookFactCandidate& candidate = evolution.candidate;
        const bool verified = bgcSourcesVerified(candidate, reads);
        const QString entityId = bgcSoleEntityId(candidate);
        const bool stable = bgcIdentityIsStable(candidate, entityId);
        bool targetExists = false;
        bool authorOwned = false;
        // Without a stable identity there is no id worth looking up, so no block is read and both
        // flags stay false.
        if (stable) {
            const std::optional<StoryBlock> block = co_await reads.block(entityId);
            // A block of another work or another kind counts as no target, even though its id
            // matches.
            targetExists = block && block->workId == reads.workId() && block->kind == story::wireValue(candidate.kind);
            authorOwned = targetExists && block->sourceType != kBgcAcceptedSuggestionSource;
        }
        entries.push_back(planBookGraphCandidate(evolution, verified && stable, targetExists, authorOwned));
    }
    co_return entries;
}

// What the proposal step needs of each suggestion of the work.
struct BgcWorkingSuggestion {
    QString targetId;
    QString status;
    std::optional<QString> curationKey;
};

BgcWorkingSuggestion bgcWorkingSuggestion(const database::StorySuggestion& suggestion) {
    BgcWorkingSuggestion working{.targetId = suggestion.targetId.value_or(QString()), .status = suggestion.status};
    const std::optional<Json> prompt = json::parse(suggestion.promptJson);
    if (prompt && prompt->is_object()) {
        const auto key = prompt->find("bookCurationKey");
        // The key stays absent when the prompt does not parse, is no object or holds no string
        // under this name; such a suggestion can then block a proposal only by being an open one
        // for the same target.
        if (key != prompt->end() && key->is_string()) working.curationKey = json::toQString(key->get<std::string>());
    }
    return working;
}

Json bgcCurationEvidence(const std::vector<BookFactEvidence>& evidence) {
    Json list = Json::array();
    for (const BookFactEvidence& entry : evidence) {
        Json item = Json::object();
        item["chapterId"] = json::toUtf8(entry.chapterId);
        item["sourceHash"] = json::toUtf8(entry.sourceHash);
        item["factLocalKey"] = json::toUtf8(entry.factLocalKey);
        item["statement"] = json::toUtf8(entry.statement);
        // An absent id is written as null, which keeps it apart from an empty string; the id is
        // stored as given, not trimmed.
        item["entityId"] = entry.entityId ? Json(json::toUtf8(*entry.entityId)) : Json(nullptr);
        list.push_back(std::move(item));
    }
    return list;
}

story::StorySuggestionDraft bgcUpdateDraft(const BookFactCandidate& candidate, const StoryBlock& target,
                                        const QString& summary, const QString& key, const QString& workId) {
    const bool character = candidate.kind == ChapterFactKind::Character;
    // The evidence must not be empty, since back() on an empty vector is undefined. The caller
    // ensures this by skipping candidates for which bgcProposalEntityId gives nothing. The last
    // entry stands for the whole candidate as chapter, hash and excerpt, while the full list goes
    // into "bookCurationEvidence".
    const BookFactEvidence& last = candidate.evidence.back();
    Json prompt = Json::object();
    prompt["bookCurationKey"] = json::toUtf8(key);
    prompt["subType"] = "book_graph_update";
    Json evidence = Json::object();
    evidence["sourceId"] = json::toUtf8(last.chapterId);
    evidence["sourceVersion"] = json::toUtf8(last.sourceHash);
    evidence["excerptSummary"] = json::toUtf8(last.statement);
    Json payload = Json::object();
    payload["mode"] = character ? "character_block_update" : "block_update";
    payload["blockKind"] = json::toUtf8(story::wireValue(candidate.kind));
    // Records the revision of the block that the summary was compared with.
    payload["expectedTargetRevision"] = target.revision;
    payload["summary"] = json::toUtf8(summary);
    payload["analysisImportance"] = json::toUtf8(candidate.importanceSignals.join(u','));
    payload["evidence"] = std::move(evidence);
    payload["bookCurationEvidence"] = bgcCurationEvidence(candidate.evidence);
    return story::StorySuggestionDraft{.workId = workId,
                                       .chapterId = last.chapterId,
                                       .kind = character ? QStringLiteral("character_extract")
                                                         : QStringLiteral("ai_analyzeChapter"),
                                       .targetType = character ? QStringLiteral("character") : QStringLiteral("block"),
                                       .targetId = target.id,
                                       .prompt = std::move(prompt),
                                       .payload = std::move(payload),
                                       .sourceContentHash = last.sourceHash,
                                       .status = kBgcProposedStatus};
}

// The entity id every evidence entry names, or empty.
QString bgcProposalEntityId(const BookFactCandidate& candidate) {
    // Guards the front() below. If all entries are blank they do agree, but the shared id is
    // itself empty, so the result is the same as for a disagreement.
    if (candidate.evidence.empty()) return {};
    const QString id = bgcTrimmedId(candidate.evidence.front().entityId);
    const bool shared = std::all_of(candidate.evidence.begin(), candidate.evidence.end(),
                                    [&](const BookFactEvidence& entry) { return bgcTrimmedId(entry.entityId) == id; });
    return shared ? id : QString();
}

}  // namespace

QCoro::Task<std::vector<BookGraphPlanEntry>> buildBookGraphCurationPlan(std::vector<BookEntityEvolution> evolutions,
                                                                        story::StoryRepository& repository,
                                                                        QString workId) {
    BgcCurationReads reads(repository, std::move(workId));
    std::vector<BookGraphPlanEntry> entries = co_await bgcPlanWith(evolutions, reads);
    co_return entries;
}

// Returns the ids of the suggestions it created, in the order of the entries; skipped entries
// leave no trace in the result.
QCoro::Task<QStringList> proposeBookGraphUpdates(std::vector<BookGraphPlanEntry> entries,
                                                 story::StoryRepository& repository, QString workId) {
    story::StorySuggestionStore& suggestions = repository.suggestions();
    std::vector<BgcWorkingSuggestion> working;
    const std::vector<database::StorySuggestion> existing = co_await suggestions.listStorySuggestions(workId);
    for (const database::StorySuggestion& suggestion : existing) {
        working.push_back(bgcWorkingSuggestion(suggestion));
    }
    BgcCurationReads reads(repository, workId);
    std::vector<BookEntityEvolution> updatable;
    for (const BookGraphPlanEntry& entry : entries) {
        if (entry.action == BookGraphPlanAction::updateExisting) updatable.push_back(entry.evolution);
    }
    // The fingerprints link the second plan back to the incoming entries: an entry goes on only if
    // its candidate is still planned as an update on the rows read just now.
    QSet<QString> freshFingerprints;
    const std::vector<BookGraphPlanEntry> freshPlan = co_await bgcPlanWith(updatable, reads);
    for (const BookGraphPlanEntry& fresh : freshPlan) {
        if (fresh.action == BookGraphPlanAction::updateExisting) {
            freshFingerprints.insert(bookGraphCandidateFingerprint(fresh.evolution.candidate));
        }
    }

    QStringList created;
    for (const BookGraphPlanEntry& entry : entries) {
        const BookFactCandidate& candidate = entry.evolution.candidate;
        if (entry.action != BookGraphPlanAction::updateExisting ||
            !freshFingerprints.contains(bookGraphCandidateFingerprint(candidate))) {
            continue;
        }
        if (candidate.kind != ChapterFactKind::Character && candidate.kind != ChapterFactKind::WorldRule) continue;
        const QString entityId = bgcProposalEntityId(candidate);
        if (entityId.isEmpty()) continue;
        // A block the second plan has already read comes from the cache, so its revision and
        // summary are the ones that plan saw.
        const std::optional<StoryBlock> target = co_await reads.block(entityId);
        if (!target || target->workId != workId || target->kind != story::wireValue(candidate.kind) ||
            target->sourceType != kBgcAcceptedSuggestionSource) {
            continue;
        }
        // A shorter text never replaces a longer summary.
        const QString summary = text::trimmed(entry.evolution.latestState);
        const QString current = text::trimmed(target->summary);
        // Lengths are compared after trimming: 40 characters against a current 50 are skipped,
        // while a different text of exactly 50 goes through.
        if (summary.isEmpty() || summary == current || summary.size() < current.size()) continue;
        const QString key = bookGraphProposalKey(candidate.evidence, summary, entityId, target->revision);
        const bool blocked = std::any_of(working.begin(), working.end(), [&](const BgcWorkingSuggestion& other) {
            // An open proposal blocks any further one for the same block, whatever its content.
            // One that is no longer open blocks only when its key is equal, so the same update is
            // not proposed twice.
            return other.targetId == entityId && (other.status == kBgcProposedStatus || other.curationKey == key);
        });
        if (blocked) continue;
        story::StorySuggestionDraft draft = bgcUpdateDraft(candidate, *target, summary, key, workId);
        const database::StorySuggestion suggestion = co_await suggestions.createSuggestion(std::move(draft));
        // Adds the new suggestion to the list, so that a later entry of this call for the same
        // block is checked against it too.
        working.push_back(bgcWorkingSuggestion(suggestion));
        created << suggestion.id;
    }
    co_return created;
}

// Returns how many suggestions were both accepted and applied; with three that qualify and one
// failing in either step, the result is 2.
QCoro::Task<int> autoApplyStableBookGraphUpdates(std::vector<BookGraphPlanEntry> entries,
                                                 story::StoryRepository& repository, QStringList suggestionIds) {
    QSet<QString> stableIds;
    for (const BookGraphPlanEntry& entry : entries) {
        const std::vector<BookFactEvidence>& evidence = entry.evolution.candidate.evidence;
        // The emptiness test protects the front() on the following line.
        if (!mayAutoApplyBookGraphEntry(entry) || evidence.empty()) continue;
        const QString id = evidence.front().entityId.value_or(QString());
        if (!id.isEmpty()) stableIds.insert(id);
    }
    story::StorySuggestionStore& suggestions = repository.suggestions();
    int applied = 0;
    for (const QString& id : suggestionIds) {
        // This read stands outside the try blocks, so an error from it ends the call, and
        // suggestions applied before it stay applied.
        const database::StorySuggestion suggestion = co_await suggestions.getSuggestionOrThrow(id);
        // The status is read again here, so a suggestion that has been decided since it was
        // created is left alone.
        if (!stableIds.contains(suggestion.targetId.value_or(QString())) || suggestion.status != kBgcProposedStatus ||
            !isBookGraphAutoApplySuggestion(suggestion.payloadJson, suggestion.promptJson)) {
            continue;
        }
        // The failure is carried out of the handler in a flag because C++ does not allow co_await
        // inside a catch block, and the revert has to be awaited.
        bool failed = false;
        try {
            // Accepting comes before applying. If the second step throws, the suggestion may
            // already be accepted, which is why the revert below follows a failure of either step.
            co_await suggestions.acceptSuggestion(id);
            co_await suggestions.applySuggestion(id, false);
        } catch (const std::exception&) {
            failed = true;
        }
        if (!failed) {
            ++applied;
            continue;
        }
        // Left for the author's review; a failure of that changes nothing more.
        try {
            co_await suggestions.revertSuggestionToProposed(id);
        } catch (const std::exception&) {
        }
    }
    co_return applied;
}

}  // namespace quillory::ai

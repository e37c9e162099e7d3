/*
 * Stores a work's AI suggestions and carries them from proposal to applied change. A row starts as
 * proposed, accepting marks it, and applySuggestion demands that mark before the payload's mode
 * picks a handler from modes_. Accepting and applying first bring chapter rows up to their files,
 * then take the chapter's source lock where one is needed, and only then open a transaction, in
 * which the staleness test runs beside the writes. Handlers, observer calls and the applied mark
 * share that transaction, so a throw undoes their rows together. Choosing a chapter title has its
 * own path, which renames the chapter and closes the suggestion in one transaction.
 */
#include "features/story/data/story_suggestion_store.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "features/story/data/block_suggestion_modes.h"
#include "features/story/data/chapter_analysis_status_reader.h"
#include "features/story/data/bond_suggestion_modes.h"
#include "features/story/data/chapter_suggestion_modes.h"
#include "features/story/data/rhythm_suggestion_modes.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_sql.h"
#include "features/story/data/world_suggestion_modes.h"
#include "features/story/domain/ai_story_suggestion_modes.h"
#include "features/story/domain/story_domain_errors.h"
#include "features/story/domain/story_payload_members.h"

#include <algorithm>
#include <array>

namespace quillory::story {
namespace {

using database::sqlArgs;
using database::StorySuggestion;
using database::StorySuggestionsCompanion;
using database::Transaction;
using json::Json;

// These texts are stored in the status column and compared in the SQL below, so changing one would
// leave saved rows that no longer match.
const QString kProposed = QStringLiteral("proposed");
const QString kAccepted = QStringLiteral("accepted");
const QString kApplied = QStringLiteral("applied");
const QString kRejected = QStringLiteral("rejected");
const QString kRolledBack = QStringLiteral("rolled_back");
const QString kChapterTitleCandidates = QStringLiteral("chapter_title_candidates");
constexpr qint64 kStuckAcceptedMs = 60'000;

// Turns an update that hit no row into an error. The updates it guards select by id, so any count
// but one means that the suggestion is not there, and throwing inside a transaction undoes what
// was written before.
void sssRequireOneRow(qint64 changedRows) {
    if (changedRows != 1) {
        throw database::RowNotFoundError(StorySuggestion::table().name());
    }
}

// Judges by the mode inside the payload, not by the row's kind. A payload without a mode gives an
// empty optional, which never equals the patch mode.
bool sssIsChapterPatch(const StorySuggestion& suggestion) {
    return payloadText(decodeStoredObject(suggestion.payloadJson), "mode") ==
           ChapterSuggestionModes::kPatchMode;
}

// The first candidate object whose trimmed title is the trimmed candidate title.
const Json* sssMatchingCandidate(const Json& payload, const QString& candidateTitle) {
    // A payload without a candidates array is treated like one without a match. The pointer
    // returned leads into payload, so it is good only while that object lives and its candidates
    // stay untouched.
    const auto candidates = payload.find("candidates");
    if (candidates == payload.end() || !candidates->is_array()) {
        return nullptr;
    }
    const QString wanted = text::trimmed(candidateTitle);
    for (const Json& candidate : *candidates) {
        // A candidate without a title counts as having an empty one. The wanted " Dawn " finds a
        // candidate titled "Dawn", but "dawn" does not, as case is compared.
        if (candidate.is_object() && payloadTrimmedText(candidate, "title").value_or(QString()) == wanted) {
            return &candidate;
        }
    }
    return nullptr;
}

}  // namespace

// The mode groups are built from the member db_, not from the parameter, which has been moved from
// by then. So db_, repository_ and clock_ must be declared ahead of the groups in the class.
StorySuggestionStore::StorySuggestionStore(std::shared_ptr<database::AppDatabase> db, StoryRepository& repository,
                                           const Clock& clock, IdGenerator newId)
    : db_(std::move(db)),
      repository_(repository),
      clock_(clock),
      newId_(std::move(newId)),
      chapterModes_(std::make_unique<ChapterSuggestionModes>(db_, repository_, clock_)),
      blockModes_(std::make_unique<BlockSuggestionModes>(db_, repository_, clock_)),
      rhythmModes_(std::make_unique<RhythmSuggestionModes>(db_, repository_)),
      worldModes_(std::make_unique<WorldSuggestionModes>(repository_)),
      bondModes_(std::make_unique<BondSuggestionModes>(repository_)) {
    // Flattens the groups into one list, which applySuggestionUnlocked searches from the front, so
    // if two groups named the same mode, the earlier group would win. The loop takes each group by
    // value because elements of a braced list are const and could not be moved from.
    for (SuggestionApplyModes group : {chapterModes_->modes(), rhythmModes_->modes(), blockModes_->modes(),
                                       worldModes_->modes(), bondModes_->modes()}) {
        for (SuggestionApplyMode& mode : group) {
            modes_.push_back(std::move(mode));
        }
    }
}

// Defined here, where the mode classes are complete, because the unique_ptr members need complete
// types to delete them.
StorySuggestionStore::~StorySuggestionStore() = default;

// True only when the kind is one of the three, the context hash is not blank and a chapter is set.
// Callers rely on this and dereference chapterId and contextHash after it without a further test.
bool StorySuggestionStore::isChapterSourced(const StorySuggestion& suggestion) {
    static const std::array<QString, 3> kinds = {QStringLiteral("ai_analyzeChapter"),
                                                 QStringLiteral("character_extract"),
                                                 QStringLiteral("relationship_extract")};
    return std::find(kinds.begin(), kinds.end(), suggestion.kind) != kinds.end() &&
           !text::trimmed(suggestion.contextHash.value_or(QString())).isEmpty() && suggestion.chapterId.has_value();
}

// ---- rows and statuses

QCoro::Task<StorySuggestion> StorySuggestionStore::createSuggestion(StorySuggestionDraft draft,
                                                                    Transaction* tx) {
    const QString id = co_await addSuggestion(std::move(draft), tx);
    co_return co_await getSuggestionOrThrow(id, tx);
}

// Every new row starts as proposed with no applied time, whatever the draft holds. One clock
// reading serves both times, so createdAt and updatedAt are equal until the first change.
QCoro::Task<QString> StorySuggestionStore::addSuggestion(StorySuggestionDraft draft, Transaction* tx) {
    const qint64 now = clock_.nowMs();
    const QString id = newId_();
    const StorySuggestionsCompanion values{.id = id,
                                           .workId = draft.workId,
                                           .chapterId = draft.chapterId,
                                           .kind = draft.kind,
                                           .targetType = draft.targetType,
                                           .targetId = draft.targetId,
                                           .status = kProposed,
                                           .promptJson = json::dumpCompactText(draft.prompt),
                                           .payloadJson = json::dumpCompactText(draft.payload),
                                           .contextHash = draft.sourceContentHash,
                                           .createdAt = now,
                                           .updatedAt = now,
                                           .appliedAt = nullptr};
    co_await db_->insert(values, tx);
    co_return id;
}

QCoro::Task<StorySuggestion> StorySuggestionStore::getSuggestionOrThrow(QString suggestionId, Transaction* tx) {
    co_return co_await db_->selectSingle<StorySuggestion>(sql::kWhereId, sqlArgs(suggestionId), tx);
}

// The most recently changed come first. The id settles ties, so rows updated in the same
// millisecond keep a steady order between calls.
QCoro::Task<std::vector<StorySuggestion>> StorySuggestionStore::listStorySuggestions(QString workId) {
    co_return co_await db_->selectRows<StorySuggestion>(
        QStringLiteral("WHERE work_id = ? ORDER BY updated_at DESC, id ASC"), sqlArgs(workId));
}

QCoro::Task<void> StorySuggestionStore::updateSuggestionStatus(QString status, QString suggestionId) {
    const StorySuggestionsCompanion values{.status = status, .updatedAt = clock_.nowMs()};
    co_await db_->update(values, sql::kById, sqlArgs(suggestionId));
}

QCoro::Task<void> StorySuggestionStore::rejectSuggestion(QString suggestionId) {
    co_await updateSuggestionStatus(kRejected, std::move(suggestionId));
}

QCoro::Task<void> StorySuggestionStore::revertSuggestionToProposed(QString suggestionId) {
    co_await updateSuggestionStatus(kProposed, std::move(suggestionId));
}

// Sets the status and the applied time in one update, so repairStuckAcceptedSuggestions, which
// looks for accepted rows without an applied time, passes over it. applySuggestionUnlocked calls
// this last, in the transaction of the handler's writes.
QCoro::Task<void> StorySuggestionStore::markSuggestionApplied(QString suggestionId, Transaction* tx) {
    const qint64 now = clock_.nowMs();
    const StorySuggestionsCompanion values{.status = kApplied, .updatedAt = now, .appliedAt = now};
    sssRequireOneRow(co_await db_->update(values, sql::kById, sqlArgs(suggestionId), tx));
}

// Puts accepted rows that were never applied back to proposed, once they have been left alone for
// longer than kStuckAcceptedMs. With now at 100000 the limit is 40000: a row updated at 39999 is
// reset, while one at exactly 40000 stays. The result is the number of rows reset.
QCoro::Task<int> StorySuggestionStore::repairStuckAcceptedSuggestions(QString workId) {
    const qint64 now = clock_.nowMs();
    const database::TableChanges changed{{StorySuggestion::table().name(), database::ChangeKind::Update}};
    const database::SqlExecResult result = co_await db_->execute(
        QStringLiteral("UPDATE story_suggestions SET status = ?, updated_at = ? "
                       "WHERE work_id = ? AND status = ? AND applied_at IS NULL AND updated_at < ?"),
        sqlArgs(kProposed, now, workId, kAccepted, now - kStuckAcceptedMs), changed);
    co_return int(result.changedRows);
}

// Two groups of rows created at or after sinceMs are withdrawn. Rows of the analysis kind go
// unless they are already rejected or rolled back, so even applied ones are marked. Rows of other
// kinds go only while proposed or accepted, and only if their stored prompt contains promptMarker
// as plain text. Only the status and the update time change here; what an applied suggestion wrote
// stays as it is.
QCoro::Task<int> StorySuggestionStore::withdrawRunSuggestionsSince(QString workId, qint64 sinceMs,
                                                                   QString promptMarker, Transaction* tx) {
    const database::TableChanges changed{{StorySuggestion::table().name(), database::ChangeKind::Update}};
    const database::SqlExecResult result = co_await db_->execute(
        QStringLiteral("UPDATE story_suggestions SET status = ?, updated_at = ? "
                       "WHERE work_id = ? AND created_at >= ? AND ("
                       "(kind = ? AND status NOT IN (?, ?)) OR "
                       "(status IN (?, ?) AND instr(prompt_json, ?) > 0))"),
        sqlArgs(kRolledBack, clock_.nowMs(), workId, sinceMs, ChapterAnalysisStatusReader::kAnalysisSuggestionKind,
                kRejected, kRolledBack, kProposed, kAccepted, promptMarker),
        changed, tx);
    co_return int(result.changedRows);
}

QCoro::Task<StorySuggestion> StorySuggestionStore::updateSuggestionPayload(QString suggestionId, Json patch) {
    database::AppDatabase& db = *db_;
    // Read and written in one transaction, so no other patch is lost between.
    auto merge = [&](Transaction& tx) -> QCoro::Task<StorySuggestion> {
        const StorySuggestion row = co_await getSuggestionOrThrow(suggestionId, &tx);
        Json payload = decodeStoredObject(row.payloadJson);
        // Merges at the top level only: keys in the patch replace stored ones, and the rest stay.
        // A stored {"mode":"x","n":1} with the patch {"n":2} becomes {"mode":"x","n":2}. A null in
        // the patch is stored as null and does not remove the key.
        for (auto it = patch.begin(); it != patch.end(); ++it) {
            payload[it.key()] = it.value();
        }
        const StorySuggestionsCompanion values{.payloadJson = json::dumpCompactText(payload),
                                               .updatedAt = clock_.nowMs()};
        sssRequireOneRow(co_await db.update(values, sql::kById, sqlArgs(suggestionId), &tx));
        co_return co_await getSuggestionOrThrow(suggestionId, &tx);
    };
    co_return co_await db.transaction(merge);
}

// ---- the source lock and the staleness test

template <class Action>
QCoro::Task<void> StorySuggestionStore::withSuggestionSourceLock(const StorySuggestion& suggestion, Action action) {
    const std::optional<QString> chapter = lockedChapterOf(suggestion);
    if (!chapter) {
        QCoro::Task<void> unlocked = action(nullptr);
        co_await unlocked;
        co_return;
    }
    auto locked = [&action](const ChapterSourceLockGuard& guard) -> QCoro::Task<void> { co_await action(&guard); };
    co_await repository_.withChapterSourceLock(*chapter, locked);
}

// Names the one chapter to lock. The patch test comes first because a patch may write another
// chapter than the one it was made from, and the chapter written is the one that needs the lock.
std::optional<QString> StorySuggestionStore::lockedChapterOf(const StorySuggestion& suggestion) {
    if (sssIsChapterPatch(suggestion)) {
        // The patch saves its chapter, which needs that chapter's lock.
        return ChapterSuggestionModes::patchTarget(suggestion);
    }
    if (isChapterSourced(suggestion)) {
        return suggestion.chapterId;
    }
    return std::nullopt;
}

// Compares the hash that the suggestion was made from with the chapter's hash now and throws if
// they differ. Suggestions not drawn from a chapter pass untested, and so does a chapter without a
// stored hash, since there is nothing to compare with.
QCoro::Task<void> StorySuggestionStore::assertSuggestionSourceCurrent(const StorySuggestion& suggestion,
                                                                      Transaction& tx) {
    if (!isChapterSourced(suggestion)) {
        co_return;
    }
    const database::StoryChapter chapter = co_await repository_.getChapterOrThrow(*suggestion.chapterId, &tx);
    if (text::trimmed(chapter.contentHash.value_or(QString())).isEmpty()) {
        co_return;
    }
    // The hash compared comes from this verified read, not from the row fetched above, which only
    // shows whether a hash exists at all.
    const StoryChapterSourceSnapshot source = co_await repository_.readVerifiedChapterSource(chapter.id, tx);
    if (text::trimmed(source.chapter.contentHash.value_or(QString())) != text::trimmed(*suggestion.contextHash)) {
        throw StateError(kStaleMessage);
    }
}

// ---- accept and apply

QCoro::Task<void> StorySuggestionStore::reconcileSourceRows(const StorySuggestion& suggestion) {
    // The chapter a patch writes and the chapter the suggestion was made from.
    QStringList chapters;
    if (const std::optional<QString> locked = lockedChapterOf(suggestion)) chapters << *locked;
    // Usually both rules name the same chapter, so the contains test keeps it from being read
    // twice. They differ when a patch targets one chapter and was made from another.
    if (isChapterSourced(suggestion) && !chapters.contains(*suggestion.chapterId)) chapters << *suggestion.chapterId;
    // A row left behind its file (a crash between the two) is brought up to
    // the file first, as a read does; inside the transaction it could only refuse.
    for (const QString& chapterId : std::as_const(chapters)) {
        // The text that comes back is not used; the call is made for the row update that goes with
        // the read. It has to happen before the transaction of the caller opens.
        QCoro::Task<std::optional<QString>> reconciling = repository_.readChapterMarkdown(chapterId);
        co_await reconciling;
    }
}

// Marks a suggestion as accepted if its source text is still current. Nothing of the payload is
// written yet, and the applied time stays unset, so a suggestion that is never applied can later
// be put back by repairStuckAcceptedSuggestions.
QCoro::Task<void> StorySuggestionStore::acceptSuggestion(QString suggestionId) {
    const StorySuggestion row = co_await getSuggestionOrThrow(suggestionId);
    co_await reconcileSourceRows(row);
    database::AppDatabase& db = *db_;
    auto accept = [&](const ChapterSourceLockGuard*) -> QCoro::Task<void> {
        auto write = [&](Transaction& tx) -> QCoro::Task<void> {
            // Tested in the same transaction as the status change and under the lock, so the
            // chapter cannot move on between the test and the mark.
            co_await assertSuggestionSourceCurrent(row, tx);
            const StorySuggestionsCompanion values{.status = kAccepted, .updatedAt = clock_.nowMs()};
            co_await db.update(values, sql::kById, sqlArgs(suggestionId), &tx);
        };
        co_await db.transaction(write);
    };
    co_await withSuggestionSourceLock(row, accept);
}

// Prepares what has to happen outside the transaction: reading the row, reconciling its chapters
// and taking the lock. The observer is handed through and runs inside the transaction, before and
// after the handler.
QCoro::Task<void> StorySuggestionStore::applySuggestion(QString suggestionId, bool authorReviewed,
                                                       SuggestionApplyObserver observer) {
    const StorySuggestion row = co_await getSuggestionOrThrow(suggestionId);
    co_await reconcileSourceRows(row);
    // Worked out before the lock is taken, from the row as first read. applyLocked compares it
    // with the row read in the transaction to see whether the lock still fits.
    const std::optional<QString> lockedChapter = lockedChapterOf(row);
    const bool patchesChapter = sssIsChapterPatch(row);
    auto apply = [&](const ChapterSourceLockGuard* guard) -> QCoro::Task<void> {
        // The guard is passed twice on purpose. The first is set only for a chapter patch and
        // tells applyLocked that a file may need putting back; the second goes to the handler for
        // any suggestion that holds a lock.
        co_await applyLocked(suggestionId, authorReviewed, lockedChapter, patchesChapter ? guard : nullptr, guard,
                             observer);
    };
    co_await withSuggestionSourceLock(row, apply);
}

QCoro::Task<void> StorySuggestionStore::applyLocked(QString suggestionId, bool authorReviewed,
                                                    std::optional<QString> lockedChapter,
                                                    const ChapterSourceLockGuard* patchedChapter,
                                                    const ChapterSourceLockGuard* guard,
                                                    const SuggestionApplyObserver& observer) {
    // A chapter patch writes its file at once; a rollback must put it back.
    std::optional<database::StoryChapter> patched;
    // Taken before the transaction, while the file still has its old content. Reading it in the
    // catch block would give whatever the handler had already written.
    std::optional<QString> fileBefore;
    if (patchedChapter != nullptr) {
        patched = co_await repository_.findChapter(patchedChapter->chapterId());
        if (patched) {
            fileBefore = repository_.chapterFileBeforeSave(*patchedChapter, patched->workId);
        }
    }
    auto apply = [&](Transaction& tx) -> QCoro::Task<void> {
        const StorySuggestion current = co_await getSuggestionOrThrow(suggestionId, &tx);
        // The payload may have been changed between the first read and the lock. If the row then
        // named chapter A and now names chapter B, the lock held is for A, and applying would
        // write B without its lock, so it stops here.
        if (lockedChapterOf(current) != lockedChapter) {
            throw StateError(kChangedDuringApplyMessage);
        }
        co_await applySuggestionUnlocked(current, authorReviewed, guard, tx, observer);
    };
    try {
        co_await db_->transaction(apply);
    } catch (...) {
        // Rolling back restores rows but not files, so the old file content is put back by hand
        // before the error goes on. If the chapter was not found beforehand, patched is empty and
        // no file is touched.
        if (patched) {
            repository_.putBackChapterFile(*patchedChapter, patched->workId, fileBefore);
        }
        throw;
    }
}

// Runs the whole application inside the caller's transaction: status, source, observer, handler,
// observer, mark. The chapter lock, where one is needed, must already be held, as guard is only
// passed on.
QCoro::Task<void> StorySuggestionStore::applySuggestionUnlocked(const StorySuggestion& suggestion,
                                                                bool authorReviewed,
                                                                const ChapterSourceLockGuard* guard,
                                                                Transaction& tx,
                                                                const SuggestionApplyObserver& observer) {
    // Also blocks a second application, since the first one leaves the status at applied. A
    // proposed row has to go through acceptSuggestion first.
    if (suggestion.status != kAccepted) {
        throw StateError(kNotAcceptedMessage);
    }
    co_await assertSuggestionSourceCurrent(suggestion, tx);
    // The observer works in the same transaction, so it sees the rows before the handler changes
    // them, and a throw from it cancels the whole application.
    if (observer) {
        QCoro::Task<void> observing = observer(SuggestionApplyStage::beforeWrites, suggestion, tx);
        co_await observing;
    }
    const Json payload = decodeStoredObject(suggestion.payloadJson);
    const std::optional<QString> mode = payloadText(payload, "mode");
    const auto found = std::find_if(modes_.begin(), modes_.end(),
                                    [&mode](const SuggestionApplyMode& entry) { return entry.mode == mode; });
    // A mode without a handler is accepted only if it is a read-only analysis, which writes
    // nothing but is still marked as applied. Any other mode throws, so an unknown suggestion is
    // never marked without having had an effect.
    if (found != modes_.end()) {
        const SuggestionApplyContext context{.suggestion = suggestion,
                                             .payload = payload,
                                             .tx = tx,
                                             .authorReviewed = authorReviewed,
                                             .chapterLock = guard};
        QCoro::Task<void> applying = found->apply(context);
        co_await applying;
    } else if (!AiStorySuggestionModes::isReadOnlyAnalysis(mode)) {
        throw StateError(QStringLiteral("Unsupported suggestion mode: ") + mode.value_or(QStringLiteral("null")));
    }
    if (observer) {
        QCoro::Task<void> observing = observer(SuggestionApplyStage::afterWrites, suggestion, tx);
        co_await observing;
    }
    // Comes last, so the row is marked only when the handler and both observer calls have gone
    // through.
    co_await markSuggestionApplied(suggestion.id, &tx);
}

// ---- chapter titles

QCoro::Task<StorySuggestion> StorySuggestionStore::applyChapterTitleSuggestionCandidate(QString title,
                                                                                        QString suggestionId,
                                                                                        QString candidateTitle) {
    const QString chosen = text::trimmed(title);
    if (chosen.isEmpty()) {
        throw StoryArgumentError(QStringLiteral("title"), candidateTitle, QStringLiteral("Title must not be empty."));
    }
    database::AppDatabase& db = *db_;
    auto apply = [&](Transaction& tx) -> QCoro::Task<StorySuggestion> {
        const StorySuggestion suggestion = co_await getSuggestionOrThrow(suggestionId, &tx);
        Json payload = decodeStoredObject(suggestion.payloadJson);
        if (payloadText(payload, "mode") != kChapterTitleCandidates) {
            throw StateError(QStringLiteral("Suggestion is not a chapter title candidate patch."));
        }
        const QString missingTarget = QStringLiteral("Chapter title suggestion is missing a target chapter.");
        // The suggestion's own chapter goes first, and targetId is used only when that is unset or
        // empty. With chapterId "" and targetId "c7", chapter c7 is renamed.
        const QString chapterId = suggestion.chapterId && !suggestion.chapterId->isEmpty()
                                      ? *suggestion.chapterId
                                      : suggestion.targetId.value_or(QString());
        if (chapterId.isEmpty()) {
            throw StateError(missingTarget);
        }
        const database::StoryChapter chapter = co_await repository_.getChapterOrThrow(chapterId, &tx);
        // A chapter of another work is reported as a missing target, so a suggestion cannot rename
        // anything outside its own work.
        if (chapter.workId != suggestion.workId) {
            throw StateError(missingTarget);
        }
        const Json* matched = sssMatchingCandidate(payload, candidateTitle);
        // No matching candidate is not an error; the reason is then stored as an empty text. It is
        // copied out before payload is changed below.
        const QString reason = matched != nullptr ? payloadText(*matched, "reason").value_or(QString()) : QString();
        const qint64 now = clock_.nowMs();
        payload["selectedTitle"] = json::toUtf8(chosen);
        payload["selectedReason"] = json::toUtf8(reason);
        payload["appliedAt"] = now;
        const database::StoryChaptersCompanion renamed{.title = chosen, .updatedAt = now};
        const qint64 changed = co_await db.update(renamed, sql::kById, sqlArgs(chapterId), &tx);
        if (changed != 1) {
            throw database::RowNotFoundError(database::StoryChapter::table().name());
        }
        // Part of the same transaction as the rename, so the work's stats and the chapter change
        // together or not at all.
        co_await repository_.refreshWorkStats(chapter.workId, now, tx);
        const StorySuggestionsCompanion values{.status = kApplied,
                                               .payloadJson = json::dumpCompactText(payload),
                                               .updatedAt = now,
                                               .appliedAt = now};
        sssRequireOneRow(co_await db.update(values, sql::kById, sqlArgs(suggestionId), &tx));
        co_return co_await getSuggestionOrThrow(suggestionId, &tx);
    };
    co_return co_await db.transaction(apply);
}

}  // namespace quillory::story

#pragma once
// Story suggestions: the proposed changes that every generator stores, their
// statuses ("proposed", "accepted", "applied", "rejected", and "rolled_back"
// for what a rolled-back run withdrew) and the apply
// of an accepted one through its payload's "mode".
//
// A suggestion is chapter-sourced when its kind is "ai_analyzeChapter",
// "character_extract" or "relationship_extract", its trimmed context hash is
// not empty and it names a chapter; only those take the chapter's source
// lock and are refused as stale ("Suggestion source is stale and must be
// regenerated.") once the chapter's content hash moved away from it.
//
// An apply is all or nothing: it takes the chapter lock it needs (the source
// chapter, or the target of a "chapter_patch"), then one transaction holds
// the re-read, the status and staleness checks, every write of the mode and
// the mark as applied. A failure leaves every row as it was, puts back a
// chapter file the mode wrote, and the suggestion stays "accepted".
//
//     StorySuggestionStore& suggestions = repository.suggestions();
//     const StorySuggestion created = co_await suggestions.createSuggestion(draft);
//     co_await suggestions.acceptSuggestion(created.id);
//     co_await suggestions.applySuggestion(created.id);

#include "data/database/tables.h"
#include "features/story/data/suggestion_apply_mode.h"
#include "core/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::story {

class BlockSuggestionModes;
class BondSuggestionModes;
class ChapterSuggestionModes;
class RhythmSuggestionModes;
class WorldSuggestionModes;
class StoryRepository;

struct StorySuggestionDraft {
    QString workId;
    std::optional<QString> chapterId;
    QString kind;
    QString targetType;
    std::optional<QString> targetId;
    json::Json prompt = json::Json::object();
    json::Json payload = json::Json::object();
    std::optional<QString> sourceContentHash;
    // Not stored: every new suggestion is "proposed".
    QString status;
};

// Told twice inside an apply's transaction, with the row as re-read there:
// after the status and staleness checks, before the mode writes anything,
// and after the mode, before the row is marked applied. A failure of the
// observer fails the apply and rolls its writes back.
enum class SuggestionApplyStage { beforeWrites, afterWrites };
using SuggestionApplyObserver = std::function<QCoro::Task<void>(
    SuggestionApplyStage stage, const database::StorySuggestion& suggestion, database::Transaction& tx)>;

class StorySuggestionStore {
public:
    using IdGenerator = std::function<QString()>;

    static inline const QString kStaleMessage = QStringLiteral("Suggestion source is stale and must be regenerated.");
    static inline const QString kNotAcceptedMessage = QStringLiteral("Suggestion must be accepted before apply");
    static inline const QString kChangedDuringApplyMessage =
        QStringLiteral("Suggestion changed during apply; try again.");

    StorySuggestionStore(std::shared_ptr<database::AppDatabase> db, StoryRepository& repository, const Clock& clock,
                         IdGenerator newId);
    ~StorySuggestionStore();

    StorySuggestionStore(const StorySuggestionStore&) = delete;
    StorySuggestionStore& operator=(const StorySuggestionStore&) = delete;

    static bool isChapterSourced(const database::StorySuggestion& suggestion);

    // Joins the caller's transaction when given.
    QCoro::Task<database::StorySuggestion> createSuggestion(StorySuggestionDraft draft,
                                                            database::Transaction* tx = nullptr);
    // The same row stored, giving only its id: a batch of proposals need not
    // read each row back.
    QCoro::Task<QString> addSuggestion(StorySuggestionDraft draft, database::Transaction* tx = nullptr);
    // A missing row: database::RowNotFoundError.
    QCoro::Task<database::StorySuggestion> getSuggestionOrThrow(QString suggestionId,
                                                                database::Transaction* tx = nullptr);
    // Newest updatedAt first, ties by id.
    QCoro::Task<std::vector<database::StorySuggestion>> listStorySuggestions(QString workId);
    // From any status, after the staleness test.
    QCoro::Task<void> acceptSuggestion(QString suggestionId);
    // Neither reads the row nor checks anything; a missing id changes nothing.
    QCoro::Task<void> rejectSuggestion(QString suggestionId);
    QCoro::Task<void> revertSuggestionToProposed(QString suggestionId);
    // authorReviewed: the author confirmed it personally (the review dialog,
    // the inbox); an automatic path leaves it false.
    QCoro::Task<void> applySuggestion(QString suggestionId, bool authorReviewed = false,
                                      SuggestionApplyObserver observer = {});
    // Status "applied" with updatedAt and appliedAt now; a write that changes
    // no row: database::RowNotFoundError.
    QCoro::Task<void> markSuggestionApplied(QString suggestionId, database::Transaction* tx = nullptr);
    // Accepted rows of the work never applied and unchanged for more than
    // 60 s go back to "proposed", in one statement; yields how many.
    QCoro::Task<int> repairStuckAcceptedSuggestions(QString workId);
    // What a rolled-back run left goes to "rolled_back" (not the author's
    // "rejected"): the work's chapter analyses made at or after the time, so
    // their chapters count as not analysed, and the still open ("proposed" or
    // "accepted") suggestions made since whose prompt carries the run's marker,
    // so the inbox stops offering them. Yields how many.
    QCoro::Task<int> withdrawRunSuggestionsSince(QString workId, qint64 sinceMs, QString promptMarker,
                                                 database::Transaction* tx);
    // A shallow merge of the patch into the payload.
    QCoro::Task<database::StorySuggestion> updateSuggestionPayload(QString suggestionId, json::Json patch);
    // Renames the chapter to the trimmed title and marks the
    // "chapter_title_candidates" suggestion applied with the choice recorded,
    // in one transaction, from any status and without a lock. An empty title:
    // StoryArgumentError on "title".
    QCoro::Task<database::StorySuggestion> applyChapterTitleSuggestionCandidate(QString title,
                                                                                QString suggestionId,
                                                                                QString candidateTitle);

private:
    QCoro::Task<void> updateSuggestionStatus(QString status, QString suggestionId);
    // The chapter whose lock the apply of this row takes, if any.
    static std::optional<QString> lockedChapterOf(const database::StorySuggestion& suggestion);
    template <class Action>
    QCoro::Task<void> withSuggestionSourceLock(const database::StorySuggestion& suggestion, Action action);
    // Brings the rows of the chapters the suggestion is checked against up to
    // their files, each under its chapter's lock.
    QCoro::Task<void> reconcileSourceRows(const database::StorySuggestion& suggestion);
    QCoro::Task<void> assertSuggestionSourceCurrent(const database::StorySuggestion& suggestion,
                                                    database::Transaction& tx);
    // patchedChapter: the guard of the chapter a "chapter_patch" saves, if it is one.
    QCoro::Task<void> applyLocked(QString suggestionId, bool authorReviewed, std::optional<QString> lockedChapter,
                                  const ChapterSourceLockGuard* patchedChapter, const ChapterSourceLockGuard* guard,
                                  const SuggestionApplyObserver& observer);
    QCoro::Task<void> applySuggestionUnlocked(const database::StorySuggestion& suggestion, bool authorReviewed,
                                              const ChapterSourceLockGuard* guard, database::Transaction& tx,
                                              const SuggestionApplyObserver& observer);

    std::shared_ptr<database::AppDatabase> db_;
    StoryRepository& repository_;
    const Clock& clock_;
    IdGenerator newId_;
    std::unique_ptr<ChapterSuggestionModes> chapterModes_;
    std::unique_ptr<BlockSuggestionModes> blockModes_;
    std::unique_ptr<RhythmSuggestionModes> rhythmModes_;
    std::unique_ptr<WorldSuggestionModes> worldModes_;
    std::unique_ptr<BondSuggestionModes> bondModes_;
    // In dispatch order.
    SuggestionApplyModes modes_;
};

}  // namespace quillory::story

#pragma once
// The author's own handling of a work's pending suggestions and of its
// analysis runs: batches that accept and apply, reject, or give a faction
// its region, and the roll-back of several runs. Every batch works through
// its items one after another and reports per item; one failure never stops
// the rest, and an apply that failed leaves its suggestion proposed again.
//
//     AnalysisHistoryService history(runs, adopter, stories);
//     const InboxBatchResult result = co_await history.acceptAndApply(ids);
//     const BatchRollbackSummary summary = co_await history.rollbackRuns(selectedRuns);

#include "data/database/tables.h"
#include "features/ai/domain/ai_ordered_map.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

class BookAnalysisAutoAdopter;
class WholeBookAnalysisRepository;

struct InboxBatchResult {
    int succeeded = 0;
    int failed = 0;
    // Suggestion id to its failure's full text, in the order they failed.
    AiOrderedMap<QString> errors;
};

enum class RunRollbackOutcome { rolledBack, skipped, failed };

struct RunRollbackResult {
    RunRollbackOutcome outcome = RunRollbackOutcome::skipped;
    int itemCount = 0;

    friend bool operator==(const RunRollbackResult&, const RunRollbackResult&) = default;
};

struct BatchRollbackSummary {
    // One per run, in the order the runs were handled.
    std::vector<RunRollbackResult> results;

    int rolledBackRuns() const;
    int rolledBackItems() const;
    int skippedRuns() const;
    int failedRuns() const;
};

class AnalysisHistoryService {
public:
    static QString regionRequiredMessage() { return QStringLiteral("请填写势力所属地域"); }
    static QString notFactionMessage() { return QStringLiteral("该建议不是势力建议，无法补地域"); }
    static QString passageRewriteMessage() {
        return QStringLiteral("This rewrite was made for a passage; use it in the editor.");
    }

    AnalysisHistoryService(WholeBookAnalysisRepository& runs, BookAnalysisAutoAdopter& adopter,
                           story::StoryRepository& stories);

    // Stuck accepted suggestions are put back first; newest updated first.
    QCoro::Task<std::vector<database::StorySuggestion>> pendingSuggestions(QString workId);
    QCoro::Task<InboxBatchResult> acceptAndApply(QStringList suggestionIds);
    QCoro::Task<InboxBatchResult> rejectAll(QStringList suggestionIds);
    // The region, alignment and influence merged into the payload (kept even
    // when the apply then fails), then accepted and applied. Never throws.
    QCoro::Task<InboxBatchResult> applyFactionWithRegion(QString alignment, int influence, QString regionName,
                                                         QString suggestionId);
    // Newest started first.
    QCoro::Task<std::vector<database::AiAnalysisRun>> listRuns(QString workId);
    // Newest started first whatever the given order; active runs untouched.
    QCoro::Task<BatchRollbackSummary> rollbackRuns(std::vector<database::AiAnalysisRun> runs);

private:
    // Accepts, then applies as the author's own; a failed apply puts the
    // suggestion back to proposed and rethrows.
    QCoro::Task<void> acceptThenApply(const database::StorySuggestion& suggestion);

    WholeBookAnalysisRepository& runs_;
    BookAnalysisAutoAdopter& adopter_;
    story::StoryRepository& stories_;
};

}  // namespace quillory::ai

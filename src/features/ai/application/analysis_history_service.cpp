/*
 * Runs the author's batches over suggestions and analysis runs one item at a time, and turns an
 * exception inside a batch into an entry of the returned result instead of letting it out.
 * Accepting goes through acceptThenApply for the inbox batch and the faction path alike, so both
 * share the same step back to proposed when an apply fails. The two listing calls have no such
 * net: what the stores throw there reaches the caller.
 */
#include "features/ai/application/analysis_history_service.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/text.h"
#include "features/ai/application/book_analysis_auto_adopter.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_suggestion_store.h"

#include <algorithm>
#include <exception>

namespace quillory::ai {

using database::AiAnalysisRun;
using database::StorySuggestion;
using json::Json;

namespace {

// A missing key, a value that is not a string and a payload that is not an object all read as an
// empty string, so callers can compare a mode without checking the shape first.
QString textAt(const Json& payload, const char* key) {
    if (!payload.is_object()) return {};
    const auto found = payload.find(key);
    if (found == payload.end() || !found->is_string()) return {};
    return json::toQString(found->get<std::string>());
}

// A passage rewrite holds only the rewritten passage: applied, it would
// replace the whole chapter with it.
bool isPassageRewrite(const StorySuggestion& suggestion) {
    const Json payload = WholeBookAnalysisRepository::decodeJson(suggestion.payloadJson);
    return textAt(payload, "mode") == u"chapter_patch" && textAt(payload, "applyMode") == u"replace_markdown";
}

bool isActive(const AiAnalysisRun& run) {
    return run.status == u"running" || run.status == u"pending" || run.status == u"paused";
}

// Raises the count and stores the text together, so a caught failure cannot be counted without its
// reason.
void recordFailure(InboxBatchResult& result, const QString& suggestionId, const std::exception_ptr& error) {
    ++result.failed;
    result.errors.set(suggestionId, failureText(error));
}

int countOf(const std::vector<RunRollbackResult>& results, RunRollbackOutcome outcome) {
    return static_cast<int>(std::count_if(results.begin(), results.end(),
                                          [outcome](const RunRollbackResult& r) { return r.outcome == outcome; }));
}

}  // namespace

int BatchRollbackSummary::rolledBackRuns() const { return countOf(results, RunRollbackOutcome::rolledBack); }

// Skipped and failed runs carry 0 items, so the plain sum is enough: results of 3, 0 (skipped) and
// 2 give 5.
int BatchRollbackSummary::rolledBackItems() const {
    int sum = 0;
    for (const RunRollbackResult& result : results) sum += result.itemCount;
    return sum;
}

int BatchRollbackSummary::skippedRuns() const { return countOf(results, RunRollbackOutcome::skipped); }

int BatchRollbackSummary::failedRuns() const { return countOf(results, RunRollbackOutcome::failed); }

AnalysisHistoryService::AnalysisHistoryService(WholeBookAnalysisRepository& runs, BookAnalysisAutoAdopter& adopter,
                                               story::StoryRepository& stories)
    : runs_(runs), adopter_(adopter), stories_(stories) {}

QCoro::Task<std::vector<StorySuggestion>> AnalysisHistoryService::pendingSuggestions(QString workId) {
    story::StorySuggestionStore& suggestions = stories_.suggestions();
    // Has to run before the listing: the filter below keeps proposed rows only, so a suggestion
    // repaired after the read would be missing from this answer.
    co_await suggestions.repairStuckAcceptedSuggestions(workId);
    std::vector<StorySuggestion> all = co_await suggestions.listStorySuggestions(workId);
    std::erase_if(all, [](const StorySuggestion& row) { return row.status != u"proposed"; });
    co_return all;
}

QCoro::Task<void> AnalysisHistoryService::acceptThenApply(const StorySuggestion& suggestion) {
    // Refused before the accept, so the suggestion keeps its status and nothing has to be
    // reverted.
    if (isPassageRewrite(suggestion)) throw StateError(passageRewriteMessage());
    story::StorySuggestionStore& suggestions = stories_.suggestions();
    co_await suggestions.acceptSuggestion(suggestion.id);
    std::exception_ptr applyError;
    try {
        co_await suggestions.applySuggestion(suggestion.id, true);
    } catch (...) {
        // Kept for later because C++ does not allow co_await inside a catch handler, and the
        // revert below has to be awaited.
        applyError = std::current_exception();
    }
    if (!applyError) co_return;
    try {
        co_await suggestions.revertSuggestionToProposed(suggestion.id);
    } catch (...) {
        // Left accepted, the stuck-suggestion repair of the next listing puts it back.
    }
    // The caller gets the apply's error even when the revert failed too, as that is the reason the
    // suggestion was not applied.
    std::rethrow_exception(applyError);
}

QCoro::Task<InboxBatchResult> AnalysisHistoryService::acceptAndApply(QStringList suggestionIds) {
    InboxBatchResult result;
    for (const QString& id : suggestionIds) {
        std::exception_ptr error;
        try {
            // Read inside the try, so an id that cannot be loaded counts as that id's failure and
            // the loop goes on.
            const StorySuggestion suggestion = co_await stories_.suggestions().getSuggestionOrThrow(id);
            co_await acceptThenApply(suggestion);
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            recordFailure(result, id, error);
        } else {
            ++result.succeeded;
        }
    }
    co_return result;
}

QCoro::Task<InboxBatchResult> AnalysisHistoryService::rejectAll(QStringList suggestionIds) {
    InboxBatchResult result;
    story::StorySuggestionStore& suggestions = stories_.suggestions();
    for (const QString& id : suggestionIds) {
        std::exception_ptr error;
        try {
            // The row itself is not used; the call is here to throw for an id that has no
            // suggestion before the reject is tried.
            co_await suggestions.getSuggestionOrThrow(id);
            co_await suggestions.rejectSuggestion(id);
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            recordFailure(result, id, error);
        } else {
            ++result.succeeded;
        }
    }
    co_return result;
}

QCoro::Task<InboxBatchResult> AnalysisHistoryService::applyFactionWithRegion(QString alignment, int influence,
                                                                             QString regionName,
                                                                             QString suggestionId) {
    InboxBatchResult result;
    const QString region = text::trimmed(regionName);
    // A region of spaces alone counts as missing and is refused before anything is read or
    // written. Otherwise the trimmed name is what goes into the payload.
    if (region.isEmpty()) {
        result.failed = 1;
        result.errors.set(suggestionId, regionRequiredMessage());
        co_return result;
    }
    std::exception_ptr error;
    try {
        story::StorySuggestionStore& suggestions = stories_.suggestions();
        const StorySuggestion suggestion = co_await suggestions.getSuggestionOrThrow(suggestionId);
        const Json payload = WholeBookAnalysisRepository::decodeJson(suggestion.payloadJson);
        // Checked before the patch is written, so a suggestion of another mode keeps its payload
        // as it was.
        if (textAt(payload, "mode") != u"faction_create") throw StateError(notFactionMessage());
        Json patch = Json::object();
        patch["regionName"] = json::toUtf8(region);
        patch["alignment"] = json::toUtf8(alignment);
        patch["influence"] = influence;
        const StorySuggestion updated = co_await suggestions.updateSuggestionPayload(suggestionId, std::move(patch));
        co_await acceptThenApply(updated);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        recordFailure(result, suggestionId, error);
    } else {
        result.succeeded = 1;
    }
    co_return result;
}

QCoro::Task<std::vector<AiAnalysisRun>> AnalysisHistoryService::listRuns(QString workId) {
    co_return co_await runs_.listRuns(workId);
}

QCoro::Task<BatchRollbackSummary> AnalysisHistoryService::rollbackRuns(std::vector<AiAnalysisRun> runs) {
    // Later runs are undone before the earlier ones they may build on. Results follow this order,
    // not the caller's: runs started at 10, 30 and 20 are handled as 30, 20, 10, so the first
    // result belongs to the run started at 30. Equal start times keep the given order.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const AiAnalysisRun& a, const AiAnalysisRun& b) { return a.startedAt > b.startedAt; });
    BatchRollbackSummary summary;
    for (const AiAnalysisRun& run : runs) {
        // Judged by the status in the row passed in; it is not read again here.
        if (isActive(run)) {
            summary.results.push_back({RunRollbackOutcome::skipped, 0});
            continue;
        }
        // Starts as failed, so an exception from the roll-back leaves the right outcome without
        // any work in the handler.
        RunRollbackResult result{RunRollbackOutcome::failed, 0};
        try {
            const RollbackReport report = co_await adopter_.rollbackRun(run.id);
            // A roll-back that ran but reverted nothing is reported as skipped, so rolledBackRuns
            // counts only runs where something changed.
            if (report.reverted > 0) result = {RunRollbackOutcome::rolledBack, report.reverted};
            else result = {RunRollbackOutcome::skipped, 0};
        } catch (...) {
            // Reported as this run's failure; the other runs go on.
        }
        summary.results.push_back(result);
    }
    co_return summary;
}

}  // namespace quillory::ai

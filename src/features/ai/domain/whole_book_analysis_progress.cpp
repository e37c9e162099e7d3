/*
 * Reports a run's position in two forms: a JSON document holding the raw counts, and a single
 * fraction worked out from them. The fraction is not part of the document, so a reader of the JSON
 * has to derive it from the counts.
 */
#include "features/ai/domain/whole_book_analysis_progress.h"

#include <algorithm>

namespace quillory::ai {
namespace {

qint64 progressWholeSeconds(std::chrono::milliseconds duration) {
    return static_cast<qint64>(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
}

}  // namespace

json::Json WholeBookAnalysisProgress::toJson() const {
    json::Json object = json::Json::object();
    object["phase"] = json::toUtf8(wholeBookAnalysisPhaseName(phase));
    object["currentIndex"] = currentIndex;
    object["totalChapters"] = totalChapters;
    object["completedChapters"] = completedChapters;
    object["skippedChapters"] = skippedChapters;
    object["failedChapters"] = failedChapters;
    object["charactersWritten"] = charactersWritten;
    object["eventsWritten"] = eventsWritten;
    object["relationshipsWritten"] = relationshipsWritten;
    object["worldFactsWritten"] = worldFactsWritten;
    object["elapsedSeconds"] = progressWholeSeconds(elapsed);
    object["currentChapterTitle"] = json::toUtf8(currentChapterTitle);
    object["message"] = json::toUtf8(message);
    // Null means no estimate, while a present estimate under one second is written as 0.
    object["estimatedRemainingSeconds"] =
        estimatedRemaining ? json::Json(progressWholeSeconds(*estimatedRemaining)) : json::Json(nullptr);
    return object;
}

double WholeBookAnalysisProgress::fraction() const {
    // Keeps the division below from meeting a zero or negative total.
    if (totalChapters < 1) {
        return 0.0;
    }
    // Skipped and failed steps count as done, so a run with failures can still reach 1.0: 3
    // completed, 1 skipped and 0 failed of 8 give 0.5.
    const double done = static_cast<double>(completedChapters + skippedChapters + failedChapters);
    // The clamp holds the result at 1.0 if the counts exceed the total.
    return std::clamp(done / static_cast<double>(totalChapters), 0.0, 1.0);
}

}  // namespace quillory::ai

#pragma once
// What a whole-book analysis run did: 32 counters, the cost and the elapsed
// time, kept as the run's metrics document.

#include "core/json.h"

#include <QtGlobal>

#include <chrono>

namespace quillory::ai {

// The counters in the order of the document.
#define QUILLORY_WHOLE_BOOK_METRICS_COUNTERS(X) \
    X(analyzedChapters)                         \
    X(skippedChapters)                          \
    X(failedChapters)                           \
    X(evidenceValid)                            \
    X(evidenceInvalid)                          \
    X(charactersCreated)                        \
    X(charactersUpdated)                        \
    X(eventsCreated)                            \
    X(relationshipsChanged)                     \
    X(worldFactsCreated)                        \
    X(worldFactsUpdated)                        \
    X(factionsWritten)                          \
    X(powerStagesWritten)                       \
    X(foreshadowingsWritten)                    \
    X(duplicatesSkipped)                        \
    X(quotaSkipped)                             \
    X(factsFailed)                              \
    X(factsNeedsReview)                         \
    X(chapterFactsAdded)                        \
    X(chapterFactsChanged)                      \
    X(chapterFactsRemoved)                      \
    X(unchangedGraphSkipped)                    \
    X(identityConflicts)                        \
    X(beatSummariesWritten)                     \
    X(stageSummariesWritten)                    \
    X(bookSummaryWritten)                       \
    X(nodeSummariesSkipped)                     \
    X(nodeSummariesBlocked)                     \
    X(nodeSummariesFailed)                      \
    X(inputTokens)                              \
    X(outputTokens)                             \
    X(modelCalls)

struct WholeBookAnalysisMetrics {
#define QUILLORY_WHOLE_BOOK_METRICS_FIELD(name) qint64 name = 0;
    QUILLORY_WHOLE_BOOK_METRICS_COUNTERS(QUILLORY_WHOLE_BOOK_METRICS_FIELD)
#undef QUILLORY_WHOLE_BOOK_METRICS_FIELD
    // A JSON number kept as read: an integer stays an integer, a real a real.
    json::Json cost = 0;
    std::chrono::milliseconds elapsed{0};

    static constexpr int kCounterCount = 32;

    // Every counter 0, cost 0, no time: what stands in where no run exists.
    static WholeBookAnalysisMetrics zero() { return {}; }

    // The 34 keys in order; "elapsedSeconds" in whole seconds, truncated.
    json::Json toJson() const;
    // A missing or null member reads 0 and a real is cut toward zero. A
    // member of another type (text, list, object, boolean) also reads 0: the
    // document is only ever written by toJson, and one damaged row must not
    // break every later read of the run.
    static WholeBookAnalysisMetrics fromJson(const json::Json& object);

    friend bool operator==(const WholeBookAnalysisMetrics&, const WholeBookAnalysisMetrics&) = default;
};

}  // namespace quillory::ai

#pragma once
// Where a whole-book analysis run stands, reported after every step and kept
// as the run's progress document.

#include "features/ai/domain/whole_book_analysis_status.h"

#include "core/json.h"

#include <QString>

#include <chrono>
#include <optional>

namespace quillory::ai {

struct WholeBookAnalysisProgress {
    WholeBookAnalysisPhase phase = WholeBookAnalysisPhase::preflight;
    // The chapter's zero-based position in the work, or the ladder step.
    qint64 currentIndex = 0;
    // The steps of the phase: the work's chapters, or the ladder steps.
    qint64 totalChapters = 0;
    qint64 completedChapters = 0;
    qint64 skippedChapters = 0;
    qint64 failedChapters = 0;
    qint64 charactersWritten = 0;
    qint64 eventsWritten = 0;
    qint64 relationshipsWritten = 0;
    qint64 worldFactsWritten = 0;
    std::chrono::milliseconds elapsed{0};
    QString currentChapterTitle;  // empty when there is none
    QString message;
    std::optional<std::chrono::milliseconds> estimatedRemaining;

    // The fourteen keys in field order; durations in whole seconds,
    // truncated, and "estimatedRemainingSeconds" null when absent.
    json::Json toJson() const;
    // Steps done (completed, skipped and failed) over the total, 0.0..1.0;
    // 0.0 without any step.
    double fraction() const;

    friend bool operator==(const WholeBookAnalysisProgress&, const WholeBookAnalysisProgress&) = default;
};

}  // namespace quillory::ai

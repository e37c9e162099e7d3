#pragma once
// The states, phases and failure kinds of a whole-book analysis run, stored
// and written by their member names.

#include <QString>

#include <array>
#include <optional>

namespace quillory::ai {

enum class WholeBookAnalysisRunStatus { pending, running, paused, completed, failed, cancelled };

inline constexpr std::array<WholeBookAnalysisRunStatus, 6> kWholeBookAnalysisRunStatuses = {
    WholeBookAnalysisRunStatus::pending, WholeBookAnalysisRunStatus::running,
    WholeBookAnalysisRunStatus::paused,  WholeBookAnalysisRunStatus::completed,
    WholeBookAnalysisRunStatus::failed,  WholeBookAnalysisRunStatus::cancelled};

QString wholeBookAnalysisRunStatusName(WholeBookAnalysisRunStatus status);
// The status whose name equals `name` exactly; `pending` for any other text,
// another letter case included, so an unreadable row still reads as resumable.
WholeBookAnalysisRunStatus wholeBookAnalysisRunStatusFromName(QStringView name);
// completed, failed and cancelled: the run has a finish time.
bool isFinishedWholeBookAnalysisRunStatus(WholeBookAnalysisRunStatus status);

// The error text of a run that a roll-back undid: it stays "cancelled",
// and this tells it from a run stopped by the author.
inline const QString kRolledBackRunError = QStringLiteral("rolled_back");
// Cancelled with the roll-back's mark.
bool isRolledBackWholeBookAnalysisRun(WholeBookAnalysisRunStatus status, const std::optional<QString>& error);

enum class WholeBookAnalysisPhase { preflight, chapterAnalysis, summaryLadder, completed };

QString wholeBookAnalysisPhaseName(WholeBookAnalysisPhase phase);

enum class WholeBookAnalysisFailureKind { chapter, fact, segmentation, summary };

QString wholeBookAnalysisFailureKindName(WholeBookAnalysisFailureKind kind);

// One thing of a run that failed or needs the author's attention.
struct WholeBookAnalysisFailure {
    QString subject;  // a chapter's title or a fixed label
    QString reason;   // an error code, an error text or a note
    WholeBookAnalysisFailureKind kind = WholeBookAnalysisFailureKind::chapter;

    friend bool operator==(const WholeBookAnalysisFailure&, const WholeBookAnalysisFailure&) = default;
};

}  // namespace quillory::ai

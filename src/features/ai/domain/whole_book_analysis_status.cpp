/*
 * Maps the run's enums to the names they are stored under and answers questions about a run's
 * final state. Status names are also read back, by comparing the text with the output of the name
 * function, so each spelling lives in one place. Phases and failure kinds are only written here.
 * Changing a returned name changes what is stored, and rows holding the old status name would then
 * read as pending.
 */
#include "features/ai/domain/whole_book_analysis_status.h"

namespace quillory::ai {

QString wholeBookAnalysisRunStatusName(WholeBookAnalysisRunStatus status) {
    switch (status) {
        case WholeBookAnalysisRunStatus::pending:
            return QStringLiteral("pending");
        case WholeBookAnalysisRunStatus::running:
            return QStringLiteral("running");
        case WholeBookAnalysisRunStatus::paused:
            return QStringLiteral("paused");
        case WholeBookAnalysisRunStatus::completed:
            return QStringLiteral("completed");
        case WholeBookAnalysisRunStatus::failed:
            return QStringLiteral("failed");
        case WholeBookAnalysisRunStatus::cancelled:
            return QStringLiteral("cancelled");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer. The
    // switch has no default, so compilers that warn about unhandled enumerators can point out a
    // newly added one.
    return QStringLiteral("pending");
}

WholeBookAnalysisRunStatus wholeBookAnalysisRunStatusFromName(QStringView name) {
    // Searches the array in the header, so a new status must be added there as well; otherwise its
    // name is written correctly but read back as pending.
    for (const WholeBookAnalysisRunStatus status : kWholeBookAnalysisRunStatuses) {
        if (name == wholeBookAnalysisRunStatusName(status)) {
            return status;
        }
    }
    return WholeBookAnalysisRunStatus::pending;
}

// Paused is not finished, and neither is pending, which is also what unknown names read as.
bool isFinishedWholeBookAnalysisRunStatus(WholeBookAnalysisRunStatus status) {
    return status == WholeBookAnalysisRunStatus::completed || status == WholeBookAnalysisRunStatus::failed ||
           status == WholeBookAnalysisRunStatus::cancelled;
}

bool isRolledBackWholeBookAnalysisRun(WholeBookAnalysisRunStatus status, const std::optional<QString>& error) {
    // An absent error compares unequal to the mark, so a cancelled run without error text is not
    // taken for a rolled-back one.
    return status == WholeBookAnalysisRunStatus::cancelled && error == kRolledBackRunError;
}

QString wholeBookAnalysisPhaseName(WholeBookAnalysisPhase phase) {
    switch (phase) {
        case WholeBookAnalysisPhase::preflight:
            return QStringLiteral("preflight");
        case WholeBookAnalysisPhase::chapterAnalysis:
            return QStringLiteral("chapterAnalysis");
        case WholeBookAnalysisPhase::summaryLadder:
            return QStringLiteral("summaryLadder");
        case WholeBookAnalysisPhase::completed:
            return QStringLiteral("completed");
    }
    return QStringLiteral("preflight");
}

QString wholeBookAnalysisFailureKindName(WholeBookAnalysisFailureKind kind) {
    switch (kind) {
        case WholeBookAnalysisFailureKind::chapter:
            return QStringLiteral("chapter");
        case WholeBookAnalysisFailureKind::fact:
            return QStringLiteral("fact");
        case WholeBookAnalysisFailureKind::segmentation:
            return QStringLiteral("segmentation");
        case WholeBookAnalysisFailureKind::summary:
            return QStringLiteral("summary");
    }
    return QStringLiteral("chapter");
}

}  // namespace quillory::ai

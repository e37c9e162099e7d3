#pragma once
// The rules of the summary ladder: per-level lengths, the fingerprints that
// tell whether a node's summary still matches its material, the length cut,
// and what one run reports. Pure.

#include "features/ai/domain/summary_ladder_prompt.h"
#include "features/ai/domain/whole_book_analysis_status.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <vector>

namespace quillory::story {
struct ChapterFactSnapshot;
}

namespace quillory::ai {

struct SummaryLevelSpec {
    // The length the prompt asks for.
    int targetChars = 0;
    // The hard length a returned summary is cut at.
    int budgetChars = 0;
};

const SummaryLevelSpec& summaryLevelSpecs(SummaryLadderLevel level);

enum class SummaryNodeState { fresh, stale, manualLocked };

struct SummaryLadderProgress {
    SummaryLadderLevel level = SummaryLadderLevel::beat;
    int index = 0;  // 1-based within the level
    int total = 0;
    QString title;
    QString message;
};

struct SummaryLadderOutcome {
    int beatSummariesWritten = 0;
    int stageSummariesWritten = 0;
    int bookSummaryWritten = 0;
    int nodesSkippedUnchanged = 0;
    int nodesSkippedManual = 0;
    int nodesBlocked = 0;
    int nodesFailed = 0;
    int modelCalls = 0;
    double cost = 0;
    // The work has no formal outline, so nothing above the chapters was summarised.
    bool outlineMissing = false;
    QStringList warnings;
    std::vector<WholeBookAnalysisFailure> failures;
};

struct TrimmedSummary {
    QString text;
    bool trimmed = false;
};

// The children's material length, capped at the level's target; short
// material asks for 0.8 of itself, never under 150.
int effectiveSummaryTarget(const std::vector<SummaryChildInput>& children, const SummaryLevelSpec& spec);

// Cuts after the last sentence end inside the budget when that keeps more
// than a third of it, else hard at the budget; never inside a surrogate pair.
TrimmedSummary trimSummaryToBudget(const QString& text, int budget);

QString computeSummaryFingerprint(const std::vector<SummaryChildInput>& children, SummaryLadderLevel level,
                                  int target);

// "facts-v1:<hash>" over a fresh, non-empty snapshot; otherwise the content
// hash and the revision, so a chapter without facts still changes with its text.
QString chapterSummaryDependencyFingerprint(const story::ChapterFactSnapshot* snapshot, int revision,
                                            const QString& contentHash);

bool shouldVisitSummaryRange(const QSet<int>& chapterScope, int start, int end);

// Sign-in required or credits exhausted: a summary run stops at once
// instead of failing node after node.
bool isSummaryRunFatalError(const std::exception_ptr& error);
// How a failed node is recorded: the gateway's code, else the failure's
// text, trimmed, without the "Bad state: " of a state error.
QString summaryFailureMessage(const std::exception_ptr& error);

// Half away from zero, as the ladder's targets round.
int roundHalfAway(double value);

}  // namespace quillory::ai

#pragma once
// The values of summarising one rhythm node on demand: the preflight report
// that says what the summary would be built from and which run it allows,
// the state of one node as the run needs it, progress and outcome.

#include "core/json.h"
#include "features/story/application/rhythm_node_detail_status.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::ai {

// book, stage, every other outline level counts as a beat.
enum class RhythmNodeAnalysisLevel { book, stage, beat };
QString rhythmNodeAnalysisLevelName(RhythmNodeAnalysisLevel level);

enum class RhythmNodeAnalysisChildStatus { ready, planned, stale, missing, blocked };
QString rhythmNodeAnalysisChildStatusName(RhythmNodeAnalysisChildStatus status);

struct RhythmNodeAnalysisChild {
    // A child node id, a chapter id or "missing-chapter-<storage number>".
    QString id;
    QString title;
    RhythmNodeAnalysisChildStatus status = RhythmNodeAnalysisChildStatus::ready;
    // Chapter inputs of a beat only: the display number, else the storage number.
    std::optional<int> chapterNumber;

    friend bool operator==(const RhythmNodeAnalysisChild&, const RhythmNodeAnalysisChild&) = default;
};

struct RhythmNodeAnalysisPreflight {
    QString workId;
    QString graphId;
    QString nodeId;
    QString blockId;
    RhythmNodeAnalysisLevel level = RhythmNodeAnalysisLevel::book;
    QString title;
    story::RhythmNodeDetailStatusView targetStatus;
    std::vector<RhythmNodeAnalysisChild> children;
    QStringList hardBlocks;
    QStringList warnings;
    bool canRunDirectly = false;
    bool canRunDirectlyAfterManualOverride = false;
    bool canCompleteDescendants = false;
    bool targetIsManual = false;
    int estimatedCalls = 0;
    std::optional<double> estimatedCost;
    // Children before their parents.
    QStringList completePlanTitles;

    int countChildren(RhythmNodeAnalysisChildStatus status) const;
    // The keys in field order.
    json::Json toJson() const;
};

struct RhythmNodeAnalysisNodeState {
    story::RhythmNodeDetailStatus status = story::RhythmNodeDetailStatus::blocked;
    bool authorWritten = false;
    // Derived from exactly the current material.
    bool fresh = false;
};

struct RhythmNodeAnalysisProgress {
    RhythmNodeAnalysisLevel level = RhythmNodeAnalysisLevel::beat;
    int index = 0;  // 1-based in the run's node list
    int total = 0;
    QString title;
    QString message;
    int calls = 0;
    double cost = 0;
};

struct RhythmNodeAnalysisOutcome {
    QString runId;
    QString targetSummary;
    int written = 0;
    int skipped = 0;
    int failed = 0;
    int calls = 0;
    double cost = 0;
    QStringList warnings;
    QStringList failures;
    bool targetWritten = false;
    bool cancelled = false;
};

}  // namespace quillory::ai

#pragma once
// What a whole-book analysis run will do, worked out before it starts and
// kept as the run's preflight document.

#include "core/json.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace quillory::ai {

struct WholeBookAnalysisPreflight {
    QString workId;
    QString workTitle;
    qint64 totalChapters = 0;
    QStringList toAnalyzeChapterIds;     // in chapter order
    QStringList toAnalyzeChapterTitles;  // "第N章 title" of the first 8 to analyse
    QStringList skippedChapterIds;       // up to date, left alone
    QStringList continuityChapterIds;    // up to date, analysed again for continuity
    QStringList insufficientChapterIds;  // too short to analyse
    QStringList unreadableChapterIds;    // no content file or hash
    QStringList missingPreviousSummaryChapterIds;
    qint64 estimatedCalls = 0;
    std::chrono::milliseconds estimatedDuration{0};
    std::optional<double> estimatedCost;  // absent without usable history
    QStringList warnings;
    std::optional<QString> resumableRunId;
    qint64 analyzedChapterCount = 0;
    qint64 rhythmBeatCount = 0;
    qint64 rhythmStageCount = 0;
    bool hasRhythmBook = false;
    qint64 uncoveredChapterCount = 0;

    // The twenty keys in field order; the duration as
    // "estimatedDurationSeconds" in whole seconds, truncated; an absent cost
    // or resumable run is written as null.
    json::Json toJson() const;

    friend bool operator==(const WholeBookAnalysisPreflight&, const WholeBookAnalysisPreflight&) = default;
};

}  // namespace quillory::ai

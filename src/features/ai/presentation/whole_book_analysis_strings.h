#pragma once
// The built-in Chinese/English texts of the whole-book analysis screens and
// their line builders. Chinese when the app's language is Chinese, English
// for every other language; decided once per screen.

#include "features/ai/domain/whole_book_analysis_metrics.h"

#include <QString>

#include <chrono>

namespace quillory::ai {

struct WholeBookAnalysisOptions;

struct WholeBookStrings {
    bool chinese = false;

    // The app's current language.
    static WholeBookStrings current();

    QString pick(const char* inChinese, const char* inEnglish) const;

    QString costValue(double cost) const;
    QString summaryLadderScopeValue(qint64 beats, bool hasBook, qint64 stages, qint64 uncovered) const;
    QString progressCounts(qint64 completed, qint64 facts, qint64 failed, qint64 skipped) const;
    QString chapterWithIndex(qint64 n) const;
    // Two lines, from the run's metrics.
    QString resultSummary(const WholeBookAnalysisMetrics& metrics) const;
    QString summaryLadderLine(qint64 beats, qint64 blocked, qint64 book, qint64 skipped, qint64 stages) const;
    QString structureFactsLine(qint64 factions, qint64 powerStages) const;
    QString foreshadowingFactsLine(qint64 n) const;
    QString factsFailedLine(qint64 n) const;
    QString needsReviewLine(qint64 n) const;
    QString failuresByKindLine(qint64 chapters, qint64 facts, qint64 structure, qint64 summaries) const;
    QString failuresOverflow(qint64 total) const;
};

// "59秒" / "59s"; "3分05秒" / "3m 05s".
QString wholeBookDuration(std::chrono::milliseconds duration, bool chinese);
// The per-chapter caps of the options over the three length bands.
QString wholeBookQuotaRange(const WholeBookAnalysisOptions& options, bool chinese);

}  // namespace quillory::ai

#pragma once
// Whether chapter analysis has a result for a chapter's current text, derived
// from the chapter rows and the chapter-analysis suggestions alone.

#include "data/database/tables.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace quillory::story {

inline constexpr qint64 kMinimumAnalysisWordCount = 100;
inline constexpr QStringView kChapterAnalysisSuggestionKind = u"ai_analyzeChapter";

// Analyzing is for status displays; the derivation never yields it.
enum class ChapterAnalysisState { Unanalyzed, Analyzed, Stale, Insufficient, Analyzing };

QString textForm(ChapterAnalysisState state);

struct ChapterAnalysisStatusSnapshot {
    QString chapterId;
    ChapterAnalysisState state = ChapterAnalysisState::Unanalyzed;
    qint64 wordCount = 0;
    // For analyzed only: the suggestion whose context hash matches the text.
    std::optional<QString> suggestionId;

    friend bool operator==(const ChapterAnalysisStatusSnapshot&,
                           const ChapterAnalysisStatusSnapshot&) = default;
};

// The columns of an analysis suggestion the derivation reads.
struct ChapterAnalysisSuggestionRef {
    QString id;
    std::optional<QString> chapterId;
    std::optional<QString> contextHash;
};

// suggestions: the chapters' analysis suggestions of every status, newest
// first. One snapshot per chapter row, keyed by chapter id.
QHash<QString, ChapterAnalysisStatusSnapshot> deriveChapterAnalysisStatuses(
    const std::vector<database::StoryChapter>& chapters,
    const std::vector<ChapterAnalysisSuggestionRef>& suggestions);

}  // namespace quillory::story

#pragma once
// Whether chapter analysis has a result that matches a chapter's current
// text, derived from the chapter's word count and content hash and the
// context hashes of its analysis suggestions (every review status counts).

#include <QString>

#include <optional>
#include <vector>

namespace quillory::story {

// `Analyzing` is for status displays; the derivation never yields it.
enum class ChapterAnalysisState { Unanalyzed, Analyzed, Stale, Insufficient, Analyzing };

// "ChapterAnalysisState.analyzed", for diagnostics.
QString diagnosticName(ChapterAnalysisState state);

class ChapterAnalysisStatusSnapshot {
public:
    ChapterAnalysisStatusSnapshot(QString chapterId, ChapterAnalysisState state, qint64 wordCount,
                                  std::optional<QString> suggestionId = std::nullopt);

    const QString& chapterId() const { return chapterId_; }
    ChapterAnalysisState state() const { return state_; }
    qint64 wordCount() const { return wordCount_; }
    // For `Analyzed`: the suggestion whose context hash matches the text.
    const std::optional<QString>& suggestionId() const { return suggestionId_; }

    bool operator==(const ChapterAnalysisStatusSnapshot&) const = default;

private:
    QString chapterId_;
    ChapterAnalysisState state_;
    qint64 wordCount_;
    std::optional<QString> suggestionId_;
};

// One analysis suggestion of a chapter, as the derivation needs it.
struct ChapterAnalysisSuggestionRef {
    QString id;
    std::optional<QString> contextHash;
};

// Below this many words a chapter is `Insufficient`, whatever its analyses.
inline constexpr qint64 kMinimumAnalysisWordCount = 100;

// `suggestions` are the chapter's analysis suggestions, newest first.
ChapterAnalysisStatusSnapshot deriveChapterAnalysisStatus(const QString& chapterId, qint64 wordCount,
                                                          const std::optional<QString>& contentHash,
                                                          const std::vector<ChapterAnalysisSuggestionRef>& suggestions);

}  // namespace quillory::story

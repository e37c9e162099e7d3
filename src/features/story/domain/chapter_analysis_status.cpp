/*
 * Sorts a chapter into an analysis state by a fixed sequence of tests: length first, then a
 * matching hash, then whether suggestions exist at all. The result is a snapshot value that keeps
 * the word count and, for a match, the id of the suggestion that fits the text.
 */
#include "features/story/domain/chapter_analysis_status.h"

#include "core/text.h"

namespace quillory::story {

QString diagnosticName(ChapterAnalysisState state) {
    switch (state) {
        case ChapterAnalysisState::Unanalyzed:
            return QStringLiteral("ChapterAnalysisState.unanalyzed");
        case ChapterAnalysisState::Analyzed:
            return QStringLiteral("ChapterAnalysisState.analyzed");
        case ChapterAnalysisState::Stale:
            return QStringLiteral("ChapterAnalysisState.stale");
        case ChapterAnalysisState::Insufficient:
            return QStringLiteral("ChapterAnalysisState.insufficient");
        case ChapterAnalysisState::Analyzing:
            return QStringLiteral("ChapterAnalysisState.analyzing");
    }
    // An out-of-range value gives a null QString.
    return {};
}

ChapterAnalysisStatusSnapshot::ChapterAnalysisStatusSnapshot(QString chapterId, ChapterAnalysisState state,
                                                             qint64 wordCount, std::optional<QString> suggestionId)
    : chapterId_(std::move(chapterId)), state_(state), wordCount_(wordCount), suggestionId_(std::move(suggestionId)) {}

ChapterAnalysisStatusSnapshot deriveChapterAnalysisStatus(const QString& chapterId, qint64 wordCount,
                                                          const std::optional<QString>& contentHash,
                                                          const std::vector<ChapterAnalysisSuggestionRef>& suggestions) {
    // Exactly 100 words is enough; 99 is not, even if a suggestion matches.
    if (wordCount < kMinimumAnalysisWordCount) {
        return {chapterId, ChapterAnalysisState::Insufficient, wordCount};
    }
    const QString hash = text::trimmed(contentHash.value_or(QString()));
    // A missing or blank hash skips the search, since otherwise it would equal a suggestion whose
    // own hash is blank.
    if (!hash.isEmpty()) {
        // The first match wins, so with newest-first input the newest matching suggestion is
        // reported.
        for (const ChapterAnalysisSuggestionRef& suggestion : suggestions) {
            if (suggestion.contextHash && text::trimmed(*suggestion.contextHash) == hash) {
                return {chapterId, ChapterAnalysisState::Analyzed, wordCount, suggestion.id};
            }
        }
    }
    // Suggestions exist but none fits the current text, or that text has no hash to compare.
    if (!suggestions.empty()) {
        return {chapterId, ChapterAnalysisState::Stale, wordCount};
    }
    return {chapterId, ChapterAnalysisState::Unanalyzed, wordCount};
}

}  // namespace quillory::story

#include "features/story/domain/chapter_analysis_status.h"

#include "shared/core/text.h"

#include <array>

namespace quillory::story {
namespace {

constexpr std::array<QStringView, 5> kStateNames = {u"unanalyzed", u"analyzed", u"stale", u"insufficient",
                                                    u"analyzing"};

}  // namespace

QString textForm(ChapterAnalysisState state) {
    return QStringLiteral("ChapterAnalysisState.") + kStateNames[static_cast<std::size_t>(state)].toString();
}

QHash<QString, ChapterAnalysisStatusSnapshot> deriveChapterAnalysisStatuses(
    const std::vector<database::StoryChapter>& chapters,
    const std::vector<ChapterAnalysisSuggestionRef>& suggestions) {
    QHash<QString, std::vector<const ChapterAnalysisSuggestionRef*>> byChapter;
    for (const ChapterAnalysisSuggestionRef& suggestion : suggestions) {
        if (suggestion.chapterId && !suggestion.chapterId->isEmpty()) {
            byChapter[*suggestion.chapterId].push_back(&suggestion);
        }
    }
    QHash<QString, ChapterAnalysisStatusSnapshot> statuses;
    statuses.reserve(static_cast<qsizetype>(chapters.size()));
    for (const database::StoryChapter& chapter : chapters) {
        ChapterAnalysisStatusSnapshot snapshot{.chapterId = chapter.id, .wordCount = chapter.wordCount};
        const auto group = byChapter.constFind(chapter.id);
        const bool hasAnalysis = group != byChapter.cend();
        const QString hash = text::trimmed(chapter.contentHash.value_or(QString()));
        if (chapter.wordCount < kMinimumAnalysisWordCount) {
            snapshot.state = ChapterAnalysisState::Insufficient;
        } else {
            if (hasAnalysis && !hash.isEmpty()) {
                for (const ChapterAnalysisSuggestionRef* suggestion : *group) {
                    if (text::trimmed(suggestion->contextHash.value_or(QString())) == hash) {
                        snapshot.state = ChapterAnalysisState::Analyzed;
                        snapshot.suggestionId = suggestion->id;
                        break;
                    }
                }
            }
            if (!snapshot.suggestionId) {
                snapshot.state = hasAnalysis ? ChapterAnalysisState::Stale : ChapterAnalysisState::Unanalyzed;
            }
        }
        statuses.insert(chapter.id, snapshot);
    }
    return statuses;
}

}  // namespace quillory::story

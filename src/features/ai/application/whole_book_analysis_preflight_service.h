#pragma once
// What a whole-book analysis would do, worked out right before it is shown
// or started: the chapters it analyses and leaves alone, the model calls,
// time and cost it likely takes, the warnings for the author, and the
// unfinished run that could be continued instead. Reads only, each source
// in its own query; the prompts of all analysed chapters in one.
//
//     const WholeBookAnalysisPreflight preflight =
//         co_await WholeBookAnalysisPreflightService(repository, runs).build(workId);

#include "features/ai/domain/whole_book_analysis_preflight.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <map>

namespace quillory::story {
class ChapterAnalysisStatusSnapshot;
class StoryRepository;
}  // namespace quillory::story

namespace quillory::ai {

class WholeBookAnalysisRepository;

class WholeBookAnalysisPreflightService {
public:
    static constexpr int kContinuityWindow = 5;
    static constexpr int kTitlesListed = 8;
    static constexpr int kSuggestedLargestBook = 1'000;
    static constexpr int kRegionNavigationFrom = 20;
    static constexpr int kFallbackWindowChapters = 20;
    static constexpr qint64 kCallMsWithoutHistory = 15'000;

    WholeBookAnalysisPreflightService(story::StoryRepository& repository, WholeBookAnalysisRepository& runs)
        : repository_(repository), runs_(runs) {}

    // A missing work fails with the repository's error; so does any read.
    QCoro::Task<WholeBookAnalysisPreflight> build(QString workId);

    // "待分析章节概要" thirty times: what a blank summary counts as when
    // the region windows are counted.
    static QString placeholderSummary();

private:
    // Suggestion id to its stored prompt document, for the analysed statuses.
    QCoro::Task<QHash<QString, QString>> loadPromptMarkers(
        const std::map<QString, story::ChapterAnalysisStatusSnapshot>& statuses);

    story::StoryRepository& repository_;
    WholeBookAnalysisRepository& runs_;
};

}  // namespace quillory::ai

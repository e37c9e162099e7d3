/*
 * Fills the AI review pages with data and pictures the workbench's two review tabs. The seeding
 * functions write one pending suggestion and one completed analysis run through the story
 * workspace, so that the routes reading them have something to show. The tab function works on a
 * workbench panel that is already open and selects its tabs one after the other. It relies on the
 * small page lookup, which treats a page as loaded only when it is visible and holds no busy
 * indicator.
 */
#pragma once
// The tour's steps through the AI review pages: the workbench's pending-review
// and history tabs, a pending suggestion for the inbox route and a finished
// whole-book run for the history route.

#include "task_runner.h"
#include "tour_fixture.h"

#include "core/clock.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/presentation/ai_inbox_page.h"
#include "features/ai/presentation/analysis_history_page.h"
#include "features/library/presentation/library_ai_workbench.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_suggestion_store.h"
#include "features/story/data/story_workspace_repository.h"
#include "shared/controls/app_busy_indicator.h"

#include <QTest>

namespace quillory::test {

// Loaded: shown, with no spinner left.
template <typename Page>
Page* shownTabPage(QWidget& panel, const QString& name) {
    Page* page = panel.findChild<Page*>(name);
    // Missing, hidden and still loading all give null, so a caller can simply poll until the
    // result is not null. The search for the indicator goes through the whole page, so a spinner
    // in a nested part also counts as loading.
    return page != nullptr && page->isVisible() && page->template findChild<controls::AppBusyIndicator*>() == nullptr
               ? page
               : nullptr;
}

inline void showAiReviewTabs(TourProduct& product, QWidget& window, library::LibraryAiWorkbenchPanel& panel) {
    panel.body()->selectTab(library::LibraryAiWorkbenchBody::kInboxTabKey);
    // Selecting the tab does not mean its page has loaded, so the lookup is repeated for up to 15
    // seconds instead of the macro's default of 5.
    QTRY_VERIFY_WITH_TIMEOUT(shownTabPage<ai::AiInboxPage>(panel, QStringLiteral("ai-inbox-embedded")) != nullptr, 15000);
    QTRY_VERIFY(product.pagesAtRest());
    QString seen = product.step(window, QStringLiteral("06f-sample-inbox-tab"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    // The second tab is selected only after the first has been pictured, since both share the same
    // panel body.
    panel.body()->selectTab(library::LibraryAiWorkbenchBody::kHistoryTabKey);
    QTRY_VERIFY_WITH_TIMEOUT(
        shownTabPage<ai::AnalysisHistoryPage>(panel, QStringLiteral("analysis-history-embedded")) != nullptr, 15000);
    QTRY_VERIFY(product.pagesAtRest());
    seen = product.step(window, QStringLiteral("06g-sample-history-tab"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
}

// One proposed event for the inbox route.
inline void seedPendingSuggestion(story::StoryWorkspaceRepository& workspace, const QString& workId,
                                  const QString& chapterId) {
    // The payload carries the content of the proposal, while the draft below says which work and
    // chapter it belongs to. Its block kind goes with the draft's target type, block.
    json::Json payload = json::Json::object();
    payload["mode"] = "block_create";
    payload["blockKind"] = "event";
    payload["title"] = "雨夜交手";
    payload["summary"] = "两人在雨中交手三招，各自退开。";
    const story::StorySuggestionDraft draft{.workId = workId,
                                            .chapterId = chapterId,
                                            .kind = QStringLiteral("ai_analyzeChapter"),
                                            .targetType = QStringLiteral("block"),
                                            .payload = payload};
    run(workspace.storyRepository()->suggestions().createSuggestion(draft));
}

inline void seedFinishedAnalysisRun(story::StoryWorkspaceRepository& workspace, const QString& workId) {
    // The repository is a local object over the workspace's database. The run it writes stays
    // there after the function returns, which is what the history route reads.
    ai::WholeBookAnalysisRepository runs(workspace.database(), SystemClock::instance());
    // A run is created first and finished in a second call, which needs the id returned here.
    const QString runId = run(runs.createRun({.workId = workId, .totalChapters = 1}, workId)).id;
    ai::WholeBookAnalysisMetrics figures;
    // Agrees with the total of one chapter given at creation, so the completed run reads as 1 of 1
    // chapters analysed. A change to one figure needs the same change to the other.
    figures.analyzedChapters = 1;
    figures.eventsCreated = 2;
    figures.elapsed = std::chrono::seconds(42);
    run(runs.markStatus(runId, ai::WholeBookAnalysisRunStatus::completed, std::nullopt, figures));
}

}  // namespace quillory::test

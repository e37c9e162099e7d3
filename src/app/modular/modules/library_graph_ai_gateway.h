#pragma once
// The design graph page's requests through the summary relay: a summary
// synchronisation and one summary for the chapter planner. Each request
// reads the gateway's base, runs on a gateway client of its own that is
// disposed when the request ends, either way, and reports its billing to the
// app-wide state and its feedback only while the page it serves is shown.
// Also how the planner's cards show an analysis status.

#include "features/ai/data/backend_ai_service.h"
#include "features/library/presentation/library_graph_page.h"

#include <memory>

namespace quillory::database {
class AppDatabase;
}
namespace quillory::story {
class StoryRepository;
}

namespace quillory::app {

class AppToastService;

decltype(library::LibraryGraphPageAiServices::runSummarySync) libraryGraphSummarySync(
    std::shared_ptr<database::AppDatabase> db, std::shared_ptr<story::StoryRepository> repository,
    std::shared_ptr<AppToastService> toasts, ai::AiAccessTokenReader readToken);

decltype(library::LibraryGraphPageAiServices::generateOutlines) libraryGraphOutlineGeneration(
    std::shared_ptr<database::AppDatabase> db, std::shared_ptr<AppToastService> toasts,
    ai::AiAccessTokenReader readToken);

// The AI panel's pill and advice for a status.
library::PlannerStatusLook plannerStatusLook(const story::ChapterAnalysisStatusSnapshot& status);

}  // namespace quillory::app

#pragma once
// The run records, the auto adopter and the analysis history service over a
// workspace's story data, made together and living as long as the page that
// holds them: the AI inbox and the analysis history share them.

#include "features/ai/application/analysis_history_service.h"
#include "features/ai/application/book_analysis_auto_adopter.h"
#include "features/ai/data/whole_book_analysis_repository.h"

#include <memory>

namespace quillory::story {
class StoryRepository;
class StoryWorkspaceRepository;
}

namespace quillory::app {

struct LibraryAnalysisServices {
    std::shared_ptr<story::StoryRepository> stories;
    ai::WholeBookAnalysisRepository runs;
    ai::BookAnalysisAutoAdopter adopter;
    ai::AnalysisHistoryService service;

    explicit LibraryAnalysisServices(const story::StoryWorkspaceRepository& workspace);

    static std::shared_ptr<LibraryAnalysisServices> over(const story::StoryWorkspaceRepository& workspace) {
        return std::make_shared<LibraryAnalysisServices>(workspace);
    }
};

// Each shares the lifetime of the whole.
inline std::shared_ptr<ai::AnalysisHistoryService> historyServiceOf(const std::shared_ptr<LibraryAnalysisServices>& all) {
    return {all, &all->service};
}
inline std::shared_ptr<ai::WholeBookAnalysisRepository> runRepositoryOf(const std::shared_ptr<LibraryAnalysisServices>& all) {
    return {all, &all->runs};
}

}  // namespace quillory::app

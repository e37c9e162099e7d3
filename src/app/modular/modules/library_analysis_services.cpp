/*
 * Builds the analysis services in member declaration order, which matters: the adopter refers to
 * stories and runs, and the service to all three.
 */
#include "app/modular/modules/library_analysis_services.h"

#include "core/clock.h"
#include "features/story/data/story_workspace_repository.h"

namespace quillory::app {

LibraryAnalysisServices::LibraryAnalysisServices(const story::StoryWorkspaceRepository& workspace)
    : stories(workspace.storyRepository()),
      runs(workspace.database(), SystemClock::instance()),
      adopter(*stories, runs),
      service(runs, adopter, *stories) {}

}  // namespace quillory::app

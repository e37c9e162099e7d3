#pragma once
// The graph health check over the story repository: reads the work, its
// chapters, character profiles and graphs one query after another, then
// reports in the app's language. It changes nothing.

#include "features/story/application/graph_health_diagnostic_service.h"

#include <memory>

namespace quillory::story {

class StoryRepository;

class StoryGraphHealthCheck final : public GraphHealthDiagnosticService {
public:
    explicit StoryGraphHealthCheck(std::shared_ptr<StoryRepository> repository);

    // A missing work: database::RowNotFoundError; a payload member of the
    // wrong type: StoryPayloadTypeError.
    QCoro::Task<GraphHealthReport> run(QString workId) override;

private:
    std::shared_ptr<StoryRepository> repository_;
};

}  // namespace quillory::story

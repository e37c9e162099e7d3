#pragma once
// The six sections of the graph health report, worked out from story data
// already read: scores, summaries and findings in one language.

#include "data/database/tables.h"
#include "features/story/application/graph_health_diagnostic_service.h"
#include "features/story/data/story_character_profile.h"
#include "features/story/data/story_graph_drafts.h"

#include <optional>
#include <vector>

namespace quillory::story {

struct GraphHealthGraph {
    StoryGraphBundle bundle;
    // The blocks behind the graph's nodes.
    std::vector<database::StoryBlock> blocks;
};

struct GraphHealthInputs {
    database::StoryWork work;
    // In sort order.
    std::vector<database::StoryChapter> chapters;
    std::vector<StoryCharacterProfile> profiles;
    std::optional<GraphHealthGraph> rhythmTree;
    std::optional<GraphHealthGraph> bond;
    std::optional<GraphHealthGraph> world;
};

// A payload member of the wrong type fails with StoryPayloadTypeError.
GraphHealthReport buildGraphHealthReport(const GraphHealthInputs& inputs, bool chinese);

// The mean of the section scores, halves away from zero.
int graphHealthReportScore(const std::vector<GraphHealthSectionReport>& sections);

}  // namespace quillory::story

#pragma once
// The rhythm outline an import gives a work whose legacy chapters were
// grouped in volumes: one graph of the rhythm tree kind, a book block and
// node, an ancillary block and node per preface and appendix, a stage block
// and node per volume stage and a beat block and node per beat, joined by
// edges from the book and from each stage. Every id derives from the work's
// target id, so the same plan always gives the same rows.

#include "data/database/tables.h"
#include "features/migration/domain/legacy_import_preflight_planner.h"

#include <optional>
#include <vector>

namespace quillory::migration {

struct LegacyRhythmTreeRows {
    database::StoryGraphsCompanion graph;
    std::vector<database::StoryBlocksCompanion> blocks;
    std::vector<database::StoryGraphNodesCompanion> nodes;
    std::vector<database::StoryGraphEdgesCompanion> edges;
};

// Nothing when the work has no body chapter or its chapters carry no volume
// title. All rows carry `at` as their creation and update time.
std::optional<LegacyRhythmTreeRows> legacyRhythmTreeRows(const LegacyWorkImportPlan& work, qint64 at);

}  // namespace quillory::migration

#pragma once
// The rows of a legacy people import: per character a character block; per
// work whose protagonist has a described relationship a relationship graph
// with its timeline, a node per character backed by a bond block of its own
// (as the relationship workspace edits and deletes those, never the
// character) and a "has_character" edge per described relationship. Pure:
// the same plan, links and time give the same rows.

#include "data/database/tables.h"
#include "features/migration/data/legacy_people_receipt.h"
#include "features/migration/domain/legacy_people_preflight_planner.h"

#include <vector>

namespace quillory::migration {

struct LegacyPeopleRows {
    std::vector<database::StoryBlocksCompanion> blocks;
    std::vector<database::StoryGraphsCompanion> graphs;
    std::vector<database::StoryGraphNodesCompanion> nodes;
    std::vector<database::StoryGraphEdgesCompanion> edges;

    // The ids alone, from the plan, before anything is read.
    static LegacyPeopleRowIds idsOf(const LegacyPeopleImportPlan& plan);
    // Every work's legacy id must be a key of the links.
    static LegacyPeopleRows fromPlan(const LegacyPeopleImportPlan& plan, const LegacyPeopleWorkLinks& links, qint64 at);
};

// The first lead character, else the first; nullptr for no character.
const LegacyPeopleCharacterImportPlan* legacyProtagonistOf(const LegacyPeopleWorkImportPlan& work);

}  // namespace quillory::migration

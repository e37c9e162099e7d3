#pragma once
// Book-graph curation through story suggestions: which book entity
// evolutions may update the story block they name (the plan), the update
// suggestions made for them, and the unattended application of the stable
// ones. Every evidence entry is verified again against the chapter's
// current hash and fresh facts; only characters and world rules whose
// blocks the system made from accepted suggestions are ever proposed.
//
//     const auto plan = co_await buildBookGraphCurationPlan(evolutions, repository, workId);
//     const QStringList ids = co_await proposeBookGraphUpdates(plan, repository, workId);
//     const int applied = co_await autoApplyStableBookGraphUpdates(plan, repository, ids);

#include "features/ai/domain/book_graph_plan.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

// One entry per evolution, in their order. The work's chapters and cards are
// read once, and each target block once.
QCoro::Task<std::vector<BookGraphPlanEntry>> buildBookGraphCurationPlan(std::vector<BookEntityEvolution> evolutions,
                                                                        story::StoryRepository& repository,
                                                                        QString workId);

// Creates the update suggestions ("proposed") of the entries that a fresh
// plan still finds updatable and no earlier proposal (same key, any status)
// or pending suggestion for the target blocks; yields their ids in creation
// order. A failed read or insert ends it; suggestions made before remain.
QCoro::Task<QStringList> proposeBookGraphUpdates(std::vector<BookGraphPlanEntry> entries,
                                                 story::StoryRepository& repository, QString workId);

// Accepts and applies those of the given suggestions that target a stable
// entry; one that fails goes back to "proposed" and is not counted. A
// missing id: database::RowNotFoundError.
QCoro::Task<int> autoApplyStableBookGraphUpdates(std::vector<BookGraphPlanEntry> entries,
                                                 story::StoryRepository& repository, QStringList suggestionIds);

}  // namespace quillory::ai

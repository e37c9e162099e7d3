#pragma once
// The story facts the AI cover prompt is written from: the work's labels, its
// first lead character and up to three world rules. Gathering never fails:
// what cannot be read stays empty.
//
//     const ai::CoverPromptInputs inputs = co_await collectCoverPromptInputs(repository, work, labels);

#include "features/ai/domain/cover_prompt_inputs.h"
#include "features/story/domain/nouvra_work.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::cover {

// How the library names a work's type tag and genre; the library provides them.
struct CoverWorkLabels {
    // The catalogue title of a type tag (trimmed, not empty); the tag itself without one.
    std::function<QString(const QString& tag)> typeTag;
    // The displayed label of a genre storage value.
    std::function<QString(const QString& genre)> genre;
};

QCoro::Task<ai::CoverPromptInputs> collectCoverPromptInputs(story::StoryWorkspaceRepository& repository,
                                                            library::NouvraWork work, CoverWorkLabels labels);

}  // namespace quillory::cover

#pragma once
// The steps of a first draft written from a chapter's summary: prepare reads
// the chapter, its neighbours, the names and the context once; start streams
// the completion through the runner; evaluate checks the text; apply writes
// it into the chapter. It keeps no state of its own.
//
//     ChapterProseGenerationCoordinator coordinator(repository, store, runner, keepOldBody);
//     ChapterProseGenerationDraft draft = co_await coordinator.prepare(chapterId, workId);
//     std::shared_ptr<CancelToken> token = coordinator.start(draft, onChunk, onDone, onError, note);

#include "features/ai/domain/ai_assist_context_recipe.h"
#include "features/ai/domain/ai_ordered_map.h"
#include "features/ai/domain/chapter_prose_checks.h"
#include "features/ai/domain/chapter_prose_generation.h"
#include "features/story/domain/chapter_draft.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

class AiPromptConfigStore;
class CancelToken;
class ChapterProseDraftRunner;

// Keeps the body a replace is about to discard (chapter id, old body); a
// failure stops the write.
using ChapterProseBodyKeeper = std::function<QCoro::Task<void>(QString chapterId, QString oldBody)>;

class ChapterProseGenerationCoordinator {
public:
    static inline const QString kRecipeKey = QStringLiteral("writeChapter");

    ChapterProseGenerationCoordinator(story::StoryRepository& repository, const AiPromptConfigStore& store,
                                      ChapterProseDraftRunner& runner, ChapterProseBodyKeeper keepOldBody = {});

    // Without preferences the target is the work's planned words snapped to
    // a choice. A missing work or chapter and storage failures propagate.
    QCoro::Task<ChapterProseGenerationDraft> prepare(
        QString chapterId, QString workId, std::optional<ChapterProseGenerationPreferences> preferences = std::nullopt);
    // Fails with a StateError before any request for a short summary or no material.
    std::shared_ptr<CancelToken> start(const ChapterProseGenerationDraft& draft,
                                       std::function<void(const QString&)> onChunk,
                                       std::function<void(const QString&)> onDone,
                                       std::function<void(const QString&)> onError, const QString& authorNote);
    ChapterProseChecks evaluate(const ChapterProseGenerationDraft& draft, const QString& output) const;
    // Reads the body again and merges; an output that normalises to nothing
    // fails with a StateError and writes nothing. A replace of a body that
    // is not blank first hands it to the keeper.
    QCoro::Task<void> apply(ChapterProseGenerationDraft draft, story::ChapterDraftWriteMode mode, QString output);
    void cancel(const std::shared_ptr<CancelToken>& token);

    // The recipe of a material profile over the stored recipes.
    static AiAssistContextRecipe resolveRecipe(ChapterProseMaterialProfile profile,
                                               const AiOrderedMap<AiAssistContextRecipe>& stored);

private:
    story::StoryRepository& repository_;
    const AiPromptConfigStore& store_;
    ChapterProseDraftRunner& runner_;
    ChapterProseBodyKeeper keepOldBody_;
};

}  // namespace quillory::ai

/*
 * Places the batch generation editor between the page bar and a "Save All" button and joins the
 * two. A press runs saveAll, which has the editor store its drafts and turns a failure into a
 * shown message. The editor reports a store through onSaved, and closeAfterSave then leaves the
 * page with the outcome.
 */
#include "features/library/presentation/library_character_batch_create_page.h"

#include "features/story/data/story_workspace_repository.h"
#include "features/story_bible/domain/story_character_generator.h"
#include "features/story_bible/presentation/story_character_batch_generate_editor.h"
#include "features/story/presentation/story_character_strings.h"

#include <QPushButton>

namespace quillory::library {
namespace {

const QString kCharacterBatchCreateFailureTag = QStringLiteral("library-character-batch-create");

}  // namespace

// The base is built before inputs_, so .exit = inputs copies the exit part while inputs is still
// whole. The move comes after it, which is why the body reads only inputs_.
LibraryCharacterBatchCreatePage::LibraryCharacterBatchCreatePage(LibraryCharacterBatchCreatePageInputs inputs,
                                                                 QWidget* parent)
    : LibraryCharacterFormPage({.objectName = QStringLiteral("library-character-batch-create-page"),
                                .barPrefix = QStringLiteral("library-character-batch-create"),
                                .title = story_bible::StoryCharacterStrings::of().batchAddCharacters(),
                                .failureTag = kCharacterBatchCreateFailureTag,
                                .exit = inputs},
                               parent),
      inputs_(std::move(inputs)) {
    const story_bible::StoryCharacterStrings strings = story_bible::StoryCharacterStrings::of();
    addBar();

    story_bible::StoryCharacterBatchGenerateEditorInputs editor;
    // A page without a workspace can still be built; its editor then gets a null repository.
    editor.repository = inputs_.workspace ? inputs_.workspace->storyRepository() : nullptr;
    editor.workId = inputs_.workId;
    editor.strings = strings;
    editor.avatars = inputs_.avatars;
    editor.onSaved = [this](story_bible::StoryCharacterBatchGenerateResult result) {
        return closeAfterSave(result);
    };
    // randomSource and save are handed on as they came, even when empty: this page puts no
    // fallback in their place.
    editor.timers = inputs_.timers;
    editor.randomSource = inputs_.randomSource;
    editor.save = inputs_.save;
    editor_ = new story_bible::StoryCharacterBatchGenerateEditor(std::move(editor), this);
    addBody(editor_);
    // Always enabled: the editor ignores it while its list is empty or a store runs.
    saveAll_ = addSubmitButton(strings.saveAll(), QStringLiteral("library-character-batch-save-all"),
                               [this] { return saveAll(); });
}

LibraryCharacterBatchCreatePage::~LibraryCharacterBatchCreatePage() = default;

QCoro::Task<void> LibraryCharacterBatchCreatePage::saveAll() {
    // All or nothing: on a failure the list stays, and pressing again stores each draft once.
    QCoro::Task<void> saving = submitShowingFailure(editor_->confirmSave());
    co_await saving;
}

// Closes with true as soon as one draft was stored: a savedCount of 3 gives true, 0 gives false.
QCoro::Task<void> LibraryCharacterBatchCreatePage::closeAfterSave(
    story_bible::StoryCharacterBatchGenerateResult result) {
    if (*alive()) finish(result.savedCount > 0);
    co_return;
}

}  // namespace quillory::library

#include "moc_library_character_batch_create_page.cpp"

#include "features/library/presentation/library_character_batch_create_page.h"

#include "core/uncaught_failure.h"
#include "features/library/presentation/library_character_page_bar.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story_bible/domain/story_character_generator.h"
#include "features/story_bible/presentation/story_character_batch_generate_editor.h"
#include "features/story/presentation/story_character_strings.h"
#include "shared/controls/app_primary_action_button.h"
#include "shell/app_navigator.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <exception>

namespace quillory::library {
namespace {

const QString kCharacterBatchCreateFailureTag = QStringLiteral("library-character-batch-create");

}  // namespace

LibraryCharacterBatchCreatePage::LibraryCharacterBatchCreatePage(LibraryCharacterBatchCreatePageInputs inputs,
                                                                 QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("library-character-batch-create-page"));
    const story_bible::StoryCharacterStrings strings = story_bible::StoryCharacterStrings::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    LibraryCharacterPageBarSpec bar;
    bar.objectPrefix = QStringLiteral("library-character-batch-create");
    bar.title = strings.batchAddCharacters();
    bar.embedded = inputs_.embedded;
    bar.back = [this] {
        if (app::AppNavigator* navigator = inputs_.navigator ? inputs_.navigator() : nullptr) navigator->maybePop();
    };
    bar.close = [this] { finish(false); };
    column->addLayout(buildLibraryCharacterPageBar(this, std::move(bar)));

    story_bible::StoryCharacterBatchGenerateEditorInputs editor;
    editor.repository = inputs_.workspace ? inputs_.workspace->storyRepository() : nullptr;
    editor.workId = inputs_.workId;
    editor.strings = strings;
    editor.avatars = inputs_.avatars;
    editor.onSaved = [this](story_bible::StoryCharacterBatchGenerateResult result) {
        return closeAfterSave(result);
    };
    editor.timers = inputs_.timers;
    editor.randomSource = inputs_.randomSource;
    editor.save = inputs_.save;
    editor_ = new story_bible::StoryCharacterBatchGenerateEditor(std::move(editor), this);
    column->addWidget(editor_, 1);

    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(16, 8, 16, 12);
    // Always enabled: the editor ignores it while its list is empty or a store runs.
    saveAll_ = new controls::AppPrimaryActionButton(
        strings.saveAll(), [this] { spawnReported(saveAll(), kCharacterBatchCreateFailureTag); },
        controls::AppPrimaryActionButton::kDefaultHeight, this);
    saveAll_->setObjectName(QStringLiteral("library-character-batch-save-all"));
    bottom->addWidget(saveAll_);
    column->addLayout(bottom);
}

LibraryCharacterBatchCreatePage::~LibraryCharacterBatchCreatePage() { *alive_ = false; }

QCoro::Task<void> LibraryCharacterBatchCreatePage::saveAll() {
    const std::shared_ptr<bool> alive = alive_;
    const story_bible::StoryCharacterStrings strings = story_bible::StoryCharacterStrings::of();
    try {
        QCoro::Task<void> saving = editor_->confirmSave();
        co_await saving;
    } catch (const std::exception& error) {
        // All or nothing: the list stays, and pressing again stores each draft once.
        if (*alive && inputs_.showError) inputs_.showError(strings.saveFailed(QString::fromUtf8(error.what())));
    }
}

QCoro::Task<void> LibraryCharacterBatchCreatePage::closeAfterSave(
    story_bible::StoryCharacterBatchGenerateResult result) {
    if (*alive_) finish(result.savedCount > 0);
    co_return;
}

void LibraryCharacterBatchCreatePage::finish(bool saved) {
    if (inputs_.embedded) {
        if (inputs_.closeDialog) inputs_.closeDialog(saved);
        return;
    }
    if (app::AppNavigator* navigator = inputs_.navigator ? inputs_.navigator() : nullptr) {
        navigator->pop(QVariant(saved));
    }
}

}  // namespace quillory::library

#include "moc_library_character_batch_create_page.cpp"

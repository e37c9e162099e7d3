#pragma once
// Adds several generated characters to a work at once: the batch
// generation editor with "Save All" below it. A store closes the page with
// true when it stored any; a failed one keeps the list and shows why. In the
// character library's editor dialog (embedded) a close button closes it
// with false.

#include "features/library/presentation/library_character_form_page.h"
#include "features/story/data/story_character_profile.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

class QPushButton;

namespace quillory::story_bible {
class StoryCharacterBatchGenerateEditor;
class StoryCharacterRandomSource;
struct StoryCharacterBatchGenerateResult;
}

namespace quillory::library {

struct LibraryCharacterBatchCreatePageInputs : LibraryCharacterPageInputs {
    // A source seeded afresh from the system's when none.
    std::function<std::unique_ptr<story_bible::StoryCharacterRandomSource>()> randomSource;
    // Stores the drafts all or nothing; the workspace's character store when none.
    std::function<QCoro::Task<void>(std::vector<story::StoryCharacterDraft>, QString workId)> save;
};

class LibraryCharacterBatchCreatePage final : public LibraryCharacterFormPage {
    Q_OBJECT

public:
    explicit LibraryCharacterBatchCreatePage(LibraryCharacterBatchCreatePageInputs inputs, QWidget* parent = nullptr);
    ~LibraryCharacterBatchCreatePage() override;

    story_bible::StoryCharacterBatchGenerateEditor* editor() const { return editor_; }
    QPushButton* saveAllButton() const { return saveAll_; }
    // The editor's confirmSave; a failure is shown, not passed on.
    QCoro::Task<void> saveAll();

private:
    QCoro::Task<void> closeAfterSave(story_bible::StoryCharacterBatchGenerateResult result);

    LibraryCharacterBatchCreatePageInputs inputs_;
    story_bible::StoryCharacterBatchGenerateEditor* editor_ = nullptr;
    QPushButton* saveAll_ = nullptr;
};

}  // namespace quillory::library

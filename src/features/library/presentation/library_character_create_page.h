#pragma once
// Creates one character of a work with the character form, optionally
// filled first from a generated proposal ("Autofill"). A store shows the
// saved snack bar and closes the page with true; a failed one keeps every
// entry and shows why. In the character library's editor dialog (embedded)
// a close button closes it with false.

#include "features/library/presentation/library_character_form_page.h"
#include "features/story/data/story_character_profile.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class QPushButton;
class QToolButton;

namespace quillory::story_bible {
class StoryCharacterEditSheet;
}

namespace quillory::library {

struct LibraryCharacterCreatePageInputs : LibraryCharacterSheetPageInputs {
    // Stores the draft and gives the stored character's title; the
    // workspace's character store when none.
    std::function<QCoro::Task<QString>(story::StoryCharacterDraft, QString workId)> save;
    // The accepted proposal, or none; the autofill sheet when none.
    std::function<QCoro::Task<std::optional<story::StoryCharacterDraft>>(QWidget* anchor)> autofill;
};

// The form's draft of a new character.
story::StoryCharacterDraft blankStoryCharacterDraft();

class LibraryCharacterCreatePage final : public LibraryCharacterFormPage {
    Q_OBJECT

public:
    explicit LibraryCharacterCreatePage(LibraryCharacterCreatePageInputs inputs, QWidget* parent = nullptr);
    ~LibraryCharacterCreatePage() override;

    story_bible::StoryCharacterEditSheet* sheet() const { return sheet_; }
    QPushButton* createButton() const { return create_; }
    QToolButton* autofillButton() const { return autofill_; }
    // Runs the form's submit.
    QCoro::Task<void> create();
    // Opens the autofill sheet; an accepted proposal refills the form.
    QCoro::Task<void> openAutofill();

private:
    QCoro::Task<void> store(story::StoryCharacterDraft draft);

    LibraryCharacterCreatePageInputs inputs_;
    story_bible::StoryCharacterEditSheet* sheet_ = nullptr;
    QPushButton* create_ = nullptr;
    QToolButton* autofill_ = nullptr;
};

}  // namespace quillory::library

#pragma once
// Edits one stored character of a work: loads its profile, shows the
// character form in an editor card and saves what the form submits. As a
// route page the back arrow leaves it; inside the character library's
// editor dialog (embedded) a close button closes it with false. A save closes
// it with true; a failed save keeps it open with every entry and shows why.

#include "features/library/presentation/library_character_form_page.h"
#include "features/story/data/story_character_profile.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class QAbstractButton;
class QPushButton;
class QStackedWidget;

namespace quillory::story_bible {
class StoryCharacterEditSheet;
}

namespace quillory::library {

struct LibraryCharacterEditPageInputs : LibraryCharacterSheetPageInputs {
    QString characterId;
    // Stores the draft; the workspace's character store when none.
    std::function<QCoro::Task<void>(story::StoryCharacterDraft, QString workId)> save;
};

class LibraryCharacterEditPage final : public LibraryCharacterFormPage {
    Q_OBJECT

public:
    explicit LibraryCharacterEditPage(LibraryCharacterEditPageInputs inputs, QWidget* parent = nullptr);
    ~LibraryCharacterEditPage() override;

    bool isLoading() const { return loading_; }
    // Null while loading and when the character was not found.
    story_bible::StoryCharacterEditSheet* sheet() const { return sheet_; }
    QPushButton* saveButton() const { return save_; }
    // Runs the form's submit; does nothing without a form.
    QCoro::Task<void> save();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> store(story::StoryCharacterDraft draft);
    void showProfile(const std::optional<story::StoryCharacterProfile>& profile);

    LibraryCharacterEditPageInputs inputs_;
    bool loading_ = true;
    QStackedWidget* body_ = nullptr;
    story_bible::StoryCharacterEditSheet* sheet_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace quillory::library

#pragma once
// The frame of the character pages (create, edit, batch create): the top
// bar, the body, the primary button below it, a failed store shown while the
// page keeps every entry, and the way out: the route's pop with the result,
// or, inside the character library's editor dialog (embedded), the dialog's
// close. A page adds its bar, body and button in that order and brings its
// own store.

#include <QCoroTask>
#include <QFrame>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace quillory {
class SingleShotTimer;
}
namespace quillory::app {
class AppFilePicker;
class AppNavigator;
}
namespace quillory::story {
class StoryWorkspaceRepository;
struct StoryCharacterDraft;
}
namespace quillory::story_bible {
class CharacterAvatarRepository;
class StoryCharacterEditSheet;
}

namespace quillory::library {

// The full-width framed card that holds a character form.
class LibraryCharacterEditorCard final : public QFrame {
    Q_OBJECT

public:
    explicit LibraryCharacterEditorCard(story_bible::StoryCharacterEditSheet* sheet, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

struct LibraryCharacterPageExit {
    bool embedded = false;
    // Not embedded: the router the page leaves through.
    std::function<app::AppNavigator*()> navigator;
    // Embedded: closes the dialog with the result.
    std::function<void(bool saved)> closeDialog;
    std::function<void(const QString&)> showError;
};

// What every character page is given, the way out included; each page's
// inputs add their own. Callers fill them field by field.
struct LibraryCharacterPageInputs : LibraryCharacterPageExit {
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    QString workId;
    std::shared_ptr<story_bible::CharacterAvatarRepository> avatars;
    std::shared_ptr<SingleShotTimer> timers;
};

// What a page with one character's form (create, edit) gives the form too.
struct LibraryCharacterSheetPageInputs : LibraryCharacterPageInputs {
    std::function<void(const QString&)> showMessage;
    std::shared_ptr<const app::AppFilePicker> filePicker;
};

struct LibraryCharacterFormPageSpec {
    QString objectName;
    // The bar's children are named "<prefix>-title" and "<prefix>-close".
    QString barPrefix;
    QString title;
    // What a failure of the button's work is logged under.
    QString failureTag;
    LibraryCharacterPageExit exit;
};

class LibraryCharacterFormPage : public QWidget {
    Q_OBJECT

public:
    ~LibraryCharacterFormPage() override;

protected:
    LibraryCharacterFormPage(LibraryCharacterFormPageSpec spec, QWidget* parent);

    // The back arrow (or the embedded close button), the title and the actions beside it.
    void addBar(std::vector<QWidget*> actions = {});
    void addBody(QWidget* body);
    QPushButton* addSubmitButton(const QString& text, const QString& objectName,
                                 std::function<QCoro::Task<void>()> submit);
    // The character form over draft, its avatar actions served by inputs;
    // a submit goes to onSubmit.
    static story_bible::StoryCharacterEditSheet* characterSheet(
        const LibraryCharacterSheetPageInputs& inputs, story::StoryCharacterDraft draft,
        std::function<QCoro::Task<void>(story::StoryCharacterDraft)> onSubmit);
    // The form in its editor card, scrolled, with the page's body padding.
    QScrollArea* scrolledForm(story_bible::StoryCharacterEditSheet* sheet, const QString& scrollName,
                              QWidget* parent);

    // Awaits the store; a failure is shown, not passed on.
    QCoro::Task<void> submitShowingFailure(QCoro::Task<void> submitting);
    void finish(bool saved);
    const LibraryCharacterPageExit& exit() const { return spec_.exit; }
    const std::shared_ptr<bool>& alive() const { return alive_; }

private:
    LibraryCharacterFormPageSpec spec_;
    QVBoxLayout* column_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillory::library

#pragma once
// The character library of one work: its formal characters in a section per
// tier (lead, secondary lead, supporting), as avatar tiles or detailed rows,
// where the author previews, edits, deletes and adds them one at a time or
// in a batch. As a route page it has an app bar with the view-mode button;
// embedded (the desktop's characters panel) it has none and opens the edit
// and create pages in a dialog over itself. It loads when created and again
// after a pull past the top, F5, a deletion, or an edit or create page that
// stored something; it does not watch the database.

#include "features/library/presentation/library_character_library_sections.h"

#include <QCoroTask>
#include <QHash>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace quillory {
class SingleShotTimer;
}
namespace quillory::app {
class AppFilePicker;
class AppNavigator;
}
namespace quillory::platform {
class PreferenceStore;
}
namespace quillory::story {
class StoryWorkspaceRepository;
}
namespace quillory::story_bible {
class CharacterAvatarRepository;
}

namespace quillory::library {

inline constexpr QStringView kCharacterLibraryViewModeKey = u"library_character_library_view_mode";
inline constexpr QStringView kCharacterLibraryNoticeDismissedKey = u"library_character_library_notice_dismissed_v1";

struct LibraryCharacterPageInputs;
struct LibraryCharacterSheetPageInputs;

enum class LibraryCharacterLibraryCreateAction { single, batch };

struct LibraryCharacterLibraryPageInputs {
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    bool embedded = false;
    // Only handed to the pages of the embedded dialog.
    std::shared_ptr<story_bible::CharacterAvatarRepository> avatars;
    QString workId;
    // The view mode and the notice's dismissal; none: kept for this page only.
    std::shared_ptr<platform::PreferenceStore> preferences;
    // Not embedded: whether there is a page to return to, and the way back.
    std::function<app::AppNavigator*()> navigator;
    // Not embedded: opens a named route above the page and completes with the value it closes with.
    std::function<QCoro::Task<QVariant>(QString name, QHash<QString, QString> pathParameters)> pushForResult;
    // Not embedded: replaces the stack with a named route (Back without a previous page).
    std::function<void(QString name, QHash<QString, QString> pathParameters, QList<std::pair<QString, QString>> query)>
        go;
    // Snack bars and error toasts, also handed to the dialog's pages.
    std::function<void(const QString&)> showMessage;
    std::function<void(const QString&)> showError;
    std::shared_ptr<const app::AppFilePicker> filePicker;
    std::shared_ptr<SingleShotTimer> timers;
    // Deletes a character by its block id; the workspace's character store when none.
    std::function<QCoro::Task<void>(QString characterBlockId)> deleteCharacter;
    // Opens the read-only preview; the preview sheet when none.
    std::function<void(QWidget* anchor, const story::StoryCharacterProfile&)> preview;
};

class LibraryCharacterLibraryPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBodyTop = 12;
    static constexpr int kSectionGap = 16;

    explicit LibraryCharacterLibraryPage(LibraryCharacterLibraryPageInputs inputs, QWidget* parent = nullptr);
    ~LibraryCharacterLibraryPage() override;

    bool isLoading() const { return loading_; }
    // Of the last finished load; none while the first runs.
    const std::optional<LibraryCharacterLibrarySnapshot>& snapshot() const { return snapshot_; }
    LibraryCharacterLibraryViewMode viewMode() const { return viewMode_; }
    bool noticeVisible() const { return noticeVisible_; }
    // The embedded dialog's content size for a window size.
    static QSize embeddedEditorSize(QSize window);

    // Starts a load in place of the shown one and waits for it.
    QCoro::Task<void> refresh();
    void toggleViewMode();
    void preview(const story::StoryCharacterProfile& profile);
    QCoro::Task<void> openEditPage(story::StoryCharacterProfile profile);
    QCoro::Task<void> create(LibraryCharacterLibraryCreateAction action);
    QCoro::Task<void> deleteCharacter(story::StoryCharacterProfile profile);
    void goBack();

Q_SIGNALS:
    // After each load that the page shows.
    void loaded();

private:
    QWidget* buildAppBar();
    QWidget* buildBottomBar();
    QWidget* buildList();
    QCoro::Task<LibraryCharacterLibrarySnapshot> loadSnapshot();
    void showBody();
    void rebuildSections();
    void updateViewModeButton();
    void dismissNotice();
    // The hosted page's result: true when it stored something.
    QCoro::Task<bool> showEmbeddedEditor(std::function<QWidget*(std::function<void(bool)> close)> content);
    // A page of the editor dialog: the library's work, services and toasts, and embedded.
    void fillDialogPage(LibraryCharacterPageInputs& page) const;
    void fillDialogPage(LibraryCharacterSheetPageInputs& page) const;
    QCoro::Task<bool> pushForResult(QString name, QHash<QString, QString> pathParameters);

    LibraryCharacterLibraryPageInputs inputs_;
    std::optional<LibraryCharacterLibrarySnapshot> snapshot_;
    LibraryCharacterLibraryViewMode viewMode_ = LibraryCharacterLibraryViewMode::grid;
    bool noticeVisible_ = false;
    bool loading_ = false;
    // Only the newest load is shown.
    int generation_ = 0;

    QStackedWidget* body_ = nullptr;
    QWidget* progress_ = nullptr;
    QWidget* notFound_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* notice_ = nullptr;
    QWidget* empty_ = nullptr;
    QVBoxLayout* sections_ = nullptr;
    QToolButton* viewModeButton_ = nullptr;
};

}  // namespace quillory::library

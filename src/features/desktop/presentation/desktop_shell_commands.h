#pragma once
// Where the desktop author's commands arrive: the rebindable shortcuts, the
// command palette and its quick-switch form, the utility panels, the top
// bar's reader and publish actions, and the new-work and edit-work dialogs.
// Every command that leaves or covers the chapter runs the shell's save
// barrier first and does nothing when it refuses.
//
//     auto* commands = new DesktopShellCommands(state, shell, std::move(builders), shell);
//     commands->start();  // loads the bindings and listens for them

#include "features/desktop/presentation/desktop_bookmark_bar.h"
#include "features/desktop/application/desktop_palette_entry.h"
#include "features/desktop/application/desktop_writing_handoff.h"
#include "features/desktop/domain/desktop_shortcut_binding.h"
#include "features/story/domain/nouvra_genre.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;

namespace quillory::library {
class LibraryNewWorkPage;
}

namespace quillory::desktop {

class DesktopShellShortcuts;
class DesktopUtilityPanelHost;
class DesktopWorkspaceShellState;

// The pages the commands show, built by the modules that own them.
struct DesktopShellContentBuilders {
    // A utility panel's page stack; none: the panels do not open.
    std::function<QWidget*(DesktopUtilityPanel panel, QWidget* parent)> utility;
    // A utility panel's page stack opened at a location; none: the board's commands do nothing.
    std::function<QWidget*(DesktopUtilityPanel panel, const QString& location, QWidget* parent)> utilityAt;
    // The new-work form; onCompleted gets the new work's id. None: no new-work dialog.
    std::function<library::LibraryNewWorkPage*(library::NouvraGenre genre,
                                               std::function<void(const QString& workId)> onCompleted,
                                               QWidget* parent)>
        createWork;
    // A work's settings form.
    std::function<library::LibraryNewWorkPage*(const QString& workId, library::NouvraGenre genre, QWidget* parent)>
        editWork;
    // The submission page of a work; none: no publish action.
    std::function<QWidget*(const QString& workId, QWidget* parent)> submitWork;
    // The reader over the local work, closing through exit; none: no reader preview.
    std::function<QWidget*(const QString& workId, const QString& chapterId, std::function<void()> exit,
                           QWidget* parent)>
        readerPreview;
    // Writes a new article into an academy's forum; none: no palette command.
    std::function<QCoro::Task<void>(QWidget* anchor)> composeForumArticle;
    // The hand-off's services without the shell's own steps (flush, active
    // work), which the commands add; none: the bar's hand-off is disabled.
    std::optional<DesktopWritingHandoffServices> handoff;
};

class DesktopShellCommands final : public QObject {
    Q_OBJECT

public:
    // The shell's command ids of the palette's entries.
    struct PaletteItem {
        desktop::DesktopPaletteEntry entry;
        std::function<QCoro::Task<void>()> action;
    };

    DesktopShellCommands(DesktopWorkspaceShellState& state, QWidget* shell, DesktopShellContentBuilders builders,
                         QObject* parent = nullptr);
    ~DesktopShellCommands() override;

    // Loads the stored bindings and puts them on the window.
    QCoro::Task<void> start();
    const desktop::DesktopShortcutBindings& bindings() const { return bindings_; }
    DesktopShellShortcuts& shortcuts() const { return *shortcuts_; }
    bool isUtilityOpen() const;
    const DesktopShellContentBuilders& builders() const { return builders_; }

    QCoro::Task<void> runShortcut(QString commandId);
    QCoro::Task<void> openShortcutSettings();
    // The entries with their actions, as the palette would list them now;
    // none when the shell moved on while they were gathered.
    QCoro::Task<std::optional<std::vector<PaletteItem>>> paletteItems(bool quickSwitch);
    QCoro::Task<void> openCommandPalette(bool quickSwitch = false);
    QCoro::Task<void> openUtility(DesktopUtilityPanel panel);
    QCoro::Task<void> openUtilityAt(DesktopUtilityPanel panel, QString location);
    QCoro::Task<void> openTopBarReader(QPointer<QWidget> button, QString workId, QString chapterId);
    QCoro::Task<void> openTopBarPublish(QString workId);
    // The scan-to-phone dialog for the work's chapter.
    QCoro::Task<void> openTopBarSync(QString workId, QString chapterId);
    QCoro::Task<void> openForumComposer();
    QCoro::Task<void> openNewWorkDialog(library::NouvraGenre genre = library::NouvraGenre::LongNovel);
    // True when the work was saved in the dialog.
    QCoro::Task<bool> openEditWorkDialog(QString workId);

    // Escape that nothing inside took: leaves immersive mode; true when it did.
    bool handleUnhandledKey(const QKeyEvent& event);

private:
    void applyBindings(desktop::DesktopShortcutBindings bindings);
    void showMessage(const QString& message) const;
    // The shell is where the step started: same navigation revision and location.
    bool unchanged(int revision, const QString& location) const;

    DesktopWorkspaceShellState& state_;
    QPointer<QWidget> shell_;
    DesktopShellContentBuilders builders_;
    desktop::DesktopShortcutBindings bindings_;
    DesktopShellShortcuts* shortcuts_ = nullptr;
    std::unique_ptr<DesktopUtilityPanelHost> utility_;
};

}  // namespace quillory::desktop

#pragma once
// What the desktop workspace shell decides, without its widgets: the open
// work tabs and their saved snapshot, the restore at start, tab titles, the
// limit of three works, and the moves between works (switching, opening,
// closing), each behind the save barrier of the work being left. The shell
// widget shows the result and forwards the router's locations here.
//
//     auto* state = new DesktopWorkspaceShellState(location, services, hooks, shell);
//     state->start();
//     state->setLocation(router.location());  // on every change of the router

#include "data/database/tables.h"
#include "features/desktop/presentation/desktop_cover_sources.h"
#include "features/desktop/presentation/desktop_tabs_controller.h"
#include "features/desktop/presentation/desktop_work_graph_panel.h"
#include "features/chapter_page/presentation/editor_save_recovery.h"
#include "features/library/presentation/library_ai_workbench.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::cloud_backup {
class CloudBackupEditorRegistry;
}
namespace quillory::database {
template <class T>
class LiveQuery;
}
namespace quillory::community {
class CommunityRepository;
}

namespace quillory::desktop {
class DesktopWritingModeController;
}
namespace quillory::library {
struct NouvraWork;
}  // namespace quillory::library
namespace quillory::chapter_page {
class WritingSessionStore;
}  // namespace quillory::chapter_page
namespace quillory::platform {
class PreferenceStore;
}
namespace quillory::story {
class StoryRepository;
class StoryWorkspaceRepository;
}

namespace quillory::desktop {

class DesktopWorkRouteCache;
class DesktopWorkspaceStore;

struct DesktopWorkspaceShellServices {
    // None: the workspace is neither restored nor saved.
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    // The signed-in user's academies, whose verification pages the palette
    // lists for the ones the user owns; none: it lists none.
    std::shared_ptr<community::CommunityRepository> academies;
    std::shared_ptr<DesktopWorkRouteCache> routeCache;
    std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> editorRegistry;
    std::shared_ptr<chapter_page::WritingSessionStore> writingSessions;
    // The snapshot's and the writing modes' store; none: nothing is kept.
    std::shared_ptr<platform::PreferenceStore> preferences;
    chapter_page::EditorSaveRecoveryServices saveRecovery;
    // The chapter detail of the chapter analysis panel; none: the panel says it is not available.
    std::function<QWidget*(std::shared_ptr<story::StoryRepository>, QString workId, database::StoryChapter chapter,
                           std::function<void()> onReloaded, QWidget* parent)>
        chapterDetail;
    // The cover settings page shown in the workspace's cover settings dialog; none: not available.
    std::function<QWidget*(QString workId, QWidget* parent)> coverSettings;
    // The manual cover panel's workbench; none: its entry is disabled.
    std::function<QWidget*(QString workId, std::function<QCoro::Task<void>()> openSettings, QWidget* parent)>
        coverWorkbench;
    // The work frames' AI cover flow and picture import; none: their menu entries are disabled.
    decltype(DesktopCoverSources::generateWithAi) coverAi;
    decltype(DesktopCoverSources::importImage) coverImport;
    // The design graph pages of the work frames' graph panels; none: those panels say they are not available.
    DesktopGraphPageBuilder graphPages;
    // The work frames' foreshadowing and characters panels; none: they say they are not available.
    std::function<QWidget*(QString workId, QWidget* parent)> foreshadowingBoard;
    std::function<QWidget*(QString workId, QWidget* parent)> characterLibrary;
    // The work frames' AI workbench tabs.
    library::LibraryAiWorkbenchServices aiWorkbench;
    // The book-analysis panel's start; none: its button stays disabled.
    std::function<void(QWidget* context, std::shared_ptr<story::StoryWorkspaceRepository>, QString workId)>
        wholeBookAnalysis;
};

struct DesktopWorkspaceShellHooks {
    // Moves the router to a location in place of the current one.
    std::function<void(const QString& location)> navigate;
    // The snack bar; none: messages are dropped.
    std::function<void(const QString& message)> showMessage;
    // Where the save barrier's recovery dialog opens.
    QPointer<QWidget> context;
    // The tray's recent works follow the opened work; none without a tray.
    std::function<void()> refreshTrayMenu;
};

class DesktopWorkspaceShellState final : public QObject {
    Q_OBJECT

public:
    DesktopWorkspaceShellState(QString location, DesktopWorkspaceShellServices services,
                               DesktopWorkspaceShellHooks hooks, QObject* parent = nullptr);
    ~DesktopWorkspaceShellState() override;

    // Sign-in pages open as dialogs over the workspace.
    static bool isDesktopAuthModalLocation(const QString& location);
    static inline const QString kTabLimitMessageEn =
        QStringLiteral("Up to 3 works can be open at once. Close a work tab first.");

    // Offers the first location to the tabs, restores the saved workspace,
    // loads the writing modes and starts following the works' removal.
    void start();
    // The router moved; the same location again changes nothing.
    void setLocation(const QString& location);

    const QString& location() const { return location_; }
    // The location the workspace shows: the one behind a sign-in dialog.
    QString workspaceLocation() const;
    DesktopTabsController& tabs() { return tabs_; }
    const DesktopTabsController& tabs() const { return tabs_; }
    desktop::DesktopWritingModeController& writingModes() { return *writingModes_; }
    const DesktopWorkspaceShellServices& services() const { return services_; }
    const DesktopWorkspaceShellHooks& hooks() const { return hooks_; }
    // None without preferences.
    DesktopWorkspaceStore* store() const { return store_.get(); }
    int navigationRevision() const { return navigationRevision_; }
    bool isRestored() const { return restored_; }
    // The start's restore has ended, restored or not.
    bool isRestoreSettled() const { return restoreSettled_; }
    // The restore has sent the router into a saved work that it has not reached yet.
    bool isEnteringSavedWork() const { return enteringSavedWork_; }
    bool isFlushing() const { return flushing_; }

    // The save barrier of the active work: true when the move may go on. A
    // second call while one runs is false at once.
    QCoro::Task<bool> flushCurrentWork();
    // Home, a tab, a palette entry: flushes, then navigates.
    QCoro::Task<void> navigateAway(QString location);
    // Into the work's tab, or a new one at its last written chapter.
    QCoro::Task<void> openWork(library::NouvraWork work, std::optional<int> intentRevision = std::nullopt);
    // A tab's close button; a background work is saved before it goes.
    QCoro::Task<void> closeWork(QString workId);
    // Raises the navigation revision for a move the caller starts.
    int raiseNavigationRevision() { return ++navigationRevision_; }

    QCoro::Task<void> restoreWorkspace();
    QCoro::Task<void> restoreSavedWorkspace();
    void enterSavedWork(const QString& location);
    void persistWorkspace();
    QCoro::Task<void> loadTitle(QString workId);

Q_SIGNALS:
    // The start's restore has ended (isRestoreSettled).
    void restoreSettled();

private:
    void tell(const QString& english, const QString& chinese) const;
    void goTo(const QString& location);
    void afterLocationChange(QString location);
    void navigateToActiveOrHome();
    QCoro::Task<QString> restoredLocation(library::NouvraWork work, QString savedLocation);
    // The saved tab as it is restored; nothing when its work leaves the bar or cannot be read.
    QCoro::Task<std::optional<DesktopWorkTab>> restoredTab(DesktopWorkTab saved);
    // Whether the restore still stands where it began, at home, free to open the saved active work.
    bool mayEnterSavedWork(const QString& startLocation) const;
    // Closes, behind the save barrier, each tab whose work went to the trash or is gone.
    QCoro::Task<void> closeRemovedWorks();

    DesktopWorkspaceShellServices services_;
    DesktopWorkspaceShellHooks hooks_;
    QString location_;
    QString lastWorkspaceLocation_;
    DesktopTabsController tabs_;
    std::unique_ptr<desktop::DesktopWritingModeController> writingModes_;
    std::unique_ptr<DesktopWorkspaceStore> store_;
    bool restored_ = false;
    bool restoreSettled_ = false;
    bool enteringSavedWork_ = false;
    bool flushing_ = false;
    int navigationRevision_ = 0;
    QSet<QString> titleLoads_;
    // Changes whenever the works do; its list itself is not read.
    std::unique_ptr<database::LiveQuery<std::vector<library::NouvraWork>>> trashedWorks_;
    QSet<QString> removedClosing_;
};

}  // namespace quillory::desktop

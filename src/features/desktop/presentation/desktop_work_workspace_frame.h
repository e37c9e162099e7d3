#pragma once
// The workspace of one open work on the desktop: the work's editor in a
// centred column, the chapter tree on the left, the tool rail on the right,
// the handles that open, close and resize those columns, and at most one
// side panel or one hosted cover panel over the editor. It keeps its layout
// per work, and every action that leaves the open chapter passes the save
// barrier first. One frame serves one work for its whole life.
//
//     auto* frame = new DesktopWorkWorkspaceFrame(std::move(inputs), workPageStack, tabArea);
//     frame->setInputs(next);  // the route moved to another chapter

#include "features/desktop/application/desktop_workspace_store.h"
#include "features/desktop/application/desktop_work_frame_geometry.h"
#include "features/chapter_page/application/desktop_writing_mode_controller.h"
#include "features/desktop/presentation/desktop_cover_sources.h"
#include "features/desktop/presentation/desktop_work_rail.h"
#include "features/chapter_page/presentation/editor_save_recovery.h"
#include "features/library/presentation/library_ai_workbench.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quillory {
class SharedCompletion;
}
namespace quillory::cloud_backup {
class CloudBackupEditorRegistry;
}
namespace quillory::database {
struct StoryChapter;
}
namespace quillory::chapter_page {
class WritingSessionStore;
}
namespace quillory::settings {
class AppSettingsNotifier;
}
namespace quillory::story {
class StoryRepository;
class StoryWorkspaceRepository;
}  // namespace quillory::story
namespace quillory::app {
class AppClipboardService;
}
namespace quillory::desktop {
class DesktopChapterTree;
class DesktopColumnResizeStrip;
class DesktopEditorResizeHandle;
class DesktopPanelShell;
class DesktopRailHandle;
class DesktopWorkEmptyLanding;
class DesktopWorkGraphLookup;
struct DesktopChapterTreeInputs;
struct DesktopGraphPageRequest;
}  // namespace quillory::desktop

class QMenu;

namespace quillory::desktop {

using desktop::DesktopChapterTree;
using desktop::DesktopColumnResizeStrip;
using desktop::DesktopEditorResizeHandle;
using desktop::DesktopFrameGeometry;
using desktop::DesktopPanelShell;
using desktop::DesktopRailCommand;
using desktop::DesktopRailEntry;
using desktop::DesktopRailHandle;
using desktop::DesktopWorkEmptyLanding;
using desktop::DesktopWorkGraphLookup;
using desktop::DesktopWorkPanel;
using desktop::DesktopWorkRightRail;
using desktop::DesktopWritingModeController;

struct DesktopFrameLayoutSlot;
struct DesktopCoverPanelCompletion;

// Contents of side panels that other parts of the product provide. Each is
// empty until that part exists; its panel then says it is not available.
struct DesktopWorkPanelSources {
    library::LibraryAiWorkbenchServices aiWorkbench;
    std::function<QWidget*(QString workId, QWidget* parent)> characterLibrary;
    std::function<QWidget*(QString workId, QWidget* parent)> foreshadowingBoard;
    // The chapter detail sheet of the chapter analysis panel.
    std::function<QWidget*(std::shared_ptr<story::StoryRepository>, QString workId, database::StoryChapter chapter,
                           std::function<void()> onReloaded, QWidget* parent)>
        chapterDetail;
    std::function<void(QWidget* context, std::shared_ptr<story::StoryWorkspaceRepository>, QString workId)>
        wholeBookAnalysis;
    // Empty on surfaces without graph views.
    std::function<QWidget*(const desktop::DesktopGraphPageRequest&, QWidget* parent)> graphPages;
    DesktopCoverSources covers;
};

struct DesktopWorkWorkspaceFrameInputs {
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    QString workId;
    // The chapter the route names; empty when none.
    QString chapterId;
    // The tab shows the work's home and never showed a chapter: the frame
    // moves on to the last edited chapter, showing the landing meanwhile.
    bool opensLastChapter = false;
    std::function<void(const QString& location)> navigate;
    QPointer<DesktopWritingModeController> writingModes;
    std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> editorRegistry;
    // The work's edit dialog; true when the work was saved.
    std::function<QCoro::Task<bool>()> onOpenWorkSettings;
    // Where the frame's own layout store keeps the layouts.
    DesktopWritingModeController::PreferenceSource preferences;
    // None: no work has a writing position.
    std::shared_ptr<chapter_page::WritingSessionStore> writingSessions;
    // The key sound settings of the editor settings panel; null: not shown.
    QPointer<settings::AppSettingsNotifier> settings;
    chapter_page::EditorSaveRecoveryServices saveRecovery;
    std::shared_ptr<app::AppClipboardService> clipboard;
    // The snack bar; none: messages are dropped.
    std::function<void(const QString&)> showMessage;
    DesktopWorkPanelSources panels;
};

class DesktopWorkWorkspaceFrame final : public QWidget {
    Q_OBJECT

public:
    static QString frameKey(const QString& workId);

    // editor: the work's page stack; the frame places it and keeps it.
    DesktopWorkWorkspaceFrame(DesktopWorkWorkspaceFrameInputs inputs, QWidget* editor, QWidget* parent = nullptr);
    ~DesktopWorkWorkspaceFrame() override;

    // New inputs from the shell. Another chapter, work or auto-open flag
    // drops the open panel without returning the focus.
    void setInputs(DesktopWorkWorkspaceFrameInputs inputs);
    const DesktopWorkWorkspaceFrameInputs& inputs() const { return inputs_; }

    // Layout as drawn now.
    double outlineWidth() const { return outlineWidth_; }
    double inspectorWidth() const { return inspectorWidth_; }
    double editorWidth() const { return editorWidth_; }
    bool isOutlineOpen() const { return outlineOpen_; }
    bool isRailOpen() const { return railOpen_; }
    const DesktopFrameGeometry& geometryNow() const { return geometry_; }
    DesktopWorkLayoutPreferences layoutNow() const;

    std::optional<DesktopWorkPanel> activePanel() const { return activePanel_; }
    bool isFlushing() const { return flushing_; }
    int treeRevision() const { return treeRevision_; }
    // The panel content shown now: a panel shell or a graph panel; null when none.
    QWidget* activePanelWidget() const { return panelContent_; }
    DesktopPanelShell* coverPanelShell() const;
    QString coverPanelKey() const { return coverPanelKey_; }

    QWidget* editorCanvas() const { return editorCanvas_; }
    DesktopChapterTree* chapterTree() const { return tree_; }
    DesktopWorkRightRail* rail() const { return rail_; }
    DesktopWorkEmptyLanding* emptyLanding() const { return landing_; }
    QWidget* scrim() const { return scrim_; }

    // Opens a chapter of this work after the save barrier; nothing for the open one.
    QCoro::Task<void> openChapter(QString chapterId);
    // The save barrier of the open chapter: true when the frame still shows
    // the same work and chapter afterwards. A second call while one runs is false at once.
    QCoro::Task<bool> flushCurrentWork();
    // A second press of the open panel's button closes it.
    QCoro::Task<void> openPanel(DesktopWorkPanel panel);
    void closePanel();
    void dismissPanel(bool restoreFocus);
    QCoro::Task<std::optional<bool>> hostCoverPanel(QString title, QWidget* child, QString panelKey,
                                                    std::function<bool()> closeGuard = {});
    void closeCoverPanel(std::optional<bool> result);
    QCoro::Task<void> openWorkSettings();
    QCoro::Task<void> saveLayoutAsDefault();
    // The rail's cover button: the menu of cover sources. pointer: where the
    // button was pressed, in global coordinates.
    void showCoverSourceMenu(std::optional<QPoint> pointer);
    QCoro::Task<void> openCoverSource(QString value);
    // Ends when the dialog closes.
    QCoro::Task<void> showCoverSettingsDialog();
    void openChapterTool(DesktopWritingModeController::ChapterTool tool);
    void runMoreActions();
    // The cover source menu while it is open.
    QMenu* openCoverMenu() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    desktop::DesktopChapterTreeInputs treeInputs();
    void buildLayers();
    void relayout();
    void refreshLayers();
    void rebuildPanel();
    QWidget* buildActivePanel(DesktopWorkPanel panel);
    void tell(const QString& text) const;
    void watchWritingModes(DesktopWritingModeController* modes);
    void handleWritingModeChanged();
    void scheduleOpenLastChapter();

    QCoro::Task<void> loadLayout(QString workId);
    void persistLayout();
    QCoro::Task<void> openLastChapterIfPresent();
    void handleRailPressed(DesktopRailEntry entry);
    void dragOutline(double delta);
    void dragInspector(double delta);
    void dragEditor(bool fromLeftEdge, double delta);
    QString chapterLocation(const QString& chapterId) const;

    DesktopWorkWorkspaceFrameInputs inputs_;
    double outlineWidth_ = 260;
    double inspectorWidth_ = 400;
    double editorWidth_ = 760;
    bool outlineOpen_ = true;
    bool railOpen_ = true;
    std::optional<DesktopWorkPanel> activePanel_;
    std::optional<QPoint> morePointer_;
    std::optional<QPoint> coverPointer_;
    std::shared_ptr<DesktopFrameLayoutSlot> layoutStore_;
    bool flushing_ = false;
    quint64 layoutRequest_ = 0;
    int treeRevision_ = 0;
    // Set when the first panel of a series opened, possibly to none.
    std::optional<QPointer<QWidget>> panelReturnFocus_;
    // Focus inside the frame when it was last hidden.
    QPointer<QWidget> focusWhenHidden_;
    std::shared_ptr<DesktopWorkGraphLookup> graphLookup_;
    DesktopFrameGeometry geometry_;

    QString coverPanelKey_;
    QString coverPanelTitle_;
    std::shared_ptr<DesktopCoverPanelCompletion> coverCompletion_;

    QWidget* stack_ = nullptr;
    QWidget* editorCanvas_ = nullptr;
    QPointer<QWidget> editor_;
    DesktopWorkEmptyLanding* landing_ = nullptr;
    DesktopChapterTree* tree_ = nullptr;
    DesktopColumnResizeStrip* outlineStrip_ = nullptr;
    DesktopWorkRightRail* rail_ = nullptr;
    DesktopRailHandle* outlineHandle_ = nullptr;
    DesktopRailHandle* railHandle_ = nullptr;
    DesktopEditorResizeHandle* editorLeftHandle_ = nullptr;
    DesktopEditorResizeHandle* editorRightHandle_ = nullptr;
    QWidget* scrim_ = nullptr;
    QWidget* panelColumn_ = nullptr;
    DesktopColumnResizeStrip* inspectorStrip_ = nullptr;
    QPointer<QWidget> panelContent_;
    QPointer<DesktopPanelShell> coverShell_;
    QPointer<QMenu> coverMenu_;
    QPointer<DesktopWritingModeController> watchedModes_;
    QMetaObject::Connection modesConnection_;
};

}  // namespace quillory::desktop

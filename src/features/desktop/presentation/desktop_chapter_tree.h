#pragma once
// The left column of a work's desktop workspace: the work's identity card, a
// header with the view title, sort, search and refresh, an optional search
// field, the rows of the chapter list or of the story outline, and a footer
// with the two view switches and "New chapter". It keeps itself current:
// chapters come from the workspace's chapter stream, the outline data is
// reloaded 120 ms after the work's graphs last changed. It creates, renames
// and copies chapters and is read-only for sample works.
//
//     auto* tree = new DesktopChapterTree({.repository = workspace, .workId = id, ...}, parent);
//     tree->setInputs(next);  // a new work, revision or open chapter

#include "features/desktop/application/desktop_chapter_tree_nodes.h"

#include <QCoroTask>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QStackedWidget;
class QToolButton;

namespace quillory {
class SingleShotTimer;
}
namespace quillory::app {
class AppClipboardService;
}
namespace quillory::database {
class LiveQueryBase;
template <class T>
class LiveQuery;
}  // namespace quillory::database
namespace quillory::story {
class StoryWorkspaceRepository;
}
namespace quillory::controls {
class AppBusyIndicator;
}

namespace quillory::desktop {

class DesktopChapterTreeDelegate;
class DesktopChapterTreeModel;
class DesktopViewToggleButton;
class DesktopWorkIdentityCard;
struct DesktopChapterTreeOutlineLoad;
struct DesktopChapterTreeOutlineData;

struct DesktopChapterTreeInputs {
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    QString workId;
    // The chapter open in the editor; empty when none.
    QString activeChapterId;
    std::function<void(const QString& chapterId)> onOpenChapter;
    std::function<void()> onOpenWorkSettings;
    // Raised by the frame after the work's settings or cover changed.
    int workRevision = 0;
    // The frame's outline column is closed: only the compact strip shows.
    bool collapsed = false;
    std::shared_ptr<app::AppClipboardService> clipboard;
    // The snack bar; none: messages are dropped.
    std::function<void(const QString&)> showMessage;
    // The 120 ms debounce of outline reloads; null: a real one.
    SingleShotTimer* timer = nullptr;
};

class DesktopChapterTree final : public QWidget {
    Q_OBJECT

public:
    explicit DesktopChapterTree(DesktopChapterTreeInputs inputs, QWidget* parent = nullptr);
    ~DesktopChapterTree() override;

    // Another work or repository resets the tree; a new revision reloads the
    // outline data; the first chapter opened reloads it once.
    void setInputs(DesktopChapterTreeInputs inputs);
    const DesktopChapterTreeInputs& inputs() const { return inputs_; }

    DesktopChapterTreeView view() const { return view_; }
    const QString& query() const { return query_; }
    bool isSearchOpen() const { return searchOpen_; }
    bool isSortDescending() const { return sortDescending_; }
    bool isOutlineReady() const { return outlineReady_; }
    bool isOutlineFailed() const { return outlineFailed_; }
    bool isReadOnly() const { return readOnly_; }
    const QSet<QString>& collapsedIds() const { return collapsedIds_; }
    // Node ids of the rows the list shows; empty while it shows a message or loads.
    QStringList shownNodeIds() const;
    // The text shown in place of the rows; empty while rows or the loading indicator show.
    QString listMessage() const;
    bool isLoadingShown() const;
    // Outline loads started so far, the first one included.
    int outlineLoads() const { return outlineLoads_; }

    QListView* listView() const { return listView_; }
    DesktopChapterTreeModel* model() const { return model_; }
    // Null until the outline data has arrived.
    DesktopWorkIdentityCard* identityCard() const { return identityCard_; }
    QLineEdit* searchField() const { return searchField_; }
    // The row menu while it is open.
    QMenu* openRowMenu() const;

    void setView(DesktopChapterTreeView view);
    void toggleSearch();
    void refreshOutline();
    // "New chapter": waits for the outline load, asks for a title and adds a body chapter.
    QCoro::Task<void> createChapter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool english() const;
    SingleShotTimer& timer();
    QWidget* buildExpanded();
    QWidget* buildCompact();
    QToolButton* headerButton(const QString& name);

    void startOutlineLoad();
    void subscribeChapters();
    QCoro::Task<void> syncReadOnly(std::shared_ptr<DesktopChapterTreeOutlineLoad> load);
    void watchGraphChanges(const DesktopChapterTreeOutlineData& data);
    void cancelGraphWatchers();
    void scheduleOutlineRefresh();

    void rebuild();
    void rebuildHeader();
    void rebuildIdentity();
    void rebuildRows();
    void showMessage(const QString& text);
    void scrollToRow(int row);

    void tapRow(int row);
    void openRowMenuAt(int row, const QPoint& globalPos);
    void handleChapterMenuAction(const QString& action, const DesktopTreeNode& node);
    QCoro::Task<void> renameChapter(DesktopTreeNode node);
    QCoro::Task<void> copyTitle(DesktopTreeNode node);
    void tell(const QString& text) const;

    DesktopChapterTreeInputs inputs_;
    std::unique_ptr<SingleShotTimer> ownTimer_;

    std::shared_ptr<DesktopChapterTreeOutlineLoad> outline_;
    std::unique_ptr<database::LiveQuery<std::vector<library::NouvraChapter>>> chapters_;
    QSet<QString> collapsedIds_;
    QString query_;
    bool searchOpen_ = false;
    bool sortDescending_ = false;
    DesktopChapterTreeView view_ = DesktopChapterTreeView::chapters;
    bool readOnly_ = false;
    bool outlineReady_ = false;
    bool outlineFailed_ = false;
    std::optional<QString> scrolledToChapterId_;
    std::optional<QString> expandedForChapterId_;
    std::vector<std::unique_ptr<database::LiveQueryBase>> graphWatchers_;
    // Each schedule or cancel makes earlier debounce timers void.
    quint64 refreshGeneration_ = 0;
    int outlineLoads_ = 0;
    // The last work row loaded for this work; kept for the card while a reload runs.
    std::shared_ptr<const DesktopChapterTreeOutlineData> shownWorkData_;

    QStackedWidget* forms_ = nullptr;
    QWidget* identitySlot_ = nullptr;
    QWidget* identityPlaceholder_ = nullptr;
    DesktopWorkIdentityCard* identityCard_ = nullptr;
    QLabel* headerTitle_ = nullptr;
    QToolButton* sortButton_ = nullptr;
    QToolButton* searchButton_ = nullptr;
    QToolButton* refreshButton_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QAction* clearSearch_ = nullptr;
    QStackedWidget* listArea_ = nullptr;
    QListView* listView_ = nullptr;
    DesktopChapterTreeModel* model_ = nullptr;
    DesktopChapterTreeDelegate* delegate_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* loading_ = nullptr;
    controls::AppBusyIndicator* outlineBusy_ = nullptr;
    controls::AppBusyIndicator* chaptersBusy_ = nullptr;
    DesktopViewToggleButton* chaptersToggle_ = nullptr;
    DesktopViewToggleButton* outlineToggle_ = nullptr;
    QToolButton* newChapter_ = nullptr;
    QToolButton* compactNewChapter_ = nullptr;
};

}  // namespace quillory::desktop

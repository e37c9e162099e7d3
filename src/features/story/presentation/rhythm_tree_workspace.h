#pragma once
// The rhythm tree workspace: the tree as a map and as an outline (a side
// panel on wide windows, a drawer on narrow ones), the floating toolbar of
// the chosen node, and the reader and chapter sheets. The host owns the
// data and every structural change; the workspace only writes chapter
// deletions and chapter title and summary edits, its view preferences and
// each graph's outline state. The host hands new inputs after its changes.

#include "data/database/tables.h"
#include "features/story/application/rhythm_outline_chapters.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/domain/rhythm_tree_view_preferences.h"
#include "shared/tree_canvas/tree_outline_drawer.h"
#include "shell/app_toast_service.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFrame;

namespace quillory::story {

class RhythmMapPane;
class RhythmOutlinePanel;
class RhythmTreeViewPreferencesStore;
class RhythmTreeWorkspace;
class StoryRepository;

// The host's handle: reaches the workspace it is attached to, and does
// nothing while detached. A QObject so that a workspace outliving it (a host
// member destroyed before the host's child widgets) never detaches from it.
class RhythmTreeWorkspaceController : public QObject {
public:
    void showDisplaySettings();
    void showOutline();
    bool isAttached() const { return !workspace_.isNull(); }
    RhythmTreeWorkspace* workspace() const { return workspace_.data(); }

private:
    friend class RhythmTreeWorkspace;
    void attach(RhythmTreeWorkspace* workspace) { workspace_ = workspace; }
    void detach(RhythmTreeWorkspace* workspace) {
        if (workspace_ == workspace) workspace_.clear();
    }

    QPointer<RhythmTreeWorkspace> workspace_;
};

using RhythmGraphNodeCallback = std::function<void(const database::StoryGraphNode&)>;

// Everything the host gives on every rebuild; an empty callback is "not given".
struct RhythmTreeWorkspaceInputs {
    RhythmTreeWorkspaceController* controller = nullptr;
    database::StoryGraph graph;
    // Compared by pointer: a new object reloads the chapters.
    std::shared_ptr<const StoryGraphBundle> bundle;
    std::shared_ptr<const std::vector<database::StoryBlock>> blocks;
    // The blocks' placing members the host already read; none reads them all on each build.
    std::shared_ptr<RhythmPlacementCache> placements;
    database::StoryWork work;
    std::shared_ptr<StoryRepository> repository;
    // Every chapter of the work in sort order.
    std::function<QCoro::Task<std::vector<database::StoryChapter>>()> loadChapters;
    std::shared_ptr<const RhythmTreeViewPreferencesStore> preferencesStore;

    RhythmGraphNodeCallback onSelectNode;
    RhythmGraphNodeCallback onOpenChapterPlanner;
    RhythmGraphNodeCallback onEditNode;
    std::function<QCoro::Task<bool>(database::StoryGraphNode node, QString title, QString summary, QString content)>
        onSaveNode;
    std::function<QCoro::Task<std::optional<QString>>(database::StoryGraphNode node, int start, int end)>
        onSaveBeatRange;
    std::function<void(const QString& chapterId)> onOpenChapter;
    RhythmGraphNodeCallback onAddChild;
    RhythmGraphNodeCallback onAddSibling;
    RhythmGraphNodeCallback onDeleteNode;
    // The index counts the node's siblings of its own level.
    std::function<void(const database::StoryGraphNode& node, int index)> onReorderNode;
    std::function<QCoro::Task<std::optional<QString>>(RhythmTreeOutlineNode node)> onSummarizeNode;
    std::function<QCoro::Task<void>(RhythmTreeOutlineNode node)> onGenerateChildren;
    std::function<QCoro::Task<bool>(RhythmTreeOutlineNode node, RhythmTreeOutlineNode parent)> onGenerateChapters;
    std::function<void()> onAnalyzeBook;

    // The host's notice; its handle lets the next notice replace it.
    std::function<app::ToastHandle(const QString& text)> showMessage;
    // The chapter prose generation sheet; completes when it closes.
    std::function<QCoro::Task<void>(QString chapterId)> openProseGeneration;
    // The AI panel's chapter analysis, for the chapter detail sheet.
    std::function<QCoro::Task<void>(QString chapterId)> openAiPanel;
};

class RhythmTreeWorkspace final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWideBreakpoint = 720;
    static constexpr int kPanelWidth = 300;

    explicit RhythmTreeWorkspace(RhythmTreeWorkspaceInputs inputs, QWidget* parent = nullptr);
    ~RhythmTreeWorkspace() override;

    void setInputs(RhythmTreeWorkspaceInputs inputs);
    // New rows of the same graph after the host's own edit, with the chapters
    // when the host read them again (none keeps those shown): one build over
    // both, with no chapter read of its own.
    void updateRows(RhythmTreeWorkspaceInputs inputs, std::optional<std::vector<database::StoryChapter>> chapters);
    const RhythmTreeWorkspaceInputs& inputs() const { return inputs_; }

    // The controller's operations.
    void showDisplaySettings();
    void openOutlinePanel();

    // A fresh outline of the current inputs and chapters.
    std::shared_ptr<const RhythmTreeOutline> buildOutline() const;
    const RhythmTreeViewPreferences& preferences() const { return preferences_; }
    void updatePreferences(const RhythmTreeViewPreferences& preferences);
    const QStringList& collapsedNodeIds() const { return collapsed_; }
    const std::optional<QString>& selectedNodeId() const { return selected_; }
    const std::optional<QString>& toolbarNodeId() const { return toolbarNodeId_; }
    bool showsOutlinePanel() const { return showOutlinePanel_; }
    bool isOutlineStateReady() const { return outlineStateReady_; }
    const RhythmOutlineChapters& chapters() const { return chapters_; }
    bool isWideLayout() const;

    RhythmOutlinePanel* outlinePanel() const { return panel_; }
    RhythmMapPane* map() const { return map_; }
    // The node or chapter toolbar shown, or null.
    QWidget* toolbar() const { return toolbar_; }
    tree_canvas::TreeOutlineDrawer* drawer() const { return drawer_; }

    // What the outline, the map and the toolbars run.
    void selectNode(const QString& nodeId);
    void toggleOutlineEntry(const QString& nodeId, bool expanded);
    void openNodeReader(const QString& nodeId);
    void openChapterDetail(const RhythmTreeOutlineNode& chapter);
    void openProseGeneration(const QString& chapterId);
    void hideNodeToolbar();
    void setToolbarNodeId(std::optional<QString> id);
    QCoro::Task<void> deleteChapter(RhythmTreeOutlineNode chapter);
    QCoro::Task<void> editChapterMeta(RhythmTreeOutlineNode chapter);
    QCoro::Task<void> reloadOutlineChapters();

Q_SIGNALS:
    // The saved outline state of the shown graph was applied (or there was none).
    void outlineStateRestored();
    // The outline was built over its chapters: loaded and applied, or kept
    // or handed in through updateRows.
    void chaptersApplied();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void attachController(RhythmTreeWorkspaceController* controller);
    void initializeOutlineState();
    void restoreOutlineState(const QString& graphId);
    void persistOutlineState();
    QCoro::Task<void> loadOutlineChapters();
    void applyChapters(std::vector<database::StoryChapter> chapters);
    void refresh();
    void refreshSelection();
    void refreshToolbar();
    void placeChildren();
    void toggleCollapseFromMap(const QString& nodeId);
    void showMessage(const QString& text) const;
    const RhythmTreeOutlineNode* toolbarNode(const RhythmTreeOutline& outline) const;

    RhythmTreeWorkspaceInputs inputs_;
    QPointer<RhythmTreeWorkspaceController> attachedController_;
    RhythmTreeViewPreferences preferences_;
    QStringList collapsed_;
    std::optional<QString> selected_;
    std::optional<QString> toolbarNodeId_;
    bool showOutlinePanel_ = true;
    bool outlineStateReady_ = false;
    std::optional<QString> outlineStateGraphId_;
    RhythmOutlineChapters chapters_;
    bool chaptersLoadStarted_ = false;
    std::shared_ptr<const RhythmTreeOutline> outline_;
    std::shared_ptr<const RhythmTreeOutline> panelOutline_;

    RhythmOutlinePanel* panel_ = nullptr;
    QFrame* divider_ = nullptr;
    QWidget* mapArea_ = nullptr;
    RhythmMapPane* map_ = nullptr;
    QWidget* toolbar_ = nullptr;
    QPointer<tree_canvas::TreeOutlineDrawer> drawer_;
};

}  // namespace quillory::story

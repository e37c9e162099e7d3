#pragma once
// One design graph of a work, loaded and shown by kind: a story outline as
// the rhythm tree workspace while its view is registered, any other kind as
// a placeholder naming it. The body reads the rows, runs the page's node and
// picture commands, and reports back through the callbacks the page hands in.

#include "core/json.h"
#include "data/database/tables.h"
#include "features/story/application/bond_relationship_outline.h"
#include "features/story/application/bond_relationship_workspace_controller.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/domain/summary_sync_plan.h"
#include "features/story/presentation/rhythm_tree_workspace.h"
#include "features/story_bible/application/world_workspace_controller.h"
#include "features/story_bible/presentation/world_entry_form_sheet.h"
#include "shell/app_toast_service.h"

#include <QCoroTask>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QImage;

namespace quillory::platform {
class PictureGallerySaver;
class PreferenceStore;
}
namespace quillory::app {
class AppFilePicker;
class AppShareService;
}
namespace quillory::story {
class BondRelationshipViewPreferencesStore;
class BondRelationshipWorkspace;
struct BondRelationshipWorkspaceInputs;
class RhythmTreeMutationService;
class StoryGraphViewRegistry;
}

namespace quillory::library {

class DesignWorldGraphView;
struct DesignWorldGraphViewInputs;

// The beat whose chapter planner is open, with its chapter range.
struct RhythmTreeMinorBeatSelection {
    QString workId;
    QString nodeId;
    QString blockId;
    QString title;
    QString summary;
    int startChapter = 1;
    int endChapter = 1;
    int chapterCount = 1;

    friend bool operator==(const RhythmTreeMinorBeatSelection&, const RhythmTreeMinorBeatSelection&) = default;
};

struct LibraryGraphDetailBodyInputs {
    std::shared_ptr<story::StoryRepository> repository;
    std::shared_ptr<platform::PreferenceStore> preferences;
    std::shared_ptr<const story::StoryGraphViewRegistry> viewRegistry;
    QString workId;
    QString graphId;
    // The graph row's stored title and kind once read; empty texts when the
    // work has no such graph.
    std::function<void(const QString& title)> onTitleChanged;
    std::function<void(const QString& kind)> onActiveGraphKindChanged;
    // A graph of a kind other than the outline and bonds changed its selection.
    std::function<void()> onSelectionChanged;
    std::function<void(const QString& chapterId)> onOpenChapter;
    std::function<app::ToastHandle(const QString& text)> showMessage;
    std::function<QCoro::Task<void>(QString chapterId)> openAiPanel;
    // The beat whose chapter planner should show; none closes it.
    std::function<void(const std::optional<RhythmTreeMinorBeatSelection>& beat)> onRhythmMinorPlannerChanged;
    // An AI summary synchronisation from a target; given only while AI is on.
    std::function<QCoro::Task<story::SummaryBatchResult>(QString targetId, story::SummaryPropagationIntent intent)>
        onRunSummarySync;
    // The upward summary of one outline node: its new summary, or none.
    std::function<QCoro::Task<std::optional<QString>>(story::RhythmTreeOutlineNode node)> onSummarizeNode;
    // The AI's children of a book or stage node, and the chapter plans of a
    // beat (true when something was written); the outline reloads after.
    std::function<QCoro::Task<void>(story::RhythmTreeOutlineNode node)> onGenerateChildren;
    std::function<QCoro::Task<bool>(story::RhythmTreeOutlineNode beat, story::RhythmTreeOutlineNode parent)>
        onGenerateChapters;
    // The whole-book analysis, from the outline's book toolbar; given only while AI is on.
    std::function<void()> onAnalyzeBook;
    // The chapter prose draft sheet; the outline's chapters reload after it closes.
    std::function<QCoro::Task<void>(QString chapterId)> openProseGeneration;
    // Offers to review the ancestors of an accepted change (a graph node id or a chapter id).
    std::function<QCoro::Task<void>(QString targetId)> onOfferAncestorReview;
    // Where exported pictures go, the system's share facility, and the
    // folder dialog for a picture nothing could take.
    std::shared_ptr<platform::PictureGallerySaver> gallerySaver;
    std::shared_ptr<app::AppShareService> share;
    std::shared_ptr<app::AppFilePicker> filePicker;
};

// The outline as the workspace shows it.
struct RhythmTreeDetailSnapshot {
    story::StoryGraphBundle bundle;
    std::vector<database::StoryBlock> blocks;
    database::StoryWork work;
};

class LibraryGraphDetailBody final : public QWidget {
    Q_OBJECT

public:
    enum class Shown { loading, notFound, failed, placeholder, rhythmOutline, world, bond };

    explicit LibraryGraphDetailBody(LibraryGraphDetailBodyInputs inputs, QWidget* parent = nullptr);
    ~LibraryGraphDetailBody() override;

    Shown shown() const { return shown_; }
    // The row among the work's graphs, once read.
    const std::optional<database::StoryGraph>& graph() const { return graph_; }
    const std::shared_ptr<const story::StoryGraphBundle>& bundle() const { return bundle_; }
    story::RhythmTreeWorkspaceController& rhythmController() { return controller_; }
    story::RhythmTreeWorkspace* rhythmWorkspace() const { return workspace_; }
    const std::optional<QString>& selectedNodeId() const { return selectedNodeId_; }

    // The page hands its AI callbacks out only while AI is on; the node
    // reader offers what it is given from its next opening.
    struct AiCallbacks {
        decltype(LibraryGraphDetailBodyInputs::onRunSummarySync) runSummarySync;
        decltype(LibraryGraphDetailBodyInputs::onSummarizeNode) summarizeNode;
        decltype(LibraryGraphDetailBodyInputs::onGenerateChildren) generateChildren;
        decltype(LibraryGraphDetailBodyInputs::onGenerateChapters) generateChapters;
        std::function<void()> analyzeBook;
    };
    void setAiCallbacks(AiCallbacks callbacks);
    AiCallbacks aiCallbacks() const {
        return {inputs_.onRunSummarySync, inputs_.onSummarizeNode, inputs_.onGenerateChildren,
                inputs_.onGenerateChapters, inputs_.onAnalyzeBook};
    }
    // Shows another graph: the loads start again.
    void setGraphId(const QString& graphId);
    // Reads the rows again and shows them; a failure keeps what is shown, and
    // on the first load (or without a repository) shows the failed state.
    QCoro::Task<void> reload();

    // The node commands of the page.
    void setSelectedNodeId(const std::optional<QString>& nodeId);
    std::optional<database::StoryGraphNode> findSelectedNode(const story::StoryGraphBundle& bundle) const;
    QCoro::Task<void> addNode();
    QCoro::Task<void> editSelectedNode();
    QCoro::Task<void> editNode(database::StoryGraphNode node);
    QCoro::Task<qint64> nextGraphSortOrder();
    // A beat's chapter range: none when saved, else the refusal to show.
    QCoro::Task<std::optional<QString>> saveBeatRange(database::StoryGraphNode node, int start, int end);

    // The outline's edits. Each structural change goes through the rhythm
    // mutation service; its refusals show as messages.
    QCoro::Task<void> createRhythmNode(bool asChild);
    QCoro::Task<void> editRhythmNode(database::StoryGraphNode node);
    QCoro::Task<void> reorderRhythmNode(database::StoryGraphNode node, int index);
    QCoro::Task<void> confirmDeleteRhythmNode();
    using RhythmMutation = std::function<QCoro::Task<std::optional<database::StoryGraphNode>>()>;
    // Reloads and selects the node the action returns (none clears the
    // selection); false when refused or the body went.
    QCoro::Task<bool> runRhythmMutation(RhythmMutation action);
    // "rhythm_major", "rhythm_minor", another block kind, or empty.
    QString rhythmCreateTargetKind(bool asChild) const;
    static QString rhythmCreateSheetTitle(const QString& targetKind, bool asChild);

    // The relationship graph's edits through the bond store; its refusals
    // show as messages.
    bool isBondGraph() const;
    // The characters behind the graph's lanes and its protagonist.
    QSet<QString> bondSelectedCharacterBlockIds() const;
    // A lane from the picker, removed again unless its inspector is saved.
    QCoro::Task<void> addBondCharacterNode();
    // An event under the selected lane, or beside the selected event.
    QCoro::Task<void> addBondEventForSelection();
    QCoro::Task<void> openBondEventInspector(database::StoryGraphNode event, std::function<void()> onSaved);
    QCoro::Task<void> openBondRelationshipEdit(database::StoryGraphNode lane, bool deleteWhenCancelled = false);
    QCoro::Task<void> deleteSelectedBondNode();
    QCoro::Task<void> reorderBondRelationship(story::BondOutlineNode node, int index);
    story::BondRelationshipWorkspaceController& bondController() { return bondController_; }
    // The shown relationship workspace, or null.
    story::BondRelationshipWorkspace* bondWorkspace() const;

    // The chapter planner's beat.
    std::optional<RhythmTreeMinorBeatSelection> selectedRhythmMinorBeat() const;
    void openRhythmMinorPlanner(const QString& nodeId);
    void clearRhythmMinorPlanner();

    // What a changed summary affects, and its synchronisation.
    QCoro::Task<void> showSummaryImpact(QString nodeId);
    QCoro::Task<void> confirmAndSyncSummary(QString targetId, story::SummaryPropagationIntent intent);
    QCoro::Task<void> showSummarySyncResult(story::SummaryBatchResult result);
    // An accepted rhythm change names its block: the offer gets the block's
    // node, and nothing for a block no node shows. Chapter ids pass as they are.
    QCoro::Task<void> offerAncestorReview(QString targetId);

    // The rendered graph as PNG bytes at twice the widget's size; empty over
    // anything but a shown graph, the placeholder included. Only the render
    // holds the event loop: the encoding runs on the thread pool.
    QCoro::Task<QByteArray> capturePng() const;
    // The shown graph drawn opaque at twice its size; a null image over
    // anything else.
    QImage renderPicture() const;
    static QByteArray encodePng(const QImage& picture);
    QCoro::Task<void> exportPng();
    // Mails the picture; where nothing takes it, keeps it in a folder the user picks.
    QCoro::Task<void> sharePng();

    // A JSON object becomes its members; anything else an empty object.
    static json::Json decodePayload(const QString& payloadJson);
    // The graph title made safe for a file name ("graph" when blank), "_",
    // the milliseconds and ".png".
    static QString buildGraphPngFileName(const QString& graphTitle, qint64 epochMilliseconds);

    // ---- World, faction and power graphs (library_graph_world_editing.cpp).
    story_bible::WorldWorkspaceController& worldController() { return worldController_; }
    // The shown world view, or null.
    DesignWorldGraphView* worldView() const;
    // A new world entry through the creating form; a faction inside the
    // parent region when one is given. Block, node and region edge are
    // written together.
    QCoro::Task<void> addWorldRule(story::WorldEntryCategory category = story::WorldEntryCategory::rule,
                                   std::optional<database::StoryGraphNode> parent = std::nullopt);
    QCoro::Task<std::vector<story_bible::WorldEntryRegionOption>> worldRegionOptions();
    static story::WorldEntryCategory worldEntryCategory(const database::StoryGraphNode& node);
    // Only entries the author or the AI made; built-in ones are refused.
    QCoro::Task<void> deleteWorldRule(database::StoryGraphNode node);
    QCoro::Task<void> reorderWorldEntry(database::StoryGraphNode node, int index);
    QCoro::Task<void> editWorldFaction(database::StoryGraphNode node);
    // A faction entry in its inspector, any other entry in the editing form.
    QCoro::Task<void> editWorldEntry(database::StoryGraphNode node);
    void showWorldDisplaySettings();
    // A region, or a faction inside the selected region or beside the selected faction.
    QCoro::Task<void> addFactionNode();
    static std::optional<database::StoryGraphNode> findFactionParentRegion(const story::StoryGraphBundle& bundle,
                                                                           const QString& factionNodeId);
    // A new stage above the strongest one, block and node written together,
    // then its inspector.
    QCoro::Task<void> addPowerStage();
    // 8 above the largest numeric "powerValue" (each cut toward zero), within 1..100.
    static qint64 nextPowerStageValue(const story::StoryGraphBundle& bundle);
    QCoro::Task<void> openPowerStageSheet(database::StoryGraphNode stage);

private:
    // Saves the picture where the user picks and shows it in the file manager.
    QCoro::Task<void> keepPictureToShare(QString path);
    // The graph's bundle for the load of that generation; none when the page
    // is gone, the load is stale or the read failed (the failure is shown).
    QCoro::Task<std::optional<story::StoryGraphBundle>> readBundleForLoad(QString graphId, int generation);
    QCoro::Task<void> loadWorldGraph(QString graphId, int generation);
    void showWorldCanvas(story::StoryGraphBundle bundle);
    DesignWorldGraphViewInputs worldViewInputs();

    QCoro::Task<std::optional<database::StoryGraph>> loadGraphMeta(QString graphId);
    QCoro::Task<RhythmTreeDetailSnapshot> loadRhythmTreeSnapshot(QString graphId);
    void refresh();
    void showContent(Shown shown, QWidget* content);
    void showLoadFailure(const QString& text);
    void showNotFound();
    void showRhythmOutline(RhythmTreeDetailSnapshot snapshot);
    // A readable outline is kept as the shown rows; a wrongly typed one shows its error.
    bool keepRhythmSnapshot(RhythmTreeDetailSnapshot snapshot);
    // After the outline's own edit: the graph's nodes and blocks again, the
    // work and chapters only when their rows changed since they were read.
    QCoro::Task<void> reloadRhythmRows();
    story::RhythmTreeWorkspaceInputs rhythmInputs();
    QWidget* stateLabel(const QString& objectName, const QString& text) const;
    void showMessage(const QString& text) const;
    void showSelectNodeHint() const;
    QString pictureFileName() const;
    // Shared with the mutations under way: the page may close before they end.
    std::shared_ptr<story::RhythmTreeMutationService> rhythmMutationService();
    QCoro::Task<bool> confirmRhythmMove();
    void notifyRhythmMinorPlannerChanged();
    QString nodeName(const QString& id) const;
    // The relationship graph's part of a reload, and its lane and event editors.
    QCoro::Task<void> reloadBondGraph(int generation);
    void showBondCanvas();
    story::BondRelationshipWorkspaceInputs bondWorkspaceInputs();
    QCoro::Task<void> addBondCharacterColumnOnly();
    QCoro::Task<void> editBondNode(database::StoryGraphNode node);
    void showStateRefusal(const QString& message) const;

    LibraryGraphDetailBodyInputs inputs_;
    std::shared_ptr<const story::RhythmTreeViewPreferencesStore> rhythmPreferences_;
    story::RhythmTreeWorkspaceController controller_;
    Shown shown_ = Shown::loading;
    // Each load counts up; a reply of an older one is dropped.
    int loadGeneration_ = 0;
    std::optional<database::StoryGraph> graph_;
    std::shared_ptr<const story::StoryGraphBundle> bundle_;
    std::shared_ptr<const std::vector<database::StoryBlock>> blocks_;
    // Shared with the workspace: the type check and the workspace's outline
    // of one load read each payload once, and unchanged ones not again.
    std::shared_ptr<story::RhythmPlacementCache> rhythmPlacements_ = std::make_shared<story::RhythmPlacementCache>();
    std::optional<database::StoryWork> work_;
    std::optional<QString> selectedNodeId_;
    QWidget* content_ = nullptr;
    story::RhythmTreeWorkspace* workspace_ = nullptr;
    std::shared_ptr<story::RhythmTreeMutationService> rhythmMutationService_;
    std::optional<QString> plannerNodeId_;
    story_bible::WorldWorkspaceController worldController_;
    story::BondRelationshipWorkspaceController bondController_;
    std::shared_ptr<const story::BondRelationshipViewPreferencesStore> bondPreferences_;
    // The work read once for the relationship canvas's title and summary;
    // none when that read failed.
    std::optional<database::StoryWork> bondWork_;
    bool bondWorkRead_ = false;
    // Writes to the work's row and to chapters, from anywhere, counted; the
    // marks are the counts the shown outline was read after.
    quint64 workChanges_ = 0;
    quint64 chapterChanges_ = 0;
    quint64 workReadMark_ = 0;
    quint64 chaptersReadMark_ = 0;
};

}  // namespace quillory::library

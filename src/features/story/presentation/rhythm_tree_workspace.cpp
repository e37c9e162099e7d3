/*
 * Ties the outline panel, the map and a node toolbar to one state: outline, chapters, collapsed
 * ids, selection and toolbar node. Handlers change that state and then call refresh, which updates
 * rows, expansion and map, or refreshSelection, which updates highlights and toolbar. New inputs
 * and loaded chapters build a new shared outline, and refresh compares pointers to decide whether
 * the panel needs new rows. Saved outline state is read one event loop pass after a graph is set,
 * and nothing is saved before that. Loads and sheets run as coroutines that guard the workspace
 * with a QPointer, since it may be destroyed while they wait.
 */
#include "features/story/presentation/rhythm_tree_workspace.h"

#include "core/spawn_logged.h"
#include "features/story/data/rhythm_tree_view_preferences_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/presentation/chapter_detail_sheet.h"
#include "features/story/presentation/rhythm_chapter_actions.h"
#include "features/story/presentation/rhythm_display_settings_sheet.h"
#include "features/story/presentation/rhythm_map_pane.h"
#include "features/story/presentation/rhythm_node_actions.h"
#include "features/story/presentation/rhythm_node_reader_sheet.h"
#include "features/story/presentation/rhythm_node_toolbar.h"
#include "features/story/presentation/rhythm_outline_model.h"
#include "features/story/presentation/rhythm_outline_panel.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/tree_canvas/tree_workspace_layout.h"

#include <QFrame>
#include <QResizeEvent>
#include <QTimer>

namespace quillory::story {
namespace {

constexpr int kWorkspaceToolbarHeight = 48;
const QString kWorkspaceTag = QStringLiteral("[RhythmTreeWorkspace] ");

void fillWorkspaceBackground(QWidget& widget, const QColor& colour) {
    // A child widget paints its palette's window colour only with this turned on.
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
}

}  // namespace

void RhythmTreeWorkspaceController::showDisplaySettings() {
    // Without an attached workspace the request does nothing.
    if (workspace_) workspace_->showDisplaySettings();
}

void RhythmTreeWorkspaceController::showOutline() {
    // In a wide window this shows or hides the side panel; in a narrow one it opens the drawer.
    if (workspace_) workspace_->openOutlinePanel();
}

RhythmTreeWorkspace::RhythmTreeWorkspace(RhythmTreeWorkspaceInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("rhythm-tree-workspace"));
    fillWorkspaceBackground(*this, cards::cardTheme().scheme().surfaceContainerLowest);

    panel_ = new RhythmOutlinePanel(this);
    connect(panel_, &RhythmOutlinePanel::nodeSelected, this, &RhythmTreeWorkspace::selectNode);
    connect(panel_, &RhythmOutlinePanel::nodeOpened, this, &RhythmTreeWorkspace::openNodeReader);
    connect(panel_, &RhythmOutlinePanel::entryToggled, this, &RhythmTreeWorkspace::toggleOutlineEntry);
    connect(panel_, &RhythmOutlinePanel::chapterOpened, this, [this](const QString& chapterId) {
        // The chapter id from the signal is used as a node id here; if no row has it, nothing
        // opens.
        if (const RhythmTreeOutlineNode* node = panel_->model()->nodeAt(panel_->model()->indexOfNode(chapterId))) {
            openChapterDetail(*node);
        }
    });
    divider_ = new QFrame(this);
    divider_->setFrameShape(QFrame::VLine);
    divider_->setFixedWidth(1);
    fillWorkspaceBackground(*divider_, cards::cardTheme().scheme().outlineVariant);

    mapArea_ = new QWidget(this);
    mapArea_->setObjectName(QStringLiteral("rhythm-map-area"));
    // The callbacks are handed to the map, and each checks this guarded pointer before it touches
    // the workspace.
    const QPointer<RhythmTreeWorkspace> self(this);
    RhythmMapCallbacks callbacks;
    callbacks.selectNode = [self](const QString& id) {
        if (self) self->selectNode(id);
    };
    callbacks.openNode = [self](const QString& id) {
        if (self) self->openNodeReader(id);
    };
    callbacks.toggleCollapse = [self](const QString& id) {
        if (self) self->toggleCollapseFromMap(id);
    };
    // Selects the beat but leaves the toolbar on the node it had. The owner is told only if the
    // outline still has the beat.
    callbacks.chaptersOpened = [self](const QString& beatId) {
        if (!self || !self->outline_) return;
        self->selected_ = beatId;
        if (const RhythmTreeOutlineNode* beat = self->outline_->node(beatId); beat && self->inputs_.onSelectNode) {
            self->inputs_.onSelectNode(beat->graphNode);
        }
        self->refreshSelection();
    };
    // Chapter nodes from the map need not be in the outline, so the id is stored without a look-up
    // and toolbarNode later finds it among the map's chapters. The owner's onSelectNode is not
    // called for chapters.
    callbacks.selectChapter = [self](const RhythmTreeOutlineNode& chapter) {
        if (!self) return;
        self->selected_ = chapter.id();
        self->toolbarNodeId_ = chapter.id();
        self->refreshSelection();
    };
    callbacks.openChapter = [self](const RhythmTreeOutlineNode& chapter) {
        if (self) self->openChapterDetail(chapter);
    };
    callbacks.toolbarNodeId = [self]() -> std::optional<QString> {
        return self ? self->toolbarNodeId_ : std::nullopt;
    };
    callbacks.setToolbarNodeId = [self](std::optional<QString> id) {
        if (self) self->setToolbarNodeId(std::move(id));
    };
    callbacks.reorder = [self](const database::StoryGraphNode& node, int index) {
        if (self && self->inputs_.onReorderNode) self->inputs_.onReorderNode(node, index);
    };
    map_ = new RhythmMapPane(std::move(callbacks), mapArea_);

    attachController(inputs_.controller);
    // Comes before initializeOutlineState, which reads the root of this outline for the default
    // collapsed ids.
    outline_ = buildOutline();
    initializeOutlineState();
    // The first outline is built without loaded chapters; applyChapters replaces it when they
    // arrive.
    spawnLogged(loadOutlineChapters(), kWorkspaceTag + QStringLiteral("chapters failed: "));
    if (inputs_.preferencesStore) {
        const std::shared_ptr<const RhythmTreeViewPreferencesStore> store = inputs_.preferencesStore;
        // Preferences are loaded after the constructor returns, so the first refresh uses the
        // defaults. With the workspace as context object, the timer is dropped if the workspace is
        // destroyed first.
        QTimer::singleShot(0, this, [this, store] {
            preferences_ = store->load();
            refresh();
        });
    }
    refresh();
}

RhythmTreeWorkspace::~RhythmTreeWorkspace() {
    // The controller may be gone before the workspace, hence the check.
    if (attachedController_) attachedController_->detach(this);
}

void RhythmTreeWorkspace::attachController(RhythmTreeWorkspaceController* controller) {
    attachedController_ = controller;
    if (controller) controller->attach(this);
}

// Takes inputs that may belong to another graph or controller. The comparisons with the old inputs
// must come before the move, after which the old values are lost.
void RhythmTreeWorkspace::setInputs(RhythmTreeWorkspaceInputs inputs) {
    if (inputs.controller != attachedController_.data()) {
        if (attachedController_) attachedController_->detach(this);
        attachController(inputs.controller);
    }
    const bool otherGraph = inputs.graph.id != inputs_.graph.id;
    const bool otherRows = inputs.blocks != inputs_.blocks || inputs.bundle != inputs_.bundle;
    inputs_ = std::move(inputs);
    outline_ = buildOutline();
    if (otherGraph) {
        collapsed_.clear();
        // Sets the new graph's default collapsed ids and schedules the restore of its saved state.
        initializeOutlineState();
        map_->forgetLayout();
        // After this frame, so what the old graph showed goes with it.
        const QString graphId = inputs_.graph.id;
        QTimer::singleShot(0, this, [this, graphId] {
            // Another setInputs may have run in the meantime; its graph must not lose its
            // selection to this older timer.
            if (inputs_.graph.id != graphId) return;
            selected_.reset();
            toolbarNodeId_.reset();
            refreshSelection();
        });
    }
    // The reload runs in the background, while the refresh below already shows the new rows with
    // the chapters held so far.
    if (otherRows) spawnLogged(reloadOutlineChapters(), kWorkspaceTag + QStringLiteral("chapters failed: "));
    refresh();
}

// The shorter way for an edit within the same graph: the caller may pass the chapters along, so no
// load is started, and nullopt keeps the present ones. Another graph or controller goes through
// setInputs.
void RhythmTreeWorkspace::updateRows(RhythmTreeWorkspaceInputs inputs,
                                     std::optional<std::vector<database::StoryChapter>> chapters) {
    if (inputs.graph.id != inputs_.graph.id || inputs.controller != attachedController_.data()) {
        setInputs(std::move(inputs));
        return;
    }
    inputs_ = std::move(inputs);
    if (chapters) chapters_ = RhythmOutlineChapters(std::move(*chapters));
    // The cached cards follow the beats' ranges, which the edit may have moved.
    map_->clearChapterCache();
    // Must follow the change of chapters_, because buildOutline reads the numbering and the
    // chapter list from it.
    outline_ = buildOutline();
    refresh();
    Q_EMIT chaptersApplied();
}

// Returns a new object on every call, even for equal data, so storing the result in outline_ makes
// the next refresh replace the panel's rows. Missing blocks or a missing bundle count as empty,
// and the result is never null.
std::shared_ptr<const RhythmTreeOutline> RhythmTreeWorkspace::buildOutline() const {
    static const std::vector<database::StoryBlock> kNoBlocks;
    const StoryGraphBundle emptyBundle;
    const RhythmTreeOutline outline = RhythmTreeOutline::fromData(inputs_.blocks ? *inputs_.blocks : kNoBlocks,
                                                                  inputs_.bundle ? *inputs_.bundle : emptyBundle,
                                                                  inputs_.work, chapters_.numbering(),
                                                                  inputs_.placements.get());
    return std::make_shared<const RhythmTreeOutline>(outline.withDerivedAncillary(chapters_.all()));
}

bool RhythmTreeWorkspace::isWideLayout() const {
    // Measures the whole window, not this widget, so neighbours that narrow the workspace do not
    // switch the layout.
    const QWidget* screen = window();
    return (screen ? screen->width() : width()) >= kWideBreakpoint;
}

// --- Outline state ---------------------------------------------------------

void RhythmTreeWorkspace::initializeOutlineState() {
    collapsed_ = rhythmDefaultCollapsedNodeIds(outline_->root());
    showOutlinePanel_ = true;
    // Blocks persistOutlineState until the restore has run; otherwise an early click would
    // overwrite the saved state with the defaults.
    outlineStateReady_ = false;
    outlineStateGraphId_ = inputs_.graph.id;
    const QString graphId = inputs_.graph.id;
    // The id is captured by value so that restoreOutlineState can tell whether the graph has
    // changed since.
    QTimer::singleShot(0, this, [this, graphId] { restoreOutlineState(graphId); });
}

void RhythmTreeWorkspace::restoreOutlineState(const QString& graphId) {
    // Dropped when the workspace moved on to another graph meanwhile.
    if (inputs_.graph.id != graphId) return;
    // With no store or nothing saved, the defaults stay, and the state is still marked ready
    // below, so later changes can be saved.
    const std::optional<RhythmTreeOutlineState> saved =
        inputs_.preferencesStore ? inputs_.preferencesStore->loadOutlineState(graphId) : std::nullopt;
    if (saved) {
        collapsed_ = saved->collapsed;
        showOutlinePanel_ = saved->showPanel;
        // A saved id that the outline does not have gives no selection.
        selected_ = saved->selected && outline_->node(*saved->selected) ? saved->selected : std::nullopt;
    }
    outlineStateGraphId_ = graphId;
    outlineStateReady_ = true;
    refresh();
    Q_EMIT outlineStateRestored();
}

void RhythmTreeWorkspace::persistOutlineState() {
    // Saves only once the state has been restored for the very graph now shown, so one graph's
    // state can't be stored under another's id.
    if (!outlineStateReady_ || outlineStateGraphId_ != inputs_.graph.id || !inputs_.preferencesStore) return;
    inputs_.preferencesStore->saveOutlineState(inputs_.graph.id,
                                               RhythmTreeOutlineState{collapsed_, selected_, showOutlinePanel_});
}

// --- Chapters --------------------------------------------------------------

QCoro::Task<void> RhythmTreeWorkspace::loadOutlineChapters() {
    // Lets the first load start once. The flag is cleared when there is no loader or the load
    // throws, so that a later call can try again; after a success it stays set.
    if (chaptersLoadStarted_) co_return;
    chaptersLoadStarted_ = true;
    const QPointer<RhythmTreeWorkspace> self(this);
    if (!inputs_.loadChapters) {
        chaptersLoadStarted_ = false;
        co_return;
    }
    try {
        QCoro::Task<std::vector<database::StoryChapter>> loading = inputs_.loadChapters();
        std::vector<database::StoryChapter> chapters = co_await loading;
        // The workspace may be destroyed during the wait, so members are touched only after this
        // check.
        if (self) applyChapters(std::move(chapters));
    } catch (const std::exception&) {
        // The chapters stay as they were; a later reload may bring them.
        if (self) chaptersLoadStarted_ = false;
    }
}

// Does not look at the started flag, so each call loads again.
QCoro::Task<void> RhythmTreeWorkspace::reloadOutlineChapters() {
    const QPointer<RhythmTreeWorkspace> self(this);
    if (!inputs_.loadChapters) co_return;
    try {
        QCoro::Task<std::vector<database::StoryChapter>> loading = inputs_.loadChapters();
        std::vector<database::StoryChapter> chapters = co_await loading;
        if (self) applyChapters(std::move(chapters));
    } catch (const std::exception&) {
        // A failed reload keeps the chapters already shown.
    }
}

// The order matters: the outline takes its numbering from the new chapters, and refresh draws from
// both. The signal comes last, when panel and map already show the result.
void RhythmTreeWorkspace::applyChapters(std::vector<database::StoryChapter> chapters) {
    chapters_ = RhythmOutlineChapters(std::move(chapters));
    map_->clearChapterCache();
    outline_ = buildOutline();
    refresh();
    Q_EMIT chaptersApplied();
}

// --- Preferences -----------------------------------------------------------

void RhythmTreeWorkspace::updatePreferences(const RhythmTreeViewPreferences& preferences) {
    // Equal preferences cause neither a rebuild nor a write to the store.
    if (preferences == preferences_) return;
    preferences_ = preferences;
    refresh();
    if (inputs_.preferencesStore) inputs_.preferencesStore->save(preferences_);
}

void RhythmTreeWorkspace::showDisplaySettings() {
    const QPointer<RhythmTreeWorkspace> self(this);
    spawnLogged(showRhythmDisplaySettingsSheet(this, preferences_,
                                               [self](const RhythmTreeViewPreferences& next) {
                                                   // The sheet may still call back after the workspace
                                                   // is gone; the change is then dropped.
                                                   if (self) self->updatePreferences(next);
                                               }),
                kWorkspaceTag + QStringLiteral("display settings failed: "));
}

// --- Building --------------------------------------------------------------

void RhythmTreeWorkspace::refresh() {
    // Called after any change of state. It may run often, because the costly replacement of the
    // panel's rows depends on the pointer check below.
    panel_->setTextScale(cards::cardTheme().textScale());
    // New rows only for a new outline: a toggle keeps the rows and where they are scrolled.
    if (panelOutline_ != outline_) {
        panel_->setOutline(outline_, chapters_);
        panelOutline_ = outline_;
    }
    // Comes after setOutline, which applies the panel's previous collapsed ids to the new rows.
    panel_->setCollapsedNodeIds(collapsed_);
    panel_->setSelectedNodeId(selected_);
    // Has to precede refreshSelection, because the toolbar's chapter node is looked up among the
    // nodes the map holds.
    map_->rebuild(outline_, chapters_, collapsed_, preferences_);
    refreshSelection();
    placeChildren();
}

void RhythmTreeWorkspace::refreshSelection() {
    panel_->setSelectedNodeId(selected_);
    // The drawer has a panel of its own, so it needs the selection separately.
    if (drawer_) drawer_->panelAs<RhythmOutlinePanel>()->setSelectedNodeId(selected_);
    map_->setSelectedNodeId(selected_);
    refreshToolbar();
}

// Looks in the outline first and then among the map's chapters. The pointer belongs to one of
// them, so it must not be kept beyond the next rebuild. An id found in neither gives null, and the
// toolbar goes away.
const RhythmTreeOutlineNode* RhythmTreeWorkspace::toolbarNode(const RhythmTreeOutline& outline) const {
    if (!toolbarNodeId_) return nullptr;
    if (const RhythmTreeOutlineNode* node = outline.node(*toolbarNodeId_)) return node;
    const auto chapter = map_->mapChapterNodes().constFind(*toolbarNodeId_);
    return chapter == map_->mapChapterNodes().constEnd() ? nullptr : &chapter.value();
}

void RhythmTreeWorkspace::refreshToolbar() {
    const RhythmTreeOutlineNode* node = outline_ ? toolbarNode(*outline_) : nullptr;
    // A derived preface or appendix stands for the book's graph node: no action may reach it.
    const bool derivedAncillary = node && node->level == RhythmTreeOutlineLevel::ancillary && !node->blockId;
    QWidget* bar = nullptr;
    if (node && !derivedAncillary) {
        const QPointer<RhythmTreeWorkspace> self(this);
        // The bar shown takes the new node and callbacks when its buttons stay: a
        // refresh after an edit keeps the widget and its shadow instead of making them again.
        if (node->level == RhythmTreeOutlineLevel::chapter) {
            // The path ends with the node asked for, so its last element is the chapter's parent.
            // An empty path means the toolbar gets no parent.
            const auto path = outline_->pathTo(node->parentId.value_or(QString()));
            const RhythmTreeOutlineNode* parentNode = path.empty() ? nullptr : path.back();
            RhythmChapterToolbarCallbacks callbacks;
            if (inputs_.onOpenChapterPlanner) callbacks.addChapter = inputs_.onOpenChapterPlanner;
            callbacks.editChapter = [self](const RhythmTreeOutlineNode& chapter) {
                if (self) spawnLogged(self->editChapterMeta(chapter), kWorkspaceTag + QStringLiteral("edit failed: "));
            };
            callbacks.deleteChapter = [self](const RhythmTreeOutlineNode& chapter) {
                if (self) spawnLogged(self->deleteChapter(chapter), kWorkspaceTag + QStringLiteral("delete failed: "));
            };
            auto* shown = qobject_cast<RhythmChapterToolbar*>(toolbar_);
            // The callbacks are passed to rebind without a move, because the constructor still
            // needs them if rebind returns false.
            bar = shown && shown->rebind(*node, parentNode, callbacks)
                      ? shown
                      : new RhythmChapterToolbar(*node, parentNode, std::move(callbacks), mapArea_);
        } else {
            RhythmNodeToolbarCallbacks callbacks;
            callbacks.addChild = inputs_.onAddChild;
            callbacks.addSibling = inputs_.onAddSibling;
            callbacks.analyzeBook = inputs_.onAnalyzeBook;
            callbacks.editNode = inputs_.onEditNode;
            callbacks.openChapterPlanner = inputs_.onOpenChapterPlanner;
            callbacks.deleteNode = inputs_.onDeleteNode;
            callbacks.hideToolbar = [self] {
                if (self) self->hideNodeToolbar();
            };
            // A chapter toolbar fails this cast, so going from a chapter to another kind of node
            // makes a new bar.
            auto* shown = qobject_cast<RhythmNodeToolbar*>(toolbar_);
            bar = shown && shown->rebind(*node, callbacks) ? shown
                                                           : new RhythmNodeToolbar(*node, std::move(callbacks), mapArea_);
        }
    }
    if (toolbar_ && toolbar_ != bar) {
        // A toolbar button may be the one that asked for this.
        toolbar_->hide();
        // Deletion waits for the event loop, so a click handler still running inside the old bar
        // can finish.
        toolbar_->deleteLater();
    }
    // A child created under a parent already on screen stays hidden until it is shown; a rebound
    // bar is visible already.
    if (bar && bar != toolbar_) bar->show();
    toolbar_ = bar;
    map_->setToolbarShown(toolbar_ != nullptr);
    placeChildren();
}

void RhythmTreeWorkspace::placeChildren() {
    // The panel and divider get room only in a wide window with the panel switched on. The toolbar
    // may be null here.
    tree_canvas::placeTreeWorkspace({.panel = panel_,
                                     .divider = divider_,
                                     .mapArea = mapArea_,
                                     .map = map_,
                                     .toolbar = toolbar_,
                                     .toolbarHeight = kWorkspaceToolbarHeight},
                                    size(), isWideLayout() && showOutlinePanel_);
}

void RhythmTreeWorkspace::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChildren();
}

// --- Outline and map actions -----------------------------------------------

void RhythmTreeWorkspace::selectNode(const QString& nodeId) {
    // Accepts nodes of the outline only; the unassigned group and chapters known just to the map
    // or the panel's model have other routes.
    const RhythmTreeOutlineNode* node = outline_ ? outline_->node(nodeId) : nullptr;
    if (!node) return;
    toolbarNodeId_ = nodeId;
    selected_ = nodeId;
    // A placeholder can be selected here, but the owner is not told about it.
    if (!node->isPlaceholder() && inputs_.onSelectNode) inputs_.onSelectNode(node->graphNode);
    persistOutlineState();
    refreshSelection();
}

void RhythmTreeWorkspace::toggleOutlineEntry(const QString& nodeId, bool expanded) {
    if (expanded) {
        // Searched in the panel's model and not in the outline, because the unassigned group
        // exists only as a built row of the model.
        const QModelIndex index = panel_->model()->indexOfNode(nodeId);
        const RhythmTreeOutlineNode* node = panel_->model()->nodeAt(index);
        if (!node && drawer_) node = drawer_->panelAs<RhythmOutlinePanel>()->model()->nodeAt(drawer_->panelAs<RhythmOutlinePanel>()->model()->indexOfNode(nodeId));
        if (!node) return;
        // The helper returns the new list of collapsed ids and gets the single-stage preference,
        // so it can take the other stages into account.
        collapsed_ = rhythmExpandedNodeIds(collapsed_, *node, preferences_.singleExpandStage, *outline_);
    } else if (!collapsed_.contains(nodeId)) {
        collapsed_.append(nodeId);
    }
    // The outline is unchanged, so the panel keeps its rows and scroll position and only its
    // expansion is updated.
    refresh();
    // refresh passes collapsed ids to the side panel only; an open drawer has to be told here.
    if (drawer_) drawer_->panelAs<RhythmOutlinePanel>()->setCollapsedNodeIds(collapsed_);
    persistOutlineState();
}

// Unlike a toggle in the outline panel, this flips whatever state the node has and also selects
// it.
void RhythmTreeWorkspace::toggleCollapseFromMap(const QString& nodeId) {
    const RhythmTreeOutlineNode* node = outline_ ? outline_->node(nodeId) : nullptr;
    if (!node) return;
    if (collapsed_.contains(nodeId)) {
        collapsed_ = rhythmExpandedNodeIds(collapsed_, *node, preferences_.singleExpandStage, *outline_);
    } else {
        collapsed_.append(nodeId);
    }
    selected_ = nodeId;
    // Copied because the node lives in outline_, which the owner may replace by sending new inputs
    // from within onSelectNode.
    const database::StoryGraphNode graphNode = node->graphNode;
    refresh();
    if (inputs_.onSelectNode) inputs_.onSelectNode(graphNode);
    persistOutlineState();
}

void RhythmTreeWorkspace::openOutlinePanel() {
    if (isWideLayout()) {
        showOutlinePanel_ = !showOutlinePanel_;
        placeChildren();
        persistOutlineState();
        return;
    }
    // An open drawer is left as it is; one that is already closing may be replaced by a new one.
    if (drawer_ && !drawer_->isClosing()) return;
    // This panel has its own model, filled once here from the present outline. Expansion and
    // selection are passed on to it later, by toggleOutlineEntry and refreshSelection.
    auto* panel = new RhythmOutlinePanel();
    panel->setTextScale(cards::cardTheme().textScale());
    panel->setOutline(outline_, chapters_);
    panel->setCollapsedNodeIds(collapsed_);
    panel->setSelectedNodeId(selected_);
    connect(panel, &RhythmOutlinePanel::nodeSelected, this, &RhythmTreeWorkspace::selectNode);
    connect(panel, &RhythmOutlinePanel::nodeOpened, this, &RhythmTreeWorkspace::openNodeReader);
    connect(panel, &RhythmOutlinePanel::entryToggled, this, &RhythmTreeWorkspace::toggleOutlineEntry);
    connect(panel, &RhythmOutlinePanel::chapterOpened, this, [this, panel](const QString& chapterId) {
        // Looked up in the drawer panel's own model, since an index of the side panel's model
        // would mean nothing to this one.
        if (const RhythmTreeOutlineNode* node = panel->model()->nodeAt(panel->model()->indexOfNode(chapterId))) {
            openChapterDetail(*node);
        }
    });
    drawer_ = new tree_canvas::TreeOutlineDrawer(
        this, panel, QStringLiteral("rhythm-outline-drawer"),
        l10n::textOr(QStringLiteral("rhythmTree.view.outline"), {QStringLiteral("Outline"), QStringLiteral("结构大纲")}),
        tree_canvas::TreeOutlineBarrierTap::keepsOpen);
    drawer_->open();
}

void RhythmTreeWorkspace::hideNodeToolbar() { setToolbarNodeId(std::nullopt); }

void RhythmTreeWorkspace::setToolbarNodeId(std::optional<QString> id) {
    // Setting the same id again leaves the toolbar untouched.
    if (toolbarNodeId_ == id) return;
    toolbarNodeId_ = std::move(id);
    refreshToolbar();
}

void RhythmTreeWorkspace::showMessage(const QString& text) const {
    if (inputs_.showMessage) inputs_.showMessage(text);
}

// --- Sheets ----------------------------------------------------------------

void RhythmTreeWorkspace::openNodeReader(const QString& nodeId) {
    // Held in a local for the whole function, so the pointers taken from it stay valid even if
    // onSelectNode leads to a new outline_.
    const std::shared_ptr<const RhythmTreeOutline> outline = buildOutline();
    const RhythmTreeOutlineNode* found = outline->node(nodeId);
    // Chapters have their own sheet, opened by openChapterDetail.
    if (!found || found->level == RhythmTreeOutlineLevel::chapter) return;
    const RhythmTreeOutlineNode node = *found;
    selected_ = node.id();
    if (!node.isPlaceholder() && inputs_.onSelectNode) inputs_.onSelectNode(node.graphNode);
    persistOutlineState();
    refreshSelection();

    const std::vector<const RhythmTreeOutlineNode*> path = outline->pathTo(node.id());
    // The path runs from the book to the node: for book, stage, beat it has 3 elements and the
    // parent is element 1. The book's own path has no second last element, so the book stands in
    // as its own parent.
    const RhythmTreeOutlineNode& parent = path.size() >= 2 ? *path[path.size() - 2] : outline->root();
    // A derived preface or appendix carries the book's graph node: it is read only.
    const bool derivedAncillary = node.level == RhythmTreeOutlineLevel::ancillary && !node.blockId;
    const bool canEdit = !node.isPlaceholder() && !derivedAncillary;

    RhythmNodeReaderInputs reader;
    reader.node = node;
    reader.parent = parent;
    // The steps are copied as whole nodes, because the sheet is still open after the local outline
    // is released.
    for (const RhythmTreeOutlineNode* step : path) reader.path.push_back(*step);
    reader.canEdit = canEdit;
    const database::StoryGraphNode graphNode = node.graphNode;
    if (canEdit && inputs_.onSaveNode) {
        // Captures the handler and the graph node by value and not the workspace, so saving from
        // the open sheet does not depend on the workspace's current inputs.
        reader.onSaveEdit = [save = inputs_.onSaveNode, graphNode](QString title, QString summary, QString content) {
            return save(graphNode, std::move(title), std::move(summary), std::move(content));
        };
    }
    if (canEdit && inputs_.onSaveBeatRange) {
        reader.onSaveRange = [save = inputs_.onSaveBeatRange, graphNode](int start, int end) {
            return save(graphNode, start, end);
        };
    }
    // For placeholders and derived entries the reader gets no actions, just as it gets no save
    // handlers above.
    if (canEdit) {
        RhythmNodeOperations operations;
        operations.summarize = inputs_.onSummarizeNode;
        operations.generateChildren = inputs_.onGenerateChildren;
        operations.generateChapters = inputs_.onGenerateChapters;
        reader.actions = buildRhythmNodeDetailActions(node, parent, inputs_.blocks ? *inputs_.blocks : std::vector<database::StoryBlock>{},
                                                      operations);
    }
    reader.showMessage = inputs_.showMessage;
    spawnLogged(showRhythmNodeReaderSheet(this, std::move(reader)), kWorkspaceTag + QStringLiteral("reader failed: "));
}

void RhythmTreeWorkspace::openChapterDetail(const RhythmTreeOutlineNode& chapter) {
    if (!chapter.chapterId) return;
    const database::StoryChapter* loaded = chapters_.bodyChapter(*chapter.chapterId);
    // The sheet needs a loaded chapter. For others, the owner's handler opens the chapter by id.
    if (!loaded) {
        if (inputs_.onOpenChapter) inputs_.onOpenChapter(*chapter.chapterId);
        return;
    }
    const QPointer<RhythmTreeWorkspace> self(this);
    ChapterDetailSheetInputs detail;
    detail.repository = inputs_.repository;
    detail.workId = inputs_.graph.workId;
    // A copy, because a reload replaces chapters_ while the sheet may still be open.
    detail.chapter = *loaded;
    detail.onChanged = [self] {
        if (self) spawnLogged(self->reloadOutlineChapters(), kWorkspaceTag + QStringLiteral("chapters failed: "));
    };
    detail.onOpenProseGeneration = [self](QString chapterId) {
        if (self) self->openProseGeneration(chapterId);
    };
    // Left empty when the owner has no handler, so the sheet can test for it.
    detail.onOpenProse = inputs_.onOpenChapter ? std::function<void(QString)>(inputs_.onOpenChapter)
                                               : std::function<void(QString)>();
    detail.openAiPanel = inputs_.openAiPanel;
    spawnLogged(showChapterDetailSheet(this, std::move(detail)), kWorkspaceTag + QStringLiteral("detail failed: "));
}

void RhythmTreeWorkspace::openProseGeneration(const QString& chapterId) {
    if (!inputs_.openProseGeneration) return;
    const QPointer<RhythmTreeWorkspace> self(this);
    // Takes everything as parameters and captures nothing: parameters are copied into the
    // coroutine's frame, while captures would sit in this lambda object, which is gone when the
    // function returns.
    auto run = [](QPointer<RhythmTreeWorkspace> workspace, std::function<QCoro::Task<void>(QString)> open,
                  QString chapter) -> QCoro::Task<void> {
        QCoro::Task<void> generating = open(chapter);
        co_await generating;
        // Generation goes on to its end even if the workspace is closed; only the reload needs it.
        if (workspace) {
            QCoro::Task<void> reloading = workspace->reloadOutlineChapters();
            co_await reloading;
        }
    };
    spawnLogged(run(self, inputs_.openProseGeneration, chapterId), kWorkspaceTag + QStringLiteral("prose failed: "));
}

// The chapter comes by value, so the coroutine has its own copy even when the toolbar that
// supplied the node is replaced during the wait.
QCoro::Task<void> RhythmTreeWorkspace::deleteChapter(RhythmTreeOutlineNode chapter) {
    if (!chapter.chapterId) co_return;
    const QPointer<RhythmTreeWorkspace> self(this);
    const std::function<void(const QString&)> show = inputs_.showMessage;
    QCoro::Task<bool> deleting = deleteRhythmChapter(this, inputs_.repository, *chapter.chapterId, show);
    const bool deleted = co_await deleting;
    // A result of false leaves selection and chapters as they were.
    if (!deleted || !self) co_return;
    // Cleared before the reload, so the toolbar of the deleted chapter is gone while the new list
    // is still loading.
    toolbarNodeId_.reset();
    selected_.reset();
    refreshSelection();
    QCoro::Task<void> reloading = reloadOutlineChapters();
    co_await reloading;
}

QCoro::Task<void> RhythmTreeWorkspace::editChapterMeta(RhythmTreeOutlineNode chapter) {
    if (!chapter.chapterId) co_return;
    const database::StoryChapter* loaded = chapters_.bodyChapter(*chapter.chapterId);
    // Only a chapter found among the loaded ones can be edited; for another one nothing happens.
    if (!loaded) co_return;
    const QPointer<RhythmTreeWorkspace> self(this);
    QCoro::Task<bool> editing = editRhythmChapterMeta(this, inputs_.repository, *loaded);
    const bool stored = co_await editing;
    if (!stored || !self) co_return;
    // The edited title reaches panel and map through the reload, which builds a new outline.
    QCoro::Task<void> reloading = reloadOutlineChapters();
    co_await reloading;
}

}  // namespace quillory::story

#include "moc_rhythm_tree_workspace.cpp"

/*
 * Keeps the world tree, the collapsed ids, the focus and the toolbar node in one place and pushes
 * them to the map, the side outline, the drawer and the toolbar. New rows come in through
 * setInputs, which derives the tree with takeRows before refresh hands it out. User actions return
 * through callbacks that change this shared state and refresh the views, or forward an entry to
 * the host. refresh covers rows, collapse and preferences, refreshFocus the selection, and
 * placeChildren the geometry alone. The views must exist and takeRows must have run before the
 * first refresh.
 */
#include "features/story_bible/presentation/world_settings_workspace.h"

#include "core/spawn_logged.h"
#include "features/story_bible/data/world_settings_view_preferences_store.h"
#include "features/story_bible/presentation/world_display_settings_sheet.h"
#include "features/story_bible/presentation/world_map_pane.h"
#include "features/story_bible/presentation/world_node_toolbar.h"
#include "features/story_bible/presentation/library_localized_text.h"
#include "shared/tree_canvas/tree_outline_drawer.h"
#include "shared/tree_canvas/tree_workspace_layout.h"
#include "features/story_bible/presentation/world_outline_panel.h"
#include "features/story_bible/presentation/world_reader_sheet.h"
#include "features/story_bible/presentation/world_workspace_texts.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"

#include <QFrame>
#include <QLabel>
#include <QResizeEvent>
#include <QTimer>

namespace quillory::story_bible {
namespace {

constexpr int kHintMargin = 16;
const QString kWorkspaceTag = QStringLiteral("[WorldSettingsWorkspace] ");

// The background is painted from the palette only with auto fill on. The widget's own palette is
// copied first so that its other colours stay as they were.
void fillBackground(QWidget& widget, const QColor& colour) {
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
}

WorldTreeRows rowsOf(const WorldSettingsWorkspaceInputs& inputs) { return {inputs.nodes, inputs.edges}; }

}  // namespace

WorldSettingsWorkspace::WorldSettingsWorkspace(WorldSettingsWorkspaceInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("world-settings-workspace"));
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    fillBackground(*this, scheme.surfaceContainerLowest);

    // makeOutlinePanel returns a panel without a parent, so it is given one here, which also makes
    // the workspace its owner.
    panel_ = makeOutlinePanel();
    panel_->setParent(this);
    divider_ = new QFrame(this);
    divider_->setFrameShape(QFrame::VLine);
    divider_->setFixedWidth(1);
    fillBackground(*divider_, scheme.outlineVariant);

    mapArea_ = new QWidget(this);
    mapArea_->setObjectName(QStringLiteral("world-map-area"));
    // The callbacks hold a guarded pointer instead of this, so one that runs after the workspace
    // is gone does nothing.
    const QPointer<WorldSettingsWorkspace> self(this);
    WorldMapCallbacks callbacks;
    callbacks.select = [self](const QString& id) {
        if (self) self->selectNode(id);
    };
    callbacks.open = [self](const QString& id) {
        if (self) self->openNodeReader(id);
    };
    // Collapsing on the map also moves the focus to that node, while the outline's toggle passes
    // false and leaves the focus alone.
    callbacks.flipCollapsed = [self](const QString& id) {
        if (self) self->flipCollapsed(id, true);
    };
    callbacks.toolbarNodeId = [self]() -> std::optional<QString> { return self ? self->toolbarNodeId_ : std::nullopt; };
    callbacks.setToolbarNodeId = [self](std::optional<QString> id) {
        if (self) self->setToolbarNodeId(std::move(id));
    };
    // Only forwards the move. The tree keeps its order until the host hands in the reloaded rows
    // through setInputs.
    callbacks.reorder = [self](const database::StoryGraphNode& entry, int index) {
        if (self && self->inputs_.reorder) self->inputs_.reorder(entry, index);
    };
    map_ = new WorldMapPane(std::move(callbacks), mapArea_);
    hint_ = panels::panelLabel(worldEmptyHintText(), 13, 500, scheme.onSurfaceVariant, mapArea_);
    hint_->setObjectName(QStringLiteral("world-empty-hint"));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    // The hint is raised above the map, so without this it would catch the clicks and drags meant
    // for the map under it.
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Comes after the child widgets are built, as the controller's commands use them.
    attachController(inputs_.controller);
    takeRows();
    if (inputs_.preferencesStore) {
        // The timer keeps its own share of the store, so a setInputs that swaps the store before
        // the timer fires can't free it. The loaded values are set directly and not through
        // updatePreferences, which would write them straight back.
        const std::shared_ptr<const WorldSettingsViewPreferencesStore> store = inputs_.preferencesStore;
        // Loaded after the first frame; a workspace gone by then takes nothing.
        QTimer::singleShot(0, this, [this, store] {
            const WorldSettingsViewPreferences loaded = store->load();
            if (loaded == preferences_) return;
            preferences_ = loaded;
            refresh();
        });
    }
    refresh();
}

WorldSettingsWorkspace::~WorldSettingsWorkspace() {
    // The controller is held by a raw pointer, so it must outlive the workspace or be replaced
    // through setInputs before it goes.
    if (attachedController_) attachedController_->detach(this);
}

// Records and registers the controller; null means none. It doesn't release an earlier one, so the
// caller detaches that first.
void WorldSettingsWorkspace::attachController(WorldWorkspaceController* controller) {
    attachedController_ = controller;
    if (controller) controller->attach(this);
}

void WorldSettingsWorkspace::setInputs(WorldSettingsWorkspaceInputs inputs) {
    // The old controller must be detached while attachedController_ still names it, since
    // attachController overwrites that pointer. The same controller stays attached without a round
    // trip.
    if (inputs.controller != attachedController_) {
        if (attachedController_) attachedController_->detach(this);
        attachController(inputs.controller);
    }
    inputs_ = std::move(inputs);
    // Raised on every call, even for equal rows, so the next refresh replaces the outline's rows.
    ++rowsVersion_;
    takeRows();
    refresh();
}

void WorldSettingsWorkspace::takeRows() {
    const WorldTreeRows rows = rowsOf(inputs_);
    // The map compares the signature itself: only a changed shape lays it out again.
    dataSignature_ = worldSignatureOf(rows);
    const WorldTreeGrouping grouping(rows);
    totalEntries_ = grouping.totalEntryCount();
    // A new tree replaces the old one whole and is never edited in place. Node pointers found in
    // the old tree end with its last owner, so don't keep them across this call.
    tree_ = std::make_shared<const WorldOutlineNode>(buildWorldOutline(grouping, worldTreeTitles()));
}

tree_canvas::TreeOutlineDrawer* WorldSettingsWorkspace::drawer() const { return drawer_.data(); }

// Measures the window and not the workspace: a 500 wide workspace in a 900 wide window counts as
// wide. The limit itself is wide, so 719 gives the drawer and 720 the side panel.
bool WorldSettingsWorkspace::isWideLayout() const {
    const QWidget* screen = window();
    return (screen ? screen->width() : width()) >= kWideBreakpoint;
}

// --- Preferences -----------------------------------------------------------

void WorldSettingsWorkspace::updatePreferences(const WorldSettingsViewPreferences& preferences) {
    // Equal preferences stop here, which spares both a refresh and a write to the store. Without a
    // store a change still applies, but only for the life of this workspace.
    if (preferences == preferences_) return;
    preferences_ = preferences;
    refresh();
    if (inputs_.preferencesStore) inputs_.preferencesStore->save(preferences_);
}

// The sheet reads the preferences through a getter, so it sees the current ones each time it asks,
// and gets defaults once the workspace is gone.
void WorldSettingsWorkspace::openDisplaySettings() {
    const QPointer<WorldSettingsWorkspace> self(this);
    spawnLogged(showWorldDisplaySettingsSheet(
                    this,
                    [self] { return self ? self->preferences_ : WorldSettingsViewPreferences{}; },
                    [self](const WorldSettingsViewPreferences& next) {
                        if (self) self->updatePreferences(next);
                    }),
                kWorkspaceTag + QStringLiteral("display settings failed: "));
}

// --- Building --------------------------------------------------------------

void WorldSettingsWorkspace::refresh() {
    // panelRowsVersion_ starts at -1 and rowsVersion_ at 0, so the first refresh sets the tree. A
    // collapse then finds 0 on both sides and changes only the expansion, until setInputs raises
    // the count to 1.
    if (panelRowsVersion_ != rowsVersion_) {
        panel_->setTree(*tree_, totalEntries_, collapsed_);
        panelRowsVersion_ = rowsVersion_;
    } else {
        panel_->setCollapsedIds(collapsed_);
    }
    map_->rebuild(tree_, collapsed_, preferences_, dataSignature_);
    hint_->setVisible(totalEntries_ == 0);
    refreshFocus();
    placeChildren();
}

void WorldSettingsWorkspace::refreshFocus() {
    panel_->setFocusedId(focused_);
    if (drawer_) drawer_->panelAs<WorldOutlinePanel>()->setFocusedId(focused_);
    map_->setFocusedId(focused_);
    refreshToolbar();
}

void WorldSettingsWorkspace::refreshToolbar() {
    // The toolbar is rebuilt on each call rather than updated. It is hidden at once because
    // deleteLater waits for the event loop, and the pointer is cleared so that placeChildren no
    // longer lays out the old one.
    if (toolbar_) {
        // A toolbar button may be the one that asked for this.
        toolbar_->hide();
        toolbar_->deleteLater();
        toolbar_ = nullptr;
    }
    // An id whose node has left the tree shows no toolbar but is kept, so the toolbar returns if
    // later rows bring the node back.
    const WorldOutlineNode* node = toolbarNodeId_ && tree_ ? findWorldNode(*tree_, *toolbarNodeId_) : nullptr;
    if (node) {
        const QPointer<WorldSettingsWorkspace> self(this);
        WorldNodeToolbarCallbacks callbacks;
        callbacks.hide = [self] {
            if (self) self->setToolbarNodeId(std::nullopt);
        };
        callbacks.add = [self](const QString& id, const WorldToolbarAdd& add) {
            if (self) self->runAdd(id, add);
        };
        // The entry is looked up by id at the click, so the host gets it from the current rows and
        // not from when the toolbar was built.
        callbacks.edit = [self](const QString& id) {
            if (!self || !self->inputs_.edit) return;
            if (const std::optional<database::StoryGraphNode> entry = self->currentEntry(id)) self->inputs_.edit(*entry);
        };
        callbacks.remove = [self](const QString& id) {
            if (!self || !self->inputs_.remove) return;
            if (const std::optional<database::StoryGraphNode> entry = self->currentEntry(id)) {
                self->inputs_.remove(*entry);
            }
        };
        // takeRows keeps only the tree, so the grouping the toolbar plan needs is built again from
        // the rows.
        const WorldTreeGrouping grouping(rowsOf(inputs_));
        toolbar_ = new WorldNodeToolbar(node->id, worldNodeToolbarPlan(*node, grouping), std::move(callbacks), mapArea_);
        toolbar_->show();
    }
    map_->setToolbarShown(toolbar_ != nullptr);
    placeChildren();
}

void WorldSettingsWorkspace::placeChildren() {
    tree_canvas::placeTreeWorkspace({.panel = panel_,
                                     .divider = divider_,
                                     .mapArea = mapArea_,
                                     .map = map_,
                                     .toolbar = toolbar_,
                                     .toolbarHeight = WorldNodeToolbar::kHeight},
                                    size(), isWideLayout() && sidePanel_);
    // Read after the placement call, which is given the map area and the new size. A map area of
    // 500 leaves 468 for the hint; one narrower than 32 would go negative and is held at 0.
    const int hintWidth = std::max(0, mapArea_->width() - 2 * kHintMargin);
    hint_->setGeometry(kHintMargin, kHintMargin, hintWidth, hint_->heightForWidth(hintWidth));
    hint_->raise();
}

void WorldSettingsWorkspace::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChildren();
}

// --- Selection, collapse and the outline ------------------------------------

void WorldSettingsWorkspace::selectNode(const QString& nodeId) {
    const WorldOutlineNode* node = tree_ ? findWorldNode(*tree_, nodeId) : nullptr;
    if (!node) return;
    // Set directly and not through setToolbarNodeId, since refreshFocus below rebuilds the toolbar
    // anyway.
    toolbarNodeId_ = nodeId;
    focused_ = nodeId;
    // Copied out because the host may hand in new rows from select, which can free the tree this
    // node belongs to. The root, categories and groups carry no entry and don't reach the host.
    const std::optional<database::StoryGraphNode> entry = node->entry;
    refreshFocus();
    if (entry && inputs_.select) inputs_.select(*entry);
}

void WorldSettingsWorkspace::setToolbarNodeId(std::optional<QString> id) {
    if (toolbarNodeId_ == id) return;
    toolbarNodeId_ = std::move(id);
    refreshToolbar();
}

void WorldSettingsWorkspace::flipCollapsed(const QString& nodeId, bool focus) {
    // remove returns false for an id that isn't in the set, so the first flip adds it and the
    // second takes it out. Ids aren't checked against the tree, so a collapse survives a reload of
    // the rows.
    if (!collapsed_.remove(nodeId)) collapsed_.insert(nodeId);
    if (focus) focused_ = nodeId;
    refresh();
    if (drawer_) drawer_->panelAs<WorldOutlinePanel>()->setCollapsedIds(collapsed_);
}

// Returns a copy, or nothing when the node is gone or is a collection without an entry.
std::optional<database::StoryGraphNode> WorldSettingsWorkspace::currentEntry(const QString& nodeId) const {
    const WorldOutlineNode* node = tree_ ? findWorldNode(*tree_, nodeId) : nullptr;
    return node ? node->entry : std::nullopt;
}

void WorldSettingsWorkspace::runAdd(const QString& nodeId, const WorldToolbarAdd& add) {
    // The node the toolbar was built for must still be in the tree; the category and parent come
    // from the toolbar's plan.
    if (!inputs_.add || !tree_ || !findWorldNode(*tree_, nodeId)) return;
    inputs_.add(add.category, add.parent);
}

// The side panel and the drawer's panel get the same callbacks, so both act on the same state. The
// caller has to give the result an owner.
WorldOutlinePanel* WorldSettingsWorkspace::makeOutlinePanel() {
    const QPointer<WorldSettingsWorkspace> self(this);
    WorldOutlinePanelCallbacks callbacks;
    callbacks.select = [self](const QString& id) {
        if (self) self->selectNode(id);
    };
    callbacks.open = [self](const QString& id) {
        if (self) self->openNodeReader(id);
    };
    callbacks.toggleCollapse = [self](const QString& id) {
        if (self) self->flipCollapsed(id, false);
    };
    return new WorldOutlinePanel(std::move(callbacks));
}

void WorldSettingsWorkspace::openOutlinePanel() {
    // On a wide layout the command only flips the side panel's flag, which is kept while the
    // window is narrow. On a narrow one it opens a drawer, unless one is open already; a closing
    // drawer is replaced by a new one.
    if (isWideLayout()) {
        sidePanel_ = !sidePanel_;
        placeChildren();
        return;
    }
    if (drawer_ && !drawer_->isClosing()) return;
    WorldOutlinePanel* panel = makeOutlinePanel();
    panel->setTree(*tree_, totalEntries_, collapsed_);
    panel->setFocusedId(focused_);
    drawer_ = new tree_canvas::TreeOutlineDrawer(
        this, panel, QStringLiteral("world-outline-drawer"),
        library::libraryLocalizedText(library::LibraryTextContext::current(), QStringLiteral("worldWorkspaceOutlineTitle"),
                                      QStringLiteral("Outline"), QStringLiteral("结构大纲")),
        tree_canvas::TreeOutlineBarrierTap::closes);
    drawer_->open();
}

void WorldSettingsWorkspace::openNodeReader(const QString& nodeId) {
    const WorldOutlineNode* found = findWorldNode(*tree_, nodeId);
    if (!found) return;
    // Copied since the host's select below may replace the tree. The toolbar's node id isn't
    // touched, so reading a node moves the focus but not the toolbar.
    WorldOutlineNode node = *found;
    focused_ = node.id;
    refreshFocus();
    if (node.entry && inputs_.select) inputs_.select(*node.entry);
    spawnLogged(showWorldReaderSheet(this, std::move(node), *tree_),
                kWorkspaceTag + QStringLiteral("reader failed: "));
}

}  // namespace quillory::story_bible

#include "moc_world_settings_workspace.cpp"

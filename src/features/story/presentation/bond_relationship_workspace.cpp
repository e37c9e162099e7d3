/*
 * Keeps an outline panel, a map and a node toolbar in step over one relationship graph. The
 * collapsed ids, the selection and the toolbar id live here; presses in the panel or on the map
 * come back through callbacks and change them, and refresh rebuilds the outline and hands it to
 * the views. The selection is an object shared with the panel and the map, so selecting alone
 * needs no full refresh. Stored outline state is restored in a later turn of the event loop, and
 * none is saved before that.
 */
#include "features/story/presentation/bond_relationship_workspace.h"

#include "core/spawn_logged.h"
#include "features/story/application/bond_node_profile.h"
#include "features/story/application/bond_workspace_text.h"
#include "features/story/data/bond_relationship_view_preferences_store.h"
#include "features/story/presentation/bond_display_settings_sheet.h"
#include "features/story/presentation/bond_map_node_card.h"
#include "features/story/presentation/bond_map_pane.h"
#include "features/story/presentation/bond_node_reader_sheet.h"
#include "features/story/presentation/bond_node_toolbar.h"
#include "features/story/presentation/bond_outline_panel.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"
#include "shared/tree_canvas/tree_outline_drawer.h"
#include "shared/tree_canvas/tree_selection.h"
#include "shared/tree_canvas/tree_workspace_layout.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

namespace quillory::story {
namespace {

constexpr int kBondHintMargin = 12;
const QString kBondWorkspaceTag = QStringLiteral("[BondRelationshipWorkspace] ");

void fillBondBackground(QWidget& widget, const QColor& colour) {
    // A plain QWidget paints its palette's window colour only with this flag on.
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
}

// The hint over an empty map: a rounded box on the surface colour at 0.92.
class BondEmptyHint final : public QLabel {
public:
    explicit BondEmptyHint(QWidget* parent) : QLabel(parent) {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        setObjectName(QStringLiteral("bond-empty-hint"));
        setText(bondWorkspaceText(QStringLiteral("bondWorkspace.emptyRelationships"),
                                  QStringLiteral("No relationships yet. Tap the protagonist node to add one."),
                                  QStringLiteral("还没有人物关系，点击主角节点添加")));
        setFont(panels::panelFont(font(), 12, 400));
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, scheme.onSurfaceVariant);
        setPalette(palette);
        setWordWrap(true);
        setContentsMargins(12, 8, 12, 8);
        // Presses on the hint go through to the map below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(bondRoleOr(scheme.outlineVariant, scheme.onBackground), 1));
        painter.setBrush(appearance::withAlpha(scheme.surface, 0.92));
        // The half pixel inset centres the 1 wide pen on pixels and keeps it inside: a 200 wide
        // hint gets its side lines at 0.5 and 199.5.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        // The painter has to end before the label paints its text, since a widget takes one active
        // painter at a time.
        painter.end();
        QLabel::paintEvent(event);
    }
};

// The character behind the node, then the reader; a failed lookup opens nothing.
QCoro::Task<void> openBondReader(QPointer<BondRelationshipWorkspace> workspace, BondOutlineNode node,
                             std::shared_ptr<const BondRelationshipOutline> outline, BondProfileLoader load,
                             QString workId) {
    // The parameters are values in the coroutine frame, so the node and the outline outlast the
    // await even if the workspace refreshes meanwhile.
    std::optional<StoryCharacterProfile> profile;
    if (const std::optional<QString> blockId = bondCharacterBlockId(node); blockId && load) {
        QCoro::Task<std::optional<StoryCharacterProfile>> loading = load(*blockId);
        profile = co_await loading;
        if (workspace.isNull()) co_return;
    }
    // Reached with no profile when the node has no block id, no loader is set or the lookup found
    // none; the node's own payload then fills in.
    if (!profile) profile = bondProfileFromPayload(node, workId);
    QCoro::Task<void> shown = showBondNodeReaderSheet(workspace.data(), std::move(profile), std::move(node), outline);
    co_await shown;
}

}  // namespace

BondRelationshipWorkspace::BondRelationshipWorkspace(BondRelationshipWorkspaceInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("bond-relationship-workspace"));
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    fillBondBackground(*this, bondRoleOr(scheme.surfaceContainerLowest, scheme.surface));
    // Both are made before the panel and the map, which are given selected_ in their constructors.
    selected_ = new tree_canvas::TreeSelection(this);
    toolbarId_ = new tree_canvas::TreeSelection(this);
    // Only the toolbar layer follows the toolbar id.
    connect(toolbarId_, &tree_canvas::TreeSelection::changed, this, &BondRelationshipWorkspace::refreshToolbar);

    panel_ = makeOutlinePanel();
    panel_->setParent(this);
    divider_ = new QFrame(this);
    divider_->setFrameShape(QFrame::VLine);
    divider_->setFixedWidth(1);
    fillBondBackground(*divider_, scheme.outlineVariant);

    mapArea_ = new QWidget(this);
    mapArea_->setObjectName(QStringLiteral("bond-map-area"));
    // The callbacks are stored in other objects, so they hold a guarded pointer and do nothing
    // once the workspace is gone.
    const QPointer<BondRelationshipWorkspace> self(this);
    BondMapCallbacks callbacks;
    callbacks.select = [self](const QString& id) {
        if (self) self->selectNode(id);
    };
    callbacks.open = [self](const QString& id) {
        if (self) self->openNodeReader(id);
    };
    callbacks.toggle = [self](const QString& id) {
        if (self) self->toggleOnMap(id);
    };
    // The map asks for the toolbar id each time, so toolbarId_ stays its one home.
    callbacks.toolbarNodeId = [self]() -> std::optional<QString> { return self ? self->toolbarNodeId() : std::nullopt; };
    callbacks.setToolbarNodeId = [self](std::optional<QString> id) {
        if (self) self->setToolbarNodeId(std::move(id));
    };
    callbacks.reorder = [self](const BondOutlineNode& lane, int index) {
        if (self && self->inputs_.onReorderRelationship) self->inputs_.onReorderRelationship(lane, index);
    };
    map_ = new BondMapPane(std::move(callbacks), selected_, mapArea_);
    hint_ = new BondEmptyHint(mapArea_);

    attachController(inputs_.controller);
    initializeOutlineState();
    if (inputs_.preferencesStore) {
        const std::shared_ptr<const BondRelationshipViewPreferencesStore> store = inputs_.preferencesStore;
        // Loaded after the first frame; a workspace gone by then takes nothing.
        QTimer::singleShot(0, this, [this, store] {
            const BondRelationshipViewPreferences loaded = store->load();
            // Equal preferences skip the second rebuild.
            if (loaded == preferences_) return;
            preferences_ = loaded;
            refresh();
        });
    }
    // The first rows appear at once with nothing collapsed; stored state and preferences follow
    // from their queued calls.
    refresh();
}

BondRelationshipWorkspace::~BondRelationshipWorkspace() {
    if (attachedController_) attachedController_->detach(this);
}

void BondRelationshipWorkspace::attachController(BondRelationshipWorkspaceController* controller) {
    // Kept apart from inputs_, so setInputs compares with the controller that is really attached
    // and the destructor detaches that same one.
    attachedController_ = controller;
    if (controller) controller->attach(this);
}

void BondRelationshipWorkspace::setInputs(BondRelationshipWorkspaceInputs inputs) {
    if (inputs.controller != attachedController_) {
        if (attachedController_) attachedController_->detach(this);
        attachController(inputs.controller);
    }
    // Must be read before inputs_ is overwritten on the next line.
    const bool otherGraph = inputs.bundle.graph.id != inputs_.bundle.graph.id;
    inputs_ = std::move(inputs);
    // Makes the next refresh give the panel new rows, even for the same graph, as the bundle's
    // content may differ.
    ++rowsVersion_;
    if (otherGraph) {
        // The new graph starts unselected, with its own outline state, laid out and fitted afresh.
        QTimer::singleShot(0, this, [this] {
            // Queued ahead of the restore that initializeOutlineState queues, so this clearing
            // cannot wipe a restored selection.
            selected_->setValue(std::nullopt);
            toolbarId_->setValue(std::nullopt);
        });
        // Needs the new inputs_ in place, since it reads the graph id and the store from there.
        initializeOutlineState();
        map_->forgetLayout();
    }
    refresh();
}

std::shared_ptr<const BondRelationshipOutline> BondRelationshipWorkspace::buildOutline() const {
    // Each call makes a separate outline that is not changed afterwards. Node pointers belong to
    // the outline they came from and are good only while it is held.
    return std::make_shared<const BondRelationshipOutline>(
        BondRelationshipOutline::fromBundle(inputs_.bundle, inputs_.fallbackTitle, inputs_.workSummary));
}

tree_canvas::TreeOutlineDrawer* BondRelationshipWorkspace::drawer() const { return drawer_.data(); }

std::optional<QString> BondRelationshipWorkspace::selectedId() const { return selected_->value(); }

std::optional<QString> BondRelationshipWorkspace::toolbarNodeId() const { return toolbarId_->value(); }

bool BondRelationshipWorkspace::isWideLayout() const {
    // The whole window is measured, so a narrow workspace in a wide window still gets the side
    // panel.
    const QWidget* screen = window();
    return (screen ? screen->width() : width()) >= kWideBreakpoint;
}

// --- Outline state -----------------------------------------------------------

void BondRelationshipWorkspace::initializeOutlineState() {
    collapsed_.clear();
    panelFlag_ = true;
    // Blocks persistOutlineState until the restore has run; otherwise the set just emptied could
    // overwrite what is stored for this graph.
    outlineReady_ = false;
    outlineGraphId_ = inputs_.bundle.graph.id;
    restoreOutlineState(outlineGraphId_);
}

void BondRelationshipWorkspace::restoreOutlineState(const QString& graphId) {
    const std::shared_ptr<const BondRelationshipViewPreferencesStore> store = inputs_.preferencesStore;
    // The graph id is taken by value. If the graph changes from A to B before this runs, A's call
    // finds B and returns, and B's own call does the restore.
    QTimer::singleShot(0, this, [this, store, graphId] {
        // A state that arrives for a graph no longer shown is dropped.
        if (inputs_.bundle.graph.id != graphId) return;
        const std::optional<BondRelationshipOutlineState> state =
            store ? store->loadOutlineState(graphId) : std::nullopt;
        if (state) {
            const std::shared_ptr<const BondRelationshipOutline> outline = buildOutline();
            collapsed_ = QSet<QString>(state->collapsed.cbegin(), state->collapsed.cend());
            // The root is never left collapsed by a stored state, or its lanes would be out of
            // reach.
            collapsed_.remove(outline->root().id);
            // A stored selection whose node is not in the outline becomes none.
            selected_->setValue(state->selected && outline->node(*state->selected) ? state->selected : std::nullopt);
        }
        // The stored panel flag is not applied: after every restore the panel shows.
        panelFlag_ = true;
        outlineGraphId_ = graphId;
        // Set even when nothing was stored, so that later changes can be saved.
        outlineReady_ = true;
        refresh();
    });
}

void BondRelationshipWorkspace::persistOutlineState() const {
    // Saves only a restored state, and only under the graph it was restored for.
    if (!outlineReady_ || outlineGraphId_ != inputs_.bundle.graph.id || !inputs_.preferencesStore) return;
    BondRelationshipOutlineState state;
    state.collapsed = QStringList(collapsed_.cbegin(), collapsed_.cend());
    // A QSet has no fixed order; sorting makes the same ids give the same list.
    state.collapsed.sort();
    state.selected = selected_->value();
    state.showPanel = panelFlag_;
    inputs_.preferencesStore->saveOutlineState(outlineGraphId_, state);
}

// --- Preferences -------------------------------------------------------------

void BondRelationshipWorkspace::updatePreferences(const BondRelationshipViewPreferences& preferences) {
    if (preferences == preferences_) return;
    preferences_ = preferences;
    refresh();
    if (inputs_.preferencesStore) inputs_.preferencesStore->save(preferences_);
}

void BondRelationshipWorkspace::openDisplaySettingsForHost() {
    const QPointer<BondRelationshipWorkspace> self(this);
    spawnLogged(showBondDisplaySettingsSheet(
                    this, [self] { return self ? self->preferences_ : BondRelationshipViewPreferences{}; },
                    [self](const BondRelationshipViewPreferences& next) {
                        if (self) self->updatePreferences(next);
                    }),
                kBondWorkspaceTag + QStringLiteral("display settings failed: "));
}

// --- Building ----------------------------------------------------------------

void BondRelationshipWorkspace::refresh() {
    outline_ = buildOutline();
    // New rows replace the outline rows; a toggle only moves their expansion, keeping the scroll.
    if (panelRowsVersion_ != rowsVersion_) {
        panel_->setOutline(outline_, collapsed_);
        panelRowsVersion_ = rowsVersion_;
    } else {
        panel_->setCollapsedIds(collapsed_);
    }
    // The drawer holds a second panel, so a lane toggled on the map has to be expanded or
    // collapsed there too.
    if (drawer_) drawer_->panelAs<BondOutlinePanel>()->setCollapsedIds(collapsed_);
    map_->rebuild(outline_, collapsed_, preferences_);
    hint_->setVisible(outline_->root().children.empty());
    // The toolbar is made again from the new outline, and goes away when its node is no longer in
    // it.
    refreshToolbar();
}

void BondRelationshipWorkspace::refreshToolbar() {
    if (toolbar_) {
        // A toolbar button may be the one that asked for this.
        toolbar_->hide();
        toolbar_->deleteLater();
        toolbar_ = nullptr;
    }
    const std::optional<QString> id = toolbarId_->value();
    const BondOutlineNode* node = id && outline_ ? outline_->node(*id) : nullptr;
    if (node) {
        const QPointer<BondRelationshipWorkspace> self(this);
        // Each step looks its node up in the outline of that moment.
        const auto step = [self](BondNodeCallback BondRelationshipWorkspaceInputs::*callback) {
            // The callback is kept as a pointer to member and read from inputs_ at the press, so a
            // handler replaced by setInputs is the one that runs.
            return [self, callback](const QString& nodeId) {
                if (!self || !(self->inputs_.*callback) || !self->outline_) return;
                const BondOutlineNode* current = self->outline_->node(nodeId);
                if (!current) return;
                // The handler may lead to a refresh that replaces outline_ and frees the node, so
                // it gets a copy.
                const BondOutlineNode copy = *current;
                (self->inputs_.*callback)(copy);
            };
        };
        BondNodeToolbarCallbacks callbacks;
        callbacks.hide = [self] {
            if (self) self->setToolbarNodeId(std::nullopt);
        };
        // A toolbar callback is set only when the host has a handler for it. Adding a relationship
        // ignores the node id, as the handler takes none.
        if (inputs_.onAddRelationship) {
            callbacks.addRelationship = [self](const QString&) {
                if (self && self->inputs_.onAddRelationship) self->inputs_.onAddRelationship();
            };
        }
        if (inputs_.onAddEvent) callbacks.addEvent = step(&BondRelationshipWorkspaceInputs::onAddEvent);
        if (inputs_.onEditNode) callbacks.edit = step(&BondRelationshipWorkspaceInputs::onEditNode);
        if (inputs_.onDeleteNode) callbacks.remove = step(&BondRelationshipWorkspaceInputs::onDeleteNode);
        toolbar_ = new BondNodeToolbar(*node, std::move(callbacks), mapArea_);
        toolbar_->show();
    }
    map_->setToolbarShown(toolbar_ != nullptr);
    // A new toolbar has no place yet, so the layout runs after each change.
    placeChildren();
}

void BondRelationshipWorkspace::placeChildren() {
    // Runs first, because the hint below is sized from the map area's new width. The toolbar may
    // be null.
    tree_canvas::placeTreeWorkspace({.panel = panel_,
                                     .divider = divider_,
                                     .mapArea = mapArea_,
                                     .map = map_,
                                     .toolbar = toolbar_,
                                     .toolbarHeight = BondNodeToolbar::kHeight},
                                    size(), isWideLayout() && panelFlag_);
    // A map area 300 wide leaves 276 for the hint; below 24 the width stops at 0. The height
    // follows from the wrapped text at that width.
    const int hintWidth = std::max(0, mapArea_->width() - 2 * kBondHintMargin);
    hint_->setGeometry(kBondHintMargin, kBondHintMargin, hintWidth, hint_->heightForWidth(hintWidth));
    hint_->raise();
}

void BondRelationshipWorkspace::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChildren();
}

// --- Selection, expansion and the outline ------------------------------------

void BondRelationshipWorkspace::raiseSelected(const QString& nodeId) {
    const BondOutlineNode* node = outline_ ? outline_->node(nodeId) : nullptr;
    if (!node || !inputs_.onNodeSelected) return;
    // A copy, since the host's handler may replace the outline that owns the node.
    const BondOutlineNode copy = *node;
    inputs_.onNodeSelected(copy);
}

void BondRelationshipWorkspace::selectNode(const QString& nodeId) {
    if (!outline_ || !outline_->node(nodeId)) return;
    // A repeated press does nothing while the toolbar is up. Once the toolbar was hidden, pressing
    // the selected node brings it back and reports the selection again.
    if (selected_->value() == nodeId && toolbarId_->value() == nodeId) return;
    toolbarId_->setValue(nodeId);
    selected_->setValue(nodeId);
    raiseSelected(nodeId);
    persistOutlineState();
}

// Hiding the toolbar leaves the node selected, and nothing is saved, as the toolbar id is not part
// of the stored state.
void BondRelationshipWorkspace::setToolbarNodeId(std::optional<QString> id) { toolbarId_->setValue(std::move(id)); }

void BondRelationshipWorkspace::expandNode(const QString& nodeId) {
    // Changes the set only; the caller has to refresh and save.
    collapsed_.remove(nodeId);
    const BondOutlineNode* node = outline_ ? outline_->node(nodeId) : nullptr;
    if (!preferences_.singleExpandRelationship || !node || node->level != BondOutlineLevel::relationship) return;
    for (const BondOutlineNode& lane : outline_->root().children) {
        // With single expansion on, lanes A, B and C, and A open, expanding B leaves A and C in
        // the set. Expanding a node of another level leaves the lanes as they are.
        if (lane.id != nodeId) collapsed_.insert(lane.id);
    }
}

void BondRelationshipWorkspace::toggleOnMap(const QString& nodeId) {
    if (!outline_ || !outline_->node(nodeId)) return;
    if (collapsed_.contains(nodeId)) {
        expandNode(nodeId);
    } else {
        collapsed_.insert(nodeId);
    }
    // Refreshed before the selection is raised, so the host gets the node from the new outline.
    // Saving comes last and takes the collapsed ids and the selection together.
    refresh();
    selected_->setValue(nodeId);
    raiseSelected(nodeId);
    persistOutlineState();
}

void BondRelationshipWorkspace::toggleInOutline(const QString& nodeId, bool expanded) {
    // Takes the state the row already has instead of flipping it, so repeating a call is harmless.
    // The selection stays as it is.
    if (expanded) {
        expandNode(nodeId);
    } else {
        collapsed_.insert(nodeId);
    }
    refresh();
    persistOutlineState();
}

BondOutlinePanel* BondRelationshipWorkspace::makeOutlinePanel() {
    const QPointer<BondRelationshipWorkspace> self(this);
    BondOutlinePanelCallbacks callbacks;
    callbacks.select = [self](const QString& id) {
        if (self) self->selectNode(id);
    };
    callbacks.open = [self](const QString& id) {
        if (self) self->openNodeReader(id);
    };
    callbacks.toggle = [self](const QString& id, bool expanded) {
        if (self) self->toggleInOutline(id, expanded);
    };
    // Serves both the side panel and the drawer, which thus share the selection and the callbacks.
    // It has no parent and no rows yet; the caller sees to both.
    return new BondOutlinePanel(std::move(callbacks), selected_);
}

void BondRelationshipWorkspace::openOutlinePanel() {
    if (isWideLayout()) {
        // In a wide window the call shows or hides the side panel; in a narrow one it opens the
        // drawer and leaves the flag alone.
        panelFlag_ = !panelFlag_;
        placeChildren();
        persistOutlineState();
        return;
    }
    // An open drawer stays as it is, while one already on its way out does not hold up a new one.
    if (drawer_ && !drawer_->isClosing()) return;
    BondOutlinePanel* panel = makeOutlinePanel();
    panel->setOutline(buildOutline(), collapsed_);
    drawer_ = new tree_canvas::TreeOutlineDrawer(
        this, panel, QStringLiteral("bond-outline-drawer"),
        bondWorkspaceText(QStringLiteral("bondWorkspace.outline"), QStringLiteral("Outline"), QStringLiteral("结构大纲")),
        tree_canvas::TreeOutlineBarrierTap::closes);
    drawer_->open();
}

void BondRelationshipWorkspace::openNodeReader(const QString& nodeId) {
    if (!outline_ || !outline_->node(nodeId)) return;
    // Selects without moving the toolbar id, so opening the reader does not bring up a toolbar.
    selected_->setValue(nodeId);
    raiseSelected(nodeId);
    persistOutlineState();
    const std::shared_ptr<const BondRelationshipOutline> outline = buildOutline();
    const BondOutlineNode* node = outline->node(nodeId);
    if (!node) return;
    // The node is copied into the coroutine and the outline shared with it, so a later refresh
    // does not take them from the open reader.
    spawnLogged(openBondReader(this, *node, outline, inputs_.loadCharacterProfile, inputs_.bundle.graph.workId),
                kBondWorkspaceTag + QStringLiteral("reader failed: "));
}

}  // namespace quillory::story

#include "moc_bond_relationship_workspace.cpp"

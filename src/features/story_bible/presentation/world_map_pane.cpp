/*
 * Turns a world tree, the collapsed ids and the view preferences into cards, edges and a layout
 * for the shared tree canvas. rebuild() stores these inputs, copies them into one shared Build and
 * gives the canvas callbacks that read the Build, so a card made later still matches the tree it
 * belongs to. Card actions look nothing up in the Build: they go back to the pane by node id and
 * from there to the owner's callbacks. Collapsing takes a full round: toggleCollapse() asks the
 * owner to flip the id, and collapsed_ changes when the owner calls rebuild() again.
 */
#include "features/story_bible/presentation/world_map_pane.h"

#include "features/story_bible/presentation/world_map_node_card.h"
#include "features/story_bible/presentation/world_workspace_texts.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/tree_canvas/tidy_tree_layout.h"
#include "shared/tree_canvas/tree_canvas_view.h"
#include "shared/tree_canvas/tree_card_gestures.h"
#include "shared/tree_canvas/tree_edge_renderer.h"
#include "shared/tree_canvas/tree_selection.h"
#include "shared/tree_canvas/tree_shown_graph.h"

#include <QHash>
#include <QPointer>

#include <array>

namespace quillory::story_bible {

// What one build shows; the cards are made from it, also when the canvas
// restarts on its own after this frame.
struct WorldMapPane::Build {
    // Keeps the nodes alive: the raw pointers in shown point into this tree and must not outlive
    // it.
    std::shared_ptr<const WorldOutlineNode> tree;
    // The shown nodes by id (the first of an id, depth first), so a card is found without a search.
    QHash<QString, const WorldOutlineNode*> shown;
    QSet<QString> collapsed;
    bool showSummary = false;
    tree_canvas::TreeEdgeAxis axis = tree_canvas::TreeEdgeAxis::Horizontal;
    double textScale = 1;
    // The theme's part of the cards' keys, by level.
    std::array<QString, 3> themeKeys;

    // The card key and the card factory both take the look from here, so a key describes the look
    // its card is made with.
    WorldMapCardLook lookOf(const WorldOutlineNode& node) const {
        return {showSummary, collapsed.contains(node.id), !node.children.empty(), axis, textScale};
    }
};

// The base class is initialised before callbacks_, so it copies the two toolbar callbacks while
// they are still filled; the move into callbacks_ comes after.
WorldMapPane::WorldMapPane(WorldMapCallbacks callbacks, QWidget* parent)
    : TreeMapPane({.objectName = QStringLiteral("world-map"),
                   .canvasKeyPrefix = kCanvasKeyPrefix,
                   .dropHereText = worldDropHereText(),
                   .controls = {.zoomInTooltip = worldZoomInText(),
                                .zoomOutTooltip = worldZoomOutText(),
                                .recenterTooltip = worldResetViewText(),
                                .zoomInObjectName = QStringLiteral("world-canvas-zoom-in"),
                                .zoomOutObjectName = QStringLiteral("world-canvas-zoom-out"),
                                .recenterObjectName = QStringLiteral("world-canvas-reset")},
                   .controlsObjectName = QStringLiteral("world-canvas-controls")},
                  {callbacks.toolbarNodeId, callbacks.setToolbarNodeId}, parent),
      callbacks_(std::move(callbacks)),
      focus_(new tree_canvas::TreeSelection(this)) {}

std::unique_ptr<tree_canvas::TreeCanvasCardItem> WorldMapPane::dragGhost(const QString& nodeId,
                                                                        tree_canvas::TreeEdgeAxis axis) const {
    // Looks in the current tree, not in a Build, and gives null when the node is gone. The ghost
    // gets empty actions and no view, and its look leaves the collapse fields at their defaults.
    const WorldOutlineNode* node = tree_ ? findWorldNode(*tree_, nodeId) : nullptr;
    if (!node) return nullptr;
    WorldMapCardLook look;
    look.showSummary = preferences_.showSummary;
    look.axis = axis;
    look.textScale = cards::cardTheme().textScale();
    return std::make_unique<WorldMapNodeCard>(*node, look, WorldMapCardActions{}, focus_, nullptr);
}

WorldMapPane::~WorldMapPane() = default;

void WorldMapPane::rebuild(std::shared_ptr<const WorldOutlineNode> tree, const QSet<QString>& collapsedIds,
                           const WorldSettingsViewPreferences& preferences, const QString& dataSignature) {
    tree_ = std::move(tree);
    collapsed_ = collapsedIds;
    preferences_ = preferences;
    // A null tree ends the build before the canvas is touched, so the canvas keeps its last
    // content, while mapTree() is null and no node can be reordered or get a ghost.
    if (!tree_) return;
    canvas()->setLayoutSignature(preferences_.layoutSignature() + u'#' + dataSignature);
    const tree_canvas::TreeOrientation orientation = preferences_.effectiveOrientation();
    axis_ = tree_canvas::edgeAxisOf(orientation);

    auto build = std::make_shared<Build>();
    build->tree = tree_;
    build->collapsed = collapsed_;
    build->showSummary = preferences_.showSummary;
    build->axis = axis_;
    build->textScale = cards::cardTheme().textScale();
    // Worked out once per level instead of once per card. The enum value is the array index, so
    // the levels must stay within 0 to 2.
    for (const WorldNodeLevel level : {WorldNodeLevel::root, WorldNodeLevel::category, WorldNodeLevel::entry}) {
        build->themeKeys[std::size_t(level)] = WorldMapNodeCard::themeKey(level);
    }

    tree_canvas::TreeCanvasContent content;
    auto withChildren = std::make_shared<QSet<QString>>();
    const std::vector<WorldVisibleNode> visible = visibleWorldNodes(*tree_, collapsed_);
    build->shown.reserve(qsizetype(visible.size()));
    for (const WorldVisibleNode& shown : visible) {
        // QHash::insert() replaces an existing value, so without this check the last node of a
        // repeated id would win instead of the first.
        if (!build->shown.contains(shown.node->id)) build->shown.insert(shown.node->id, shown.node);
    }
    tree_canvas::addShownTree(content.graph, visible, *withChildren);
    // The set of nodes with children goes over as a shared pointer, so the renderer can keep it
    // after this function returns.
    content.renderer = tree_canvas::createTreeEdgeRenderer(orientation, preferences_.edgeStyle, withChildren);
    content.layout = tree_canvas::treeLayoutFor(orientation);
    // One key for every build: the canvas's own restart keeps the cards, and
    // the build after it moves them on from where they stand.
    content.generationKey = kCanvasKeyPrefix;

    // The canvas holds the callbacks below and may run them late. The QPointer turns null once the
    // pane is gone, and the factory tests it before it uses focus, which is a child of the pane.
    const QPointer<WorldMapPane> self(this);
    tree_canvas::TreeSelection* focus = focus_;
    tree_canvas::TreeCanvasView* view = canvas();
    // An id that is not shown gets an empty key, matching the null card from the factory.
    content.cardKey = [build](const QString& id) {
        const WorldOutlineNode* node = build->shown.value(id, nullptr);
        return node ? WorldMapNodeCard::contentKey(*node, build->lookOf(*node), build->themeKeys[std::size_t(node->level)])
                    : QString();
    };
    content.cardFactory = [self, build, focus, view](const QString& id) -> tree_canvas::TreeCanvasCardItem* {
        const WorldOutlineNode* node = self ? build->shown.value(id, nullptr) : nullptr;
        if (!node) return nullptr;
        const WorldMapCardLook look = build->lookOf(*node);
        WorldMapCardActions actions;
        // The actions capture the id and not the node, so a card kept over several builds still
        // acts on whatever tree is current.
        actions.onSelect = [self, id] {
            if (self && self->callbacks_.select) self->callbacks_.select(id);
        };
        actions.onOpen = [self, id] {
            if (self && self->callbacks_.open) self->callbacks_.open(id);
        };
        actions.onToggle = [self, id] {
            if (self) self->toggleCollapse(id);
        };
        // Has to come before the move below, since it adds to the same actions object that the
        // card takes over.
        self->addDragActions(actions, id);
        return new WorldMapNodeCard(*node, look, std::move(actions), focus, view);
    };
    canvas()->setContent(std::move(content));
}

// The cards share this one selection object, so moving the focus needs no new build.
void WorldMapPane::setFocusedId(const std::optional<QString>& id) { focus_->setValue(id); }

void WorldMapPane::toggleCollapse(const QString& nodeId) {
    // Keeps the toggled card in place and pulls newly shown children 24 inside the view.
    canvas()->toggleAndSettle(nodeId, collapsed_.contains(nodeId), [this, &nodeId] {
        if (callbacks_.flipCollapsed) callbacks_.flipCollapsed(nodeId);
    });
}

bool WorldMapPane::canReorderNode(const QString& nodeId) const {
    const WorldOutlineNode* node = tree_ ? findWorldNode(*tree_, nodeId) : nullptr;
    // Progression stages keep their ladder's order; the group is no entry.
    return node && node->entry && !node->isGroup && node->category != story::WorldEntryCategory::growth;
}

// Finds the node again by id, since a rebuild may have replaced the tree since the drag began. The
// rules about groups and growth entries live in canReorderNode(); here the entry just has to exist
// to be passed on, with the index unchanged.
void WorldMapPane::reorderNode(const QString& nodeId, int index) {
    const WorldOutlineNode* node = tree_ ? findWorldNode(*tree_, nodeId) : nullptr;
    if (!node || !node->entry || !callbacks_.reorder) return;
    callbacks_.reorder(*node->entry, index);
}

}  // namespace quillory::story_bible

#include "moc_world_map_pane.cpp"

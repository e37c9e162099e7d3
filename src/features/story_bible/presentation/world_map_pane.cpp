#include "features/story_bible/presentation/world_map_pane.h"

#include "features/story_bible/presentation/world_map_node_card.h"
#include "features/story_bible/presentation/world_workspace_texts.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/tree_canvas/tidy_tree_layout.h"
#include "shared/tree_canvas/tree_canvas_controls.h"
#include "shared/tree_canvas/tree_canvas_view.h"
#include "shared/tree_canvas/tree_drag_overlay.h"
#include "shared/tree_canvas/tree_drag_reorder_controller.h"
#include "shared/tree_canvas/tree_edge_renderer.h"
#include "shared/tree_canvas/tree_selection.h"
#include "shared/tree_canvas/tree_shown_graph.h"

#include <QHash>
#include <QPointer>
#include <QResizeEvent>

#include <array>

namespace quillory::story_bible {

// What one build shows; the cards are made from it, also when the canvas
// restarts on its own after this frame.
struct WorldMapPane::Build {
    std::shared_ptr<const WorldOutlineNode> tree;
    // The shown nodes by id (the first of an id, depth first), so a card is found without a search.
    QHash<QString, const WorldOutlineNode*> shown;
    QSet<QString> collapsed;
    bool showSummary = false;
    tree_canvas::TreeEdgeAxis axis = tree_canvas::TreeEdgeAxis::Horizontal;
    double textScale = 1;
    // The theme's part of the cards' keys, by level.
    std::array<QString, 3> themeKeys;

    WorldMapCardLook lookOf(const WorldOutlineNode& node) const {
        return {showSummary, collapsed.contains(node.id), !node.children.empty(), axis, textScale};
    }
};

WorldMapPane::WorldMapPane(WorldMapCallbacks callbacks, QWidget* parent)
    : QWidget(parent), callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("world-map"));
    view_ = new tree_canvas::TreeCanvasView(this);
    view_->setObjectName(kCanvasKeyPrefix + QString::number(view_->generation()));
    view_->setEdgePen(tree_canvas::TreeCanvasView::edgePenFor(cards::cardTheme().scheme()));
    // A restart of the canvas is a fresh canvas: its key follows the generation.
    connect(view_, &tree_canvas::TreeCanvasView::contentBuilt, this,
            [this] { view_->setObjectName(kCanvasKeyPrefix + QString::number(view_->generation())); });
    focus_ = new tree_canvas::TreeSelection(this);

    const QPointer<WorldMapPane> self(this);
    drag_ = new tree_canvas::TreeDragReorderController(
        tree_canvas::treeDragInputsOver(
            view_, [self](const QString& id) { return self && self->canReorderNode(id); },
            [self](const QString& id, int index) {
                if (self) self->handleReorder(id, index);
            }),
        this);
    overlay_ = new tree_canvas::TreeDragOverlay(
        view_, drag_,
        [self](const QString& id, tree_canvas::TreeEdgeAxis axis) -> std::unique_ptr<tree_canvas::TreeCanvasCardItem> {
            const WorldOutlineNode* node = self && self->tree_ ? findWorldNode(*self->tree_, id) : nullptr;
            if (!node) return nullptr;
            WorldMapCardLook look;
            look.showSummary = self->preferences_.showSummary;
            look.axis = axis;
            look.textScale = cards::cardTheme().textScale();
            return std::make_unique<WorldMapNodeCard>(*node, look, WorldMapCardActions{}, self->focus_, nullptr);
        },
        worldDropHereText());
    controls_ = new tree_canvas::TreeCanvasControls(view_,
                                                    {.zoomInTooltip = worldZoomInText(),
                                                     .zoomOutTooltip = worldZoomOutText(),
                                                     .recenterTooltip = worldResetViewText(),
                                                     .zoomInObjectName = QStringLiteral("world-canvas-zoom-in"),
                                                     .zoomOutObjectName = QStringLiteral("world-canvas-zoom-out"),
                                                     .recenterObjectName = QStringLiteral("world-canvas-reset")},
                                                    this);
    controls_->setObjectName(QStringLiteral("world-canvas-controls"));
}

WorldMapPane::~WorldMapPane() = default;

void WorldMapPane::rebuild(std::shared_ptr<const WorldOutlineNode> tree, const QSet<QString>& collapsedIds,
                           const WorldSettingsViewPreferences& preferences, const QString& dataSignature) {
    tree_ = std::move(tree);
    collapsed_ = collapsedIds;
    preferences_ = preferences;
    if (!tree_) return;
    view_->setLayoutSignature(preferences_.layoutSignature() + u'#' + dataSignature);
    const tree_canvas::TreeOrientation orientation = preferences_.effectiveOrientation();
    axis_ = tree_canvas::edgeAxisOf(orientation);

    auto build = std::make_shared<Build>();
    build->tree = tree_;
    build->collapsed = collapsed_;
    build->showSummary = preferences_.showSummary;
    build->axis = axis_;
    build->textScale = cards::cardTheme().textScale();
    for (const WorldNodeLevel level : {WorldNodeLevel::root, WorldNodeLevel::category, WorldNodeLevel::entry}) {
        build->themeKeys[std::size_t(level)] = WorldMapNodeCard::themeKey(level);
    }

    tree_canvas::TreeCanvasContent content;
    auto withChildren = std::make_shared<QSet<QString>>();
    const std::vector<WorldVisibleNode> visible = visibleWorldNodes(*tree_, collapsed_);
    build->shown.reserve(qsizetype(visible.size()));
    for (const WorldVisibleNode& shown : visible) {
        if (!build->shown.contains(shown.node->id)) build->shown.insert(shown.node->id, shown.node);
    }
    tree_canvas::addShownTree(content.graph, visible, *withChildren);
    content.renderer = tree_canvas::createTreeEdgeRenderer(orientation, preferences_.edgeStyle, withChildren);
    content.layout = tree_canvas::treeLayoutFor(orientation);
    // One key for every build: the canvas's own restart keeps the cards, and
    // the build after it moves them on from where they stand.
    content.generationKey = kCanvasKeyPrefix;

    const QPointer<WorldMapPane> self(this);
    tree_canvas::TreeSelection* focus = focus_;
    tree_canvas::TreeCanvasView* view = view_;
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
        actions.onSelect = [self, id] {
            if (self && self->callbacks_.select) self->callbacks_.select(id);
        };
        actions.onOpen = [self, id] {
            if (self && self->callbacks_.open) self->callbacks_.open(id);
        };
        actions.onToggle = [self, id] {
            if (self) self->toggleCollapse(id);
        };
        actions.onDragStart = [self, id](QPointF global) {
            if (self) self->startNodeDrag(id, global);
        };
        actions.onDragMove = [self](QPointF global) {
            if (self) self->drag_->update(global);
        };
        actions.onDragEnd = [self] {
            if (self) self->endNodeDrag();
        };
        return new WorldMapNodeCard(*node, look, std::move(actions), focus, view);
    };
    view_->setContent(std::move(content));
}

void WorldMapPane::setFocusedId(const std::optional<QString>& id) { focus_->setValue(id); }

void WorldMapPane::setToolbarShown(bool shown) {
    toolbarShown_ = shown;
    controls_->placeInParent(toolbarShown_);
}

void WorldMapPane::toggleCollapse(const QString& nodeId) {
    // Keeps the toggled card in place and pulls newly shown children 24 inside the view.
    view_->toggleAndSettle(nodeId, collapsed_.contains(nodeId), [this, &nodeId] {
        if (callbacks_.flipCollapsed) callbacks_.flipCollapsed(nodeId);
    });
}

bool WorldMapPane::canReorderNode(const QString& nodeId) const {
    const WorldOutlineNode* node = tree_ ? findWorldNode(*tree_, nodeId) : nullptr;
    // Progression stages keep their ladder's order; the group is no entry.
    return node && node->entry && !node->isGroup && node->category != story::WorldEntryCategory::growth;
}

void WorldMapPane::startNodeDrag(const QString& nodeId, QPointF global) {
    drag_->startFromLongPress(nodeId, global, callbacks_.setToolbarNodeId);
}

void WorldMapPane::endNodeDrag() {
    drag_->endFromLongPress(callbacks_.toolbarNodeId ? callbacks_.toolbarNodeId() : std::nullopt,
                            callbacks_.setToolbarNodeId);
}

void WorldMapPane::handleReorder(const QString& nodeId, int index) {
    const WorldOutlineNode* node = tree_ ? findWorldNode(*tree_, nodeId) : nullptr;
    if (!node || !node->entry || !callbacks_.reorder) return;
    callbacks_.reorder(*node->entry, index);
}

void WorldMapPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    view_->setGeometry(rect());
    controls_->placeInParent(toolbarShown_);
}

}  // namespace quillory::story_bible

#include "moc_world_map_pane.cpp"

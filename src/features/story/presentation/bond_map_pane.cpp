/*
 * Turns an outline into content for the tree canvas and passes the cards' gestures on to the
 * owner. rebuild stores its arguments, takes a snapshot of them in a Build and hands the canvas a
 * graph, a layout, a renderer and two functions that give a card's key or make the card by id. The
 * pane does not change the outline or the collapsed set itself: toggling and reordering go out
 * through callbacks, and the result shows once the owner calls rebuild again.
 */
#include "features/story/presentation/bond_map_pane.h"

#include "features/story/application/bond_workspace_text.h"
#include "features/story/presentation/bond_map_node_card.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/tree_canvas/tidy_tree_layout.h"
#include "shared/tree_canvas/tree_canvas_card_item.h"
#include "shared/tree_canvas/tree_canvas_view.h"
#include "shared/tree_canvas/tree_card_gestures.h"
#include "shared/tree_canvas/tree_edge_renderer.h"
#include "shared/tree_canvas/tree_selection.h"
#include "shared/tree_canvas/tree_shown_graph.h"

#include <QPointer>

#include <array>

namespace quillory::story {
namespace {

void visitBondNode(const BondOutlineNode& node, const QString& parentId, const QSet<QString>& collapsed,
                   std::vector<BondVisibleNode>& out) {
    // The node goes in before the collapse check, so a collapsed one keeps its own card. With
    // lanes A and B under root R and A collapsed, the list is R, A, B without A's events. The
    // entries point into the outline, which must outlive them.
    out.push_back({&node, parentId});
    if (collapsed.contains(node.id)) return;
    for (const BondOutlineNode& child : node.children) visitBondNode(child, node.id, collapsed, out);
}

}  // namespace

std::vector<BondVisibleNode> bondVisibleNodes(const BondOutlineNode& root, const QSet<QString>& collapsedIds) {
    std::vector<BondVisibleNode> visible;
    visitBondNode(root, QString(), collapsedIds, visible);
    return visible;
}

QString bondLayoutSignature(const BondRelationshipViewPreferences& preferences) {
    // Summaries change the cards' heights, so switching them counts as a new layout. The collapsed
    // ids stay out, so a toggle does not.
    return tree_canvas::treeLayoutSignature(preferences.orientation, preferences.edgeStyle, preferences.showSummary);
}

// What one build shows; the cards are made from it, also when the canvas
// restarts on its own after this frame.
struct BondMapPane::Build {
    // Shared ownership keeps the nodes alive for a card made late, even when the pane already
    // holds a newer outline.
    std::shared_ptr<const BondRelationshipOutline> outline;
    QSet<QString> collapsed;
    bool showSummary = false;
    tree_canvas::TreeEdgeAxis axis = tree_canvas::TreeEdgeAxis::Horizontal;
    double textScale = 1;
    // The theme's part of the cards' keys, by level.
    std::array<QString, 3> themeKeys;

    BondMapCardLook lookOf(const BondOutlineNode& node) const {
        // Both the key and the card are made from this look, so they cannot disagree. The values
        // are given by position and must follow the field order of BondMapCardLook.
        return {showSummary, collapsed.contains(node.id), !node.children.empty(), axis, textScale};
    }
};

// The base is built before the members, so the two toolbar callbacks are copied out before
// callbacks is moved into callbacks_.
BondMapPane::BondMapPane(BondMapCallbacks callbacks, tree_canvas::TreeSelection* selection, QWidget* parent)
    : TreeMapPane(
          {.objectName = QStringLiteral("bond-map"),
           .canvasKeyPrefix = kCanvasKeyPrefix,
           .dropHereText = bondWorkspaceText(QStringLiteral("rhythmTree.view.dropHere"), QStringLiteral("Drop here"),
                                             QStringLiteral("可放置")),
           .controls = {.zoomInTooltip = bondWorkspaceText(QStringLiteral("rhythmTree.view.zoomIn"),
                                                           QStringLiteral("Zoom in"), QStringLiteral("放大")),
                        .zoomOutTooltip = bondWorkspaceText(QStringLiteral("rhythmTree.view.zoomOut"),
                                                            QStringLiteral("Zoom out"), QStringLiteral("缩小")),
                        .recenterTooltip = bondWorkspaceText(QStringLiteral("rhythmTree.view.recenter"),
                                                             QStringLiteral("Recenter"), QStringLiteral("归位")),
                        .zoomInObjectName = QStringLiteral("bond-canvas-zoom-in"),
                        .zoomOutObjectName = QStringLiteral("bond-canvas-zoom-out"),
                        .recenterObjectName = QStringLiteral("bond-canvas-recenter")},
           .controlsObjectName = QStringLiteral("bond-canvas-controls")},
          {callbacks.toolbarNodeId, callbacks.setToolbarNodeId}, parent),
      callbacks_(std::move(callbacks)),
      selection_(selection) {}

BondMapPane::~BondMapPane() = default;

void BondMapPane::rebuild(std::shared_ptr<const BondRelationshipOutline> outline, const QSet<QString>& collapsedIds,
                          const BondRelationshipViewPreferences& preferences) {
    outline_ = std::move(outline);
    collapsed_ = collapsedIds;
    preferences_ = preferences;
    // A null outline is stored, but the canvas keeps its content; ghosts and reordering then find
    // no node and do nothing.
    if (!outline_) return;
    canvas()->setLayoutSignature(bondLayoutSignature(preferences_));
    const tree_canvas::TreeOrientation orientation =
        preferences_.orientation.value_or(tree_canvas::TreeOrientation::RightDown);
    axis_ = tree_canvas::edgeAxisOf(orientation);

    auto build = std::make_shared<Build>();
    build->outline = outline_;
    build->collapsed = collapsed_;
    build->showSummary = preferences_.showSummary;
    build->axis = axis_;
    build->textScale = cards::cardTheme().textScale();
    // The level's number is the index into themeKeys, so the levels must stay within 0 to 2; a
    // further one needs a larger array and a place in this list.
    for (const BondOutlineLevel level : {BondOutlineLevel::protagonist, BondOutlineLevel::relationship,
                                         BondOutlineLevel::event}) {
        build->themeKeys[std::size_t(level)] = BondMapNodeCard::themeKey(level);
    }

    tree_canvas::TreeCanvasContent content;
    // Held by a shared pointer because the renderer keeps using the set after this method has
    // returned.
    auto toggles = std::make_shared<QSet<QString>>();
    const std::vector<BondVisibleNode> visible = bondVisibleNodes(outline_->root(), collapsed_);
    tree_canvas::addShownTree(content.graph, visible, *toggles);
    content.renderer = tree_canvas::createTreeEdgeRenderer(orientation, preferences_.edgeStyle, toggles);
    content.layout = tree_canvas::treeLayoutFor(orientation);
    // One key for every build: the canvas's own restart keeps the cards, and
    // the build after it moves them on from where they stand.
    content.generationKey = kCanvasKeyPrefix;

    // The canvas may call the factory, and a card its actions, after the pane is gone; the guarded
    // pointer is null by then and the call does nothing.
    const QPointer<BondMapPane> self(this);
    tree_canvas::TreeSelection* selection = selection_;
    tree_canvas::TreeCanvasView* view = canvas();
    content.cardKey = [build](const QString& id) {
        const BondOutlineNode* node = build->outline->node(id);
        return node ? BondMapNodeCard::contentKey(*node, build->lookOf(*node), build->themeKeys[std::size_t(node->level)])
                    : QString();
    };
    content.cardFactory = [self, build, selection, view](const QString& id) -> tree_canvas::TreeCanvasCardItem* {
        const BondOutlineNode* node = self ? build->outline->node(id) : nullptr;
        if (!node) return nullptr;
        ++self->cardsMade_;
        const BondMapCardLook look = build->lookOf(*node);
        // Wraps a step as an action without arguments that carries its own copy of the id. The
        // steps capture nothing, which lets them pass as plain function pointers.
        const auto run = [self, id](void (*step)(BondMapPane&, const QString&)) {
            return [self, id, step] {
                if (self) step(*self, id);
            };
        };
        tree_canvas::TreeCardActions actions;
        // select and open are called without a check, so the owner must set both; toggle and
        // reorder may stay empty.
        actions.onSelect = run([](BondMapPane& pane, const QString& at) { pane.callbacks_.select(at); });
        actions.onOpen = run([](BondMapPane& pane, const QString& at) { pane.callbacks_.open(at); });
        actions.onToggle = run([](BondMapPane& pane, const QString& at) { pane.toggleCollapse(at); });
        self->addDragActions(actions, id);
        return new BondMapNodeCard(*node, look, std::move(actions), selection, view);
    };
    canvas()->setContent(std::move(content));
}

std::unique_ptr<tree_canvas::TreeCanvasCardItem> BondMapPane::buildDragGhost(const QString& nodeId,
                                                                            tree_canvas::TreeEdgeAxis axis) const {
    const BondOutlineNode* node = outline_ ? outline_->node(nodeId) : nullptr;
    if (!node) return nullptr;
    // collapsed and hasChildren keep their false defaults, so the ghost gets no toggle. Summaries
    // and text scale are set as for the real card, so that its text wraps the same way. Ghosts are
    // not counted in cardsMade_.
    BondMapCardLook look;
    look.showSummary = preferences_.showSummary;
    look.axis = axis;
    look.textScale = cards::cardTheme().textScale();
    return std::make_unique<BondMapNodeCard>(*node, look, tree_canvas::TreeCardActions{}, nullptr, nullptr);
}

std::unique_ptr<tree_canvas::TreeCanvasCardItem> BondMapPane::dragGhost(const QString& nodeId,
                                                                       tree_canvas::TreeEdgeAxis axis) const {
    return buildDragGhost(nodeId, axis);
}

void BondMapPane::toggleCollapse(const QString& nodeId) {
    // Keeps the toggled card in place and pulls newly shown events 24 inside the view.
    canvas()->toggleAndSettle(nodeId, collapsed_.contains(nodeId), [this, &nodeId] {
        if (callbacks_.toggle) callbacks_.toggle(nodeId);
    });
}

bool BondMapPane::canReorderNode(const QString& nodeId) const {
    const BondOutlineNode* node = outline_ ? outline_->node(nodeId) : nullptr;
    // Only lanes can be dragged to a new place; the protagonist, events and unknown ids give
    // false.
    return node && node->level == BondOutlineLevel::relationship;
}

void BondMapPane::reorderNode(const QString& nodeId, int index) {
    const BondOutlineNode* node = outline_ ? outline_->node(nodeId) : nullptr;
    // An id that has left the outline since the drag began ends here. The index is passed on as it
    // comes.
    if (!node || !callbacks_.reorder) return;
    // The host may hand in new rows at once, and the outline with them.
    const BondOutlineNode lane = *node;
    callbacks_.reorder(lane, index);
}

}  // namespace quillory::story

#include "moc_bond_map_pane.cpp"

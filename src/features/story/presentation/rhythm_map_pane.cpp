/*
 * Turns the outline and its chapters into a graph, a layout, an edge renderer and a card factory
 * for the shared canvas. rebuild stores the host's inputs and rebuildLast makes the content from
 * them, so the pane can also redraw by itself. Collapsed outline nodes belong to the host and
 * change through its callback, whereas the opened beat and the unassigned group's state are kept
 * here. Each pass gathers what its cards need in a Build that the canvas callbacks share.
 * Selections, openings and moves go back out through callbacks_.
 */
#include "features/story/presentation/rhythm_map_pane.h"

#include "features/story/presentation/rhythm_map_card.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/tree_canvas/tidy_tree_layout.h"
#include "shared/tree_canvas/tree_canvas_view.h"
#include "shared/tree_canvas/tree_card_gestures.h"
#include "shared/tree_canvas/tree_drag_reorder_controller.h"
#include "shared/tree_canvas/tree_edge_renderer.h"
#include "shared/tree_canvas/tree_selection.h"

#include <QPointer>
#include <QTimer>

namespace quillory::story {
namespace {

// Limits both the flattening of the outline and the test for toggles; the two must agree, or a
// node could offer a toggle for children the map does not show.
constexpr int kMaxDepth = 2;
constexpr double kDashLength = 7;

QString mapText(const char* key, const char* english, const char* chinese) {
    return l10n::textOr(QString::fromLatin1(key), {QString::fromUtf8(english), QString::fromUtf8(chinese)});
}

}  // namespace

// What one build shows; the cards are made from it, also when the canvas
// restarts on its own later.
struct RhythmMapPane::Build {
    // Holding the outline keeps alive the nodes that Card::node points to.
    std::shared_ptr<const RhythmTreeOutline> outline;
    QHash<QString, RhythmTreeOutlineNode> chapterNodes;
    std::optional<RhythmTreeOutlineNode> group;
    // Holds just the beats that own at least one chapter; their toggle opens chapters and does not
    // collapse an outline branch.
    QSet<QString> beatsWithChapters;
    QSet<QString> collapsed;
    std::optional<QString> expandedBeat;
    bool unassignedExpanded = false;
    bool showSummary = false;
    tree_canvas::TreeEdgeAxis axis = tree_canvas::TreeEdgeAxis::Horizontal;
    std::shared_ptr<QSet<QString>> toggles = std::make_shared<QSet<QString>>();

    // A card's node and look, the same for its key and its making.
    struct Card {
        // Points into the Build or its outline, so a Card must not outlive them.
        const RhythmTreeOutlineNode* node = nullptr;
        RhythmMapCardLook look;
        bool chapter = false;
        bool group = false;
        bool beatWithChapters = false;
    };
    // Looks among the chapters first, then at the group, then in the outline; an id found in none
    // of them gives nullopt. Chapter cards keep the default look apart from the axis, so they have
    // no summary and no toggle.
    std::optional<Card> card(const QString& id) const {
        if (const auto chapter = chapterNodes.constFind(id); chapter != chapterNodes.constEnd()) {
            return Card{.node = &chapter.value(), .look = {.axis = axis}, .chapter = true};
        }
        const bool isGroup = group && id == kRhythmUnassignedChaptersId;
        const RhythmTreeOutlineNode* node = isGroup ? &*group : outline->node(id);
        if (!node) return std::nullopt;
        Card made{.node = node, .group = isGroup, .beatWithChapters = beatsWithChapters.contains(id)};
        made.look.showSummary = showSummary;
        made.look.axis = axis;
        made.look.hasToggle = toggles->contains(id);
        // The closed state comes from three places. With beat "b1" opened, "b1" counts as open and
        // "b2" as collapsed; with no beat opened, each beat with chapters counts as collapsed.
        made.look.collapsed = made.beatWithChapters ? expandedBeat != id
                              : isGroup             ? !unassignedExpanded
                                                    : collapsed.contains(id);
        return made;
    }
};

// The base is built first and copies its two toolbar callbacks, so moving callbacks into
// callbacks_ afterwards takes nothing from it.
RhythmMapPane::RhythmMapPane(RhythmMapCallbacks callbacks, QWidget* parent)
    : TreeMapPane({.objectName = QStringLiteral("rhythm-map"),
                   .canvasKeyPrefix = kCanvasKeyPrefix,
                   .dropHereText = mapText("rhythmTree.view.dropHere", "Drop here", "可放置"),
                   .controls = {.zoomInTooltip = mapText("rhythmTree.view.zoomIn", "Zoom in", "放大"),
                                .zoomOutTooltip = mapText("rhythmTree.view.zoomOut", "Zoom out", "缩小"),
                                .recenterTooltip = mapText("rhythmTree.view.recenter", "Recenter", "归位"),
                                .zoomInObjectName = QStringLiteral("rhythm-canvas-zoom-in"),
                                .zoomOutObjectName = QStringLiteral("rhythm-canvas-zoom-out"),
                                .recenterObjectName = QStringLiteral("rhythm-canvas-recenter")}},
                  {callbacks.toolbarNodeId, callbacks.setToolbarNodeId}, parent),
      callbacks_(std::move(callbacks)),
      selection_(new tree_canvas::TreeSelection(this)) {}

// Returns null for an id the outline does not know. The ghost gets no toggle, actions, selection
// or view, so it merely shows the node.
std::unique_ptr<tree_canvas::TreeCanvasCardItem> RhythmMapPane::dragGhost(const QString& nodeId,
                                                                         tree_canvas::TreeEdgeAxis axis) const {
    const RhythmTreeOutlineNode* node = outline_ ? outline_->node(nodeId) : nullptr;
    if (!node) return nullptr;
    return std::make_unique<RhythmMapNodeCard>(
        *node, RhythmMapCardLook{.showSummary = preferences_.showSummary, .axis = axis}, RhythmMapCardActions{},
        nullptr, nullptr);
}

RhythmMapPane::~RhythmMapPane() = default;

// Collapsing, the opened beat and the single-expand choice are left out, so changing those alone
// keeps the signature equal.
QString RhythmMapPane::layoutSignature(const RhythmTreeViewPreferences& preferences) {
    return tree_canvas::treeLayoutSignature(preferences.orientation, preferences.edgeStyle, preferences.showSummary);
}

// Replaces all stored inputs together; the pane's own expansion state carries over to the new
// content.
void RhythmMapPane::rebuild(std::shared_ptr<const RhythmTreeOutline> outline, const RhythmOutlineChapters& chapters,
                            const QStringList& collapsed, const RhythmTreeViewPreferences& preferences) {
    outline_ = std::move(outline);
    chapters_ = chapters;
    collapsed_ = collapsed;
    preferences_ = preferences;
    rebuildLast();
}

void RhythmMapPane::rebuildLast() {
    // Until a first outline arrives there is nothing to draw, so a toggle before that draws
    // nothing.
    if (!outline_) return;
    canvas()->setLayoutSignature(layoutSignature(preferences_));
    // A map without a chosen orientation grows right and down.
    const tree_canvas::TreeOrientation orientation =
        preferences_.orientation.value_or(tree_canvas::TreeOrientation::RightDown);
    axis_ = tree_canvas::edgeAxisOf(orientation);

    // The Build takes copies of the pane's state, so cards the canvas makes later still match this
    // pass and not whatever has changed since.
    auto build = std::make_shared<Build>();
    build->outline = outline_;
    build->collapsed = QSet<QString>(collapsed_.begin(), collapsed_.end());
    build->expandedBeat = expandedChapterBeatId_;
    build->unassignedExpanded = unassignedExpanded_;
    build->showSummary = preferences_.showSummary;
    build->axis = axis_;

    const RhythmTreeOutlineNode& root = outline_->root();
    // Ownership holds indexes into chapters_.body(), so it is worked out anew from the current
    // chapters.
    const RhythmChapterOwnership ownership = RhythmChapterOwnership::of(*outline_, chapters_);
    struct MapEntry {
        const RhythmTreeOutlineNode* node;
        QString parentId;
    };
    std::vector<MapEntry> entries;
    for (const RhythmTreeOutlineNode* node : outline_->flatten(build->collapsed, kMaxDepth)) {
        entries.push_back({node, node->parentId.value_or(QString())});
        if (node->level != RhythmTreeOutlineLevel::beat) continue;
        const auto owned = ownership.byBeat.constFind(node->id());
        if (owned == ownership.byBeat.constEnd() || owned->empty()) continue;
        build->beatsWithChapters.insert(node->id());
        // Each beat with chapters gets its toggle above, but just the opened one adds chapter
        // cards, and only while it is not itself in the collapsed set.
        if (expandedChapterBeatId_ != node->id() || build->collapsed.contains(node->id())) continue;
        auto cached = beatChapterCache_.value(node->id());
        if (!cached) {
            auto made = std::make_shared<std::vector<RhythmTreeOutlineNode>>();
            made->reserve(owned->size());
            for (int index : *owned) made->push_back(chapters_.chapterNode(chapters_.body()[index], *node));
            cached = made;
            beatChapterCache_.insert(node->id(), cached);
        }
        for (const RhythmTreeOutlineNode& chapter : *cached) build->chapterNodes.insert(chapter.id(), chapter);
        for (const RhythmTreeOutlineNode& chapter : *cached) {
            entries.push_back({&build->chapterNodes.find(chapter.id()).value(), node->id()});
        }
    }
    if (!ownership.unassigned.empty()) {
        // The group is given the full number of unassigned chapters, even though the cards below
        // stop at the limit.
        build->group = rhythmUnassignedGroup(root, static_cast<int>(ownership.unassigned.size()));
        const int shown = std::min<int>(kRhythmUnassignedChapterLimit, static_cast<int>(ownership.unassigned.size()));
        std::vector<QString> groupChapters;
        for (int i = 0; i < shown; ++i) {
            // These chapters are recorded even while the group is closed; they become cards
            // through the entries added further down.
            RhythmTreeOutlineNode chapter = chapters_.chapterNode(chapters_.body()[ownership.unassigned[i]], root);
            groupChapters.push_back(chapter.id());
            build->chapterNodes.insert(chapter.id(), std::move(chapter));
        }
        entries.push_back({&*build->group, root.id()});
        if (unassignedExpanded_) {
            for (const QString& id : groupChapters) {
                entries.push_back({&build->chapterNodes.find(id).value(), kRhythmUnassignedChaptersId});
            }
        }
    }
    mapChapterNodes_ = build->chapterNodes;
    beatsWithChapters_ = build->beatsWithChapters;

    tree_canvas::TreeCanvasContent content;
    QSet<QString> shownIds;
    for (const MapEntry& entry : entries) {
        content.graph.addNode(entry.node->id());
        shownIds.insert(entry.node->id());
    }
    // Edges wait until all nodes are known. The root has no parent id, and a parent that is not on
    // the map gets no edge.
    for (const MapEntry& entry : entries) {
        if (!entry.parentId.isEmpty() && shownIds.contains(entry.parentId)) {
            content.graph.addEdge(entry.parentId, entry.node->id());
        }
    }
    // The Build and the edge renderer share this one set, so a card has a toggle exactly where the
    // renderer is told of one. At depth 2 outline children alone earn no toggle, because the
    // flattening stops there.
    const std::shared_ptr<QSet<QString>>& toggles = build->toggles;
    for (const MapEntry& entry : entries) {
        const RhythmTreeOutlineNode& node = *entry.node;
        // Chapters are leaves on the map and have nothing to open.
        if (node.level == RhythmTreeOutlineLevel::chapter) continue;
        if (&node == &*build->group || build->beatsWithChapters.contains(node.id()) ||
            (node.hasChildren() && rhythmTreeOutlineDepth(node.level) < kMaxDepth)) {
            toggles->insert(node.id());
        }
    }
    content.renderer = tree_canvas::createTreeEdgeRenderer(orientation, preferences_.edgeStyle, toggles, kDashLength);
    content.layout = tree_canvas::treeLayoutFor(orientation);
    // One key for every build: the canvas's own restart keeps the cards, and
    // the build after it keeps those whose card key is unchanged.
    content.generationKey = kCanvasKeyPrefix;

    // The canvas may call the lambdas below at a later time, so they check that the pane still
    // exists before using it.
    const QPointer<RhythmMapPane> self(this);
    tree_canvas::TreeSelection* selection = selection_;
    tree_canvas::TreeCanvasView* view = canvas();
    // A card whose key is unchanged since the last build stays on the map:
    // an edit of one node makes only that node's card again.
    content.cardKey = [build](const QString& id) {
        const std::optional<Build::Card> card = build->card(id);
        if (!card) return QString();
        // The added flags cover behaviour the look may not show: a beat that gains its first
        // chapter needs a card whose toggle opens chapters and no longer collapses.
        return RhythmMapNodeCard::contentKey(*card->node, card->look) +
               QStringLiteral("|%1%2%3").arg(int(card->chapter)).arg(int(card->group)).arg(int(card->beatWithChapters));
    };
    content.cardFactory = [self, build, selection, view](const QString& id) -> tree_canvas::TreeCanvasCardItem* {
        if (!self) return nullptr;
        const std::optional<Build::Card> card = build->card(id);
        if (!card) return nullptr;
        if (card->chapter) {
            // The handlers take their own copy of the node, because a card kept over several
            // builds can outlive the Build its pointer leads into.
            const RhythmTreeOutlineNode node = *card->node;
            RhythmMapCardActions actions;
            actions.onSelect = [self, node] {
                if (self && self->callbacks_.selectChapter) self->callbacks_.selectChapter(node);
            };
            actions.onOpen = [self, node] {
                if (self && self->callbacks_.openChapter) self->callbacks_.openChapter(node);
            };
            return new RhythmMapNodeCard(node, card->look, std::move(actions), selection, view);
        }
        const bool isGroup = card->group;
        const bool beatWithChapters = card->beatWithChapters;
        RhythmMapCardActions actions;
        // The group stands for no outline node, so it can be neither selected nor opened and keeps
        // just its toggle and the drag actions.
        if (!isGroup) {
            actions.onSelect = [self, id] {
                if (self && self->callbacks_.selectNode) self->callbacks_.selectNode(id);
            };
            actions.onOpen = [self, id] {
                if (self && self->callbacks_.openNode) self->callbacks_.openNode(id);
            };
        }
        // The branches must follow the same cases as the collapsed state in Build::card, or a
        // toggle would change something other than what it shows.
        actions.onToggle = [self, id, beatWithChapters, isGroup] {
            if (!self) return;
            if (isGroup) {
                self->toggleUnassignedChapters();
            } else if (beatWithChapters) {
                self->toggleChapterExpansion(id);
            } else {
                self->toggleCollapse(id);
            }
        };
        self->addDragActions(actions, id);
        return new RhythmMapNodeCard(*card->node, card->look, std::move(actions), selection, view);
    };
    canvas()->setContent(std::move(content));
}

// Cards share this selection object, so a new selection needs no rebuild.
void RhythmMapPane::setSelectedNodeId(const std::optional<QString>& id) { selection_->setValue(id); }

// collapsed_ is not changed here: the host is asked to, and its next rebuild brings the new list.
void RhythmMapPane::toggleCollapse(const QString& nodeId) {
    canvas()->toggleAndSettle(nodeId, collapsed_.contains(nodeId), [this, &nodeId] {
        if (callbacks_.toggleCollapse) callbacks_.toggleCollapse(nodeId);
    });
}

// One beat is open at a time: toggling "b2" while "b1" is open replaces it, and toggling "b2"
// again closes it.
void RhythmMapPane::toggleChapterExpansion(const QString& beatId) {
    const bool expanding = expandedChapterBeatId_ != beatId;
    expandedChapterBeatId_ = expanding ? std::optional<QString>(beatId) : std::nullopt;
    rebuildLast();
    if (!expanding) return;
    // The host hears of openings alone, and only after the map has been rebuilt with the chapters.
    if (callbacks_.chaptersOpened) callbacks_.chaptersOpened(beatId);
    const QPointer<tree_canvas::TreeCanvasView> shown(canvas());
    // The fit waits for the event loop's next turn, after the present handler has finished. With
    // the canvas as context object, the call is dropped if the canvas is destroyed first.
    QTimer::singleShot(0, shown, [shown] {
        if (shown) shown->fitToViewport();
    });
}

// Unlike an outline collapse, this flag belongs to the pane, so it is flipped here and the map
// rebuilt at once.
void RhythmMapPane::toggleUnassignedChapters() {
    canvas()->toggleAndSettle(kRhythmUnassignedChaptersId, !unassignedExpanded_, [this] {
        unassignedExpanded_ = !unassignedExpanded_;
        rebuildLast();
    });
}

bool RhythmMapPane::canReorderNode(const QString& nodeId) const {
    // Derived preface and appendix entries stand for the book's graph node, and
    // the group is no node at all: moving either would move something else.
    const RhythmTreeOutlineNode* node = outline_ ? outline_->node(nodeId) : nullptr;
    // Ids the outline does not know are refused together with chapters.
    if (!node || node->level == RhythmTreeOutlineLevel::chapter) return false;
    return !(node->level == RhythmTreeOutlineLevel::ancillary && !node->blockId);
}

// The toolbar is hidden before the drag begins, so a successful drag runs without it.
void RhythmMapPane::startNodeDrag(const QString& nodeId, QPointF global) {
    if (callbacks_.setToolbarNodeId) callbacks_.setToolbarNodeId(std::nullopt);
    if (!dragController()->begin(nodeId, global) && callbacks_.setToolbarNodeId) {
        // A long press that cannot drag shows the node's toolbar instead.
        if (nodeId != kRhythmUnassignedChaptersId) callbacks_.setToolbarNodeId(nodeId);
    }
}

// With siblings A (ancillary), S1, S2 and S3 (stages), dropping S3 at index 1 puts it after A. No
// stage comes before that slot, so the host is asked for position 0, while S3's own position was
// 2.
void RhythmMapPane::reorderNode(const QString& nodeId, int index) {
    const RhythmTreeOutlineNode* node = outline_ ? outline_->node(nodeId) : nullptr;
    const tree_canvas::TreeCanvasGraph* graph = canvas()->graph();
    if (!node || !graph || !callbacks_.reorder) return;
    // The map's index counts every child it shows; the host moves a node among
    // the siblings of its own level, so count only those before the slot.
    const int dragged = graph->indexOf(nodeId);
    const std::vector<int> parents = graph->predecessors(dragged);
    // A node without a parent has no siblings to move among.
    if (parents.empty()) return;
    int seen = 0;
    int sameLevelBefore = 0;
    int ownIndex = 0;
    for (int sibling : graph->successors(parents.front())) {
        const RhythmTreeOutlineNode* other = outline_->node(graph->nodeAt(sibling).id);
        const bool sameLevel = other && other->level == node->level;
        // The dragged node is skipped before counting, so index refers to the list without it. A
        // sibling of another level, or one the outline does not know, still fills a slot.
        if (sibling == dragged) continue;
        if (sameLevel && seen < index) ++sameLevelBefore;
        ++seen;
    }
    for (int sibling : graph->successors(parents.front())) {
        if (sibling == dragged) break;
        const RhythmTreeOutlineNode* other = outline_->node(graph->nodeAt(sibling).id);
        if (other && other->level == node->level) ++ownIndex;
    }
    // A drop that only passes siblings of other levels leaves the order within its own level as it
    // was, so the host is not called.
    if (sameLevelBefore == ownIndex) return;
    callbacks_.reorder(node->graphNode, sameLevelBefore);
}

}  // namespace quillory::story

#include "moc_rhythm_map_pane.cpp"

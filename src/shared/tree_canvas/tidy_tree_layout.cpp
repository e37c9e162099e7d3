/*
 * Splits a graph into spanning trees and gives each node a position. run() claims nodes root by
 * root, measures the levels across all trees, has TidyTreeWalk find the centres along the breadth
 * axis, then packs the trees side by side. In the walk, claim() must come before layOut(), because
 * both passes read the parent and child arrays it fills. The first pass goes bottom-up with
 * offsets relative to the parent, and the second adds them up from the root down. Positions are
 * written last, and only there does left-to-right swap the coordinates.
 */
#include "shared/tree_canvas/tidy_tree_layout.h"

#include "shared/tree_canvas/right_down_tree_algorithm.h"

#include <algorithm>
#include <vector>

namespace quillory::tree_canvas {

namespace {

// One spanning tree of the graph, walked by the Buchheim-Walker steps. Lengths
// along "breadth" run where siblings stand side by side; "depth" runs from
// parent to child.
class TidyTreeWalk {
public:
    // Each node starts as its own ancestor, with -1 for no parent and no thread. The configuration
    // is kept by reference, so it must outlive the walk.
    TidyTreeWalk(const TreeCanvasGraph& graph, const TidyTreeConfiguration& configuration)
        : configuration_(configuration), count_(static_cast<std::size_t>(graph.nodeCount())),
          children_(count_), parent_(count_, -1), number_(count_, 0), depth_(count_, 0), breadth_(count_, 0.0),
          extent_(count_, 0.0), prelim_(count_, 0.0), mod_(count_, 0.0), shift_(count_, 0.0), change_(count_, 0.0),
          thread_(count_, -1), ancestor_(count_, -1), centre_(count_, 0.0), tree_(count_, 0) {
        for (std::size_t node = 0; node < count_; ++node) {
            const QSizeF size = graph.nodeAt(static_cast<int>(node)).size;
            breadth_[node] = configuration.leftToRight ? size.height() : size.width();
            extent_[node] = configuration.leftToRight ? size.width() : size.height();
            ancestor_[node] = static_cast<int>(node);
        }
    }

    // Claims the nodes reachable from root that no earlier tree claimed,
    // children in successor order.
    void claim(int root, int tree, const std::vector<std::vector<int>>& successors, std::vector<bool>& claimed) {
        // Nodes are claimed when their parent is popped, so one with several parents goes under
        // whichever is popped first; repeated edges and edges back into a cycle are skipped. With
        // edges 0→1, 0→2, 1→3 and 2→3, node 2 is popped before 1 and takes 3.
        std::vector<int> stack{root};
        claimed[at(root)] = true;
        tree_[at(root)] = tree;
        while (!stack.empty()) {
            const int node = stack.back();
            stack.pop_back();
            for (int child : successors[at(node)]) {
                if (claimed[at(child)]) {
                    continue;
                }
                claimed[at(child)] = true;
                tree_[at(child)] = tree;
                parent_[at(child)] = node;
                // Read before the push_back below, so number_ is the child's index in its parent's
                // list, starting at 0; leftSibling() relies on that.
                number_[at(child)] = static_cast<int>(children_[at(node)].size());
                depth_[at(child)] = depth_[at(node)] + 1;
                children_[at(node)].push_back(child);
                stack.push_back(child);
            }
        }
    }

    // Passing minus the root's own prelim puts its centre at 0. Each tree therefore has its own
    // coordinates until run() adds an offset.
    void layOut(int root) {
        firstWalk(root);
        secondWalk(root, -prelim_[at(root)]);
    }

    int depthOf(int node) const { return depth_[at(node)]; }
    int treeOf(int node) const { return tree_[at(node)]; }
    double breadthOf(int node) const { return breadth_[at(node)]; }
    double extentOf(int node) const { return extent_[at(node)]; }
    double centreOf(int node) const { return centre_[at(node)]; }

private:
    static std::size_t at(int node) { return static_cast<std::size_t>(node); }

    bool isLeaf(int node) const { return children_[at(node)].empty(); }
    // Gives -1 for a root as well as for a first child, so roots are never spaced against each
    // other here.
    int leftSibling(int node) const {
        const int parent = parent_[at(node)];
        return parent < 0 || number_[at(node)] == 0 ? -1 : children_[at(parent)][at(number_[at(node)] - 1)];
    }
    int leftmostSibling(int node) const {
        const int parent = parent_[at(node)];
        return parent < 0 ? node : children_[at(parent)].front();
    }
    // The next node down the left contour: the first child, or for a leaf the thread, which jumps
    // to a deeper node of a neighbouring subtree. -1 means the contour ends.
    int nextLeft(int node) const { return isLeaf(node) ? thread_[at(node)] : children_[at(node)].front(); }
    int nextRight(int node) const { return isLeaf(node) ? thread_[at(node)] : children_[at(node)].back(); }

    // Between the centres of two neighbours of one depth.
    double distance(int left, int right, bool siblings) const {
        // Half of both breadths plus the gap: cards 100 and 60 wide stand 80 + 18 = 98 apart as
        // siblings and 80 + 26 = 106 apart otherwise, with the default separations.
        return (breadth_[at(left)] + breadth_[at(right)]) / 2
            + (siblings ? configuration_.siblingSeparation : configuration_.subtreeSeparation);
    }

    // Sets prelim in the parent's frame, children first. Each child is pushed clear of the
    // subtrees to its left as soon as its own subtree is done, since apportion() reads finished
    // contours.
    void firstWalk(int node) {
        const int sibling = leftSibling(node);
        if (isLeaf(node)) {
            prelim_[at(node)] = sibling < 0 ? 0 : prelim_[at(sibling)] + distance(sibling, node, true);
            return;
        }
        const std::vector<int>& children = children_[at(node)];
        int defaultAncestor = children.front();
        for (int child : children) {
            firstWalk(child);
            defaultAncestor = apportion(child, defaultAncestor);
        }
        // The spread has to be applied before the midpoint is taken, or the parent would be
        // centred over outdated child positions.
        executeShifts(node);
        const double midpoint = (prelim_[at(children.front())] + prelim_[at(children.back())]) / 2;
        if (sibling < 0) {
            prelim_[at(node)] = midpoint;
        } else {
            // The node's place is fixed by its left sibling, so mod records how far its children
            // must move to be centred under it again.
            prelim_[at(node)] = prelim_[at(sibling)] + distance(sibling, node, true);
            mod_[at(node)] = prelim_[at(node)] - midpoint;
        }
    }

    // Compares the right contour of the subtrees already placed with the left contour of node's
    // subtree, level by level, and moves node right wherever they come too close. Returns the
    // ancestor to fall back on for the next sibling.
    int apportion(int node, int defaultAncestor) {
        const int sibling = leftSibling(node);
        if (sibling < 0) {
            return defaultAncestor;
        }
        int insideRight = node;
        int outsideRight = node;
        int insideLeft = sibling;
        int outsideLeft = leftmostSibling(node);
        double modInsideRight = mod_[at(insideRight)];
        double modOutsideRight = mod_[at(outsideRight)];
        double modInsideLeft = mod_[at(insideLeft)];
        double modOutsideLeft = mod_[at(outsideLeft)];
        // Stops at the shallower side, so each level is compared once and the cost follows the
        // smaller depth.
        while (nextRight(insideLeft) >= 0 && nextLeft(insideRight) >= 0) {
            insideLeft = nextRight(insideLeft);
            insideRight = nextLeft(insideRight);
            outsideLeft = nextLeft(outsideLeft);
            outsideRight = nextRight(outsideRight);
            ancestor_[at(outsideRight)] = node;
            // Each prelim plus the mods summed above it gives a centre in the siblings' common
            // frame. A positive result is the missing room; zero or less means the gap is already
            // wide enough.
            const double shift = (prelim_[at(insideLeft)] + modInsideLeft)
                - (prelim_[at(insideRight)] + modInsideRight) + distance(insideLeft, insideRight, false);
            if (shift > 0) {
                moveSubtree(ancestorOf(insideLeft, node, defaultAncestor), node, shift);
                // moveSubtree() raised node's mod after these sums had read it, so they need the
                // same shift by hand.
                modInsideRight += shift;
                modOutsideRight += shift;
            }
            modInsideLeft += mod_[at(insideLeft)];
            modInsideRight += mod_[at(insideRight)];
            modOutsideLeft += mod_[at(outsideLeft)];
            modOutsideRight += mod_[at(outsideRight)];
        }
        // The left side is deeper: the right contour's last leaf is threaded into it, and its mod
        // makes up the difference between the two frames. A leaf has no children, so this mod
        // never moves a card.
        if (nextRight(insideLeft) >= 0 && nextRight(outsideRight) < 0) {
            thread_[at(outsideRight)] = nextRight(insideLeft);
            mod_[at(outsideRight)] += modInsideLeft - modOutsideRight;
        }
        // Here node's subtree is the deeper one. The left contour continues into it, and node
        // becomes the fallback ancestor for later siblings.
        if (nextLeft(insideRight) >= 0 && nextLeft(outsideLeft) < 0) {
            thread_[at(outsideLeft)] = nextLeft(insideRight);
            mod_[at(outsideLeft)] += modInsideRight - modOutsideLeft;
            defaultAncestor = node;
        }
        return defaultAncestor;
    }

    // The stored ancestor can be left over from a deeper level; it counts only if it is a sibling
    // of node.
    int ancestorOf(int insideLeft, int node, int defaultAncestor) const {
        const int candidate = ancestor_[at(insideLeft)];
        return parent_[at(candidate)] == parent_[at(node)] ? candidate : defaultAncestor;
    }

    void moveSubtree(int left, int right, double shift) {
        // At least 1, since left is an earlier sibling than right. The shift is noted at both ends
        // and shared out later by executeShifts(), which avoids visiting the siblings between them
        // now.
        const double subtrees = number_[at(right)] - number_[at(left)];
        change_[at(right)] -= shift / subtrees;
        shift_[at(right)] += shift;
        change_[at(left)] += shift / subtrees;
        prelim_[at(right)] += shift;
        mod_[at(right)] += shift;
    }

    // One sweep from right to left spreads the noted shifts evenly. If child 2 moved 10 away from
    // child 0, its change is -5 and its shift 10, so child 1 receives 5 and child 0 receives 0.
    void executeShifts(int node) {
        double shift = 0;
        double change = 0;
        const std::vector<int>& children = children_[at(node)];
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            prelim_[at(*child)] += shift;
            mod_[at(*child)] += shift;
            change += change_[at(*child)];
            shift += shift_[at(*child)] + change;
        }
    }

    // modSum holds the mods of the ancestors only; a node's own mod applies to its children, not
    // to itself.
    void secondWalk(int node, double modSum) {
        centre_[at(node)] = prelim_[at(node)] + modSum;
        for (int child : children_[at(node)]) {
            secondWalk(child, modSum + mod_[at(node)]);
        }
    }

    const TidyTreeConfiguration& configuration_;
    // Declared ahead of the vectors because their initialisers use it, and members are initialised
    // in declaration order.
    std::size_t count_;
    std::vector<std::vector<int>> children_;
    std::vector<int> parent_, number_, depth_;
    std::vector<double> breadth_, extent_;
    std::vector<double> prelim_, mod_, shift_, change_;
    std::vector<int> thread_, ancestor_;
    std::vector<double> centre_;
    std::vector<int> tree_;
};

}  // namespace

// Only the axis flag depends on the orientation; the separations keep their defaults.
TidyTreeConfiguration TidyTreeConfiguration::forOrientation(TreeOrientation orientation) {
    TidyTreeConfiguration configuration;
    configuration.leftToRight = orientation == TreeOrientation::LeftRight;
    return configuration;
}

std::shared_ptr<const TreeLayoutAlgorithm> treeLayoutFor(TreeOrientation orientation) {
    if (orientation == TreeOrientation::RightDown) return std::make_shared<RightDownTreeAlgorithm>();
    return std::make_shared<TidyTreeLayout>(TidyTreeConfiguration::forOrientation(orientation));
}

QSizeF TidyTreeLayout::run(TreeCanvasGraph& graph) const {
    if (graph.isEmpty()) {
        graph.setSize({});
        return {};
    }
    const auto count = static_cast<std::size_t>(graph.nodeCount());
    // Collected once for the whole graph, because successors() scans all edges for every node
    // asked about.
    const std::vector<std::vector<int>> successors = graph.successorLists();
    const std::vector<bool> hasPredecessor = graph.predecessorFlags();

    // Roots in graph order: the nodes without a predecessor, then whatever no
    // root reached (a cycle).
    TidyTreeWalk walk(graph, configuration_);
    std::vector<bool> claimed(count, false);
    std::vector<int> roots;
    for (int node = 0; node < graph.nodeCount(); ++node) {
        if (!hasPredecessor[static_cast<std::size_t>(node)] && !claimed[static_cast<std::size_t>(node)]) {
            walk.claim(node, static_cast<int>(roots.size()), successors, claimed);
            roots.push_back(node);
        }
    }
    // In a cycle 0→1→0 both nodes have a predecessor. Node 0 becomes the root here, claims 1, and
    // the edge back is skipped.
    for (int node = 0; node < graph.nodeCount(); ++node) {
        if (!claimed[static_cast<std::size_t>(node)]) {
            walk.claim(node, static_cast<int>(roots.size()), successors, claimed);
            roots.push_back(node);
        }
    }

    // Every level is as deep as its largest card, across all trees.
    std::vector<double> levelExtent;
    for (int node = 0; node < graph.nodeCount(); ++node) {
        const auto depth = static_cast<std::size_t>(walk.depthOf(node));
        if (levelExtent.size() <= depth) {
            levelExtent.resize(depth + 1, 0.0);
        }
        levelExtent[depth] = std::max(levelExtent[depth], walk.extentOf(node));
    }
    std::vector<double> levelStart(levelExtent.size(), 0.0);
    // With extents 40 and 60 and the default 52, the levels start at 0, 92 and 204.
    for (std::size_t depth = 1; depth < levelStart.size(); ++depth) {
        levelStart[depth] = levelStart[depth - 1] + levelExtent[depth - 1] + configuration_.levelSeparation;
    }

    // Each tree's leading edge at zero, the trees side by side.
    std::vector<double> treeLead(roots.size(), 0.0);
    std::vector<double> treeTrail(roots.size(), 0.0);
    std::vector<bool> treeSeen(roots.size(), false);
    for (int root : roots) {
        walk.layOut(root);
    }
    // A tree's edges are taken over all its nodes, since descendants can reach further out than
    // the root.
    for (int node = 0; node < graph.nodeCount(); ++node) {
        const auto tree = static_cast<std::size_t>(walk.treeOf(node));
        const double lead = walk.centreOf(node) - walk.breadthOf(node) / 2;
        const double trail = lead + walk.breadthOf(node);
        treeLead[tree] = treeSeen[tree] ? std::min(treeLead[tree], lead) : lead;
        treeTrail[tree] = treeSeen[tree] ? std::max(treeTrail[tree], trail) : trail;
        treeSeen[tree] = true;
    }
    std::vector<double> treeOffset(roots.size(), 0.0);
    double next = 0;
    for (std::size_t tree = 0; tree < roots.size(); ++tree) {
        // A tree spanning -50 to 50 gets offset 50 if it is first, and the next tree then begins
        // at 100 + 26 = 126.
        treeOffset[tree] = next - treeLead[tree];
        next += treeTrail[tree] - treeLead[tree] + configuration_.subtreeSeparation;
    }

    for (int node = 0; node < graph.nodeCount(); ++node) {
        const auto tree = static_cast<std::size_t>(walk.treeOf(node));
        const double breadth = walk.centreOf(node) - walk.breadthOf(node) / 2 + treeOffset[tree];
        const double depth = levelStart[static_cast<std::size_t>(walk.depthOf(node))];
        graph.nodeAt(node).position = configuration_.leftToRight ? QPointF(depth, breadth) : QPointF(breadth, depth);
    }
    // The leading edges start at 0 on both axes, so right and bottom are also the width and
    // height.
    const QRectF bounds = graph.bounds();
    const QSizeF size(bounds.right(), bounds.bottom());
    graph.setSize(size);
    return size;
}

}  // namespace quillory::tree_canvas

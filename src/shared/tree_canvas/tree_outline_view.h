#pragma once
// The tree view of a tree workspace's outline panel: no header, no frame, no
// selection or editing of its own, and rows of their own heights drawn by the
// workspace's delegate on the panel's background. The view's own expand
// arrows show unless the rows draw theirs.

class QTreeView;

namespace quillory::tree_canvas {

enum class TreeOutlineArrows { view, rows };

void configureTreeOutlineView(QTreeView* view, int indentation, TreeOutlineArrows arrows);

}  // namespace quillory::tree_canvas

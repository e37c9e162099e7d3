/*
 * Applies the shared look and behaviour of an outline to a tree view the caller has made.
 */
#include "shared/tree_canvas/tree_outline_view.h"

#include <QTreeView>

namespace quillory::tree_canvas {

void configureTreeOutlineView(QTreeView* view, int indentation, TreeOutlineArrows arrows) {
    view->setHeaderHidden(true);
    view->setRootIsDecorated(arrows == TreeOutlineArrows::view);
    view->setIndentation(indentation);
    view->setUniformRowHeights(false);
    view->setExpandsOnDoubleClick(false);
    // Without the view's arrows users cannot expand items through the view itself, so the rows'
    // own arrows have to expand them in code.
    view->setItemsExpandable(arrows == TreeOutlineArrows::view);
    view->setFrameShape(QFrame::NoFrame);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->viewport()->setAutoFillBackground(false);
}

}  // namespace quillory::tree_canvas

/*
 * Sets the geometry of a workspace's widgets from its size and whether the panel shows. It keeps
 * no state, so it has to be called again whenever either changes or a toolbar appears.
 */
#include "shared/tree_canvas/tree_workspace_layout.h"

#include <QSize>
#include <QWidget>

#include <algorithm>

namespace quillory::tree_canvas {
namespace {

constexpr int kToolbarMargin = 12;

}  // namespace

void placeTreeWorkspace(const TreeWorkspaceParts& parts, const QSize& size, bool panelShown) {
    parts.panel->setVisible(panelShown);
    parts.divider->setVisible(panelShown);
    int left = 0;
    if (panelShown) {
        parts.panel->setGeometry(0, 0, kTreeOutlinePanelWidth, size.height());
        parts.divider->setGeometry(kTreeOutlinePanelWidth, 0, 1, size.height());
        left = kTreeOutlinePanelWidth + 1;
    }
    // At a width of 1000 the map area starts at 301 and is 699 wide with the panel, or takes all
    // 1000 without it.
    parts.mapArea->setGeometry(left, 0, std::max(0, size.width() - left), size.height());
    parts.map->setGeometry(parts.mapArea->rect());
    if (parts.toolbar) {
        const QWidget& area = *parts.mapArea;
        // These are coordinates within mapArea: for a height of 600 and a 48-high toolbar, y is
        // 540.
        parts.toolbar->setGeometry(kToolbarMargin, area.height() - kToolbarMargin - parts.toolbarHeight,
                                   std::max(0, area.width() - 2 * kToolbarMargin), parts.toolbarHeight);
        // Keeps the toolbar above the map, which fills the same area.
        parts.toolbar->raise();
    }
}

}  // namespace quillory::tree_canvas

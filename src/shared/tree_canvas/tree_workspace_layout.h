#pragma once
// Where the parts of a tree workspace stand: the outline panel (300 wide)
// and a 1-pixel divider at the left while the panel shows, the map filling
// the rest, and the node toolbar along the map's bottom, 12 from its left,
// right and bottom edges.

class QWidget;
class QSize;

namespace quillory::tree_canvas {

struct TreeWorkspaceParts {
    QWidget* panel = nullptr;
    QWidget* divider = nullptr;
    // The map's area and the map filling it.
    QWidget* mapArea = nullptr;
    QWidget* map = nullptr;
    // Null while no toolbar shows.
    QWidget* toolbar = nullptr;
    int toolbarHeight = 48;
};

inline constexpr int kTreeOutlinePanelWidth = 300;

void placeTreeWorkspace(const TreeWorkspaceParts& parts, const QSize& size, bool panelShown);

}  // namespace quillory::tree_canvas

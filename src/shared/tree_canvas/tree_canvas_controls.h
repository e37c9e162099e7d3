#pragma once
// The zoom and recentre group of a tree canvas: zoom in ×1.25, zoom out ×0.8
// and recenter (the fit), stacked on the surface colour with corner radius 24
// and a raised shadow. The workspace gives the tooltips and object names.

#include <QString>
#include <QWidget>

namespace quillory::tree_canvas {

class TreeCanvasControlButton;
class TreeCanvasView;

struct TreeCanvasControlsTexts {
    QString zoomInTooltip;
    QString zoomOutTooltip;
    QString recenterTooltip;
    QString zoomInObjectName;
    QString zoomOutObjectName;
    QString recenterObjectName;
};

class TreeCanvasControls : public QWidget {
    Q_OBJECT

public:
    static constexpr double kZoomInFactor = 1.25;
    static constexpr double kZoomOutFactor = 0.8;
    static constexpr int kRadius = 24;
    static constexpr int kShadow = 6;

    TreeCanvasControls(TreeCanvasView* view, const TreeCanvasControlsTexts& texts, QWidget* parent = nullptr);

    // 12 from the right of its parent and 16 from the bottom, or 72 when a
    // node toolbar runs along the bottom; raised over the canvas.
    void placeInParent(bool aboveToolbar);

    TreeCanvasControlButton* zoomInButton() const { return zoomIn_; }
    TreeCanvasControlButton* zoomOutButton() const { return zoomOut_; }
    TreeCanvasControlButton* recenterButton() const { return recenter_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TreeCanvasControlButton* zoomIn_;
    TreeCanvasControlButton* zoomOut_;
    TreeCanvasControlButton* recenter_;
};

}  // namespace quillory::tree_canvas

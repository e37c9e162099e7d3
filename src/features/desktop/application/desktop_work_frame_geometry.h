#pragma once
// The layout of a work's desktop workspace frame, pure: the width rules of the
// centred editor and of the graph workspace, and the rectangle of every layer
// of the frame. Immersive mode hides layers without moving them, so it is no
// input here.

#include <QPoint>
#include <QRectF>
#include <QSize>

#include <optional>

namespace quillory::desktop {

// The tool rail's width while it is shown.
inline constexpr double kDesktopWorkRailWidth = 52;

// All widths in logical pixels. left: the tree column's width (0 when hidden),
// right: the rail's (0 when hidden), total: the whole frame's.

// The requested width clamped to 640..1040 and to the free space less a
// 32-px margin; narrower free space is taken whole.
double resolveDesktopEditorWidth(double left, double requested, double right, double total);
// The editor stays centred, so a drag moves both edges: the request changes by
// twice the delta, against it when the left edge is dragged.
double resizeDesktopEditorWidth(bool fromLeftEdge, double current, double delta, double left, double right,
                                double total);
// Shown when no chapter is open: at most 1000 wide, centred between tree and rail.
double resolveDesktopGraphWorkspaceWidth(double left, double right, double total);
double resolveDesktopGraphWorkspaceLeft(double left, double right, double total);

struct DesktopFrameGeometryInputs {
    double width = 0;
    double height = 0;
    double outlineWidth = 260;
    bool outlineOpen = true;
    bool railOpen = true;
    double editorWidth = 760;
    double inspectorWidth = 400;
    // The open panel holds a graph; false when no panel is open.
    bool widePanel = false;
    bool chapterOpen = false;
};

// The frame's layers, bottom to top. Every layer is placed whether or not it is
// shown at the moment; only the editor resize handles exist with an open
// chapter alone and are null rectangles otherwise.
struct DesktopFrameGeometry {
    // O and R: the tree column's and the rail's widths after their open flags.
    double outlineColumnWidth = 0;
    double railColumnWidth = 0;
    // The editor, or the graph workspace when no chapter is open.
    QRectF editor;
    QRectF emptyLanding;
    QRectF outlineColumn;
    QRectF outlineResizeStrip;
    QRectF rail;
    QRectF outlineHandle;
    QRectF railHandle;
    QRectF editorResizeLeft;
    QRectF editorResizeRight;
    QRectF scrim;
    // The side panel's column: its resize strip followed by its content.
    QRectF panelColumn;
    QRectF inspectorResizeStrip;
    QRectF panelContent;
    // Takes the panel's place without its strip.
    QRectF coverPanel;
};

DesktopFrameGeometry computeFrameGeometry(const DesktopFrameGeometryInputs& inputs);

// Where the cover source menu's top right corner goes, in window coordinates:
// 26 px left of the point where the rail's cover button was pressed, the menu
// opening leftwards; near the rail's lower end when no press is known.
QPoint desktopCoverMenuTopRight(QSize window, std::optional<QPoint> pressedAt);

}  // namespace quillory::desktop

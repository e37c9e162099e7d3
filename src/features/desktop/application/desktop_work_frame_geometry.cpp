#include "features/desktop/application/desktop_work_frame_geometry.h"

#include <algorithm>

namespace quillory::desktop {

namespace {

constexpr double kFrameGeometryEditorMargin = 32;
constexpr double kFrameGeometryEditorMin = 640;
constexpr double kFrameGeometryEditorMax = 1040;
constexpr double kFrameGeometryGraphMax = 1000;
// Tree and rail keep clear of the frame's top and bottom edges.
constexpr double kFrameGeometryColumnInset = 16;
constexpr double kFrameGeometryOutlineStripWidth = 10;
// A 14-px tab plus the 2-px strip that joins it to its column.
constexpr double kFrameGeometryToggleWidth = 16;
constexpr double kFrameGeometryToggleOverlap = 2;
constexpr double kFrameGeometryEditorHandleWidth = 18;
constexpr double kFrameGeometryPanelInset = 10;
constexpr double kFrameGeometryInspectorStripWidth = 6;
constexpr double kFrameGeometryWidePanelMin = 1080;
constexpr double kFrameGeometryPanelGap = 20;

double frameGeometryFree(double left, double right, double total) {
    return std::max(0.0, total - left - right);
}

}  // namespace

double resolveDesktopEditorWidth(double left, double requested, double right, double total) {
    const double available = std::max(0.0, total - left - right - kFrameGeometryEditorMargin);
    const double upper = std::min(available, kFrameGeometryEditorMax);
    const double lower = std::min(upper, kFrameGeometryEditorMin);
    return std::clamp(requested, lower, upper);
}

double resizeDesktopEditorWidth(bool fromLeftEdge, double current, double delta, double left, double right,
                                double total) {
    const double change = fromLeftEdge ? -2 * delta : 2 * delta;
    return resolveDesktopEditorWidth(left, current + change, right, total);
}

double resolveDesktopGraphWorkspaceWidth(double left, double right, double total) {
    return std::min(frameGeometryFree(left, right, total), kFrameGeometryGraphMax);
}

double resolveDesktopGraphWorkspaceLeft(double left, double right, double total) {
    const double free = frameGeometryFree(left, right, total);
    return left + (free - std::min(free, kFrameGeometryGraphMax)) / 2;
}

DesktopFrameGeometry computeFrameGeometry(const DesktopFrameGeometryInputs& in) {
    DesktopFrameGeometry g;
    const double w = in.width;
    const double h = in.height;
    const double o = in.outlineOpen ? in.outlineWidth : 0;
    const double r = in.railOpen ? kDesktopWorkRailWidth : 0;
    g.outlineColumnWidth = o;
    g.railColumnWidth = r;

    double editorWidth = 0;
    double editorLeft = 0;
    if (in.chapterOpen) {
        editorWidth = resolveDesktopEditorWidth(o, in.editorWidth, r, w);
        editorLeft = o + (w - o - r - editorWidth) / 2;
    } else {
        editorWidth = resolveDesktopGraphWorkspaceWidth(o, r, w);
        editorLeft = resolveDesktopGraphWorkspaceLeft(o, r, w);
    }
    g.editor = QRectF(editorLeft, 0, editorWidth, h);

    const QRectF between(o, 0, frameGeometryFree(o, r, w), h);
    g.emptyLanding = between;
    g.scrim = between;

    const double columnHeight = std::max(0.0, h - 2 * kFrameGeometryColumnInset);
    g.outlineColumn = QRectF(0, kFrameGeometryColumnInset, o, columnHeight);
    g.outlineResizeStrip = QRectF(o - kFrameGeometryOutlineStripWidth / 2, kFrameGeometryColumnInset,
                                  kFrameGeometryOutlineStripWidth, columnHeight);
    g.rail = QRectF(w - r, kFrameGeometryColumnInset, r, columnHeight);
    // The joining strip overlaps the column's edge by its own width.
    g.outlineHandle = QRectF(o - kFrameGeometryToggleOverlap, 0, kFrameGeometryToggleWidth, h);
    g.railHandle = QRectF(w - (r - kFrameGeometryToggleOverlap) - kFrameGeometryToggleWidth, 0,
                          kFrameGeometryToggleWidth, h);

    if (in.chapterOpen) {
        const double half = kFrameGeometryEditorHandleWidth / 2;
        g.editorResizeLeft = QRectF(editorLeft - half, 0, kFrameGeometryEditorHandleWidth, h);
        g.editorResizeRight = QRectF(editorLeft + editorWidth - half, 0, kFrameGeometryEditorHandleWidth, h);
    }

    double panelWidth = in.inspectorWidth;
    if (in.widePanel)
        panelWidth = std::max(panelWidth, kFrameGeometryWidePanelMin);
    panelWidth += kFrameGeometryInspectorStripWidth;
    panelWidth = std::min(panelWidth, std::max(0.0, w - r - kFrameGeometryPanelGap));
    const double panelRight = w - r - kFrameGeometryPanelInset;
    const double panelTop = kFrameGeometryPanelInset;
    const double panelHeight = std::max(0.0, h - 2 * kFrameGeometryPanelInset);
    g.panelColumn = QRectF(panelRight - panelWidth, panelTop, panelWidth, panelHeight);
    const double stripWidth = std::min(panelWidth, kFrameGeometryInspectorStripWidth);
    g.inspectorResizeStrip = QRectF(g.panelColumn.left(), panelTop, stripWidth, panelHeight);
    g.panelContent = QRectF(g.panelColumn.left() + stripWidth, panelTop, panelWidth - stripWidth, panelHeight);
    g.coverPanel = g.panelContent;
    return g;
}

QPoint desktopCoverMenuTopRight(QSize window, std::optional<QPoint> pressedAt) {
    const QPoint at = pressedAt.value_or(QPoint(window.width() - int(kDesktopWorkRailWidth), window.height() - 60));
    return {at.x() - 26, at.y()};
}

}  // namespace quillory::desktop

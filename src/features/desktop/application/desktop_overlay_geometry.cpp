#include "features/desktop/application/desktop_overlay_geometry.h"

#include <QtMath>

#include <algorithm>

namespace quillory::desktop {
namespace {

constexpr int kOverlayEdgeGap = 12;
// Clear of the tool rail at the window's right.
constexpr int kOverlayRailClearance = 62;
constexpr int kReaderPreviewMaxHeight = 760;
constexpr int kReaderPreviewHeightReserve = 72;
constexpr double kReaderPreviewWidthShare = 0.32;
constexpr int kReaderPreviewMinWidth = 300;
constexpr int kReaderPreviewMaxWidth = 430;
constexpr int kReaderPreviewAnchorGap = 10;
constexpr int kSubmitDialogMaxSide = 640;
constexpr int kSubmitDialogInset = 24;
constexpr int kRailPopupWidth = 460;
constexpr double kRailPopupMaxHeightShare = 0.86;

}  // namespace

QRect desktopReaderPreviewRect(QSize window, std::optional<QRect> anchor) {
    const int w = window.width();
    const int h = window.height();
    const int height = std::max(0, std::min(h - kReaderPreviewHeightReserve, kReaderPreviewMaxHeight));
    const int width =
        std::clamp(qRound(w * kReaderPreviewWidthShare), kReaderPreviewMinWidth, kReaderPreviewMaxWidth);

    const double centreY = anchor ? anchor->y() + anchor->height() / 2.0 : h / 2.0;
    const int top = std::clamp(qRound(centreY - height / 2.0), kOverlayEdgeGap,
                               std::max(kOverlayEdgeGap, h - height - kOverlayEdgeGap));

    const int fromRight =
        anchor ? std::max(kOverlayEdgeGap, w - anchor->x() + kReaderPreviewAnchorGap) : kOverlayRailClearance;
    const int right = w - fromRight;
    return QRect(right - width, top, width, height);
}

QRect desktopSubmitDialogRect(QSize window) {
    const int side = std::clamp(std::min(window.width(), window.height()) - 2 * kSubmitDialogInset, 0,
                                kSubmitDialogMaxSide);
    return QRect((window.width() - side) / 2, (window.height() - side) / 2, side, side);
}

QRect desktopRailPopupRect(QSize window, int contentHeight) {
    const int h = window.height();
    const int height = std::max(0, std::min({contentHeight, int(h * kRailPopupMaxHeightShare), h - 2 * kOverlayEdgeGap}));
    return QRect(window.width() - kOverlayRailClearance - kRailPopupWidth, kOverlayEdgeGap, kRailPopupWidth, height);
}

}  // namespace quillory::desktop

#pragma once
// Where the work workspace's overlays stand in a window of a given size, pure:
// the phone-sized reader preview beside the button that opened it, the square
// submission dialog and the popup beside the tool rail. All in logical pixels
// of the window.

#include <QRect>
#include <QSize>

#include <optional>

namespace quillory::desktop {

// At most 760 high and 72 short of the window; 32 % of the width, held to
// 300..430. Beside the anchor (ending 10 to its left, centred on it
// vertically) or, without one, centred vertically and 62 in from the right.
QRect desktopReaderPreviewRect(QSize window, std::optional<QRect> anchor);

// A centred square 48 smaller than the window's short side, at most 640.
QRect desktopSubmitDialogRect(QSize window);

// 460 wide at the window's top right (12 down, 62 in), as high as its
// content but at most 86 % of the window and 12 short of its bottom.
QRect desktopRailPopupRect(QSize window, int contentHeight);

}  // namespace quillory::desktop

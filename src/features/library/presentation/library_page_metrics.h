#pragma once
// The measures library pages lay out by. Widths are those of the nearest
// host container, so a page inside a narrow panel lays out as on a narrow
// window.

#include <QMargins>

class QWidget;

namespace quillory::library {

// Below this host width a library page is narrow: no rail, slimmer padding.
inline constexpr int kLibraryWideHostWidth = 900;

// Marks a widget as the container library pages measure against.
void markLibraryHost(QWidget* widget);
// The width of the nearest marked widget at or above widget, else of its window.
int libraryHostWidth(const QWidget* widget);
inline bool isNarrowLibraryHost(int hostWidth) { return hostWidth < kLibraryWideHostWidth; }

// The grid/list toggle's icon side on every library page.
inline constexpr int kViewModeIconSide = 20;

// Sides 24 on a wide host, else 16; the bottom adds how far the shell's
// bottom chrome covers the page.
QMargins libraryPageBodyPadding(int hostWidth, double bottomOverlap, int top = 12, int bottom = 24);
// The same for a widget inside a page: its host width and shell overlap.
QMargins libraryPageBodyPadding(const QWidget* context, int top = 12, int bottom = 24);

}  // namespace quillory::library

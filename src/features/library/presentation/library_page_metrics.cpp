#include "features/library/presentation/library_page_metrics.h"

#include "shell/shell_chrome_scope.h"

#include <QWidget>

#include <cmath>

namespace quillory::library {
namespace {

constexpr const char* kLibraryHostProperty = "quillory.libraryHost";

}  // namespace

void markLibraryHost(QWidget* widget) { widget->setProperty(kLibraryHostProperty, true); }

int libraryHostWidth(const QWidget* widget) {
    for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        if (at->property(kLibraryHostProperty).toBool()) return at->width();
    }
    return widget != nullptr ? widget->window()->width() : 0;
}

QMargins libraryPageBodyPadding(int hostWidth, double bottomOverlap, int top, int bottom) {
    const int side = isNarrowLibraryHost(hostWidth) ? 16 : 24;
    return {side, top, side, bottom + int(std::lround(bottomOverlap))};
}

QMargins libraryPageBodyPadding(const QWidget* context, int top, int bottom) {
    return libraryPageBodyPadding(libraryHostWidth(context), app::ShellChromeScope::bottomOverlapOf(context), top,
                                  bottom);
}

}  // namespace quillory::library

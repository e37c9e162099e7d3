/*
 * Passes size questions on to the content widget and falls back to QScrollArea's answers while
 * none is set.
 */
#include "shared/panels/content_height_scroll_area.h"

namespace quillory::panels {

bool ContentHeightScrollArea::hasHeightForWidth() const {
    return widget() != nullptr && widget()->hasHeightForWidth();
}

int ContentHeightScrollArea::heightForWidth(int width) const {
    return widget() != nullptr ? widget()->heightForWidth(width) : QScrollArea::heightForWidth(width);
}

QSize ContentHeightScrollArea::sizeHint() const {
    if (widget() == nullptr) return QScrollArea::sizeHint();
    const QSize content = widget()->sizeHint();
    // Content whose height depends on its width is measured at its preferred width, so both
    // numbers belong together.
    return {content.width(), hasHeightForWidth() ? heightForWidth(content.width()) : content.height()};
}

}  // namespace quillory::panels

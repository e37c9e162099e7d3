#pragma once
// The palette of a side drawer's lists, mapped by each owner from its own
// palette (the theme, or the reader's and the editor's reading colours).

#include <QColor>

namespace quillory::panels {

struct SharedDrawerColors {
    // Snippets.
    QColor text;
    // Meta lines, unselected tab labels, empty texts.
    QColor mutedText;
    // Tab indicator, selected tab label, selected rows, emphasised badges.
    QColor accent;

    bool operator==(const SharedDrawerColors&) const = default;
};

}  // namespace quillory::panels

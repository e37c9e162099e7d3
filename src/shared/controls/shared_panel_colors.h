#pragma once
// A screen's palette as the shared controls take it.

#include <QColor>

namespace quillory::appearance {
class AppTheme;
}

namespace quillory::controls {

struct SharedPanelColors {
    QColor surface;
    QColor text;
    QColor mutedText;
    QColor accent;
    QColor outline;

    // The theme's raised surface, text, muted text, primary and outline variant.
    static SharedPanelColors fromTheme(const appearance::AppTheme& theme);
    bool operator==(const SharedPanelColors&) const = default;
};

}  // namespace quillory::controls

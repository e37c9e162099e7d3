#pragma once

#include "shared/appearance/app_icon_role.h"
#include "shared/controls/incremental_list.h"

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPalette;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace quillory::ai {

// Secondary text on the AI pages: the theme's variant colour, else the palette's placeholder.
QColor mutedColour(const QPalette& palette);

// A flat app-bar button with a 22-pixel icon; the tooltip is also its accessible name.
QToolButton* iconButton(appearance::AppIconRole role, const QString& tooltip, const char* name, QWidget* parent);

// The frame of an AI review page (the inbox, the analysis history): on a
// page of its own the app bar (the back step where given, the title,
// refresh, the selection button, then the page's own buttons), embedded the
// selection button alone on the right; below it the scrolling body, whose
// list makes its rows as scrolling nears them; and selection mode's look.
struct AiReviewFrameParts {
    // Names the parts: "<prefix>-app-bar", "-back", "-title", "-refresh", "-select" and "-body".
    QString prefix;
    bool embedded = false;
    QString title;
    std::function<void()> pop;
    std::function<void()> refresh;
    std::function<void()> toggleSelection;
    // The page's own buttons after the selection button.
    std::function<void(QWidget* bar, QHBoxLayout* row)> addTrailing;
};

class AiReviewFrame final {
public:
    // Lays the bar (or the embedded button) and the body out in the page's column.
    AiReviewFrame(const AiReviewFrameParts& parts, QWidget* page, QVBoxLayout* column);

    // The bar's title (the count while selecting) and the selection button's icon and tip.
    void showSelection(bool selecting, const QString& title, const QString& tip);
    // Puts body in place of the last one; listLayout (null for a body without a list) takes the rows.
    void showBody(QWidget* body, QVBoxLayout* listLayout, std::vector<controls::IncrementalList::Row> rows);

private:
    QLabel* title_ = nullptr;
    QToolButton* select_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    controls::IncrementalList* list_ = nullptr;
};

}  // namespace quillory::ai

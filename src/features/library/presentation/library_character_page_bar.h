#pragma once
// The top bar of the character pages: a back arrow as a route, the bold
// title, the page's own actions and, in the character library's editor
// dialog, a close button instead of the arrow. Child names start with the
// page's prefix ("<prefix>-title", "<prefix>-close").

#include <QString>

#include <functional>
#include <vector>

class QHBoxLayout;
class QWidget;

namespace quillory::library {

struct LibraryCharacterPageBarSpec {
    QString objectPrefix;
    QString title;
    bool embedded = false;
    std::function<void()> back;   // as a route
    std::function<void()> close;  // embedded
    std::vector<QWidget*> actions;
};

QHBoxLayout* buildLibraryCharacterPageBar(QWidget* page, LibraryCharacterPageBarSpec spec);

}  // namespace quillory::library

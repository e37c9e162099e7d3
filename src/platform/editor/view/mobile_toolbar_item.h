#pragma once
// An item of a touch keyboard toolbar: its icon, and either an action run on
// tap or a menu shown in the toolbar's menu area until it closes. Profiles
// give their items as data; the desktop shell shows none of them, a touch
// presentation lays them out.

#include <QColor>
#include <QIcon>
#include <QString>

#include <functional>

class QWidget;

namespace quillory::editor {

class EditorState;

// The toolbar's menu area, as a menu sees it.
class MobileToolbarMenuHost {
public:
    virtual ~MobileToolbarMenuHost() = default;
    virtual void closeMenu() = 0;
};

struct MobileToolbarItem {
    QString id;
    // Drawn in the given icon colour; an item may dim itself (an empty undo stack).
    std::function<QIcon(const EditorState&, const QColor& iconColor)> icon;
    // Exactly one of the two is set.
    std::function<void(EditorState&)> action;
    // New content for the menu area, owned by parent.
    std::function<QWidget*(EditorState&, MobileToolbarMenuHost&, QWidget* parent)> menu;

    bool isMenu() const { return static_cast<bool>(menu); }
};

}  // namespace quillory::editor

#pragma once
// The icon buttons of the library pages' top bars: 48 px square, a 24 px
// icon, a hand pointer and the tooltip as the accessible name.

#include <QIcon>
#include <QString>

#include <functional>

class QMenu;
class QToolButton;

namespace quillory::library {

// Styles button (which may be a subclass) as a bar action and connects onPressed.
QToolButton* styleLibraryBarButton(QToolButton* button, const QString& key, const QString& tooltip, const QIcon& icon,
                                   std::function<void()> onPressed);
// The same on a new plain button.
QToolButton* libraryBarButton(const QString& key, const QString& tooltip, const QIcon& icon,
                              std::function<void()> onPressed);

// Makes a bar button open menu at once on a press, without the arrow beside
// its icon: the menu is the button's whole meaning. The button takes the menu.
void setLibraryBarMenu(QToolButton* button, QMenu* menu);

}  // namespace quillory::library

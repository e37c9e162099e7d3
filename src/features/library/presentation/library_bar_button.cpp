/*
 * Gives the library's top bars their icon buttons, by styling a given or new tool button, wiring
 * its click to a callback and, where wanted, attaching a menu.
 */
#include "features/library/presentation/library_bar_button.h"

#include "shared/controls/shared_app_bar_back_button.h"

#include <QMenu>
#include <QToolButton>

namespace quillory::library {

QToolButton* styleLibraryBarButton(QToolButton* button, const QString& key, const QString& tooltip, const QIcon& icon,
                                   std::function<void()> onPressed) {
    button->setObjectName(key);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(controls::SharedAppBarBackButton::kStandardSide,
                         controls::SharedAppBarBackButton::kStandardSide);
    button->setIconSize(QSize(24, 24));
    button->setIcon(icon);
    // The button is also the connection's context, so the callback is dropped with it. An empty
    // callback is allowed and makes a click do nothing.
    QObject::connect(button, &QToolButton::clicked, button, [action = std::move(onPressed)] {
        if (action) action();
    });
    return button;
}

QToolButton* libraryBarButton(const QString& key, const QString& tooltip, const QIcon& icon,
                              std::function<void()> onPressed) {
    return styleLibraryBarButton(new QToolButton, key, tooltip, icon, std::move(onPressed));
}

void setLibraryBarMenu(QToolButton* button, QMenu* menu) {
    // setMenu() takes no ownership, hence the new parent. The window flags are passed along
    // because setParent() without them would turn the popup into a plain child widget.
    menu->setParent(button, menu->windowFlags());
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
}

}  // namespace quillory::library

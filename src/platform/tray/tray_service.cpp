/*
 * Shows an icon in the desktop's tray through QSystemTrayIcon and passes Qt's signals on as those
 * of TrayService. install builds menu and icon together, setMenu refills that same menu, and
 * remove takes both down. When the tray host goes away, the same remove runs, and a later install
 * starts afresh.
 */
#include "platform/tray/tray_service.h"

#include "platform/tray/tray_host_watcher.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace quillory::platform {

QtTrayService::QtTrayService(QObject* parent, TrayAvailability* hosts)
    : TrayService(parent), hosts_(hosts != nullptr ? *hosts : TrayHostWatcher::session()) {
    // The icon goes before the signal is emitted, so a listener told of a loss already finds
    // isInstalled() false.
    connect(&hosts_, &TrayAvailability::availabilityChanged, this, [this](bool available) {
        if (!available) remove();
        Q_EMIT hostAvailabilityChanged(available);
    });
}

// Left to themselves the members would go in reverse order of declaration, menu_ before icon_;
// remove takes the icon first.
QtTrayService::~QtTrayService() { remove(); }

bool QtTrayService::install(const QIcon& icon, const QString& tooltip, std::vector<TrayMenuItem> menu) {
    // Qt decides once per run whether the desktop's tray is reachable: asking
    // it before a host exists would keep the icon out after one appears.
    if (!hosts_.available() || !QSystemTrayIcon::isSystemTrayAvailable()) return false;
    menu_ = std::make_unique<QMenu>();
    connect(menu_.get(), &QMenu::aboutToShow, this, &TrayService::menuAboutToShow);
    connect(menu_.get(), &QMenu::triggered, this,
            [this](QAction* action) { Q_EMIT itemChosen(action->data().toString()); });
    icon_ = std::make_unique<QSystemTrayIcon>(icon);
    icon_->setToolTip(tooltip);
    // The icon takes no ownership of the menu, so menu_ has to outlive icon_.
    icon_->setContextMenu(menu_.get());
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other reasons, such as a double or a middle click, emit nothing.
        if (reason == QSystemTrayIcon::Trigger) Q_EMIT leftPressed();
        if (reason == QSystemTrayIcon::Context) Q_EMIT rightPressed();
    });
    // Has to follow the creation of menu_, without which setMenu returns at once.
    setMenu(std::move(menu));
    icon_->show();
    return true;
}

void QtTrayService::setMenu(std::vector<TrayMenuItem> items) {
    if (!menu_) return;
    // Deletes the actions the menu owns, so a QAction pointer must not be kept across a rebuild.
    menu_->clear();
    for (const TrayMenuItem& item : items) {
        if (item.separator) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(item.label);
        action->setData(item.key);
        action->setEnabled(!item.disabled);
    }
}

void QtTrayService::popUpMenu() {
    if (menu_) menu_->popup(QCursor::pos());
}

void QtTrayService::remove() {
    if (icon_) icon_->hide();
    icon_.reset();
    menu_.reset();
}

bool QtTrayService::isInstalled() const { return icon_ != nullptr; }

}  // namespace quillory::platform

#include "moc_tray_service.cpp"

#pragma once
// The system tray: an icon with a tooltip and a menu of keyed items. The
// owner rebuilds the menu and reacts to presses on the icon and to chosen
// items by their keys. Where the desktop has no tray, install answers false
// and nothing is shown.

#include <QIcon>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QMenu;
class QSystemTrayIcon;

namespace quillory::platform {

struct TrayMenuItem {
    QString key;  // empty for a separator
    QString label;
    bool disabled = false;
    bool separator = false;

    static TrayMenuItem divider() { return {.separator = true}; }
    friend bool operator==(const TrayMenuItem&, const TrayMenuItem&) = default;
};

class TrayService : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Shows the icon with its menu; false when there is no tray.
    virtual bool install(const QIcon& icon, const QString& tooltip, std::vector<TrayMenuItem> menu) = 0;
    virtual void setMenu(std::vector<TrayMenuItem> menu) = 0;
    virtual void popUpMenu() = 0;
    virtual void remove() = 0;
    virtual bool isInstalled() const = 0;

Q_SIGNALS:
    void leftPressed();
    void rightPressed();
    void itemChosen(const QString& key);
    // Hosts that open the menu themselves say so just before.
    void menuAboutToShow();
    // The desktop's tray came (install can now succeed) or went (the icon
    // is gone with it).
    void hostAvailabilityChanged(bool available);
};

// Over QSystemTrayIcon and a QMenu whose actions carry their keys in data().
class TrayAvailability;

class QtTrayService final : public TrayService {
    Q_OBJECT

public:
    // hosts: the session's tray host watcher unless a test gives its own.
    explicit QtTrayService(QObject* parent = nullptr, TrayAvailability* hosts = nullptr);
    ~QtTrayService() override;

    bool install(const QIcon& icon, const QString& tooltip, std::vector<TrayMenuItem> menu) override;
    void setMenu(std::vector<TrayMenuItem> menu) override;
    void popUpMenu() override;
    void remove() override;
    bool isInstalled() const override;

private:
    TrayAvailability& hosts_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<QMenu> menu_;
};

}  // namespace quillory::platform

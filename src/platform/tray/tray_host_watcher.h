#pragma once
// Whether the desktop has a tray to show an icon in, as it changes: a host
// of status icons registered with the session's StatusNotifierWatcher
// (KDE, the GNOME extension, most panels). Stock GNOME has none; a host that
// appears later (the extension switched on) is picked up then. Without a
// session bus only an X11 tray can serve, as Qt finds it.

#include <QDBusConnection>
#include <QObject>

class QDBusServiceWatcher;

namespace quillory::platform {

// Whether a tray icon can be shown now, and when that changes.
class TrayAvailability : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual bool available() const = 0;

Q_SIGNALS:
    void availabilityChanged(bool available);
};

class TrayHostWatcher final : public TrayAvailability {
    Q_OBJECT

public:
    explicit TrayHostWatcher(QDBusConnection bus, QObject* parent = nullptr);

    // The watcher over this session's bus, shared by the tray and the settings.
    static TrayHostWatcher& session();

    bool available() const override { return available_; }

private Q_SLOTS:
    // Asks the watcher again whenever a host comes or goes.
    void refresh();

private:
    void setAvailable(bool available);

    QDBusConnection bus_;
    QDBusServiceWatcher* serviceWatcher_ = nullptr;
    bool available_ = false;
};

// Where the tray icon lives, in the words of this desktop, without an article.
QString systemTrayPlaceName(bool english);

}  // namespace quillory::platform

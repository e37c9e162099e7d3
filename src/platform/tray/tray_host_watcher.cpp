/*
 * Tracks whether a host for status icons is present by listening on the session bus and rereading
 * one property when something changes. The constructor subscribes first and then reads once,
 * blocking, so a change in between still arrives as a signal. Later reads are asynchronous and end
 * in setAvailable, which tells the listeners. Without a bus, Qt is asked once and the answer
 * stays.
 */
#include "platform/tray/tray_host_watcher.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QSystemTrayIcon>

namespace quillory::platform {
namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kWatcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");

}  // namespace

TrayHostWatcher::TrayHostWatcher(QDBusConnection bus, QObject* parent)
    : TrayAvailability(parent), bus_(std::move(bus)) {
    if (!bus_.isConnected()) {
        available_ = QSystemTrayIcon::isSystemTrayAvailable();
        return;
    }
    serviceWatcher_ = new QDBusServiceWatcher(
        kWatcherService, bus_, QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
        this);
    // A service that has just appeared may have no host yet, so it is asked; one that has gone
    // leaves nobody to ask, so the answer is false at once.
    connect(serviceWatcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { refresh(); });
    connect(serviceWatcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] { setAvailable(false); });
    bus_.connect(kWatcherService, kWatcherPath, kWatcherInterface, QStringLiteral("StatusNotifierHostRegistered"), this,
                 SLOT(refresh()));
    // Rereads instead of setting false, because another host may still be registered.
    bus_.connect(kWatcherService, kWatcherPath, kWatcherInterface, QStringLiteral("StatusNotifierHostUnregistered"),
                 this, SLOT(refresh()));
    // Read once now, so the first answer is there before the first page asks.
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kWatcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    constexpr int kFirstAnswerMs = 250;
    // Holds the constructing thread for up to 250 ms; on a timeout or an error available_ stays
    // false until a later signal brings news.
    const QDBusMessage reply = bus_.call(get, QDBus::Block, kFirstAnswerMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        available_ = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
    }
}

// The first call must come after the application object exists, since that becomes the owner, and
// it may block for the constructor's read.
TrayHostWatcher& TrayHostWatcher::session() {
    // Lives with the application object; the tray and the settings outlive
    // neither.
    static TrayHostWatcher* const watcher = new TrayHostWatcher(QDBusConnection::sessionBus(), qApp);
    return *watcher;
}

void TrayHostWatcher::refresh() {
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kWatcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    // A child of this object, so a reply still pending when the object is destroyed runs nothing.
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call] {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        setAvailable(!reply.isError() && reply.value().variant().toBool());
    });
}

void TrayHostWatcher::setAvailable(bool available) {
    // Repeated answers, such as after a second host arrives, emit nothing. The new value is stored
    // before the signal, so a slot that calls available() sees it.
    if (available_ == available) return;
    available_ = available;
    Q_EMIT availabilityChanged(available);
}

// The place is chosen when compiled, not from the running desktop; false for english gives the
// Chinese name.
QString systemTrayPlaceName(bool english) {
#ifdef Q_OS_WIN
    return english ? QStringLiteral("Windows notification area") : QStringLiteral("Windows 通知区域");
#else
    return english ? QStringLiteral("system tray") : QStringLiteral("系统托盘");
#endif
}

}  // namespace quillory::platform

#include "moc_tray_host_watcher.cpp"

// The host platform where the window manager draws the title bar and the
// process inherits its console: only the theme value has something to read,
// and the termination signals something to catch.

#include "host_platform.h"
#include "termination_signal_watcher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

namespace quillory::host {
namespace {

// The desktop portal's colour-scheme setting: 1 prefers dark, 2 prefers light,
// 0 has no preference.
std::optional<std::uint32_t> readPortalColorScheme() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    constexpr int kTimeoutMs = 250;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    // The value comes wrapped in one or two variants depending on the portal version.
    QVariant value = reply.arguments().constFirst();
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return scheme;
}

class PortableHostPlatform final : public HostPlatform {
public:
    void prepareConsole() override {}
    void initialiseComForThread() override {}
    void uninitialiseComForThread() override {}

    std::optional<std::uint32_t> appsUseLightTheme() override {
        switch (readPortalColorScheme().value_or(0)) {
        case 1:
            return 0U;
        case 2:
            return 1U;
        default:
            return std::nullopt;
        }
    }

    // The window manager draws the title bar and follows the desktop theme itself.
    void setDarkTitleBar(QWidget&, bool) override {}

    void holdTerminationRequests() override { TerminationSignalWatcher::holdUntilWatched(); }

    std::unique_ptr<QObject> watchTerminationRequests(std::function<void()> onRequest) override {
        return std::make_unique<TerminationSignalWatcher>(std::move(onRequest));
    }
};

}  // namespace

std::unique_ptr<HostPlatform> HostPlatform::createForThisSystem() {
    return std::make_unique<PortableHostPlatform>();
}

}  // namespace quillory::host

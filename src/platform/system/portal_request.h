#pragma once
// A call to the desktop portal that is answered later: the portal takes the
// call and names a request object, whose Response signal carries the user's
// answer. The signal is watched before the call, so it cannot be missed.

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>

namespace quillory::platform {

// What the portal made of a request.
enum class PortalOpenOutcome {
    Opened,
    // The user closed the portal's dialog: nothing else should do it instead.
    Cancelled,
    // No portal answered, or it could not do it.
    NotOpened,
};

// The path the portal gives the request this connection makes with token.
QString portalRequestPath(const QDBusConnection& bus, const QString& token);

// Hears one request's Response signal.
class PortalRequestResponse final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

public Q_SLOTS:
    void receive(uint response, const QVariantMap& results);

Q_SIGNALS:
    void received(uint response);
};

// A method of the portal's desktop object.
QDBusMessage portalMethodCall(const QString& interface, const QString& method);

// A new handle token: the call's options carry it as "handle_token".
QString newPortalRequestToken();

// Sends call, made with token, and waits for the portal's answer; one not
// given within wait counts as Opened (a dialog the user keeps open).
QCoro::Task<PortalOpenOutcome> requestThroughPortal(QDBusConnection bus, QString token, QDBusMessage call,
                                                    std::chrono::milliseconds wait);

}  // namespace quillory::platform

#pragma once
// Opens an address through the desktop portal's OpenURI, the way a sandboxed
// or a portal-aware desktop wants it: the portal picks the program and may ask
// the user which one. Its answer arrives later as the Response signal of a
// request object, which is watched before the call so it cannot be missed.

#include <QCoroTask>
#include <QDBusConnection>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <chrono>

namespace quillory::platform {

// What the portal made of an address.
enum class PortalOpenOutcome {
    Opened,
    // The user closed the portal's chooser: nothing else should open it.
    Cancelled,
    // No portal answered, or it could not open the address.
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

class PortalUrlOpener {
public:
    // wait: how long the portal's answer is awaited once it took the request;
    // a chooser still open then counts as opened.
    explicit PortalUrlOpener(QDBusConnection bus, std::chrono::milliseconds wait = std::chrono::seconds(5));

    // Web and mail addresses only: a local file goes through OpenFile with a
    // descriptor, which this opener does not do.
    static bool takes(const QUrl& url);

    QCoro::Task<PortalOpenOutcome> open(QUrl url) const;

private:
    QDBusConnection bus_;
    std::chrono::milliseconds wait_;
};

}  // namespace quillory::platform

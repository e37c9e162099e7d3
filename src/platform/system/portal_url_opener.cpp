#include "platform/system/portal_url_opener.h"

#include <QCoroSignal>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUuid>
#include <QtDebug>

#include <memory>
#include <optional>

namespace quillory::platform {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kOpenUriInterface = QStringLiteral("org.freedesktop.portal.OpenURI");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
// The portal's own answers in Response.
constexpr uint kResponseSuccess = 0;
constexpr uint kResponseCancelled = 1;
// Taking the call is quick; the user's choice is what the wait is for.
constexpr int kCallTimeoutMs = 5000;

}  // namespace

// The caller's unique name without its colon, dots as underscores.
QString portalRequestPath(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService();
    sender.remove(0, 1).replace(u'.', u'_');
    return kPortalPath + QStringLiteral("/request/") + sender + u'/' + token;
}

void PortalRequestResponse::receive(uint response, const QVariantMap&) { Q_EMIT received(response); }

PortalUrlOpener::PortalUrlOpener(QDBusConnection bus, std::chrono::milliseconds wait)
    : bus_(std::move(bus)), wait_(wait) {}

bool PortalUrlOpener::takes(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !scheme.isEmpty() && scheme != u"file";
}

QCoro::Task<PortalOpenOutcome> PortalUrlOpener::open(QUrl url) const {
    // Copied before the first wait: the opener may be gone by the time it ends.
    QDBusConnection bus = bus_;
    const std::chrono::milliseconds wait = wait_;
    if (!bus.isConnected() || !takes(url)) co_return PortalOpenOutcome::NotOpened;

    const QString token = QStringLiteral("quillory_") + QUuid::createUuid().toString(QUuid::Id128);
    const QString path = portalRequestPath(bus, token);
    const auto response = std::make_unique<PortalRequestResponse>();
    if (!bus.connect(kPortalService, path, kRequestInterface, QStringLiteral("Response"), response.get(),
                     SLOT(receive(uint, QVariantMap)))) {
        co_return PortalOpenOutcome::NotOpened;
    }

    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kOpenUriInterface,
                                                       QStringLiteral("OpenURI"));
    const QVariantMap options{{QStringLiteral("handle_token"), token}};
    call << QString() << url.toString(QUrl::FullyEncoded) << options;
    QDBusPendingCallWatcher taking(bus.asyncCall(call, kCallTimeoutMs));
    // The answer may come before the reply to the call; it is kept until read.
    std::optional<uint> early;
    QObject::connect(response.get(), &PortalRequestResponse::received, response.get(),
                     [&early](uint answer) { early = answer; });
    if (!taking.isFinished()) co_await qCoro(&taking, &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<QDBusObjectPath> reply = taking;
    if (reply.isError()) {
        // No portal here, or one without OpenURI: the caller falls back.
        qInfo().noquote() << "[url] the desktop portal did not take the address:" << reply.error().name();
        co_return PortalOpenOutcome::NotOpened;
    }
    if (!early) {
        const auto answered = co_await qCoro(response.get(), &PortalRequestResponse::received, wait);
        if (!answered) co_return PortalOpenOutcome::Opened;
        early = *answered;
    }
    if (*early == kResponseSuccess) co_return PortalOpenOutcome::Opened;
    if (*early == kResponseCancelled) co_return PortalOpenOutcome::Cancelled;
    qWarning().noquote() << "[url] the desktop portal could not open the address";
    co_return PortalOpenOutcome::NotOpened;
}

}  // namespace quillory::platform

#include "moc_portal_url_opener.cpp"

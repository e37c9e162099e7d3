#include "platform/system/portal_request.h"

#include <QCoroSignal>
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

QDBusMessage portalMethodCall(const QString& interface, const QString& method) {
    return QDBusMessage::createMethodCall(kPortalService, kPortalPath, interface, method);
}

QString newPortalRequestToken() { return QStringLiteral("quillory_") + QUuid::createUuid().toString(QUuid::Id128); }

QCoro::Task<PortalOpenOutcome> requestThroughPortal(QDBusConnection bus, QString token, QDBusMessage call,
                                                    std::chrono::milliseconds wait) {
    const QString method = call.interface() + u'.' + call.member();
    const auto response = std::make_unique<PortalRequestResponse>();
    if (!bus.connect(kPortalService, portalRequestPath(bus, token), kRequestInterface, QStringLiteral("Response"),
                     response.get(), SLOT(receive(uint, QVariantMap)))) {
        co_return PortalOpenOutcome::NotOpened;
    }
    QDBusPendingCallWatcher taking(bus.asyncCall(call, kCallTimeoutMs));
    // The answer may come before the reply to the call; it is kept until read.
    std::optional<uint> early;
    QObject::connect(response.get(), &PortalRequestResponse::received, response.get(),
                     [&early](uint answer) { early = answer; });
    if (!taking.isFinished()) co_await qCoro(&taking, &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<QDBusObjectPath> reply = taking;
    if (reply.isError()) {
        // No portal here, or one without this method: the caller falls back.
        qInfo().noquote() << "[portal]" << method << "was not taken:" << reply.error().name();
        co_return PortalOpenOutcome::NotOpened;
    }
    if (!early) {
        const auto answered = co_await qCoro(response.get(), &PortalRequestResponse::received, wait);
        if (!answered) co_return PortalOpenOutcome::Opened;
        early = *answered;
    }
    if (*early == kResponseSuccess) co_return PortalOpenOutcome::Opened;
    if (*early == kResponseCancelled) co_return PortalOpenOutcome::Cancelled;
    qWarning().noquote() << "[portal]" << method << "could not be done";
    co_return PortalOpenOutcome::NotOpened;
}

}  // namespace quillory::platform

#include "moc_portal_request.cpp"

/*
 * Sends an address to the portal as one OpenURI call once the bus and the address pass a check;
 * requestThroughPortal then supplies the outcome.
 */
#include "platform/system/portal_url_opener.h"

namespace quillory::platform {
namespace {

const QString kOpenUriInterface = QStringLiteral("org.freedesktop.portal.OpenURI");

}  // namespace

PortalUrlOpener::PortalUrlOpener(QDBusConnection bus, std::chrono::milliseconds wait)
    : bus_(std::move(bus)), wait_(wait) {}

bool PortalUrlOpener::takes(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // Any scheme but file passes, not just web ones; a bare notes.txt has no scheme and is
    // refused.
    return url.isValid() && !scheme.isEmpty() && scheme != u"file";
}

QCoro::Task<PortalOpenOutcome> PortalUrlOpener::open(QUrl url) const {
    // Copied before the first wait: the opener may be gone by the time it ends.
    QDBusConnection bus = bus_;
    const std::chrono::milliseconds wait = wait_;
    if (!bus.isConnected() || !takes(url)) co_return PortalOpenOutcome::NotOpened;

    // Goes both into the options and to the wait, which derives the path of the Response signal
    // from it.
    const QString token = newPortalRequestToken();
    QDBusMessage call = portalMethodCall(kOpenUriInterface, QStringLiteral("OpenURI"));
    const QVariantMap options{{QStringLiteral("handle_token"), token}};
    call << QString() << url.toString(QUrl::FullyEncoded) << options;
    co_return co_await requestThroughPortal(bus, token, call, wait);
}

}  // namespace quillory::platform


#pragma once
// Opens an address through the desktop portal's OpenURI, the way a sandboxed
// or a portal-aware desktop wants it: the portal picks the program and may ask
// the user which one. Its answer arrives later as the Response signal of a
// request object, which is watched before the call so it cannot be missed.

#include "platform/system/portal_request.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QUrl>

#include <chrono>

namespace quillory::platform {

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

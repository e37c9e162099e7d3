#include "core/secure_endpoint.h"

#include <QHostAddress>
#include <QUrl>

namespace quillory {

bool isSecureEndpoint(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    if (url.scheme() == QLatin1String("https")) {
        return true;
    }
    const QString host = url.host();
    return url.scheme() == QLatin1String("http") &&
           (host == QLatin1String("localhost") || QHostAddress(host).isLoopback());
}

}  // namespace quillory

/*
 * Decides which API base the process uses and words it for the log. Both the refusal and the
 * banner line pass through apiBaseForLog.
 */
#include "features/user/domain/api_base_override.h"

#include "core/secure_endpoint.h"

#include <QUrl>

namespace quillory::user {

ApiBaseChoice chooseApiBase(const QString& raw, UserDeploymentSettings shipped) {
    // Starting from the shipped settings lets both early returns hand them back unchanged; only a
    // refused value also fills refusal.
    ApiBaseChoice choice{std::move(shipped), false, QString()};
    const QString base = UserAuthFeatureConfig::normalizeApiBaseUrl(raw, QString());
    if (base.isEmpty()) return choice;
    if (!isSecureEndpoint(QUrl(base, QUrl::StrictMode))) {
        choice.refusal = QStringLiteral("api base override refused (https, or http on a loopback host only): ") +
                         apiBaseForLog(base);
        return choice;
    }
    choice.settings.developmentApiBaseUrl = base;
    choice.settings.productionApiBaseUrl = base;
    choice.overridden = true;
    return choice;
}

QString apiBaseForLog(const QString& base) {
    const QUrl url(base, QUrl::StrictMode);
    // Text that strict parsing rejects is replaced by a placeholder, since its user info or query
    // could not be cut out reliably.
    if (!url.isValid()) return QStringLiteral("<invalid address>");
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

QString apiBaseBannerLine(const QString& base, bool overridden) {
    return QStringLiteral("api base=") + apiBaseForLog(base) +
           (overridden ? QStringLiteral(" (from QUILLORY_API_BASE_URL)") : QStringLiteral(" (built-in)"));
}

}  // namespace quillory::user

/*
 * Derives the about pages' addresses from the product links and opens them, sending web schemes to
 * the in-app view and others to the system.
 */
#include "features/settings/presentation/about_support_links.h"

#include "l10n/app_localizations.h"
#include "shared/controls/help_article.h"
#include "shell/app_toast_service.h"
#include "shell/app_url_launcher.h"
#include "shell/product_links.h"

#include <QUrlQuery>

namespace quillory::settings {

namespace {

// Replaces the site's whole path but keeps its scheme, host and port: a site path of "/app"
// becomes "/terms.html".
QUrl aboutLinkAt(const QUrl& site, const QString& path) {
    QUrl url = site;
    url.setPath(path);
    return url;
}

}  // namespace

QUrl localizedHelpUrl(const app::ProductLinks& links, const QString& languageCode, const QString& page) {
    QUrl url = controls::helpCenterUrlForLanguageCode(links.webSite, languageCode);
    // Joined without a separator, so any slash needed must come from the base path or from page.
    url.setPath(url.path() + page);
    return url;
}

QUrl localizedLegalUrl(const QUrl& address, const QString& languageCode) {
    if (languageCode != u"en") return address;
    QUrl url = address;
    // "/terms.html" becomes "/en/terms.html"; a code such as "en-US" has already returned
    // unchanged.
    url.setPath(QStringLiteral("/en") + url.path());
    return url;
}

QUrl termsOfUseUrl(const app::ProductLinks& links) { return aboutLinkAt(links.webSite, QStringLiteral("/terms.html")); }

QUrl privacyPolicyUrl(const app::ProductLinks& links) {
    return aboutLinkAt(links.webSite, QStringLiteral("/privacy.html"));
}

QUrl contactEmailUrl(const app::ProductLinks& links, const QString& appTitle) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(links.supportEmail);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), appTitle + QStringLiteral(" Support"));
    url.setQuery(query);
    return url;
}

QUrl scriptToolUrl(const app::ProductLinks& links, const QString& languageCode) {
    return languageCode == u"en" ? links.scriptToolEnglish : links.scriptTool;
}

// The address is taken by value so it lives in the coroutine across the wait. The launcher is a
// reference and must outlive the task; toasts may be null, and then an unusable link is dropped
// silently.
QCoro::Task<void> openSupportLink(QUrl address, const app::AppUrlLauncher& launcher,
                                  const app::AppToastService* toasts) {
    const QString text = address.toString(QUrl::FullyEncoded);
    // A link the desktop takes is the launcher's to report when nothing opens it;
    // the page speaks only of a link it has not got.
    if (!address.isValid() || address.isEmpty() || !app::AppUrlLauncher::parseLink(text)) {
        if (toasts != nullptr) toasts->showError(l10n::AppLocalizations::of().settingsSupportLinkUnavailableTitle());
        co_return;
    }
    const QString scheme = address.scheme();
    // QUrl keeps schemes in lower case, so these exact comparisons also cover "HTTPS".
    const bool web = scheme == u"http" || scheme == u"https";
    QCoro::Task<bool> launching = web ? launcher.launchInAppBrowserView(text) : launcher.launchExternal(text);
    co_await launching;
}

}  // namespace quillory::settings

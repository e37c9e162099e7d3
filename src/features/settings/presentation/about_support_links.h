#pragma once
// The addresses the about pages open, in the author's language, and the one
// way they are opened: web pages in the in-app view, other schemes (the mail
// link) by the system, a toast when a link cannot be opened.

#include <QCoroTask>
#include <QString>
#include <QUrl>

namespace quillory::app {
class AppToastService;
class AppUrlLauncher;
struct ProductLinks;
}  // namespace quillory::app

namespace quillory::settings {

// The help centre's base for the language followed by page ("" for its home).
QUrl localizedHelpUrl(const app::ProductLinks& links, const QString& languageCode, const QString& page = {});
// For exactly "en", "/en" put before the path; any other language unchanged.
QUrl localizedLegalUrl(const QUrl& address, const QString& languageCode);
// The product's terms of use and privacy policy pages.
QUrl termsOfUseUrl(const app::ProductLinks& links);
QUrl privacyPolicyUrl(const app::ProductLinks& links);
// "mailto:<support>?subject=<appTitle> Support".
QUrl contactEmailUrl(const app::ProductLinks& links, const QString& appTitle);
// The script tool's English address for exactly "en", else its other one.
QUrl scriptToolUrl(const app::ProductLinks& links, const QString& languageCode);

// Opens address; an address that does not parse or that the launcher did
// not open shows the "link unavailable" error toast.
QCoro::Task<void> openSupportLink(QUrl address, const app::AppUrlLauncher& launcher,
                                  const app::AppToastService* toasts);

}  // namespace quillory::settings

#pragma once
// The product's own addresses on the web: its site (the help centre, the
// terms and the privacy policy lie below it), the support mail address and
// the maker's script tool. One value, registered with the shell services,
// that every screen and the deep-link resolver read.

#include <QString>
#include <QUrl>

namespace quillory::app {

struct ProductLinks {
    // The root of the product's web host.
    QUrl webSite;
    QString supportEmail;
    // The maker's script tool: for English, and for every other language.
    QUrl scriptToolEnglish;
    QUrl scriptTool;

    // The addresses this build ships with.
    static ProductLinks standard();
    // The web site's host, lower case.
    QString webHost() const { return webSite.host().toLower(); }
};

}  // namespace quillory::app

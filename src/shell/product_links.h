#pragma once
// The product's own addresses on the web: its site (the help centre, the
// terms and the privacy policy lie below it), the support mail address, the
// maker's script tool and the store listings. One value, registered with the shell services,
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
    // The store listings the rating button opens. The product is listed in
    // no store, so they are empty and the home page opens instead.
    QString iosAppStoreId;
    QString macAppStoreId;
    QString microsoftStoreProductId;

    // The addresses this build ships with.
    static ProductLinks standard();
    // The web site's host, lower case.
    QString webHost() const { return webSite.host().toLower(); }
};

}  // namespace quillory::app

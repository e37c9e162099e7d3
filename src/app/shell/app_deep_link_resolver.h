#pragma once
// Turns a link from outside (the custom scheme, the product's web site, a
// scanned code) into a router location, or refuses it. Never fails: a link
// that fits no rule gives nothing.

#include <QString>
#include <QUrl>

#include <optional>

namespace quillory::app {

class AppDeepLinkResolver {
public:
    // webHost: the product's web site (ProductLinks), matched bare or with
    // "www." in front.
    explicit AppDeepLinkResolver(QString webHost);

    std::optional<QString> resolve(const QUrl& link) const;

private:
    bool isWebHost(const QString& host) const;

    QString webHost_;
};

}  // namespace quillory::app

#pragma once
// Where an Android installation came from, and how its store's rating page
// opens: the store-app links in the order to try, and a web page when the
// store has one. Templates hold "{pkg}" for the package name.

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::settings {

class AppStoreChannel {
public:
    AppStoreChannel(QString id, QStringList schemes, std::optional<QString> webUrl = std::nullopt)
        : id_(std::move(id)), schemes_(std::move(schemes)), webUrl_(std::move(webUrl)) {}

    // The channel of an installer package name (trimmed, any case; absent counts as empty).
    static AppStoreChannel fromInstallerStore(const std::optional<QString>& installerPackage);

    const QString& id() const { return id_; }
    const QStringList& schemes() const { return schemes_; }
    const std::optional<QString>& webUrl() const { return webUrl_; }

    // The links for the package, duplicates dropped keeping the first.
    QStringList resolveSchemes(const QString& packageName) const;
    // None without a web template.
    std::optional<QString> resolveWebUrl(const QString& packageName) const;

private:
    QString id_;
    QStringList schemes_;
    std::optional<QString> webUrl_;
};

}  // namespace quillory::settings

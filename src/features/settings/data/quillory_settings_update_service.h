#pragma once
// The update server's HTTP client: GET "/version" decides whether a newer
// release exists and which download link this platform may use, GET
// "/changelog" lists the release notes, each within a total time limit and
// a cap on the reply. The server base must be https
// (plain http only on the loopback interface, for local servers).
//
//     QuillorySettingsUpdateService service(apiBase, PlatformProfile::current());
//     std::optional<SettingsUpdateInfo> release = co_await service.checkForUpdate("1.2.0", "en");

#include "shell/platform_profile.h"
#include "features/settings/data/settings_update_service.h"

#include <QUrl>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace quillory::settings {

// Distribution values fixed when the program is built; the desktop build
// leaves both empty, so its checks run.
struct SettingsUpdateBuildChannel {
    QString publishVariant;  // "googleplay" / "google-play" on Android store builds
    QString storeChannel;    // "microsoft_store" / "mac_app_store" on desktop store builds
};

class QuillorySettingsUpdateService final : public SettingsUpdateService {
public:
    // The app's page on Google Play, the download link of Google Play builds.
    static constexpr const char* kGooglePlayStoreUrl =
        "https://play.google.com/store/apps/details?id=app.quillory.writer";

    QuillorySettingsUpdateService(QUrl apiBase, app::PlatformProfile platform,
                                  SettingsUpdateBuildChannel channel = {});
    ~QuillorySettingsUpdateService() override;

    static constexpr std::chrono::milliseconds kDefaultTimeLimit{30'000};
    static constexpr qint64 kMaxVersionReplyBytes = 1024 * 1024;
    static constexpr qint64 kMaxChangelogReplyBytes = 4 * 1024 * 1024;

    // The total time a request may take; past it the request fails as a
    // network error.
    void setTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }

    bool isGooglePlayMode() const { return googlePlayMode_; }
    bool isStoreMode() const override { return storeMode_; }

    // Fails with SettingsUpdateException (refusal, unusable reply, a base
    // that is not https) or SettingsUpdateNetworkError.
    QCoro::Task<std::optional<SettingsUpdateInfo>> checkForUpdate(QString currentVersion,
                                                                  QString languageCode) override;
    QCoro::Task<QList<SettingsReleaseNote>> fetchReleaseNotes(QString languageCode) override;

    // "en" for English, "zh" for every other language.
    static QString serverLanguage(const QString& languageCode);
    // The "platform" parameter of the version request.
    QString platformName() const;
    // The server's download link if this platform may offer it, else empty.
    QString resolveDownloadUrl(const QString& serverUrl) const;

private:
    // The base followed by path, with the query items in their order.
    QUrl endpoint(const QString& path, const QList<std::pair<QString, QString>>& query) const;

    QUrl apiBase_;
    app::PlatformProfile platform_;
    bool googlePlayMode_ = false;
    bool storeMode_ = false;
    std::chrono::milliseconds timeLimit_ = kDefaultTimeLimit;
    std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace quillory::settings

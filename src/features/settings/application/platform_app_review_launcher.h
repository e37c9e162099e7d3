#pragma once
// The rating page by platform: on Android each store link of the installer's
// channel in turn, then its web page; on iOS, macOS and Windows the system's
// review component; else, or when that fails, the store's web page in the
// in-app browser view. A store id that is empty never goes into a link: the
// product's home page opens instead.

#include "features/settings/application/app_review_launcher.h"
#include "shell/platform_profile.h"

#include <QUrl>

#include <memory>
#include <optional>

namespace quillory::app {
class AppUrlLauncher;
}
namespace quillory::platform {
class InAppReview;
}

namespace quillory::settings {

// The package values the launcher reads.
struct AppReviewPackage {
    QString packageName;
    std::optional<QString> installerStore;
};

// The product's listings and its home page, the last fallback.
struct AppReviewListings {
    QString iosAppStoreId;
    QString macAppStoreId;
    QString microsoftStoreProductId;
    QUrl homePage;
};

class PlatformAppReviewLauncher final : public AppReviewLauncher {
public:
    PlatformAppReviewLauncher(app::PlatformProfile platform, AppReviewPackage package, AppReviewListings listings,
                              std::shared_ptr<const app::AppUrlLauncher> urls,
                              std::shared_ptr<platform::InAppReview> review);
    ~PlatformAppReviewLauncher() override;

    // "microsoft_store" on Windows, the installer's channel on Android, ...
    QString channelId() const override;
    // An error of the URL launcher on an Android store link is passed on.
    QCoro::Task<AppReviewOpenResult> openStoreReview() override;

private:
    QCoro::Task<AppReviewOpenResult> openOnAndroid();
    // The store's web page of this platform, or the home page.
    QString webPage() const;
    QCoro::Task<AppReviewOpenResult> openInBrowser(QString link);

    app::PlatformProfile platform_;
    AppReviewPackage package_;
    AppReviewListings listings_;
    std::shared_ptr<const app::AppUrlLauncher> urls_;
    std::shared_ptr<platform::InAppReview> review_;
};

}  // namespace quillory::settings

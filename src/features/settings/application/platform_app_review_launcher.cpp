/*
 * Tries one way after another to show the rating page and reports how far it got. openStoreReview
 * chooses the route by platform, and openInBrowser is the step the routes share at their end,
 * where launcher errors turn into a result. Nothing is remembered between calls, so each call
 * starts again from the first way.
 */
#include "features/settings/application/platform_app_review_launcher.h"

#include "features/settings/domain/app_store_channel.h"
#include "platform/review/in_app_review.h"
#include "shell/app_url_launcher.h"

namespace quillory::settings {

// review may be null, which sends openStoreReview to the browser; urls is used without a test and
// must be set.
PlatformAppReviewLauncher::PlatformAppReviewLauncher(app::PlatformProfile platform, AppReviewPackage package,
                                                     AppReviewListings listings,
                                                     std::shared_ptr<const app::AppUrlLauncher> urls,
                                                     std::shared_ptr<platform::InAppReview> review)
    : platform_(platform),
      package_(std::move(package)),
      listings_(std::move(listings)),
      urls_(std::move(urls)),
      review_(std::move(review)) {}

PlatformAppReviewLauncher::~PlatformAppReviewLauncher() = default;

QString PlatformAppReviewLauncher::channelId() const {
    // The first flag that is set decides, so the order of these tests is part of the result.
    if (platform_.isAndroid) return AppStoreChannel::fromInstallerStore(package_.installerStore).id();
    if (platform_.isIOS) return QStringLiteral("app_store");
    if (platform_.isMacOS) return QStringLiteral("mac_app_store");
    if (platform_.isWindows) return QStringLiteral("microsoft_store");
    if (platform_.isWeb) return QStringLiteral("web");
    return QStringLiteral("unknown");
}

QString PlatformAppReviewLauncher::webPage() const {
    const QString home = listings_.homePage.toString(QUrl::FullyEncoded);
    if (platform_.isIOS || platform_.isMacOS) {
        // The two Apple stores have separate ids. An id of 123 gives a path ending in "id123".
        const QString& id = platform_.isMacOS ? listings_.macAppStoreId : listings_.iosAppStoreId;
        return id.isEmpty() ? home : QStringLiteral("https://apps.apple.com/app/id") + id;
    }
    if (platform_.isWindows) {
        const QString& id = listings_.microsoftStoreProductId;
        return id.isEmpty() ? home : QStringLiteral("https://apps.microsoft.com/detail/") + id;
    }
    // Reached on platforms without a store branch above, the web among them; Android takes its
    // pages from openOnAndroid instead.
    return home;
}

QCoro::Task<AppReviewOpenResult> PlatformAppReviewLauncher::openInBrowser(QString link) {
    // A link that cannot be parsed ends as failed without reaching the launcher. Past this point a
    // refusal and an exception both end as unopened.
    if (!app::AppUrlLauncher::parseLink(link)) co_return AppReviewOpenResult::failed;
    QCoro::Task<bool> opening = urls_->launchInAppBrowserView(std::move(link));
    bool opened = false;
    try {
        opened = co_await opening;
    } catch (const std::exception&) {
        opened = false;
    }
    co_return opened ? AppReviewOpenResult::browserFallback : AppReviewOpenResult::unopened;
}

QCoro::Task<AppReviewOpenResult> PlatformAppReviewLauncher::openOnAndroid() {
    const AppStoreChannel channel = AppStoreChannel::fromInstallerStore(package_.installerStore);
    // The first link the launcher accepts ends the search: with two links, a refused first and an
    // accepted second, the web page is never tried.
    for (const QString& link : channel.resolveSchemes(package_.packageName)) {
        QCoro::Task<bool> opening = urls_->launchExternal(link);
        if (co_await opening) co_return AppReviewOpenResult::storeListing;
    }
    if (const std::optional<QString> web = channel.resolveWebUrl(package_.packageName)) {
        QCoro::Task<AppReviewOpenResult> storePage = openInBrowser(*web);
        const AppReviewOpenResult result = co_await storePage;
        // Only an opened page stops here. After any other result the home page is tried, and its
        // result is the one reported.
        if (result == AppReviewOpenResult::browserFallback) co_return result;
    }
    QCoro::Task<AppReviewOpenResult> home = openInBrowser(listings_.homePage.toString(QUrl::FullyEncoded));
    const AppReviewOpenResult result = co_await home;
    co_return result;
}

QCoro::Task<AppReviewOpenResult> PlatformAppReviewLauncher::openStoreReview() {
    if (platform_.isAndroid) {
        QCoro::Task<AppReviewOpenResult> android = openOnAndroid();
        const AppReviewOpenResult result = co_await android;
        co_return result;
    }
    // The web test keeps a browser build away from the system component even if its profile also
    // names an operating system.
    if (!platform_.isWeb && (platform_.isIOS || platform_.isMacOS || platform_.isWindows) && review_) {
        const platform::InAppReviewListing listing{
            .appStoreId = platform_.isMacOS ? listings_.macAppStoreId : listings_.iosAppStoreId,
            .microsoftStoreProductId = listings_.microsoftStoreProductId};
        // The listing carries both stores' ids, but only the one for the running platform decides
        // whether the component is asked.
        const QString& ownId = platform_.isWindows ? listing.microsoftStoreProductId : listing.appStoreId;
        // An empty id never goes into a link.
        if (!ownId.isEmpty()) {
            bool taken = false;
            try {
                QCoro::Task<void> asking = review_->openStoreListing(listing);
                co_await asking;
                // The component returns no value, so finishing without an exception is what counts
                // as taken.
                taken = true;
            } catch (const std::exception&) {
                taken = false;
            }
            if (taken) co_return AppReviewOpenResult::storeListing;
        }
    }
    // Reached when there is no component, the id is empty, the component threw, or the platform
    // has none of these stores. With an empty id webPage answers the home page.
    QCoro::Task<AppReviewOpenResult> fallback = openInBrowser(webPage());
    const AppReviewOpenResult result = co_await fallback;
    co_return result;
}

}  // namespace quillory::settings

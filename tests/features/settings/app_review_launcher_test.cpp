/*
 * Checks which target a review request ends up opening and how an installer's package name selects
 * a store channel. LauncherRig joins the launcher under test to a scripted review component and to
 * a link opener that records what it was asked to open. Comparing the result together with the
 * recorded links proves both the final outcome and the order of the fallbacks. The channel tests
 * at the end need no rig, as they call AppStoreChannel directly.
 */
#include "task_runner.h"
#include "test_registry.h"

#include "features/settings/application/platform_app_review_launcher.h"
#include "features/settings/domain/app_store_channel.h"
#include "platform/review/in_app_review.h"
#include "shell/app_url_launcher.h"

#include <QTest>

using namespace quillory;
using namespace quillory::settings;
using quillory::test::run;

// Lets the enum be stored in a test data column and fetched again. The macro specializes a global
// Qt template, so it must stand outside any namespace.
Q_DECLARE_METATYPE(quillory::settings::AppReviewOpenResult)

namespace quillory::settings::review_test {

// The system's review component: takes the request, or cannot open the store.
class ScriptedInAppReview final : public platform::InAppReview {
public:
    // Records the request before deciding, so a refused one still counts in asked. As this is a
    // coroutine, the exception reaches the caller when the task is awaited, not at the call
    // itself.
    QCoro::Task<void> openStoreListing(platform::InAppReviewListing listing) override {
        asked.append(listing);
        if (!opens) throw platform::InAppReviewUnavailableError();
        co_return;
    }
    bool opens = true;
    QList<platform::InAppReviewListing> asked;
};

// The link callback captures this, so a rig has to stay at the address where it was built for as
// long as its launcher is used.
struct LauncherRig {
    LauncherRig(app::PlatformProfile platform, std::optional<QString> installer, QString productId,
                QStringList openable) {
        urls = std::make_shared<app::AppUrlLauncher>([this, openable](const QUrl& url) {
            const QString link = url.toString(QUrl::FullyEncoded);
            opened.append(link);
            return std::ranges::any_of(openable, [&link](const QString& prefix) { return link.startsWith(prefix); });
        });
        launcher = std::make_unique<PlatformAppReviewLauncher>(
            platform, AppReviewPackage{QStringLiteral("app.quillory.writer"), std::move(installer)},
            AppReviewListings{QString(), QString(), std::move(productId), QUrl(QStringLiteral("https://quillory.app"))},
            urls, review);
    }
    std::shared_ptr<ScriptedInAppReview> review = std::make_shared<ScriptedInAppReview>();
    std::shared_ptr<app::AppUrlLauncher> urls;
    std::unique_ptr<PlatformAppReviewLauncher> launcher;
    QStringList opened;
};

// Sets one flag and leaves the rest of the profile at its defaults, so the launcher sees a single
// platform.
app::PlatformProfile windowsProfile() {
    app::PlatformProfile profile;
    profile.isWindows = true;
    return profile;
}

app::PlatformProfile androidProfile() {
    app::PlatformProfile profile;
    profile.isAndroid = true;
    return profile;
}

}  // namespace quillory::settings::review_test

using namespace quillory::settings::review_test;

class AppReviewLauncherTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowsAsksTheReviewComponentFirst_data() {
        QTest::addColumn<bool>("componentOpens");
        QTest::addColumn<QStringList>("openable");
        QTest::addColumn<AppReviewOpenResult>("result");
        QTest::addColumn<QStringList>("opened");
        // No link may be tried once the component has taken the request.
        QTest::newRow("taken") << true << QStringList() << AppReviewOpenResult::storeListing << QStringList();
        QTest::newRow("cannot open the store: web page")
            << false << QStringList({QStringLiteral("https://")}) << AppReviewOpenResult::browserFallback
            << QStringList({QStringLiteral("https://apps.microsoft.com/detail/9NQUILLORY")});
        // The web page is built from the product id and is the last attempt: the home page isn't
        // tried after it, so the list holds one link.
        QTest::newRow("web page fails too") << false << QStringList() << AppReviewOpenResult::unopened
                                            << QStringList({QStringLiteral("https://apps.microsoft.com/detail/9NQUILLORY")});
    }
    void windowsAsksTheReviewComponentFirst() {
        QFETCH(bool, componentOpens);
        QFETCH(QStringList, openable);
        QFETCH(AppReviewOpenResult, result);
        QFETCH(QStringList, opened);
        LauncherRig rig(windowsProfile(), std::nullopt, QStringLiteral("9NQUILLORY"), openable);
        rig.review->opens = componentOpens;
        QCOMPARE(run(rig.launcher->openStoreReview()), result);
        // Holds in all three rows: the component is asked once and isn't retried after a refusal.
        QCOMPARE(rig.review->asked.size(), 1);
        QCOMPARE(rig.review->asked[0].microsoftStoreProductId, QStringLiteral("9NQUILLORY"));
        QCOMPARE(rig.opened, opened);
        QCOMPARE(rig.launcher->channelId(), QStringLiteral("microsoft_store"));
    }

    void anEmptyStoreIdOpensTheHomePage() {
        // Without a product id there is no listing to ask for, so the component is skipped and the
        // home page is opened directly.
        LauncherRig rig(windowsProfile(), std::nullopt, QString(), {QStringLiteral("https://")});
        QCOMPARE(run(rig.launcher->openStoreReview()), AppReviewOpenResult::browserFallback);
        QVERIFY(rig.review->asked.isEmpty());
        QCOMPARE(rig.opened, QStringList({QStringLiteral("https://quillory.app")}));
    }

    void theShippedComponentIsUnavailable() {
        platform::UnavailableInAppReview review;
        // Throws the same exception as the scripted component when it refuses, so a launcher given
        // this one on Windows goes on to the web page.
        QVERIFY_THROWS_EXCEPTION(platform::InAppReviewUnavailableError, run(review.openStoreListing({})));
    }

    void androidTriesTheChannelsLinks_data() {
        QTest::addColumn<QString>("installer");
        QTest::addColumn<QStringList>("openable");
        QTest::addColumn<AppReviewOpenResult>("result");
        QTest::addColumn<QStringList>("opened");
        const QString market = QStringLiteral("market://details?id=app.quillory.writer");
        const QString home = QStringLiteral("https://quillory.app");
        // Only https links open here, so the market link is tried and refused before the home page
        // succeeds.
        QTest::newRow("unknown installer: market, then home") << "" << QStringList({QStringLiteral("https://")})
                                                              << AppReviewOpenResult::browserFallback
                                                              << QStringList({market, home});
        // An unrecognized installer still gets the market link, and the first link that opens ends
        // the search.
        QTest::newRow("market opens") << "com.unknown.store" << QStringList({QStringLiteral("market:")})
                                      << AppReviewOpenResult::storeListing << QStringList({market});
        QTest::newRow("google play web page")
            << " COM.ANDROID.VENDING " << QStringList({QStringLiteral("https://play")})
            << AppReviewOpenResult::browserFallback
            << QStringList({market, QStringLiteral("https://play.google.com/store/apps/details?id=app.quillory.writer")});
        // Nothing opens, so the list shows the full order: the store's own link, the market link,
        // then the home page. No store web page appears between them.
        QTest::newRow("huawei store app first") << "com.huawei.appmarket" << QStringList()
                                                << AppReviewOpenResult::unopened
                                                << QStringList({QStringLiteral("appmarket://details?id=app.quillory.writer"),
                                                                market, home});
    }
    void androidTriesTheChannelsLinks() {
        QFETCH(QString, installer);
        QFETCH(QStringList, openable);
        QFETCH(AppReviewOpenResult, result);
        QFETCH(QStringList, opened);
        // An empty column stands for an absent installer, which the launcher receives as nullopt.
        LauncherRig rig(androidProfile(), installer.isEmpty() ? std::nullopt : std::optional(installer), QString(),
                        openable);
        QCOMPARE(run(rig.launcher->openStoreReview()), result);
        QCOMPARE(rig.opened, opened);
        QVERIFY(rig.review->asked.isEmpty());
    }

    void channelsByInstaller_data() {
        QTest::addColumn<QString>("installer");
        QTest::addColumn<QString>("id");
        // Number of links the channel resolves. One means the market link alone; two means a store
        // link comes ahead of it, as for xiaomi.
        QTest::addColumn<int>("links");
        QTest::newRow("absent") << QString() << "unknown" << 1;
        QTest::newRow("google play") << "com.android.vending" << "google_play" << 1;
        QTest::newRow("honor") << "com.hihonor.appmarket" << "honor" << 1;
        QTest::newRow("xiaomi") << "com.xiaomi.market" << "xiaomi" << 2;
        QTest::newRow("oppo") << "com.oppo.market" << "oppo" << 2;
        // A second package name that leads to the same channel id as the row above.
        QTest::newRow("heytap") << "com.heytap.market" << "oppo" << 2;
        QTest::newRow("vivo") << "com.bbk.appstore" << "vivo" << 2;
        QTest::newRow("tencent") << "com.tencent.android.qqdownloader" << "tencent" << 2;
        QTest::newRow("lenovo") << "com.lenovo.appstore" << "lenovo" << 1;
        QTest::newRow("samsung") << "com.sec.android.app.samsungapps" << "samsung" << 2;
        QTest::newRow("other") << "org.fdroid.fdroid" << "unknown" << 1;
    }
    void channelsByInstaller() {
        QFETCH(QString, installer);
        QFETCH(QString, id);
        QFETCH(int, links);
        const AppStoreChannel channel =
            AppStoreChannel::fromInstallerStore(installer.isNull() ? std::nullopt : std::optional(installer));
        QCOMPARE(channel.id(), id);
        const QStringList resolved = channel.resolveSchemes(QStringLiteral("app.x"));
        QCOMPARE(resolved.size(), links);
        // The market link closes the list for every installer tested, so it serves as the common
        // fallback.
        QCOMPARE(resolved.last(), QStringLiteral("market://details?id=app.x"));
        // Among these rows only google_play has a web page; the others must return no value.
        QCOMPARE(channel.resolveWebUrl(QStringLiteral("app.x")).has_value(), id == u"google_play");
    }

    void duplicateLinksAreDropped() {
        const AppStoreChannel channel(QStringLiteral("x"), {QStringLiteral("a://{pkg}"), QStringLiteral("b://{pkg}"),
                                                            QStringLiteral("a://{pkg}")},
                                      QString());
        QCOMPARE(channel.resolveSchemes(QStringLiteral("p")), QStringList({QStringLiteral("a://p"), QStringLiteral("b://p")}));
        QVERIFY(!channel.resolveWebUrl(QStringLiteral("p")).has_value());
    }
};

// The test class lives in a .cpp file, so its generated moc code has to be included after it, as
// done below.
QUILLORY_TEST_CLASS(AppReviewLauncherTest)
#include "app_review_launcher_test.moc"

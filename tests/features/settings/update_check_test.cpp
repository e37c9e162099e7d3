/*
 * Checks the update service against an HTTP server run by the test: how versions compare, what is
 * sent, which replies are accepted and which download links are let through. A test routes a
 * canned answer, builds the service on a base URL and a platform profile, waits for the call with
 * run(), and then looks at the result, the exception or the requests the server recorded.
 * VersionServer joins the two for simple /version tests; tests that need another path, a store
 * option or a time limit build them by hand.
 */
#include "local_http_server.h"
#include "task_runner.h"
#include "test_registry.h"

#include "shell/platform_profile.h"
#include "features/settings/data/quillory_settings_update_service.h"
#include "features/settings/domain/app_version_order.h"

#include <QTest>

using namespace quillory::settings;
using quillory::app::PlatformProfile;
using quillory::test::LocalHttpServer;
using quillory::test::run;

namespace {

// A name matches at most one flag, and an unknown name leaves all six false.
PlatformProfile profileNamed(const QString& name) {
    PlatformProfile profile;
    profile.isWindows = name == QLatin1String("windows");
    profile.isMacOS = name == QLatin1String("macos");
    profile.isLinux = name == QLatin1String("linux");
    profile.isAndroid = name == QLatin1String("android");
    profile.isIOS = name == QLatin1String("ios");
    profile.isWeb = name == QLatin1String("web");
    return profile;
}

// Captures status and body by value, since the handler runs long after this function has returned.
// The request is ignored, so a route gives the same reply however often it is asked.
LocalHttpServer::Handler answer(int status, QByteArray body) {
    return [=](const LocalHttpServer::Request&) { return LocalHttpServer::Response{.status = status, .body = body}; };
}

// server must be declared before service: the service's constructor reads server.baseUrl(), and
// members are built in the order of declaration. On destruction the service goes first, while its
// server is still there.
struct VersionServer {
    explicit VersionServer(int status, QByteArray body, QString platform = QStringLiteral("windows"))
        : service(server.baseUrl(), profileNamed(platform)) {
        server.route(QStringLiteral("GET"), QStringLiteral("/version"), answer(status, std::move(body)));
    }
    LocalHttpServer server;
    QuillorySettingsUpdateService service;
};

}  // namespace

// The tests build their own servers and services, so no request count, route or time limit carries
// over from one to the next.
class UpdateCheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void comparesVersionsByNumericParts_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("order");
        // The leading v is dropped and the missing third part counts as 0, so both sides read 1,
        // 2, 0.
        QTest::newRow("leading v and missing part") << "v1.2" << "1.2.0" << 0;
        // The second parts compare as 10 against 9. As text, "10" would sort before "9" and the
        // order would be wrong.
        QTest::newRow("numeric not textual") << "1.10.0" << "1.9.9" << 1;
        QTest::newRow("suffixes ignored") << "2.0.0-beta+5" << "2.0.0" << 0;
        // Everything from the suffix on is dropped, which leaves 1.3.0 against 1.2.9. The release
        // candidate thus ranks like the finished 1.3.0.
        QTest::newRow("release candidate") << "1.3.0-rc1" << "1.2.9" << 1;
        // The outer blanks go and the piece between the two dots counts as 0, giving 1, 0, 2.
        QTest::newRow("blank pieces count 0") << " 1..2 " << "1.0.2" << 0;
        // The x counts as 0, so 1, 0, 1 is compared with 1, 0, 2 and the last part decides.
        QTest::newRow("text piece counts 0") << "1.x.1" << "1.0.2" << -1;
        QTest::newRow("upper-case V") << "V3" << "2.99" << 1;
    }
    void comparesVersionsByNumericParts() {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(int, order);
        QCOMPARE(compareAppVersions(left, right), order);
        // Swapping the sides must flip the sign. Both checks compare exact values, so the function
        // has to return -1, 0 or 1 and not just some negative or positive number.
        QCOMPARE(compareAppVersions(right, left), -order);
    }

    void sendsTheThreeParameters_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("target");
        // The language is trimmed and lower-cased before it goes into the query.
        QTest::newRow("windows, English padded") << "windows" << " EN " << "/version?app=default&platform=windows&lang=en";
        // A language the service does not offer, here Japanese, is sent as zh and not as en.
        QTest::newRow("linux, Japanese") << "linux" << "ja" << "/version?app=default&platform=linux&lang=zh";
        // The web profile is sent under the name browser, unlike windows, linux and macos, which
        // go out under their own names.
        QTest::newRow("web") << "web" << "zh" << "/version?app=default&platform=browser&lang=zh";
        QTest::newRow("macos") << "macos" << "en" << "/version?app=default&platform=macos&lang=en";
    }
    void sendsTheThreeParameters() {
        QFETCH(QString, platform);
        QFETCH(QString, language);
        QFETCH(QString, target);
        // The server offers the very version that is installed, so the call succeeds with no
        // result and the test can turn to the request itself.
        VersionServer server(200, "{\"version\":\"1.0.0\"}", platform);
        QVERIFY(!run(server.service.checkForUpdate(QStringLiteral("1.0.0"), language)).has_value());
        const auto requests = server.server.requests();
        // Also shows that one check makes one request. A mismatch ends the test here, before
        // requests[0] is touched.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QStringLiteral("GET"));
        // The target is compared as one string, so the order app, platform, lang is part of the
        // expectation.
        QCOMPARE(requests[0].target, target);
        // The header is looked up in lower case. The update check must go out without credentials.
        QVERIFY(!requests[0].headers.contains(QStringLiteral("authorization")));
    }

    void reportsANewerRelease() {
        // The padded fields show what is cleaned and what is kept. Version, changelog and checksum
        // lose their outer blanks, but the v in "v1.2.1" and the capitals in "AB12" stay. The link
        // keeps its query and its upper-case ending.
        VersionServer server(200, "{\"version\":\" v1.2.1 \",\"changelog\":\" Fixes. \","
                                  "\"downloadUrl\":\"https://dl.test/q/Setup.EXE?sig=1\",\"sha256\":\" AB12 \"}");
        const std::optional<SettingsUpdateInfo> release =
            run(server.service.checkForUpdate(QStringLiteral("1.2.0"), QStringLiteral("en")));
        QVERIFY(release.has_value());
        QCOMPARE(release->version, QStringLiteral("v1.2.1"));
        QCOMPARE(release->changelog, QStringLiteral("Fixes."));
        QCOMPARE(release->downloadUrl, QStringLiteral("https://dl.test/q/Setup.EXE?sig=1"));
        QCOMPARE(release->sha256, QStringLiteral("AB12"));
    }

    void givesNothingForAnEqualOrOlderRelease_data() {
        QTest::addColumn<QByteArray>("body");
        // 1.2 is filled up to 1.2.0 and equals the installed version.
        QTest::newRow("equal with fewer parts") << QByteArray("{\"version\":\"1.2\"}");
        // A download link in the reply does not matter when the version is older than the
        // installed one.
        QTest::newRow("older") << QByteArray("{\"version\":\"1.1.9\",\"downloadUrl\":\"https://x.test/a.exe\"}");
        // The suffix is ignored, so 1.2.0-rc1 equals 1.2.0 and is not offered.
        QTest::newRow("equal with suffix") << QByteArray("{\"version\":\"1.2.0-rc1\"}");
    }
    void givesNothingForAnEqualOrOlderRelease() {
        QFETCH(QByteArray, body);
        VersionServer server(200, body);
        QVERIFY(!run(server.service.checkForUpdate(QStringLiteral("1.2.0"), QStringLiteral("en"))).has_value());
    }

    void brokenRepliesFailWithTheirMessage_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // For an error status the body itself becomes the message, without its outer white space.
        QTest::newRow("refusal") << 503 << QByteArray("  maintenance \n") << "maintenance";
        // An error status with an empty body gives an empty message; no default text is put in its
        // place.
        QTest::newRow("not found") << 404 << QByteArray() << "";
        // This is valid JSON and even holds a newer version, but the top level must be an object,
        // so it gets the same message as text that is not JSON.
        QTest::newRow("list") << 200 << QByteArray("[{\"version\":\"9.0.0\"}]") << "Invalid version payload.";
        QTest::newRow("not json") << 200 << QByteArray("<html>") << "Invalid version payload.";
        QTest::newRow("blank version") << 200 << QByteArray("{\"version\":\"  \"}")
                                       << "Missing `version` in version payload.";
        // The number 9 is not turned into the text "9": a version that is not a string counts as
        // missing, like a blank one.
        QTest::newRow("numeric version") << 200 << QByteArray("{\"version\":9}")
                                         << "Missing `version` in version payload.";
        QTest::newRow("no version") << 200 << QByteArray("{\"downloadUrl\":\"https://x.test/a.exe\"}")
                                    << "Missing `version` in version payload.";
    }
    void brokenRepliesFailWithTheirMessage() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        VersionServer server(status, body);
        // Caught by hand, not with the macro used further down, because the message has to be
        // compared as well. Without the QFAIL a call that returned normally would pass the test.
        try {
            run(server.service.checkForUpdate(QStringLiteral("1.0.0"), QStringLiteral("en")));
            QFAIL("a broken reply gave a result");
        } catch (const SettingsUpdateException& error) {
            QCOMPARE(error.message(), message);
        }
    }

    void anUnreachableServerIsANetworkError() {
        QUrl base;
        {
            LocalHttpServer gone;
            base = gone.baseUrl();
        }
        QuillorySettingsUpdateService service(base, profileNamed(QStringLiteral("windows")));
        QVERIFY_THROWS_EXCEPTION(SettingsUpdateNetworkError,
                                 run(service.checkForUpdate(QStringLiteral("1.0.0"), QStringLiteral("en"))));
    }

    // The address uses http and a host other than the test's own server. The check must end in an
    // exception, not in an empty result that would read as "no update".
    void refusesAPlainHttpServerAddress() {
        QuillorySettingsUpdateService service(QUrl(QStringLiteral("http://updates.example.test")),
                                              profileNamed(QStringLiteral("windows")));
        QVERIFY_THROWS_EXCEPTION(SettingsUpdateException,
                                 run(service.checkForUpdate(QStringLiteral("1.0.0"), QStringLiteral("en"))));
    }

    void keepsABasePath() {
        LocalHttpServer server;
        server.route(QStringLiteral("GET"), QStringLiteral("/api/v1/version"), answer(200, "{\"version\":\"2.0.0\"}"));
        QUrl base = server.baseUrl();
        // The base path ends in a slash. The service must append its route to it, giving
        // /api/v1/version with neither a lost path nor a double slash.
        base.setPath(QStringLiteral("/api/v1/"));
        QuillorySettingsUpdateService service(base, profileNamed(QStringLiteral("linux")));
        // 2.0.0 is newer than 1.0.0, so a value can only come from the reply of the route above.
        QVERIFY(run(service.checkForUpdate(QStringLiteral("1.0.0"), QStringLiteral("en"))).has_value());
    }

    // Desktop links need https, no fragment, no user info and the file ending of their own
    // platform. Android links need https but no particular ending. Web and iOS links come back as
    // they are, whatever they hold.
    void resolvesOnlyThePlatformsInstallerLinks_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("kept");
        QTest::newRow("windows http") << "windows" << "http://dl.test/a.exe" << false;
        QTest::newRow("windows zip") << "windows" << "https://dl.test/a.zip" << false;
        QTest::newRow("windows fragment") << "windows" << "https://dl.test/a.exe#x" << false;
        QTest::newRow("windows user info") << "windows" << "https://me:pw@dl.test/a.exe" << false;
        // The ending is read from the path without regard to case, so neither .EXE nor the query
        // after it gets in the way.
        QTest::newRow("windows upper case with query") << "windows" << "https://dl.test/a.EXE?t=1" << true;
        // The same link is refused here and kept in the next row: the platform decides, not the
        // file type alone.
        QTest::newRow("windows dmg") << "windows" << "https://dl.test/a.dmg" << false;
        QTest::newRow("macos dmg") << "macos" << "https://dl.test/a.dmg" << true;
        QTest::newRow("linux appimage") << "linux" << "https://dl.test/Quillory.AppImage" << true;
        QTest::newRow("linux exe") << "linux" << "https://dl.test/a.exe" << false;
        QTest::newRow("android page") << "android" << "https://dl.test/page" << true;
        QTest::newRow("android http") << "android" << "http://dl.test/a.apk" << false;
        QTest::newRow("web anything") << "web" << "anything" << true;
        QTest::newRow("ios anything") << "ios" << "itms://x" << true;
    }
    void resolvesOnlyThePlatformsInstallerLinks() {
        QFETCH(QString, platform);
        QFETCH(QString, url);
        QFETCH(bool, kept);
        const QuillorySettingsUpdateService service(QUrl(QStringLiteral("https://api.test")), profileNamed(platform));
        // A kept link must come back character for character. A refused one gives an empty string,
        // which callers have to test for; nothing is thrown.
        QCOMPARE(service.resolveDownloadUrl(url), kept ? url : QString());
    }

    void distributionChannelsDecideTheMode() {
        // The channel name is trimmed and compared without regard to case, so " Microsoft_Store "
        // still counts.
        const QuillorySettingsUpdateService microsoft(QUrl(QStringLiteral("https://api.test")),
                                                      profileNamed(QStringLiteral("windows")),
                                                      {.storeChannel = QStringLiteral(" Microsoft_Store ")});
        QVERIFY(microsoft.isStoreMode());
        // A Windows build without the store channel would keep this link, as the table above
        // shows. In store mode it is refused.
        QCOMPARE(microsoft.resolveDownloadUrl(QStringLiteral("https://dl.test/a.exe")), QString());
        // The channel counts only together with its platform: the same name on Linux leaves the
        // service in normal mode.
        const QuillorySettingsUpdateService linuxStore(QUrl(QStringLiteral("https://api.test")),
                                                       profileNamed(QStringLiteral("linux")),
                                                       {.storeChannel = QStringLiteral("microsoft_store")});
        QVERIFY(!linuxStore.isStoreMode());
        const QuillorySettingsUpdateService play(QUrl(QStringLiteral("https://api.test")),
                                                 profileNamed(QStringLiteral("android")),
                                                 {.publishVariant = QStringLiteral("Google-Play")});
        QVERIFY(play.isGooglePlayMode());
        // In Google Play mode the given link is replaced by the store page, whereas the Microsoft
        // channel above gives an empty string.
        QCOMPARE(play.resolveDownloadUrl(QStringLiteral("https://dl.test/a.apk")),
                 QString::fromLatin1(QuillorySettingsUpdateService::kGooglePlayStoreUrl));
    }

    void storeModeSendsNoRequest() {
        LocalHttpServer server;
        // The route offers 9.0.0 against an installed 1.0.0. An empty result therefore comes from
        // store mode and not from an old version, and the empty request list shows that the server
        // was not asked at all.
        server.route(QStringLiteral("GET"), QStringLiteral("/version"), answer(200, "{\"version\":\"9.0.0\"}"));
        QuillorySettingsUpdateService service(server.baseUrl(), profileNamed(QStringLiteral("macos")),
                                              {.storeChannel = QStringLiteral("mac_app_store")});
        QVERIFY(!run(service.checkForUpdate(QStringLiteral("1.0.0"), QStringLiteral("en"))).has_value());
        QVERIFY(server.requests().isEmpty());
    }

    void readsReleaseNotes() {
        LocalHttpServer server;
        // Seven records go in and four come out. A blank changelog, a missing version and an entry
        // that is not an object each drop just that record, and the others keep their order. The
        // date of the last record cannot be read, but the note stays.
        server.route(QStringLiteral("GET"), QStringLiteral("/changelog"),
                     answer(200, "{\"records\":["
                                 "{\"version\":\" 1.3.0 \",\"changelog\":\"- New\",\"releasedAt\":\"2026-03-01 08:30:00\"},"
                                 "{\"version\":\"1.2.0\",\"changelog\":\"Old\",\"releasedAt\":\"20260101T120000Z\"},"
                                 "{\"version\":\"1.1.5\",\"changelog\":\"Zoned\",\"releasedAt\":\"2026-02-01T10:00:00+02:00\"},"
                                 "{\"version\":\"1.1.0\",\"changelog\":\"  \"},"
                                 "{\"changelog\":\"no version\"},"
                                 "\"text\","
                                 "{\"version\":\"1.0.0\",\"changelog\":\"First\",\"releasedAt\":\"someday\"}]}"));
        QuillorySettingsUpdateService service(server.baseUrl(), profileNamed(QStringLiteral("windows")),
                                              {.storeChannel = QStringLiteral("microsoft_store")});
        const QList<SettingsReleaseNote> notes = run(service.fetchReleaseNotes(QStringLiteral("EN")));
        // value(0) gives an empty request when none was made, so the comparison fails cleanly
        // where an index would run out of range. Unlike /version, this request carries no
        // platform.
        QCOMPARE(server.requests().value(0).target, QStringLiteral("/changelog?app=default&lang=en"));
        QCOMPARE(notes.size(), 4);
        QCOMPARE(notes[0].version, QStringLiteral("1.3.0"));
        // A time without a zone is read as UTC, so the result does not depend on the machine's own
        // time zone.
        QCOMPARE(notes[0].releasedAt, QDateTime(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC));
        QCOMPARE(notes[1].releasedAt, QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
        // 10:00 at +02:00 is 08:00 in UTC.
        QCOMPARE(notes[2].releasedAt, QDateTime(QDate(2026, 2, 1), QTime(8, 0), Qt::UTC));
        QCOMPARE(notes[3].version, QStringLiteral("1.0.0"));
        QVERIFY(!notes[3].releasedAt.has_value());
    }

    void releaseNotesWithoutAListAreEmpty() {
        LocalHttpServer server;
        // records is an object here, not a list. That gives an empty result, whereas a /version
        // reply of the wrong shape throws.
        server.route(QStringLiteral("GET"), QStringLiteral("/changelog"), answer(200, "{\"records\":{}}"));
        QuillorySettingsUpdateService service(server.baseUrl(), profileNamed(QStringLiteral("windows")));
        QVERIFY(run(service.fetchReleaseNotes(QStringLiteral("zh"))).isEmpty());
    }

    void aSilentServerFailsAfterTheLimit_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("version") << "/version";
        QTest::newRow("changelog") << "/changelog";
    }
    void aSilentServerFailsAfterTheLimit() {
        QFETCH(QString, path);
        LocalHttpServer server;
        server.route(QStringLiteral("GET"), path, [](const LocalHttpServer::Request&) {
            // The request is taken but no reply follows, so nothing but the time limit can end the
            // call.
            return LocalHttpServer::Response{.ending = LocalHttpServer::Ending::neverAnswer};
        });
        QuillorySettingsUpdateService service(server.baseUrl(), profileNamed(QStringLiteral("linux")));
        // Set before the call and kept short, so the test ends after about 200 ms and does not
        // wait for the service's own limit.
        service.setTimeLimit(std::chrono::milliseconds(200));
        // The path picks the method that asks for it. Both must report the timeout as a network
        // error, the same type as for an unreachable server.
        if (path == u"/version") {
            QVERIFY_THROWS_EXCEPTION(SettingsUpdateNetworkError,
                                     run(service.checkForUpdate(QStringLiteral("1.0.0"), QStringLiteral("en"))));
        } else {
            QVERIFY_THROWS_EXCEPTION(SettingsUpdateNetworkError, run(service.fetchReleaseNotes(QStringLiteral("en"))));
        }
    }

    void anOversizedReplyIsRefused_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("size");
        // The two replies have separate limits. Each row takes its own constant plus one, so the
        // test follows when a limit is changed.
        QTest::newRow("version") << "/version" << QuillorySettingsUpdateService::kMaxVersionReplyBytes + 1;
        QTest::newRow("changelog") << "/changelog" << QuillorySettingsUpdateService::kMaxChangelogReplyBytes + 1;
    }
    void anOversizedReplyIsRefused() {
        QFETCH(QString, path);
        QFETCH(qint64, size);
        LocalHttpServer server;
        // The padding alone is one byte over the limit, and the JSON around it adds a few more.
        // The text is well formed and names a newer version, so for /version the size is the one
        // reason to refuse it.
        const QByteArray body = "{\"version\":\"9.0.0\",\"pad\":\"" + QByteArray(size, 'x') + "\"}";
        server.route(QStringLiteral("GET"), path, answer(200, body));
        QuillorySettingsUpdateService service(server.baseUrl(), profileNamed(QStringLiteral("linux")));
        if (path == u"/version") {
            QVERIFY_THROWS_EXCEPTION(SettingsUpdateException,
                                     run(service.checkForUpdate(QStringLiteral("1.0.0"), QStringLiteral("en"))));
        } else {
            QVERIFY_THROWS_EXCEPTION(SettingsUpdateException, run(service.fetchReleaseNotes(QStringLiteral("en"))));
        }
    }
};

QUILLORY_TEST_CLASS(UpdateCheckTest)
#include "update_check_test.moc"

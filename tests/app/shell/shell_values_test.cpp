/*
 * Checks the host-facing services of the app shell: package version, device labels, sharing, URL
 * launching, clipboard and deep links. Most tests are table driven: a slot ending in _data fills
 * the rows, and the slot of the same name fetches them one row at a time. Hand-made readers,
 * channels and openers stand in for the host, except in the clipboard round trip, which uses the
 * application's real clipboard. Asynchronous calls go through test::run, whose result is compared
 * directly. The test class has no data members, so each test builds its own service and depends on
 * no other.
 */
#include "task_runner.h"
#include "test_registry.h"

#include "app/engine/app_engine.h"
#include "shell/app_clipboard_service.h"
#include "app/shell/app_deep_link_service.h"
#include "app/shell/app_device_info_service.h"
#include "app/shell/app_package_info.h"
#include "shell/app_share_service.h"
#include "shell/app_url_launcher.h"
#include "app/shell/shell_services.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace quillory;
using namespace quillory::app;

// Lets an optional string travel inside a QVariant, which is how addColumn and QFETCH carry the
// hint and clipboard columns. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The rows store this as an int, so the table needs no metatype for it; clipboardReads casts it
// back.
enum class ChannelBehaviour { Answers, NotImplemented, Fails };

// Plays the native rich text side of the clipboard with one fixed outcome, chosen at construction.
class ScriptedChannel final : public ClipboardChannel {
public:
    ScriptedChannel(ChannelBehaviour behaviour, std::optional<QString> html)
        : behaviour_(behaviour), html_(std::move(html)) {}
    // The co_return below makes the whole body a coroutine, so both throws are kept in the task
    // and surface where it is awaited, not at the call.
    QCoro::Task<std::optional<QString>> readHtmlText() override {
        if (behaviour_ == ChannelBehaviour::NotImplemented) throw ClipboardChannelError::notImplemented();
        if (behaviour_ == ChannelBehaviour::Fails) {
            throw ClipboardChannelError(QStringLiteral("channel_error"), QStringLiteral("codec failure"));
        }
        co_return html_;
    }

private:
    ChannelBehaviour behaviour_;
    std::optional<QString> html_;
};

// Builds a service whose plain text and HTML are both scripted. The same plain reader is passed
// twice, once inside the rich reader and once on its own, so readContent and readText see the same
// text.
PlatformAppClipboardService clipboardWith(std::optional<QString> plain, ChannelBehaviour behaviour,
                                          std::optional<QString> html) {
    // Captured by value, because the reader lives on in the returned service after the parameter
    // is gone.
    PlatformAppClipboardService::PlainTextReader reader = [plain]() -> QCoro::Task<std::optional<QString>> {
        co_return plain;
    };
    auto channel = std::make_shared<ScriptedChannel>(behaviour, std::move(html));
    // Drops the text it is given: the tests built on this helper only read.
    PlatformAppClipboardService::PlainTextWriter writer = [](QString) -> QCoro::Task<void> { co_return; };
    return PlatformAppClipboardService(writer, PlatformAppClipboardService::nativeRichReader(reader, channel), reader);
}

// Stands in for the system's URL opener: it notes each URL and reports the chosen answer.
struct RecordingOpener {
    // Shared with the functions handed out, so a test can still see URLs opened after the service
    // has taken its copy.
    std::shared_ptr<QList<QUrl>> opened = std::make_shared<QList<QUrl>>();
    bool answer = true;
    std::function<bool(const QUrl&)> function() const {
        // Copies the list pointer and the current answer instead of capturing this. A test must
        // therefore set answer before calling function(); a later change does not reach the
        // service.
        return [opened = opened, answer = answer](const QUrl& url) {
            opened->append(url);
            return answer;
        };
    }
};

}  // namespace

class ShellValuesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An empty expected version marks a record that must be refused. A good record has one plus
    // sign: "7.0.0-rc.1+7" splits into version "7.0.0-rc.1" and build "7", the hyphen and dots
    // staying in the version.
    void packageInformationFromTheHostRecord_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::newRow("product") << "6.2.4+600024" << "6.2.4" << "600024";
        QTest::newRow("pre-release") << "7.0.0-rc.1+7" << "7.0.0-rc.1" << "7";
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("no build number") << "6.2.4" << "" << "";
        QTest::newRow("two builds") << "6.2.4+1+2" << "" << "";
        QTest::newRow("blank inside") << "6.2 .4+1" << "" << "";
    }
    void packageInformationFromTheHostRecord() {
        QFETCH(QString, record);
        QFETCH(QString, version);
        QFETCH(QString, build);
        const HostPackageRecord host{record, QStringLiteral("Quillory")};
        // The refused rows end here, since there is no info to compare once load has thrown.
        if (version.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(PackageInfoError, AppPackageInfo::load(host));
            return;
        }
        const AppPackageInfo info = AppPackageInfo::load(host);
        QCOMPARE(info, (AppPackageInfo{QStringLiteral("Quillory"), version, build, std::nullopt}));
    }

    // Follows the host's two strings into the environment's package record, then shows that the
    // name is as necessary as the version.
    void theHostInfoReachesTheShellEnvironment() {
        HostInfo host;
        host.versionRecord = QStringLiteral("6.2.4+600024");
        host.internalName = QStringLiteral("Quillory");
        const ShellEnvironment environment = ShellEnvironment::forHost(host);
        QCOMPARE(environment.package.versionRecord, host.versionRecord);
        QCOMPARE(environment.package.packageName, host.internalName);
        QCOMPARE(environment.profile, PlatformProfile::current());
        // The same version record loads in the "product" row above, so the exception here comes
        // from the empty name.
        QVERIFY_THROWS_EXCEPTION(PackageInfoError,
                                 AppPackageInfo::load(HostPackageRecord{host.versionRecord, QString()}));
    }

    // The hint is the last word of the label, if that word is long enough and says something:
    // "Mac" with three characters passes, "PC" and "14" with two do not.
    void modelHint_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<std::optional<QString>>("hint");
        QTest::newRow("computer name") << "DESKTOP-7Q2" << std::optional<QString>(QStringLiteral("DESKTOP-7Q2"));
        QTest::newRow("Windows fallback") << "Windows PC" << std::optional<QString>();
        QTest::newRow("Android fallback") << "Android Device" << std::optional<QString>();
        QTest::newRow("iOS fallback") << "iPhone or iPad" << std::optional<QString>(QStringLiteral("iPad"));
        // Outer and repeated blanks do not count as words, so this label yields "Ultra".
        QTest::newRow("brand and model") << "  Xiaomi   Mi 11 Ultra " << std::optional<QString>(QStringLiteral("Ultra"));
        // The wide space U+3000 separates words just as an ordinary one does.
        QTest::newRow("ideographic space") << QStringLiteral("Studio\u3000Mac") << std::optional<QString>(QStringLiteral("Mac"));
        // A last word that is too short gives no hint at all; the search does not step back to
        // "Pro".
        QTest::newRow("two characters") << "Mac Pro 14" << std::optional<QString>();
        QTest::newRow("Device alone") << "Device" << std::optional<QString>();
        // Only the exact word "Device" is refused. The comparison is case sensitive, so this one
        // stays a hint.
        QTest::newRow("lower-case device") << "my device" << std::optional<QString>(QStringLiteral("device"));
        QTest::newRow("empty") << "   " << std::optional<QString>();
    }
    void modelHint() {
        QFETCH(QString, label);
        QFETCH(std::optional<QString>, hint);
        // The platform label is "Windows" even for the Android and iOS rows, so the expected hints
        // must come from the device label alone.
        QCOMPARE(AppDeviceInfoService({QStringLiteral("Windows"), label}).modelHint(), hint);
    }

    // Windows and macOS use the computer name. The other platforms are given "box" and must ignore
    // it in favour of a fixed label.
    void deviceProfileByPlatform_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("computerName");
        QTest::addColumn<QString>("platformLabel");
        QTest::addColumn<QString>("deviceLabel");
        QTest::newRow("Windows reads the name") << "windows" << "Writing Desk" << "Windows" << "Writing Desk";
        QTest::newRow("Windows without a name") << "windows" << "" << "Windows" << "Windows PC";
        // The "!" is a signal to the reader in the test below, which throws for it. The expected
        // label is the same as for an empty name.
        QTest::newRow("Windows failing read") << "windows" << "!" << "Windows" << "Windows PC";
        QTest::newRow("macOS") << "macos" << "Studio" << "macOS" << "Studio";
        QTest::newRow("Linux is not read") << "linux" << "box" << "Linux" << "Linux Device";
        QTest::newRow("Android is not read") << "android" << "box" << "Android" << "Android Device";
        QTest::newRow("iOS") << "ios" << "box" << "iOS" << "iPhone or iPad";
        QTest::newRow("web") << "web" << "box" << "Web" << "Browser";
    }
    void deviceProfileByPlatform() {
        QFETCH(QString, platform);
        QFETCH(QString, computerName);
        QFETCH(QString, platformLabel);
        QFETCH(QString, deviceLabel);
        PlatformProfile profile;
        // Sets one flag from the row's word and clears the other five, so the profile does not
        // depend on the machine running the test.
        profile.isWindows = platform == QLatin1String("windows");
        profile.isMacOS = platform == QLatin1String("macos");
        profile.isLinux = platform == QLatin1String("linux");
        profile.isAndroid = platform == QLatin1String("android");
        profile.isIOS = platform == QLatin1String("ios");
        profile.isWeb = platform == QLatin1String("web");
        // Throws for "!" to imitate a failed read; load has to absorb this and fall back, or the
        // row fails with the exception.
        const auto name = [computerName]() -> QString {
            if (computerName == QLatin1String("!")) throw std::runtime_error("no name");
            return computerName;
        };
        const AppDeviceInfoService service = AppDeviceInfoService::load(profile, name);
        QCOMPARE(service.profile(), (AppDeviceProfile{platformLabel, deviceLabel}));
        // Only the platform label is compared, because the fallback gets no name reader and its
        // device label may differ from the loaded one.
        QCOMPARE(AppDeviceInfoService::fallback(profile).profile().platformLabel, platformLabel);
    }

    // Title and URL are joined by a line break. An empty part takes the break with it, and two
    // equal parts appear once, so a link whose title is its own address is not doubled.
    void linkComposition_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        QTest::newRow("both") << "My book" << "https://q.example/w/1" << "My book\nhttps://q.example/w/1";
        QTest::newRow("no title") << "" << "https://q.example/w/1" << "https://q.example/w/1";
        QTest::newRow("no url") << "My book" << "" << "My book";
        QTest::newRow("equal") << "https://q.example/w/1" << "https://q.example/w/1" << "https://q.example/w/1";
        QTest::newRow("neither") << "" << "" << "";
    }
    void linkComposition() {
        QFETCH(QString, title);
        QFETCH(QString, url);
        QFETCH(QString, message);
        QCOMPARE(composeLinkText(title, url), message);
    }

    // Follows a link and a plain text from payload to the mailto URL the opener receives.
    void sharingGoesThroughTheMailProgram() {
        RecordingOpener opener;
        // The blanks around the id and the page address are deliberate: the service must hand both
        // back trimmed.
        PlatformAppShareService service(opener.function(), QStringLiteral(" wx123 "), QStringLiteral(" https://q.example "));
        QCOMPARE(service.weChatAppId(), QStringLiteral("wx123"));
        QCOMPARE(service.webPageUrl(), QStringLiteral("https://q.example"));

        SharePayload link;
        link.type = SharePayloadType::Link;
        link.text = QStringLiteral("  My book & more ");
        link.url = QStringLiteral(" https://q.example/w?id=1&x=2 ");
        link.subject = QStringLiteral("Read this");
        // Success here reflects the opener's answer, which is true by default; the "no mail
        // program" row of shareOutcomes covers false.
        QCOMPARE(test::run(service.share(link)), ShareResult::Success);
        QCOMPARE(opener.opened->size(), 1);
        const QUrl mail = opener.opened->constFirst();
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        // The encoded form is compared because a decoded one would hide whether the escapes are
        // right.
        const QString encoded = QString::fromLatin1(mail.toEncoded());
        // Text and URL are trimmed, joined by a line break and escaped as one body. The "&" of the
        // title becomes %26, the break %0A and the URL's "?" %3F; a bare "&" would end the body
        // and start another mail field.
        QCOMPARE(encoded, QStringLiteral("mailto:?subject=Read%20this&body=My%20book%20%26%20more%0Ahttps%3A%2F%2Fq.example%2Fw%3Fid%3D1%26x%3D2"));

        // Neither type nor subject is set: the default type is shared as text, and the query
        // starts directly with the body.
        SharePayload text;
        text.text = QStringLiteral("hello");
        QCOMPARE(test::run(service.share(text)), ShareResult::Success);
        QCOMPARE(QString::fromLatin1(opener.opened->last().toEncoded()), QStringLiteral("mailto:?body=hello"));
    }

    // The cases where nothing gets shared. A payload with files is Unavailable, while a file
    // payload without files, a refusing opener and an empty text are all Dismissed. Types and
    // results are held as int and cast back in the test.
    void shareOutcomes_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("result");
        QTest::newRow("files are unavailable") << int(SharePayloadType::File) << "x" << QStringList{"/tmp/a.txt"} << true
                                               << int(ShareResult::Unavailable);
        QTest::newRow("file payload without files") << int(SharePayloadType::File) << "x" << QStringList() << true
                                                    << int(ShareResult::Dismissed);
        QTest::newRow("no mail program") << int(SharePayloadType::Text) << "x" << QStringList() << false
                                         << int(ShareResult::Dismissed);
        QTest::newRow("nothing to share") << int(SharePayloadType::Text) << "" << QStringList() << true
                                          << int(ShareResult::Dismissed);
    }
    void shareOutcomes() {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QStringList, files);
        QFETCH(bool, opens);
        QFETCH(int, result);
        RecordingOpener opener;
        // Must come before function(), which copies the answer.
        opener.answer = opens;
        PlatformAppShareService service(opener.function(), QString(), QString());
        SharePayload payload;
        payload.type = SharePayloadType(type);
        payload.text = text;
        // An empty list leaves filePaths as the payload's default, so the row tests a file payload
        // on which no files were ever set.
        if (!files.isEmpty()) payload.filePaths = files;
        QCOMPARE(test::run(service.share(payload)), ShareResult(result));
        // The opener would have answered true in both file rows, so the empty list shows that the
        // service decided by itself, without trying mail.
        if (payload.type == SharePayloadType::File) QVERIFY(opener.opened->isEmpty());
    }

    // Even with an app id configured, the chat share reports itself unsupported. It returns no
    // result at all, which differs from Dismissed, and does not divert the link to the opener.
    void theChatShareStaysOff() {
        RecordingOpener opener;
        PlatformAppShareService service(opener.function(), QStringLiteral("wx123"), QString());
        QVERIFY(!service.supportsWeChatSessionShare());
        SharePayload link;
        link.type = SharePayloadType::Link;
        link.url = QStringLiteral("https://q.example/invite/AB12");
        QCOMPARE(test::run(service.shareToWeChatSession(link)), std::nullopt);
        QVERIFY(opener.opened->isEmpty());
    }

    // Three ways to open the same text, from widest to narrowest. An external launch takes each
    // row that parses and has a scheme, a content link only the web and mail rows, and the in-app
    // view only the web row.
    void urlLauncher_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("external");
        QTest::addColumn<bool>("content");
        QTest::addColumn<QString>("inApp");  // "open", "false" or "throws"
        // The unescaped space in the path does not make the link invalid.
        QTest::newRow("web link") << "https://q.example/a b" << true << true << "open";
        QTest::newRow("mail") << "mailto:me@q.example" << true << true << "throws";
        QTest::newRow("custom scheme") << "quillory://invite/AB12" << true << false << "throws";
        QTest::newRow("file") << "file:///etc/passwd" << true << false << "throws";
        QTest::newRow("script") << "javascript:alert(1)" << true << false << "throws";
        // An IPv6 host without its closing bracket does not parse, so the text is refused although
        // it has a scheme.
        QTest::newRow("unclosed bracket") << "http://[::1/x" << false << false << "false";
        QTest::newRow("no scheme") << "q.example/a" << false << false << "false";
        QTest::newRow("empty") << "" << false << false << "false";
    }
    void urlLauncher() {
        QFETCH(QString, text);
        QFETCH(bool, external);
        QFETCH(bool, content);
        QFETCH(QString, inApp);
        RecordingOpener opener;
        const AppUrlLauncher launcher(opener.function());
        QCOMPARE(test::run(launcher.launchExternal(text)), external);
        // A refused text must not reach the opener, so the count is checked along with the
        // returned value.
        QCOMPARE(opener.opened->size(), external ? 1 : 0);
        QCOMPARE(test::run(launcher.launchContentLink(text)), content);
        // The opener is shared by both calls, so the count adds up: 2 for the web link, 1 for the
        // custom scheme, which only the external launch opened, and 0 for the empty text.
        QCOMPARE(opener.opened->size(), (external ? 1 : 0) + (content ? 1 : 0));
        // A well-formed URL of the wrong scheme is an error for the in-app view, whereas text that
        // is no usable URL merely returns false.
        if (inApp == QLatin1String("throws")) {
            QVERIFY_THROWS_EXCEPTION(UrlLaunchError, test::run(launcher.launchInAppBrowserView(text)));
        } else {
            QCOMPARE(test::run(launcher.launchInAppBrowserView(text)), inApp == QLatin1String("open"));
        }
    }

    // Each row pairs what the two sources hold with what the service should report. Empty strings
    // count as absent, and a failing channel costs only the HTML, not the plain text.
    void clipboardReads_data() {
        QTest::addColumn<std::optional<QString>>("plain");
        QTest::addColumn<int>("channel");
        QTest::addColumn<std::optional<QString>>("html");
        QTest::addColumn<std::optional<QString>>("expectedPlain");
        QTest::addColumn<std::optional<QString>>("expectedHtml");
        using S = std::optional<QString>;
        const S none;
        QTest::newRow("rich text only") << none << int(ChannelBehaviour::Answers) << S("<b>x</b>") << none << S("<b>x</b>");
        QTest::newRow("both") << S("x") << int(ChannelBehaviour::Answers) << S("<b>x</b>") << S("x") << S("<b>x</b>");
        QTest::newRow("empty") << none << int(ChannelBehaviour::Answers) << none << none << none;
        // Both sources answer, but with empty strings; the expected content is the same as for an
        // empty clipboard.
        QTest::newRow("empty texts") << S("") << int(ChannelBehaviour::Answers) << S("") << none << none;
        QTest::newRow("channel not implemented") << S("x") << int(ChannelBehaviour::NotImplemented) << none << S("x")
                                                 << none;
        // The HTML is scripted here, but the channel throws before returning it, so only "x"
        // survives.
        QTest::newRow("other channel error") << S("x") << int(ChannelBehaviour::Fails) << S("<b>x</b>") << S("x")
                                             << none;
        QTest::newRow("other error, empty clipboard") << none << int(ChannelBehaviour::Fails) << none << none << none;
    }
    void clipboardReads() {
        QFETCH(std::optional<QString>, plain);
        QFETCH(int, channel);
        QFETCH(std::optional<QString>, html);
        QFETCH(std::optional<QString>, expectedPlain);
        QFETCH(std::optional<QString>, expectedHtml);
        PlatformAppClipboardService service = clipboardWith(plain, ChannelBehaviour(channel), html);
        const AppClipboardContent content = test::run(service.readContent());
        QCOMPARE(content, (AppClipboardContent{expectedPlain, expectedHtml}));
        QCOMPARE(content.hasContent(), expectedPlain.has_value() || expectedHtml.has_value());
        // Reading plain text alone must agree with the combined read, also in the rows where the
        // channel throws.
        QCOMPARE(test::run(service.readText()), expectedPlain);
    }

    // Uses the real clipboard of the running application, replacing what it holds. The order
    // matters: each step overwrites the content of the one before.
    void theSystemClipboardRoundTrip() {
        auto service = PlatformAppClipboardService::overSystemClipboard(std::make_shared<SystemClipboardChannel>());
        test::run(service->copyText(QStringLiteral("plain words")));
        // Text copied as plain must not come back as HTML too.
        QCOMPARE(test::run(service->readContent()), (AppClipboardContent{QStringLiteral("plain words"), std::nullopt}));

        // No delete is needed, as setMimeData takes ownership.
        auto* data = new QMimeData;
        data->setHtml(QStringLiteral("<p><b>bold</b></p>"));
        QGuiApplication::clipboard()->setMimeData(data);
        // Only the HTML of this read is compared; what plain text accompanies it is left open.
        const AppClipboardContent rich = test::run(service->readContent());
        QCOMPARE(rich.htmlText, std::optional<QString>(QStringLiteral("<p><b>bold</b></p>")));

        // Ends with nothing on the clipboard, which must read as content with neither part set.
        QGuiApplication::clipboard()->clear();
        QCOMPARE(test::run(service->readContent()), AppClipboardContent{});
    }

    // Without a source the service still works and reports that there is no link, rather than
    // failing.
    void deepLinksWithoutASourceGiveNothing() {
        AppDeepLinkService service;
        QVERIFY(!service.hasSource());
        QCOMPARE(test::run(service.getInitialLink()), std::nullopt);
    }

    void deepLinksFromASource() {
        // A local class cannot carry Q_OBJECT. It needs none here, because linkArrived comes from
        // the base class.
        class Source final : public DeepLinkSource {
        public:
            QCoro::Task<std::optional<QUrl>> initialLink() override { co_return QUrl(QStringLiteral("quillory://invite/AB12")); }
        };
        auto source = std::make_shared<Source>();
        AppDeepLinkService service(source);
        QCOMPARE(test::run(service.getInitialLink()), std::optional<QUrl>(QUrl(QStringLiteral("quillory://invite/AB12"))));
        // Two spies play two independent listeners. They are attached after the initial link was
        // read, so they count only the link emitted below.
        QSignalSpy first(&service, &AppDeepLinkService::linkReceived);
        QSignalSpy second(&service, &AppDeepLinkService::linkReceived);
        Q_EMIT source->linkArrived(QUrl(QStringLiteral("quillory://community/7")));
        // Checked straight after the emit, with no turn of the event loop, so the service has to
        // forward the link synchronously, once to each listener.
        QCOMPARE(first.size(), 1);
        QCOMPARE(second.size(), 1);
        QCOMPARE(first.at(0).at(0).toUrl(), QUrl(QStringLiteral("quillory://community/7")));
    }
};

// The moc include that follows supplies the meta-object code for the Q_OBJECT class defined in
// this source, so it must stay below the class.
QUILLORY_TEST_CLASS(ShellValuesTest)
#include "shell_values_test.moc"

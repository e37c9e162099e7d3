#include "test_registry.h"
#include "fake_quillory_server.h"
#include "fake_single_shot_timer.h"
#include "task_runner.h"

#include "features/user/application/quillory_user_auth_repository.h"
#include "features/user/data/desktop_social_sign_in.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "shell/app_secure_store.h"
#include "core/json.h"
#include "features/user/domain/auth_popup_query.h"
#include "features/user/domain/desktop_social_callback.h"
#include "features/user/domain/user_auth_error.h"
#include "shell/app_url_launcher.h"
#include "core/app_error.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

using namespace quillory;
using namespace quillory::user;
using quillory::test::FakeQuilloryServer;
using quillory::test::FakeSingleShotTimer;
using quillory::test::run;

namespace desktop_social_test {

const QString kNonce = QStringLiteral("00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff");
constexpr int kPort = 40123;

// The debug lines written while it lives.
class DebugLines {
public:
    DebugLines() {
        lines().clear();
        previous_ = qInstallMessageHandler(&DebugLines::collect);
    }
    ~DebugLines() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        static QStringList collected;
        return collected;
    }

private:
    static void collect(QtMsgType, const QMessageLogContext&, const QString& message) { lines().append(message); }
    QtMessageHandler previous_;
};

// A browser for the tests: fetches each link it is given, follows redirects
// (the fake server's start page to the listener) and keeps the last page.
struct FakeBrowser {
    QNetworkAccessManager network;
    QList<QUrl> opened;
    bool fetch = true;
    bool refuse = false;
    int lastStatus = 0;
    QByteArray lastBody;
    int finished = 0;
    // Each finished request's status and page, by the link it was given.
    QHash<QUrl, std::pair<int, QByteArray>> results;

    app::AppUrlLauncher::Opener opener() {
        return [this](const QUrl& url) {
            opened.append(url);
            if (refuse) {
                return false;
            }
            if (fetch) {
                get(url);
            }
            return true;
        };
    }
    void get(const QUrl& url) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply* reply = network.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, url] {
            lastStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            lastBody = reply->readAll();
            results.insert(url, {lastStatus, lastBody});
            ++finished;
            reply->deleteLater();
        });
    }
    QUrlQuery startQuery() const { return QUrlQuery(opened.last()); }
    int port() const { return startQuery().queryItemValue(QStringLiteral("port")).toInt(); }
    QString nonce() const { return startQuery().queryItemValue(QStringLiteral("nonce")); }
    QUrl callback(const QString& provider, const QString& code) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/callback?nonce=%2&provider=%3&code=%4")
                        .arg(port())
                        .arg(nonce(), provider, code));
    }
};

struct Attempt {
    FakeQuilloryServer server;
    FakeBrowser browser;
    std::shared_ptr<FakeSingleShotTimer> attemptTimer = std::make_shared<FakeSingleShotTimer>();
    std::shared_ptr<FakeSingleShotTimer> connectionTimer = std::make_shared<FakeSingleShotTimer>();

    DesktopSocialSignInServices services() {
        DesktopSocialSignInServices services;
        services.launcher = std::make_shared<app::AppUrlLauncher>(browser.opener());
        services.attemptTimer = attemptTimer;
        services.connectionTimer = connectionTimer;
        return services;
    }
    QCoro::Task<DesktopSocialCode> launch(const QString& provider, bool chinese = false) {
        return launchDesktopSocialCode(services(), QUrl(server.apiBaseUrl()), chinese, provider);
    }
};

// A raw connection to the listener.
struct RawClient {
    QTcpSocket socket;
    QByteArray received;

    explicit RawClient(int port) {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { received += socket.readAll(); });
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    }
    bool connected() { return socket.state() == QAbstractSocket::ConnectedState || socket.waitForConnected(2000); }
    bool closedByPeer() const { return socket.state() == QAbstractSocket::UnconnectedState; }
};

bool portIsFree(int port) {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, quint16(port));
}


class DesktopSocialSignInTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checksTheCallback_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("redirectUri");  // "<none>" when absent

        const QString host = QStringLiteral("127.0.0.1:%1").arg(kPort);
        const QString good = QStringLiteral("/callback?nonce=") + kNonce + QStringLiteral("&provider=wechat");
        const QString none = QStringLiteral("<none>");
        QTest::newRow("valid") << "GET" << host << good + "&code=c1" << true << "c1" << none;
        QTest::newRow("POST") << "POST" << host << good + "&code=c1" << false << "" << none;
        QTest::newRow("favicon") << "GET" << host << "/favicon.ico" << false << "" << none;
        QTest::newRow("localhost") << "GET" << QStringLiteral("localhost:%1").arg(kPort) << good + "&code=c1" << true
                                   << "c1" << none;
        QTest::newRow("ipv6 loopback") << "GET" << QStringLiteral("[::1]:%1").arg(kPort) << good + "&code=c1" << false
                                       << "" << none;
        QTest::newRow("another port") << "GET" << QStringLiteral("127.0.0.1:%1").arg(kPort + 1) << good + "&code=c1"
                                      << false << "" << none;
        QTest::newRow("no port") << "GET" << "127.0.0.1" << good + "&code=c1" << false << "" << none;
        QTest::newRow("no host") << "GET" << "" << good + "&code=c1" << false << "" << none;
        QTest::newRow("fragment") << "GET" << host << good + "&code=c1#x" << false << "" << none;
        QTest::newRow("nonce missing") << "GET" << host << "/callback?provider=wechat&code=c1" << false << "" << none;
        QTest::newRow("nonce twice") << "GET" << host << good + "&code=c1&nonce=" + kNonce << false << "" << none;
        QTest::newRow("provider missing") << "GET" << host << "/callback?nonce=" + kNonce + "&code=c1" << false << ""
                                          << none;
        QTest::newRow("provider twice") << "GET" << host << good + "&code=c1&provider=wechat" << false << "" << none;
        QTest::newRow("code missing") << "GET" << host << good << false << "" << none;
        QTest::newRow("code twice") << "GET" << host << good + "&code=c1&code=c2" << false << "" << none;
        QTest::newRow("wrong nonce") << "GET" << host
                                     << "/callback?nonce=" + QString(kNonce).replace(0, 1, u'1') +
                                            "&provider=wechat&code=c1"
                                     << false << "" << none;
        QTest::newRow("qq while waiting for wechat")
            << "GET" << host << "/callback?nonce=" + kNonce + "&provider=qq&code=c1" << false << "" << none;
        QTest::newRow("empty code") << "GET" << host << good + "&code=" << false << "" << none;
        QTest::newRow("code of 1") << "GET" << host << good + "&code=x" << true << "x" << none;
        QTest::newRow("code of 2048") << "GET" << host << good + "&code=" + QString(2048, u'a') << true
                                      << QString(2048, u'a') << none;
        QTest::newRow("code of 2049") << "GET" << host << good + "&code=" + QString(2049, u'a') << false << ""
                                      << none;
        QTest::newRow("redirectUri twice") << "GET" << host << good + "&code=c1&redirectUri=a&redirectUri=b" << false
                                           << "" << none;
        QTest::newRow("redirectUri once") << "GET" << host
                                          << good + "&code=c1&redirectUri=https%3A%2F%2Fq.example%2Fauth%2Fqq%2Fcallback"
                                          << true << "c1" << "https://q.example/auth/qq/callback";
        QTest::newRow("plus is a blank, %2B a plus") << "GET" << host << good + "&code=a+b%2Bc" << true << "a b+c"
                                                      << none;
    }
    void checksTheCallback() {
        QFETCH(QString, method);
        QFETCH(QString, host);
        QFETCH(QString, target);
        QFETCH(bool, accepted);
        QFETCH(QString, code);
        QFETCH(QString, redirectUri);
        const std::optional<DesktopSocialCode> result = parseDesktopSocialCallback(
            host, method, kNonce, kPort, QStringLiteral("wechat"), QUrl::fromEncoded(target.toUtf8()));
        QCOMPARE(result.has_value(), accepted);
        if (accepted) {
            QCOMPARE(result->code, code);
            QCOMPARE(result->provider, QStringLiteral("wechat"));
            QCOMPARE(result->redirectUri.value_or(QStringLiteral("<none>")), redirectUri);
        }
    }

    void buildsTheStartUrl_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("expected");
        QTest::newRow("double slash") << "https://a.example/api//" << "google"
                                      << "https://a.example/api/auth/desktop/google/start?port=5&nonce=n";
        QTest::newRow("single slash, its query replaced")
            << "https://a.example/api/?x=1" << "wechat" << "https://a.example/api/auth/desktop/wechat/start?port=5&nonce=n";
        QTest::newRow("port kept") << "http://127.0.0.1:8080/api/quillory" << "qq"
                                   << "http://127.0.0.1:8080/api/quillory/auth/desktop/qq/start?port=5&nonce=n";
    }
    void buildsTheStartUrl() {
        QFETCH(QString, base);
        QFETCH(QString, provider);
        QFETCH(QString, expected);
        const QUrl start = desktopSocialStartUrl(QUrl(base), provider, 5, QStringLiteral("n"));
        QCOMPARE(start.toString(QUrl::FullyEncoded), expected);
        QStringList keys;
        for (const auto& [key, value] : desktopSocialQueryItems(start)) {
            keys.append(key);
        }
        QCOMPARE(keys, (QStringList{QStringLiteral("port"), QStringLiteral("nonce")}));
    }

    void makesFreshHexNonces() {
        const QString first = makeDesktopSocialNonce();
        const QString second = makeDesktopSocialNonce();
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{48}$"));
        QVERIFY(hex.match(first).hasMatch());
        QVERIFY(hex.match(second).hasMatch());
        QVERIFY(first != second);
    }

    void buildsThePopupQueries() {
        const QUrl base(QStringLiteral("https://user:secret@app.example:8443/web/index.html?x=1#top"));
        QCOMPARE(buildAuthPopupBridgeUri(base).toString(), QStringLiteral("https://app.example:8443/web/auth-popup-bridge.html"));
        QCOMPARE(buildAuthPopupBridgeUri(QUrl(QStringLiteral("https://app.example/"))).toString(),
                 QStringLiteral("https://app.example/auth-popup-bridge.html"));
        QCOMPARE(authWechatPopupQuery(base, false), QString());
        QCOMPARE(authPopupBridgeQuery(base, false), QString());
        const QString bridge =
            QStringLiteral("&popupBridge=https%3A%2F%2Fapp.example%3A8443%2Fweb%2Fauth-popup-bridge.html");
        QCOMPARE(authPopupBridgeQuery(base, true), bridge);
        QCOMPARE(authWechatPopupQuery(base, true), QStringLiteral("&popup=1") + bridge);
        QCOMPARE(refreshTokenFromCallbackUri(QUrl(QStringLiteral("https://a.example/cb?refreshToken=%20r1%20"))),
                 std::optional<QString>(QStringLiteral("r1")));
        QCOMPARE(refreshTokenFromCallbackUri(QUrl(QStringLiteral("https://a.example/cb?refreshToken=%20"))),
                 std::optional<QString>());
        QCOMPARE(refreshTokenFromCallbackUri(QUrl(QStringLiteral("https://a.example/cb"))), std::optional<QString>());
    }

    void signsInThroughTheBrowser_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("page");
        QTest::newRow("wechat") << "wechat" << false << "Sign-in complete. You can return to Quillory.";
        QTest::newRow("google, Chinese") << "google" << true << "登录授权已完成，请返回Quillory。";
    }
    void signsInThroughTheBrowser() {
        QFETCH(QString, provider);
        QFETCH(bool, chinese);
        QFETCH(QString, page);
        Attempt attempt;
        attempt.server.serveDesktopStart(provider, QStringLiteral("code-1"));
        QCoro::Task<DesktopSocialCode> task = attempt.launch(provider, chinese);
        QTRY_COMPARE(attempt.browser.finished, 1);
        const DesktopSocialCode code = run(std::move(task));
        QCOMPARE(code, (DesktopSocialCode{QStringLiteral("code-1"), provider, std::nullopt}));
        QCOMPARE(attempt.browser.lastStatus, 200);
        QCOMPARE(attempt.browser.lastBody,
                 QByteArrayLiteral("<html><meta charset=\"utf-8\"><body>") + page.toUtf8() + "</body></html>");
        QTRY_VERIFY(portIsFree(attempt.browser.port()));
    }

    // Overtaken: a sign-out or another account came while the exchange ran.
    void exchangesTheCodeWithTheServer_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("overtaken");
        for (const bool overtaken : {false, true}) {
            const char* suffix = overtaken ? ", overtaken" : "";
            QTest::addRow("wechat%s", suffix) << "wechat" << "/auth/wechat/login"
                                              << QByteArray(R"({"code":"c+1","clientMode":"web"})") << overtaken;
            QTest::addRow("google%s", suffix) << "google" << "/auth/desktop/google/exchange"
                                              << QByteArray(R"({"ticket":"c+1"})") << overtaken;
            QTest::addRow("qq%s", suffix)
                << "qq" << "/auth/qq/login"
                << QByteArray("{\"code\":\"c+1\",\"redirectUri\":\"https://q.example/auth/qq/callback\"}") << overtaken;
        }
    }
    void exchangesTheCodeWithTheServer() {
        QFETCH(QString, provider);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, overtaken);
        Attempt attempt;
        attempt.server.serveDesktopStart(provider, QStringLiteral("c+1"),
                                         QStringLiteral("https://q.example/auth/qq/callback"));
        attempt.server.enqueue(QStringLiteral("POST"), path,
                               FakeQuilloryServer::authAnswer(QStringLiteral("r1"), QStringLiteral("j1")));
        attempt.server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"),
                               FakeQuilloryServer::userRecord(*json::parse(QByteArrayView(R"({"id":"u1","nickname":"Mira"})"))));
        UserDeploymentSettings settings = UserDeploymentSettings::shipped();
        settings.developmentApiBaseUrl = attempt.server.apiBaseUrl();
        settings.productionApiBaseUrl = settings.developmentApiBaseUrl;
        auto config = std::make_shared<UserAuthFeatureConfig>(UserBackendEnvironment::remoteProd, settings,
                                                              QStringLiteral("en"));
        auto secure = std::make_shared<app::MemoryAppSecureStore>();
        QNetworkAccessManager network;
        QuilloryUserAuthRepository repository(config, std::make_shared<SecureUserTokenStore>(secure), &network,
                                              browserDesktopSocialCodeSource(attempt.services()));

        if (overtaken) {
            attempt.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/logout"), FakeQuilloryServer::answer(200, "{}"));
            QVERIFY_THROWS_EXCEPTION(UserSessionOvertakenError,
                                     run(repository.signInWithDesktopSocial(provider, [] { return false; })));
            QVERIFY(!run(secure->read(SecureUserTokenStore::refreshTokenKey())));
            const QList<FakeQuilloryServer::Request> logouts =
                attempt.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/auth/logout"));
            QCOMPARE(logouts.size(), 1);
            QCOMPARE(logouts[0].body, QByteArray(R"({"refreshToken":"r1"})"));
            QVERIFY(attempt.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/user/me")).isEmpty());
            return;
        }
        const UserSessionState state = run(repository.signInWithDesktopSocial(provider, {}));
        QVERIFY(state.isAuthenticated());
        QCOMPARE(state.jwt, std::optional<QString>(QStringLiteral("j1")));
        QCOMPARE(state.identity->displayName, QStringLiteral("Mira"));
        // What the browser asked of the start page is its own affair.
        const QString start = QStringLiteral("/auth/desktop/") + provider + QStringLiteral("/start");
        QList<FakeQuilloryServer::Request> requests = attempt.server.requests();
        QVERIFY(!requests.isEmpty() && requests.first().path == start);
        requests.removeIf([&start](const FakeQuilloryServer::Request& request) { return request.path == start; });
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].path, path);
        QCOMPARE(requests[0].body, body);
        QCOMPARE(requests[1].path, QStringLiteral("/user/me"));
        QCOMPARE(requests[1].headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer j1"));
        QCOMPARE(run(secure->read(SecureUserTokenStore::refreshTokenKey())), std::optional<QString>(QStringLiteral("r1")));
    }

    void keepsTheFirstCodeAndRejectsStrayRequests() {
        Attempt attempt;
        attempt.browser.fetch = false;
        DebugLines debug;
        QCoro::Task<DesktopSocialCode> task = attempt.launch(QStringLiteral("wechat"));
        QCOMPARE(attempt.browser.opened.size(), 1);
        FakeBrowser& browser = attempt.browser;
        browser.get(QUrl(QStringLiteral("http://127.0.0.1:%1/favicon.ico").arg(browser.port())));
        QTRY_COMPARE(browser.finished, 1);
        QCOMPARE(browser.lastStatus, 400);
        QCOMPARE(browser.lastBody, QByteArrayLiteral("Invalid OAuth response."));
        QVERIFY(!task.isReady());
        // Two valid callbacks in one go: the one handled first stands. The
        // other gets the completed page, or nothing once the listener has
        // closed; which of them comes first is the network's choice.
        const QUrl first = browser.callback(QStringLiteral("wechat"), QStringLiteral("first"));
        const QUrl second = browser.callback(QStringLiteral("wechat"), QStringLiteral("second"));
        browser.get(first);
        browser.get(second);
        QTRY_COMPARE(browser.finished, 3);
        const QString code = run(std::move(task)).code;
        QVERIFY2(code == u"first" || code == u"second", qPrintable(code));
        const std::pair<int, QByteArray> standing = browser.results.value(code == u"first" ? first : second);
        const std::pair<int, QByteArray> other = browser.results.value(code == u"first" ? second : first);
        QCOMPARE(standing.first, 200);
        QVERIFY(standing.second.contains("Sign-in complete. You can return to Quillory."));
        QVERIFY(other.first == 0 ||
                (other.first == 200 && other.second.contains("Sign-in already completed. You can close this page.")));
        QVERIFY(debug.lines().join(u'\n').contains(
            QStringLiteral("[AUTH] loopback callback rejected: method=GET path=/favicon.ico host=127.0.0.1:%1 "
                           "expectedHost=127.0.0.1:%1 provider=wechat queryKeys=")
                .arg(browser.port())));
    }

    void endsWhenTheBrowserCannotOpen() {
        Attempt attempt;
        attempt.browser.refuse = true;
        QVERIFY_THROWS_EXCEPTION(UserAuthBrowserUnopenedError, run(attempt.launch(QStringLiteral("qq"))));
        QTRY_VERIFY(portIsFree(attempt.browser.port()));
    }

    void endsAfterTheWaitLimit() {
        Attempt attempt;
        attempt.browser.fetch = false;
        QCoro::Task<DesktopSocialCode> task = attempt.launch(QStringLiteral("google"));
        QCOMPARE(attempt.attemptTimer->pending.size(), size_t(1));
        QCOMPARE(attempt.attemptTimer->pending.front().delay, std::chrono::milliseconds(180'000));
        attempt.attemptTimer->fireAll();
        QVERIFY_THROWS_EXCEPTION(UserAuthTimeoutError, run(std::move(task)));
        QVERIFY(portIsFree(attempt.browser.port()));
    }

    void refusesAnUnknownProvider() {
        Attempt attempt;
        try {
            run(attempt.launch(QStringLiteral("github")));
            QFAIL("no failure");
        } catch (const UserAuthArgumentError& error) {
            QVERIFY(error.message().contains(QStringLiteral("github")));
        }
        QVERIFY(attempt.browser.opened.isEmpty());
        QVERIFY(attempt.attemptTimer->pending.empty());
        QVERIFY(attempt.connectionTimer->pending.empty());
    }

    void refusesAnOverlongHead() {
        Attempt attempt;
        attempt.browser.fetch = false;
        QCoro::Task<DesktopSocialCode> task = attempt.launch(QStringLiteral("wechat"));
        RawClient client(attempt.browser.port());
        QVERIFY(client.connected());
        client.socket.write("GET /callback?pad=" + QByteArray(9 * 1024, 'a') + " HTTP/1.1\r\n");
        QTRY_VERIFY(client.closedByPeer());
        QVERIFY(client.received.startsWith("HTTP/1.1 400"));
        QVERIFY(client.received.endsWith("Invalid OAuth response."));
        QVERIFY(!task.isReady());
        attempt.attemptTimer->fireAll();
        QVERIFY_THROWS_EXCEPTION(UserAuthTimeoutError, run(std::move(task)));
    }

    void boundsTheOpenConnections() {
        Attempt attempt;
        attempt.browser.fetch = false;
        QCoro::Task<DesktopSocialCode> task = attempt.launch(QStringLiteral("wechat"));
        std::vector<std::unique_ptr<RawClient>> held;
        for (int i = 0; i < 16; ++i) {
            held.push_back(std::make_unique<RawClient>(attempt.browser.port()));
            QVERIFY(held.back()->connected());
            held.back()->socket.write("GET /callback HTTP/1.1\r\n");
        }
        QTRY_VERIFY(attempt.connectionTimer->pending.size() >= size_t(32));
        RawClient extra(attempt.browser.port());
        QTRY_VERIFY(extra.closedByPeer());
        QVERIFY(extra.received.isEmpty());
        QVERIFY(!held.front()->closedByPeer());
        QCOMPARE(attempt.connectionTimer->pending.front().delay, std::chrono::milliseconds(10'000));
        // The idle limit closes the sixteen; then the valid callback gets through.
        attempt.connectionTimer->fireAll();
        for (const std::unique_ptr<RawClient>& client : held) {
            QTRY_VERIFY(client->closedByPeer());
            QVERIFY(client->received.isEmpty());
        }
        attempt.browser.get(attempt.browser.callback(QStringLiteral("wechat"), QStringLiteral("c9")));
        QTRY_COMPARE(attempt.browser.finished, 1);
        QCOMPARE(attempt.browser.lastStatus, 200);
        QCOMPARE(run(std::move(task)).code, QStringLiteral("c9"));
    }

    void logsRejectionsWithoutSecrets() {
        Attempt attempt;
        attempt.browser.fetch = false;
        DebugLines debug;
        QCoro::Task<DesktopSocialCode> task = attempt.launch(QStringLiteral("wechat"));
        const QString nonce = attempt.browser.nonce();
        RawClient client(attempt.browser.port());
        QVERIFY(client.connected());
        client.socket.write("GET /callback?nonce=" + nonce.toLatin1() +
                            "&provider=qq&code=secret-code&redirectUri=r HTTP/1.1\r\nHost: 127.0.0.1\r\x1b[2J:1\r\n\r\n");
        QTRY_VERIFY(client.closedByPeer());
        QVERIFY(client.received.startsWith("HTTP/1.1 400"));
        const QString line = debug.lines().join(u'\n');
        QVERIFY(line.contains(QStringLiteral("host=127.0.0.1\\u000d\\u001b[2J:1 ")));
        QVERIFY(line.contains(QStringLiteral("provider=wechat queryKeys=nonce,provider,code,redirectUri")));
        QVERIFY(!line.contains(nonce));
        QVERIFY(!line.contains(QStringLiteral("secret-code")));
        QVERIFY(!line.contains(QChar(0x1b)));
        QVERIFY(!line.contains(QChar(u'\r')));
        attempt.attemptTimer->fireAll();
        QVERIFY_THROWS_EXCEPTION(UserAuthTimeoutError, run(std::move(task)));
    }
};

}  // namespace desktop_social_test

using desktop_social_test::DesktopSocialSignInTest;
QUILLORY_TEST_CLASS(DesktopSocialSignInTest)
#include "desktop_social_sign_in_test.moc"

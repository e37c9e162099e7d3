/*
 * Tests the notification stack from the platform channel up to the developer page, with each outer
 * edge replaced by something the test controls: a scripted handler, a private D-Bus daemon, a fake
 * HTTP server and a timer fired by hand. Coroutine tasks are mostly driven to their end through
 * quillory::test::run, so the slots read as plain sequential code. The slots share no state; each
 * builds its own handler, channel, repository or page, and the helpers in the namespace only
 * shorten that setup.
 */
#include "test_registry.h"

#include "fake_quillory_server.h"
#include "fake_single_shot_timer.h"
#include "product_look.h"
#include "scoped_language.h"
#include "shown_toasts.h"
#include "task_runner.h"

#include "features/notification/data/local_notification_service.h"
#include "features/notification/data/notification_platform_channel.h"
#include "features/notification/data/notification_repository.h"
#include "features/notification/presentation/notification_dev_test_page.h"
#include "platform/notifications/desktop_notification_handler.h"
#include "core/app_error.h"
#include "shell/app_toast_service.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::notification;
using quillory::test::FakeQuilloryServer;

namespace notification_test {

// Answers every method with the scripted reply, or as a system without a handler.
class ScriptedHandler final : public platform::NotificationMethodHandler {
public:
    // The optional and the QVariant inside it say different things: an empty optional makes invoke
    // throw NotificationHandlerMissing, while an invalid QVariant inside it is a real answer of
    // null.
    std::optional<QVariant> reply;  // none: no handler
    // Checked before reply, so a test can leave the reply in place and turn an answering handler
    // into a failing one midway, as pageReloadsOnlyAfterSuccess does.
    std::exception_ptr failure;
    QStringList calls;
    // The co_return makes this a coroutine, so both throws are stored in the task and surface
    // where it is awaited, not at the call. The call is logged first, so refused calls appear in
    // the list too.
    QCoro::Task<QVariant> invoke(QString method, QVariantMap arguments) override {
        calls << method + u':' + arguments.value(QStringLiteral("title")).toString();
        if (failure) std::rethrow_exception(failure);
        if (!reply) throw platform::NotificationHandlerMissing();
        const QVariant answer = *reply;
        co_return answer;
    }
};

// The desktop notification service as a test stands it up on its own bus.
class FakeNotificationService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One entry for each Notify call, in the form app|icon|title|body.
    QStringList shown;

public Q_SLOTS:
    // QtDBus matches an incoming call to a slot by its parameter types, here susssasa{sv}i, so the
    // unnamed parameters must stay although nothing reads them. Q_SCRIPTABLE is what lets
    // ExportScriptableSlots publish the slot.
    Q_SCRIPTABLE uint Notify(const QString& app, uint, const QString& icon, const QString& title, const QString& body,
                             const QStringList&, const QVariantMap&, int) {
        shown << app + u'|' + icon + u'|' + title + u'|' + body;
        // The id is the count after appending, so the first notification gets 1 and 0 is not
        // handed out.
        return uint(shown.size());
    }
    // In QtDBus the return value is the first output and each non-const reference adds another, so
    // the caller receives four strings: name, vendor, version, spec.
    Q_SCRIPTABLE QString GetServerInformation(QString& vendor, QString& version, QString& spec) {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        spec = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }
};

// A private session bus for the test, ended with it.
class PrivateBus {
public:
    PrivateBus() {
        // With --nofork the daemon stays the direct child of this QProcess, so the destructor's
        // kill reaches it. The chosen address arrives as one line on its standard output.
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                       QStringLiteral("--address=unix:tmpdir=/tmp")});
        // Blocks for up to five seconds for the address line. If the program cannot start or
        // prints nothing, address_ stays empty and isUp reports false. The trim matters because
        // readLine keeps the line break.
        if (daemon_.waitForStarted() && daemon_.waitForReadyRead(5000)) {
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        }
    }
    ~PrivateBus() {
        // Connections are dropped while the daemon still runs, and the wait after the kill reaps
        // the process before QProcess is destroyed. Declare the bus before anything that uses its
        // connections, so that it goes last.
        for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished();
    }
    bool isUp() const { return !address_.isEmpty(); }
    // Qt keeps connections in a table for the whole process, keyed by name, so two names give two
    // separate connections to this one daemon. The name is remembered so that the destructor can
    // remove it.
    QDBusConnection connect(const QString& name) {
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

// The account is made of callbacks, so each one captures its own copy of the value. An empty
// optional token stands for no session; timers is left null except where a test fires the time
// limit itself.
std::shared_ptr<NotificationRepository> repositoryOver(const QString& base, std::optional<QString> token,
                                                       std::shared_ptr<SingleShotTimer> timers = nullptr) {
    return std::make_shared<NotificationRepository>(
        NotificationAccount{[base] { return base; }, [token] { return token; }}, std::move(timers));
}

// Runs the task to its end and turns an AppError into its message. A task that succeeds yields "no
// failure", which then shows up in the failed comparison; an exception of another type passes
// through.
QString failureOf(QCoro::Task<NotificationBackendStatus> task) {
    try {
        quillory::test::run(std::move(task));
    } catch (const AppError& error) {
        return error.message();
    }
    return QStringLiteral("no failure");
}

}  // namespace notification_test

using notification_test::FakeNotificationService;
using notification_test::PrivateBus;
using notification_test::ScriptedHandler;
using notification_test::failureOf;
using notification_test::repositoryOver;

class NotificationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row feeds one reply to both channel methods, which want different types: the status is
    // read from text, the request from a bool. So "authorized" gives a status but makes the
    // request throw, and true does the reverse.
    void readsChannelReplies_data() {
        QTest::addColumn<QVariant>("reply");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("permission");  // -1: the call fails
        QTest::addColumn<int>("granted");     // -1: the call fails
        const int unsupported = int(NotificationPermissionStatus::unsupported);
        QTest::newRow("authorized") << QVariant(QStringLiteral("authorized")) << true
                                    << int(NotificationPermissionStatus::authorized) << -1;
        QTest::newRow("denied") << QVariant(QStringLiteral("denied")) << true << int(NotificationPermissionStatus::denied) << -1;
        QTest::newRow("not determined") << QVariant(QStringLiteral("notDetermined")) << true
                                        << int(NotificationPermissionStatus::notDetermined) << -1;
        // Unknown text is not an error. It reads as unsupported, while a value of the wrong type,
        // like the number below, throws StateError.
        QTest::newRow("another word") << QVariant(QStringLiteral("granted")) << true << unsupported << -1;
        QTest::newRow("empty text") << QVariant(QString()) << true << unsupported << -1;
        QTest::newRow("number") << QVariant(3) << true << -1 << -1;
        // Null expects the same results as having no handler, which is why the separate handled
        // column is needed to tell the two rows apart.
        QTest::newRow("null") << QVariant() << true << unsupported << 0;
        QTest::newRow("true") << QVariant(true) << true << -1 << 1;
        QTest::newRow("no handler") << QVariant() << false << unsupported << 0;
    }
    void readsChannelReplies() {
        QFETCH(QVariant, reply);
        QFETCH(bool, handled);
        QFETCH(int, permission);
        QFETCH(int, granted);
        auto handler = std::make_shared<ScriptedHandler>();
        // Left unset for the "no handler" row, so invoke throws NotificationHandlerMissing and the
        // channel has to turn that into unsupported and false.
        if (handled) handler->reply = reply;
        NotificationPlatformChannel channel(handler);
        if (permission < 0) {
            QVERIFY_THROWS_EXCEPTION(StateError, quillory::test::run(channel.getAuthorizationStatus()));
        } else {
            QCOMPARE(int(quillory::test::run(channel.getAuthorizationStatus())), permission);
        }
        if (granted < 0) {
            QVERIFY_THROWS_EXCEPTION(StateError, quillory::test::run(channel.requestAuthorization()));
        } else {
            QCOMPARE(quillory::test::run(channel.requestAuthorization()), granted == 1);
        }
    }

    // Unlike the two queries, which fall back to a quiet result, showing must fail loudly when
    // nothing can show it. QFAIL returns from the slot rather than throwing, so the catch below
    // cannot swallow it.
    void showingWithoutHandlerIsUnsupported() {
        NotificationPlatformChannel channel(nullptr);
        try {
            quillory::test::run(channel.showLocalNotification(QStringLiteral("t"), QStringLiteral("b")));
            QFAIL("no failure");
        } catch (const UnsupportedNotificationError& error) {
            QCOMPARE(error.message(), QStringLiteral("Native notifications are not available."));
        }
    }

    void desktopServiceShowsTheNotification() {
        PrivateBus bus;
        // A machine without dbus-daemon skips this slot instead of failing it.
        if (!bus.isUp()) QSKIP("dbus-daemon did not start");
        QDBusConnection server = bus.connect(QStringLiteral("notification-test-server"));
        QDBusConnection client = bus.connect(QStringLiteral("notification-test-client"));
        QVERIFY(server.isConnected() && client.isConnected());
        auto handler = std::make_shared<platform::DesktopNotificationHandler>(client, QStringLiteral("Quillory"),
                                                                             QStringLiteral("quillory"));
        NotificationPlatformChannel channel(handler);
        // No service yet: the no-handler results.
        QCOMPARE(quillory::test::run(channel.getAuthorizationStatus()), NotificationPermissionStatus::unsupported);
        QVERIFY(!quillory::test::run(channel.requestAuthorization()));

        FakeNotificationService service;
        // The object is registered before the name is claimed, so whoever sees the name owned
        // already finds something answering at the path.
        QVERIFY(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                      QDBusConnection::ExportScriptableSlots));
        QVERIFY(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
        // The same channel that answered unsupported above now answers authorized, so the first
        // result must not be remembered.
        QCOMPARE(quillory::test::run(channel.getAuthorizationStatus()), NotificationPermissionStatus::authorized);
        QVERIFY(quillory::test::run(channel.requestAuthorization()));
        quillory::test::run(channel.showLocalNotification(QStringLiteral("Title"), QStringLiteral("Body")));
        // App name and icon come from the handler's constructor, title and body from the call.
        // Comparing the whole list also proves that the status and permission queries posted
        // nothing.
        QCOMPARE(service.shown, QStringList{QStringLiteral("Quillory|quillory|Title|Body")});
    }

    void readsPushStatus_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");  // empty: the status below
        QTest::addColumn<bool>("apns");
        QTest::addColumn<qint64>("devices");
        QTest::newRow("200 empty") << 200 << QByteArray() << QString() << false << qint64(0);
        // The fractional count is cut, not rounded: 3.9 becomes 3. The number 1 does not count as
        // true, so androidSupported is still expected to be false.
        QTest::newRow("200 filled") << 200
                                    << QByteArray(R"({"apnsConfigured":true,"iosDeviceCount":3.9,"androidSupported":1})")
                                    << QString() << true << qint64(3);
        // A count sent as text is not parsed; "7" reads as 0 and the load still succeeds.
        QTest::newRow("count as text") << 200 << QByteArray(R"({"iosDeviceCount":"7"})") << QString() << false << qint64(0);
        QTest::newRow("500 error only") << 500 << QByteArray(R"({"error":"push off"})") << QStringLiteral("push off") << false
                                        << qint64(0);
        // The failure text is chosen in order: message, then error, then the bare status as "HTTP
        // 500".
        QTest::newRow("500 message first") << 500 << QByteArray(R"({"message":"m","error":"e"})") << QStringLiteral("m")
                                           << false << qint64(0);
        QTest::newRow("500 empty") << 500 << QByteArray() << QStringLiteral("HTTP 500") << false << qint64(0);
    }
    void readsPushStatus() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        QFETCH(bool, apns);
        QFETCH(qint64, devices);
        FakeQuilloryServer server;
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/push/status"), FakeQuilloryServer::answer(status, body));
        // A base ending in "/" still gives one "/" before the path.
        const auto repository = repositoryOver(server.apiBaseUrl() + u'/', QStringLiteral("token-1"));
        if (!failure.isEmpty()) {
            QCOMPARE(failureOf(repository->loadBackendStatus()), failure);
        } else {
            const NotificationBackendStatus read = quillory::test::run(repository->loadBackendStatus());
            QCOMPARE(read.apnsConfigured, apns);
            QCOMPARE(read.iosDeviceCount, devices);
            QVERIFY(!read.androidSupported);
        }
        // Exactly one request, also in the 500 rows, so a failed load is not retried.
        const QList<FakeQuilloryServer::Request> requests = server.requestsTo(QStringLiteral("GET"), QStringLiteral("/push/status"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer token-1"));
    }

    // Covers the ways a load ends without an answer: no session, an address that is refused, and
    // the time limit.
    void pushStatusNeedsSessionAndEnds() {
        FakeQuilloryServer server;
        QCOMPARE(failureOf(repositoryOver(server.apiBaseUrl(), std::nullopt)->loadBackendStatus()),
                 QStringLiteral("Notification push requires a signed-in account."));
        QCOMPARE(failureOf(repositoryOver(server.apiBaseUrl(), QString())->loadBackendStatus()),
                 QStringLiteral("Notification push requires a signed-in account."));
        // Missing and empty tokens are both refused before anything is sent, so the server has
        // seen no request at all.
        QVERIFY(server.requests().isEmpty());
        QVERIFY(failureOf(repositoryOver(QStringLiteral("http://example.org/api"), QStringLiteral("t"))->loadBackendStatus())
                    .contains(QStringLiteral("not allowed")));

        server.enqueue(QStringLiteral("GET"), QStringLiteral("/push/status"), FakeQuilloryServer::neverAnswered());
        auto timers = std::make_shared<quillory::test::FakeSingleShotTimer>();
        const auto repository = repositoryOver(server.apiBaseUrl(), QStringLiteral("t"), timers);
        std::optional<QString> failure;
        // The lambda captures nothing; what it needs comes in as parameters, which are copied into
        // the coroutine frame. The shared pointer there keeps the repository alive until the load
        // has ended.
        const auto loading = [](std::shared_ptr<NotificationRepository> held, std::optional<QString>* out) -> QCoro::Task<void> {
            try {
                QCoro::Task<NotificationBackendStatus> asking = held->loadBackendStatus();
                co_await asking;
            } catch (const AppError& error) {
                *out = error.message();
            }
        };
        // Started but not run to its end here, because the timer has to be fired while the request
        // is still open.
        QCoro::Task<void> running = loading(repository, &failure);
        QVERIFY(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/push/status"), 1));
        // The size is checked first, since QCOMPARE leaves the slot on a mismatch and front() is
        // then never called on an empty list.
        QCOMPARE(timers->pending.size(), std::size_t(1));
        QCOMPARE(timers->pending.front().delay, NotificationRepository::kRequestLimit);
        timers->fireAll();
        // The optional is empty until the catch block has run, so this waits for the failure
        // instead of assuming it arrives within fireAll.
        QTRY_COMPARE(failure, std::optional<QString>(QStringLiteral("No answer in time.")));
        // The held request is let go only after the failure was seen, so the failure can only have
        // come from the timer.
        server.releaseHeld();
    }

    void pageReloadsOnlyAfterSuccess_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("succeeds") << false;
        QTest::newRow("fails") << true;
    }
    void pageReloadsOnlyAfterSuccess() {
        QFETCH(bool, fails);
        auto handler = std::make_shared<ScriptedHandler>();
        handler->reply = QVariant(QStringLiteral("authorized"));
        auto local = std::make_shared<LocalNotificationService>(std::make_shared<NotificationPlatformChannel>(handler));
        QWidget window;
        window.resize(800, 600);
        auto toast = std::make_shared<app::AppToastService>([&window] { return &window; });
        // The window owns the page and deletes it. Without a token the backend part fails before
        // any network use, so the made-up address is never contacted.
        auto* page = new NotificationDevTestPage(local, repositoryOver(QStringLiteral("https://x.invalid"), std::nullopt),
                                                 toast, {}, &window);
        page->resize(800, 600);
        window.show();
        QTRY_VERIFY(!page->isLoading());
        // A failed backend load still leaves a snapshot that carries the error; it does not fail
        // the whole load.
        QVERIFY(page->snapshot() && page->snapshot()->backendError);
        const int loads = page->loads();
        // Set only after the first load has settled, because that load asks the same handler and
        // would fail as well.
        if (fails) handler->failure = std::make_exception_ptr(AppError(QStringLiteral("x"), QStringLiteral("native refused")));
        // Connected before the click, so a signal sent during the click itself is counted too.
        QSignalSpy settled(page, &NotificationDevTestPage::actionSettled);
        QTest::mouseClick(page->localTestButton(), Qt::LeftButton);
        QTRY_COMPARE(settled.size(), 1);
        // The load count separates the outcomes: one more after success, unchanged after a
        // failure, which shows a toast instead. The button must be usable again either way.
        QCOMPARE(page->loads(), fails ? loads : loads + 1);
        QCOMPARE(quillory::test::toastTexts(window).contains(QStringLiteral("native refused")), fails);
        QVERIFY(page->localTestButton()->isEnabled());
    }

    void pageScreenshots_data() {
        QTest::addColumn<QVariant>("reply");
        QTest::addColumn<QString>("picture");
        QTest::newRow("loaded") << QVariant(QStringLiteral("authorized")) << "notification/dev_page_loaded";
        // The number 7 is no status text, so reading the permission throws and the page ends up
        // without a snapshot.
        QTest::newRow("failed") << QVariant(7) << "notification/dev_page_failed";
    }
    void pageScreenshots() {
        QFETCH(QVariant, reply);
        QFETCH(QString, picture);
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        quillory::test::applyProductLook();
        auto handler = std::make_shared<ScriptedHandler>();
        handler->reply = reply;
        auto local = std::make_shared<LocalNotificationService>(std::make_shared<NotificationPlatformChannel>(handler));
        NotificationDevTestPage page(local, repositoryOver(QStringLiteral("https://x.invalid"), std::nullopt), nullptr, {});
        page.resize(900, 640);
        page.show();
        QTRY_VERIFY(!page.isLoading());
        // The reply's type doubles as the expectation: text gives a snapshot, the number gives
        // none. The missing token fails the backend in both rows and so does not decide this.
        QCOMPARE(page.snapshot().has_value(), reply.typeId() == QMetaType::QString);
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(page, picture)));
    }
};

QUILLORY_TEST_CLASS(NotificationTest)
#include "notification_test.moc"

/*
 * Runs the feedback service against an HTTP server on the local machine and checks both directions
 * of the exchange. Each test builds a rig with a signed-in or signed-out session, gives the server
 * a canned reply for a route, and then runs a service call to its end. The outcome is read from
 * the returned tickets, from the exception, or from the requests the server recorded. Routes have
 * to be set before the call that uses them.
 */
#include "feedback_fakes.h"
#include "local_http_server.h"
#include "task_runner.h"
#include "test_registry.h"

#include "features/settings/application/quillory_settings_feedback_service.h"
#include "features/settings/domain/settings_feedback_errors.h"
#include "features/user/domain/user_auth_feature_config.h"

#include <QTest>

using namespace quillory;
using namespace quillory::settings;
using namespace quillory::settings::feedback_test;
using quillory::test::LocalHttpServer;
using quillory::test::run;

namespace {

// Members are built in the order they are declared, so the server already has its address when the
// constructor body puts it into the settings. They are destroyed in reverse, which releases the
// rig's hold on the service before the server goes away.
struct FeedbackServerRig {
    explicit FeedbackServerRig(bool signedIn = true) : session(feedbackSession(signedIn)) {
        user::UserDeploymentSettings settings = user::UserDeploymentSettings::shipped();
        // Both addresses lead to the local server, so the remoteProd environment chosen below
        // cannot send a request elsewhere. The "/api" suffix is why the routes in the tests begin
        // with it.
        settings.developmentApiBaseUrl = server.baseUrl().toString() + QStringLiteral("/api");
        settings.productionApiBaseUrl = settings.developmentApiBaseUrl;
        config = std::make_shared<user::UserAuthFeatureConfig>(user::UserBackendEnvironment::remoteProd, settings,
                                                               QStringLiteral("en"));
        service = std::make_unique<QuillorySettingsFeedbackService>(config, session);
    }

    // The handler keeps copies of the status, body and type, so it stays valid after this call
    // returns and gives the same answer to each request.
    LocalHttpServer::Handler answer(int status, QByteArray body, QByteArray type = "application/json") {
        return [=](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{.status = status, .body = body, .contentType = type};
        };
    }

    LocalHttpServer server;
    std::shared_ptr<user::UserSessionController> session;
    std::shared_ptr<user::UserAuthFeatureConfig> config;
    std::unique_ptr<QuillorySettingsFeedbackService> service;
};

// The exception a task failed with, or none.
template <class T>
std::optional<SettingsFeedbackException> feedbackFailureOf(QCoro::Task<T> task) {
    // An exception of an unrelated type is not caught here and reaches the test, so it cannot be
    // mistaken for success. The failure is returned as a copy because the caught object ends with
    // the handler.
    try {
        run(std::move(task));
    } catch (const SettingsFeedbackException& failure) {
        return failure;
    }
    return std::nullopt;
}

}  // namespace

// Lets the enum serve as a type of test data column. The macro has to stand outside any namespace
// and before the first use of the type in addColumn.
Q_DECLARE_METATYPE(quillory::settings::SettingsFeedbackFailureKind)

class FeedbackServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The status alone picks the kind: 400 and 409 are invalid, 401 is unauthorized, 403 is
    // forbidden, and 402, 404 and 500 fall to server. The text comes from the JSON "error" field
    // or from a plain text body, trimmed in both cases. A blank error counts as no text, and a
    // "message" field is not used.
    void mapsRefusalsToKinds_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<SettingsFeedbackFailureKind>("kind");
        QTest::addColumn<QString>("message");  // empty: none
        QTest::newRow("409 padded error") << 409 << QByteArray("{\"error\":\"  duplicate  \"}")
                                          << QByteArray("application/json") << SettingsFeedbackFailureKind::invalid
                                          << "duplicate";
        QTest::newRow("500 plain text") << 500 << QByteArray("  gateway exploded \n") << QByteArray("text/plain")
                                        << SettingsFeedbackFailureKind::server << "gateway exploded";
        QTest::newRow("404 empty") << 404 << QByteArray() << QByteArray("text/plain")
                                   << SettingsFeedbackFailureKind::server << "";
        QTest::newRow("400 message only") << 400 << QByteArray("{\"message\":\"bad title\"}")
                                          << QByteArray("application/json") << SettingsFeedbackFailureKind::invalid
                                          << "";
        QTest::newRow("401") << 401 << QByteArray("{\"error\":\"expired\"}") << QByteArray("application/json")
                             << SettingsFeedbackFailureKind::unauthorized << "expired";
        QTest::newRow("403") << 403 << QByteArray("{\"error\":\"blocked\"}") << QByteArray("application/json")
                             << SettingsFeedbackFailureKind::forbidden << "blocked";
        QTest::newRow("402") << 402 << QByteArray("{\"error\":\" \"}") << QByteArray("application/json")
                             << SettingsFeedbackFailureKind::server << "";
    }
    void mapsRefusalsToKinds() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(SettingsFeedbackFailureKind, kind);
        QFETCH(QString, message);
        FeedbackServerRig rig;
        // Both routes give the same refusal, since sending a ticket and fetching a list must map
        // it alike.
        rig.server.route(QStringLiteral("POST"), QStringLiteral("/api/feedback"), rig.answer(status, body, contentType));
        rig.server.route(QStringLiteral("GET"), QStringLiteral("/api/feedback/resolved"),
                         rig.answer(status, body, contentType));
        // The conditional evaluates just the chosen branch, so each pass makes one call: submit
        // first, then fetchResolved.
        for (int call = 0; call < 2; ++call) {
            const std::optional<SettingsFeedbackException> failure =
                call == 0 ? feedbackFailureOf(rig.service->submit(QStringLiteral("t"), QStringLiteral("c"),
                                                                  SettingsFeedbackTag::bug))
                          : feedbackFailureOf(rig.service->fetchResolved());
            QVERIFY(failure.has_value());
            QCOMPARE(failure->kind(), kind);
            QCOMPARE(failure->serverMessage().value_or(QString()), message);
            // Tells an absent message from an empty one, which value_or() above turns into the
            // same string.
            QCOMPARE(failure->serverMessage().has_value(), !message.isEmpty());
        }
    }

    void submitsTheTicketWithTheBearerToken() {
        FeedbackServerRig rig;
        // The reply is deliberately not JSON: a 201 is enough for submit to succeed, whatever the
        // body holds.
        rig.server.route(QStringLiteral("POST"), QStringLiteral("/api/feedback"), rig.answer(201, "not json"));
        run(rig.service->submit(QStringLiteral("Crash"), QStringLiteral("It crashed."), SettingsFeedbackTag::bug));
        // The type is left at its default, which the expected body below shows as image/jpeg.
        SettingsFeedbackAttachment shot{.url = QStringLiteral("https://files.example/a.jpg"),
                                        .objectKey = QStringLiteral("k/a.jpg"),
                                        .fileName = QStringLiteral("a.jpg"),
                                        .size = 2048,
                                        .width = 800,
                                        .height = 450};
        run(rig.service->submit(QStringLiteral("Claim"), QStringLiteral("Five stars"),
                                SettingsFeedbackTag::feedbackReward, {shot}));
        const QList<LocalHttpServer::Request> requests = rig.server.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer token-1"));
        QCOMPARE(requests[0].headers.value(QStringLiteral("content-type")), QStringLiteral("application/json"));
        // Bodies are compared byte for byte, so the order of the fields counts too. Without
        // screenshots the "attachments" field is left out instead of being sent as an empty array.
        QCOMPARE(requests[0].body, QByteArray("{\"tag\":\"bug\",\"title\":\"Crash\",\"content\":\"It crashed.\"}"));
        QCOMPARE(requests[1].body,
                 QByteArray("{\"tag\":\"feedback_reward\",\"title\":\"Claim\",\"content\":\"Five stars\",\"attachments\":["
                            "{\"url\":\"https://files.example/a.jpg\",\"objectKey\":\"k/a.jpg\",\"mimeType\":\"image/jpeg\","
                            "\"fileName\":\"a.jpg\",\"size\":2048,\"width\":800,\"height\":450}]}"));
    }

    void resolvedTicketsGoWithoutTheAccount() {
        FeedbackServerRig rig;
        // Entries that are not objects, here 7 and "x", are skipped without spoiling the list,
        // which leaves one ticket of three. Blanks around the id and the reply are trimmed.
        rig.server.route(QStringLiteral("GET"), QStringLiteral("/api/feedback/resolved"),
                         rig.answer(200, "{\"items\":[7,{\"id\":\" t1 \",\"title\":\"Fixed\",\"status\":\"resolved\","
                                         "\"reply\":\" Thanks \",\"repliedAt\":\"2026-01-02\"},\"x\"]}"));
        // Makes sure a token was there to send; otherwise the missing header checked below would
        // prove nothing.
        QVERIFY(rig.session->isAuthenticated());
        const QList<SettingsFeedbackTicket> tickets = run(rig.service->fetchResolved());
        QCOMPARE(tickets.size(), 1);
        QCOMPARE(tickets[0].id, QStringLiteral("t1"));
        QCOMPARE(tickets[0].reply, std::optional<QString>(QStringLiteral("Thanks")));
        QCOMPARE(tickets[0].status, QStringLiteral("resolved"));
        QVERIFY(!rig.server.requests().first().headers.contains(QStringLiteral("authorization")));
    }

    // The signed-out session must be refused before the network is touched. That gives the same
    // kind as a 401 from the server, but without a server message, because nothing was asked.
    void mineNeedsATokenBeforeAnyRequest() {
        FeedbackServerRig rig(false);
        rig.server.route(QStringLiteral("GET"), QStringLiteral("/api/feedback/mine"), rig.answer(200, "{\"items\":[]}"));
        for (int call = 0; call < 2; ++call) {
            const std::optional<SettingsFeedbackException> failure =
                call == 0 ? feedbackFailureOf(rig.service->fetchMine())
                          : feedbackFailureOf(rig.service->submit(QStringLiteral("t"), QStringLiteral("c"),
                                                                  SettingsFeedbackTag::bug));
            QVERIFY(failure.has_value());
            QCOMPARE(failure->kind(), SettingsFeedbackFailureKind::unauthorized);
            QVERIFY(!failure->serverMessage().has_value());
        }
        // The "mine" route would have answered with a valid list, so the refusal can only have
        // come from the service itself, and the empty log confirms it.
        QVERIFY(rig.server.requests().isEmpty());
    }

    // Two bad replies with status 200 end differently. Valid JSON without an "items" array is a
    // failure of kind server, while a body that is not JSON raises SettingsFeedbackFormatError.
    void mineSendsTheTokenAndNeedsAnItemsArray() {
        FeedbackServerRig rig;
        rig.server.route(QStringLiteral("GET"), QStringLiteral("/api/feedback/mine"), rig.answer(200, "{\"list\":[]}"));
        const std::optional<SettingsFeedbackException> failure = feedbackFailureOf(rig.service->fetchMine());
        QVERIFY(failure.has_value());
        QCOMPARE(failure->kind(), SettingsFeedbackFailureKind::server);
        QVERIFY(!failure->serverMessage().has_value());
        QCOMPARE(rig.server.requests().first().headers.value(QStringLiteral("authorization")),
                 QStringLiteral("Bearer token-1"));
        LocalHttpServer::Response notJson{.status = 200, .body = "<html>", .contentType = "text/html"};
        rig.server.route(QStringLiteral("GET"), QStringLiteral("/api/feedback/resolved"),
                         [notJson](const LocalHttpServer::Request&) { return notJson; });
        QVERIFY_THROWS_EXCEPTION(SettingsFeedbackFormatError, run(rig.service->fetchResolved()));
    }

    // Covers the fallbacks for odd fields: the number 5 is not converted and leaves the id empty,
    // a missing type becomes "general", a blank status becomes "open", and a null body becomes an
    // empty string. A blank reply counts as none, so a ticket has a reply only if there is text in
    // it.
    void ticketsTakeTheirDefaults() {
        const SettingsFeedbackTicket ticket = SettingsFeedbackTicket::fromJson(
            json::Json{{"id", 5}, {"title", "  Slow  "}, {"status", "   "}, {"reply", "  "}, {"body", nullptr}});
        QCOMPARE(ticket.id, QString());
        QCOMPARE(ticket.type, QStringLiteral("general"));
        QCOMPARE(ticket.title, QStringLiteral("Slow"));
        QCOMPARE(ticket.status, QStringLiteral("open"));
        QCOMPARE(ticket.body, QString());
        QVERIFY(!ticket.reply.has_value());
    }

    // The server takes the request and never answers, so only the time limit can end the call. It
    // is set before submit and kept at 150 ms so that the test stays short. The result is a
    // network error, not one of the kinds a server reply is mapped to.
    void aSilentServerRunsOutOfTime() {
        FeedbackServerRig rig;
        rig.server.route(QStringLiteral("POST"), QStringLiteral("/api/feedback"), [](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{.ending = LocalHttpServer::Ending::neverAnswer};
        });
        rig.service->setTimeLimit(std::chrono::milliseconds(150));
        QVERIFY_THROWS_EXCEPTION(
            SettingsFeedbackNetworkError,
            run(rig.service->submit(QStringLiteral("t"), QStringLiteral("c"), SettingsFeedbackTag::bug)));
    }

    void anOversizedListIsRefused() {
        FeedbackServerRig rig;
        // The padding alone is one byte over the limit, so the whole body surely exceeds it. The
        // JSON is well formed and has an empty "items" array; without the size check the call
        // would return an empty list and the test would fail.
        const QByteArray body = "{\"items\":[],\"pad\":\"" +
                                QByteArray(QuillorySettingsFeedbackService::kMaxReplyBytes + 1, 'x') + "\"}";
        rig.server.route(QStringLiteral("GET"), QStringLiteral("/api/feedback/resolved"), rig.answer(200, body));
        const std::optional<SettingsFeedbackException> failure = feedbackFailureOf(rig.service->fetchResolved());
        QVERIFY(failure.has_value());
        QCOMPARE(failure->kind(), SettingsFeedbackFailureKind::server);
    }
};

QUILLORY_TEST_CLASS(FeedbackServiceTest)
#include "feedback_service_test.moc"

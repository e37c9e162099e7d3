/*
 * Runs the invitation repository against a local HTTP server and checks both what it sends and how
 * it reads replies. Most tests route an answer by method and path, let run() drive one call to its
 * end, and then look at the result and the recorded request. Fixture ties server, network manager
 * and repository together, answer() builds the replies, and failureOf() turns a thrown
 * InviteRequestError into text to compare. A route has to be set before the call that needs it,
 * and routing the same path again replaces its answer.
 */
#include "invite_reply_fixtures.h"
#include "local_http_server.h"
#include "task_runner.h"
#include "test_registry.h"

#include "features/invite/data/quillory_invite_repository.h"

#include <QNetworkAccessManager>
#include <QTest>

#include <memory>

using namespace quillory::invite;
using quillory::StateError;
using quillory::test::LocalHttpServer;
using quillory::test::run;
namespace replies = quillory::test::invite_replies;

namespace {

// The handler captures copies of its arguments, because it runs later, when a request comes in,
// and the caller's values are gone by then.
LocalHttpServer::Handler answer(int status, QByteArray body, QByteArray contentType = "application/json") {
    return [status, body, contentType](const LocalHttpServer::Request&) {
        LocalHttpServer::Response response;
        response.status = status;
        response.body = body;
        response.contentType = contentType;
        return response;
    };
}

// Server and network come before the repository on purpose: its constructor needs the server's
// address and the manager, and members are initialised in declaration order. It is also destroyed
// first, while both still exist.
struct Fixture {
    Fixture() : repository(network, server.baseUrl().toString()) {}

    // Throws where a test would compare, since the QCOMPARE macro returns without a value and
    // cannot be used in a function that returns one. A second request makes it throw too, so call
    // it before a test sends more.
    LocalHttpServer::Request onlyRequest() const {
        const QList<LocalHttpServer::Request> all = server.requests();
        if (all.size() != 1) {
            throw std::runtime_error("expected exactly one request");
        }
        return all.first();
    }

    LocalHttpServer server;
    QNetworkAccessManager network;
    QuilloryInviteRepository repository;
};

// Only InviteRequestError is caught. Another exception type leaves the test with an error and is
// not mistaken for an expected failure. A call that succeeds gives a marker text, which equals
// none of the expected messages.
template <class T>
QString failureOf(QCoro::Task<T> task) {
    try {
        run(std::move(task));
    } catch (const InviteRequestError& error) {
        return error.message();
    }
    return QStringLiteral("<no failure>");
}

}  // namespace

class QuilloryInviteRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlySecureOrLoopbackBases_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << QStringLiteral("https://api.quillory.example/v1") << true;
        QTest::newRow("loopback http") << QStringLiteral("http://127.0.0.1:8080") << true;
        QTest::newRow("localhost") << QStringLiteral("http://localhost:8080") << true;
        // Same scheme as the two rows above, but the host is not this machine, so the bearer token
        // would travel unencrypted.
        QTest::newRow("plain http") << QStringLiteral("http://api.quillory.example") << false;
        // The scheme alone is not enough: https without a host is refused as well.
        QTest::newRow("no host") << QStringLiteral("https://") << false;
        QTest::newRow("file") << QStringLiteral("file:///tmp") << false;
    }
    // A refused base throws StateError from the constructor, before a request is made.
    void onlySecureOrLoopbackBases() {
        QFETCH(QString, base);
        QFETCH(bool, accepted);
        QNetworkAccessManager network;
        bool built = true;
        try {
            QuilloryInviteRepository repository(network, base);
        } catch (const StateError&) {
            built = false;
        }
        QCOMPARE(built, accepted);
    }

    void inviteMeReadsLenientlyWithTheBearerHeader() {
        Fixture f;
        f.server.route(QStringLiteral("GET"), QStringLiteral("/invite/me"), answer(200, replies::kMeWithoutInviter));
        const InviteMeData me = run(f.repository.fetchInviteMe(QStringLiteral("tok-1")));
        QCOMPARE(me.code, QStringLiteral("QX7K2M"));
        QCOMPARE(me.inviteUrl, std::optional<QString>(QStringLiteral("https://quillory.example/i/QX7K2M")));
        QCOMPARE(me.status, InviteCodeStatus::disabled);  // "ACTIVE" is not "active"
        // The reply holds the text "3".
        QCOMPARE(me.invitedCount, 3);
        QCOMPARE(me.inviter, std::nullopt);  // a numeric user id is no inviter
        const LocalHttpServer::Request request = f.onlyRequest();
        QCOMPARE(request.headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer tok-1"));
        // A GET has no body, so no content type is announced.
        QVERIFY(!request.headers.contains(QStringLiteral("content-type")));

        Fixture g;
        g.server.route(QStringLiteral("GET"), QStringLiteral("/invite/me"), answer(200, replies::kMeWithInviter));
        const InviteMeData bound = run(g.repository.fetchInviteMe(QStringLiteral("t")));
        QCOMPARE(bound.status, InviteCodeStatus::active);
        // The reply says 2.9; the fraction is dropped, not rounded up to 3.
        QCOMPARE(bound.invitedCount, 2);
        QVERIFY(bound.inviter.has_value());
        QCOMPARE(bound.inviter->nickname, std::nullopt);
        // The nickname is blank and reads as none, so the shortId is shown in place of the longer
        // user id.
        QCOMPARE(bound.inviter->displayName(), QStringLiteral("s77"));

        Fixture h;
        // The code is the one field that must be there. The wrong types above are tolerated, but a
        // reply without a code fails the call.
        h.server.route(QStringLiteral("GET"), QStringLiteral("/invite/me"), answer(200, "{\"status\":\"active\"}"));
        QCOMPARE(failureOf(h.repository.fetchInviteMe(QStringLiteral("t"))),
                 QStringLiteral("Missing invite code in invite response."));
    }

    // The failure text is picked in the order message, error, then "HTTP" with the status. A body
    // that is not JSON at all reports the parse error instead.
    void failedStatuses_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");  // empty: the parser's own text, not "HTTP ..."
        QTest::newRow("error field") << 403 << QByteArray("{\"error\":\"forbidden\"}") << QStringLiteral("forbidden");
        QTest::newRow("message before error")
            << 409 << QByteArray("{\"error\":\"x\",\"message\":\"inviter_already_set\"}")
            << QStringLiteral("inviter_already_set");
        QTest::newRow("empty body") << 401 << QByteArray() << QStringLiteral("HTTP 401");
        // Valid JSON but not an object, so there are no fields to look at and the status text is
        // used.
        QTest::newRow("list body") << 500 << QByteArray("[1,2]") << QStringLiteral("HTTP 500");
        QTest::newRow("html body") << 502 << QByteArray("<html>bad gateway</html>") << QString();
    }
    void failedStatuses() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        Fixture f;
        f.server.route(QStringLiteral("GET"), QStringLiteral("/invite/me"), answer(status, body));
        const QString failure = failureOf(f.repository.fetchInviteMe(QStringLiteral("t")));
        if (message.isEmpty()) {
            // The parser's wording is not pinned down, only that it speaks of parsing and does not
            // fall back to the status.
            QVERIFY2(failure.contains(QLatin1String("parse")), qPrintable(failure));
            QVERIFY(!failure.contains(QLatin1String("HTTP")));
        } else {
            QCOMPARE(failure, message);
        }
    }

    void aClosedPortIsANetworkFailure() {
        QNetworkAccessManager network;
        QUrl closed;
        {
            // The inner scope gives a port that was just open and is now closed. The address is
            // kept, and connecting to it is refused.
            LocalHttpServer gone;
            closed = gone.baseUrl();
        }
        QuilloryInviteRepository repository(network, closed.toString());
        try {
            run(repository.fetchRewardPolicy());
            QFAIL("no failure");
        } catch (const InviteRequestError& error) {
            QCOMPARE(error.kind(), InviteRequestError::Kind::network);
        }
        // The calls that never fail answer nothing or invalid instead.
        QCOMPARE(run(repository.fetchRewardSummary(QStringLiteral("t"))), std::nullopt);
        QCOMPARE(run(repository.probeFirstLaunch(QStringLiteral("X1"))), std::nullopt);
        const InviteCodeValidationResult validation =
            run(repository.validateInviteCode(QStringLiteral("ab")));
        QVERIFY(!validation.valid);
        QVERIFY(validation.message.has_value() && !validation.message->isEmpty());
    }

    void setInviterSendsTheIdentifierAndSource() {
        Fixture f;
        f.server.route(QStringLiteral("PUT"), QStringLiteral("/invite/inviter"), answer(200, replies::kBound));
        // The identifier is sent with its blanks as given, unlike resolving and validating, which
        // trim and raise the code.
        const InviteMeData bound = run(f.repository.setInviter(QStringLiteral("tok"), QStringLiteral(" abc "),
                                                               QStringLiteral("clipboard")));
        QCOMPARE(bound.inviter->userId, QStringLiteral("u-1"));
        QCOMPARE(bound.rewardSettlementStatus, std::optional<QString>(QStringLiteral("pending")));
        // The invitation link is optional: the reply leaves it out and the call still succeeds.
        QCOMPARE(bound.inviteUrl, std::nullopt);
        const LocalHttpServer::Request request = f.onlyRequest();
        QCOMPARE(request.body, QByteArray("{\"identifier\":\" abc \",\"source\":\"clipboard\"}"));
        QCOMPARE(request.headers.value(QStringLiteral("content-type")), QStringLiteral("application/json"));
        QCOMPARE(request.headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer tok"));

        Fixture g;
        // A code is enough for reading the account but not here, where a reply without an inviter
        // cannot confirm the binding.
        g.server.route(QStringLiteral("PUT"), QStringLiteral("/invite/inviter"), answer(200, "{\"code\":\"A\"}"));
        QCOMPARE(failureOf(g.repository.setInviter(QStringLiteral("t"), QStringLiteral("A"), QString())),
                 QStringLiteral("Missing inviter in setInviter response."));
        // An empty source leaves the key out of the body altogether.
        QCOMPARE(g.onlyRequest().body, QByteArray("{\"identifier\":\"A\"}"));
    }

    void relationsPage() {
        Fixture f;
        f.server.route(QStringLiteral("GET"), QStringLiteral("/invite/relations"), answer(200, replies::kRelations));
        const InviteRelationsPageData page = run(f.repository.fetchInviteRelations(QStringLiteral("t"), 2));
        // The caller gives only the page number; the page size of 20 is the default.
        QCOMPARE(f.onlyRequest().target, QStringLiteral("/invite/relations?page=2&pageSize=20"));
        QCOMPARE(page.items.size(), 2);  // the number is skipped
        // "yesterday" cannot be read as a time, so the item keeps the epoch as its date instead of
        // failing the page.
        QCOMPARE(page.items[0].createdAt.toMSecsSinceEpoch(), 0);
        // This item has no status, account status or target, and gets the defaults for the first
        // two.
        QCOMPARE(page.items[0].status, QStringLiteral("pending"));
        QCOMPARE(page.items[0].inviteeAccountStatus, QStringLiteral("unknown"));
        QCOMPARE(page.items[0].inviteeName, std::optional<QString>(QStringLiteral("Ash")));
        // The trailing Z means UTC, so the time does not depend on the machine's zone.
        QCOMPARE(page.items[1].createdAt, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
        QCOMPARE(page.items[1].targetTitle, std::optional<QString>(QStringLiteral("Night Owls")));
        QCOMPARE(page.total, 12);
        // Page and page size are not in the reply, so they come from the request.
        QCOMPARE(page.page, 2);
        QCOMPARE(page.pageSize, 20);
    }

    // A missing list is an error and not an empty page. An item that is an object but has no id
    // fails the whole page, whereas an item that is no object at all is just skipped.
    void relationFailures_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("item without id") << QByteArray(replies::kRelationWithoutId)
                                         << QStringLiteral("Missing relation id in invite relation item.");
        QTest::newRow("items as object") << QByteArray("{\"items\":{},\"total\":0}")
                                         << QStringLiteral("Missing invite relations list.");
        QTest::newRow("no items") << QByteArray("{}") << QStringLiteral("Missing invite relations list.");
    }
    void relationFailures() {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        Fixture f;
        f.server.route(QStringLiteral("GET"), QStringLiteral("/invite/relations"), answer(200, body));
        QCOMPARE(failureOf(f.repository.fetchInviteRelations(QStringLiteral("t"), 1)), message);
    }

    void rewardPolicyAndSummary() {
        Fixture f;
        f.server.route(QStringLiteral("GET"), QStringLiteral("/invite/reward-policy"), answer(200, replies::kPolicy));
        const InviteRewardPolicy policy = run(f.repository.fetchRewardPolicy());
        // The policy is asked for without a token, so it can be read before sign-in.
        QVERIFY(!f.onlyRequest().headers.contains(QStringLiteral("authorization")));
        QVERIFY(policy.enabled);
        QCOMPARE(policy.events.size(), size_t(3));
        // The events keep the order of the reply. QJsonObject sorts its keys and would put
        // first_payment first, so reading them through it alone would lose this order.
        QCOMPARE(policy.events[0].first, QStringLiteral("register"));
        QCOMPARE(policy.events[1].first, QStringLiteral("first_publish"));
        QCOMPARE(policy.events[2].first, QStringLiteral("first_payment"));
        QCOMPARE(policy.events[0].second.inviteeAmount, 2.5);
        // The cap of the register event, sent as the text "30".
        QCOMPARE(policy.registerCap(), std::optional<double>(30.0));
        // "many" is no number, so this event has no cap, which is not the same as a cap of zero.
        QCOMPARE(policy.events[2].second.inviterCap, std::nullopt);

        Fixture g;
        g.server.route(QStringLiteral("GET"), QStringLiteral("/invite/reward-progress"),
                       answer(200, replies::kPolicyEnabledAsText));
        const InviteRewardProgressData progress = run(g.repository.fetchRewardProgress(QStringLiteral("t")));
        // Amounts may come as text, but the switch may not: "true" in quotes leaves the rewards
        // off. The list in place of the events gives none.
        QVERIFY(!progress.rewardPolicy.enabled);
        QVERIFY(progress.rewardPolicy.events.empty());
        g.server.route(QStringLiteral("GET"), QStringLiteral("/invite/reward-progress"),
                       answer(200, "{\"progress\":[1]}"));
        // A progress of the wrong type fails the call. Only the fact of a failure is checked, not
        // its text.
        QVERIFY(failureOf(g.repository.fetchRewardProgress(QStringLiteral("t"))) != QStringLiteral("<no failure>"));

        Fixture h;
        h.server.route(QStringLiteral("GET"), QStringLiteral("/invite/reward-summary"), answer(200, replies::kSummary));
        // The third value is not in the reply and defaults to 0.
        QCOMPARE(run(h.repository.fetchRewardSummary(QStringLiteral("t"))),
                 std::optional<InviteRewardSummary>(InviteRewardSummary{12.5, 3, 0}));
        // Without the known parts the answer is none, not a summary of zeros, which would look
        // like a real balance.
        h.server.route(QStringLiteral("GET"), QStringLiteral("/invite/reward-summary"), answer(200, "{\"other\":1}"));
        QCOMPARE(run(h.repository.fetchRewardSummary(QStringLiteral("t"))), std::nullopt);
        // The body is the good one from above, so it is the status alone that makes the answer
        // none.
        h.server.route(QStringLiteral("GET"), QStringLiteral("/invite/reward-summary"), answer(500, replies::kSummary));
        QCOMPARE(run(h.repository.fetchRewardSummary(QStringLiteral("t"))), std::nullopt);
    }

    // A missing settlement, or one that is not an object, counts as pending. A number is turned
    // into its text, so 2 becomes "2".
    void settlementStatus_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty object") << QByteArray("{}") << QStringLiteral("pending");
        QTest::newRow("settled") << QByteArray("{\"rewardSettlement\":{\"status\":\"settled\"}}")
                                 << QStringLiteral("settled");
        QTest::newRow("numeric") << QByteArray("{\"rewardSettlement\":{\"status\":2}}") << QStringLiteral("2");
        QTest::newRow("not an object") << QByteArray("{\"rewardSettlement\":\"settled\"}") << QStringLiteral("pending");
    }
    void settlementStatus() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        Fixture f;
        f.server.route(QStringLiteral("POST"), QStringLiteral("/invite/reward-settle"), answer(200, body));
        QCOMPARE(run(f.repository.retryInviteRewardSettlement(QStringLiteral("t"))), expected);
        // An empty JSON object is sent, not an empty body.
        QCOMPARE(f.onlyRequest().body, QByteArray("{}"));
    }

    void resolveAndValidatePrepareTheCode() {
        Fixture f;
        f.server.route(QStringLiteral("GET"), QStringLiteral("/invite/resolve"),
                       answer(200, "{\"valid\":\"true\",\"kind\":\"community\",\"communityName\":\"Owls\"}"));
        const InviteResolveData resolved = run(f.repository.resolveInvite(QStringLiteral(" ab c&d ")));
        QVERIFY(!resolved.valid);  // only the boolean true counts
        QCOMPARE(resolved.kind, QStringLiteral("community"));
        // Trimmed, raised to upper case and percent-encoded, in that order. A bare & would end the
        // value and leave the server with "AB C".
        QCOMPARE(f.onlyRequest().target, QStringLiteral("/invite/resolve?code=AB%20C%26D"));
        QCOMPARE(run(f.repository.resolveInvite(QStringLiteral("  "))), InviteResolveData{});
        // Still one request: the blank code above was answered with a default result without
        // asking the server.
        QCOMPARE(f.server.requests().size(), 1);

        Fixture g;
        // Here the error field wins over the message, the other way round from the failed statuses
        // above, so the caller gets invite_code_not_found and not the generic text. A refusal by
        // the server is also a result here, not an exception.
        g.server.route(QStringLiteral("POST"), QStringLiteral("/invite/validate"),
                       answer(422, "{\"error\":\"invite_code_not_found\",\"message\":\"generic\"}"));
        QCOMPARE(run(g.repository.validateInviteCode(QStringLiteral(" qx7k2m "))),
                 (InviteCodeValidationResult{false, QStringLiteral("invite_code_not_found")}));
        QCOMPARE(g.onlyRequest().body, QByteArray("{\"code\":\"QX7K2M\"}"));
        QVERIFY(!g.onlyRequest().headers.contains(QStringLiteral("authorization")));
        // The routed reply would give invite_code_not_found, so this text about an empty code
        // comes from the client itself.
        QCOMPARE(run(g.repository.validateInviteCode(QString())),
                 (InviteCodeValidationResult{false, QStringLiteral("邀请码不能为空。")}));
        // With nothing usable in the body the result carries a fixed text that the validation
        // failed, not "HTTP 500".
        g.server.route(QStringLiteral("POST"), QStringLiteral("/invite/validate"), answer(500, QByteArray()));
        QCOMPARE(run(g.repository.validateInviteCode(QStringLiteral("A"))),
                 (InviteCodeValidationResult{false, QStringLiteral("邀请码校验失败。")}));
        g.server.route(QStringLiteral("POST"), QStringLiteral("/invite/validate"), answer(200, "{\"valid\":true}"));
        QCOMPARE(run(g.repository.validateInviteCode(QStringLiteral("A"))),
                 (InviteCodeValidationResult{true, {}}));
    }

    void probeAndShareCode() {
        Fixture f;
        f.server.route(QStringLiteral("POST"), QStringLiteral("/attribution/first-launch"),
                       answer(200, "{\"candidateCode\":\" qx7k2m \"}"));
        // The candidate is trimmed but keeps its case; raising it is left to later steps such as
        // validateInviteCode.
        QCOMPARE(run(f.repository.probeFirstLaunch(QStringLiteral("Pro"))),
                 std::optional<QString>(QStringLiteral("qx7k2m")));
        QCOMPARE(f.onlyRequest().body, QByteArray("{\"model\":\"Pro\"}"));
        // A code in the body does not count when the status reports a failure.
        f.server.route(QStringLiteral("POST"), QStringLiteral("/attribution/first-launch"),
                       answer(503, "{\"candidateCode\":\"QX7K2M\"}"));
        QCOMPARE(run(f.repository.probeFirstLaunch(QStringLiteral("Pro"))), std::nullopt);

        Fixture g;
        // The route is given in decoded form while the recorded target below stays encoded. The
        // %2F there keeps the slash inside the id; unencoded it would split the id into two path
        // segments.
        g.server.route(QStringLiteral("GET"), QStringLiteral("/community/a/b share/share-code"),
                       answer(200, "{\"code\":\"OWL123\",\"communityName\":\"Owls\"}"));
        const CommunityShareCodeData share =
            run(g.repository.fetchCommunityShareCode(QStringLiteral("t"), QStringLiteral("a/b share")));
        QCOMPARE(g.onlyRequest().target, QStringLiteral("/community/a%2Fb%20share/share-code"));
        QCOMPARE(share.code, QStringLiteral("OWL123"));
        g.server.route(QStringLiteral("GET"), QStringLiteral("/community/c1/share-code"), answer(200, "{}"));
        // As with the personal code, an object without a code is a failure even with status 200.
        QCOMPARE(failureOf(g.repository.fetchCommunityShareCode(QStringLiteral("t"), QStringLiteral("c1"))),
                 QStringLiteral("Missing share code in response."));
    }

    void aDeclaredCharacterSetIsHonoured() {
        Fixture f;
        // In Latin-1 the é is the single byte E9, which is not valid UTF-8 before a quotation
        // mark. Reading it correctly therefore depends on the declared character set. The code
        // uses a JSON escape, which is plain ASCII either way.
        QByteArray latin1 = QStringLiteral("{\"code\":\"C\\u00f6DE\",\"inviteUrl\":\"x\u00e9\"}").toLatin1();
        f.server.route(QStringLiteral("GET"), QStringLiteral("/invite/me"),
                       answer(200, latin1, "application/json; charset=ISO-8859-1"));
        const InviteMeData me = run(f.repository.fetchInviteMe(QStringLiteral("t")));
        QCOMPARE(me.inviteUrl, std::optional<QString>(QStringLiteral("x\u00e9")));
    }

    // The connection opens but no reply ever comes. The limit of 50 ms is passed to the
    // constructor to keep the test short, and running into it is reported as the same kind as a
    // refused connection.
    void aStalledServerIsANetworkFailureAfterTheTimeLimit() {
        LocalHttpServer server;
        server.route(QStringLiteral("GET"), QStringLiteral("/invite/reward-policy"), [](const LocalHttpServer::Request&) {
            LocalHttpServer::Response response;
            response.ending = LocalHttpServer::Ending::neverAnswer;
            return response;
        });
        QNetworkAccessManager network;
        QuilloryInviteRepository repository(network, server.baseUrl().toString(), std::chrono::milliseconds(50));
        try {
            run(repository.fetchRewardPolicy());
            QFAIL("no failure");
        } catch (const InviteRequestError& error) {
            QCOMPARE(error.kind(), InviteRequestError::Kind::network);
        }
    }

    // The base is given as a function here, so a changed server address takes effect with the next
    // request and needs no new repository.
    void theBaseIsReadForEachRequest() {
        LocalHttpServer first;
        LocalHttpServer second;
        for (LocalHttpServer* server : {&first, &second}) {
            server->route(QStringLiteral("GET"), QStringLiteral("/invite/reward-policy"), answer(200, "{}"));
        }
        QString base = first.baseUrl().toString();
        QNetworkAccessManager network;
        // Captures base by reference, so the assignments below are seen. The string is declared
        // before the repository and outlives it.
        QuilloryInviteRepository repository(network, std::function<QString()>([&base] { return base; }));
        run(repository.fetchRewardPolicy());
        base = second.baseUrl().toString();
        run(repository.fetchRewardPolicy());
        QCOMPARE(first.requests().size(), 1);
        QCOMPARE(second.requests().size(), 1);
        base = QStringLiteral("http://example.test");
        // A bad address from the function shows up only when a request is made, and then as an
        // InviteRequestError, which failureOf can catch, not as the constructor's StateError.
        QCOMPARE(failureOf(repository.fetchRewardPolicy()).startsWith(u"The invitation API must be an https address"), true);
        // The count has not moved: the refused address did not make the call fall back to the last
        // good server.
        QCOMPARE(second.requests().size(), 1);
    }
};

QUILLORY_TEST_CLASS(QuilloryInviteRepositoryTest)
#include "quillory_invite_repository_test.moc"

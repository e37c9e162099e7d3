/*
 * Runs the product's own repositories and clients against a DevelopmentServer started inside the
 * test, so the requests they send and the replies they parse are checked together. A Walk starts
 * the server, signs the author in and holds the shared client and network manager; a test then
 * builds the repository it needs from those parts. The log is a second source of evidence: the
 * server writes its lines into ToldLines, and the fault tests look there for what was sent. The
 * last tests need no signed-in client and call the fault parser, the log formatter and the
 * server's constructor directly.
 */
#include "development_server.h"
#include "fake_single_shot_timer.h"
#include "fake_social_account_routes.h"
#include "task_runner.h"
#include "test_registry.h"

#include "features/ai/data/backend_ai_service.h"
#include "features/ai/domain/ai_gateway_results.h"
#include "features/call_for_works/data/quillory_call_repository.h"
#include "features/community/data/quillory_community_repository.h"
#include "features/community/domain/community_alliance_mode.h"
#include "features/invite/data/quillory_growth_repository.h"
#include "features/invite/data/quillory_invite_repository.h"
#include "features/message/data/quillory_message_repository.h"
#include "features/online_store/domain/online_store_work_item.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/submission/data/quillory_submission_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/quillory_checkin_repository.h"
#include "features/wallet/data/quillory_cash_repository.h"
#include "features/wallet/data/quillory_wallet_repository.h"
#include "platform/preferences/preference_store.h"

#include <QMutex>
#include <QNetworkAccessManager>
#include <QTest>

using namespace quillory;
using quillory::test::DevelopmentFault;
using quillory::test::DevelopmentServer;

namespace {

// What the server told its log, read from the test's thread.
struct ToldLines {
    // Guards lines, which the server appends to while the test's thread searches it. Both sink's
    // lambda and contains() take it.
    QMutex mutex;
    QStringList lines;

    // The returned function keeps a pointer to this object, so the object must outlive whoever
    // holds the function and must stay at the same address.
    std::function<void(const QString&)> sink() {
        return [this](const QString& line) {
            QMutexLocker lock(&mutex);
            lines.append(line);
        };
    }
    // Matches a part of a single line, so an expected text may leave out how the line goes on. It
    // can't be const, because it locks the mutex.
    bool contains(const QString& part) {
        QMutexLocker lock(&mutex);
        return std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) { return line.contains(part); });
    }
};

// A signed-in product against the development server, with the real clients of every road.
struct Walk {
    // Each initialiser uses members set up before it: the server takes told's sink, the session
    // reads server.social(), and the client shares the session's config and tokens. Port 0 lets
    // the system pick a free port, so several walks don't compete for one.
    explicit Walk(QList<DevelopmentFault> faults = {})
        : server({.port = 0, .faults = std::move(faults), .log = told.sink()}),
          session(server.social()),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          network(std::make_shared<QNetworkAccessManager>()) {
        // A failed sign-in throws because a QVERIFY in a constructor would by default only return
        // from the constructor, and the test would go on without a signed-in author.
        if (!test::run(session.controller->signInWithPassword(QStringLiteral("author@example.org"),
                                                               QStringLiteral("any password")))) {
            throw std::runtime_error("the development server did not sign the author in");
        }
    }
    // For the repositories that take a token with every call. Those built on client don't need it,
    // since the client was given the session's tokens.
    QString token() { return server.social().accessToken(); }

    // Declared before server on purpose: members are built in this order and destroyed in reverse,
    // so the sink is ready when the server starts and still there while it shuts down.
    ToldLines told;
    DevelopmentServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QNetworkAccessManager> network;
};

// The text sent for AI analysis. The evidence in the reply must be found in it word for word.
const QString kChapter = QStringLiteral("雾港的灯塔已经亮了十年。\n罗站在码头上，看着渡船从雾里回来。");

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself but fills
// the rows for the slot of the same name without the ending.
class DevelopmentServerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each name here needs a branch of the same spelling in answersEachRoadsFirstRequest; a name
    // without one ends in its last else and fails. The name is also the row's tag, so a single
    // road can be run alone.
    void answersEachRoadsFirstRequest_data() {
        QTest::addColumn<QString>("road");
        for (const char* road : {"account", "check-in", "AI analysis", "messages", "unread counts", "conversations",
                                 "invitations", "growth", "credit wallet", "credit ledger", "cash wallet",
                                 "withdrawals", "calls", "submissions", "academies", "store"}) {
            QTest::newRow(road) << QString::fromLatin1(road);
        }
    }

    // Each road's first request, made by the product's own client, reads as
    // the product expects it: one contract with the tests' fakes.
    void answersEachRoadsFirstRequest() {
        QFETCH(QString, road);
        // Built anew for each row, so a road that changes something, such as withdrawals, does so
        // on a server of its own.
        Walk walk;
        if (road == u"account") {
            // Nothing is requested here: the sign-in in Walk's constructor was this road's
            // request, and this reads the state it left in the controller.
            const auto& identity = walk.session.controller->state().identity;
            QVERIFY(identity.has_value());
            QCOMPARE(identity->email, QStringLiteral("author@example.org"));
            QVERIFY(identity->cashWalletEligible);
        } else if (road == u"check-in") {
            user::QuilloryCheckinRepository checkins(walk.session.config);
            const std::optional<user::CheckinStatus> status = test::run(checkins.fetchStatus(walk.token()));
            QVERIFY(status.has_value());
            QVERIFY(status->canClaim);
            QCOMPARE(status->reward, 5);
        } else if (road == u"AI analysis") {
            // The token provider is a coroutine lambda. Its captured token lives in the lambda
            // object and not in the coroutine's frame, so that object has to exist until the task
            // has finished.
            ai::BackendAiService service(walk.server.apiBaseUrl(), [token = walk.token()]() -> QCoro::Task<std::optional<QString>> {
                co_return token;
            });
            const ai::AiJsonResult result = test::run(service.analyzeJson(
                {ai::ChatMessage{QStringLiteral("user"), QStringLiteral("Analyse this chapter.\n") + kChapter}},
                QStringLiteral("standard")));
            // A missing quote becomes an empty string, which the next check rejects. Without that
            // check the test would pass on no evidence, because every string contains the empty
            // one.
            const QString evidence = json::toQString(result.data["characters"][0].value("evidence", std::string()));
            QVERIFY(!evidence.isEmpty());
            QVERIFY2(kChapter.contains(evidence), qPrintable(evidence));
        } else if (road == u"messages") {
            message::QuilloryMessageRepository messages(walk.client);
            const message::MessagePage page = test::run(messages.fetchMessages(
                message::MessageQuery{.start = 0, .limit = 20, .type = message::MessageType::Trend, .toId = std::nullopt}));
            QVERIFY(!page.items.isEmpty());
            QCOMPARE(page.items.first().type, message::MessageType::Trend);
        } else if (road == u"unread counts") {
            message::QuilloryMessageRepository messages(walk.client);
            QVERIFY(test::run(messages.fetchUnreadCountByType(message::MessageType::Notification,
                                                               test::developmentUserId())) > 0);
        } else if (road == u"conversations") {
            message::QuilloryMessageRepository messages(walk.client);
            const message::MessageConversationPage page = test::run(messages.fetchPrivateConversations());
            QVERIFY(!page.items.isEmpty());
            QVERIFY(!page.items.first().peerName.isEmpty());
        } else if (road == u"invitations") {
            // Takes the network manager itself and not the shared pointer, so walk must outlive
            // this repository. Being declared first, it does.
            invite::QuilloryInviteRepository invitations(*walk.network, walk.server.apiBaseUrl());
            const invite::InviteMeData me = test::run(invitations.fetchInviteMe(walk.token()));
            QCOMPARE(me.code, QStringLiteral("QX7K2M"));
        } else if (road == u"growth") {
            const auto growth = invite::growthRepositoryFromClient(walk.client);
            const std::optional<invite::GrowthSummary> summary = test::run(growth->fetchMe());
            QVERIFY(summary.has_value());
            QCOMPARE(summary->levelTitleKey, QStringLiteral("growth.level.b"));
        } else if (road == u"credit wallet") {
            wallet::QuilloryWalletRepository wallet(walk.session.config, walk.network);
            const std::optional<wallet::WalletBalance> balance = test::run(wallet.fetchBalance(walk.token()));
            QVERIFY(balance.has_value());
        } else if (road == u"credit ledger") {
            wallet::QuilloryWalletRepository wallet(walk.session.config, walk.network);
            const wallet::WalletLedgerPage page =
                test::run(wallet.fetchLedger(walk.token(), wallet::WalletLedgerDirection::all));
            // The call names no page size, so the exact count pins what a plain first request
            // brings back.
            QCOMPARE(page.items.size(), 20);
        } else if (road == u"cash wallet") {
            wallet::QuilloryCashRepository cash(walk.session.config, walk.network);
            const std::optional<wallet::CashSummary> summary = test::run(cash.fetchSummary(walk.token()));
            QVERIFY(summary.has_value());
            QVERIFY(summary->withdraw.canSubmit);
        } else if (road == u"withdrawals") {
            wallet::QuilloryCashRepository cash(walk.session.config, walk.network);
            // Sent twice with the same key, k-1, as a client does when it repeats a request after
            // losing the reply. The second call must return the first withdrawal's id and not
            // create another. The amount is in fen, so 20000 is 200 yuan.
            const wallet::CashWithdrawRequest sent = test::run(
                cash.submitWithdraw(walk.token(), 20000, QStringLiteral("Bank 6222"), std::nullopt, QStringLiteral("k-1")));
            const wallet::CashWithdrawRequest again = test::run(
                cash.submitWithdraw(walk.token(), 20000, QStringLiteral("Bank 6222"), std::nullopt, QStringLiteral("k-1")));
            QCOMPARE(again.id, sent.id);
            // The history is expected to begin with the withdrawal just made.
            QCOMPARE(test::run(cash.fetchWithdrawHistory(walk.token())).first().id, sent.id);
        } else if (road == u"calls") {
            calls::QuilloryCallRepository board(walk.client);
            const calls::CallPage page = test::run(board.listCalls(calls::CallFilter{}));
            QVERIFY(!page.items.isEmpty());
            QVERIFY(!test::run(board.loadDictionary()).isEmpty());
        } else if (road == u"submissions") {
            submission::QuillorySubmissionRepository submissions(walk.client,
                                                                 std::make_shared<platform::MemoryPreferenceStore>());
            const auto page = test::run(submissions.listSubmissions(std::nullopt, 100, true));
            // An exact count: adding or removing a submission in the server's data means changing
            // this number too.
            QCOMPARE(page.items.size(), 3);
        } else if (road == u"academies") {
            const auto academies = community::QuilloryCommunityRepository::create(walk.client, social::SocialMockMode{});
            QCOMPARE(test::run(academies->listMineCommunities(20)).items.size(), 2);
            QVERIFY(!test::run(academies->listPublicCommunities(community::CommunityAllianceMode::latest, 1, 20))
                         .items.isEmpty());
        } else if (road == u"store") {
            // This road has no repository in between: the test sends the query itself, and the
            // product's part is the client and the parsing in fromJson.
            const json::Json answer = test::run(walk.client->getJson(QStringLiteral("/social/store"),
                                                                     {{QStringLiteral("take"), 5}}));
            const online_store::OnlineStoreWorkItem work = online_store::OnlineStoreWorkItem::fromJson(answer["items"][0]);
            QVERIFY(!work.title.isEmpty());
        } else {
            // Reached when a row was added to the data without a branch here.
            QFAIL("no such road");
        }
    }

    // Two AI runs in a row report two balances: each reply charges its point.
    void eachAiReplyReportsTheBalanceAfterItsCharge() {
        Walk walk;
        ai::BackendAiService service(walk.server.apiBaseUrl(), [token = walk.token()]() -> QCoro::Task<std::optional<QString>> {
            co_return token;
        });
        const QList<ai::ChatMessage> asked{
            ai::ChatMessage{QStringLiteral("user"), QStringLiteral("Analyse this chapter.\n") + kChapter}};
        const ai::AiJsonResult first = test::run(service.analyzeJson(asked, QStringLiteral("standard")));
        // Repeats the same question on purpose, to show that a repeated question is charged as
        // well.
        const ai::AiJsonResult second = test::run(service.analyzeJson(asked, QStringLiteral("standard")));
        QVERIFY(first.billing.has_value() && second.billing.has_value());
        QCOMPARE(first.billing->billedUnits, 1.0);
        QCOMPARE(second.billing->billedUnits, 1.0);
        // If the first reply reports 80, the second must report 79. Comparing optionals uses plain
        // equality, without the tolerance QCOMPARE has for doubles; whole points are exact in a
        // double.
        QCOMPARE(second.billing->balance, std::optional<double>(*first.billing->balance - 1));
    }

    // The fault text reads as method, path and status. parse returns an optional that is
    // dereferenced at once, so the text must be one it accepts; readsFaultRoutes covers those it
    // refuses.
    void scriptedFaultChangesOnlyItsRoute() {
        Walk walk({*DevelopmentFault::parse(DevelopmentFault::Kind::fail, QStringLiteral("GET /growth/me=503"))});
        try {
            test::run(walk.client->getJson(QStringLiteral("/growth/me"), {}, true));
            QFAIL("the failure was not sent");
        } catch (const social::SocialApiException& error) {
            // The scripted status must reach the caller unchanged. Only SocialApiException is
            // caught, so a failure of another type also fails the test.
            QCOMPARE(error.statusCode(), std::optional<int>(503));
        }
        // The rest of the road still answers.
        QVERIFY(test::run(walk.client->getJson(QStringLiteral("/growth/rules"))).contains("rules"));
        // A scripted failure is logged with the status that was sent.
        QVERIFY(walk.told.contains(QStringLiteral("GET /growth/me 503")));
    }

    // The fault names no method, so it holds any request to this path, here for one second. The
    // test doesn't measure time: it checks that the balance still arrives and that the log reports
    // the hold.
    void heldRequestIsAnsweredLate() {
        Walk walk({*DevelopmentFault::parse(DevelopmentFault::Kind::hold, QStringLiteral("/wallet/balance=1"))});
        wallet::QuilloryWalletRepository wallet(walk.session.config, walk.network);
        QVERIFY(test::run(wallet.fetchBalance(walk.token())).has_value());
        QVERIFY(walk.told.contains(QStringLiteral("GET /wallet/balance 200 (held 1 s)")));
    }

    // The server acts on a dropped request: the client fails, the withdrawal stands.
    void droppedRequestWasActedOn() {
        // A drop has no value after the path, unlike a failure's status or a hold's seconds.
        Walk walk({*DevelopmentFault::parse(DevelopmentFault::Kind::dropAfterSend, QStringLiteral("POST /cash/withdraw"))});
        wallet::QuilloryCashRepository cash(walk.session.config, walk.network);
        QVERIFY_THROWS_EXCEPTION(std::exception, test::run(cash.submitWithdraw(walk.token(), 20000,
                                                                               QStringLiteral("Bank 6222"),
                                                                               std::nullopt, QStringLiteral("k-7"))));
        // The fault is tied to the POST route, so this read gets its answer and shows the
        // withdrawal that the client saw fail.
        QCOMPARE(test::run(cash.fetchWithdrawHistory(walk.token())).first().amountFen, 20000);
        // The 201 shows that the request was carried out before its reply was dropped.
        QVERIFY(walk.told.contains(QStringLiteral("POST /cash/withdraw 201 (dropped) auth Idempotency-Key=k-7")));
    }

    // Rows with read false expect parse to refuse the text; their method, path and matches are
    // fillers that readsFaultRoutes never looks at.
    void readsFaultRoutes_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("matches");
        const int fail = int(DevelopmentFault::Kind::fail);
        const int hold = int(DevelopmentFault::Kind::hold);
        const int drop = int(DevelopmentFault::Kind::dropAfterSend);
        QTest::newRow("any method") << fail << "/growth/me=503" << true << "POST" << "/growth/me" << true;
        // The method is written in lower case here and must still match GET.
        QTest::newRow("its method") << fail << "get /growth/me=404" << true << "GET" << "/growth/me" << true;
        QTest::newRow("another method") << fail << "GET /growth/me=404" << true << "POST" << "/growth/me" << false;
        // A part beginning with a colon stands for exactly one segment: :id accepts c1, but the
        // next row's c1/x is one segment too many.
        QTest::newRow("a segment") << drop << "/social/call/:id" << true << "GET" << "/social/call/c1" << true;
        QTest::newRow("not a longer path") << drop << "/social/call/:id" << true << "GET" << "/social/call/c1/x" << false;
        QTest::newRow("not a shorter path") << fail << "/growth/me/ledger=500" << true << "GET" << "/growth/me" << false;
        QTest::newRow("a hold") << hold << "/cash/summary=3" << true << "GET" << "/cash/summary" << true;
        // A well-formed number is not enough: a failure with a success status is refused.
        QTest::newRow("a success is no failure") << fail << "/growth/me=200" << false << "" << "" << false;
        QTest::newRow("no status") << fail << "/growth/me" << false << "" << "" << false;
        QTest::newRow("no seconds") << hold << "/growth/me=soon" << false << "" << "" << false;
        // A drop needs no value, so the missing leading slash is the only reason to refuse this
        // one.
        QTest::newRow("no path") << drop << "growth" << false << "" << "" << false;
    }

    void readsFaultRoutes() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(bool, matches);
        const std::optional<DevelopmentFault> fault = DevelopmentFault::parse(DevelopmentFault::Kind(kind), text);
        QCOMPARE(fault.has_value(), read);
        // Matching is checked only when there is a fault to ask; the line above has already
        // settled whether there should be one.
        if (fault) QCOMPARE(fault->matches(method, path), matches);
    }

    // The log names what came and never a secret: no token, no password.
    void logLineMasksSecrets() {
        test::FakeQuilloryServer::Request request;
        request.method = QStringLiteral("POST");
        request.path = QStringLiteral("/auth/login");
        request.headers.insert(QStringLiteral("authorization"), QStringLiteral("Bearer secret-token"));
        request.headers.insert(QStringLiteral("idempotency-key"), QStringLiteral("op-1"));
        // One secret lies at the top level and one inside a nested object, so masking has to go
        // through the whole body. The email is expected to stay readable.
        request.body = R"({"email":"author@example.org","password":"hunter2","nested":{"refreshToken":"r-9"}})";
        test::LocalHttpServer::Response reply;
        reply.status = 200;
        // Called on the class, so no server has to be started.
        const QString line = DevelopmentServer::logLine(request, reply);
        // Compares the whole line, so an extra header or field in the log fails too. The token
        // shrinks to the word auth, while the idempotency key is written out in full.
        QCOMPARE(line, QStringLiteral(R"(POST /auth/login 200 auth Idempotency-Key=op-1 )"
                                      R"({"email":"author@example.org","password":"***","nested":{"refreshToken":"***"}})"));
    }

    void aRestartKeepsItsAddress() {
        QString first;
        int port = 0;
        {
            // The inner block destroys this server before the next one starts, which frees the
            // port for it.
            DevelopmentServer server({});
            first = server.apiBaseUrl();
            port = QUrl(first).port();
        }
        // Asks for the port read from the first address; the whole base URL must then come out the
        // same.
        DevelopmentServer again({.port = port, .faults = {}, .log = {}});
        QCOMPARE(again.apiBaseUrl(), first);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the code moc generates for it has to be
// included after it, as the next line does.
QUILLORY_TEST_CLASS(DevelopmentServerTest)
#include "development_server_test.moc"

/*
 * Runs QuilloryCallRepository against a fake server and checks the requests it sends, the values
 * it builds from the answers and the failures it raises. RepositoryRig joins server, test session,
 * social client and repository and scripts default answers for the /social/call routes. Its
 * perform() turns an operation name from a data row into a repository call and a short text to
 * compare. Each test builds its own rig, so requests and sign-in never carry over from one row to
 * the next. Tests with special answers register them on the rig's server before they call the
 * repository.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "task_runner.h"

#include "features/call_for_works/data/quillory_call_repository.h"
#include "features/social_core/data/quillory_social_client.h"

#include <QTest>

using namespace quillory;
using namespace quillory::calls;
using test::FakeSocialServer;

namespace call_repository_test {

// A minimal call object. The id is the only part that varies, and the tests recognise the parsed
// call by it.
json::Json callJson(const QString& id) {
    return json::Json{{"id", json::toUtf8(id)}, {"title", "征稿"}, {"isFavorited", true}};
}

// A repository on top of its own fake backend. It starts signed out; a test that needs an account
// calls signIn() first.
struct RepositoryRig {
    RepositoryRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(std::make_shared<QuilloryCallRepository>(client)) {
        // One handler serves all routes below, so the order of the checks matters. GET
        // /social/call/dictionary and /social/call/mine also fit the /social/call/:id pattern and
        // would get a single item if they fell through to the last line.
        const auto answer = [](const FakeSocialServer::Request& request, int) {
            if (request.path.endsWith(u"/dictionary")) return FakeSocialServer::ok({{"genres", {"悬疑"}}});
            if (request.method == u"GET" && (request.path == u"/social/call" || request.path.endsWith(u"/mine") ||
                                              request.path.endsWith(u"/favorites"))) {
                // The list holds one call and the bare number 3. The expected page text 1/9/1/20
                // counts one item, so an entry that is not an object must be skipped without
                // failing the page, while the total stays the server's 9.
                return FakeSocialServer::items(json::Json::array({callJson("c1"), 3}), 9, 1, 20);
            }
            // Reports and deletions are answered without an item, so the repository must not
            // expect a call back from them.
            if (request.path.endsWith(u"/report") || request.method == u"DELETE") return FakeSocialServer::ok();
            // The item echoes the id from the path. POST /social/call has no :id parameter, so a
            // created call comes back as "new", which tells a create apart from an update of c1.
            return FakeSocialServer::item(callJson(request.parameters.value(QStringLiteral("id"), QStringLiteral("new"))));
        };
        // Registers each method on all three path shapes, so a request with the wrong method still
        // gets an answer and shows up as a mismatch in the recorded request text.
        for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
            server.respond(QString::fromLatin1(method), QStringLiteral("/social/call"), answer);
            server.respond(QString::fromLatin1(method), QStringLiteral("/social/call/:id"), answer);
            server.respond(QString::fromLatin1(method), QStringLiteral("/social/call/:id/:action"), answer);
        }
    }

    // Clears the log after signing in, so requests made by the sign-in itself are not counted and
    // index 0 is the first request of the operation under test.
    void signIn() {
        server.signIn(*session.controller, QStringLiteral("u1"));
        server.clearRequests();
    }

    // Maps an operation name to one repository call, runs it to its end and returns a text that a
    // data row can hold. Failures are not caught here; they reach the test as exceptions.
    QString perform(const QString& operation) {
        CallRepository& r = *repository;
        const QString id = QStringLiteral("c1");
        // Writes a page as item count/total/page/page size. These come from the parsed answer, not
        // from the arguments of the call.
        const auto pageText = [](const CallPage& page) {
            return QStringLiteral("%1/%2/%3/%4").arg(page.items.size()).arg(page.total).arg(page.page).arg(page.pageSize);
        };
        if (operation == u"aggregated board") {
            return pageText(test::run(r.listCalls(CallFilter{.source = QStringLiteral("aggregated")})));
        }
        if (operation == u"filtered page 3") {
            const CallFilter filter{.genres = {QStringLiteral("a"), QStringLiteral("b")},
                                    .source = QStringLiteral("platform"), .maxWordCount = 30000};
            // Asks for page 3 with 5 per page, though the server answers page 1 with 20. The row
            // expects 1/9/1/20, so the page object must report what the server said.
            return pageText(test::run(r.listCalls(filter, 3, 5)));
        }
        if (operation == u"getCall") return test::run(r.getCall(id)).id;
        if (operation == u"getCall a/b?c") return test::run(r.getCall(QStringLiteral("a/b?c"))).id;
        if (operation == u"dictionary") return test::run(r.loadDictionary()).genres.join(u',');
        if (operation == u"mine") return pageText(test::run(r.listMyCalls(100)));
        if (operation == u"favorites") return pageText(test::run(r.listMyFavorites(100)));
        if (operation == u"favorite") return test::run(r.setFavorite(id, false)).id;
        if (operation == u"report") {
            test::run(r.reportCall(id, std::nullopt));
            return QStringLiteral("done");
        }
        if (operation == u"report reason") {
            test::run(r.reportCall(id, QStringLiteral("spam")));
            return QStringLiteral("done");
        }
        if (operation == u"create") {
            return test::run(r.createCall(CallDraft{.title = QStringLiteral("T"), .summary = QStringLiteral("S")})).id;
        }
        if (operation == u"update") {
            return test::run(r.updateCall(id, CallDraft{.title = QStringLiteral("T"), .summary = QStringLiteral("S")})).id;
        }
        if (operation == u"close") return test::run(r.closeCall(id)).id;
        if (operation == u"delete") {
            test::run(r.deleteCall(id));
            return QStringLiteral("done");
        }
        // A misspelled name in a data row aborts the run here. qFatal does not return, so the
        // function needs no value after it.
        qFatal("unknown operation");
    }

    // Declaration order matters: the session is built from the server, the client from the session
    // and the repository from the client. Destruction runs the other way round, so the server
    // outlives everything that talks to it.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryCallRepository> repository;
};

// Renders a request as method, path and query on one line, for example "GET
// /social/call?source=aggregated&page=1&pageSize=20". The query keeps the order in which it was
// recorded, so a changed parameter order fails the comparison, and the question mark is left out
// when there are no parameters.
QString requestText(const FakeSocialServer::Request& request) {
    QStringList pairs;
    for (const auto& [key, value] : request.query) pairs.append(key + u'=' + value);
    return request.method + u' ' + request.path + (pairs.isEmpty() ? QString() : u'?' + pairs.join(u'&'));
}

template <class T>
QString failureMessage(QCoro::Task<T> task) {
    try {
        test::run(std::move(task));
    } catch (const AppError& error) {
        return error.code() + u':' + error.message();
    }
    return QStringLiteral("no failure");
}

}  // namespace call_repository_test

using namespace call_repository_test;

// Qt Test calls the slot ending in _data first and then runs the slot of the same name once for
// each row it added.
class CallRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every row names an operation for perform(), the exact request line, the compact JSON body
    // and the resulting text. A body of "null" means that none was sent, which differs from the
    // "{}" that a POST without fields carries.
    void sendsTheTabledRequests_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("result");
        QTest::newRow("aggregated board") << "aggregated board" << "GET /social/call?source=aggregated&page=1&pageSize=20"
                                          << "null" << "1/9/1/20";
        // Genres are joined with a comma into one parameter, and paging follows the filters.
        // Filter fields left unset do not appear at all.
        QTest::newRow("filtered page") << "filtered page 3"
                                       << "GET /social/call?genres=a,b&maxWordCount=30000&source=platform&page=3&pageSize=5"
                                       << "null" << "1/9/1/20";
        QTest::newRow("getCall") << "getCall" << "GET /social/call/c1" << "null" << "c1";
        // Slash and question mark in an id must be escaped, or a/b?c would split into two path
        // segments and a query. The result shows that the id survives the round trip unchanged.
        QTest::newRow("id as one segment") << "getCall a/b?c" << "GET /social/call/a%2Fb%3Fc" << "null" << "a/b?c";
        QTest::newRow("dictionary") << "dictionary" << "GET /social/call/dictionary" << "null" << "悬疑";
        QTest::newRow("mine") << "mine" << "GET /social/call/mine?page=1&pageSize=100" << "null" << "1/9/1/20";
        QTest::newRow("favorites") << "favorites" << "GET /social/call/favorites?page=1&pageSize=100" << "null"
                                   << "1/9/1/20";
        QTest::newRow("favorite") << "favorite" << "POST /social/call/c1/favorite" << R"({"favorited":false})" << "c1";
        // A missing reason leaves reasonCode out of the body instead of sending it as null.
        QTest::newRow("report without reason") << "report" << "POST /social/call/c1/report" << "{}" << "done";
        QTest::newRow("report with reason") << "report reason" << "POST /social/call/c1/report"
                                            << R"({"reasonCode":"spam"})" << "done";
        // Unset draft fields are omitted, but genres is sent even when empty. The text comparison
        // also fixes the key order.
        QTest::newRow("create") << "create" << "POST /social/call" << R"({"title":"T","summary":"S","genres":[]})"
                                << "new";
        QTest::newRow("update") << "update" << "PUT /social/call/c1" << R"({"title":"T","summary":"S","genres":[]})"
                                << "c1";
        QTest::newRow("close") << "close" << "POST /social/call/c1/close" << "{}" << "c1";
        QTest::newRow("delete") << "delete" << "DELETE /social/call/c1" << "null" << "done";
    }
    void sendsTheTabledRequests() {
        QFETCH(QString, operation);
        QFETCH(QString, request);
        QFETCH(QString, body);
        QFETCH(QString, result);
        RepositoryRig rig;
        rig.signIn();
        QCOMPARE(rig.perform(operation), result);
        // Exactly one request may go out: a retry or an extra refresh would make the size differ
        // from 1.
        const QList<FakeSocialServer::Request> sent = rig.server.requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(requestText(sent[0]), request);
        QCOMPARE(json::dumpCompactText(sent[0].body), body);
        QCOMPARE(sent[0].headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer ") + rig.server.accessToken());
    }

    // Reading a call is open to everyone, but a signed-in reader is identified by the bearer
    // token. The same rig is used before and after signing in, so the repository must look up the
    // sign-in state for each request.
    void openReadsCarryTheTokenOnlyWhenSignedIn() {
        RepositoryRig rig;
        QCOMPARE(rig.perform(QStringLiteral("getCall")), QStringLiteral("c1"));
        // value(0) gives an empty request if nothing was sent, and that would pass this check too.
        // The comparison above rules it out, because the id c1 can only come from an answer.
        QVERIFY(!rig.server.requests().value(0).headers.contains(QStringLiteral("authorization")));
        QVERIFY(!rig.repository->isAuthenticated());
        rig.signIn();
        QVERIFY(rig.repository->isAuthenticated());
        QCOMPARE(rig.perform(QStringLiteral("getCall")), QStringLiteral("c1"));
        QCOMPARE(rig.server.requests().value(0).headers.value(QStringLiteral("authorization")),
                 QStringLiteral("Bearer ") + rig.server.accessToken());
    }

    // Besides the writes, the list of the user's own calls is included: it is a read, but it makes
    // no sense without an account.
    void signedOutWritesFailBeforeAnyRequest_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("favorite") << "favorite";
        QTest::newRow("report") << "report";
        QTest::newRow("mine") << "mine";
        QTest::newRow("delete") << "delete";
    }
    void signedOutWritesFailBeforeAnyRequest() {
        QFETCH(QString, operation);
        RepositoryRig rig;
        // QFAIL leaves the test if perform() returns normally. An exception of another type is not
        // caught here and fails the test as well.
        try {
            rig.perform(operation);
            QFAIL("no failure");
        } catch (const social::SocialApiException& error) {
            QCOMPARE(error.code(), std::optional<QString>(social::SocialApiException::kAuthRequired));
        }
        // The empty log proves that the failure was raised locally and is not the server's
        // refusal.
        QVERIFY(rig.server.requests().isEmpty());
    }

    // Both answers arrive as successful responses with the wrong content. A single call must sit
    // under "item", so a bare call object is rejected, and a board page without "items" is an
    // error, not an empty page.
    void wrongShapesFail_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("failure");
        QTest::newRow("no item") << "getCall" << QByteArray(R"({"id":"c1"})") << "type_error:Missing call item: item";
        QTest::newRow("items absent") << "aggregated board" << QByteArray("{}")
                                      << "state_error:Missing paged items: items";
    }
    void wrongShapesFail() {
        QFETCH(QString, operation);
        QFETCH(QByteArray, answer);
        QFETCH(QString, failure);
        RepositoryRig rig;
        const json::Json body = *json::parse(QByteArrayView(answer));
        // Replaces the default answers of the constructor for these two routes. The body is
        // captured by value, so the handlers do not depend on the local variable.
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/social/call"),
                           [body](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(body); });
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/social/call/:id"),
                           [body](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(body); });
        try {
            rig.perform(operation);
            QFAIL("no failure");
        } catch (const AppError& error) {
            QCOMPARE(error.code() + u':' + error.message(), failure);
            // std::current_exception() yields the caught error only while the handler is running,
            // so the normalising has to happen inside this catch block.
            QCOMPARE(rig.repository->normalizeError(std::current_exception()).message(), error.message());
            // The response itself succeeded, so the normalised error must not claim an HTTP
            // status.
            QVERIFY(!rig.repository->normalizeError(std::current_exception()).statusCode());
        }
    }

    // An error that already is a SocialApiException must pass through with its details: status 429
    // and retry delay 30 go in and must come out.
    void normalizeKeepsASocialFailure() {
        RepositoryRig rig;
        const auto error = std::make_exception_ptr(social::SocialApiException(QStringLiteral("慢点"), QStringLiteral("rate"), 429, 30));
        const social::SocialApiException normal = rig.repository->normalizeError(error);
        QCOMPARE(normal.statusCode(), std::optional<int>(429));
        QCOMPARE(normal.retryAfter(), std::optional<qint64>(30));
    }

    // Of the six rows two survive. The empty name, the null title, the bare string "x" and the
    // numeric name are dropped, while agency stays because an empty title is still a string. No
    // sign-in is needed for this list.
    void categoryRows() {
        RepositoryRig rig;
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/term"), [](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::ok(*json::parse(QByteArrayView(
                R"({"data":[{"name":"press","title":"出版社"},{"name":"","title":"空"},{"name":"studio","title":null},)"
                R"({"name":"agency","title":""},"x",{"name":5,"title":"数"}]})")));
        });
        const QList<PublisherCategoryOption> options = test::run(rig.repository->loadPublisherCategories());
        QCOMPARE(options.size(), 2);
        QCOMPARE(options[0].title, QStringLiteral("出版社"));
        QCOMPARE(options[1].name, QStringLiteral("agency"));
        QCOMPARE(options[1].title, QString());
        QCOMPARE(requestText(rig.server.requests().value(0)), QStringLiteral("GET /term?tid=18&limit=200&sort=turn&dir=asc"));
    }

    void organizationReads_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("expected");  // organisation status | draft role title, or the failure
        // A draft counts as present as soon as one field is set, and its text is kept as it is,
        // spaces included. The next row shows that an empty draft object counts as no draft.
        QTest::newRow("null organisation, role-only draft")
            << QByteArray(R"({"organization":null,"draft":{"roleTitle":" 主编 "}})") << "none| 主编 ";
        QTest::newRow("empty draft") << QByteArray(R"({"organization":null,"draft":{}})") << "none|no draft";
        // A missing status does not fail the read; it becomes unknown. Matching is case-sensitive,
        // so "Verified" further down ends as unknown too.
        QTest::newRow("status absent") << QByteArray(R"({"organization":{"name":"青岚"}})") << "unknown|no draft";
        QTest::newRow("needs more info") << QByteArray(R"({"organization":{"status":"needs_more_info"}})")
                                         << "needs_more_info|no draft";
        QTest::newRow("Verified in capitals") << QByteArray(R"({"organization":{"status":"Verified"}})")
                                              << "unknown|no draft";
        // Unlike an unknown status, a field of the wrong JSON type fails the whole read with
        // type_error.
        QTest::newRow("numeric phone") << QByteArray(R"({"organization":{"status":"verified","contactPhone":138}})")
                                       << "type_error";
        QTest::newRow("numeric submittedAt") << QByteArray(R"({"organization":{"submittedAt":1}})") << "type_error";
    }
    void organizationReads() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        RepositoryRig rig;
        rig.signIn();
        const json::Json body = *json::parse(QByteArrayView(answer));
        // This path also fits the constructor's /social/call/:id/:action pattern, with "publisher"
        // as the id. The expected results need this handler to answer instead.
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/social/call/publisher/organization"),
                           [body](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(body); },
                           FakeSocialServer::Access::signedIn);
        QString result;
        try {
            const PublisherOrganizationState state = test::run(rig.repository->fetchPublisherOrganization());
            // Folds both optional parts into one text. "-" would stand for a draft without a role
            // title, which keeps it distinct from "no draft".
            result = (state.organization ? publisherOrganizationStatusWire(state.organization->status) : u"none"_qs) +
                     u'|' + (state.draft ? state.draft->roleTitle.value_or(u"-"_qs) : u"no draft"_qs);
        } catch (const AppError& error) {
            result = error.code();
        }
        QCOMPARE(result, expected);
    }

    // The request history is more lenient than the call board: an answer without "items" is an
    // empty list here, not a state_error.
    void requestsWithoutItemsAreEmpty() {
        RepositoryRig rig;
        rig.signIn();
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/social/call/publisher/organization/requests"),
                           FakeSocialServer::ok({{"total", 0}}), FakeSocialServer::Access::signedIn);
        // The second queued answer serves the second call. It mixes a valid entry with the number
        // 2, which must be skipped, and its null reason must become an unset optional.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/social/call/publisher/organization/requests"),
                           FakeSocialServer::ok(*json::parse(QByteArrayView(R"({"items":[{"id":"r1","status":"rejected","reason":null},2]})"))),
                           FakeSocialServer::Access::signedIn);
        QVERIFY(test::run(rig.repository->listPublisherOrganizationRequests()).isEmpty());
        const QList<PublisherOrganizationRequest> requests = test::run(rig.repository->listPublisherOrganizationRequests());
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].status, QStringLiteral("rejected"));
        QVERIFY(!requests[0].reason);
        QCOMPARE(requestText(rig.server.requests().value(0)),
                 QStringLiteral("GET /social/call/publisher/organization/requests?page=1&pageSize=20"));
    }

    // Fields left unset in a submission are sent as explicit nulls, unlike those of a call draft,
    // which are left out of the body.
    void submissionSendsNulls() {
        RepositoryRig rig;
        rig.signIn();
        rig.server.respond(QStringLiteral("POST"), QStringLiteral("/social/call/publisher/organization/submit"),
                           [](const FakeSocialServer::Request&, int) {
                               return FakeSocialServer::ok({{"organization", {{"status", "pending"}, {"name", "青岚"}}}});
                           },
                           FakeSocialServer::Access::signedIn);
        const PublisherOrganization organization = test::run(rig.repository->submitPublisherOrganization(
            PublisherOrganizationSubmission{.name = QStringLiteral("青岚"), .contactEmail = QStringLiteral("a@b.c")}));
        QCOMPARE(organization.status, PublisherOrganizationStatus::pending);
        QCOMPARE(json::dumpCompactText(rig.server.requests().value(0).body),
                 QStringLiteral(R"({"name":"青岚","categoryCode":null,"logoUrl":null,"proofUrl":null,"roleTitle":null,)"
                                R"("contactName":null,"contactPhone":null,"contactEmail":"a@b.c"})"));
    }
};

// The .moc include after this line is needed because a class with Q_OBJECT is defined in this
// source file and not in a header.
QUILLORY_TEST_CLASS(CallRepositoryTest)
#include "call_repository_test.moc"

/*
 * Checks which HTTP requests the academy master repository sends and how it reads the answers,
 * with a fake server in place of the network. A rig wires server, signed session, social client
 * and repository together, and turns an operation name into a repository call whose result comes
 * back as text. The table-driven tests feed those names in and compare that text and the recorded
 * request with the expected ones. Tests that need a session sign in first and then clear the
 * request log, so that the log holds just what the operation itself sent.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "task_runner.h"

#include "features/community/data/quillory_academy_master_repository.h"
#include "features/community/domain/community_state_error.h"
#include "features/community/domain/community_type_error.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"

#include <QTest>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace academy_master_repository_test {

struct MasterRig {
    // The client is built from the session's config, socialSession and tokens, so a later sign-in
    // through the session controller also reaches requests made by the repository.
    MasterRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(client) {
        // The status path gets a fixed object, and every other path gets its own path echoed back.
        // The echo lets a test see from the result that the call reached the right endpoint.
        const auto answer = [](const FakeSocialServer::Request& request, int) {
            if (request.path == u"/academy/master/me") {
                // The count is a fraction on purpose: 3.9 has to come out as 3 in the "status"
                // row, so it is cut down and not rounded to 4.
                return FakeSocialServer::ok({{"isMaster", true}, {"directAcademies", 3.9},
                                             {"application", {{"id", "ap1"}, {"status", "pending"}}}});
            }
            return FakeSocialServer::ok({{"path", json::toUtf8(request.path)}});
        };
        // Every route demands a signed-in caller. The last one has a placeholder segment, so it
        // also matches an id such as a%2Fb, which stays one segment because its slash is encoded.
        for (const char* path : {"/academy/master/me", "/academy/master/communities", "/academy/master/earnings-summary",
                                 "/academy/master/refund-debt", "/academy/master/promotion-summary",
                                 "/academy/master/communities/:id/promotion"}) {
            server.respond(QStringLiteral("GET"), QString::fromLatin1(path), answer, FakeSocialServer::Access::signedIn);
        }
        server.respond(QStringLiteral("POST"), QStringLiteral("/academy/master/application"), answer,
                       FakeSocialServer::Access::signedIn);
    }

    // Runs the named operation to completion and flattens its result to text. A name that matches
    // no branch calls nothing and returns the dump of an untouched Json value, so new table rows
    // need a branch here.
    QString perform(const QString& operation) {
        AcademyMasterRepository& r = repository;
        if (operation == u"status") {
            const AcademyMasterStatus status = test::run(r.fetchStatus());
            // The application is read without a check, so a status answer used with this operation
            // must contain one. The standing answer gives "1 3 ap1": true prints as 1, then the
            // count, then the id.
            return QStringLiteral("%1 %2 %3").arg(status.isMaster).arg(status.directAcademies).arg(status.application->id);
        }
        json::Json answer;
        if (operation == u"apply") answer = test::run(r.submitApplication());
        if (operation == u"academies") answer = test::run(r.fetchDirectAcademies());
        if (operation == u"earnings") answer = test::run(r.fetchEarningsSummary());
        if (operation == u"debt") answer = test::run(r.fetchRefundDebt());
        if (operation == u"promotion summary") answer = test::run(r.fetchPromotionSummary(30));
        if (operation == u"academy promotion") answer = test::run(r.fetchAcademyPromotion(QStringLiteral("a/b"), 7));
        if (operation == u"academy promotion ..") answer = test::run(r.fetchAcademyPromotion(QStringLiteral(".."), 7));
        return json::dumpCompactText(answer);
    }

    // Members are built in this order, and each later one is constructed from an earlier one:
    // server, session, client, repository. Reordering them would hand a constructor something that
    // does not exist yet.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    QuilloryAcademyMasterRepository repository;
};

}  // namespace academy_master_repository_test

using namespace academy_master_repository_test;

class AcademyMasterRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the slot of the same name without _data once per row. The request column uses
    // the notation that the test rebuilds: method, path, an optional days query, and the body for
    // a POST.
    void sendsTheTabledRequests_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("result");
        QTest::newRow("status") << "status" << "GET /academy/master/me" << "1 3 ap1";
        QTest::newRow("apply") << "apply" << "POST /academy/master/application {}"
                               << R"({"path":"/academy/master/application"})";
        QTest::newRow("academies") << "academies" << "GET /academy/master/communities"
                                   << R"({"path":"/academy/master/communities"})";
        QTest::newRow("earnings") << "earnings" << "GET /academy/master/earnings-summary"
                                  << R"({"path":"/academy/master/earnings-summary"})";
        QTest::newRow("refund debt") << "debt" << "GET /academy/master/refund-debt"
                                     << R"({"path":"/academy/master/refund-debt"})";
        QTest::newRow("promotion summary, 30 days") << "promotion summary" << "GET /academy/master/promotion-summary?days=30"
                                                    << R"({"path":"/academy/master/promotion-summary"})";
        QTest::newRow("academy promotion, id encoded") << "academy promotion"
                                                       << "GET /academy/master/communities/a%2Fb/promotion?days=7"
                                                       << R"({"path":"/academy/master/communities/a%2Fb/promotion"})";
    }
    void sendsTheTabledRequests() {
        QFETCH(QString, operation);
        QFETCH(QString, request);
        QFETCH(QString, result);
        MasterRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        // Signing in may leave requests of its own in the log, which would upset the count of one
        // below.
        rig.server.clearRequests();
        QCOMPARE(rig.perform(operation), result);
        const QList<FakeSocialServer::Request> sent = rig.server.requests();
        QCOMPARE(sent.size(), 1);
        QString line = sent[0].method + u' ' + sent[0].path;
        // Only the days parameter is copied into the line. A call with id a/b and 7 days therefore
        // reads "GET /academy/master/communities/a%2Fb/promotion?days=7".
        if (const std::optional<QString> days = sent[0].queryValue(QStringLiteral("days"))) line += QStringLiteral("?days=") + *days;
        if (sent[0].method == u"POST") line += u' ' + json::dumpCompactText(sent[0].body);
        QCOMPARE(line, request);
    }

    void everyOperationNeedsSignIn_data() {
        QTest::addColumn<QString>("operation");
        for (const char* operation : {"status", "apply", "academies", "earnings", "debt", "promotion summary",
                                      "academy promotion"}) {
            QTest::newRow(operation) << QString::fromLatin1(operation);
        }
    }
    void everyOperationNeedsSignIn() {
        QFETCH(QString, operation);
        MasterRig rig;
        // QFAIL returns from the test, so the code after the catch is reached only when the
        // expected exception arrived. An exception of another type escapes and fails the row.
        try {
            rig.perform(operation);
            QFAIL("no failure");
        } catch (const social::SocialApiException& error) {
            QCOMPARE(error.code(), std::optional<QString>(QStringLiteral("auth_required")));
            QCOMPARE(error.message(), QStringLiteral("该操作需要先登录。"));
        }
        // An empty log shows that the refusal happens before anything is sent, not as an answer
        // from the server.
        QVERIFY(rig.server.requests().isEmpty());
    }

    void refusesAnUnusableAcademyIdAndAMalformedApplication() {
        MasterRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        rig.server.clearRequests();
        // As a path segment ".." would mean the parent directory, so this id is refused with a
        // state error and, as the next check shows, without a request.
        QVERIFY_THROWS_EXCEPTION(CommunityStateError, rig.perform(QStringLiteral("academy promotion ..")));
        QVERIFY(rig.server.requests().isEmpty());
        // The queued answer is used ahead of the standing one. Its application id is the number 5
        // where a string is expected, which must surface as a type error and not as an empty id.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/academy/master/me"),
                           FakeSocialServer::ok({{"application", {{"id", 5}}}}), FakeSocialServer::Access::signedIn);
        QVERIFY_THROWS_EXCEPTION(CommunityTypeError, rig.perform(QStringLiteral("status")));
    }
};

// The .moc include after this is needed because a Q_OBJECT class defined in a .cpp file has its
// meta-object code generated into that separate file.
QUILLORY_TEST_CLASS(AcademyMasterRepositoryTest)
#include "academy_master_repository_test.moc"

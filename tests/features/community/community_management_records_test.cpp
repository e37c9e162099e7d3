/*
 * Pins down how the community records are read from JSON and written back, and how the cooperation
 * and notice repositories talk to the server. The parsing tests feed JSON text to a fromJson
 * function and mostly flatten the result into one string joined with "|", so a table row can state
 * the whole expected record. The repository tests build a CooperationRig, queue replies on its
 * fake server, run the task to its end and then inspect the recorded requests. Where a row may
 * fail, the expected column holds an error code or marker in place of the summary.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "task_runner.h"

#include "features/community/data/quillory_community_cooperation_repository.h"
#include "features/community/data/quillory_community_notice_repository.h"
#include "features/community/domain/community_cooperation_link.h"
#include "features/community/domain/community_invalid_argument_error.h"
#include "features/community/domain/community_join_request.h"
#include "features/community/domain/community_state_error.h"
#include "features/community/domain/community_type_error.h"
#include "features/community/domain/community_upsert_draft.h"
#include "features/community/domain/community_verification_request.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"

#include <QTest>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace community_management_records_test {

// Unwraps the parse result without looking at errors, so callers must pass well-formed JSON; the
// malformed cases in these tests are wrong value types, not broken syntax.
json::Json managementJson(const QString& text) { return json::parse(text).value(); }

// Wires both repositories to one client and one fake server. A test makes its own rig, so queued
// replies and recorded requests don't carry over from one table row to the next.
struct CooperationRig {
    CooperationRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          cooperation(client),
          notices(client) {}

    // Declaration order matters: members are built from top to bottom, and the session needs the
    // server, the client needs the session, and the repositories need the client. Destruction runs
    // the other way, so the server outlives its users.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    QuilloryCommunityCooperationRepository cooperation;
    QuilloryCommunityNoticeRepository notices;
};

// Flattens a page into seven fields: id, member count, benefit codes, community share rate,
// minimum withdrawal, works, owner. Lists inside a field use their own separators, "+" for codes
// and ";" for works. An id of c1 with 12 members and nothing else gives "c1|12||0|0||no owner". A
// missing nickname prints "-", while an empty one prints nothing, so the two can be told apart.
QString cooperationSummary(const CommunityCooperationData& data) {
    QStringList works;
    for (const CommunityCooperationWork& work : data.representativeWorks) {
        works.append(work.id + u'/' + work.title + u'/' + work.summary);
    }
    const CommunitySettlementPolicy& policy = data.settlementPolicy;
    return QStringList{data.id,
                       QString::number(data.memberCount),
                       data.benefitCodes.join(u'+'),
                       QString::number(policy.communityShareRate),
                       QString::number(policy.minWithdrawFen),
                       works.join(u';'),
                       data.owner ? data.owner->id + u'/' + data.owner->nickname.value_or(QStringLiteral("-"))
                                  : QStringLiteral("no owner")}
        .join(u'|');
}

}  // namespace community_management_records_test

using namespace community_management_records_test;

class CommunityManagementRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once for
    // each row; QFETCH looks the columns up by these names, so a rename must be made in both
    // places.
    void readsVerificationRequests_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("summary");
        QTest::newRow("defaults") << "{}" << "||pending|-|-|1970-01-01T00:00:00";
        QTest::newRow("all given") << R"({"id":"v1","subjectName":" 南风 ","proofUrl":"https://p.cn/1","status":"approved",)"
                                      R"("note":"ok","createdAt":"2026-07-01T08:00:00","reviewedBy":"r1"})"
                                   << "v1|南风|approved|https://p.cn/1|ok|2026-07-01T08:00:00";
        // Blank text counts as absent: the status falls back to pending and the note becomes null.
        // A number where a date text belongs gives the 1970 default instead of an error.
        QTest::newRow("blank status and note") << R"({"status":"  ","note":" ","createdAt":7})"
                                               << "||pending|-|-|1970-01-01T00:00:00";
    }
    void readsVerificationRequests() {
        QFETCH(QString, json);
        QFETCH(QString, summary);
        const CommunityVerificationRequest request = CommunityVerificationRequest::fromJson(managementJson(json));
        QCOMPARE(QStringList({request.id, request.subjectName, request.status,
                              request.proofUrl.value_or(QStringLiteral("-")), request.note.value_or(QStringLiteral("-")),
                              request.createdAt.toString(Qt::ISODate)})
                     .join(u'|'),
                 summary);
    }

    void writesTheVerificationForm_data() {
        QTest::addColumn<QString>("proofUrl");
        QTest::addColumn<QString>("body");
        // A blank proof link is written as null, but the key stays in the body.
        QTest::newRow("blank proof is null") << "   "
                                             << R"({"subjectName":"南风","contact":"a@b.cn","plan":"共写","proofUrl":null})";
        QTest::newRow("proof trimmed") << " https://p.cn/1 "
                                       << R"({"subjectName":"南风","contact":"a@b.cn","plan":"共写","proofUrl":"https://p.cn/1"})";
    }
    void writesTheVerificationForm() {
        QFETCH(QString, proofUrl);
        QFETCH(QString, body);
        const CommunityVerificationDraft draft{QStringLiteral(" 南风 "), QStringLiteral("a@b.cn "), QStringLiteral(" 共写"),
                                               proofUrl};
        // Compares the serialized text, so the key order counts as well as the values. The blanks
        // around the name, contact and plan given above must be gone here.
        QCOMPARE(json::dumpCompactText(draft.toRequestJson()), body);
    }

    void readsJoinRequestApplicants_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("summary");  // name|avatar|status|reason, or "type_error"
        QTest::newRow("no applicant") << R"({"id":"j1"})" << "-|-|pending|-";
        QTest::newRow("null applicant") << R"({"applicant":null,"reason":" 想加入 "})" << "-|-|pending|想加入";
        QTest::newRow("an object") << R"({"applicant":{"displayName":" Ann ","avatar":"https://a.cn/1.png"},"status":"approved"})"
                                   << "Ann|https://a.cn/1.png|approved|-";
        // A missing or null applicant is accepted, but a value of another type is refused.
        QTest::newRow("a text fails") << R"({"applicant":"Ann"})" << "type_error";
    }
    void readsJoinRequestApplicants() {
        QFETCH(QString, json);
        QFETCH(QString, summary);
        // Both outcomes share the summary column. A row expecting type_error that parses after all
        // fails on the first comparison, and a row expecting a record that throws fails in the
        // catch block.
        try {
            const CommunityJoinRequest request = CommunityJoinRequest::fromJson(managementJson(json));
            QCOMPARE(QStringList({request.displayName.value_or(QStringLiteral("-")),
                                  request.avatar.value_or(QStringLiteral("-")), request.status,
                                  request.reason.value_or(QStringLiteral("-"))})
                         .join(u'|'),
                     summary);
            // No row supplies createdAt, so each one that parses must end up with the default,
            // midnight on 1 January 1970 in local time.
            QCOMPARE(request.createdAt, QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
        } catch (const CommunityTypeError& error) {
            QCOMPARE(error.code(), summary);
        }
    }

    void draftsAnUpsertFromAnAcademy() {
        CommunityListItem academy;
        academy.id = QStringLiteral("c1");
        academy.category = QStringLiteral("scifi");
        academy.name = QStringLiteral("星河");
        academy.coverId = QStringLiteral("k1");
        academy.coverSource = QStringLiteral("custom");
        academy.joinType = QStringLiteral("review");
        academy.isPublic = true;
        const CommunityUpsertDraft draft = CommunityUpsertDraft::fromItem(academy);
        QCOMPARE(draft.id, std::optional<QString>(QStringLiteral("c1")));
        QCOMPARE(draft.joinType, QStringLiteral("review"));
        // Join type and visibility are left out here, and they are not taken over from the draft:
        // the body says invite and false although the academy was review and public. The cover id
        // and source do carry over, and the name is trimmed.
        const CommunityUpsertDraft reset = draft.copyWith(QStringLiteral("urban"), QStringLiteral(" 城南 "), QStringLiteral("d"));
        QCOMPARE(json::dumpCompactText(reset.toRequestJson()),
                 QStringLiteral(R"({"kind":"novel_circle","category":"urban","name":"城南","description":"d",)"
                                R"("avatarUrl":null,"coverId":"k1","coverUrl":null,"coverSource":"custom",)"
                                R"("joinType":"invite","isPublic":false})"));
        // Passing both values explicitly is what keeps them, so a caller editing an existing
        // academy has to hand them over each time. The id is kept either way.
        const CommunityUpsertDraft kept =
            draft.copyWith(QStringLiteral("urban"), QStringLiteral("城南"), QStringLiteral("d"), academy.joinType, true);
        QCOMPARE(kept.joinType, QStringLiteral("review"));
        QVERIFY(kept.isPublic);
        QCOMPARE(kept.id, draft.id);
    }

    void listsNotices_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("titles");
        // Only a list under data yields notices; an object there gives an empty result, not an
        // error.
        QTest::newRow("data an object") << R"({"data":{"title":"x"}})" << "";
        QTest::newRow("no data") << "{}" << "";
        // Of the three entries the bare text and the blank title are dropped. The third keeps its
        // trimmed title, and its numeric id 42 is read as the text "42".
        QTest::newRow("a text, an empty title, a trimmed one")
            << R"({"data":["x",{"title":"  "},{"title":" 书院认证开放 ","id":42}]})" << "42:书院认证开放";
    }
    void listsNotices() {
        QFETCH(QString, reply);
        QFETCH(QString, titles);
        CooperationRig rig;
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/news"), FakeSocialServer::ok(managementJson(reply)));
        QStringList read;
        for (const CommunityNoticeItem& notice : test::run(rig.notices.listPublicNotices(3))) {
            read.append(notice.id + u':' + notice.title);
        }
        QCOMPARE(read.join(u','), titles);
        const QList<FakeSocialServer::Request> sent = rig.server.requests();
        QCOMPARE(sent.size(), 1);
        // The argument 3 becomes the limit, and reading starts at 0. Query values are compared as
        // text.
        QCOMPARE(sent[0].queryValue(QStringLiteral("start")), std::optional<QString>(QStringLiteral("0")));
        QCOMPARE(sent[0].queryValue(QStringLiteral("limit")), std::optional<QString>(QStringLiteral("3")));
    }

    void readsCooperationPages_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("summary");  // or "type_error"
        QTest::newRow("empty") << "{}" << "|0||0|0||no owner";
        // Integer fields accept whole numbers and numeric text, but not a JSON number with a
        // fraction part: 1250.0 reads as 0, while "1250" reads as 1250.
        QTest::newRow("integers: 1250.0 reads 0, the text 1250 reads 1250")
            << R"({"community":{"memberCount":1250.0},"cooperation":{"settlementPolicy":{"minWithdrawFen":"1250"}}})"
            << "|0||0|1250||no owner";
        QTest::newRow("rates: text 0.3, true 0")
            << R"({"cooperation":{"settlementPolicy":{"communityShareRate":"0.3","ownerShareRate":true}}})"
            << "|0||0.3|0||no owner";
        // Entries are filtered one by one: the empty text and the null drop out, and the number 7
        // becomes the text "7".
        QTest::newRow("benefit codes mixed")
            << R"({"cooperation":{"benefitCodes":["revenue_share","",7,null]}})" << "|0|revenue_share+7|0|0||no owner";
        // A single text is not treated as a list of one; the codes come out empty.
        QTest::newRow("benefit codes one text") << R"({"cooperation":{"benefitCodes":"revenue_share"}})"
                                                << "|0||0|0||no owner";
        // Entries that are not objects are skipped. The trailing slash in "s1/星河/" is the empty
        // summary of the one work that is left.
        QTest::newRow("works mixed") << R"({"representativeWorks":[{"id":"s1","title":"星河"},"x",null]})"
                                     << "|0||0|0|s1/星河/|no owner";
        QTest::newRow("owner null") << R"({"owner":null,"community":{"id":"c1","memberCount":12}})"
                                    << "c1|12||0|0||no owner";
        // The empty nickname stays an empty text and is not turned into null, otherwise the field
        // would read "o1/-".
        QTest::newRow("owner with an empty nickname") << R"({"owner":{"id":"o1","nickname":""}})"
                                                      << "|0||0|0||o1/";
        QTest::newRow("no cooperation group, a null invite") << R"({"invite":null,"community":{"id":"c2"}})"
                                                             << "c2|0||0|0||no owner";
        // Text fields are strict here, unlike the numeric ones, which fall back to 0. A notice id
        // may be a number, but a community id may not.
        QTest::newRow("numeric community id fails") << R"({"community":{"id":12}})" << "type_error";
        QTest::newRow("a group as a text fails") << R"({"cooperation":"x"})" << "type_error";
        QTest::newRow("a numeric category fails") << R"({"community":{"category":3}})" << "type_error";
        QTest::newRow("a numeric work kind fails") << R"({"representativeWorks":[{"workKind":1}]})" << "type_error";
    }
    void readsCooperationPages() {
        QFETCH(QString, item);
        QFETCH(QString, summary);
        try {
            QCOMPARE(cooperationSummary(CommunityCooperationData::fromJson(managementJson(item))), summary);
        } catch (const CommunityTypeError& error) {
            QCOMPARE(error.code(), summary);
        }
    }

    void readsPromotionSummaries() {
        const CommunityPromotionSummary zeros = CommunityPromotionSummary::fromJson(json::Json::object());
        QCOMPARE(zeros, CommunityPromotionSummary());
        // The count given as the text "12" is read, 1250.0 falls back to 0 as in the cooperation
        // page, and a null revenue group is tolerated.
        const CommunityPromotionSummary read = CommunityPromotionSummary::fromJson(managementJson(
            R"({"period":{"days":30},"traffic":{"pageViews":"12"},"conversion":{"grossFen":1250.0,"joins":3},)"
            R"("revenue":null,"attributionBasis":"business_truth"})"));
        QCOMPARE(read.days, 30);
        QCOMPARE(read.pageViews, 12);
        QCOMPARE(read.grossFen, 0);
        QCOMPARE(read.joins, 3);
        QCOMPARE(read.attributionBasis, QStringLiteral("business_truth"));
        // The strict rule for text fields holds here too: a number raises the type error.
        QVERIFY_THROWS_EXCEPTION(CommunityTypeError,
                                 CommunityPromotionSummary::fromJson(managementJson(R"({"attributionBasis":1})")));
    }

    void fetchesTheCooperationData() {
        CooperationRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        // Drops whatever signing in has recorded, so the count of two below covers just the two
        // fetches.
        rig.server.clearRequests();
        // The slash in the id must be sent as %2F; left as it is, it would split the id into two
        // path segments.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/community/c%2F1/promotion-summary"),
                           FakeSocialServer::ok({{"summary", {{"period", {{"days", 30}}}}}}),
                           FakeSocialServer::Access::signedIn);
        QCOMPARE(test::run(rig.cooperation.fetchPromotionSummary(QStringLiteral("c/1"))).days, 30);
        // The outer blanks of the code are trimmed before encoding, and the inner one becomes %20.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/community/cooperation/AB%2012"),
                           FakeSocialServer::item({{"community", {{"id", "c1"}}}}));
        QCOMPARE(test::run(rig.cooperation.fetchCooperationPage(QStringLiteral("  AB 12 "))).id, QStringLiteral("c1"));
        const QList<FakeSocialServer::Request> sent = rig.server.requests();
        QCOMPARE(sent.size(), 2);
        // The call passed no number of days, so 30 is the default the repository sends.
        QCOMPARE(sent[0].queryValue(QStringLiteral("days")), std::optional<QString>(QStringLiteral("30")));
        // A successful reply can still lack its payload. Neither a missing summary nor a null item
        // may turn into an empty record; both must surface as a CommunityStateError.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/community/c1/promotion-summary"), FakeSocialServer::ok());
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/community/cooperation/X1"),
                           FakeSocialServer::ok({{"item", nullptr}}));
        try {
            test::run(rig.cooperation.fetchPromotionSummary(QStringLiteral("c1")));
            // Reached only if the task finishes without throwing, which would otherwise let the
            // test pass unnoticed.
            QFAIL("no failure");
        } catch (const CommunityStateError& error) {
            QCOMPARE(error.text(), QStringLiteral("Bad state: Missing promotion summary payload."));
        }
        try {
            test::run(rig.cooperation.fetchCooperationPage(QStringLiteral("X1")));
            QFAIL("no failure");
        } catch (const CommunityStateError& error) {
            QCOMPARE(error.text(), QStringLiteral("Bad state: Missing cooperation page payload."));
        }
    }

    void theSummaryNeedsSignIn() {
        CooperationRig rig;
        try {
            test::run(rig.cooperation.fetchPromotionSummary(QStringLiteral("c1")));
            QFAIL("no failure");
        } catch (const social::SocialApiException& error) {
            QCOMPARE(error.message(), QStringLiteral("该操作需要先登录。"));
        }
        // The refusal must come before anything is sent, so the server sees no request at all.
        QVERIFY(rig.server.requests().isEmpty());
    }

    void recordsPromotionEvents_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("sent");  // path and body, empty when nothing; "invalid" for the refusal
        // A blank code is not an error: the task finishes normally and no request goes out.
        QTest::newRow("blank code sends nothing") << "   " << "page_view" << "";
        QTest::newRow("share refused") << "AB12" << "share" << "invalid";
        QTest::newRow("code trimmed") << " AB 12 " << "invite_click"
                                      << R"(/community/cooperation/AB%2012/events {"eventType":"invite_click"})";
        // The rig is never signed in, so an event must be accepted from a guest, unlike the
        // promotion summary.
        QTest::newRow("a guest sends a view") << "AB12" << "page_view"
                                              << R"(/community/cooperation/AB12/events {"eventType":"page_view"})";
    }
    void recordsPromotionEvents() {
        QFETCH(QString, code);
        QFETCH(QString, event);
        QFETCH(QString, sent);
        CooperationRig rig;
        // The :code placeholder lets one handler answer whatever code a row uses, which leaves the
        // exact path to be checked from the recorded request.
        rig.server.respond(QStringLiteral("POST"), QStringLiteral("/community/cooperation/:code/events"),
                           [](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(); });
        try {
            test::run(rig.cooperation.recordPromotionEvent(code, event));
            // Getting here means nothing was thrown, so a row that expects the refusal has to
            // fail.
            QVERIFY(sent != u"invalid");
        } catch (const CommunityInvalidArgumentError& error) {
            QCOMPARE(QStringLiteral("invalid"), sent);
            QCOMPARE(error.argumentName(), QStringLiteral("eventType"));
            QCOMPARE(error.message(), QStringLiteral("unsupported promotion event"));
            QCOMPARE(error.invalidValue(), event);
        }
        const QList<FakeSocialServer::Request> requests = rig.server.requests();
        // A blank code and a refused event end differently for the caller, but neither may reach
        // the server.
        if (sent.isEmpty() || sent == u"invalid") {
            QVERIFY(requests.isEmpty());
            return;
        }
        QCOMPARE(requests.size(), 1);
        // The recorded path is still percent-encoded, so "AB 12" shows up as AB%2012 and the row
        // checks trimming, encoding and body in one text.
        QCOMPARE(requests[0].path + u' ' + json::dumpCompactText(requests[0].body), sent);
    }

    void buildsCooperationLinks_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("link");
        QTest::newRow("blanks around") << "  AB12CD34 " << "/alliance/AB12CD34";
        // The slash is encoded, so the code stays a single path segment after /alliance/.
        QTest::newRow("a slash inside") << "AB/12" << "/alliance/AB%2F12";
    }
    void buildsCooperationLinks() {
        QFETCH(QString, code);
        QFETCH(QString, link);
        QCOMPARE(buildCommunityCooperationLink(code), link);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp; without it the
// meta-object code would be missing at link time.
QUILLORY_TEST_CLASS(CommunityManagementRecordsTest)
#include "community_management_records_test.moc"

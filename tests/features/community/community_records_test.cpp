/*
 * Checks how parsed JSON becomes community and social records, and what the readers do with
 * missing, mistyped or untidy fields. Most tests are table-driven: a row holds JSON and one
 * expected text, the record's fromJson reads the JSON, and the fields are flattened into a text of
 * the same layout for comparison. The academy, member and notice readers are lenient and fall back
 * to defaults, while the overview, master status and policy readers can throw, which their tests
 * turn into the word "failure". The closing tests cover state error texts and category codes.
 */
#include "test_registry.h"

#include "features/community/domain/academy_master_status.h"
#include "features/community/domain/community_category_codes.h"
#include "features/community/domain/community_notice_item.h"
#include "features/community/domain/community_public_overview.h"
#include "features/community/domain/community_type_error.h"
#include "features/community/domain/community_list_item.h"
#include "features/community/domain/community_member_item.h"
#include "features/community/domain/community_state_error.h"
#include "features/social_core/domain/community_policy_snapshot.h"
#include "features/social_core/domain/social_api_exception.h"

#include <QTest>

using namespace quillory;
using namespace quillory::community;

namespace community_records_test {

// Unwraps the parse result at once, so rows must hold well-formed JSON; they vary types and
// values, not syntax.
json::Json parsedObject(const QString& text) { return json::parse(text).value(); }

// Flattens eleven fields in a fixed order that the expected rows repeat. An absent role prints as
// "-" so that it differs from an empty one. Qt::ISODate drops milliseconds and adds Z only for UTC
// times, so the default 1970-01-01T00:00:00 is a local time.
QString listItemSummary(const CommunityListItem& item) {
    return QStringList{item.id, item.kind, item.category, item.coverSource, item.joinType,
                       QString::number(item.sortOrder), item.verificationStatus, QString::number(item.memberCount),
                       item.myRole.value_or(QStringLiteral("-")), item.isPublic ? "public" : "private",
                       item.updatedAt.toString(Qt::ISODate)}
        .join(u'|');
}

// Seven parts, with "-" standing for an absent avatar or mute end. Ids and the work count are left
// out, so a change in how those are read does not show here.
QString memberSummary(const CommunityMemberItem& member) {
    return QStringList{member.nickname, member.role, member.status, member.avatarUrl.value_or(QStringLiteral("-")),
                       member.isFollowed ? "followed" : "not followed", member.joinedAt.toString(Qt::ISODate),
                       member.muteEndAt ? member.muteEndAt->toString(Qt::ISODate) : QStringLiteral("-")}
        .join(u'|');
}

}  // namespace community_records_test

using namespace community_records_test;

// Qt Test pairs a slot with the one of the same name plus _data, so both must be renamed together.
// Without its rows a QFETCH has nothing to fetch. The class keeps no fields, so the tests do not
// depend on their order.
class CommunityRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAcademies_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("summary");
        QTest::newRow("empty") << "{}" << "|novel_circle||default|invite|0|unverified|0|-|private|1970-01-01T00:00:00";
        // The number 1 counts as public, and a public academy without a join type becomes "open",
        // where a private one becomes "invite". The id loses its blanks, and the Z survives
        // because the time stays UTC.
        QTest::newRow("public without join type")
            << R"({"id":" c1 ","isPublic":1,"coverSource":"custom","updatedAt":"2026-07-01T12:00:00Z"})"
            << "c1|novel_circle||custom|open|0|unverified|0|-|public|2026-07-01T12:00:00Z";
        QTest::newRow("review with spaces") << R"({"isPublic":true,"joinType":" review "})"
                                            << "|novel_circle||default|review|0|unverified|0|-|public|1970-01-01T00:00:00";
        // "yes" is not a true value, so the academy stays private, and the unknown join type then
        // falls back to the private default.
        QTest::newRow("private, unknown join type") << R"({"joinType":"secret","isPublic":"yes"})"
                                                    << "|novel_circle||default|invite|0|unverified|0|-|private|1970-01-01T00:00:00";
        // "admin" is mapped to "editor", while the next row shows that a role without a mapping is
        // kept as it came.
        QTest::newRow("admin is editor") << R"({"myRole":"admin"})"
                                         << "|novel_circle||default|invite|0|unverified|0|editor|private|1970-01-01T00:00:00";
        QTest::newRow("unknown role passes") << R"({"myRole":"guest"})"
                                             << "|novel_circle||default|invite|0|unverified|0|guest|private|1970-01-01T00:00:00";
        // A sortOrder of 0 gives way to sort, whose text "7" is read as a number. The numeric
        // count 12.9 is cut to 12, not rounded to 13.
        QTest::newRow("sort from sort") << R"({"sortOrder":0,"sort":"7","memberCount":12.9})"
                                        << "|novel_circle||default|invite|7|unverified|12|-|private|1970-01-01T00:00:00";
        QTest::newRow("count as text") << R"({"memberCount":" 12 ","category":"scifi","verificationStatus":"verified"})"
                                       << "|novel_circle|scifi|default|invite|0|verified|12|-|private|1970-01-01T00:00:00";
        // Unreadable text counts as 0, and a blank kind is treated like a missing one.
        QTest::newRow("count not a number") << R"({"memberCount":"many","kind":"  "})"
                                            << "|novel_circle||default|invite|0|unverified|0|-|private|1970-01-01T00:00:00";
        // Text must be a whole number: "12.7" gives 0, although the JSON number 12.9 above gives
        // 12.
        QTest::newRow("fraction text is no integer") << R"({"memberCount":"12.7"})"
                                                     << "|novel_circle||default|invite|0|unverified|0|-|private|1970-01-01T00:00:00";
    }
    void readsAcademies() {
        QFETCH(QString, json);
        QFETCH(QString, summary);
        QCOMPARE(listItemSummary(CommunityListItem::fromJson(parsedObject(json))), summary);
    }

    void readsMembers_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("summary");
        // A user that is no object is ignored, and without a nickname the user id is shown
        // instead.
        QTest::newRow("user not an object") << R"({"userId":"u1","user":"x"})"
                                            << "u1|member|active|-|not followed|1970-01-01T00:00:00|-";
        // Nickname and avatar come from the nested user, the nickname trimmed, and "admin" becomes
        // "editor" as it does for academies.
        QTest::newRow("nested user") << R"({"userId":"u1","role":"admin","user":{"nickname":" 青竹 ","avatarUrl":"a.png"}})"
                                     << "青竹|editor|active|a.png|not followed|1970-01-01T00:00:00|-";
        QTest::newRow("muted with spaces") << R"({"status":" muted ","muteEndAt":"2026-07-08T10:00:00Z"})"
                                           << "|member|muted|-|not followed|1970-01-01T00:00:00|2026-07-08T10:00:00Z";
        // An unknown status becomes "active" and an unreadable date becomes the default time;
        // neither makes the read fail.
        QTest::newRow("unknown status") << R"({"status":"banned","joinedAt":"not a date"})"
                                        << "|member|active|-|not followed|1970-01-01T00:00:00|-";
        QTest::newRow("followed True") << R"({"isFollowed":"True"})"
                                       << "|member|active|-|followed|1970-01-01T00:00:00|-";
        // Unlike the status above, flag text is not trimmed, so the leading space alone makes it
        // false.
        QTest::newRow("followed with a space") << R"({"isFollowed":" true"})"
                                               << "|member|active|-|not followed|1970-01-01T00:00:00|-";
        QTest::newRow("followed 1") << R"({"isFollowed":"1"})" << "|member|active|-|followed|1970-01-01T00:00:00|-";
        QTest::newRow("followed 0.0") << R"({"isFollowed":0.0})"
                                      << "|member|active|-|not followed|1970-01-01T00:00:00|-";
        // A date without a time means local midnight, hence no Z in the expected text.
        QTest::newRow("local join date") << R"({"joinedAt":"2026-05-02"})"
                                         << "|member|active|-|not followed|2026-05-02T00:00:00|-";
    }
    void readsMembers() {
        QFETCH(QString, json);
        QFETCH(QString, summary);
        QCOMPARE(memberSummary(CommunityMemberItem::fromJson(parsedObject(json))), summary);
    }

    // The JSON has no isFollowed, so the record starts unfollowed; setting the flag and clearing
    // it again must give back an equal record.
    void copiesAMemberWithAnotherFollow() {
        const CommunityMemberItem member =
            CommunityMemberItem::fromJson(parsedObject(R"({"id":"m1","userId":"u1","workCount":3})"));
        const CommunityMemberItem followed = member.copyWith(true);
        QVERIFY(followed.isFollowed);
        QCOMPARE(followed.copyWith(false), member);
    }

    void readsPolicySnapshots_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("summary");  // "failure" when the read fails
        QTest::newRow("empty") << "{}" << "|no member|-|none|000000000000|{}|-";
        // 1, "TRUE" and "1" are true, "yes" is not. The digits follow the order in the test, not
        // in the JSON: view, join, post and comment give 1110, and the eight absent flags add
        // zeros.
        QTest::newRow("lenient flags")
            << R"({"permissions":{"canJoin":1,"canPost":"TRUE","canComment":"yes","canView":"1"}})"
            << "|no member|-|none|111000000000|{}|-";
        // A blank user id reads as absent, yet the elder flag and the role of the same actor are
        // kept.
        QTest::newRow("blank user id") << R"({"actor":{"userId":"  ","isElder":true,"communityRole":"owner"}})"
                                       << "|no member|-|elder owner|000000000000|{}|-";
        QTest::newRow("submission not an object") << R"({"policies":{"submission":[1]}})"
                                                  << "|no member|-|none|000000000000|{}|-";
        // The submission policy passes through unchanged, with b still before a. The expected text
        // therefore depends on key order being preserved.
        QTest::newRow("submission kept") << R"({"community":{"id":"c1","isMember":"true"},"policies":{"submission":{"b":1,"a":[2]}},"joinRequestStatus":"pending"})"
                                         << "c1|member|-|none|000000000000|{\"b\":1,\"a\":[2]}|pending";
        // An explicit null is the same as a missing status; a value of another type, as in the
        // next two rows, makes the read throw.
        QTest::newRow("join status null") << R"({"joinRequestStatus":null,"joinMode":"open"})"
                                          << "|no member|-|none|000000000000|{}|-";
        QTest::newRow("join status a number") << R"({"joinRequestStatus":3})" << "failure";
        // The join mode is not in the summary, so only the throw can show how it was read.
        QTest::newRow("join mode a number") << R"({"joinMode":false})" << "failure";
    }
    void readsPolicySnapshots() {
        QFETCH(QString, json);
        QFETCH(QString, summary);
        // Declared outside the try so that the comparisons below run only after a successful read.
        social::CommunityPolicySnapshot snapshot;
        try {
            snapshot = social::CommunityPolicySnapshot::fromJson(parsedObject(json));
        } catch (const social::SocialFormatError&) {
            // A row that expected values fails here when the read throws. In the opposite case, a
            // read that wrongly succeeds, the final comparison fails because no summary equals
            // "failure".
            QCOMPARE(QStringLiteral("failure"), summary);
            return;
        }
        const social::CommunityPermissionSet& p = snapshot.permissions;
        QString flags;
        // This order fixes which digit belongs to which permission; a new flag goes at the end, or
        // the digits in the rows shift.
        for (const bool flag : {p.canView, p.canJoin, p.canPost, p.canComment, p.canSubmitWork, p.canReviewSubmission,
                                p.canRecommendWork, p.canManageMembers, p.canManageForum, p.canEditCommunity,
                                p.canModerate, p.canViewModerationQueue}) {
            flags += flag ? u'1' : u'0';
        }
        // Absent parts leave blanks that simplified() removes: "", "elder" and "owner" join to "
        // elder owner" and end as "elder owner".
        QString standing = QStringList{snapshot.actor.isGlobalAdmin ? QStringLiteral("admin") : QString(),
                                       snapshot.actor.isElder ? QStringLiteral("elder") : QString(),
                                       snapshot.actor.communityRole.value_or(QString())}
                               .join(u' ')
                               .simplified();
        if (standing.isEmpty()) standing = QStringLiteral("none");
        QCOMPARE(QStringList({snapshot.community.id, snapshot.community.isMember ? "member" : "no member",
                              snapshot.actor.userId.value_or(QStringLiteral("-")), standing, flags,
                              json::dumpCompactText(snapshot.policies.submission),
                              snapshot.joinRequestStatus.value_or(QStringLiteral("-"))})
                     .join(u'|'),
                 summary);
    }

    void readsOverviewsStrictly_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("counts");  // "failure" when the read fails
        QTest::newRow("empty") << "{}" << "0/0/0/0";
        // Numbers are cut towards zero, 3.99 to 3, and null counts as 0 without an error.
        QTest::newRow("fractions cut") << R"({"communityCount":5,"workCount":3.99,"postCount":null,"memberCount":12.7})"
                                       << "5/3/0/12";
        // Text is refused here, although the academy reader accepts " 12 " as 12.
        QTest::newRow("count as text") << R"({"memberCount":"12"})" << "failure";
        QTest::newRow("count as a boolean") << R"({"postCount":true})" << "failure";
        // qint64 ends near 9.2e18, and converting a larger double is undefined in C++, so the
        // reader has to reject it before the cast.
        QTest::newRow("count past qint64") << R"({"workCount":1e30})" << "failure";
    }
    void readsOverviewsStrictly() {
        QFETCH(QString, json);
        QFETCH(QString, counts);
        try {
            const CommunityPublicOverview o = CommunityPublicOverview::fromJson(parsedObject(json));
            QCOMPARE(QStringLiteral("%1/%2/%3/%4").arg(o.communityCount).arg(o.workCount).arg(o.postCount).arg(o.memberCount),
                     counts);
        } catch (const CommunityTypeError&) {
            QCOMPARE(QStringLiteral("failure"), counts);
        }
    }

    void readsMasterStatusesStrictly_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("summary");  // flags dean/apply/master/earn, counts, application; "failure"
        QTest::newRow("empty") << "{}" << "0000|0,0,0,0,0|-";
        // Only a JSON true sets a flag here; "true" and 1, which the lenient readers accept, leave
        // it off.
        QTest::newRow("text and number are not true") << R"({"isMaster":"true","canEarn":1,"isDean":true})"
                                                      << "1000|0,0,0,0,0|-";
        // The output order differs from the JSON: attributed -1.5 becomes -1, required stays 4,
        // direct 3.9 becomes 3, and the text and the list both become 0 without a failure.
        QTest::newRow("counts: numbers cut, text 0")
            << R"({"directAcademies":3.9,"activeAcademies":"2","requiredDeans":4,"attributedDeans":-1.5,"requiredActiveAcademies":[3]})"
            << "0000|-1,4,3,0,0|-";
        QTest::newRow("application null") << R"({"application":null,"canApply":true})" << "0100|0,0,0,0,0|-";
        // A list in place of the application means no application, whereas a wrong type inside an
        // application object throws, as the last two rows show.
        QTest::newRow("application a list") << R"({"application":[]})" << "0000|0,0,0,0,0|-";
        // The status keeps its blanks, and the missing id leaves nothing before the first slash.
        QTest::newRow("application untrimmed")
            << R"({"application":{"status":" pending ","reason":null,"createdAt":"2026-01-01"}})"
            << "0000|0,0,0,0,0|/ pending /-";
        QTest::newRow("application with a reason") << R"({"application":{"id":"a1","status":"rejected","reason":"证明不足"}})"
                                                   << "0000|0,0,0,0,0|a1/rejected/证明不足";
        QTest::newRow("application id a number") << R"({"application":{"id":5}})" << "failure";
        // The summary does not print reviewedAt, so its type check is visible only through the
        // throw.
        QTest::newRow("application reviewedAt a number") << R"({"application":{"reviewedAt":5}})" << "failure";
    }
    void readsMasterStatusesStrictly() {
        QFETCH(QString, json);
        QFETCH(QString, summary);
        try {
            const AcademyMasterStatus s = AcademyMasterStatus::fromJson(parsedObject(json));
            QString flags;
            for (const bool flag : {s.isDean, s.canApply, s.isMaster, s.canEarn}) flags += flag ? u'1' : u'0';
            // The arguments are numbers, so no inserted text can contain a placeholder that a
            // later arg() would replace.
            const QString counts = QStringLiteral("%1,%2,%3,%4,%5")
                                       .arg(s.attributedDeans)
                                       .arg(s.requiredDeans)
                                       .arg(s.directAcademies)
                                       .arg(s.activeAcademies)
                                       .arg(s.requiredActiveAcademies);
            const QString application =
                s.application ? s.application->id + u'/' + s.application->status + u'/' +
                                    s.application->reason.value_or(QStringLiteral("-"))
                              : QStringLiteral("-");
            QCOMPARE(flags + u'|' + counts + u'|' + application, summary);
        } catch (const CommunityTypeError&) {
            QCOMPARE(QStringLiteral("failure"), summary);
        }
    }

    void readsNotices_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("summary");
        QTest::newRow("empty") << "{}" << "||0";
        // A whole number is taken as milliseconds since the epoch, here exactly one day, and a
        // numeric id is turned into text.
        QTest::newRow("number id, trimmed title, integer time") << R"({"id":42,"title":" 公告 ","updated":86400000})"
                                                                << "42|公告|86400000";
        QTest::newRow("fraction id, fraction time") << R"({"id":1.5,"updated":1000.9})" << "1.5||1000";
        QTest::newRow("time as integer text") << R"({"updated":"5000"})" << "||5000";
        // A time that is neither a number nor a date gives the epoch, and a title that is not text
        // gives an empty one.
        QTest::newRow("time not a date") << R"({"updated":"soon","title":["x"]})" << "||0";
    }
    void readsNotices() {
        QFETCH(QString, json);
        QFETCH(QString, summary);
        const CommunityNoticeItem notice = CommunityNoticeItem::fromJson(parsedObject(json));
        // Milliseconds alone cannot tell UTC from local time, so the time spec is checked
        // separately, for the fallback rows too.
        QCOMPARE(notice.updatedAt.timeSpec(), Qt::LocalTime);
        QCOMPARE(notice.id + u'|' + notice.title + u'|' + QString::number(notice.updatedAt.toMSecsSinceEpoch()), summary);
    }

    // The expected value is built in local time as well, so the test holds in whichever zone the
    // machine uses.
    void readsNoticeTimesWithoutZoneAsLocal() {
        const CommunityNoticeItem notice = CommunityNoticeItem::fromJson(parsedObject(R"({"updated":"2026-07-01T12:00:00"})"));
        QCOMPARE(notice.updatedAt, QDateTime(QDate(2026, 7, 1), QTime(12, 0)));
    }

    // The error puts "Bad state: " before the message it was given, and its code is a fixed word
    // that does not depend on the message.
    void writesStateErrorsWithTheirText() {
        QCOMPARE(CommunityStateError(QStringLiteral("Missing community item.")).text(),
                 QStringLiteral("Bad state: Missing community item."));
        QCOMPARE(CommunityStateError(QStringLiteral("Missing community id.")).code(), QStringLiteral("state_error"));
    }

    void normalisesCategories_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("blanks around") << " urban " << "urban";
        // Blanks are trimmed but case is not folded, so "Urban" counts as unknown and becomes
        // "general".
        QTest::newRow("capital letter") << "Urban" << "general";
        QTest::newRow("last of the ten") << "healing" << "healing";
        QTest::newRow("unknown") << "poetry" << "general";
        QTest::newRow("empty") << "" << "general";
    }
    void normalisesCategories() {
        QFETCH(QString, code);
        QFETCH(QString, normalised);
        QCOMPARE(normalizeCommunityCategory(code), normalised);
    }

    // The group text includes the type name, not just the value. The size check makes adding or
    // dropping a category a deliberate change that has to be repeated here.
    void writesCategoryGroups() {
        QCOMPARE(communityCategoryGroupText(CommunityCategoryGroup::novel), QStringLiteral("CommunityCategoryGroup.novel"));
        QCOMPARE(communityCategoryGroupText(CommunityCategoryGroup::ebook), QStringLiteral("CommunityCategoryGroup.ebook"));
        QCOMPARE(communityCategoryCodes().size(), 10);
    }
};

// A Q_OBJECT class defined in a source file needs its moc output included after the class; without
// it the meta-object code is missing at link time.
QUILLORY_TEST_CLASS(CommunityRecordsTest)
#include "community_records_test.moc"

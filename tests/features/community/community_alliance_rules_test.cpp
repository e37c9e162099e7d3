/*
 * Checks the functions that decide what the community alliance page shows: its cache key, which
 * academies and people are picked and rotated, how hot topics are ordered and how counts are
 * written. Small builders in the namespace make items from short ids, and results are turned back
 * into ids or positions, so most checks compare short readable lists. Qt Test runs a slot whose
 * name ends in _data first and then runs the slot of the same name once per row.
 */
#include "test_registry.h"

#include "features/community/application/community_alliance_rules.h"
#include "features/community/domain/community_overview_count.h"

#include <QTest>

using namespace quillory;
using namespace quillory::community;

namespace community_alliance_rules_test {

CommunityListItem academy(const QString& id) {
    CommunityListItem item;
    item.id = id;
    item.name = id;
    return item;
}

QList<CommunityListItem> academies(const QStringList& ids) {
    QList<CommunityListItem> list;
    for (const QString& id : ids) list.append(academy(id));
    return list;
}

QStringList ruleIds(const QList<CommunityListItem>& list) {
    QStringList ids;
    for (const CommunityListItem& item : list) ids.append(item.id);
    return ids;
}

CommunityMemberItem member(const QString& userId) {
    CommunityMemberItem item;
    item.userId = userId;
    item.nickname = userId;
    return item;
}

// Numbering starts at 1, so members("a", 12) gives a1 to a12, and a count of 0 gives an empty
// list.
QList<CommunityMemberItem> members(const QString& prefix, int count) {
    QList<CommunityMemberItem> list;
    for (int i = 1; i <= count; ++i) list.append(member(prefix + QString::number(i)));
    return list;
}

// Year, month and hour are fixed, so two topics differ in age only by day. An empty topLevel
// stands for an article that came without that count, which is not the same as a count of 0.
CommunityHotTopic topic(const QString& id, qint64 views, std::optional<qint64> topLevel, qint64 comments,
                        bool pinned, int day) {
    CommunityHotTopic hot;
    hot.article.id = id;
    hot.article.viewCount = views;
    hot.article.topLevelCommentCount = topLevel;
    hot.article.commentCount = comments;
    hot.article.isPinned = pinned;
    hot.article.createdAt = QDateTime(QDate(2026, 3, day), QTime(9, 0));
    return hot;
}

}  // namespace community_alliance_rules_test

using namespace community_alliance_rules_test;

class CommunityAllianceRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cacheKeyNamesTheViewer_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("userId");  // null: none
        QTest::addColumn<QString>("key");
        QTest::newRow("signed out") << false << QString() << "community-alliance:anon";
        // Blanks and tabs around the id are dropped, so the padded id shares a key with plain u7.
        QTest::newRow("id with blanks") << true << QStringLiteral("  u7 \t") << "community-alliance:u7";
        // A signed-in viewer whose id is missing or blank gets a key of their own kind, so their
        // entry never mixes with the signed-out one.
        QTest::newRow("signed in without id") << true << QString() << "community-alliance:auth";
        QTest::newRow("blank id") << true << QStringLiteral("   ") << "community-alliance:auth";
    }
    void cacheKeyNamesTheViewer() {
        QFETCH(bool, signedIn);
        QFETCH(QString, userId);
        QFETCH(QString, key);
        // isNull, not isEmpty: a null string becomes "no id", while the row of three blanks still
        // reaches the function as an id and tests its trimming.
        const std::optional<QString> id = userId.isNull() ? std::nullopt : std::optional<QString>(userId);
        QCOMPARE(communityAllianceCacheKey(signedIn, id), key);
    }

    void recommendedRotationCyclesPairs_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("pairs");  // the pairs shown, from offset 0, until it repeats
        // With five academies the offsets run 0, 2, 4. At 4 the pair wraps to a4 a0, and the next
        // offset is 0 again. Plain wrapping, (4 + 2) % 5 = 1, would show a1 a2 instead and fail
        // this row.
        QTest::newRow("5") << 5 << QStringList{"a0 a1", "a2 a3", "a4 a0", "a0 a1"};
        QTest::newRow("6") << 6 << QStringList{"a0 a1", "a2 a3", "a4 a5", "a0 a1"};
        // Two academies make a single pair, so the rotation must stay on it.
        QTest::newRow("2") << 2 << QStringList{"a0 a1", "a0 a1"};
    }
    void recommendedRotationCyclesPairs() {
        QFETCH(int, count);
        QFETCH(QStringList, pairs);
        QStringList ids;
        for (int i = 0; i < count; ++i) ids.append(QStringLiteral("a%1").arg(i));
        const QList<CommunityListItem> recommended = academies(ids);
        int offset = 0;
        for (const QString& pair : pairs) {
            QCOMPARE(ruleIds(visibleRecommendedAcademies(recommended, offset)).join(u' '), pair);
            // The offset moves after the comparison, so the first pair is checked at offset 0 and
            // later ones at whatever the function itself returned.
            offset = nextRecommendedOffset(recommended.size(), offset);
        }
    }

    // r5 and r1 go because they are recommended, m1 because it is the viewer's own, and the second
    // n1 because it repeats. The rest keep the order of the latest list. r5 is last of five
    // recommended, so the whole recommended list counts here, not just the pair on show.
    void furtherAcademiesLeaveOutRecommendedAndOwn() {
        const QList<CommunityListItem> latest = academies({"n1", "r5", "m1", "n2", "n1", "r1", "n3"});
        const QList<CommunityListItem> further =
            furtherAcademies(latest, academies({"m1"}), academies({"r1", "r2", "r3", "r4", "r5"}));
        QCOMPARE(ruleIds(further), (QStringList{"n1", "n2", "n3"}));
    }

    void peopleComeFromTheFirstFourDistinctAcademies() {
        // Six candidates hold five distinct ids. The repeated c1 must not use up one of the four
        // places, or c5 would be missing from the result; c6 is the fifth distinct one and is cut.
        const QList<CommunityListItem> candidates = academies({"c1", "c1", "c3", "c4", "c5", "c6"});
        QCOMPARE(ruleIds(distinctAcademies(candidates)), (QStringList{"c1", "c3", "c4", "c5"}));
        QCOMPARE(ruleIds(distinctAcademies(academies({"c1", "c2"}))), (QStringList{"c1", "c2"}));
    }

    void peopleSkipBlanksTheViewerAndRepeats() {
        const QList<CommunityListItem> walked = academies({"c1", "c2"});
        // Member lists pair with the walked academies by position: first belongs to c1, second to
        // c2. p1 is in both and stays with c1, where it was met first. The viewer id is passed
        // with blanks around it and must still match "me".
        QList<CommunityMemberItem> first{member(" "), member("me"), member("p1"), member("p2")};
        QList<CommunityMemberItem> second{member("p1"), member("p3")};
        const QList<CommunityMeetPerson> people =
            collectMeetPeople(walked, {first, second}, QStringLiteral(" me "));
        QStringList found;
        for (const CommunityMeetPerson& person : people)
            found.append(person.member.userId + u'@' + person.academy.id);
        QCOMPARE(found, (QStringList{"p1@c1", "p2@c1", "p3@c2"}));
        // Signed out, no one is left out for being the viewer.
        QCOMPARE(collectMeetPeople(walked, {first, second}, std::nullopt).size(), 4);
    }

    void twelveFromTheFirstAcademyFillThePlaces() {
        // There are 17 distinct members for 12 places. The first academy is used up before the
        // second is looked at, so b1 to b5 get none; taking turns between academies would fail the
        // check below.
        const QList<CommunityMeetPerson> people =
            collectMeetPeople(academies({"c1", "c2"}), {members("a", 12), members("b", 5)}, std::nullopt);
        QCOMPARE(people.size(), 12);
        // all_of is true for an empty list, so the size check before it is needed to give this one
        // meaning.
        QVERIFY(std::all_of(people.begin(), people.end(),
                            [](const CommunityMeetPerson& person) { return person.academy.id == u"c1"; }));
    }

    void peopleWindowsRotateThroughFour() {
        // The offset grows by one per turn, but the window starts three places further on, modulo
        // 4: offsets 0, 1, 2, 3 start at 0, 3, 6 % 4 = 2 and 9 % 4 = 1. After four turns the first
        // window returns.
        const QList<QList<int>> windows{{0, 1, 2}, {3, 0, 1}, {2, 3, 0}, {1, 2, 3}, {0, 1, 2}};
        int offset = 0;
        for (const QList<int>& window : windows) {
            QCOMPARE(visiblePeoplePositions(4, offset), window);
            offset = (offset + 1) % 4;
        }
        // With three people the window is the full list, even for an offset beyond its size.
        QCOMPARE(visiblePeoplePositions(3, 5), (QList<int>{0, 1, 2}));
    }

    void hotTopicsPutPinnedFirstThenScoreThenNewer() {
        // The expected order fits a score of views plus four per comment. older30 then has 10 + 5
        // * 4 = 30 and ties with views30, so the later day wins. counted has 2 + 3 * 4 = 14 and
        // comes last although it is the newest. pinned0 leads with no views or comments.
        QList<CommunityHotTopic> topics{
            topic("older30", 10, 5, 0, false, 1), topic("views30", 30, std::nullopt, 0, false, 2),
            topic("pinned0", 0, std::nullopt, 0, true, 1), topic("counted", 2, std::nullopt, 3, false, 9)};
        sortHotTopics(topics);
        QStringList order;
        for (const CommunityHotTopic& hot : topics) order.append(hot.article.id);
        QCOMPARE(order, (QStringList{"pinned0", "views30", "older30", "counted"}));
    }

    void overviewCountsFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("zh 9999") << "zh" << qint64(9999) << "9,999";
        QTest::newRow("zh 10000") << "zh" << qint64(10000) << "1万";
        // From 10,000 on, zh counts are given in units of 万 with one decimal: 12345 / 10000 =
        // 1.2345, shown as 1.2. A zero decimal is dropped, as in the row above.
        QTest::newRow("zh 12345") << "zh" << qint64(12345) << "1.2万";
        QTest::newRow("zh 125000") << "zh" << qint64(125000) << "12.5万";
        // 9.9999 rounds up to 10.0 and then loses its zero decimal, so the text is 10万 and not
        // 9.9万.
        QTest::newRow("zh 99999") << "zh" << qint64(99999) << "10万";
        QTest::newRow("en 10000") << "en" << qint64(10000) << "10,000";
        QTest::newRow("en 1234567") << "en" << qint64(1234567) << "1,234,567";
        QTest::newRow("en 0") << "en" << qint64(0) << "0";
        QTest::newRow("zh-Hant is not zh") << "zh-Hant" << qint64(12345) << "12,345";
    }
    void overviewCountsFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(formatCommunityOverviewCount(count, language), text);
    }
};

// The .moc include after this is needed because the Q_OBJECT class is declared in a .cpp file:
// without moc's generated code the class would not link.
QUILLORY_TEST_CLASS(CommunityAllianceRulesTest)
#include "community_alliance_rules_test.moc"

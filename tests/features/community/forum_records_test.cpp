/*
 * Checks how forum JSON becomes typed records and how a draft becomes a request body again. The
 * larger cases are tables: Qt Test runs a slot named with _data first, then calls the slot of the
 * same name once for each row. Each row carries its JSON as text, which the test parses and hands
 * to a record's fromJson. No server, session or page is involved, so a failing row points at the
 * reading or writing code itself.
 */
#include "test_registry.h"

#include "features/community/domain/community_type_error.h"
#include "features/community/domain/forum_records.h"

#include <QTest>

using namespace quillory;
using namespace quillory::community;

namespace forum_records_test {

// Unwraps the parse result without looking at it, so the literals passed in have to be valid JSON;
// only their content may be odd.
json::Json parsed(const QString& text) {
    return json::parse(text).value();
}

// One article field as text, so every row of the table compares one string.
QString articleField(const ForumArticleItem& article, const QString& field) {
    if (field == u"status") return forumArticleStatusText(article.status);
    if (field == u"isPinned") return article.isPinned ? QStringLiteral("true") : QStringLiteral("false");
    // Three states are kept apart here: an unset optional prints as unknown, which is not the same
    // answer as false.
    if (field == u"likedByViewer") {
        return article.likedByViewer ? (*article.likedByViewer ? QStringLiteral("true") : QStringLiteral("false"))
                                     : QStringLiteral("unknown");
    }
    if (field == u"authorIsFollowed") return article.authorIsFollowed ? QStringLiteral("true") : QStringLiteral("false");
    // A tag that itself holds a comma would look like two tags in this text, so the table rows use
    // tags without one.
    if (field == u"tags") return article.tags.join(u',');
    if (field == u"viewCount") return QString::number(article.viewCount);
    if (field == u"topLevelCommentCount") {
        return article.topLevelCommentCount ? QString::number(*article.topLevelCommentCount) : QStringLiteral("absent");
    }
    if (field == u"createdAt") return article.createdAt.toString(Qt::ISODate);
    // A misspelled field name ends here, and since no row expects "?", that row fails instead of
    // passing by accident.
    return QStringLiteral("?");
}

}  // namespace forum_records_test

using namespace forum_records_test;

// Q_OBJECT sits in a .cpp file, so the generated .moc has to be included at the end or the class
// will not link.
class ForumRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The string literals can be streamed into these columns because Qt Test turns a const char*
    // into a QString; a column of another type would not accept them.
    void readsArticleFields_data() {
        QTest::addColumn<QString>("article");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("status approved") << R"({"moderationStatus":"approved"})" << "status" << "approved";
        QTest::newRow("status unknown") << R"({"moderationStatus":"gone"})" << "status" << "approved";
        QTest::newRow("status upper case") << R"({"moderationStatus":"SUBMITTED"})" << "status" << "approved";
        QTest::newRow("status missing") << R"({})" << "status" << "approved";
        // Padding is trimmed before the text is matched. This row also differs from the approved
        // fallback that an unknown, upper-case or missing status gets.
        QTest::newRow("status hidden padded") << R"({"moderationStatus":"  hidden "})" << "status" << "hidden";
        // Pinned is read leniently: "true" in any case, "1" and a number other than 0 count, while
        // "yes", 0 and null do not.
        QTest::newRow("pinned TRUE") << R"({"isPinned":"TrUe"})" << "isPinned" << "true";
        QTest::newRow("pinned text 1") << R"({"isPinned":"1"})" << "isPinned" << "true";
        QTest::newRow("pinned 1") << R"({"isPinned":1})" << "isPinned" << "true";
        QTest::newRow("pinned 2") << R"({"isPinned":2})" << "isPinned" << "true";
        QTest::newRow("pinned yes") << R"({"isPinned":"yes"})" << "isPinned" << "false";
        QTest::newRow("pinned 0") << R"({"isPinned":0})" << "isPinned" << "false";
        QTest::newRow("pinned null") << R"({"isPinned":null})" << "isPinned" << "false";
        // Here only a real boolean counts; the text "true" leaves the optional unset.
        QTest::newRow("liked as text") << R"({"likedByViewer":"true"})" << "likedByViewer" << "unknown";
        QTest::newRow("liked bool") << R"({"likedByViewer":false})" << "likedByViewer" << "false";
        // The number 1 is not taken as true here, unlike for isPinned.
        QTest::newRow("followed 1") << R"({"authorIsFollowed":1})" << "authorIsFollowed" << "false";
        // " x " is trimmed, the empty text and the number 3 are dropped, and the second "x" stays:
        // order and duplicates are kept.
        QTest::newRow("tags mix") << R"({"tags":[" x ","",3,"y","x"]})" << "tags" << "x,y,x";
        QTest::newRow("tags not a list") << R"({"tags":"x"})" << "tags" << "";
        QTest::newRow("views text 12") << R"({"viewCount":"12"})" << "viewCount" << "12";
        QTest::newRow("views 12.9") << R"({"viewCount":12.9})" << "viewCount" << "12";
        // The number 12.9 is cut to 12, but the text "12.9" is not a whole number and gives 0.
        QTest::newRow("views text 12.9") << R"({"viewCount":"12.9"})" << "viewCount" << "0";
        QTest::newRow("top-level text") << R"({"topLevelCommentCount":"4"})" << "topLevelCommentCount" << "absent";
        QTest::newRow("top-level 4.7") << R"({"topLevelCommentCount":4.7})" << "topLevelCommentCount" << "4";
        QTest::newRow("created missing") << R"({})" << "createdAt" << "1970-01-01T00:00:00";
    }
    void readsArticleFields() {
        QFETCH(QString, article);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QCOMPARE(articleField(ForumArticleItem::fromJson(parsed(article)), field), expected);
    }

    void readsScopes_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("forumGlobal");
        QTest::addColumn<bool>("pinnedGlobal");
        QTest::newRow("global") << R"({"scope":"global"})" << true << true;
        // The two readers differ on purpose of this row: the forum trims its scope, the pinned
        // entry compares it as it came.
        QTest::newRow("global padded") << R"({"scope":" global "})" << true << false;
        QTest::newRow("missing") << R"({})" << false << false;
    }
    void readsScopes() {
        QFETCH(QString, object);
        QFETCH(bool, forumGlobal);
        QFETCH(bool, pinnedGlobal);
        QCOMPARE(ForumSummary::fromJson(parsed(object)).scope == ForumScope::global, forumGlobal);
        QCOMPARE(ForumPinnedArticle::fromJson(parsed(object)).scope == ForumPinnedScope::global, pinnedGlobal);
    }

    void pinnedEntryNeedsTextIds_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("fails");
        QTest::newRow("texts") << R"({"forumId":" f1 ","communityId":"","article":{"id":"a"}})" << false;
        QTest::newRow("nulls") << R"({"forumId":null,"communityId":null})" << false;
        QTest::newRow("numeric forum") << R"({"forumId":7})" << true;
        QTest::newRow("numeric community") << R"({"forumId":"f","communityId":7})" << true;
    }
    void pinnedEntryNeedsTextIds() {
        QFETCH(QString, entry);
        QFETCH(bool, fails);
        // The early return matters: parsing a failing entry again below would throw outside the
        // macro.
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(CommunityTypeError, ForumPinnedArticle::fromJson(parsed(entry)));
            return;
        }
        const ForumPinnedArticle pinned = ForumPinnedArticle::fromJson(parsed(entry));
        if (pinned.article.id == u"a") {
            QCOMPARE(pinned.forumId, QStringLiteral("f1"));
            // An empty community id stays a set but empty value, whereas null gives no value at
            // all.
            QCOMPARE(pinned.communityId, std::optional<QString>(QString()));
        } else {
            QCOMPARE(pinned.forumId, QString());
            QVERIFY(!pinned.communityId);
        }
    }

    void draftSendsTrimmedTextsAndTagsAsTheyAre() {
        ForumArticleItem article = ForumArticleItem::fromJson(parsed(R"({"id":"a1","forumId":"f1","userId":"u1"})"));
        ForumArticleDraft draft = ForumArticleDraft::fromArticle(article, QStringLiteral("c1"));
        draft.title = QStringLiteral("  标题 ");
        draft.content = QStringLiteral(" 正文\n");
        draft.tags = {QStringLiteral(" a,b ")};
        // The text comparison also fixes the key order and shows that neither the article id nor
        // the forum id travels in the body.
        QCOMPARE(json::dumpCompactText(draft.toRequestJson()),
                 QStringLiteral(R"({"title":"标题","content":"正文","tags":[" a,b "]})"));
        QCOMPARE(draft.articleId, std::optional<QString>(QStringLiteral("a1")));
        QVERIFY(article.isOwnedBy(QStringLiteral("u1")));
        QVERIFY(!article.isOwnedBy(std::nullopt));
    }

    void channelNeedsAnItemIdAndATrueCanPost() {
        const PlatformAnnouncementChannel channel =
            PlatformAnnouncementChannel::fromJson(parsed(R"({"item":{"id":" p1 "},"canPost":"true"})"));
        QCOMPARE(channel.forumId, std::optional<QString>(QStringLiteral("p1")));
        QVERIFY(!channel.canPost);
        // canPost does not depend on the item: a blank id leaves forumId unset, yet a true canPost
        // still counts.
        QVERIFY(PlatformAnnouncementChannel::fromJson(parsed(R"({"item":{"id":" "},"canPost":true})")).canPost);
        QVERIFY(!PlatformAnnouncementChannel::fromJson(parsed(R"({"item":{"id":" "}})")).forumId);
    }
};

QUILLORY_TEST_CLASS(ForumRecordsTest)
#include "forum_records_test.moc"

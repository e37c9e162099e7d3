/*
 * Checks how a comment is read from the server's JSON and how its target is written back. The
 * reading rows pair a JSON text with the name of one field; the entry is parsed, that field is
 * turned into a string and compared, so one table covers fields of every type. The writing rows
 * compare the whole compact text, so explicit nulls count as much as values. A local work has no
 * remote form, and the last test expects a StateError for it.
 */
#include "test_registry.h"

#include "core/app_error.h"
#include "features/comments/domain/comment_entry.h"

#include <QTest>

// Registers the type for the data column of targets. The macro belongs at global scope, hence its
// place before the namespaces.
Q_DECLARE_METATYPE(quillory::comments::CommentTarget)

using namespace quillory;
using namespace quillory::comments;

namespace comment_records_test {

// Takes the value without checking for one, so each row has to hold well-formed JSON.
json::Json parsed(const QString& text) {
    return json::parse(text).value();
}

// Turns one field into text. An absent optional gives "-", which keeps it apart from an empty
// string, and an unknown field name gives "?", which no row expects, so a misspelt name fails its
// row.
QString described(const CommentEntry& entry, const QString& field) {
    if (field == u"kind") return commentTargetKindName(entry.target.kind);
    if (field == u"id") return entry.target.id;
    if (field == u"ownerId") return entry.target.ownerId.value_or(QStringLiteral("-"));
    if (field == u"title") return entry.target.title.value_or(QStringLiteral("-"));
    if (field == u"likeCount") return QString::number(entry.likeCount);
    if (field == u"pinned") return entry.pinned ? QStringLiteral("true") : QStringLiteral("false");
    if (field == u"content") return entry.content;
    if (field == u"createdAt") return entry.createdAt.toString(Qt::ISODate);
    return QStringLiteral("?");
}

}  // namespace comment_records_test

using namespace comment_records_test;

class CommentRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsServerComments_data() {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("local_work kind") << R"({"target":{"kind":"local_work"}})" << "kind" << "local_work";
        // Reading does not fail on a kind it does not know: "novel" and a missing kind both end as
        // local_work.
        QTest::newRow("unknown kind") << R"({"target":{"kind":"novel"}})" << "kind" << "local_work";
        QTest::newRow("no kind") << R"({"target":{}})" << "kind" << "local_work";
        QTest::newRow("call by callId") << R"({"target":{"kind":"call","ref":{"callId":"k1"}}})" << "id" << "k1";
        // The callId is ignored here because the kind is chapter; with no id that fits, the result
        // is empty.
        QTest::newRow("chapter without ids") << R"({"target":{"kind":"chapter","ref":{"callId":"k1"}}})" << "id" << "";
        // The specific paragraphId wins over the general id, so p1 is taken and x is passed over.
        QTest::newRow("paragraph id first")
            << R"({"target":{"kind":"paragraph","ref":{"id":"x","paragraphId":"p1"}}})" << "id" << "p1";
        QTest::newRow("revision falls back to id")
            << R"({"target":{"kind":"work_revision","ref":{"id":"x"}}})" << "id" << "x";
        // A blank id counts as absent, so the search goes on to articleId and finds a1.
        QTest::newRow("store item walks the ids")
            << R"({"target":{"kind":"store_item","ref":{"id":" ","articleId":"a1"}}})" << "id" << "a1";
        // With both present, authorId outranks userId.
        QTest::newRow("owner from authorId") << R"({"target":{"ref":{"authorId":"u2","userId":"u3"}}})" << "ownerId"
                                             << "u2";
        QTest::newRow("title from name") << R"({"target":{"ref":{"name":"书"}}})" << "title" << "书";
        // ISO text of a UTC time would end in Z. The expected text has none, so the default is the
        // epoch in local time.
        QTest::newRow("created missing") << R"({})" << "createdAt" << "1970-01-01T00:00:00";
        QTest::newRow("likes text 12") << R"({"likeCount":"12"})" << "likeCount" << "12";
        // A JSON number is cut to its whole part, 3.9 to 3, while text must be a whole number:
        // "12" gives 12 but "3.9" gives 0.
        QTest::newRow("likes 3.9") << R"({"likeCount":3.9})" << "likeCount" << "3";
        QTest::newRow("likes text 3.9") << R"({"likeCount":"3.9"})" << "likeCount" << "0";
        QTest::newRow("pinned TRUE") << R"({"pinned":"TRUE"})" << "pinned" << "true";
        QTest::newRow("pinned 0") << R"({"pinned":0})" << "pinned" << "false";
        QTest::newRow("blank content") << R"({"content":"   "})" << "content" << "";
    }
    void readsServerComments() {
        QFETCH(QString, comment);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QCOMPARE(described(CommentEntry::fromRemoteJson(parsed(comment)), field), expected);
    }

    // Each wire text lists all the keys, with null for those the kind does not use.
    void remoteTargetsCarryAllTwelveRefKeys_data() {
        QTest::addColumn<CommentTarget>("target");
        QTest::addColumn<QString>("wire");
        QTest::newRow("store item") << CommentTarget::storeItem("u1", "s1", "书", QStringLiteral("app"))
                                    << R"({"kind":"store_item","ref":{"id":"s1","appId":"app","communityId":null,"ownerId":"u1","title":"书","route":null,"workId":null,"revisionId":null,"articleId":null,"chapterId":null,"paragraphId":null,"callId":null}})";
        QTest::newRow("chapter") << CommentTarget::chapter("app", "c1", "m1", "u1", "r1", "书", "w1")
                                 << R"({"kind":"chapter","ref":{"id":"c1","appId":"app","communityId":"m1","ownerId":"u1","title":"书","route":null,"workId":"w1","revisionId":"r1","articleId":null,"chapterId":"c1","paragraphId":null,"callId":null}})";
        // The paragraph's id appears twice, as id and as paragraphId, while chapterId keeps c1.
        QTest::newRow("paragraph") << CommentTarget::paragraph("app", "c1", "m1", "u1", "c1#p2", "r1", "书", "w1")
                                   << R"({"kind":"paragraph","ref":{"id":"c1#p2","appId":"app","communityId":"m1","ownerId":"u1","title":"书","route":null,"workId":"w1","revisionId":"r1","articleId":null,"chapterId":"c1","paragraphId":"c1#p2","callId":null}})";
        QTest::newRow("forum article") << CommentTarget::forumArticle("a1", "m1", "u1")
                                       << R"({"kind":"forum_article","ref":{"id":"a1","appId":"nouvra","communityId":"m1","ownerId":"u1","title":null,"route":null,"workId":null,"revisionId":null,"articleId":"a1","chapterId":null,"paragraphId":null,"callId":null}})";
        // Empty and absent stay apart: the empty owner is written as "", the app id that was never
        // given as null.
        QTest::newRow("call") << CommentTarget::call("", "k1", "/calls/k1", "征文")
                              << R"({"kind":"call","ref":{"id":"k1","appId":null,"communityId":null,"ownerId":"","title":"征文","route":"/calls/k1","workId":null,"revisionId":null,"articleId":null,"chapterId":null,"paragraphId":null,"callId":"k1"}})";
    }
    void remoteTargetsCarryAllTwelveRefKeys() {
        QFETCH(CommentTarget, target);
        QFETCH(QString, wire);
        QCOMPARE(json::dumpCompactText(target.toRemoteJson()), wire);
        // Reading the written form back must give the same id, which ties the two directions
        // together.
        QCOMPARE(CommentTarget::fromJson(target.toRemoteJson()).id, target.id);
    }

    void localWorkHasNoWireForm() {
        const CommentTarget local = CommentTarget::localWork(QStringLiteral("书"), QStringLiteral("w1"));
        QCOMPARE(local.id, QStringLiteral("w1"));
        // QFAIL returns from the test, so a call that does not throw cannot pass unnoticed.
        try {
            local.toRemoteJson();
            QFAIL("a local target was serialised");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("Local comment target cannot be serialized to remote."));
        }
    }
};

QUILLORY_TEST_CLASS(CommentRecordsTest)
#include "comment_records_test.moc"

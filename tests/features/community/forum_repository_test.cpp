/*
 * Drives the forum repository against a scripted local server and compares the requests it sends,
 * the records it returns and the errors it raises. A rig wires server, session, client and
 * repository together; a test may sign in or change the scripted answer, runs one operation
 * through the task runner and then reads the last request as one line of text. Operations are
 * stored as callables, so one slot can run a whole table of different calls. The last test
 * switches the repository to its mock mode, where the seed answers and the server must stay
 * untouched.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "task_runner.h"

#include "core/clock.h"
#include "features/community/data/quillory_forum_repository.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"

#include <QTest>

#include <functional>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace forum_repository_test {

const json::Json kArticle = {{"id", "a1"}, {"forumId", "f1"}, {"title", "T"}};

// Members are built in the order they are declared, not the order of the initialiser list: the
// server must exist before the session that takes it, and the client before the repository. The
// mounted handler holds a pointer to this rig, so a rig must not be copied or moved.
struct ForumRig {
    explicit ForumRig(bool mock = false)
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(client, social::SocialMockMode{mock}) {
        // One handler covers the whole forum prefix, whatever the method. It reads the answer when
        // a request arrives, so a test can replace the answer between two calls.
        server.mount(QStringLiteral("/social/forum"), [this](const FakeSocialServer::Request&) {
            return std::optional<FakeSocialServer::Reply>(FakeSocialServer::ok(answer));
        });
    }

    // What one request looked like: method, path, query and body on one line.
    QString sent() const {
        QList<FakeSocialServer::Request> requests = server.requests();
        // Requests outside /social/ are left out, so other traffic such as signing in cannot pass
        // for the operation's own request.
        requests.removeIf([](const FakeSocialServer::Request& r) { return !r.path.startsWith(u"/social/"); });
        if (requests.isEmpty()) return QStringLiteral("nothing");
        // Only the last request counts; an operation that sent several would show just its final
        // one.
        const FakeSocialServer::Request& request = requests.last();
        QStringList query;
        for (const auto& [name, value] : request.query) query.append(name + u'=' + value);
        QString line = request.method + u' ' + request.path;
        if (!query.isEmpty()) line += u'?' + query.join(u'&');
        // A request without a body gets no trailing text, so a GET line ends at its path or query,
        // while a pin reads as method, path and {"pinned":true}.
        if (!request.body.is_null()) line += u' ' + json::dumpCompactText(request.body);
        return line;
    }

    // Holds both shapes at once: single calls read "item", lists read "items". The text "odd" is
    // no object, so a list reader has to skip it and return one article out of two entries.
    json::Json answer = {{"item", kArticle}, {"items", json::Json::array({kArticle, "odd"})}};
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    QuilloryForumRepository repository;
};

using Operation = std::function<void(QuilloryForumRepository&)>;

// The slash in the forum id shows whether it is escaped in the path, as f%2F1, and the padded
// texts show whether they are trimmed. Without an article id the draft suits a create, with one an
// update.
ForumArticleDraft draft(std::optional<QString> articleId) {
    return ForumArticleDraft{std::move(articleId), QStringLiteral("f/1"), QStringLiteral("c1"),
                             QStringLiteral(" 标题 "), QStringLiteral(" 正文 "), {QStringLiteral("t")}};
}

}  // namespace forum_repository_test

using namespace forum_repository_test;
// This specialises a Qt template and therefore has to stand outside the test's namespace; the
// table column and QFETCH use the type through it.
Q_DECLARE_METATYPE(forum_repository_test::Operation)

class ForumRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sendsEachOperation_data() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("sent");
        const QString article = QStringLiteral("/social/forum/articles/");
        QTest::newRow("forums") << Operation([](auto& r) { test::run(r.listForums(QStringLiteral("c1"))); }) << false
                                << "GET /social/forum?scope=community&communityId=c1&take=20&skip=0";
        // An empty community id drops the parameter altogether instead of sending it with no
        // value.
        QTest::newRow("forums of all") << Operation([](auto& r) { test::run(r.listForums(QString())); }) << false
                                       << "GET /social/forum?scope=community&take=20&skip=0";
        QTest::newRow("articles") << Operation([](auto& r) { test::run(r.listArticles(QStringLiteral("f1"))); })
                                  << false << "GET /social/forum/f1/articles";
        QTest::newRow("articles not pinned")
            << Operation([](auto& r) { test::run(r.listArticles(QStringLiteral("f1"), true, false)); }) << false
            << "GET /social/forum/f1/articles?excludePinned=true";
        // The second argument is excludePinned and the third includeHidden, but the query names
        // them the other way round, and the comparison is on text, so the order counts.
        QTest::newRow("articles hidden too")
            << Operation([](auto& r) { test::run(r.listArticles(QStringLiteral("f1"), true, true)); }) << true
            << "GET /social/forum/f1/articles?includeHidden=true&excludePinned=true";
        QTest::newRow("pinned") << Operation([](auto& r) { test::run(r.listPinnedArticles(QStringLiteral("c1"))); })
                                << false << "GET /social/forum/pinned?communityId=c1";
        QTest::newRow("article") << Operation([](auto& r) { test::run(r.getArticle(QStringLiteral("a1"))); }) << false
                                 << "GET " + article + "a1";
        // Slashes and the question mark are escaped while the dots stay, so the id remains one
        // path segment and cannot start a query.
        QTest::newRow("article id with slash and query")
            << Operation([](auto& r) { test::run(r.getArticle(QStringLiteral("../x/y?z"))); }) << false
            << "GET " + article + "..%2Fx%2Fy%3Fz";
        // Escaping leaves ".." unchanged, and as a segment of its own it would mean the parent
        // path, so the call throws and nothing is sent. The row is signed in, so a missing login
        // cannot be the cause. The macro's return on failure leaves only the lambda, but the
        // failure is still recorded.
        QTest::newRow("dot-dot article id")
            << Operation([](auto& r) {
                   QVERIFY_THROWS_EXCEPTION(StateError, test::run(r.deleteArticle(QStringLiteral(".."))));
               })
            << true << "nothing";
        QTest::newRow("create") << Operation([](auto& r) { test::run(r.createArticle(draft(std::nullopt))); }) << true
                                << R"(POST /social/forum/f%2F1/articles {"title":"标题","content":"正文","tags":["t"]})";
        QTest::newRow("update") << Operation([](auto& r) { test::run(r.updateArticle(draft(QStringLiteral("a1")))); })
                                << true << R"(PUT /social/forum/articles/a1 {"title":"标题","content":"正文","tags":["t"]})";
        QTest::newRow("delete") << Operation([](auto& r) { test::run(r.deleteArticle(QStringLiteral("a/1"))); }) << true
                                << "DELETE /social/forum/articles/a%2F1";
        // A status change uses the same method and path as an update; only the body tells them
        // apart.
        QTest::newRow("status")
            << Operation([](auto& r) { test::run(r.updateStatus(QStringLiteral("a1"), ForumArticleStatus::hidden)); })
            << true << R"(PUT /social/forum/articles/a1 {"moderationStatus":"hidden"})";
        QTest::newRow("pin") << Operation([](auto& r) { test::run(r.togglePin(QStringLiteral("a1"), true)); }) << true
                             << R"(POST /social/forum/articles/a1/pin {"pinned":true})";
        // Taking a like back is a POST with false, not a DELETE.
        QTest::newRow("unlike") << Operation([](auto& r) { test::run(r.toggleLike(QStringLiteral("a1"), false)); })
                                << true << R"(POST /social/forum/articles/a1/like {"liked":false})";
        QTest::newRow("channel") << Operation([](auto& r) { test::run(r.fetchPlatformAnnouncementChannel()); }) << false
                                 << "GET /social/forum/platform";
        QTest::newRow("announcement")
            << Operation([](auto& r) {
                   // Unlike a draft, an announcement keeps the padding of its title, and an empty
                   // tag list is sent as [] rather than left out.
                   test::run(r.createPlatformAnnouncement(QStringLiteral(" T "), QStringLiteral("C"), {}));
               })
            << true << R"(POST /social/forum/platform/articles {"title":" T ","content":"C","tags":[]})";
    }
    void sendsEachOperation() {
        QFETCH(Operation, operation);
        QFETCH(bool, signedIn);
        QFETCH(QString, sent);
        ForumRig rig;
        // Signing in has to come before the operation, because a signed-out write fails before it
        // reaches the server.
        if (signedIn) rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        operation(rig.repository);
        QCOMPARE(rig.sent(), sent);
    }

    void readsListsAndItems() {
        ForumRig rig;
        const QList<ForumArticleItem> articles = test::run(rig.repository.listArticles(QStringLiteral("f1")));
        QCOMPARE(articles.size(), 1);
        QCOMPARE(articles.first().id, QStringLiteral("a1"));
        // An "items" value that is no list counts as an empty list, not as an error.
        rig.answer = {{"items", "none"}};
        QVERIFY(test::run(rig.repository.listForums(QStringLiteral("c1"))).isEmpty());
        // An object with a numeric forum id makes the whole call fail, where an entry that is no
        // object, such as "odd", is merely skipped.
        rig.answer = {{"items", json::Json::array({{{"forumId", 7}}})}};
        QVERIFY_THROWS_EXCEPTION(AppError, test::run(rig.repository.listPinnedArticles(QStringLiteral("c1"))));
    }

    void signedOutWritesFailBeforeAnyRequest_data() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("create") << Operation([](auto& r) { test::run(r.createArticle(draft(std::nullopt))); })
                                << "发帖需要先登录。";
        QTest::newRow("update") << Operation([](auto& r) { test::run(r.updateArticle(draft(QStringLiteral("a1")))); })
                                << "编辑帖子需要先登录。";
        // The rig is signed out here too, yet the message is about the missing id, so the id is
        // checked before the login. An empty id counts as missing.
        QTest::newRow("update without id") << Operation([](auto& r) { test::run(r.updateArticle(draft(QString()))); })
                                           << "缺少帖子 ID。";
        QTest::newRow("delete") << Operation([](auto& r) { test::run(r.deleteArticle(QStringLiteral("a1"))); })
                                << "删除帖子需要先登录。";
        QTest::newRow("status")
            << Operation([](auto& r) { test::run(r.updateStatus(QStringLiteral("a1"), ForumArticleStatus::approved)); })
            << "更新帖子状态需要先登录。";
        QTest::newRow("pin") << Operation([](auto& r) { test::run(r.togglePin(QStringLiteral("a1"), true)); })
                             << "置顶帖子需要先登录。";
        // The flag chooses the wording: pin and unpin share one method but have separate messages,
        // as do like and unlike.
        QTest::newRow("unpin") << Operation([](auto& r) { test::run(r.togglePin(QStringLiteral("a1"), false)); })
                               << "取消置顶需要先登录。";
        QTest::newRow("like") << Operation([](auto& r) { test::run(r.toggleLike(QStringLiteral("a1"), true)); })
                              << "点赞需要先登录。";
        QTest::newRow("unlike") << Operation([](auto& r) { test::run(r.toggleLike(QStringLiteral("a1"), false)); })
                                << "取消点赞需要先登录。";
        QTest::newRow("announcement") << Operation([](auto& r) {
            test::run(r.createPlatformAnnouncement(QStringLiteral("T"), QStringLiteral("C"), {}));
        }) << "该操作需要先登录。";
    }
    void signedOutWritesFailBeforeAnyRequest() {
        QFETCH(Operation, operation);
        QFETCH(QString, message);
        ForumRig rig;
        // The exception is caught by hand because its message is compared. QFAIL leaves the slot,
        // so the request check below runs only after the expected failure.
        try {
            operation(rig.repository);
            QFAIL("the write went through");
        } catch (const social::SocialApiException& error) {
            QCOMPARE(error.message(), message);
        }
        QCOMPARE(rig.sent(), QStringLiteral("nothing"));
    }

    void replyWithoutItemFails_data() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("article") << Operation([](auto& r) { test::run(r.getArticle(QStringLiteral("a1"))); })
                                 << "帖子数据异常。";
        QTest::newRow("like") << Operation([](auto& r) { test::run(r.toggleLike(QStringLiteral("a1"), true)); })
                              << "帖子数据异常。";
        QTest::newRow("announcement") << Operation([](auto& r) {
            test::run(r.createPlatformAnnouncement(QStringLiteral("T"), QStringLiteral("C"), {}));
        }) << "发布全站公告失败。";
    }
    void replyWithoutItemFails() {
        QFETCH(Operation, operation);
        QFETCH(QString, message);
        ForumRig rig;
        // The like and the announcement would otherwise stop at the login check and never see the
        // faulty reply.
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        // The item is present but is a text instead of an object, which has to count as no item.
        rig.answer = {{"item", "a1"}};
        try {
            operation(rig.repository);
            QFAIL("a reply without an item was taken");
        } catch (const social::SocialApiException& error) {
            QCOMPARE(error.message(), message);
            // The server answered with success, so there is no HTTP status to report: the error
            // comes from reading the reply.
            QVERIFY(!error.statusCode());
        }
    }

    void normalizeErrorKeepsSocialFailures() {
        ForumRig rig;
        // A social failure passes through with its status 409 intact; another exception, such as
        // the runtime_error below, is wrapped with its own text as the message.
        const social::SocialApiException kept = rig.repository.normalizeError(
            std::make_exception_ptr(social::SocialApiException(QStringLiteral("m"), QStringLiteral("c"), 409)));
        QCOMPARE(kept.statusCode(), std::optional<int>(409));
        QCOMPARE(rig.repository.normalizeError(std::make_exception_ptr(std::runtime_error("boom"))).message(),
                 QStringLiteral("boom"));
    }

    void developmentForumAnswersFromTheSeed() {
        // Nobody signs in during this test, so the writes below also show that mock mode asks for
        // no login. The steps share one repository and build on each other, so their order
        // matters.
        ForumRig rig(true);
        QuilloryForumRepository& forum = rig.repository;
        const QList<ForumSummary> forums = test::run(forum.listForums(QString()));
        QCOMPARE(forums.size(), 5);
        QCOMPARE(forums.first().id, QStringLiteral("mock-forum-seed-comm-1"));
        QCOMPARE(forums.first().articleCount, 2);
        QVERIFY(forums.first().name.endsWith(QStringLiteral(" 论坛")));
        QCOMPARE(test::run(forum.listForums(QStringLiteral("seed-comm-2"))).first().articleCount, 1);
        QVERIFY(test::run(forum.listForums(QStringLiteral("nowhere"))).isEmpty());

        const QList<ForumPinnedArticle> pinned = test::run(forum.listPinnedArticles(QStringLiteral("seed-comm-1")));
        QCOMPARE(pinned.size(), 1);
        QCOMPARE(pinned.first().article.id, QStringLiteral("mock-article-seed-1"));
        QCOMPARE(pinned.first().forumId, QStringLiteral("mock-forum-seed-comm-1"));
        // The forum has two articles and one is pinned, so leaving pinned ones out gives one.
        QCOMPARE(test::run(forum.listArticles(QStringLiteral("mock-forum-seed-comm-1"), true)).size(), 1);
        QCOMPARE(test::run(forum.getArticle(QStringLiteral("mock-article-seed-3"))).viewCount, 302);

        ForumArticleDraft fresh = draft(std::nullopt);
        // The helper's own forum id is not one of the seeded forums, so the draft is pointed at a
        // forum whose count can be followed.
        fresh.forumId = QStringLiteral("mock-forum-seed-comm-1");
        const ForumArticleItem created = test::run(forum.createArticle(fresh));
        QCOMPARE(created.id, QStringLiteral("mock-article-4"));
        QCOMPARE(created.userId, QStringLiteral("mock-user"));
        QCOMPARE(created.title, QStringLiteral("标题"));
        // A new article comes first in the list, and the forum's count goes from 2 to 3.
        QCOMPARE(test::run(forum.listArticles(fresh.forumId)).first().id, created.id);
        QCOMPARE(test::run(forum.listForums(QStringLiteral("seed-comm-1"))).first().articleCount, 3);

        // Removing a like nobody gave leaves the count at 0 rather than below it; the like after
        // it then gives 1.
        QCOMPARE(test::run(forum.toggleLike(created.id, false)).likeCount, 0);
        QCOMPARE(test::run(forum.toggleLike(created.id, true)).likeCount, 1);
        test::run(forum.updateStatus(created.id, ForumArticleStatus::hidden));
        // The hidden article drops out of the plain list, 3 to 2, and returns when the third
        // argument asks for hidden ones.
        QCOMPARE(test::run(forum.listArticles(fresh.forumId)).size(), 2);
        QCOMPARE(test::run(forum.listArticles(fresh.forumId, false, true)).size(), 3);

        test::run(forum.deleteArticle(created.id));
        QCOMPARE(test::run(forum.listForums(QStringLiteral("seed-comm-1"))).first().articleCount, 2);
        // Reading a deleted article throws instead of returning an empty record.
        QVERIFY_THROWS_EXCEPTION(social::SocialApiException, test::run(forum.getArticle(created.id)));
        QVERIFY(!test::run(forum.fetchPlatformAnnouncementChannel()).canPost);
        QVERIFY_THROWS_EXCEPTION(social::SocialApiException,
                                 test::run(forum.createPlatformAnnouncement(QStringLiteral("T"), QStringLiteral("C"), {})));
        // The rig's server was reachable all along, so this proves that none of the calls above,
        // writes included, used it.
        QCOMPARE(rig.sent(), QStringLiteral("nothing"));
    }
};

QUILLORY_TEST_CLASS(ForumRepositoryTest)
#include "forum_repository_test.moc"

/*
 * Tests two implementations of the comment repository. The remote one talks to a fake server, and
 * the tests compare the last request it sent as a single line of text. The mock one keeps its
 * comments in memory and is checked for its seeds, its reply and like counts, and what a deletion
 * leaves behind. Both are also taken through signed-in and signed-out states, where rights, hints
 * and refusals have to follow the session.
 */
#include "scoped_language.h"
#include "test_registry.h"

#include "fake_social_server.h"
#include "task_runner.h"

#include "core/app_error.h"
#include "features/comments/data/mock_social_comment_repository.h"
#include "features/comments/data/remote_social_comment_repository.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"

#include <QTest>

#include <functional>

using namespace quillory;
using namespace quillory::comments;
using test::FakeSocialServer;

namespace comment_sources_test {

// The fake server's answer to each comment request other than the query, where it is the one valid
// item.
const json::Json kComment = {{"id", "c1"}, {"content", "hi"}, {"author", {{"id", "u1"}}}};

// Joins a fake server, a session on it, a client and the remote repository. Each member is built
// from those declared before it, so the order of declaration matters.
struct RemoteRig {
    RemoteRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(client) {
        // Answers everything below this path. The query's list also holds a bare 3, which is no
        // comment and has to be dropped by the reader.
        server.mount(QStringLiteral("/social/comment"), [](const FakeSocialServer::Request& request) {
            const json::Json reply = request.path.endsWith(u"/query")
                                         ? json::Json{{"items", json::Json::array({kComment, 3})}, {"total", 1}}
                                         : kComment;
            return std::optional<FakeSocialServer::Reply>(FakeSocialServer::ok(reply));
        });
    }

    // Gives the last social request as "METHOD path body", or "nothing" if there was none.
    // Requests outside /social/ are filtered from a copy of the log, so other traffic cannot be
    // mistaken for the operation. A null body is left out, which is how a DELETE without a body
    // differs from a POST with {}.
    QString sent() const {
        QList<FakeSocialServer::Request> requests = server.requests();
        requests.removeIf([](const FakeSocialServer::Request& r) { return !r.path.startsWith(u"/social/"); });
        if (requests.isEmpty()) return QStringLiteral("nothing");
        const FakeSocialServer::Request& request = requests.last();
        QString line = request.method + u' ' + request.path;
        if (!request.body.is_null()) line += u' ' + json::dumpCompactText(request.body);
        return line;
    }

    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    RemoteSocialCommentRepository repository;
};

// Builds a target of kind call. The text of kRef is its exact wire form, so the two have to change
// together.
CommentTarget article() {
    return CommentTarget::call(QStringLiteral("u9"), QStringLiteral("k1"), QStringLiteral("/calls/k1"),
                               QStringLiteral("T"));
}

const QString kRef = QStringLiteral(
    R"({"kind":"call","ref":{"id":"k1","appId":null,"communityId":null,"ownerId":"u9","title":"T","route":"/calls/k1","workId":null,"revisionId":null,"articleId":null,"chapterId":null,"paragraphId":null,"callId":"k1"}})");

using Operation = std::function<void(CommentRepository&)>;

// Sets the author's id and nothing else, as that is what the checks on editing and deleting vary.
CommentEntry authoredBy(const QString& authorId) {
    CommentEntry entry;
    entry.author.id = authorId;
    return entry;
}

}  // namespace comment_sources_test

using namespace comment_sources_test;
// Registers the function type for the operation column, at global scope as the macro requires.
Q_DECLARE_METATYPE(comment_sources_test::Operation)

class CommentSourcesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void remoteSendsEachRequest_data() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("sent");
        // The server sends two items but one is the number 3, so a single comment is expected. The
        // limit of 50 is added by the repository, as the call passes none.
        QTest::newRow("list") << Operation([](auto& r) { QCOMPARE(test::run(r.listComments(article())).size(), 1); })
                              << R"(POST /social/comment/comments/query {"target":)" + kRef + R"(,"limit":50})";
        // The content is trimmed and the missing reply user is sent as an explicit null. The
        // author's name and avatar are not arguments; they come from the profile used at sign-in.
        QTest::newRow("create") << Operation([](auto& r) {
            test::run(r.createComment(article(), QStringLiteral(" 好 "), QStringLiteral("p1"), std::nullopt));
        }) << R"(POST /social/comment/comments {"target":)" + kRef +
                  R"(,"content":"好","parentId":"p1","replyToUserId":null,"author":{"name":"Ann","avatar":"https://a/x.png"}})";
        // The slash in the id must be escaped to %2F, or c/1 would become two path segments. The
        // target is passed in but not sent.
        QTest::newRow("update") << Operation([](auto& r) {
            test::run(r.updateComment(article(), QStringLiteral("c/1"), QStringLiteral(" new ")));
        }) << R"(PATCH /social/comment/comments/c%2F1 {"content":"new"})";
        QTest::newRow("delete") << Operation([](auto& r) { test::run(r.deleteComment(article(), QStringLiteral("c1"))); })
                                << "DELETE /social/comment/comments/c1";
        QTest::newRow("like") << Operation([](auto& r) { test::run(r.likeComment(article(), QStringLiteral("c1"))); })
                              << "POST /social/comment/comments/c1/like {}";
        // The caller gives no reason, so the code "other" is filled in.
        QTest::newRow("report") << Operation([](auto& r) { test::run(r.reportComment(QStringLiteral("c1"))); })
                                << R"(POST /social/comment/comments/c1/report {"reasonCode":"other"})";
    }
    // Runs one operation through the repository interface on a fresh rig, so no request of another
    // row can be in the log.
    void remoteSendsEachRequest() {
        QFETCH(Operation, operation);
        QFETCH(QString, sent);
        RemoteRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"),
                          json::Json{{"displayName", "Ann"}, {"nickname", "Ann"}, {"avatarUrl", "https://a/x.png"}});
        operation(rig.repository);
        QCOMPARE(rig.sent(), sent);
    }

    void remoteRulesFollowTheSession() {
        RemoteRig rig;
        QVERIFY(!rig.repository.isAuthenticated());
        QVERIFY(!rig.repository.canLike() && !rig.repository.canReport());
        QVERIFY(!rig.repository.canEdit(authoredBy(QStringLiteral("u1"))));
        {
            // The hint depends on the language in force, so Chinese is set for this block only.
            const test::ScopedLanguage chinese(QStringLiteral("zh"));
            QCOMPARE(rig.repository.describeCapabilities().hint,
                     std::optional<QString>(QStringLiteral("登录后可发表评论、点赞与举报。")));
        }
        try {
            test::run(rig.repository.createComment(article(), QStringLiteral("x")));
            QFAIL("a signed-out comment went through");
        } catch (const social::SocialApiException& error) {
            QCOMPARE(error.message(), QStringLiteral("发表评论需要先登录。"));
        }
        // The refusal has to come before any traffic: the failed comment must not have reached the
        // server.
        QCOMPARE(rig.sent(), QStringLiteral("nothing"));

        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        QVERIFY(rig.repository.canLike() && rig.repository.canReport());
        // Signing in is not enough to edit or delete; the author's id must match the user's, so u1
        // passes and u2 does not.
        QVERIFY(rig.repository.canEdit(authoredBy(QStringLiteral("u1"))));
        QVERIFY(rig.repository.canDelete(authoredBy(QStringLiteral("u1"))));
        QVERIFY(!rig.repository.canEdit(authoredBy(QStringLiteral("u2"))));
        QVERIFY(!rig.repository.canDelete(authoredBy(QStringLiteral("u2"))));
        QVERIFY(!rig.repository.describeCapabilities().hint);
    }

    void remoteListNeedsItems() {
        RemoteRig rig;
        // An answer without items is an error, not an empty list, even when its total is 0.
        rig.server.respond(QStringLiteral("POST"), QStringLiteral("/social/comment/comments/query"),
                           [](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok({{"total", 0}}); });
        QVERIFY_THROWS_EXCEPTION(StateError, test::run(rig.repository.listComments(article())));
    }

    // The mock keys its comments by target id alone. A call and a store item that share the id k1
    // therefore see the same list, which the steps below use by writing through one and reading
    // through the other.
    void mockSeedsOneBucketPerTargetId() {
        MockSocialCommentRepository mock;
        const CommentTarget call = article();
        const CommentTarget store = CommentTarget::storeItem(QStringLiteral("u9"), QStringLiteral("k1"), QStringLiteral("T"));
        QList<CommentEntry> seeded = test::run(mock.listComments(call));
        // The seeds are one parent and three replies numbered from 0, so the fourth entry is reply
        // 2.
        QCOMPARE(seeded.size(), 4);
        QCOMPARE(seeded.first().id, QStringLiteral("mock-parent-k1"));
        QCOMPARE(seeded.first().replyCount, 3);
        QCOMPARE(seeded.last().id, QStringLiteral("mock-reply-k1-2"));
        QCOMPARE(seeded.last().author.id, QStringLiteral("seed-author-4"));

        // Seeds do not use up the counter, so the first created comment gets number 1. Naming the
        // parent raises its reply count from 3 to 4.
        const CommentEntry reply = test::run(mock.createComment(store, QStringLiteral(" 好 "), seeded.first().id));
        QCOMPARE(reply.id, QStringLiteral("mock-comment-1"));
        QVERIFY(mock.canEdit(reply));
        QCOMPARE(test::run(mock.listComments(call)).first().replyCount, 4);
        // An unknown parent is accepted: the list grows to 6 but no reply count moves.
        test::run(mock.createComment(call, QStringLiteral("x"), QStringLiteral("gone")));
        QCOMPARE(test::run(mock.listComments(call)).size(), 6);
        QCOMPARE(test::run(mock.listComments(call)).first().replyCount, 4);

        // Likes add up and are not a toggle, so a second one from the same user gives 2.
        QCOMPARE(test::run(mock.likeComment(call, reply.id)).likeCount, 1);
        QCOMPARE(test::run(mock.likeComment(call, reply.id)).likeCount, 2);
        QCOMPARE(test::run(mock.updateComment(call, reply.id, QStringLiteral(" 新 "))).content, QStringLiteral("新"));
        QVERIFY_THROWS_EXCEPTION(StateError, test::run(mock.likeComment(call, QStringLiteral("none"))));

        // Deleting the parent does not take its replies along: 6 entries become 5, and the first
        // seeded reply moves to the front.
        test::run(mock.deleteComment(call, seeded.first().id));
        const QList<CommentEntry> left = test::run(mock.listComments(call));
        QCOMPARE(left.size(), 5);
        QCOMPARE(left.first().id, QStringLiteral("mock-reply-k1-0"));
    }

    void theMockFollowsTheSessionAsTheServerDoes() {
        bool signedIn = true;
        // The mock asks this function for the state instead of keeping its own, so changing the
        // variable signs the user out without a new mock. The variable is declared first because
        // the lambda holds a reference to it.
        MockSocialCommentRepository mock([&signedIn] { return signedIn; });
        const CommentTarget call = article();
        const CommentEntry own = test::run(mock.createComment(call, QStringLiteral("mine")));
        QVERIFY(mock.canEdit(own));
        QCOMPARE(mock.describeCapabilities().hint, std::nullopt);

        signedIn = false;
        QVERIFY(!mock.isAuthenticated());
        QVERIFY(!mock.canLike() && !mock.canReport() && !mock.canEdit(own) && !mock.canDelete(own));
        QCOMPARE(mock.describeCapabilities().hint,
                 std::optional<QString>(RemoteSocialCommentRepository::signedOutHint()));
        // Reading stays open when signed out: the four seeds and the user's own comment.
        QCOMPARE(test::run(mock.listComments(call)).size(), 5);
        QVERIFY_THROWS_EXCEPTION(social::SocialApiException,
                                 test::run(mock.createComment(call, QStringLiteral("x"))));
        QVERIFY_THROWS_EXCEPTION(social::SocialApiException, test::run(mock.likeComment(call, own.id)));
        QVERIFY_THROWS_EXCEPTION(social::SocialApiException, test::run(mock.deleteComment(call, own.id)));
        // Still 5, so the refused creation and deletion changed nothing before they threw.
        QCOMPARE(test::run(mock.listComments(call)).size(), 5);
    }
};

QUILLORY_TEST_CLASS(CommentSourcesTest)
#include "comment_sources_test.moc"

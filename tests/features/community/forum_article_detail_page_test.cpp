/*
 * Drives the forum article page against a fake social server and checks what it shows, what it
 * requests and which callbacks it fires. A test builds an ArticleRig, changes its data, routes or
 * repositories, then calls open(), which hands everything to a new page. settle() then runs the
 * event loop until the page is idle, and the test reads the page, the requests the server received
 * and the rig's recorded snacks, pushes, backs and logins. Repositories must be in place before
 * open(), because the page takes its services there. Two wrapper repositories forward to a real
 * one and alter a single behaviour each.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "features/comments/data/mock_social_comment_repository.h"
#include "features/comments/data/remote_social_comment_repository.h"
#include "features/comments/presentation/comment_thread_model.h"
#include "features/community/data/quillory_community_repository.h"
#include "features/community/data/quillory_forum_repository.h"
#include "features/community/presentation/forum_article_detail_page.h"
#include "features/community/presentation/forum_article_post_header.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace forum_article_detail_page_test {

// The development thread, noting the page's count each time the thread reloads.
class WatchedComments final : public comments::CommentRepository {
public:
    comments::CommentRepositoryCapabilities describeCapabilities() const override {
        return inner.describeCapabilities();
    }
    // Answers yes itself, because the test that uses this class posts a reply without signing in.
    // Liking and reporting are allowed the same way, while the rights to edit and delete still
    // come from inner.
    bool isAuthenticated() const override { return true; }
    bool canLike() const override { return true; }
    bool canEdit(const comments::CommentEntry& entry) const override { return inner.canEdit(entry); }
    bool canDelete(const comments::CommentEntry& entry) const override { return inner.canDelete(entry); }
    bool canReport() const override { return true; }
    QCoro::Task<QList<comments::CommentEntry>> listComments(comments::CommentTarget target) override {
        // The count is taken before inner is asked, so it is what the page held when the reload
        // began and not what the reload made of it. The first load runs with onList unset, and
        // calling an empty std::function would throw.
        if (onList) seenAtReload.append(onList());
        return inner.listComments(std::move(target));
    }
    QCoro::Task<comments::CommentEntry> createComment(comments::CommentTarget target, QString content,
                                                      std::optional<QString> parentId,
                                                      std::optional<QString> replyToUserId) override {
        return inner.createComment(std::move(target), std::move(content), std::move(parentId),
                                   std::move(replyToUserId));
    }
    QCoro::Task<comments::CommentEntry> updateComment(comments::CommentTarget target, QString commentId,
                                                      QString content) override {
        return inner.updateComment(std::move(target), std::move(commentId), std::move(content));
    }
    QCoro::Task<void> deleteComment(comments::CommentTarget target, QString commentId) override {
        return inner.deleteComment(std::move(target), std::move(commentId));
    }
    QCoro::Task<comments::CommentEntry> likeComment(comments::CommentTarget target,
                                                    QString commentId) override {
        return inner.likeComment(std::move(target), std::move(commentId));
    }
    QCoro::Task<void> reportComment(QString commentId) override {
        return inner.reportComment(std::move(commentId));
    }

    comments::MockSocialCommentRepository inner;
    // Set by the test after the first load, so that seenAtReload holds later loads alone.
    std::function<qint64()> onList;
    QList<qint64> seenAtReload;
};

// The server's forum, except that a like fails with an error of no social kind.
class LikeBreaksForum final : public ForumRepository {
public:
    // Shares ownership of the forum it wraps. The forum must not be null, since the forwarding
    // methods dereference it unchecked.
    explicit LikeBreaksForum(std::shared_ptr<ForumRepository> forum) : inner(std::move(forum)) {}

    QCoro::Task<QList<ForumSummary>> listForums(QString communityId) override {
        return inner->listForums(std::move(communityId));
    }
    QCoro::Task<QList<ForumArticleItem>> listArticles(QString forumId, bool excludePinned,
                                                      bool includeHidden) override {
        return inner->listArticles(std::move(forumId), excludePinned, includeHidden);
    }
    QCoro::Task<QList<ForumPinnedArticle>> listPinnedArticles(QString communityId) override {
        return inner->listPinnedArticles(std::move(communityId));
    }
    QCoro::Task<ForumArticleItem> getArticle(QString articleId) override {
        return inner->getArticle(std::move(articleId));
    }
    QCoro::Task<ForumArticleItem> createArticle(ForumArticleDraft draft) override {
        return inner->createArticle(std::move(draft));
    }
    QCoro::Task<ForumArticleItem> updateArticle(ForumArticleDraft draft) override {
        return inner->updateArticle(std::move(draft));
    }
    QCoro::Task<void> deleteArticle(QString articleId) override {
        return inner->deleteArticle(std::move(articleId));
    }
    QCoro::Task<ForumArticleItem> updateStatus(QString articleId, ForumArticleStatus status) override {
        return inner->updateStatus(std::move(articleId), status);
    }
    QCoro::Task<ForumArticleItem> togglePin(QString articleId, bool pinned) override {
        return inner->togglePin(std::move(articleId), pinned);
    }
    // There is no co_await or co_return here, so this is an ordinary function and the exception
    // leaves during the call itself, before a Task exists. Nothing is forwarded, so no like
    // request reaches the server.
    QCoro::Task<ForumArticleItem> toggleLike(QString, bool) override {
        throw std::runtime_error("the like broke");
    }
    QCoro::Task<PlatformAnnouncementChannel> fetchPlatformAnnouncementChannel() override {
        return inner->fetchPlatformAnnouncementChannel();
    }
    QCoro::Task<ForumArticleItem> createPlatformAnnouncement(QString title, QString content,
                                                             QStringList tags) override {
        return inner->createPlatformAnnouncement(std::move(title), std::move(content), std::move(tags));
    }
    // Error translation stays with the wrapped forum, so the page gets the same reading of the
    // runtime_error as it would from the server's repository.
    social::SocialApiException normalizeError(std::exception_ptr error) const override {
        return inner->normalizeError(std::move(error));
    }

    std::shared_ptr<ForumRepository> inner;
};

// Everything one page needs, with its callbacks turned into records. Members are initialised in
// the order of their declaration, and that order matters: session is built on server, client on
// session, and both repositories on client.
struct ArticleRig {
    // With mock true, both repositories are put in mock mode; the server and its two routes are
    // set up either way.
    explicit ArticleRig(bool mock = false)
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession,
                                                                session.tokens)),
          forum(std::make_shared<QuilloryForumRepository>(client, social::SocialMockMode{mock})),
          communities(std::make_shared<QuilloryCommunityRepository>(client, social::SocialMockMode{mock})) {
        // The handler reads article when a request arrives, so a test can still edit rig.article
        // between construction and open(). Whatever id is asked for, the same article comes back.
        server.respond(
            QStringLiteral("GET"), QStringLiteral("/social/forum/articles/:id"),
            [this](const FakeSocialServer::Request&, int) { return FakeSocialServer::item(article); });
        // Read at request time like the article, so changes to rig.policy must be made before the
        // page asks for it.
        server.respond(
            QStringLiteral("GET"), QStringLiteral("/community/:id/policy-snapshot"),
            [this](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(policy); });
    }

    // Builds the services and moves them into a new page, which the rig owns; the returned pointer
    // is valid as long as that page is. Setting shownForum or comments afterwards does not change
    // this page.
    ForumArticleDetailPage* open(const QString& articleId = QStringLiteral("a1"),
                                 const QString& communityId = QStringLiteral("c9")) {
        ForumArticleDetailServices services;
        services.forum = shownForum ? shownForum : forum;
        services.communities = communities;
        services.comments = comments;
        // Asks the session at each call instead of storing an id, so a page opened by a guest sees
        // a later sign-in. The identity is dereferenced only after isAuthenticated() has said yes.
        services.userId = [this]() -> std::optional<QString> {
            if (!session.controller->isAuthenticated()) return std::nullopt;
            return session.controller->state().identity->id;
        };
        services.session = session.controller;
        services.snack = [this](const QString& text) { snacks.append(text); };
        services.push = [this](const QString& name, const QHash<QString, QString>& path,
                               const QList<std::pair<QString, QString>>& query) {
            // Keeps the route name and the authorId, as in "community-author-profile u2". A route
            // without an authorId leaves the name followed by a space.
            pushed.append(name + u' ' + path.value(QStringLiteral("authorId")));
            lastQuery = query;
        };
        services.back = [this] { ++backs; };
        // Counts the request to log in and leaves the session as it was; a test that needs a
        // signed-in viewer signs in through the server.
        services.thread.openLogin = [this] { ++logins; };
        // Agrees to any confirmation at once, so a delete runs through without a dialog to wait
        // for. The lambda captures nothing, so its coroutine depends on no captured state.
        services.confirm = [](QWidget*, app::AppConfirmation) -> QCoro::Task<bool> { co_return true; };
        page =
            std::make_unique<ForumArticleDetailPage>(std::move(services), articleId, communityId, QString());
        page->resize(420, 900);
        return page.get();
    }

    // Call it after open(), since it dereferences page. It returns true at once if the page is
    // already idle, and false if the default timeout passes first. The comment thread loads on its
    // own, so tests that need it wait for thread->isLoading() as well.
    bool settle() {
        return QTest::qWaitFor([this] { return !page->isLoading() && !page->isBusy(); });
    }

    // The blank communityId makes the page fall back on the route's "c9". There is no
    // likedByViewer, so the article starts as not liked, and userId "u2" makes that viewer its
    // owner. The likes start at 4; the comment count of 9 gives way to the thread's own number
    // once that has loaded.
    json::Json article{{"id", "a1"},
                       {"forumId", "f1"},
                       {"userId", "u2"},
                       {"title", "共读第一周"},
                       {"content", "正文"},
                       {"communityId", " "},
                       {"likeCount", 4},
                       {"commentCount", 9},
                       {"user", {{"id", "u2"}, {"nickname", "作者"}}}};
    // Grants forum management whoever asks. Tests with a lesser viewer empty the permissions, make
    // the request fail or replace the route.
    json::Json policy{{"actor", {{"userId", "boss"}}}, {"permissions", {{"canManageForum", true}}}};
    // Declared after article and policy, which its handlers read through this, so the data
    // outlives the server.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryForumRepository> forum;
    std::shared_ptr<QuilloryCommunityRepository> communities;
    // The forum the page is given, when not the server's.
    std::shared_ptr<ForumRepository> shownForum;
    // The default lets tests that are not about comments leave out the comment query route. Tests
    // that read the thread from the server replace this before open().
    std::shared_ptr<comments::CommentRepository> comments =
        std::make_shared<comments::MockSocialCommentRepository>();
    QStringList snacks;
    QStringList pushed;
    QList<std::pair<QString, QString>> lastQuery;
    int backs = 0;
    int logins = 0;
    // Declared last and so destroyed first, while the session, the repositories and the records
    // its callbacks use still exist.
    std::unique_ptr<ForumArticleDetailPage> page;
};

QString queryValue(const QList<std::pair<QString, QString>>& query, const QString& key) {
    for (const auto& [name, value] : query) {
        if (name == key) return value;
    }
    return QStringLiteral("<none>");
}

}  // namespace forum_article_detail_page_test

using namespace forum_article_detail_page_test;

// Slots ending in _data supply the rows for the slot of the same name, which fetches them by
// column name. Each test builds its own rig, so no server state or session passes from one row to
// the next.
class ForumArticleDetailPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each row, and after the row's _data slot has run. Localized text
    // therefore cannot be put in the tables and is looked up in the test body.
    void init() { language_.emplace(QStringLiteral("en")); }
    // Runs after a failed row too, so the language scope ends with its row.
    void cleanup() { language_.reset(); }

    // The route's academy stands in for a blank one; the viewer's rights decide the app bar.
    void theViewerDecidesTheActions_data() {
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<bool>("policyFails");
        QTest::addColumn<QStringList>("menu");
        // "boss" has all four entries through the policy and none once the policy request fails.
        // "u2" wrote the article and keeps edit and delete without any policy, but not pin and
        // hide.
        QTest::newRow("manager") << "boss" << false << QStringList{"edit", "pin", "hide", "delete"};
        QTest::newRow("manager without a policy") << "boss" << true << QStringList{};
        QTest::newRow("owner without a policy") << "u2" << true << QStringList{"edit", "delete"};
        QTest::newRow("reader") << "reader" << false << QStringList{};
    }
    void theViewerDecidesTheActions() {
        QFETCH(QString, viewer);
        QFETCH(bool, policyFails);
        QFETCH(QStringList, menu);
        ArticleRig rig;
        rig.server.signIn(*rig.session.controller, viewer);
        // Must come before open(), because the policy is requested while the page loads.
        if (viewer == u"reader") rig.policy["permissions"] = json::Json::object();
        if (policyFails) {
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/:id/policy-snapshot"), 1,
                              FakeSocialServer::error(403, "forbidden", "no"));
        }
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("article"));
        QCOMPARE(rig.page->effectiveCommunityId(), QStringLiteral("c9"));
        // The path holds "c9" and not the article's blank id. One request is expected in the
        // failing rows too, so a refused policy is not asked for again.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/c9/policy-snapshot"))
                     .size(),
                 1);
        QCOMPARE(rig.page->menuValues(), menu);
        // The page is not shown in this test, so isVisible() would be false for every child.
        // isVisibleTo() tells whether the button would appear if the page did.
        QCOMPARE(rig.page->shareButton()->isVisibleTo(rig.page.get()), !menu.isEmpty());
        QCOMPARE(rig.page->menuButton()->isVisibleTo(rig.page.get()), !menu.isEmpty());
        // A refused policy costs the viewer actions but is not reported: the article is still
        // shown and no snack appears.
        QVERIFY(rig.snacks.isEmpty());
    }

    void aFailedLoadShowsTheRetryPanel() {
        ArticleRig rig;
        // Fails the first request for the article. The second one, made by loadArticle() below,
        // gets the rig's normal answer.
        rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/forum/articles/:id"), 1,
                          FakeSocialServer::error(404, "not_found", "帖子不存在"));
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("error"));
        auto* retry = rig.page->findChild<QWidget*>(QStringLiteral("forum-article-retry"));
        QVERIFY(retry != nullptr && retry->isVisibleTo(rig.page.get()));
        QVERIFY(!rig.page->shareButton()->isVisibleTo(rig.page.get()));
        // Loads again on the same page, which proves that the error state is left once an article
        // arrives.
        test::run(rig.page->loadArticle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("article"));
    }

    void theLikeToggle_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("liked");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("snack");
        // The article starts with 4 likes and not liked. A success takes the reply's count of 5
        // and counts as liked though the reply does not say so. "already_liked" also ends as liked
        // but leaves the count at 4, and the two failures end where they began.
        QTest::newRow("no likedByViewer in the reply") << "ok" << true << qint64(5) << "";
        QTest::newRow("already liked") << "already_liked" << true << qint64(4) << "";
        QTest::newRow("another refusal") << "muted" << false << qint64(4) << "refused";
        // The snack is the presenter's for an unexpected failure.
        QTest::newRow("another error") << "broken" << false << qint64(4) << "";
    }
    void theLikeToggle() {
        QFETCH(QString, reply);
        QFETCH(bool, liked);
        QFETCH(qint64, count);
        QFETCH(QString, snack);
        ArticleRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("reader"));
        if (reply == u"ok") {
            // The reply leaves out likedByViewer and carries another title, so the checks below
            // can show which fields the page takes from it.
            rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/social/forum/articles/:id/like"),
                               FakeSocialServer::item({{"id", "a1"}, {"likeCount", 5}, {"title", "另一个"}}),
                               FakeSocialServer::Access::signedIn);
        } else if (reply == u"broken") {
            // Wraps the rig's own forum, so the article still loads from the server and just the
            // like breaks. It has to be set before open().
            rig.shownForum = std::make_shared<LikeBreaksForum>(rig.forum);
            // The row's empty snack is replaced here, since the expected text depends on the
            // current language.
            snack = l10n::AppLocalizations::of().socialErrorUnexpectedTitle() + u' ' +
                    l10n::AppLocalizations::of().socialErrorUnexpectedAdvice();
        } else {
            // "refused" in the table is a marker for this localized text. The "already_liked" row
            // keeps its empty snack, because that answer is not reported as an error.
            if (snack == u"refused") snack = l10n::AppLocalizations::of().socialErrorRefusedTitle() + u' ' + l10n::AppLocalizations::of().socialErrorRefusedAdvice();
            // Both refusals come with status 409, so the status alone cannot tell a like that
            // already exists from one that was denied; the code differs.
            const QString code = reply == u"already_liked" ? reply : QStringLiteral("refused");
            const QString message = reply == u"muted" ? QStringLiteral("禁言中") : QStringLiteral("已赞");
            rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/social/forum/articles/:id/like"),
                               FakeSocialServer::error(409, code, message),
                               FakeSocialServer::Access::signedIn);
        }
        rig.open();
        QVERIFY(rig.settle());
        // Makes sure that the click below asks for a like and not for its removal.
        QVERIFY(!rig.page->likedByViewer());
        QTest::mouseClick(rig.page->postHeader()->likeButton(), Qt::LeftButton);
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->likedByViewer(), liked);
        QCOMPARE(rig.page->article()->likeCount, count);
        // The reply's other fields are not taken.
        QCOMPARE(rig.page->article()->title, QStringLiteral("共读第一周"));
        QCOMPARE(rig.snacks, snack.isEmpty() ? QStringList{} : QStringList{snack});
        const auto sent =
            rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/forum/articles/a1/like"));
        QCOMPARE(sent.size(), reply == u"broken" ? 0 : 1);
        // The request names the wanted state instead of asking for a flip. The broken row sends
        // nothing, so there is no body to look at.
        if (!sent.isEmpty()) QCOMPARE(sent[0].body["liked"].get<bool>(), true);
        // The button must be usable again after a failure as well as after a success.
        QVERIFY(rig.page->postHeader()->likeButton()->isEnabled());
    }

    void anArticleWithoutItsUser() {
        ArticleRig rig;
        // Removes the nested user and leaves userId "u2", so the page knows who wrote the article
        // but not under which name.
        rig.article.erase("user");
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->postHeader()->authorName(), l10n::AppLocalizations::of().authorFallback());
        QVERIFY(!rig.page->postHeader()->followButton()->isVisibleTo(rig.page.get()));
        auto* name = rig.page->findChild<QWidget*>(QStringLiteral("forum-article-author"));
        // Clicks near the top left corner of the widget; without a position the click would go to
        // its centre.
        QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(4, 4));
        // The profile opens from the article's userId, so it works without the nested user.
        QCOMPARE(rig.pushed, QStringList{QStringLiteral("community-author-profile u2")});
        // The follow button is hidden, so the action is called directly to check that it sends no
        // request by itself either.
        test::run(rig.page->toggleFollow());
        QVERIFY(
            rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/store/authors/u2/follow"))
                .isEmpty());
    }

    void riskReasons_data() {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QStringList>("reasons");
        // "  spam  " is trimmed, the empty string is dropped and the number 3 is passed over,
        // which leaves one reason. A reasonCodes that is no array, or is absent, gives an empty
        // list.
        QTest::newRow("padded, empty and a number")
            << R"({"reasonCodes":["  spam  ","",3]})" << QStringList{"spam"};
        QTest::newRow("not an array") << R"({"reasonCodes":"spam"})" << QStringList{};
        QTest::newRow("none") << R"({})" << QStringList{};
    }
    void riskReasons() {
        QFETCH(QString, signal);
        QFETCH(QStringList, reasons);
        ForumArticleItem article;
        article.aiSignal = json::Json::parse(signal.toStdString());
        QCOMPARE(forumArticleRiskReasons(article), reasons);
    }

    void shareSubtitles_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("subtitle");
        // 121 characters are one too many: the first 120 are kept and an ellipsis follows. The
        // other rows show that blank content leaves the subtitle out altogether, and that white
        // space is trimmed at the ends and reduced to one space inside.
        QTest::newRow("121 characters") << QString(121, u'字') << QString(120, u'字') + QChar(0x2026);
        QTest::newRow("blanks") << "  \n\t "
                                << "<none>";
        QTest::newRow("runs of white space") << " 一 \n\n 二 "
                                             << "一 二";
    }
    void shareSubtitles() {
        QFETCH(QString, content);
        QFETCH(QString, subtitle);
        ForumArticleItem article;
        // The space in the id shows the escaping: "a 1" becomes "a%201" in the shared path.
        article.id = QStringLiteral("a 1");
        article.title = QStringLiteral("标题");
        article.content = content;
        article.communityName = QStringLiteral("  ");
        // The academy comes from the second argument, as the article has none set here. " f2 " is
        // trimmed to "f2" in the path, and the blank communityName is left out instead of being
        // sent empty.
        const auto query = forumArticleShareQuery(article, QStringLiteral("c9"), QStringLiteral(" f2 "));
        QCOMPARE(queryValue(query, QStringLiteral("subtitle")), subtitle);
        QCOMPARE(queryValue(query, QStringLiteral("path")),
                 QStringLiteral("/community-forum-article/a%201?communityId=c9&forumId=f2"));
        QCOMPARE(queryValue(query, QStringLiteral("communityId")), QStringLiteral("c9"));
        QCOMPARE(queryValue(query, QStringLiteral("communityName")), QStringLiteral("<none>"));
    }

    void deletingLeavesThePage() {
        ArticleRig rig;
        // "u2" owns the article, and the DELETE route below is registered for signed-in callers.
        rig.server.signIn(*rig.session.controller, QStringLiteral("u2"));
        rig.server.respond(
            QStringLiteral("DELETE"), QStringLiteral("/social/forum/articles/:id"),
            [](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(); },
            FakeSocialServer::Access::signedIn);
        rig.open();
        QVERIFY(rig.settle());
        // Runs the menu entry without opening the menu. The rig's confirm answers yes, so the
        // request, the success snack and the single step back all follow from this call.
        test::run(rig.page->runMenuAction(QStringLiteral("delete")));
        QCOMPARE(rig.server.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/social/forum/articles/a1"))
                     .size(),
                 1);
        QCOMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().communityForumDeleteSuccess()});
        QCOMPARE(rig.backs, 1);
    }

    // One more at once after a reply, then the number of top-level comments once reloaded.
    void theCommentCountFollowsTheThread() {
        ArticleRig rig;
        auto watched = std::make_shared<WatchedComments>();
        rig.comments = watched;
        rig.open();
        QVERIFY(rig.settle());
        comments::CommentPanel* thread = rig.page->thread();
        QTRY_VERIFY(!thread->isLoading());
        // The server said 9, but the loaded thread has one top-level comment and its number wins.
        QCOMPARE(rig.page->article()->commentCount, qint64(1));
        // Set after the first load has finished, so the list below holds the reload alone.
        watched->onList = [&rig] { return rig.page->article()->commentCount; };
        // Answers an existing comment, so the new one is not top-level. The count goes from 1 to 2
        // when the reply is sent, and back to 1 when the reloaded thread is counted by its
        // top-level comments.
        thread->startReply(QStringLiteral("mock-parent-a1"));
        thread->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("写得好"));
        thread->submit();
        // Submitting is followed by a reload, so both must be over before the final count is read.
        QTRY_VERIFY(!thread->isSubmitting() && !thread->isLoading());
        // One entry with the value 2 proves two things: the count rose before the reload began,
        // and the thread was reloaded once.
        QCOMPARE(watched->seenAtReload, QList<qint64>{2});
        QCOMPARE(rig.page->article()->commentCount, qint64(1));
        QCOMPARE(rig.page->postHeader()->commentCountText(), QStringLiteral("1"));
    }

    void theDevelopmentArticleWithItsThread() {
        // Declared before the rig, so the look is in force before the page is built and until
        // after it is destroyed.
        const test::ScopedProductLook look;
        ArticleRig rig(true);
        // These ids belong to the development data that the repositories serve in mock mode, not
        // to the rig's own article.
        rig.open(QStringLiteral("mock-article-seed-1"), QStringLiteral("seed-comm-1"));
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("article"));
        QTRY_VERIFY(!rig.page->thread()->isLoading());
        QVERIFY(rig.page->thread()->model().rowCount() > 1);
        rig.page->show();
        // The window must be on screen before the screenshot is taken; an empty result from saving
        // it fails the test.
        QVERIFY(QTest::qWaitForWindowExposed(rig.page.get()));
        QVERIFY(!test::saveProductScreenshot(*rig.page, QStringLiteral("community/forum-article")).isEmpty());
    }

    // A guest reads the thread from the server and is offered the sign-in instead of the composer.
    void aGuestSeesTheSignInBanner() {
        const test::ScopedProductLook look;
        ArticleRig rig;
        // Built on the rig's client, so the thread goes through the same server and session as the
        // page.
        rig.comments = std::make_shared<comments::RemoteSocialCommentRepository>(rig.client);
        rig.policy["permissions"] = json::Json::object();
        rig.server.respond(QStringLiteral("POST"), QStringLiteral("/social/comment/comments/query"),
                           [](const FakeSocialServer::Request&, int) {
                               // The content carries markup and a link, so the screenshot shows
                               // how the thread draws them.
                               return FakeSocialServer::items(
                                   json::Json::array({{{"id", "k1"},
                                                       {"content", "<b>不是粗体</b> https://example.com"},
                                                       {"user", {{"id", "u5"}, {"nickname", "读者"}}}}}),
                                   1, 1, 20);
                           });
        rig.open();
        QVERIFY(rig.settle());
        QTRY_VERIFY(!rig.page->thread()->isLoading());
        QVERIFY(!rig.page->thread()->error());
        QVERIFY(!rig.page->shareButton()->isVisibleTo(rig.page.get()));
        rig.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.page.get()));
        auto* banner = rig.page->findChild<comments::CommentBanner*>(QStringLiteral("comment-panel-info"));
        QVERIFY(banner != nullptr && banner->isVisible());
        auto* signIn = banner->findChild<QPushButton*>(QStringLiteral("comment-panel-info-action"));
        QVERIFY(signIn != nullptr && signIn->isVisible());
        QTest::mouseClick(signIn, Qt::LeftButton);
        // The rig's openLogin just counts, so the click proves that the banner asks for the login
        // once without changing the session.
        QCOMPARE(rig.logins, 1);
        QVERIFY(!test::saveProductScreenshot(*rig.page, QStringLiteral("community/forum-article-signed-out"))
                     .isEmpty());
    }

    // Signing in from the banner brings the composer without reopening; signing out brings the banner back.
    void thePageFollowsTheSession() {
        ArticleRig rig;
        rig.comments = std::make_shared<comments::RemoteSocialCommentRepository>(rig.client);
        rig.server.respond(QStringLiteral("POST"), QStringLiteral("/social/comment/comments/query"),
                           [](const FakeSocialServer::Request&, int) {
                               return FakeSocialServer::items(json::Json::array(), 0, 1, 20);
                           });
        // The academy's forum manager is "boss"; anybody else may do nothing.
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id/policy-snapshot"),
                           [](const FakeSocialServer::Request& request, int) {
                               // The answer depends on who asks, unlike the rig's fixed policy.
                               // The menu can therefore change only if the page requests the
                               // policy again after the viewer changes.
                               const bool boss = request.userId == QStringLiteral("boss");
                               return FakeSocialServer::ok(
                                   {{"permissions", {{"canManageForum", boss}}}});
                           });
        rig.open();
        QVERIFY(rig.settle());
        rig.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.page.get()));
        comments::CommentPanel* thread = rig.page->thread();
        // The banner and the form are looked up once and used through sign-in and sign-out, so the
        // test relies on the panel hiding and showing these widgets instead of building new ones.
        auto* banner = thread->findChild<comments::CommentBanner*>(QStringLiteral("comment-panel-info"));
        auto* form = thread->findChild<QWidget*>(QStringLiteral("comment-panel-form"));
        QTRY_VERIFY(!thread->isLoading());
        QVERIFY(banner->isVisible() && !form->isVisible());
        QVERIFY(rig.page->menuValues().isEmpty());

        rig.server.signIn(*rig.session.controller, QStringLiteral("boss"));
        // The page reacts through the event loop, so the form is polled for. Its appearance does
        // not mean that the new policy is in, which is why settle() comes before the menu is
        // checked.
        QTRY_VERIFY(form->isVisible());
        QVERIFY(!banner->isVisible());
        QVERIFY(rig.settle());
        QTRY_VERIFY(!thread->isLoading());
        // The manager's rights came with the new viewer's policy.
        QCOMPARE(rig.page->menuValues(), (QStringList{"edit", "pin", "hide", "delete"}));
        QVERIFY(rig.page->menuButton()->isVisible());

        test::run(rig.session.controller->signOut());
        QTRY_VERIFY(banner->isVisible());
        QVERIFY(!form->isVisible());
        // Waits for the page to finish with the guest's rights; before that the manager's menu
        // could still be there.
        QVERIFY(rig.settle());
        QVERIFY(rig.page->menuValues().isEmpty());
        QVERIFY(!rig.page->menuButton()->isVisible());
    }

private:
    // Optional, so that the scope can begin in init() and end in cleanup() instead of lasting as
    // long as the test object.
    std::optional<test::ScopedLanguage> language_;
};

// Registers the class with the test runner. The class has Q_OBJECT and is defined in a source
// file, so the moc output is included after it.
QUILLORY_TEST_CLASS(ForumArticleDetailPageTest)
#include "forum_article_detail_page_test.moc"

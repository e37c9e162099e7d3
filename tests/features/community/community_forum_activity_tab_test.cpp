/*
 * Drives the forum activity tab of a community through a rig that joins a scripted local server, a
 * real client and repository, a fixed clock and recording callbacks. A test fills the rig's JSON
 * and optional services, calls open() to build the tab, waits in settle() for the first load, and
 * then checks the tab's state, its card model, the requests the server saw and what the callbacks
 * recorded. Navigation and the article editor are replaced by lambdas, so returning from a page is
 * played by calling the close callback that was saved. The later tests show the tab in a window,
 * since they depend on real layout, painting and mouse clicks. One test works on the card model
 * alone, without a server or a tab.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "local_http_server.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "core/clock.h"
#include "features/comments/data/remote_social_comment_repository.h"
#include "features/comments/presentation/comment_panel.h"
#include "features/community/application/forum_comment_counts.h"
#include "features/community/data/quillory_community_repository.h"
#include "features/community/data/quillory_forum_repository.h"
#include "features/community/presentation/community_forum_activity_tab.h"
#include "features/community/presentation/forum_article_card_delegate.h"
#include "features/community/presentation/forum_article_detail_page.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/images/image_loader.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QBuffer>
#include <QListView>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace community_forum_activity_tab_test {

// Time stands still at noon UTC on 1 July 2026, which is 28 hours after the creation time
// articleJson gives by default. The field is public, so a test could move it through the rig's
// shared pointer.
class ForumTabClock final : public Clock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
};

// Builds one article in the server's shape. Its forum is fixed to f1, the id of the rig's default
// forum, and id and userId must not be null because both are turned into strings. With id "a1" the
// title ends in "a1".
json::Json articleJson(const char* id, const char* userId, const char* status = "approved", bool pinned = false,
                       const char* createdAt = "2026-06-30T08:00:00Z") {
    json::Json article{{"id", id},       {"forumId", "f1"},         {"userId", userId},
                       {"title", std::string("帖子 ") + id}, {"content", "正文"}, {"moderationStatus", status},
                       {"isPinned", pinned}, {"user", {{"id", userId}, {"nickname", "作者"}}}};
    // A null pointer leaves the key out of the object entirely, which gives an article with no
    // creation time.
    if (createdAt != nullptr) article["createdAt"] = createdAt;
    return article;
}

// Holds everything one test needs. Members are initialised in the order they are declared, so the
// clock, server and session must stay above the client and repository built from them. The tab
// comes last and is therefore destroyed first, while the lists its callbacks write to still exist.
struct ForumTabRig {
    // The GET handlers read the rig's arrays when a request arrives, not now, so a test may
    // replace an array after construction and the next load sees it. They capture the rig's
    // address, so the rig must stay where it was built. The mock flag reaches the repository only;
    // the server routes are registered either way.
    explicit ForumTabRig(bool mock = false)
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(std::make_shared<QuilloryForumRepository>(client, social::SocialMockMode{mock}, clock)) {
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/forum"), [this](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::items(forums, qint64(forums.size()), 1, 20);
        });
        // The whole array goes out in one answer together with its real size. A test with 100
        // articles therefore gets all 100 from a single request, despite the 20 passed as the last
        // argument.
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/forum/:id/articles"),
                       [this](const FakeSocialServer::Request&, int) {
                           return FakeSocialServer::items(articles, qint64(articles.size()), 1, 20);
                       });
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/forum/pinned"),
                       [this](const FakeSocialServer::Request&, int) {
                           return FakeSocialServer::items(pinned, qint64(pinned.size()), 1, 20);
                       });
        // The answer is a2, approved, whatever id or body was sent. A test that cares about what
        // the tab saved must look at the recorded request or queue its own answer.
        server.respond(
            QStringLiteral("PUT"), QStringLiteral("/social/forum/articles/:id"),
            [](const FakeSocialServer::Request&, int) {
                return FakeSocialServer::item(articleJson("a2", "u2", "approved"));
            },
            FakeSocialServer::Access::signedIn);
    }

    // Builds a new tab from the rig's current fields and replaces an earlier one. The image loader
    // and comment counts are handed over here, so they must be set before this call. The rig keeps
    // ownership of the returned tab.
    CommunityForumActivityTab* open(social::CommunityPermissionSet permissions = {},
                                    const QString& communityId = QStringLiteral("c1")) {
        CommunityForumTabServices services;
        services.repository = repository;
        // Asks the session anew on each call, so signing in or out later is noticed. The identity
        // is read only once the session says it is authenticated.
        services.userId = [this]() -> std::optional<QString> {
            if (!session.controller->isAuthenticated()) return std::nullopt;
            return session.controller->state().identity->id;
        };
        services.snack = [this](const QString& text) { snacks.append(text); };
        // Records the route in place of opening a page. The entry is name, article id and author
        // id joined by spaces, so a push without an author ends in a space, as in
        // "community-forum-article p1 ". The close callback is stored for the test to call.
        services.push = [this](const QString& name, const QHash<QString, QString>& path,
                               const QList<std::pair<QString, QString>>& query, std::function<void()> onClose) {
            pushed.append(name + u' ' + path.value(QStringLiteral("articleId")) + u' ' +
                          path.value(QStringLiteral("authorId")));
            Q_UNUSED(query);
            closes.push_back(std::move(onClose));
        };
        // Plays the editor's part. The draft is recorded as the tab passed it, before the title is
        // changed; an empty title in the rig returns no draft, as a cancelled editor would.
        services.editArticle = [this](QWidget*, ForumArticleDraft draft, bool) -> QCoro::Task<std::optional<ForumArticleDraft>> {
            edited.push_back(draft);
            std::optional<ForumArticleDraft> answer;
            if (!title.isEmpty()) {
                draft.title = title;
                draft.content = QStringLiteral("内容");
                answer = draft;
            }
            co_return answer;
        };
        services.clock = clock;
        services.imageLoader = imageLoader;
        services.commentCounts = commentCounts;
        tab = std::make_unique<CommunityForumActivityTab>(std::move(services), communityId,
                                                          QStringLiteral("星河书院"), permissions);
        // The width decides how text wraps and so how tall the cards are; a fixed size keeps the
        // layout repeatable.
        tab->resize(420, 900);
        return tab.get();
    }

    // Runs the event loop until the tab stops loading and returns false on a timeout, so callers
    // wrap it in QVERIFY. It needs a tab, hence open() must come first.
    bool settle() {
        return QTest::qWaitFor([this] { return !tab->isLoading(); });
    }

    json::Json forums = json::Json::array({{{"id", "f1"}, {"name", "讨论区"}, {"scope", "community"}}});
    // Signed in as u1, a test owns the first article and not the second; the second is also the
    // hidden one.
    json::Json articles = json::Json::array({articleJson("a1", "u1"), articleJson("a2", "u2", "hidden")});
    json::Json pinned = json::Json::array();
    std::shared_ptr<ForumTabClock> clock = std::make_shared<ForumTabClock>();
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryForumRepository> repository;
    QStringList snacks;
    QStringList pushed;
    // One entry for each push, in the same order as the recorded routes, so the last callback
    // belongs to the page opened last.
    std::vector<std::function<void()>> closes;
    std::vector<ForumArticleDraft> edited;
    // The title the replaced editor gives back. While it is empty, creating or editing an article
    // ends without a draft.
    QString title;
    // Null unless a test sets it before open(); the same holds for the comment counts below.
    std::shared_ptr<images::ImageLoader> imageLoader;
    std::shared_ptr<ForumCommentCounts> commentCounts;
    std::unique_ptr<CommunityForumActivityTab> tab;
};

// A server whose article list keeps the count it had, while each article's thread keeps what is posted to it.
struct ThreadServer {
    // Adds the routes the article page needs to a rig's server. The comment handlers capture this
    // object, so it must live for as long as such requests may arrive.
    explicit ThreadServer(ForumTabRig& rig) {
        // Any id is answered with an article by u2 that carries the id from the path and no
        // comment count.
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/social/forum/articles/:id"),
                           [](const FakeSocialServer::Request& request, int) {
                               const QByteArray id = request.parameters.value(QStringLiteral("id")).toUtf8();
                               return FakeSocialServer::item(articleJson(id.constData(), "u2"));
                           });
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id/policy-snapshot"),
                           [](const FakeSocialServer::Request&, int) {
                               return FakeSocialServer::ok({{"actor", {{"userId", "u1"}}}, {"permissions", json::Json::object()}});
                           });
        // Reading the thread is a POST as well; only the last path segment, "query", tells it from
        // posting a comment.
        rig.server.respond(QStringLiteral("POST"), QStringLiteral("/social/comment/comments/query"),
                           [this](const FakeSocialServer::Request&, int) {
                               return FakeSocialServer::items(thread, qint64(thread.size()), 1, 20);
                           });
        // The new comment is appended to the thread, so the next query returns it, while the rig's
        // article list is left untouched. Ids follow the length: the first comment on an empty
        // thread becomes "k1", the next "k2".
        rig.server.respond(
            QStringLiteral("POST"), QStringLiteral("/social/comment/comments"),
            [this](const FakeSocialServer::Request& request, int) {
                json::Json comment{{"id", "k" + std::to_string(thread.size() + 1)},
                                   {"content", request.body.value("content", std::string())},
                                   {"user", {{"id", "u1"}, {"nickname", "读者"}}}};
                thread.push_back(comment);
                return FakeSocialServer::item(comment);
            },
            FakeSocialServer::Access::signedIn);
    }

    json::Json thread = json::Json::array();
};

// Returns -1 when the article is not in the tab's list, which keeps a missing article apart from
// one with no comments.
qint64 cardCommentCount(const CommunityForumActivityTab& tab, const QString& articleId) {
    for (const ForumArticleItem& article : tab.visibleArticles()) {
        if (article.id == articleId) return article.commentCount;
    }
    return -1;
}

// A plain magenta square. PNG is lossless, so the exact colour survives encoding and facePixels
// can look for it.
QByteArray facePng() {
    QImage face(64, 64, QImage::Format_RGB32);
    face.fill(Qt::magenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    face.save(&buffer, "PNG");
    return bytes;
}

// The pixels of the picture's colour in one painted card.
int facePixels(QListView* cards, int row) {
    // visualRect is given in viewport coordinates, so the viewport is what gets grabbed, cut to
    // this one card.
    const QImage shot = cards->viewport()->grab(cards->visualRect(cards->model()->index(row, 0))).toImage();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        // Only an exact match counts; pixels blended with the background at a picture's edge are
        // left out, so the sum is a little below the painted area.
        for (int x = 0; x < shot.width(); ++x) count += shot.pixel(x, y) == qRgb(255, 0, 255) ? 1 : 0;
    }
    return count;
}

// Ids count from zero and match the position in the list: a count of 3 gives a0, a1 and a2.
QList<ForumArticleItem> numberedArticles(int count) {
    QList<ForumArticleItem> articles;
    for (int i = 0; i < count; ++i) {
        ForumArticleItem article;
        article.id = QStringLiteral("a%1").arg(i);
        article.title = QStringLiteral("帖子 %1").arg(i);
        articles.append(article);
    }
    return articles;
}

// Sets the forum right alone, so a test with these rights shows what that one permission changes.
social::CommunityPermissionSet managerRights() {
    social::CommunityPermissionSet rights;
    rights.canManageForum = true;
    return rights;
}

}  // namespace community_forum_activity_tab_test

using namespace community_forum_activity_tab_test;

// Every test that needs a tab builds its own rig, so no articles, requests or recorded calls pass
// from one test to the next.
class CommunityForumActivityTabTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row. English is needed because some expectations are
    // literal texts, such as "3 h ago".
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    void aManagerAndAReaderAskForDifferentLists_data() {
        QTest::addColumn<bool>("manager");
        QTest::newRow("manager") << true;
        QTest::newRow("reader") << false;
    }
    void aManagerAndAReaderAskForDifferentLists() {
        QFETCH(bool, manager);
        ForumTabRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        // Drops what signing in sent, so the log starts with the tab's own requests.
        rig.server.clearRequests();
        rig.open(manager ? managerRights() : social::CommunityPermissionSet{});
        QVERIFY(rig.settle());
        const auto lists = rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/forum/f1/articles"));
        QCOMPARE(lists.size(), 1);
        // Only the presence of the parameters is compared, not their values. Together the two
        // checks say that a manager sends includeHidden without excludePinned, and a reader the
        // reverse.
        QCOMPARE(lists[0].queryValue(QStringLiteral("includeHidden")).has_value(), manager);
        QCOMPARE(lists[0].queryValue(QStringLiteral("excludePinned")).has_value(), !manager);
        QCOMPARE(rig.tab->shownState(), QStringLiteral("list"));
        // The author's own article offers edit and delete; a manager's every article all four.
        const QList<ForumArticleItem> shown = rig.tab->visibleArticles();
        const QStringList all{"edit", "pin", "status", "delete"};
        const QStringList own = manager ? all : QStringList{"edit", "delete"};
        const QStringList other = manager ? all : QStringList{};
        // The first article belongs to u1, who is signed in, and the second to u2. A reader
        // therefore gets two entries on the first and an empty menu on the second.
        QCOMPARE(rig.tab->menuOf(shown[0]), own);
        QCOMPARE(rig.tab->menuOf(shown[1]), other);
    }

    void withoutAForumTheTabIsUnavailable() {
        ForumTabRig rig;
        rig.forums = json::Json::array();
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.tab->shownState(), QStringLiteral("unavailable"));
        QVERIFY(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/forum/f1/articles")).isEmpty());
        // Creating needs a forum to post to; without one the call must end before the editor is
        // opened, so no draft is recorded.
        test::run(rig.tab->handleCreateArticle());
        QVERIFY(rig.edited.empty());
    }

    void onlyPinnedArticlesShowTheSection() {
        ForumTabRig rig;
        rig.articles = json::Json::array();
        // A pinned entry wraps its article in an object with the scope and forum, unlike the
        // entries of the plain article list.
        rig.pinned = json::Json::array({{{"scope", "global"}, {"forumId", "f1"}, {"communityId", nullptr},
                                         {"article", articleJson("p1", "u3", "approved", true)}}});
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.tab->shownState(), QStringLiteral("list"));
        // The tab itself is never shown here, so isVisible would be false; isVisibleTo asks
        // whether the section would appear once the tab does.
        QVERIFY(rig.tab->findChild<QWidget*>(QStringLiteral("community-forum-pinned-section"))->isVisibleTo(rig.tab.get()));
        // The pinned section alone is enough for the "list" state, even with no row in the card
        // model.
        QCOMPARE(rig.tab->cards()->model()->rowCount(), 0);
        auto* tile = rig.tab->findChild<QWidget*>(QStringLiteral("community-forum-pinned-p1"));
        QVERIFY(tile != nullptr);
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(rig.pushed, QStringList{QStringLiteral("community-forum-article p1 ")});
        // The first load already asked for the forums; clearing the log makes the single request
        // below the one that closing the article caused.
        rig.server.clearRequests();
        rig.closes.front()();
        QTRY_COMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/forum")).size(), 1);
    }

    void aHiddenArticleIsRestoredByApproving() {
        ForumTabRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("boss"));
        rig.open(managerRights());
        QVERIFY(rig.settle());
        // Kept as a copy, so the checks and the action work on the article as it was before the
        // change.
        const ForumArticleItem hidden = rig.tab->visibleArticles().at(1);
        QCOMPARE(ForumArticleCardDelegate::badgesOf(hidden),
                 QStringList{l10n::AppLocalizations::of().communityForumBadgeHidden()});
        test::run(rig.tab->runMenuAction(hidden, QStringLiteral("status")));
        const auto puts = rig.server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/social/forum/articles/a2"));
        QCOMPARE(puts.size(), 1);
        // The same "status" action is meant for hidden and visible articles; for a hidden one the
        // request must carry "approved", and the message is the one for restoring.
        QCOMPARE(QString::fromStdString(puts[0].body["moderationStatus"].get<std::string>()), QStringLiteral("approved"));
        QCOMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().communityForumRestoreSuccess()});
    }

    // The second column is the key of a localized text, not the text itself. An empty code marks
    // the row in which nobody signs in.
    void createFailuresHaveTheirTexts_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("muted") << "muted_member_cannot_post" << "communityMutedCannotPost";
        QTest::newRow("not a member") << "community_membership_required" << "communityMembershipRequired";
        QTest::newRow("signed out") << "" << "";
    }
    void createFailuresHaveTheirTexts() {
        QFETCH(QString, code);
        QFETCH(QString, text);
        ForumTabRig rig;
        if (!code.isEmpty()) {
            rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
            // The refusal carries the plain message "refused" beside its code; the user must see
            // the text chosen by the code.
            rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/social/forum/:id/articles"),
                               FakeSocialServer::error(403, code, "refused"), FakeSocialServer::Access::signedIn);
        }
        rig.open();
        QVERIFY(rig.settle());
        // Without a title the replaced editor would return nothing, and no attempt to post would
        // be made.
        rig.title = QStringLiteral("新帖");
        test::run(rig.tab->handleCreateArticle());
        // Holds for all three rows: the editor opens even when signed out, and the failure is
        // reported only afterwards, with exactly one message.
        QCOMPARE(rig.edited.size(), std::size_t(1));
        QCOMPARE(rig.edited[0].forumId, QStringLiteral("f1"));
        QCOMPARE(rig.snacks.size(), 1);
        if (!text.isEmpty()) {
            QCOMPARE(rig.snacks[0], l10n::textOf(text));
        } else {
            // Signed out: the repository's sign-in message, and nothing sent.
            QVERIFY(!rig.snacks[0].isEmpty());
            QVERIFY(rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/forum/f1/articles")).isEmpty());
        }
    }

    // The rows sit at the edges of the ranges. 3599 seconds is still 59 whole minutes, exactly 24
    // hours already switches to the date, and 10805 seconds rounds down to 3 hours. A creation
    // time ten minutes ahead counts as just now, not as a negative age.
    void relativeTimes_data() {
        QTest::addColumn<qint64>("agoSeconds");
        QTest::addColumn<QString>("label");
        QTest::newRow("59 min 59 s") << qint64(59 * 60 + 59) << "59 min ago";
        QTest::newRow("24 h") << qint64(24 * 3600) << "06-30";
        QTest::newRow("future") << qint64(-600) << "Just now";
        QTest::newRow("3 h") << qint64(3 * 3600 + 5) << "3 h ago";
    }
    void relativeTimes() {
        QFETCH(qint64, agoSeconds);
        QFETCH(QString, label);
        const qint64 now = QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
        const QDateTime created = QDateTime::fromMSecsSinceEpoch(now - agoSeconds * 1000, Qt::UTC);
        QCOMPARE(forumRelativeTimeLabel(created, now), label);
    }

    void theLatestFilterPutsTheEpochLast() {
        ForumTabRig rig;
        // The article without a creation time comes first in the server's answer, so it can only
        // end up last if the filter really sorts.
        rig.articles = json::Json::array({articleJson("old", "u1", "approved", false, nullptr),
                                          articleJson("new", "u1", "approved", false, "2026-06-30T10:00:00Z"),
                                          articleJson("mid", "u1", "approved", false, "2026-06-29T10:00:00Z")});
        rig.open();
        QVERIFY(rig.settle());
        rig.tab->setFilter(ForumFeedFilter::latest);
        QStringList order;
        for (const ForumArticleItem& article : rig.tab->visibleArticles()) order.append(article.id);
        QCOMPARE(order, (QStringList{"new", "mid", "old"}));
        QCOMPARE(rig.tab->cards()->model()->rowCount(), 3);
        // Filters act on articles already loaded: the checks follow at once, without waiting for a
        // load. An empty result gives the "empty" state although the feed has articles, and
        // switching back restores the list.
        rig.tab->setFilter(ForumFeedFilter::following);
        QCOMPARE(rig.tab->cards()->model()->rowCount(), 0);
        QCOMPARE(rig.tab->shownState(), QStringLiteral("empty"));
        rig.tab->setFilter(ForumFeedFilter::latest);
        QCOMPARE(rig.tab->shownState(), QStringLiteral("list"));
    }

    void anAcademyWithoutPostsSaysSoUnderItsFilters() {
        ForumTabRig rig;
        rig.articles = json::Json::array();
        rig.open();
        QVERIFY(rig.settle());
        rig.tab->show();
        QCOMPARE(rig.tab->shownState(), QStringLiteral("empty"));
        auto* empty = rig.tab->findChild<QWidget*>(QStringLiteral("community-forum-empty"));
        QCOMPARE(empty->findChild<QLabel*>(QStringLiteral("community-state-title"))->text(),
                 l10n::AppLocalizations::of().communityForumEmptyTitle());
        QVERIFY(empty->findChild<QLabel*>(QStringLiteral("community-state-title"))->isVisibleTo(rig.tab.get()));
        // A panel squeezed below its title's preferred height would still count as visible, so the
        // height is checked as well.
        QVERIFY(empty->height() >= empty->findChild<QLabel*>(QStringLiteral("community-state-title"))->sizeHint().height());
        QVERIFY(rig.tab->findChild<QWidget*>(QStringLiteral("community-forum-filters"))->isVisibleTo(rig.tab.get()));
        QVERIFY(rig.tab->findChild<QWidget*>(QStringLiteral("community-forum-filter-2"))->isVisibleTo(rig.tab.get()));
    }

    // The list below the article takes its thread's count at once, and keeps it when it reloads from a
    // server whose list still has the old count.
    void aCommentPostedOnTheArticleRaisesItsCard() {
        ForumTabRig rig;
        rig.articles = json::Json::array({articleJson("a1", "u2")});
        // The tab and the article page below share this one object; it is how a count learned on
        // the page reaches the card.
        rig.commentCounts = std::make_shared<ForumCommentCounts>();
        ThreadServer threads(rig);
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(cardCommentCount(*rig.tab, QStringLiteral("a1")), qint64(0));
        rig.tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.tab.get()));
        QListView* cards = rig.tab->cards();
        // The click goes to the viewport, since that is the widget whose coordinates visualRect
        // uses and which receives the list's mouse events.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {},
                          cards->visualRect(cards->model()->index(0, 0)).center());
        QCOMPARE(rig.pushed, QStringList{QStringLiteral("community-forum-article a1 ")});

        // The rig's push only records the route, so the article page is built by hand, with the
        // same repository, client and counts as the tab.
        ForumArticleDetailServices services;
        services.forum = rig.repository;
        services.communities = std::make_shared<QuilloryCommunityRepository>(rig.client, social::SocialMockMode{false});
        services.comments = std::make_shared<comments::RemoteSocialCommentRepository>(rig.client);
        services.userId = [] { return std::optional<QString>(QStringLiteral("u1")); };
        services.commentCounts = rig.commentCounts;
        ForumArticleDetailPage detail(std::move(services), QStringLiteral("a1"), QStringLiteral("c1"),
                                      QStringLiteral("f1"));
        comments::CommentPanel* thread = nullptr;
        // The thread panel is not there at first. The assignment sits inside the condition so that
        // every retry asks the page again, and the null check comes before the panel is used.
        QTRY_VERIFY((thread = detail.thread()) != nullptr && !thread->isLoading());
        // Created before the comment is posted, so it can show both that posting causes no reload
        // and that closing causes one.
        const QSignalSpy reloads(rig.tab.get(), &CommunityForumActivityTab::settled);
        thread->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("第一条评论"));
        thread->submit();
        QTRY_VERIFY(!thread->isSubmitting() && !thread->isLoading());
        QCOMPARE(threads.thread.size(), size_t(1));
        QCOMPARE(cardCommentCount(*rig.tab, QStringLiteral("a1")), qint64(1));
        // The tab's own list and the card model are separate views of the articles; both must have
        // the new count.
        QCOMPARE(static_cast<ForumArticleListModel*>(cards->model())->articles().constFirst().commentCount, qint64(1));
        QCOMPARE(reloads.count(), 0);

        // The reload fetches a1 again without a count, as the rig's array never changed. The card
        // must still say 1, taken from the shared counts.
        rig.closes.back()();
        QTRY_COMPARE(reloads.count(), 1);
        QCOMPARE(cardCommentCount(*rig.tab, QStringLiteral("a1")), qint64(1));
    }

    void anEditedCardTakesItsNewHeight() {
        ForumTabRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("u2"));
        rig.open();
        QVERIFY(rig.settle());
        rig.tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.tab.get()));
        QListView* cards = rig.tab->cards();
        // The index is used again after the edit, so it relies on the row being updated in place;
        // a model reset or a row removed and inserted would invalidate it.
        const QModelIndex second = cards->model()->index(1, 0);
        const int cardBefore = cards->visualRect(second).height();
        const int listBefore = cards->height();
        // Card heights are kept per article: the saved one must be measured again.
        json::Json saved = articleJson("a2", "u2");
        saved["content"] = QString(150, u'长').toStdString();
        // This answer must be used in place of the rig's standing PUT reply, whose two-character
        // content would leave the card short.
        rig.server.enqueue(QStringLiteral("PUT"), QStringLiteral("/social/forum/articles/:id"),
                           FakeSocialServer::item(saved), FakeSocialServer::Access::signedIn);
        rig.title = QStringLiteral("改过");
        test::run(rig.tab->runMenuAction(rig.tab->visibleArticles().at(1), QStringLiteral("edit")));
        QTRY_VERIFY(cards->visualRect(second).height() > cardBefore);
        // The list must grow by exactly what the card gained: if the card goes from 120 to 160
        // pixels, the list becomes 40 taller.
        QTRY_COMPARE(cards->height(), listBefore + cards->visualRect(second).height() - cardBefore);
        // The second card starts right where the first one ends, so the new height neither
        // overlaps its neighbour nor leaves a gap.
        QCOMPARE(cards->visualRect(cards->model()->index(0, 0)).height(), cards->visualRect(second).top());
    }

    void anAuthorsPictureIsPaintedOnItsCardsAndFetchedOnce() {
        const test::ScopedProductLook look;
        test::LocalHttpServer pictures;
        pictures.route(QStringLiteral("GET"), QStringLiteral("/face.png"),
                       [](const test::LocalHttpServer::Request&) {
                           return test::LocalHttpServer::Response{200, facePng(), "image/png"};
                       });
        const QString face = pictures.baseUrl().toString() + QStringLiteral("/face.png");
        // Declared before the rig and so destroyed after it, since the image loader held by the
        // rig works with this manager.
        QNetworkAccessManager network;
        ForumTabRig rig;
        // The first and third articles share an author and a picture address, which is what the
        // single fetch is about; the second has an address that is not http.
        json::Json first = articleJson("a1", "u1");
        first["user"]["avatarUrl"] = face.toStdString();
        json::Json elsewhere = articleJson("a3", "u3");
        elsewhere["user"]["avatarUrl"] = "ftp://127.0.0.1/face.png";
        json::Json again = articleJson("a4", "u1");
        again["user"]["avatarUrl"] = face.toStdString();
        rig.articles = json::Json::array({first, elsewhere, again});
        rig.imageLoader = std::make_shared<images::ImageLoader>(network, QStringList{}, QString());
        rig.open();
        QVERIFY(rig.settle());
        rig.tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.tab.get()));
        QListView* cards = rig.tab->cards();
        // The picture arrives after the card was first painted, so the check is retried until the
        // card has been painted again with it.
        QTRY_VERIFY(facePixels(cards, 0) > 300);
        // Checked without waiting: the arrival of the shared picture must update both cards, not
        // only the first.
        QVERIFY(facePixels(cards, 2) > 300);
        // Not a web address: the fallback circle.
        QCOMPARE(facePixels(cards, 1), 0);
        QVERIFY(
            !test::saveProductScreenshot(*rig.tab, QStringLiteral("community/forum-tab-avatars")).isEmpty());
        // Painting again, as scrolling does, fetches nothing more.
        cards->viewport()->repaint();
        // Gives a further request, if painting caused one, time to reach the server before the
        // count is taken.
        QTest::qWait(50);
        QCOMPARE(pictures.requests().size(), 1);
    }

    void theDevelopmentForumAsAManagerAndAReader_data() {
        QTest::addColumn<bool>("manager");
        QTest::newRow("manager") << true;
        QTest::newRow("reader") << false;
    }
    void theDevelopmentForumAsAManagerAndAReader() {
        QFETCH(bool, manager);
        const test::ScopedProductLook look;
        // In mock mode the repository supplies its own articles, so the rig's arrays play no part,
        // and nobody has to sign in.
        ForumTabRig rig(true);
        rig.open(manager ? managerRights() : social::CommunityPermissionSet{}, QStringLiteral("seed-comm-1"));
        QVERIFY(rig.settle());
        QCOMPARE(rig.tab->shownState(), QStringLiteral("list"));
        QVERIFY(rig.tab->cards()->model()->rowCount() > 0);
        rig.tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.tab.get()));
        QVERIFY(!test::saveProductScreenshot(*rig.tab, manager ? QStringLiteral("community/forum-tab-manager")
                                                               : QStringLiteral("community/forum-tab-reader"))
                     .isEmpty());
        // A card's click opens its article.
        const QRect first = rig.tab->cards()->visualRect(rig.tab->cards()->model()->index(0, 0));
        QTest::mouseClick(rig.tab->cards()->viewport(), Qt::LeftButton, {}, first.center() + QPoint(0, 20));
        QVERIFY(!rig.pushed.isEmpty());
        // The id comes from the mock data, so only the route's name is compared.
        QVERIFY(rig.pushed.back().startsWith(u"community-forum-article "));
    }

    // The card model's rows are its feed's first articles, a page more on each request; a change to an
    // article not shown yet is kept for when it is.
    void theCardModelShowsItsFeedAPageAtATime() {
        ForumArticleListModel model;
        // Checks the model's signals and row counts on every change and reports an inconsistency
        // as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        const QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        constexpr int page = ForumArticleListModel::kPageSize;
        // Two full pages and a rest of five, so the last step is a partial page. If a page were 20
        // rows, the 45 articles would show as 20, then 40, then 45.
        model.setArticles(numberedArticles(page * 2 + 5));
        QCOMPARE(model.rowCount(), page);
        QCOMPARE(model.articles().size(), page * 2 + 5);
        QVERIFY(!model.data(model.index(page - 1, 0), Qt::DisplayRole).toString().isEmpty());

        ForumArticleItem later = model.articles().at(page + 3);
        later.commentCount = 9;
        // The article lies beyond the first page, so there is no row to announce: the feed takes
        // the change, but dataChanged must stay silent.
        model.replaceArticle(later);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(model.articles().at(page + 3).commentCount, qint64(9));

        model.showNextPage();
        QCOMPARE(model.rowCount(), page * 2);
        // One insertion came from setArticles and one from the second page. The signal's arguments
        // are the parent, the first row and the last row, with the last included, hence the minus
        // one.
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(inserted.last().at(1).toInt(), page);
        QCOMPARE(inserted.last().at(2).toInt(), page * 2 - 1);
        model.showNextPage();
        QCOMPARE(model.rowCount(), page * 2 + 5);
        QVERIFY(!model.hasUnshown());
        // With everything shown, asking for more must do nothing; the count stays at the first
        // fill plus two further pages.
        model.showNextPage();
        QCOMPARE(inserted.count(), 3);

        // A reload keeps the rows shown, as far as the new feed reaches; a new feed starts over.
        model.setArticles(numberedArticles(page * 3), true);
        QCOMPARE(model.rowCount(), page * 2 + 5);
        // Fewer articles than rows shown before: the kept row count is cut to the ten that exist.
        model.setArticles(numberedArticles(10), true);
        QCOMPARE(model.rowCount(), 10);
        model.setArticles(numberedArticles(page * 3));
        QCOMPARE(model.rowCount(), page);
        model.setArticles({});
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.hasUnshown());
    }

    // A forum longer than a page, in a scroll as the academy page holds the tab: the first paint lays
    // out the first cards only, and scrolling down reveals the rest a page at a time, each card with the
    // count its thread recorded meanwhile. A reload keeps what was revealed; another filter starts over.
    void aLongForumRevealsItsCardsAsThePageScrollsDown() {
        const test::ScopedProductLook look;
        constexpr int total = 100;
        ForumTabRig rig;
        rig.articles = json::Json::array();
        for (int i = 0; i < total; ++i) {
            const std::string id = "a" + std::to_string(i);
            // The string is a named local because articleJson takes a raw pointer into it.
            rig.articles.push_back(articleJson(id.c_str(), "u2"));
        }
        rig.commentCounts = std::make_shared<ForumCommentCounts>();
        rig.open();
        QVERIFY(rig.settle());
        QScrollArea page;
        page.setWidgetResizable(true);
        page.setFrameShape(QFrame::NoFrame);
        page.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        page.setWidget(rig.tab.get());
        // setWidget makes the scroll area the owner of the tab, which the rig owns too. Taking the
        // widget back prevents a double delete. The guard is declared after the scroll area, so it
        // runs before that is destroyed, also when a failed check leaves the test early.
        const auto giveBack = qScopeGuard([&page] { page.takeWidget(); });
        page.resize(420, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QListView* cards = rig.tab->cards();
        const auto* model = static_cast<ForumArticleListModel*>(cards->model());
        // Painting is forced and pending events are handled first, so a list that revealed more
        // cards on its first paint would be caught by the row count.
        cards->viewport()->repaint();
        QCoreApplication::processEvents();
        QCOMPARE(model->rowCount(), ForumArticleListModel::kPageSize);
        QCOMPARE(rig.tab->visibleArticles().size(), total);
        // QRect's bottom is the last row of pixels inside the rectangle, so the height is one
        // more: the list ends exactly at its last revealed card and does not scroll by itself.
        QCOMPARE(cards->height(), cards->visualRect(model->index(model->rowCount() - 1, 0)).bottom() + 1);

        rig.commentCounts->record(QStringLiteral("a90"), 7);
        QScrollBar* scroll = page.verticalScrollBar();
        // Each round scrolls to the end once and expects one more page. With pages of 30 the row
        // count would go 30, 60, 90 and then 100, where min cuts the last step.
        for (int shown = ForumArticleListModel::kPageSize; shown < total; shown += ForumArticleListModel::kPageSize) {
            QCOMPARE(model->rowCount(), shown);
            // To the end as the page stands once it took the new cards' height.
            QTRY_COMPARE(cards->height(), cards->visualRect(model->index(shown - 1, 0)).bottom() + 1);
            // The scroll bar learns the new height only after layout, and setValue is clamped to
            // the current maximum. Scrolling too early would stop short of the real end. A tab
            // 3000 high in a viewport of 900 gives a maximum of 2100.
            QTRY_COMPARE(scroll->maximum(), std::max(0, page.widget()->height() - page.viewport()->height()));
            scroll->setValue(scroll->maximum());
            QTRY_COMPARE(model->rowCount(), std::min(total, shown + ForumArticleListModel::kPageSize));
        }
        QTRY_COMPARE(cards->height(), cards->visualRect(model->index(total - 1, 0)).bottom() + 1);
        QCOMPARE(model->articles().at(90).commentCount, qint64(7));

        // The last page made the tab taller, so the earlier end is no longer the bottom; scrolling
        // again brings the last card into view for the click.
        scroll->setValue(scroll->maximum());
        QVERIFY(!test::saveProductScreenshot(page, QStringLiteral("community/forum-tab-long-scrolled")).isEmpty());
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {},
                          cards->visualRect(model->index(total - 1, 0)).center() + QPoint(0, 20));
        QCOMPARE(rig.pushed, QStringList{QStringLiteral("community-forum-article a99 ")});
        const QSignalSpy reloads(rig.tab.get(), &CommunityForumActivityTab::settled);
        rig.closes.back()();
        QTRY_COMPARE(reloads.count(), 1);
        QCOMPARE(model->rowCount(), total);

        rig.tab->setFilter(ForumFeedFilter::latest);
        QCOMPARE(model->rowCount(), ForumArticleListModel::kPageSize);
    }

private:
    // Optional so that its lifetime follows init and cleanup rather than that of the test object.
    std::optional<test::ScopedLanguage> language_;
};

// The class declares Q_OBJECT inside a .cpp, so its generated moc code has to be included after
// it, which the line below does.
QUILLORY_TEST_CLASS(CommunityForumActivityTabTest)
#include "community_forum_activity_tab_test.moc"

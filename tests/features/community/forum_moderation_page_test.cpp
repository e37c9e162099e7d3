/*
 * Runs the forum moderation page against a scripted server and checks the list it builds, what a
 * decision sends and changes, and how the page shows empty and failed loads. ModerationForumRig
 * answers the routes from its own fields, so a test alters those fields first, then opens the page
 * and waits until isLoading() is false. From there the tests make decisions, by clicks at
 * positions given by the view or by direct calls, and compare rows, recorded requests and snack
 * texts.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"

#include "features/community/data/quillory_forum_repository.h"
#include "features/community/presentation/forum_moderation_model.h"
#include "features/community/presentation/forum_moderation_page.h"
#include "features/community/presentation/forum_moderation_view.h"
#include "features/social_core/data/quillory_social_client.h"
#include "l10n/app_localizations.h"

#include <QAbstractItemModelTester>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace forum_moderation_page_test {

json::Json moderatedArticle(const char* id, const char* status, bool withAuthor = true) {
    json::Json item{
        {"id", id}, {"forumId", "f1"}, {"title", std::string("帖子 ") + id}, {"moderationStatus", status}};
    if (withAuthor) item["user"] = {{"id", "u1"}, {"nickname", "听雨"}};
    return item;
}

// Two forums of academy "c1" on the scripted server; a decision answers the article with its new status.
struct ModerationForumRig {
    // Members are built in the order of their declaration, and session, client and repository are
    // each made from the member before them, so that order must be kept. The handlers capture this
    // and read the fields when a request arrives, which lets a test change them after
    // construction.
    ModerationForumRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession,
                                                                session.tokens)),
          repository(std::make_shared<QuilloryForumRepository>(client)) {
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/forum"),
                       [this](const FakeSocialServer::Request&, int) {
                           return FakeSocialServer::json(200, {{"items", forums}});
                       });
        server.respond(
            QStringLiteral("GET"), QStringLiteral("/social/forum/:id/articles"),
            [this](const FakeSocialServer::Request& request, int) {
                // A forum id without an entry answers with an empty array, so replacing articles
                // by an empty object leaves each forum without articles.
                return FakeSocialServer::json(
                    200, {{"items", articles.value(json::toUtf8(request.parameters.value("id")),
                                                   json::Json::array())}});
            },
            FakeSocialServer::Access::signedIn);
        server.respond(
            QStringLiteral("PUT"), QStringLiteral("/social/forum/articles/:id"),
            [this](const FakeSocialServer::Request& request, int) {
                // The "approved" given here is a filler that the next statement overwrites with
                // answerStatus or, when that is unset, with the status from the request body. A
                // body without one would be answered with an empty string.
                json::Json item = moderatedArticle(json::toUtf8(request.parameters.value("id")).c_str(), "approved");
                item["moderationStatus"] =
                    answerStatus.value_or(request.body.value("moderationStatus", std::string()));
                return FakeSocialServer::json(200, {{"item", item}});
            },
            FakeSocialServer::Access::signedIn);
        server.signIn(*session.controller, QStringLiteral("u-owner"));
        // Drops the requests recorded during sign-in, so the counts in the tests start at zero.
        server.clearRequests();
    }

    // The page calls back into the rig through snack, so the rig has to outlive it; the tests
    // declare the rig first. The page is shown at a fixed size because its buttons are found and
    // clicked by position.
    std::unique_ptr<ForumModerationPage> open() {
        ForumModerationServices services;
        services.repository = repository;
        services.page.snack = [this](const QString& text) { snacks.append(text); };
        auto page = std::make_unique<ForumModerationPage>(std::move(services), QStringLiteral("c1"));
        page->resize(400, 800);
        page->show();
        return page;
    }

    json::Json forums =
        json::Json::array({{{"id", "f1"}, {"name", "创作区"}}, {{"id", "f2"}, {"name", "闲聊"}}});
    // Keyed by forum id. Each forum holds one submitted and one settled article, so a correct list
    // has to mix the forums: a1 and a3 pending, then a2 and a4 handled.
    json::Json articles{
        {"f1", json::Json::array({moderatedArticle("a1", "submitted"), moderatedArticle("a2", "hidden")})},
        {"f2", json::Json::array({moderatedArticle("a3", "submitted", false), moderatedArticle("a4", "archived")})}};
    std::optional<std::string> answerStatus;
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryForumRepository> repository;
    QStringList snacks;
};

// The ids of one section, in the list's order.
QStringList moderatedIds(const ForumModerationPage& page, bool pending) {
    const QAbstractItemModel* model = page.view()->model();
    QStringList ids;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(ForumModerationModel::PendingRole).toBool() == pending)
            ids << index.data(ForumModerationModel::IdRole).toString();
    }
    return ids;
}

l10n::AppLocalizations forumTexts() { return l10n::AppLocalizations::of(); }

}  // namespace forum_moderation_page_test

using namespace forum_moderation_page_test;

class ForumModerationPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    void listsPendingThenHandled() {
        ModerationForumRig rig;
        auto page = rig.open();
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->shownState(), QStringLiteral("list"));
        // Checks the loaded model for consistency now and on later changes, and reports a breach
        // as a failure of this test.
        QAbstractItemModelTester tester(page->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(moderatedIds(*page, true), (QStringList{"a1", "a3"}));
        // Hidden articles are asked for and handled; an archived one is handled under its own label (mend).
        QCOMPARE(moderatedIds(*page, false), (QStringList{"a2", "a4"}));
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/forum/f1/articles"))[0]
                     .queryValue(QStringLiteral("includeHidden")),
                 std::optional<QString>(QStringLiteral("true")));
        const QAbstractItemModel* rows = page->view()->model();
        // Rows 0 and 1 are the pending a1 and a3, so row 2 is a2 and row 3 is a4.
        QCOMPARE(rows->index(2, 0).data(ForumModerationModel::StatusLabelRole).toString(),
                 forumTexts().communityForumModerationStatusHidden());
        QCOMPARE(rows->index(3, 0).data(ForumModerationModel::StatusLabelRole).toString(),
                 forumTexts().communityForumBadgeArchived());
        // A null point means the row has no such button: the archived article offers no approval.
        QVERIFY(page->view()->buttonCentre(3, QStringLiteral("approved")).isNull());
        QCOMPARE(rows->index(0, 0).data(ForumModerationModel::AuthorRole).toString(),
                 forumTexts().communityForumModerationAuthorLabel(QStringLiteral("听雨")));
        // a3 came without a user, so the role gives an empty string rather than a label around an
        // empty name.
        QCOMPARE(rows->index(1, 0).data(ForumModerationModel::AuthorRole).toString(), QString());
        test::saveProductScreenshot(*page, QStringLiteral("community/forum-moderation"));
    }

    void aDecisionMovesOnlyItsArticle_data() {
        QTest::addColumn<QString>("decision");
        QTest::addColumn<std::optional<std::string>>("answer");
        QTest::addColumn<QStringList>("pending");
        QTest::newRow("approve") << "approved" << std::optional<std::string>() << QStringList{"a3"};
        QTest::newRow("hide") << "hidden" << std::optional<std::string>() << QStringList{"a3"};
        QTest::newRow("reject") << "rejected" << std::optional<std::string>() << QStringList{"a3"};
        // The server's answer outranks the pressed button: "approved" is sent, "submitted" comes
        // back, and a1 stays pending.
        QTest::newRow("the answer still submitted")
            << "approved" << std::optional<std::string>("submitted") << QStringList{"a1", "a3"};
    }
    void aDecisionMovesOnlyItsArticle() {
        QFETCH(QString, decision);
        QFETCH(std::optional<std::string>, answer);
        QFETCH(QStringList, pending);
        ModerationForumRig rig;
        rig.answerStatus = answer;
        auto page = rig.open();
        QTRY_VERIFY(!page->isLoading());
        const QPoint at = page->view()->buttonCentre(0, decision);
        // QTest::mouseClick takes a null point as the centre of the widget, so without this check
        // a missing button would turn into a click on some other spot.
        QVERIFY(!at.isNull());
        // Set up after loading, so that resets from filling the list are not counted.
        QSignalSpy resets(page->view()->model(), &QAbstractItemModel::modelReset);
        QTest::mouseClick(page->view()->viewport(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(
            rig.server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/social/forum/articles/a1")).size(),
            1);
        QVERIFY(rig.server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/social/forum/articles/a1"))[0]
                    .body == (json::Json{{"moderationStatus", json::toUtf8(decision)}}));
        // The recorded request shows merely that the decision was sent; the rows are compared once
        // a1 is no longer busy.
        QTRY_VERIFY(!page->model()->isBusy(QStringLiteral("a1")));
        QCOMPARE(moderatedIds(*page, true), pending);
        // The article moved alone: the list was not rebuilt.
        QCOMPARE(resets.count(), 0);
        // Nothing is read again.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/forum")).size(), 1);
        QVERIFY(rig.snacks.isEmpty());
    }

    void aDecisionUnderWayTakesNoSecondPress() {
        ModerationForumRig rig;
        auto page = rig.open();
        QTRY_VERIFY(!page->isLoading());
        // The error is held back until releaseHeld(), which keeps the first decision under way
        // while two more are tried.
        rig.server.failOn(QStringLiteral("PUT"), QStringLiteral("/social/forum/articles/:id"), 1,
                          FakeSocialServer::held(FakeSocialServer::error(500, "busy", "稍后再试")));
        page->decide(QStringLiteral("a1"), QStringLiteral("approved"));
        QTRY_COMPARE(rig.server.heldCount(), 1);
        // One attempt goes through decide() and the next through a click on the row, so the
        // refusal has to cover both ways in.
        page->decide(QStringLiteral("a1"), QStringLiteral("rejected"));
        QTest::mouseClick(page->view()->viewport(), Qt::LeftButton, {},
                          page->view()->buttonCentre(0, QStringLiteral("hidden")));
        rig.server.releaseHeld();
        QTRY_COMPARE(rig.snacks, QStringList{forumTexts().communityOperationFailed()});
        QCOMPARE(
            rig.server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/social/forum/articles/a1")).size(),
            1);
        // The failed decision leaves a1 where it was, and neither of the later ones took its
        // place.
        QCOMPARE(moderatedIds(*page, true), (QStringList{"a1", "a3"}));
    }

    void emptyForums_data() {
        QTest::addColumn<bool>("withForums");
        QTest::newRow("no forums") << false;
        QTest::newRow("forums without articles") << true;
    }
    void emptyForums() {
        QFETCH(bool, withForums);
        ModerationForumRig rig;
        if (!withForums) rig.forums = json::Json::array();
        rig.articles = json::Json::object();
        auto page = rig.open();
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->shownState(), QStringLiteral("empty"));
        if (!withForums)
            test::saveProductScreenshot(*page, QStringLiteral("community/forum-moderation-empty"));
    }

    // The second forum failing discards the first forum's articles too.
    void failuresShowTheRetryPrompt_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("the second forum fails") << 0;
        QTest::newRow("403") << 1;
        QTest::newRow("401 whose refresh fails") << 2;
    }
    void failuresShowTheRetryPrompt() {
        QFETCH(int, kind);
        ModerationForumRig rig;
        if (kind == 0) {
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/forum/:id/articles"), 2,
                              FakeSocialServer::error(404, "forum_not_found", "论坛不存在"));
        } else if (kind == 1) {
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/forum/:id/articles"), 1,
                              FakeSocialServer::error(403, "forbidden", "无权查看"));
        } else {
            // The rig has already signed in, so the token has to expire here; with the refresh
            // refused as well, the load has no valid token to go on with.
            rig.server.expireAccessToken();
            rig.server.refuseRefresh(401);
        }
        auto page = rig.open();
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->shownState(), QStringLiteral("failed"));
        QCOMPARE(page->model()->rowCount(), 0);
        if (kind == 1) {
            test::saveProductScreenshot(*page, QStringLiteral("community/forum-moderation-failed"));
            // The error was set for one request, so the second load succeeds. The wait below
            // relies on loading having begun by the time click() returns; otherwise it would pass
            // at once and find the old failed state.
            page->findChild<QPushButton*>(QStringLiteral("forum-moderation-retry"))->click();
            QTRY_VERIFY(!page->isLoading());
            QCOMPARE(page->shownState(), QStringLiteral("list"));
        }
    }

private:
    // Optional so that init and cleanup can build and drop it around each data row, while look_
    // lasts as long as the test object.
    std::optional<test::ScopedLanguage> language_;
    test::ScopedProductLook look_;
};

QUILLORY_TEST_CLASS(ForumModerationPageTest)
#include "forum_moderation_page_test.moc"

/*
 * Drives the people page of an academy against a fake server and checks its filters, follow
 * button, layouts and its empty and failed states. PeopleRig wires server, session, client,
 * repository and page together; a test changes the rig's data, calls open(), waits with settle()
 * and then reads or clicks the page. The page's clock is fixed, so the 30-day window has exact
 * edges. Replies to a follow are held until the test releases them, which makes the state between
 * click and answer visible. Routes the page asks for are collected in the rig's pushed list.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "features/community/data/quillory_community_repository.h"
#include "features/community/presentation/community_people_page.h"
#include "features/community/presentation/community_people_view.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"

#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace community_people_page_test {

// Join times and the page's clock both derive from this instant, so an age of 30 days less one
// second stays exact however slowly a test runs.
const QDateTime kNow(QDate(2026, 5, 4), QTime(10, 30), Qt::UTC);

class FixedPeopleClock final : public Clock {
public:
    qint64 nowMs() const override { return kNow.toMSecsSinceEpoch(); }
};

// A null name yields "读者" plus the id, so "a" becomes "读者a", the peerName expected by the follow
// test. A blank but non-null name is sent as it is.
json::Json personJson(const char* userId, qint64 joinedSecondsAgo, int works, bool followed = false,
                      const char* name = nullptr) {
    return {{"userId", userId},
            {"joinedAt", json::toUtf8(kNow.addSecs(-joinedSecondsAgo).toString(Qt::ISODateWithMs))},
            {"workCount", works},
            {"followerCount", 3},
            {"isFollowed", followed},
            {"user", {{"nickname", name != nullptr ? std::string(name) : std::string("读者") + userId}}}};
}

struct PeoplePushed {
    QString name;
    QHash<QString, QString> path;
    QList<std::pair<QString, QString>> query;
};

// Member order matters. The route handlers read people and refuseFollow, so both are declared
// before the server and outlive it. The page comes last and is destroyed first, while the
// repository and the pushed list used by its callback still exist.
struct PeopleRig {
    PeopleRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession,
                                                                session.tokens)),
          repository(std::make_shared<QuilloryCommunityRepository>(client, social::SocialMockMode{false})) {
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id/members"),
                       [this](const FakeSocialServer::Request&, int) {
                           return FakeSocialServer::items(people, qint64(people.size()), 1, 50);
                       });
        server.respond(
            QStringLiteral("PUT"), QStringLiteral("/social/store/authors/:id/follow"),
            [this](const FakeSocialServer::Request&, int) {
                const FakeSocialServer::Reply reply =
                    refuseFollow ? FakeSocialServer::error(500, "boom", "boom") : FakeSocialServer::ok();
                return FakeSocialServer::held(reply);
            },
            FakeSocialServer::Access::signedIn);
    }

    // Builds the page without showing it. Passing std::nullopt, unlike leaving the name out, gives
    // an unnamed academy and makes the page fall back to a localized label.
    CommunityPeoplePage* open(bool grid = true, std::optional<QString> name = QStringLiteral("星河书院")) {
        CommunityPeopleServices services;
        services.repository = repository;
        services.session = session.controller;
        services.clock = std::make_shared<FixedPeopleClock>();
        services.push = [this](const QString& route, const QHash<QString, QString>& path,
                               const QList<std::pair<QString, QString>>& query) {
            pushed.push_back({route, path, query});
        };
        page = std::make_unique<CommunityPeoplePage>(std::move(services), QStringLiteral("c1"),
                                                     std::move(name), grid);
        page->resize(760, 760);
        return page.get();
    }
    // Ends on any state but "loading", failure included, so a caller that cares which one was
    // reached checks shownState() too. Needs open() first, as page is null until then.
    bool settle() {
        return QTest::qWaitFor([this] { return page->shownState() != u"loading"; });
    }
    // Takes a rectangle in viewport coordinates. An empty one fails the check, but QVERIFY returns
    // from this helper only, so the calling test runs on with the failure recorded.
    void click(const QRect& box) {
        QVERIFY(!box.isEmpty());
        QTest::mouseClick(page->view()->viewport(), Qt::LeftButton, {}, box.center());
    }

    // Members a and b fall outside the 30-day window, b by being exactly 2592000 seconds old; c is
    // one second younger and inside. Without works, me and b drop out of the authors filter. The
    // list does not follow the join times, so a sorted result can be told from the server's order.
    json::Json people = json::Json::array({personJson("a", 40 * 86400, 2), personJson("me", 10 * 86400, 0),
                                           personJson("b", 2592000, 0), personJson("c", 2592000 - 1, 5),
                                           personJson("d", 5 * 86400, 1, true, "   ")});
    bool refuseFollow = false;
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryCommunityRepository> repository;
    std::vector<PeoplePushed> pushed;
    std::unique_ptr<CommunityPeoplePage> page;
};

}  // namespace community_people_page_test

using namespace community_people_page_test;

class CommunityPeoplePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    void theFiltersOrderAndWindow_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("shown");
        // Active re-orders by the join, latest first; new and authors keep the server's order.
        QTest::newRow("active") << 0 << QStringList{"d", "me", "c", "b", "a"};
        // "b" joined exactly 30 days ago and is no longer new; "c" a second later is.
        QTest::newRow("new") << 1 << QStringList{"me", "c", "d"};
        QTest::newRow("authors") << 2 << QStringList{"a", "c", "d"};
    }
    void theFiltersOrderAndWindow() {
        QFETCH(int, filter);
        QFETCH(QStringList, shown);
        PeopleRig rig;
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.server.requestsTo("GET", "/community/c1/members").front().queryValue("take"),
                 std::optional<QString>("50"));
        // The ids are read straight after this call, with no second settle(), so filtering has to
        // work on the members already loaded.
        rig.page->setFilterIndex(filter);
        QCOMPARE(rig.page->shownUserIds(), shown);
    }

    void theInitialStandsForTheName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::newRow("name") << "  Ann"
                              << "A";
        QTest::newRow("blank") << "   "
                               << "?";
        QTest::newRow("empty") << ""
                               << "?";
        // One visible character made of a woman, a joiner and a laptop, five UTF-16 units in all.
        // Taking the first QChar would leave half a surrogate pair.
        QTest::newRow("emoji") << "👩‍💻 dev"
                               << "👩‍💻";
    }
    void theInitialStandsForTheName() {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QCOMPARE(communityPeopleInitial(name), initial);
    }

    void aFollowShowsAtOnceAndIsUndoneOnFailure_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("followed") << false;
        QTest::newRow("refused") << true;
    }
    // The label has to change right after the click, before the server has answered. Success keeps
    // the new label; a 500 brings back the follow label. The first click must not open a route in
    // either case, and the second click on a followed member must not send another PUT.
    void aFollowShowsAtOnceAndIsUndoneOnFailure() {
        QFETCH(bool, refused);
        PeopleRig rig;
        rig.refuseFollow = refused;
        rig.server.signIn(*rig.session.controller, QStringLiteral("me"));
        rig.open();
        rig.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.page.get()));
        QVERIFY(rig.settle());
        const QString message = l10n::textOf("communityAuthorProfileMessageAction");
        QCOMPARE(rig.page->buttonLabel("a"), l10n::textOf("communityPeopleFollow"));
        QVERIFY(rig.page->buttonRect("me").isEmpty());
        rig.click(rig.page->buttonRect("a"));
        QCOMPARE(rig.page->buttonLabel("a"), message);
        QVERIFY(rig.server.waitForRequests("PUT", "/social/store/authors/a/follow", 1));
        QTRY_COMPARE(rig.server.heldCount(), 1);
        // The spy has to exist before the reply is released, or the signal could pass unseen and
        // wait() would run out.
        QSignalSpy settled(rig.page.get(), &CommunityPeoplePage::settled);
        rig.server.releaseHeld();
        QVERIFY(settled.wait());
        QCOMPARE(rig.page->buttonLabel("a"), refused ? l10n::textOf("communityPeopleFollow") : message);
        QVERIFY(rig.pushed.empty());
        if (refused) return;
        // Followed, the button opens the conversation.
        rig.click(rig.page->buttonRect("a"));
        QCOMPARE(rig.pushed.size(), std::size_t(1));
        QCOMPARE(rig.pushed.front().name, QStringLiteral("message-private-conversation"));
        QVERIFY(rig.pushed.front().query == (QList<std::pair<QString, QString>>{{"peerName", "读者a"}}));
        QCOMPARE(rig.server.requestsTo("PUT", "/social/store/authors/a/follow").size(), 1);
    }

    void theLayoutsAndStatesInPictures() {
        const test::ScopedProductLook look;
        PeopleRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("me"));
        rig.open(true);
        rig.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.page.get()));
        QVERIFY(rig.settle());
        QVERIFY(rig.page->isGridView());
        const QStringList names = qobject_cast<CommunityPeopleView*>(rig.page->view())->buttonNames();
        QVERIFY(names.contains("community-people-card-me") && !names.contains("community-people-button-me"));
        QVERIFY(names.contains("community-people-button-a"));
        QCOMPARE(rig.page->layoutButton()->toolTip(), l10n::textOf("communityPeopleListView"));
        QCOMPARE(rig.page->cellRect("a").height(), CommunityPeopleView::kGridCellHeight - 12);
        QVERIFY(!test::saveProductScreenshot(*rig.page, QStringLiteral("community/people-grid")).isEmpty());
        // The card opens the profile.
        rig.click(rig.page->cellRect("c").adjusted(0, 0, 0, -60));
        // The shortened rectangle moved the click 30 pixels up from the card's middle; the route
        // shows that it counted as the card and not as its follow button.
        QCOMPARE(rig.pushed.back().name, QStringLiteral("community-author-profile"));
        QCOMPARE(rig.pushed.back().path.value("authorId"), QStringLiteral("c"));
        QTest::mouseClick(rig.page->layoutButton(), Qt::LeftButton);
        QVERIFY(!rig.page->isGridView());
        QCOMPARE(rig.page->layoutButton()->toolTip(), l10n::textOf("communityPeopleGridView"));
        QTRY_COMPARE(rig.page->cellRect("d").height(), 76);
        QVERIFY(!test::saveProductScreenshot(*rig.page, QStringLiteral("community/people-list")).isEmpty());
        QVERIFY(rig.page->emptyText().isEmpty());

        PeopleRig empty;
        empty.people = json::Json::array();
        empty.open(true, std::nullopt);
        empty.page->show();
        QVERIFY(empty.settle());
        QCOMPARE(empty.page->academyLabel(), l10n::textOf("communityForumPostAuthorRole"));
        for (int filter : {0, 1, 2}) {
            empty.page->setFilterIndex(filter);
            QCOMPARE(empty.page->emptyText(), l10n::textOf("communityPeopleEmpty"));
        }
        QVERIFY(
            !test::saveProductScreenshot(*empty.page, QStringLiteral("community/people-empty")).isEmpty());

        PeopleRig failed;
        failed.server.respond("GET", "/community/:id/members", [](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::error(500, "down", "Server down");
        });
        failed.open();
        failed.page->show();
        QVERIFY(failed.settle());
        QCOMPARE(failed.page->shownState(), QStringLiteral("failed"));
        QCOMPARE(failed.page->errorText(), l10n::textOf("communityRetryTitle"));
        // The page was shown above, so a false isVisible() is down to the failed state and not to
        // an unshown window.
        QVERIFY(!failed.page->findChild<QPushButton*>("community-people-filter-0")->isVisible());
        QVERIFY(
            !test::saveProductScreenshot(*failed.page, QStringLiteral("community/people-failed")).isEmpty());
    }

private:
    std::optional<test::ScopedLanguage> language_;
};

QUILLORY_TEST_CLASS(CommunityPeoplePageTest)
#include "community_people_page_test.moc"

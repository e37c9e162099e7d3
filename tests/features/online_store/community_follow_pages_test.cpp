/*
 * Drives the followed-works page and the reading-history page as real widgets, with a fake social
 * server and an in-memory history behind them. A test builds a FollowRig, sets what the server or
 * the history gives, signs in if the case needs it, and then opens a page, since opening starts
 * the first load. The rig writes down what the page asks of its host, such as routes and logins,
 * for later comparison. Answers come back through the event loop, so tests poll with the QTRY
 * macros or wait on a signal before they check the page.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "memory_publication_package_store.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "features/online_store/data/community_read_history_store.h"
#include "features/online_store/data/online_store_publication_package_cache.h"
#include "features/online_store/data/quillory_online_store_repository.h"
#include "features/online_store/presentation/community_follow_page.h"
#include "features/online_store/presentation/community_history_page.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "platform/preferences/preference_store.h"
#include "shared/panels/panel_segmented_control.h"

#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

using namespace quillory;
using namespace quillory::online_store;
using test::FakeSocialServer;

namespace community_follow_pages_test {

// A work of the store as the server sends it.
json::Json workJson(const QString& id, const QString& authorId, bool favourite, bool authorFollowed) {
    // The work carries two ids: the store's, which keys and requests use, and an inner one, so s1
    // wraps w-s1. A test that expects "s1" would notice if the page took the inner id.
    return {
        {"id", json::toUtf8(id)},
        {"title", json::toUtf8(QStringLiteral("渡口的雨 ") + id)},
        {"favoriteCount", 12},
        {"viewCount", 300},
        {"work",
         {{"id", json::toUtf8(QStringLiteral("w-") + id)},
          {"authorId", json::toUtf8(authorId)},
          {"authorName", json::toUtf8(authorId == u"a1" ? QStringLiteral("林晚") : QStringLiteral("周行"))}}},
        {"viewer", {{"isFavorited", favourite}, {"isAuthorFollowed", authorFollowed}}}};
}

QStringList keysOf(const QList<OnlineStoreWorkItem>& items) {
    QStringList keys;
    for (const OnlineStoreWorkItem& item : items) keys.append(storeIdentity(item));
    return keys;
}

// The history the page reads: in memory, refusing its reads when told.
class ScriptedHistory final : public CommunityReadHistoryStore {
public:
    // A recorded work goes to the front, and recording the same work twice keeps it twice.
    QCoro::Task<void> recordItem(OnlineStoreWorkItem item) override {
        items.prepend(item);
        co_return;
    }
    QCoro::Task<QList<OnlineStoreWorkItem>> listItems() override {
        // Thrown inside a coroutine, so the error is kept in the task and comes out where the
        // caller awaits it, not at the call. A test can clear refuses and have the next read
        // succeed.
        if (refuses) throw std::runtime_error("history unreadable");
        const QList<OnlineStoreWorkItem> copy = items;
        co_return copy;
    }
    QCoro::Task<void> clear() override {
        items.clear();
        co_return;
    }
    QList<OnlineStoreWorkItem> items;
    // Affects reads alone: recordItem and clear work even while it is true.
    bool refuses = false;
};

// The store over the fake social server: followed authors a1 and a2, a feed
// and a favourites list cut by "skip" and "take" from what the test sets.
struct FollowRig {
    // Sets the default answers before a page exists. A test may call setFeed or setFavorites
    // again; the later answer for a route takes the place of the earlier one.
    FollowRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession,
                                                                session.tokens)),
          preferences(std::make_shared<platform::MemoryPreferenceStore>()),
          history(std::make_shared<ScriptedHistory>()),
          store(std::make_shared<QuilloryOnlineStoreRepository>(
              client, session.socialSession, history,
              std::make_shared<OnlineStorePublicationPackageCache>(
                  std::make_shared<test::MemoryPublicationPackageStore>(), preferences))) {
        // The feed marks no author as followed, yet the tests expect isAuthorFollowed on the
        // authors tab, so there the flag cannot come from this answer.
        setFeed(json::Json::array({workJson("s1", "a1", false, false), workJson("s2", "a2", true, false),
                                   workJson("s3", "a1", true, false)}));
        // Here a1 is marked as followed and a2 is not, although the followed list holds both. On
        // the favourites tab s2 therefore shows as not followed, which toggles counts on.
        setFavorites(json::Json::array({workJson("s1", "a1", true, true), workJson("s2", "a2", true, false),
                                        workJson("s3", "a1", true, true)}));
        server.respond(
            QStringLiteral("GET"), QStringLiteral("/social/store/authors/follows"),
            [](const FakeSocialServer::Request& request, int) {
                const json::Json authors = json::Json::array({{{"authorId", "a1"}}, {{"authorId", "a2"}}});
                const int take = request.queryValue(QStringLiteral("take")).value_or("200").toInt();
                json::Json cut = json::Json::array();
                for (int i = 0; i < std::min<int>(take, int(authors.size())); ++i) cut.push_back(authors[i]);
                // The total stays 2 however short the cut is: take=1 gets one author and a total
                // of 2.
                return FakeSocialServer::items(cut, 2, 1, take);
            });
        for (const char* method : {"PUT", "DELETE"}) {
            // The method decides the state sent back: PUT answers with isFavorited true, DELETE
            // with false. The value is captured by copy because the responder outlives this pass
            // of the loop.
            const bool favourite = QByteArray(method) == "PUT";
            server.respond(
                QString::fromLatin1(method), QStringLiteral("/social/store/:id/favorite"),
                [favourite](const FakeSocialServer::Request& request, int) {
                    // The author is a1 whatever the id, which fits s1, s3 and the recorded works,
                    // but not s2.
                    return FakeSocialServer::item(
                        workJson(request.parameters.value("id"), "a1", favourite, false));
                },
                FakeSocialServer::Access::signedIn);
            server.respond(
                QString::fromLatin1(method), QStringLiteral("/social/store/authors/:id/follow"),
                [](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(); },
                FakeSocialServer::Access::signedIn);
        }
    }

    // Builds an answer that pages like a server. With 13 works, skip=12 and take=12, the loop runs
    // from 12 to min(24, 13) = 13 and sends one work, with total 13 and page number 12 / 12 + 1 =
    // 2. A skip past the end sends an empty list with the same total. The works are captured by
    // value, since the responder runs after this call has returned.
    static FakeSocialServer::Responder slices(json::Json works, bool failing) {
        return [works, failing](const FakeSocialServer::Request& request, int) {
            if (failing) return FakeSocialServer::error(503, "busy", "稍后再试");
            const int take = request.queryValue(QStringLiteral("take")).value_or("12").toInt();
            const int skip = request.queryValue(QStringLiteral("skip")).value_or("0").toInt();
            json::Json cut = json::Json::array();
            for (int i = skip; i < std::min<int>(skip + take, int(works.size())); ++i)
                cut.push_back(works[i]);
            // max(1, take) keeps a take of 0 from dividing by zero.
            return FakeSocialServer::items(cut, qint64(works.size()), skip / std::max(1, take) + 1, take);
        };
    }
    void setFeed(json::Json works, bool failing = false) {
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/store/feed/follows"),
                       slices(std::move(works), failing));
    }
    void setFavorites(json::Json works, bool failing = false) {
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/store/favorites"),
                       slices(std::move(works), failing));
    }

    void signIn() { server.signIn(*session.controller, QStringLiteral("u1")); }

    // Opens the page with callbacks that write down what they are called with. They capture this,
    // so the rig must stay in place while the page lives. The session at this moment decides the
    // first tab: favourites for a guest, authors for a user. Another call destroys the page handed
    // out before.
    CommunityFollowPage* openFollow() {
        CommunityFollowServices services;
        services.repository = store;
        services.session = session.controller;
        services.push = [this](const QString& name, const QHash<QString, QString>& path) {
            pushed.append(name + u' ' + path.values().join(u','));
        };
        services.snack = [this](const QString& text) { snacks.append(text); };
        services.loginRequired = [this] { ++loginPrompts; };
        services.goToLogin = [this] { ++logins; };
        follow.reset(new CommunityFollowPage(std::move(services)));
        follow->resize(720, 640);
        follow->show();
        return follow.get();
    }

    // embedded chooses the page without an app bar of its own. Just the repository and
    // loginRequired are set, so tests here cover loading, clearing and favourites, not opening a
    // work.
    CommunityHistoryPage* openHistory(bool embedded) {
        CommunityHistoryServices services;
        services.repository = store;
        services.loginRequired = [this] { ++loginPrompts; };
        history_page.reset(new CommunityHistoryPage(std::move(services), embedded));
        history_page->resize(720, 640);
        history_page->show();
        return history_page.get();
    }

    // Appends, while recordItem prepends, so h1 is shown first and the highest number last. id and
    // storeItemId are equal, which makes the key "h1" whichever of them it is taken from. The
    // works start as collected so that a removed favourite can be seen.
    void recordWorks(int count) {
        for (int i = 1; i <= count; ++i) {
            OnlineStoreWorkItem item;
            item.id = QStringLiteral("h%1").arg(i);
            item.storeItemId = item.id;
            item.title = QStringLiteral("读过的书 %1").arg(i);
            item.authorId = QStringLiteral("a1");
            item.authorName = QStringLiteral("林晚");
            item.favoriteCount = i;
            item.isCollected = true;
            history->items.append(item);
        }
    }

    int requestsTo(const QString& path) const {
        return int(server.requestsTo(QStringLiteral("GET"), path).size());
    }

    // Must stay the first member: session and client are built on it, and destruction runs in
    // reverse order, so both pages go before the server, the session and the store they use.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<platform::MemoryPreferenceStore> preferences;
    std::shared_ptr<ScriptedHistory> history;
    std::shared_ptr<QuilloryOnlineStoreRepository> store;
    std::unique_ptr<CommunityFollowPage> follow;
    std::unique_ptr<CommunityHistoryPage> history_page;
    QStringList pushed;
    QStringList snacks;
    int loginPrompts = 0;
    int logins = 0;
};

// The range is 0 until the works are laid out, and a value set before that would be clamped to 0,
// hence the wait. If it fails, the macro returns from this helper alone and the calling test runs
// on.
void scrollToEnd(CommunityStoreWorkScroll* scroll) {
    QScrollBar* bar = scroll->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
}

}  // namespace community_follow_pages_test

using namespace community_follow_pages_test;

class CommunityFollowPagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row, so a language set by one cannot reach the next.
    void init() { language_.emplace(QStringLiteral("zh")); }
    void cleanup() { language_.reset(); }

    // Without a user the page settles on favourites and offers that one segment. The preview shows
    // zeros, and its button goes out through goToLogin.
    void aGuestSeesOnlyFavouritesAndThePreview() {
        FollowRig rig;
        CommunityFollowPage* page = rig.openFollow();
        QTRY_COMPARE(page->tab(), CommunityFollowTab::favorites);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->shownState(), QStringLiteral("signedOut"));
        QCOMPARE(page->segments()->count(), 1);
        QCOMPARE(page->segments()->segment(0)->text(),
                 l10n::AppLocalizations::of().communityFollowFavoritesTab());
        QWidget* preview = page->findChild<QWidget*>(QStringLiteral("community-follow-signed-out"));
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("community-follow-authors-count"))->text(), u"0");
        QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("community-follow-favorites-count"))->text(),
                 u"0");
        // The feed was never asked for a guest.
        QCOMPARE(rig.requestsTo(QStringLiteral("/social/store/feed/follows")), 0);
        preview->findChild<QPushButton*>(QStringLiteral("stateAction"))->click();
        QCOMPARE(rig.logins, 1);
        QVERIFY(
            !test::saveProductScreenshot(*page, QStringLiteral("online_store/follow-signed-out")).isEmpty());
    }

    // Signing in puts the authors segment at index 0, so favourites moves from 0 to 1 while the
    // selected tab stays the same. No load follows by itself, which is why the page says "empty"
    // although the server has three favourites.
    void signingInBringsBackTheAuthorsSegment() {
        FollowRig rig;
        CommunityFollowPage* page = rig.openFollow();
        QTRY_COMPARE(page->tab(), CommunityFollowTab::favorites);
        QTRY_VERIFY(!page->isLoading());
        rig.signIn();
        QTRY_COMPARE(page->segments()->count(), 2);
        QCOMPARE(page->tab(), CommunityFollowTab::favorites);
        QCOMPARE(page->segments()->selectedIndex(), 1);
        // The outcome of the last load, made signed out: no works.
        QCOMPARE(page->shownState(), QStringLiteral("empty"));
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("community-follow-empty"))->isVisible());
        QVERIFY(!test::saveProductScreenshot(*page, QStringLiteral("online_store/follow-empty")).isEmpty());
        // Only a tab change loads.
        page->segments()->segment(0)->click();
        QCOMPARE(page->tab(), CommunityFollowTab::authors);
        QTRY_COMPARE(keysOf(page->items()), (QStringList{"s1", "s2", "s3"}));
        // One load of the authors tab brings both counts, 2 followed authors and 3 favourites.
        QCOMPARE(page->authorsCount(), 2);
        QCOMPARE(page->favoritesCount(), 3);
        QVERIFY(page->items()[0].isAuthorFollowed);
        QCOMPARE(page->shownState(), QStringLiteral("list"));
        QVERIFY(!test::saveProductScreenshot(*page, QStringLiteral("online_store/follow-loaded")).isEmpty());
    }

    // tab is 0 for authors and 1 for favourites; favourite picks toggleFavorite over
    // toggleAuthorFollow; left holds the keys that remain. Unfollowing a1 on the authors tab takes
    // s1 and s3 away and leaves s2, while on favourites the three works stay, since they are not
    // listed for their author.
    void toggles_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("favourite");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("unfavourite on favourites removes the work") << 1 << true << QStringList{"s2", "s3"};
        QTest::newRow("unfavourite on authors updates the card")
            << 0 << true << QStringList{"s1", "s2", "s3"};
        QTest::newRow("unfollow on authors removes the author's works") << 0 << false << QStringList{"s2"};
        QTest::newRow("unfollow on favourites clears the flag")
            << 1 << false << QStringList{"s1", "s2", "s3"};
    }
    void toggles() {
        QFETCH(int, tab);
        QFETCH(bool, favourite);
        QFETCH(QStringList, left);
        FollowRig rig;
        // s1 is a favourite in both lists here.
        rig.setFeed(json::Json::array({workJson("s1", "a1", true, false), workJson("s2", "a2", true, false),
                                       workJson("s3", "a1", true, false)}));
        rig.signIn();
        CommunityFollowPage* page = rig.openFollow();
        QTRY_COMPARE(page->items().size(), 3);
        if (tab == 1) {
            page->selectTab(CommunityFollowTab::favorites);
            QTRY_VERIFY(!page->isLoading());
        }
        // Taken before the toggle: unfavouriting s1 leaves two works on the favourites tab while
        // this count stays 3.
        const int countBefore = page->favoritesCount();
        // A copy, because the toggle may remove this very work from the page's list.
        OnlineStoreWorkItem first = page->items()[0];
        QVERIFY(first.isAuthorFollowed);
        QVERIFY(first.isCollected);
        if (favourite) {
            page->toggleFavorite(first);
            QVERIFY(rig.server.waitForRequests(QStringLiteral("DELETE"),
                                               QStringLiteral("/social/store/s1/favorite"), 1));
        } else {
            page->toggleAuthorFollow(first);
            QVERIFY(rig.server.waitForRequests(QStringLiteral("DELETE"),
                                               QStringLiteral("/social/store/authors/a1/follow"), 1));
        }
        // In rows that keep three works the keys match even before the toggle, so the flag on the
        // first work must have flipped as well. With fewer left, the removal itself shows that the
        // toggle took effect.
        QTRY_VERIFY(keysOf(page->items()) == left &&
                    (left.size() < 3 ||
                     (favourite ? !page->items()[0].isCollected : !page->items()[0].isAuthorFollowed)));
        if (!favourite) {
            QVERIFY(!page->followedAuthorIds().contains(QStringLiteral("a1")));
            for (const OnlineStoreWorkItem& item : page->items()) {
                // On the authors tab the one work left is a2's and stays followed. On favourites
                // false is expected for the three: s1 and s3 were just cleared, and s2 came from
                // the server as not followed.
                QCOMPARE(item.isAuthorFollowed, item.authorId != u"a1" && tab == 0);
            }
        }
        // The counts change only through loads.
        QCOMPARE(page->favoritesCount(), countBefore);
        QCOMPARE(rig.loginPrompts, 0);
    }

    // A page holds 12 works. With 12 in total the first page is the whole list; with 13 a second
    // request has to fetch the one left.
    void paging_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("feedRequests");
        QTest::newRow("12 x 1 = 12: no more pages") << 12 << 1;
        QTest::newRow("13: the second page on scrolling") << 13 << 2;
    }
    void paging() {
        QFETCH(int, total);
        QFETCH(int, feedRequests);
        FollowRig rig;
        json::Json works = json::Json::array();
        for (int i = 1; i <= total; ++i)
            works.push_back(workJson(QStringLiteral("f%1").arg(i), "a2", false, false));
        rig.setFeed(works);
        rig.signIn();
        CommunityFollowPage* page = rig.openFollow();
        QTRY_COMPARE(page->items().size(), 12);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->hasMore(), total > 12);
        // In the 12 row the size check below passes at once; the request count at the end is what
        // proves that scrolling asked for nothing.
        scrollToEnd(page->workScroll());
        QTRY_COMPARE(page->items().size(), total);
        QTRY_VERIFY(!page->isLoadingMore());
        QVERIFY(!page->hasMore());
        QCOMPARE(rig.requestsTo(QStringLiteral("/social/store/feed/follows")), feedRequests);
    }

    // With works on screen a failed load still changes the tab and sets errorText, but it keeps
    // the feed's works and shows no retry panel. The panel belongs to a failure that leaves
    // nothing to show.
    void aFailedTabSwitchKeepsTheWorksWithoutAPanel() {
        FollowRig rig;
        rig.signIn();
        CommunityFollowPage* page = rig.openFollow();
        QTRY_COMPARE(page->items().size(), 3);
        QTRY_VERIFY(!page->isLoading());
        rig.setFavorites(json::Json::array(), true);
        // Connected before selectTab so that no emission is missed. wait needs an emission made
        // after it starts, which holds because the answer comes back through the event loop.
        QSignalSpy settledSpy(page, &CommunityFollowPage::settled);
        page->selectTab(CommunityFollowTab::favorites);
        QVERIFY(settledSpy.wait(15000));
        QCOMPARE(page->tab(), CommunityFollowTab::favorites);
        QCOMPARE(keysOf(page->items()), (QStringList{"s1", "s2", "s3"}));
        QVERIFY(page->errorText().has_value());
        QCOMPARE(page->shownState(), QStringLiteral("list"));
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("community-follow-retry")) == nullptr);
    }

    void aFailedFirstLoadOffersARetry() {
        FollowRig rig;
        rig.setFeed(json::Json::array(), true);
        rig.signIn();
        CommunityFollowPage* page = rig.openFollow();
        QTRY_COMPARE(page->shownState(), QStringLiteral("error"));
        auto* panel = page->findChild<QWidget*>(QStringLiteral("community-follow-retry"));
        QVERIFY(panel != nullptr && panel->isVisible());
        QVERIFY(!test::saveProductScreenshot(*page, QStringLiteral("online_store/follow-error")).isEmpty());
        // The new answer is in place before the click, so the retry, which loads the feed again,
        // succeeds.
        rig.setFeed(json::Json::array({workJson("s1", "a1", false, false)}));
        panel->findChild<QPushButton*>(QStringLiteral("stateAction"))->click();
        QTRY_COMPARE(page->shownState(), QStringLiteral("list"));
        QCOMPARE(keysOf(page->items()), QStringList{"s1"});
    }

    // Calls the two open functions directly, with services built here. A key of nothing but spaces
    // counts as missing: the work then gives a snack and no route, and the author gives neither,
    // so four calls leave two routes and one snack.
    void aWorkOpensByItsKeyAndAnAuthorByItsId() {
        FollowRig rig;
        CommunityFollowPage* page = rig.openFollow();
        OnlineStoreWorkItem item;
        item.storeItemId = QStringLiteral("s9");
        item.authorId = QStringLiteral("a9");
        CommunityStoreWorkPageServices services;
        services.push = [&rig](const QString& name, const QHash<QString, QString>& path) {
            rig.pushed.append(name + u' ' + path.values().join(u','));
        };
        services.snack = [&rig](const QString& text) { rig.snacks.append(text); };
        openCommunityStoreWork(services, item);
        openCommunityStoreAuthor(services, item);
        item.storeItemId = QStringLiteral("  ");
        item.authorId = QStringLiteral(" ");
        openCommunityStoreWork(services, item);
        openCommunityStoreAuthor(services, item);
        QCOMPARE(rig.pushed, (QStringList{"online-work-detail s9", "community-author-profile a9"}));
        QCOMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().communityOpenReaderUnavailable()});
        QVERIFY(page != nullptr);
    }

    // The history is paged by 12 too: h1 to h12 come first, and h13 joins at the end.
    void thirteenWorksLoadTwelveThenTheLastOnScrolling() {
        FollowRig rig;
        rig.recordWorks(13);
        CommunityHistoryPage* page = rig.openHistory(false);
        QTRY_COMPARE(page->items().size(), 12);
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(page->hasMore());
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("community-history-clear"))->isVisible());
        // The tiles are laid out before the picture.
        QTRY_VERIFY(page->workScroll()->works()->height() > 400);
        QVERIFY(!test::saveProductScreenshot(*page, QStringLiteral("online_store/history-loaded")).isEmpty());
        scrollToEnd(page->workScroll());
        QTRY_COMPARE(page->items().size(), 13);
        QCOMPARE(page->items().last().id, QStringLiteral("h13"));
        QTRY_VERIFY(!page->isLoadingMore());
        QVERIFY(!page->hasMore());
    }

    void clearingEmptiesTheHistory_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("app bar") << QStringLiteral("community-history-clear");
        QTest::newRow("banner") << QStringLiteral("community-history-banner-clear");
    }
    // Either button has to clear the stored history as well as the page's list, and the app bar's
    // button hides once nothing is left.
    void clearingEmptiesTheHistory() {
        QFETCH(QString, button);
        FollowRig rig;
        rig.recordWorks(3);
        CommunityHistoryPage* page = rig.openHistory(false);
        QTRY_COMPARE(page->shownState(), QStringLiteral("list"));
        page->findChild<QPushButton*>(button)->click();
        QTRY_COMPARE(page->shownState(), QStringLiteral("empty"));
        QVERIFY(page->items().isEmpty());
        QVERIFY(rig.history->items.isEmpty());
        QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("community-history-clear"))->isVisible());
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("community-history-empty"))->isVisible());
        QVERIFY(!test::saveProductScreenshot(*page, QStringLiteral("online_store/history-empty")).isEmpty());
    }

    void aFailedReadOffersARetry() {
        FollowRig rig;
        // Set before the page opens, because opening reads the history.
        rig.history->refuses = true;
        CommunityHistoryPage* page = rig.openHistory(false);
        QTRY_COMPARE(page->shownState(), QStringLiteral("error"));
        QVERIFY(!test::saveProductScreenshot(*page, QStringLiteral("online_store/history-error")).isEmpty());
        rig.history->refuses = false;
        // Recorded before the retry, so that success shows as "list" and not as "empty".
        rig.recordWorks(1);
        page->findChild<QWidget*>(QStringLiteral("community-history-retry"))
            ->findChild<QPushButton*>(QStringLiteral("stateAction"))
            ->click();
        QTRY_COMPARE(page->shownState(), QStringLiteral("list"));
    }

    void removingAFavouriteKeepsTheWorkListed() {
        FollowRig rig;
        // The fake's favourite route demands a signed-in user.
        rig.signIn();
        rig.recordWorks(2);
        CommunityHistoryPage* page = rig.openHistory(true);
        QTRY_COMPARE(page->items().size(), 2);
        page->toggleFavorite(page->items()[0]);
        QTRY_VERIFY(!page->items()[0].isCollected);
        QCOMPARE(keysOf(page->items()), (QStringList{"h1", "h2"}));
        // The page changes its own copy of h1. The stored entry keeps isCollected true, so
        // removing a favourite does not write to the history.
        QVERIFY(rig.history->items[0].isCollected);
    }

    // Without an app bar the banner's button is what is left for clearing the history, so it must
    // show here.
    void theEmbeddedPageHasNoAppBar() {
        FollowRig rig;
        rig.recordWorks(2);
        CommunityHistoryPage* page = rig.openHistory(true);
        QTRY_COMPARE(page->shownState(), QStringLiteral("list"));
        QVERIFY(page->appBar() == nullptr);
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("community-history-app-bar")) == nullptr);
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("community-history-banner-clear"))->isVisible());
        QVERIFY(
            !test::saveProductScreenshot(*page, QStringLiteral("online_store/history-embedded")).isEmpty());
    }

private:
    // Optional, so that it can be set up and dropped around each test; look_ lasts as long as the
    // test object.
    std::optional<test::ScopedLanguage> language_;
    test::ScopedProductLook look_;
};

// The moc include below must stay: Q_OBJECT stands in a .cpp file, and the class's meta-object
// code is compiled through that include.
QUILLORY_TEST_CLASS(CommunityFollowPagesTest)
#include "community_follow_pages_test.moc"

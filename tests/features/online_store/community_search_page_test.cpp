/*
 * Runs the community search page against a fake server, from the query to results, history and
 * failure panels. SearchRig wires the real client and repositories to the fake; open picks the
 * tab, which decides whether a search asks for works or academies, and search submits a query and
 * waits for searchEnded. The query history sits in in-memory preferences, where tests check it
 * apart from the page's own list. Widgets and history may settle a little after the signal, so
 * many checks on them are polled.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "memory_publication_package_store.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "features/community/data/quillory_community_repository.h"
#include "features/community/data/search_history_store.h"
#include "features/online_store/data/community_read_history_store.h"
#include "features/online_store/data/online_store_publication_package_cache.h"
#include "features/online_store/data/quillory_online_store_repository.h"
#include "features/online_store/presentation/community_search_page.h"
#include "features/social_core/data/quillory_social_client.h"
#include "l10n/app_localizations.h"
#include "platform/preferences/preference_store.h"
#include "shared/controls/app_bar_search_field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::online_store;
using test::FakeSocialServer;

namespace community_search_page_test {

json::Json storeWork(const QString& id, const QString& title) {
    return {{"id", json::toUtf8(id)},
            {"title", json::toUtf8(title)},
            {"viewCount", 1200},
            {"work",
             {{"id", json::toUtf8(QStringLiteral("w-") + id)}, {"authorId", "a1"}, {"authorName", "林晚"}}}};
}

json::Json academy(const QString& id, const QString& name) {
    return {{"id", json::toUtf8(id)},
            {"name", json::toUtf8(name)},
            {"description", "每周共读一部长篇"},
            {"memberCount", 128},
            {"isPublic", true}};
}

// The two repositories and the history over one fake; the fake answers the
// store's search with two works (none for "nothing"), the academy search
// with two academies (none for "nothing") and the numeric id 123 with Ann.
struct SearchRig {
    // limits reaches the client when it is built, so a test that needs a shorter wait must pass it
    // here. The read history and the search history share one preference store.
    explicit SearchRig(social::SocialClientLimits limits = {})
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession,
                                                                session.tokens, nullptr, limits)),
          preferences(std::make_shared<platform::MemoryPreferenceStore>()),
          history(community::SharedPreferencesSearchHistoryStore::forCommunity(preferences)),
          store(std::make_shared<QuilloryOnlineStoreRepository>(
              client, session.socialSession, SharedPreferencesCommunityReadHistoryStore::create(preferences),
              std::make_shared<OnlineStorePublicationPackageCache>(
                  std::make_shared<test::MemoryPublicationPackageStore>(), preferences))),
          communities(community::QuilloryCommunityRepository::create(client, social::SocialMockMode{})) {
        server.respond(
            QStringLiteral("GET"), QStringLiteral("/social/store"),
            [](const FakeSocialServer::Request& request, int) {
                // "nothing" is the one query without results. Other text gets the same two works,
                // so a test's query need not match their titles.
                if (request.queryValue(QStringLiteral("search")) == u"nothing") {
                    return FakeSocialServer::items(json::Json::array(), 0, 1, 20);
                }
                return FakeSocialServer::items(
                    json::Json::array({storeWork(QStringLiteral("s1"), QStringLiteral("渡口的雨")),
                                       storeWork(QStringLiteral("s2"), QStringLiteral("书院夜读"))}),
                    2, 1, 20);
            });
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/public"),
                       [](const FakeSocialServer::Request& request, int) {
                           if (request.queryValue(QStringLiteral("search")) == u"nothing") {
                               return FakeSocialServer::items(json::Json::array(), 0, 1, 20);
                           }
                           return FakeSocialServer::items(
                               json::Json::array({academy(QStringLiteral("c1"), QStringLiteral("南风书院")),
                                                  academy(QStringLiteral("c2"), QStringLiteral("长夜共写"))}),
                               2, 1, 20);
                       });
        server.respond(
            QStringLiteral("GET"), QStringLiteral("/quillory/users/by-number/:number"),
            [](const FakeSocialServer::Request& request, int) {
                // Numbers other than 123 get a 404. The user id sent back, u7, differs from the
                // number, so a test can tell which of the two opens the profile.
                if (request.parameters.value(QStringLiteral("number")) != u"123") {
                    return FakeSocialServer::error(404, QStringLiteral("not_found"),
                                                   QStringLiteral("no user"));
                }
                return FakeSocialServer::item({{"userId", "u7"}, {"numericId", "123"}, {"nickname", "Ann"}});
            },
            FakeSocialServer::Access::signedIn);
    }

    // Signing in may itself send requests. Clearing the log leaves those made afterwards, which
    // the exact comparisons of requestLog need.
    void signIn() {
        server.signIn(*session.controller, QStringLiteral("u1"));
        server.clearRequests();
    }

    // Builds the page for one tab. Another call destroys the page before it, so pointers to the
    // old page and its widgets must not be used afterwards; search works on the newest one.
    CommunitySearchPage* open(community::CommunityHomeTab tab) {
        CommunitySearchPageServices services;
        services.history = history;
        services.store = store;
        services.communities = communities;
        services.push = [this](const QString& name, const QHash<QString, QString>& path) {
            QString opened = name;
            // Keys are written too, as in "community-author-profile authorId=u7", so a value under
            // the wrong key fails the comparison.
            for (auto it = path.cbegin(); it != path.cend(); ++it)
                opened += u' ' + it.key() + u'=' + it.value();
            pushed.append(opened);
        };
        page.reset(new CommunitySearchPage(std::move(services), tab));
        page->resize(900, 720);
        page->show();
        return page.get();
    }

    // Submits and waits for the answer.
    bool search(const QString& query) {
        // Connected before the search starts. wait needs an emission made after it begins, so this
        // helper suits searches that reach the server; for a blank query, which sends nothing, the
        // test calls doSearch directly.
        QSignalSpy ended(page.get(), &CommunitySearchPage::searchEnded);
        page->doSearch(query);
        return ended.wait(15000);
    }

    // Paths alone, whatever the method, in the order the fake lists its requests.
    QStringList requestLog() const {
        QStringList log;
        for (const FakeSocialServer::Request& request : server.requests()) log.append(request.path);
        return log;
    }

    // Reads the stored history, not the page's copy, so a test can tell whether a change got past
    // the page.
    QStringList storedHistory() { return test::run(history->listHistory()); }

    // Declared first because the session and the client are built on it. page comes after the
    // repositories and is therefore destroyed before them.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<platform::MemoryPreferenceStore> preferences;
    std::shared_ptr<community::SearchHistoryStore> history;
    std::shared_ptr<QuilloryOnlineStoreRepository> store;
    std::shared_ptr<community::CommunityRepository> communities;
    std::unique_ptr<CommunitySearchPage> page;
    QStringList pushed;
};

// isVisibleTo asks whether a chip would show if the page did, so chips that are hidden, or sit in
// a hidden parent, are left out even when the window itself is not shown. The order is that of
// findChildren, and tests compare it with newest first.
QStringList chipTexts(const QWidget& page) {
    QStringList texts;
    for (auto* chip : page.findChildren<QToolButton*>(QStringLiteral("community-search-history-text"))) {
        if (chip->isVisibleTo(&page)) texts.append(chip->text());
    }
    return texts;
}

}  // namespace community_search_page_test

using namespace community_search_page_test;

class CommunitySearchPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { language_.emplace(QStringLiteral("zh")); }
    void cleanup() { language_.reset(); }

    // works picks the tab; requests holds the exact paths in order, and recorded the history
    // afterwards. "123" on the works tab asks for the user number first and the store second. "
    // 123 " on the academy tab is stored without its spaces and asks for no user.
    void searching_data() {
        QTest::addColumn<bool>("works");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("recorded");
        const QString digits33 = QString(33, u'1');
        QTest::newRow("spaces") << true << "   " << QStringList{} << QStringList{};
        QTest::newRow("three digits")
            << true << "123" << QStringList{"/quillory/users/by-number/123", "/social/store"}
            << QStringList{"123"};
        QTest::newRow("digits and a letter")
            << true << "123a" << QStringList{"/social/store"} << QStringList{"123a"};
        // Digits alone are not enough for a lookup by number: at 33 of them just the store is
        // asked.
        QTest::newRow("33 digits") << true << digits33 << QStringList{"/social/store"}
                                   << QStringList{digits33};
        QTest::newRow("academy digits")
            << false << " 123 " << QStringList{"/community/public"} << QStringList{"123"};
    }
    void searching() {
        QFETCH(bool, works);
        QFETCH(QString, query);
        QFETCH(QStringList, requests);
        QFETCH(QStringList, recorded);
        SearchRig rig;
        rig.signIn();
        CommunitySearchPage* page =
            rig.open(works ? community::CommunityHomeTab::recommend : community::CommunityHomeTab::directory);
        // A blank query must stop at once, with no loading state and lastQuery left empty. The
        // checks below also expect no request and no history entry.
        if (requests.isEmpty()) {
            page->doSearch(query);
            QVERIFY(!page->isLoading());
            QVERIFY(page->lastQuery().isEmpty());
        } else {
            QVERIFY(rig.search(query));
            // Polled, as the history may be updated after searchEnded. Once the page's list
            // matches, the stored one is compared without waiting.
            QTRY_COMPARE(page->history(), recorded);
        }
        QCOMPARE(rig.requestLog(), requests);
        QCOMPARE(rig.storedHistory(), recorded);
        if (works) {
            QCOMPARE(page->numericAuthor().has_value(), query == u"123");
            QVERIFY(page->academyResults().isEmpty());
        } else {
            QCOMPARE(page->academyResults().size(), requests.isEmpty() ? 0 : 2);
            QVERIFY(page->workResults().isEmpty());
            QVERIFY(!page->numericAuthor());
        }
    }

    // The same page searches 123 twice, signed out and then signed in, so the lookup has to follow
    // the session at the time of the search, not the one at opening.
    void numericAuthorCard() {
        SearchRig rig;
        CommunitySearchPage* page = rig.open(community::CommunityHomeTab::recommend);
        // Signed out: no lookup, no card.
        QVERIFY(rig.search(QStringLiteral("123")));
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("numeric-author-search-result")) == nullptr);
        QCOMPARE(rig.requestLog(), QStringList{"/social/store"});

        rig.signIn();
        // With no works in the answer the card is the sole result, and the empty-state panel must
        // still stay away.
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/social/store"),
                           [](const FakeSocialServer::Request&, int) {
                               return FakeSocialServer::items(json::Json::array(), 0, 1, 20);
                           });
        QVERIFY(rig.search(QStringLiteral("123")));
        QWidget* card = page->findChild<QWidget*>(QStringLiteral("numeric-author-search-result"));
        QVERIFY(card != nullptr);
        QTRY_VERIFY(card->isVisible());
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("numeric-author-search-id"))->text(),
                 QStringLiteral("用户ID：123"));
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("community-search-state")) == nullptr);
        // A mouse event, because the card is held as a plain QWidget, which has no click(). The
        // route gets the user id u7, not the number typed.
        QTest::mouseClick(card, Qt::LeftButton);
        QCOMPARE(rig.pushed, QStringList{"community-author-profile authorId=u7"});
    }

    void history() {
        SearchRig rig;
        test::run(rig.history->recordSearch(QStringLiteral("渡口")));
        test::run(rig.history->recordSearch(QStringLiteral("书院")));
        test::run(rig.history->recordSearch(QStringLiteral("旧稿")));
        CommunitySearchPage* page = rig.open(community::CommunityHomeTab::recommend);
        auto* clear = page->findChild<QToolButton*>(QStringLiteral("community-search-clear-history"));
        QTRY_COMPARE(chipTexts(*page), (QStringList{"旧稿", "书院", "渡口"}));
        QVERIFY(clear->isVisible());
        QCOMPARE(clear->toolTip(), l10n::AppLocalizations::of().communitySearchClearHistory());
        // QApplication::focusWidget gives null while no window of the application is active, so
        // the page is activated before the focus is checked.
        page->activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page->searchField()));

        // The delete mark forgets one entry.
        QToolButton* removeMark = nullptr;
        for (auto* mark :
             page->findChildren<QToolButton*>(QStringLiteral("community-search-history-remove"))) {
            // The mark carries its entry's text as accessible name. isVisible skips marks that
            // findChildren may still find but the page no longer shows.
            if (mark->accessibleName() == u"书院" && mark->isVisible()) removeMark = mark;
        }
        QVERIFY(removeMark != nullptr);
        removeMark->click();
        QTRY_COMPARE(chipTexts(*page), (QStringList{"旧稿", "渡口"}));

        // A chip searches its text, fills the field and moves to the front; the chips stay away after.
        QSignalSpy ended(page, &CommunitySearchPage::searchEnded);
        for (auto* chip : page->findChildren<QToolButton*>(QStringLiteral("community-search-history-text"))) {
            if (chip->text() == u"渡口" && chip->isVisible()) chip->click();
        }
        QVERIFY(ended.wait(15000));
        QCOMPARE(page->searchField()->text(), QStringLiteral("渡口"));
        // The entry is moved, not added a second time: 旧稿, 渡口 becomes 渡口, 旧稿.
        QTRY_COMPARE(page->history(), (QStringList{"渡口", "旧稿"}));
        QVERIFY(chipTexts(*page).isEmpty());
        // The bin stays while the history has entries, even though the chips are hidden.
        QVERIFY(clear->isVisible());

        // The bin clears it and goes.
        clear->click();
        QTRY_VERIFY(page->history().isEmpty());
        QVERIFY(!clear->isVisible());
        QVERIFY(rig.storedHistory().isEmpty());
    }

    void failedSearchEndsAndTheNextRuns() {
        SearchRig rig;
        // The first search must use up all three failures. With fewer calls the retry click below
        // would meet a failure too; with more, the first search would succeed and show no panel.
        // So the client itself asks again after a 500.
        for (int call = 1; call <= 3; ++call) {
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/public"), call,
                              FakeSocialServer::error(500, QStringLiteral("server_error"),
                                                      QStringLiteral("书院目录暂时不可用")));
        }
        CommunitySearchPage* page = rig.open(community::CommunityHomeTab::directory);
        QVERIFY(rig.search(QStringLiteral("南风")));
        QVERIFY(!page->isLoading());
        QVERIFY(page->failure().has_value());
        QWidget* panel = page->findChild<QWidget*>(QStringLiteral("community-search-failure"));
        QVERIFY(panel != nullptr);
        QTRY_VERIFY(panel->isVisible());
        // The presenter's sentence, never the server's text, and a retry.
        QCOMPARE(page->failure()->kind, social::SocialErrorKind::serverFailed);
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("stateTitle"))->text(),
                 l10n::AppLocalizations::of().socialErrorServerFailedTitle());
        QVERIFY(!panel->findChild<QLabel*>(QStringLiteral("stateMessage"))->text().contains(u"书院目录"));
        // A failed search is not remembered; 南风 enters the history once the retry has brought an
        // answer.
        QVERIFY(rig.storedHistory().isEmpty());
        QVERIFY(!test::saveProductScreenshot(*page, QStringLiteral("online_store/community-search-failure"))
                     .isEmpty());

        // The retry runs the same search again, and it now succeeds.
        auto* retry = panel->findChild<QAbstractButton*>(QStringLiteral("stateAction"));
        QCOMPARE(retry->text(), l10n::AppLocalizations::of().socialErrorRetryAction());
        // A new spy, so the count of 1 belongs to the retry alone. Polling the count also works if
        // the signal comes during the click, which wait would miss.
        QSignalSpy ended(page, &CommunitySearchPage::searchEnded);
        retry->click();
        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(!page->failure());
        QCOMPARE(page->academyResults().size(), 2);
        QTRY_COMPARE(rig.storedHistory(), QStringList{"南风"});
    }

    // A server that takes the search and says nothing ends in the "no answer"
    // state at the client's answer wait, and its retry asks again.
    void aSilentServerEndsInTheNoAnswerState() {
        social::SocialClientLimits limits;
        // Ends the silent request well inside the 15 seconds that search waits.
        limits.readAnswerWait = std::chrono::milliseconds(300);
        SearchRig rig(limits);
        // Call 1 alone stays without an answer, so the retry, which is call 2, gets the rig's two
        // academies.
        rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/public"), 1,
                          FakeSocialServer::neverAnswered());
        CommunitySearchPage* page = rig.open(community::CommunityHomeTab::directory);
        QVERIFY(rig.search(QStringLiteral("南风")));
        QVERIFY(page->failure().has_value());
        QCOMPARE(page->failure()->kind, social::SocialErrorKind::timedOut);
        QWidget* panel = page->findChild<QWidget*>(QStringLiteral("community-search-failure"));
        QVERIFY(panel != nullptr);
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("stateTitle"))->text(),
                 l10n::AppLocalizations::of().socialErrorTimedOutTitle());
        // One request so far: the client does not ask again by itself after a timeout, unlike
        // after the 500 in failedSearchEndsAndTheNextRuns. The click on the retry button makes the
        // second.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/public")).size(), 1);
        auto* retry = panel->findChild<QAbstractButton*>(QStringLiteral("stateAction"));
        QCOMPARE(retry->text(), l10n::AppLocalizations::of().socialErrorRetryAction());
        QSignalSpy ended(page, &CommunitySearchPage::searchEnded);
        retry->click();
        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(!page->failure());
        QCOMPARE(page->academyResults().size(), 2);
    }

    void overtakenSearchDropsItsAnswer() {
        SearchRig rig;
        rig.server.respond(
            QStringLiteral("GET"), QStringLiteral("/community/public"),
            [](const FakeSocialServer::Request&, int call) {
                // The call number tells the two searches apart: call 1 finds "old" and is held
                // back, later calls find "new" and are answered at once.
                const json::Json found = json::Json::array({academy(
                    call == 1 ? QStringLiteral("old") : QStringLiteral("new"), QStringLiteral("书院"))});
                const FakeSocialServer::Reply reply = FakeSocialServer::items(found, 1, 1, 20);
                return call == 1 ? FakeSocialServer::held(reply) : reply;
            });
        CommunitySearchPage* page = rig.open(community::CommunityHomeTab::directory);
        page->doSearch(QStringLiteral("first"));
        // Waits until the first request is held; otherwise the second search could reach the
        // server first and become call 1.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        QVERIFY(rig.search(QStringLiteral("second")));
        // value(0) yields a default item on an empty list, so a missing result fails the
        // comparison instead of the index.
        QCOMPARE(page->academyResults().value(0).id, QStringLiteral("new"));
        // The late answer to "first" must change nothing: the results, lastQuery and the stored
        // history stay with "second".
        rig.server.releaseHeld();
        QTRY_COMPARE(rig.storedHistory(), QStringList{"second"});
        QTRY_VERIFY(rig.server.heldCount() == 0);
        QCOMPARE(page->academyResults().value(0).id, QStringLiteral("new"));
        QCOMPARE(page->lastQuery(), QStringLiteral("second"));
    }

    // The tab given to open decides which list the results land in. The second open destroys page,
    // so the checks on the works are done before it.
    void openingResults() {
        SearchRig rig;
        CommunitySearchPage* page = rig.open(community::CommunityHomeTab::recommend);
        QVERIFY(rig.search(QStringLiteral("雨")));
        auto* works = page->findChild<QWidget*>(QStringLiteral("community-search-works"));
        QVERIFY(works != nullptr);
        QTRY_VERIFY(works->isVisible());
        QCOMPARE(page->workResults().size(), 2);
        CommunitySearchPage* academies = rig.open(community::CommunityHomeTab::directory);
        QVERIFY(rig.search(QStringLiteral("书院")));
        QTRY_VERIFY(
            academies->findChild<QWidget*>(QStringLiteral("community-search-academies"))->isVisible());
    }

    // Walks through the history chips, the academies, the empty state and the works, and saves a
    // picture of each. A wait stands before each picture so that the awaited part is on screen.
    void screenshots() {
        SearchRig rig;
        // Needed for the last search: without a user, 123 would find no author.
        rig.signIn();
        test::run(rig.history->recordSearch(QStringLiteral("南风书院")));
        test::run(rig.history->recordSearch(QStringLiteral("长夜")));
        test::run(rig.history->recordSearch(QStringLiteral("共写")));
        CommunitySearchPage* page = rig.open(community::CommunityHomeTab::directory);
        // The chips appear once the stored history has been read, so their number is polled.
        QTRY_COMPARE(chipTexts(*page).size(), 3);
        QTRY_VERIFY(page->findChild<QWidget*>(QStringLiteral("community-search-history"))->isVisible());
        // The short body has laid itself out and needs no scrolling.
        QTRY_VERIFY(!page->findChild<QScrollArea*>(QStringLiteral("community-search-scroll"))
                         ->verticalScrollBar()
                         ->isVisible());
        QVERIFY(!test::saveProductScreenshot(*page, QStringLiteral("online_store/community-search-history"))
                     .isEmpty());
        QVERIFY(rig.search(QStringLiteral("书院")));
        QTRY_VERIFY(page->findChild<QWidget*>(QStringLiteral("community-search-academies"))->isVisible());
        QVERIFY(!test::saveProductScreenshot(*page, QStringLiteral("online_store/community-search-academies"))
                     .isEmpty());
        QVERIFY(rig.search(QStringLiteral("nothing")));
        QTRY_VERIFY(page->findChild<QWidget*>(QStringLiteral("community-search-state"))->isVisible());
        QVERIFY(!test::saveProductScreenshot(*page, QStringLiteral("online_store/community-search-empty"))
                     .isEmpty());

        // A new page on the works tab, but the same rig, so the user is still signed in and both
        // the author and the works are found.
        CommunitySearchPage* works = rig.open(community::CommunityHomeTab::recommend);
        QVERIFY(rig.search(QStringLiteral("123")));
        QVERIFY(works->numericAuthor().has_value());
        QTRY_VERIFY(works->findChild<QWidget*>(QStringLiteral("community-search-works"))->isVisible());
        QVERIFY(!test::saveProductScreenshot(*works, QStringLiteral("online_store/community-search-works"))
                     .isEmpty());
    }

private:
    // Built and dropped around each test by init and cleanup, unlike look_, which is set up once
    // for the test object.
    std::optional<test::ScopedLanguage> language_;
    test::ScopedProductLook look_;
};

QUILLORY_TEST_CLASS(CommunitySearchPageTest)
#include "community_search_page_test.moc"

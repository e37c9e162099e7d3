/*
 * Drives a real CommunityEntryPage against a fake social server and checks what it shows, which
 * requests it sends and what it reports back through its callbacks. EntryRig wires server,
 * session, client, store, clock and page together; its route handlers read the rig's fields when a
 * request arrives, so a test sets those fields, signs in if it needs to, opens the page and then
 * waits for settled(). Request counts are the main evidence: one load of a genre costs four store
 * requests, three short lists and one page of recommended works. The digest tests need no page and
 * call recommendedAuthorDigests directly on hand-made items.
 */
#include "test_registry.h"

#include "english_page_check.h"
#include "fake_social_server.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "social_store_repository.h"

#include "core/clock.h"
#include "features/online_store/presentation/community_entry_page.h"
#include "shared/controls/hit_area_list_view.h"
#include "features/social_core/data/quillory_social_client.h"
#include "l10n/app_localizations.h"
#include "platform/preferences/preference_store.h"

#include <QAbstractButton>
#include <algorithm>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::online_store;
using test::FakeSocialServer;

namespace community_entry_page_test {

using Json = json::Json;

// The store id and the inner work's id differ by the "w-" prefix, so an expected route such as
// storeItemId=h0 shows which of the two the page used.
Json entryWork(const QString& id, const QString& authorId, qint64 views = 100, qint64 favorites = 0) {
    return {{"id", json::toUtf8(id)},
            {"title", json::toUtf8(QStringLiteral("作品 ") + id)},
            {"viewCount", views},
            {"favoriteCount", favorites},
            {"work",
             {{"id", json::toUtf8(QStringLiteral("w-") + id)},
              {"authorId", json::toUtf8(authorId)},
              {"authorName", json::toUtf8(QStringLiteral("作者 ") + authorId)}}},
            // The server's own flag, which the page replaces by the followed list.
            {"viewer", {{"isFavorited", false}, {"isAuthorFollowed", true}}}};
}

// Ids are the prefix plus an index from 0, so ("d", 5, ...) gives d0 to d4, all by one author.
// Prefixes must differ between lists if a test is to tell their works apart.
Json entryWorks(const QString& prefix, int count, const QString& authorId) {
    Json works = Json::array();
    for (int i = 0; i < count; ++i) works.push_back(entryWork(prefix + QString::number(i), authorId));
    return works;
}

// Time stands still until a test moves `now`. The page holds this same object, so adding to `now`
// ages whatever the page has kept by exactly that amount.
class EntryClock final : public Clock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1'700'000'000'000;
};

// One store over a fake: the three short lists by their "sort", the
// recommended works paged 12 at a time, the followed authors, favourites and
// follows; `failing` refuses every store list, `failingFurther` the pages after the first.
struct EntryRig {
    // The handlers below capture `this` and look at the fields on each request, so a test may
    // change lists, totals or failure switches after construction, even between two requests of
    // one page.
    EntryRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession,
                                                                session.tokens)),
          preferences(std::make_shared<platform::MemoryPreferenceStore>()),
          store(test::socialStoreRepository(client, session.socialSession)),
          clock(std::make_shared<EntryClock>()) {
        // Several tests count on these sizes and authors: 5 daily, 10 hot, 10 latest and 12
        // recommended works, with a1 behind both daily and latest, a2 behind hot and a3 behind
        // recommended.
        lists["daily"] = entryWorks(QStringLiteral("d"), 5, QStringLiteral("a1"));
        lists["hot"] = entryWorks(QStringLiteral("h"), 10, QStringLiteral("a2"));
        lists["latest"] = entryWorks(QStringLiteral("l"), 10, QStringLiteral("a1"));
        recommended = entryWorks(QStringLiteral("r"), 12, QStringLiteral("a3"));
        recommendedTotal = 12;
        server.respond(
            QStringLiteral("GET"), QStringLiteral("/social/store"),
            [this](const FakeSocialServer::Request& request, int) {
                // Tested before the sort is read, so the short lists and the recommended works
                // fail together.
                if (failing)
                    return FakeSocialServer::error(503, QStringLiteral("busy"), QStringLiteral("稍后"));
                const QString sort = request.queryValue(QStringLiteral("sort")).value_or(QString());
                // The short lists ignore paging: the stored array goes out whole, always announced
                // as page 1 of 10 works, even when a test stores fewer.
                if (sort != u"recommended")
                    return FakeSocialServer::items(lists[sort.toStdString()], 10, 1, 10);
                // A request without "skip" becomes an empty string, which toInt() turns into 0,
                // the first page.
                const int skip = request.queryValue(QStringLiteral("skip")).value_or(QString()).toInt();
                if (failingFurther && skip > 0)
                    return FakeSocialServer::error(503, QStringLiteral("busy"), QStringLiteral("稍后"));
                Json page = Json::array();
                // Cuts out at most 12 works from `skip`. With 13 works, skip=12 yields just index
                // 12; a skip at or past the end yields an empty page.
                for (int i = skip; i < std::min<int>(skip + 12, int(recommended.size())); ++i)
                    page.push_back(recommended[std::size_t(i)]);
                // The page number follows from the offset: skip=0 gives 1, skip=12 gives 2.
                return FakeSocialServer::items(page, recommendedTotal, skip / 12 + 1, 12);
            });
        server.respond(
            QStringLiteral("GET"), QStringLiteral("/social/store/authors/follows"),
            [this](const FakeSocialServer::Request&, int) {
                // The total is announced apart from the array, so a test can claim 250 follows
                // while handing out 200.
                return FakeSocialServer::items(followed, followedTotal, 1, 200);
            },
            FakeSocialServer::Access::signedIn);
        server.respond(
            QStringLiteral("PUT"), QStringLiteral("/social/store/:id/favorite"),
            [](const FakeSocialServer::Request& request, int) {
                // Echoes the id from the route, now favourited and with a count of 1. The author
                // is fixed to a3, which matches the default recommended works, so favouriting one
                // of those leaves its author unchanged.
                Json work =
                    entryWork(request.parameters.value(QStringLiteral("id")), QStringLiteral("a3"), 100, 1);
                work["viewer"]["isFavorited"] = true;
                return FakeSocialServer::item(work);
            },
            FakeSocialServer::Access::signedIn);
        // Answers without a body and does not touch `followed`. A page that asked for the follows
        // again would still get the old list, so a new follow has to show up from the page's own
        // state.
        server.respond(
            QStringLiteral("PUT"), QStringLiteral("/social/store/authors/:id/follow"),
            [](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(); },
            FakeSocialServer::Access::signedIn);
    }

    // Clears the log so that traffic from signing in does not enter a test's counts. Call it
    // before open(), since clearing later would also drop the page's own requests.
    void signIn() {
        server.signIn(*session.controller, QStringLiteral("u1"));
        server.clearRequests();
    }

    // May be called again on the same rig. The earlier page is then destroyed, so pointers to it
    // or its children are dead, while server, session and preferences carry over to the new one.
    CommunityEntryPage* open(OnlineStoreGenre genre = OnlineStoreGenre::longNovel, QSize size = {900, 720}) {
        CommunityEntryPageServices services;
        services.repository = store;
        services.session = session.controller;
        services.preferences = preferences;
        services.clock = clock;
        services.push = [this](const QString& name, const QHash<QString, QString>& path) {
            // Flattens a route to one string, the name followed by " key=value" for each path
            // entry. QHash has no fixed order, so comparing the text is dependable for routes with
            // a single entry.
            QString opened = name;
            for (auto it = path.cbegin(); it != path.cend(); ++it)
                opened += u' ' + it.key() + u'=' + it.value();
            pushed.append(opened);
        };
        services.snack = [this](const QString& text) { snacks.append(text); };
        services.loginRequired = [this] { ++loginPrompts; };
        page.reset(new CommunityEntryPage(std::move(services), genre,
                                          [this](OnlineStoreGenre changed) { reported.append(changed); }));
        page->resize(size);
        page->show();
        return page.get();
    }

    // The first page (or a reload) has answered.
    bool settled() {
        // Runs the event loop for up to 15 seconds and returns false on timeout. It returns at
        // once if nothing is loading, so it does not prove that a load has begun; a test that
        // needs this also waits for a request count or a list size.
        return QTest::qWaitFor([this] { return !page->isLoading() && !page->isLoadingMore(); }, 15000);
    }

    // Counts the four list requests of a load and any further pages. The followed authors have a
    // path of their own and are not included.
    int storeRequests() const {
        return int(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/store")).size());
    }

    // The scroll range exists only once the content is laid out, so the maximum is awaited first.
    // Setting a bar to the value it already has emits no change, so a second call at the same end
    // does nothing unless the range has grown or the bar was moved away.
    void scrollToEnd() {
        QScrollBar* bar = page->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
    }

    // Order matters here: session is built from server, client from session and store from client,
    // and members are initialised as declared. `page` stands below them, so it is destroyed while
    // they still exist.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<platform::MemoryPreferenceStore> preferences;
    std::shared_ptr<QuilloryOnlineStoreRepository> store;
    std::shared_ptr<EntryClock> clock;
    std::map<std::string, Json> lists;
    Json recommended;
    // Change this along with `recommended`. It is the total the server announces, and it is not
    // derived from the array's size.
    qint64 recommendedTotal = 0;
    Json followed = Json::array();
    qint64 followedTotal = 0;
    bool failing = false;
    bool failingFurther = false;
    std::unique_ptr<CommunityEntryPage> page;
    QStringList pushed;
    QStringList snacks;
    int loginPrompts = 0;
    QList<OnlineStoreGenre> reported;
};

// Joins the four lists without removing repeats, so one loop over the result checks the works of
// all sections.
QList<OnlineStoreWorkItem> entryAllWorks(const CommunityEntryPage& page) {
    return page.dailyPicks() + page.hotWorks() + page.latestWorks() + page.moreWorks();
}

// The title doubles as id and store id, so two items with the same title stand for the same work
// listed twice.
OnlineStoreWorkItem digestWork(const QString& authorId, qint64 views, qint64 favorites,
                               const QString& title) {
    OnlineStoreWorkItem item;
    item.id = title;
    item.storeItemId = title;
    item.authorId = authorId;
    item.authorName = QStringLiteral("作者 ") + authorId;
    item.title = title;
    item.viewCount = views;
    item.favoriteCount = favorites;
    return item;
}

}  // namespace community_entry_page_test

using namespace community_entry_page_test;

// The slots share one test object, but those that need a page build their own EntryRig, so no
// server state, preference or clock passes from one test to the next.
class CommunityEntryPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row, hence before the page is built, so its texts come
    // up in Chinese unless the test switches the language itself.
    void init() { language_.emplace(QStringLiteral("zh")); }
    void cleanup() { language_.reset(); }

    void signedOutAsksFourListsAndOffersNoFollow() {
        EntryRig rig;
        CommunityEntryPage* page = rig.open();
        QVERIFY(rig.settled());
        // Three short lists plus the first recommended page. The followed authors are not asked
        // for, since that route needs a signed-in user.
        QCOMPARE(rig.storeRequests(), 4);
        QVERIFY(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/store/authors/follows"))
                    .isEmpty());
        QCOMPARE(page->dailyPicks().size(), 5);
        QCOMPARE(page->hotWorks().size(), 10);
        QCOMPARE(page->moreWorks().size(), 12);
        // The fake marks every work as followed, so this holds only if the page discards that flag
        // when nobody is signed in.
        for (const OnlineStoreWorkItem& shown : entryAllWorks(*page)) QVERIFY(!shown.isAuthorFollowed);
        rig.scrollToEnd();
        auto* more = page->findChild<QWidget*>(QStringLiteral("community-entry-more-list"));
        QVERIFY(more != nullptr);
        QTRY_VERIFY(more->findChild<controls::HitAreaListView*>() != nullptr);
        const QStringList areas = more->findChild<controls::HitAreaListView*>()->areaNames();
        // Signed out, the favourite button is still offered, and using it leads to the login
        // prompt tested below; the follow button is left out altogether.
        QVERIFY(std::any_of(areas.cbegin(), areas.cend(), [](const QString& area) { return area.endsWith(u"/collect"); }));
        QVERIFY(std::none_of(areas.cbegin(), areas.cend(), [](const QString& area) { return area.endsWith(u"/follow"); }));
        // The grids show six of the ten.
        auto* hot = page->findChild<QWidget*>(QStringLiteral("community-entry-hot"));
        auto* hotCards = hot->findChild<controls::HitAreaListView*>();
        QVERIFY(hotCards != nullptr);
        const QStringList hotAreas = hotCards->areaNames();
        // Card names start with the grid prefix. Names that go on with a slash, like those ending
        // in "/collect", are areas within a card and would inflate the count.
        QCOMPARE(std::count_if(hotAreas.cbegin(), hotAreas.cend(),
                               [](const QString& area) { return area.startsWith(u"shared-work-grid-") && !area.contains(u'/'); }),
                 6);

        // Without a session the click must end in exactly one login prompt and leave the work as
        // it was.
        page->toggleFavorite(page->moreWorks().first());
        QTRY_COMPARE(rig.loginPrompts, 1);
        QVERIFY(!page->moreWorks().first().isCollected);
    }

    void followedAuthorsComeFromTheFirstTwoHundred() {
        EntryRig rig;
        for (int i = 0; i < 200; ++i)
            rig.followed.push_back({{"authorId", json::toUtf8(QStringLiteral("f%1").arg(i))}});
        // The server claims 250 but hands out f0 to f199. So f7 is known to be followed, while
        // f230 lies beyond the fetched part and has to show as not followed.
        rig.followedTotal = 250;
        rig.lists["daily"] = Json::array({entryWork(QStringLiteral("d0"), QStringLiteral("f7")),
                                          entryWork(QStringLiteral("d1"), QStringLiteral("f230"))});
        rig.signIn();
        CommunityEntryPage* page = rig.open();
        QVERIFY(rig.settled());
        QCOMPARE(rig.storeRequests(), 4);
        const QList<FakeSocialServer::Request> follows =
            rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/store/authors/follows"));
        // One request with take=200 and no second page, although the total says there are more.
        QCOMPARE(follows.size(), 1);
        QCOMPARE(follows.first().queryValue(QStringLiteral("take")), QStringLiteral("200"));
        QCOMPARE(page->dailyPicks().size(), 2);
        QVERIFY(page->dailyPicks()[0].isAuthorFollowed);
        QVERIFY(!page->dailyPicks()[1].isAuthorFollowed);
        rig.scrollToEnd();
        auto* more = page->findChild<QWidget*>(QStringLiteral("community-entry-more-list"));
        QTRY_VERIFY(more->findChild<controls::HitAreaListView*>() != nullptr);
        const QStringList areas = more->findChild<controls::HitAreaListView*>()->areaNames();
        QVERIFY(std::any_of(areas.cbegin(), areas.cend(), [](const QString& area) { return area.endsWith(u"/follow"); }));
    }

    void paging_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("pages");
        // The two sides of the page limit: 12 works fill one page exactly and must not cause a
        // second request, while 13 leave a single work for page two.
        QTest::newRow("twelve") << 12 << 1;
        QTest::newRow("thirteen") << 13 << 2;
    }
    void paging() {
        QFETCH(int, total);
        QFETCH(int, pages);
        EntryRig rig;
        rig.recommended = entryWorks(QStringLiteral("r"), total, QStringLiteral("a3"));
        rig.recommendedTotal = total;
        CommunityEntryPage* page = rig.open();
        QVERIFY(rig.settled());
        QCOMPARE(page->hasMore(), pages > 1);
        // Always one scroll more than there are further pages. With 12 works neither turn may ask
        // for anything; with 13 the first fetches page two and the second must stay quiet.
        for (int turn = 0; turn < 2; ++turn) {
            rig.scrollToEnd();
            QVERIFY(rig.settled());
        }
        // Three short lists plus the recommended pages: 4 requests for 12 works, 5 for 13. The
        // next page number ends one past the last loaded page, 2 and 3.
        QCOMPARE(rig.storeRequests(), 3 + pages);
        QCOMPARE(page->moreWorks().size(), total);
        QVERIFY(!page->hasMore());
        QCOMPARE(page->nextPage(), 1 + pages);
    }

    void aFailedFurtherPageIsAskedForAgain() {
        EntryRig rig;
        rig.recommended = entryWorks(QStringLiteral("r"), 30, QStringLiteral("a3"));
        rig.recommendedTotal = 30;
        CommunityEntryPage* page = rig.open();
        QVERIFY(rig.settled());
        rig.failingFurther = true;
        rig.scrollToEnd();
        // The first load took four requests, so the fifth is the refused further page. Waiting for
        // it matters, because settled() alone could return before the scroll has started a load.
        QTRY_COMPARE(rig.storeRequests(), 5);
        QVERIFY(rig.settled());
        // A refused further page changes nothing: the 12 works stay, page 2 is still the next one
        // and no error is put on the page.
        QCOMPARE(page->moreWorks().size(), 12);
        QCOMPARE(page->nextPage(), 2);
        QVERIFY(!page->errorText());
        rig.failingFurther = false;
        // The bar already stands at the end, and going there again would be no movement. Moving it
        // to the top first makes the next scroll a real change that can trigger the load.
        page->scrollArea()->verticalScrollBar()->setValue(0);
        rig.scrollToEnd();
        // At least 24 rather than exactly, so the check also passes if the last 6 works have
        // arrived as well.
        QTRY_VERIFY(page->moreWorks().size() >= 24);
        const QList<FakeSocialServer::Request> asked =
            rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/store"));
        // Indexes 0 to 3 are the first load, 4 the refused page and 5 the repeat. Both ask for
        // skip=12, so the failed page is not passed over.
        QCOMPARE(asked[4].queryValue(QStringLiteral("skip")), QStringLiteral("12"));
        QCOMPARE(asked[5].queryValue(QStringLiteral("skip")), QStringLiteral("12"));
    }

    // Works as "author:views:title", one per entry.
    void authorDigests_data() {
        QTest::addColumn<QStringList>("works");
        QTest::addColumn<QStringList>("authors");
        QTest::addColumn<QList<int>>("counts");
        // An author id made of a space or left empty gives no digest, however many views the work
        // has.
        QTest::newRow("blank authors")
            << QStringList{" :900:x", ":800:y", "a:1:z"} << QStringList{"a"} << QList<int>{1};
        QStringList seven;
        // Gives "a0:10:t0" up to "a6:70:t6". Digests are ordered by falling score and end after
        // six, so a0 with the lowest score drops out.
        for (int i = 0; i < 7; ++i) seven.append(QStringLiteral("a%1:%2:t%1").arg(i).arg(10 * (i + 1)));
        QTest::newRow("seven authors")
            << seven << QStringList{"a6", "a5", "a4", "a3", "a2", "a1"} << QList<int>{1, 1, 1, 1, 1, 1};
        // Listed in two sections: counted twice, and its score outgrows b's.
        QTest::newRow("one author in two sections")
            << QStringList{"a:10:s", "b:15:u", "a:10:s"} << QStringList{"a", "b"} << QList<int>{2, 1};
    }
    // Favourites are zero here, so views alone make the scores: in the two-section row a reaches
    // 10 + 10 = 20 and passes b with 15.
    void authorDigests() {
        QFETCH(QStringList, works);
        QFETCH(QStringList, authors);
        QFETCH(QList<int>, counts);
        QList<OnlineStoreWorkItem> items;
        for (const QString& entry : works) {
            const QStringList parts = entry.split(u':');
            items.append(digestWork(parts[0], parts[1].toLongLong(), 0, parts[2]));
        }
        const QList<RecommendedAuthorDigest> digests = recommendedAuthorDigests(items);
        QStringList shown;
        QList<int> shownCounts;
        for (const RecommendedAuthorDigest& digest : digests) {
            shown.append(digest.authorId);
            shownCounts.append(digest.workCount);
        }
        QCOMPARE(shown, authors);
        QCOMPARE(shownCounts, counts);
    }

    // The top work is picked by views plus three times favourites: "loved" has 40 + 3 × 25 = 115
    // against 100, whereas a weight of two would give 90 and lose. The author's score counts
    // favourites once: 100 + 40 + 25 = 165.
    void theTopWorkWeighsFavouritesThreeTimes() {
        const QList<RecommendedAuthorDigest> digests =
            recommendedAuthorDigests({digestWork(QStringLiteral("a"), 100, 0, QStringLiteral("views")),
                                      digestWork(QStringLiteral("a"), 40, 25, QStringLiteral("loved"))});
        QCOMPARE(digests.size(), 1);
        QCOMPARE(digests.first().topWorkTitle, QStringLiteral("loved"));
        QCOMPARE(digests.first().score, 165);
    }

    void oneFollowTurnsEveryCardOfThatAuthor() {
        EntryRig rig;
        // Daily and latest are by a1 already. With these two lists changed as well, all 37 works
        // on the page belong to the author who gets followed.
        rig.recommended = entryWorks(QStringLiteral("r"), 12, QStringLiteral("a1"));
        rig.lists["hot"] = entryWorks(QStringLiteral("h"), 10, QStringLiteral("a1"));
        rig.signIn();
        CommunityEntryPage* page = rig.open();
        QVERIFY(rig.settled());
        // Taken before the follow and compared afterwards: following an author must not change the
        // order, scores or counts of the digests.
        const QList<RecommendedAuthorDigest> digests = page->authorDigests();
        page->toggleAuthorFollow(page->moreWorks().at(3));
        QTRY_VERIFY(page->followedAuthorIds().contains(QStringLiteral("a1")));
        for (const OnlineStoreWorkItem& shown : entryAllWorks(*page)) QVERIFY(shown.isAuthorFollowed);
        QCOMPARE(page->authorDigests(), digests);
        // One request for the author, however many cards change.
        QCOMPARE(
            rig.server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/social/store/authors/a1/follow"))
                .size(),
            1);
    }

    void aFavouriteReplacesTheWorkInEveryList() {
        EntryRig rig;
        rig.signIn();
        CommunityEntryPage* page = rig.open();
        QVERIFY(rig.settled());
        // The works are listed with no favourites, and the server's reply for r2 carries a count
        // of 1. Being signed in, the user must not see the login prompt.
        page->toggleFavorite(page->moreWorks().at(2));
        QTRY_VERIFY(page->moreWorks().at(2).isCollected);
        QCOMPARE(page->moreWorks().at(2).favoriteCount, 1);
        QCOMPARE(rig.loginPrompts, 0);
    }

    void snapshots_data() {
        QTest::addColumn<qint64>("awayMs");
        QTest::addColumn<int>("requests");
        // A genre's works are kept for less than 120 seconds. At 119 the return costs no request;
        // at exactly 120 the full load of four runs again.
        QTest::newRow("119 s") << qint64(119'000) << 0;
        QTest::newRow("120 s") << qint64(120'000) << 4;
    }
    void snapshots() {
        QFETCH(qint64, awayMs);
        QFETCH(int, requests);
        EntryRig rig;
        rig.recommended = entryWorks(QStringLiteral("r"), 30, QStringLiteral("a3"));
        rig.recommendedTotal = 30;
        CommunityEntryPage* page = rig.open();
        QVERIFY(rig.settled());
        rig.scrollToEnd();
        // Goes beyond the first page on purpose, so that the size check at the end can tell a
        // return to 12 works from keeping all 24.
        QTRY_COMPARE(page->moreWorks().size(), 24);
        page->selectGenre(OnlineStoreGenre::ebook);
        QCOMPARE(rig.reported, QList<OnlineStoreGenre>{OnlineStoreGenre::ebook});
        QVERIFY(rig.settled());
        // Drops the ebook load from the log, so what is counted below comes from the return to the
        // first genre alone.
        rig.server.clearRequests();
        rig.clock->now += awayMs;
        page->selectGenre(OnlineStoreGenre::longNovel);
        QVERIFY(rig.settled());
        QCOMPARE(rig.storeRequests(), requests);
        QCOMPARE(page->activeGenre(), OnlineStoreGenre::longNovel);
        // The first page only, whether kept or loaded again.
        QCOMPARE(page->moreWorks().size(), 12);
        QCOMPARE(page->nextPage(), 2);
        if (requests > 0) {
            const QList<FakeSocialServer::Request> asked =
                rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/store"));
            QCOMPARE(asked.first().queryValue(QStringLiteral("workKind")), QStringLiteral("novel"));
        }
    }

    void aLaterLoadOfTheActiveGenreWins() {
        EntryRig rig;
        CommunityEntryPage* page = rig.open();
        // A genre change while the first load runs: only the ebook answer is shown and kept.
        page->selectGenre(OnlineStoreGenre::ebook);
        QVERIFY(rig.settled());
        // The overtaken load's four requests reach the server as well and count here. They are
        // awaited separately, because settled() speaks only for the page.
        QTRY_COMPARE(rig.storeRequests(), 8);
        QCOMPARE(page->activeGenre(), OnlineStoreGenre::ebook);
        rig.server.clearRequests();
        page->selectGenre(OnlineStoreGenre::longNovel);
        QVERIFY(rig.settled());
        // No snapshot of the overtaken load.
        QCOMPARE(rig.storeRequests(), 4);
    }

    // Over the authors a vertical turn is the page's; a sideways turn, or
    // Shift with the wheel, moves along the strip.
    void theAuthorStripTakesOnlyASidewaysWheel() {
        EntryRig rig;
        // At 320 pixels the authors do not fit side by side. Without that overflow the strip would
        // have no range and the wheel checks would mean nothing.
        CommunityEntryPage* page = rig.open(OnlineStoreGenre::longNovel, {320, 720});
        QVERIFY(rig.settled());
        auto* strip = page->findChild<QScrollArea*>(QStringLiteral("community-entry-author-strip"));
        QVERIFY(strip != nullptr);
        QScrollBar* along = strip->horizontalScrollBar();
        QTRY_VERIFY(along->maximum() > 0);
        // Sends one wheel event to the middle of the strip's viewport and tells whether it was
        // accepted. The pixel delta stays empty, so the angle delta alone decides; 120 is one
        // notch of a usual mouse wheel.
        const auto turn = [&](QPoint delta, Qt::KeyboardModifiers modifiers) {
            const QPointF at(strip->viewport()->width() / 2.0, strip->viewport()->height() / 2.0);
            QWheelEvent wheel(at, strip->viewport()->mapToGlobal(at), QPoint(), delta, Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(strip->viewport(), &wheel);
            return wheel.isAccepted();
        };
        QVERIFY2(!turn(QPoint(0, -120), Qt::NoModifier), "a vertical turn is left to the page");
        QCOMPARE(along->value(), 0);
        QVERIFY(turn(QPoint(-120, 0), Qt::NoModifier));
        QVERIFY(along->value() > 0);
        // The Shift turn has to go on from here, so the first sideways turn must leave some range
        // unused.
        const int moved = along->value();
        QVERIFY(turn(QPoint(0, -120), Qt::ShiftModifier));
        QVERIFY(along->value() > moved);
    }

    void failures() {
        EntryRig rig;
        rig.failing = true;
        CommunityEntryPage* page = rig.open();
        QVERIFY(rig.settled());
        // A busy server is said as such, never with its own text.
        QCOMPARE(page->errorText(), l10n::AppLocalizations::of().socialErrorServerFailedTitle());
        auto* failed = page->findChild<QWidget*>(QStringLiteral("community-entry-failed"));
        QVERIFY(failed->isVisible());
        QCOMPARE(failed->findChild<QLabel*>(QStringLiteral("stateTitle"))->text(),
                 l10n::AppLocalizations::of().socialErrorServerFailedTitle());
        // The details line is made of the HTTP status and the server's error code. The reply's
        // message text must not appear.
        QCOMPARE(failed->findChild<QLabel*>(QStringLiteral("stateMessage"))->text(),
                 l10n::AppLocalizations::of().socialErrorServerFailedAdvice() + u'\n' +
                     l10n::AppLocalizations::of().socialErrorDetails(QStringLiteral("HTTP 503 · busy")));
        // Has to be cleared before the click, since the retry sends its requests to the same
        // handlers.
        rig.failing = false;
        auto* retry = failed->findChild<QAbstractButton*>();
        QVERIFY(retry != nullptr);
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(rig.settled());
        QCOMPARE(page->moreWorks().size(), 12);
        QVERIFY(page->scrollArea()->isVisible());
        // A failed refresh over works keeps them and shows no failure panel.
        rig.failing = true;
        // With works on screen a failed reload sets errorText() but leaves the list in place.
        // `failed` still points to the panel from the first failure, which is hidden rather than
        // removed.
        page->loadFirstPage();
        QVERIFY(rig.settled());
        QVERIFY(page->errorText().has_value());
        QCOMPARE(page->moreWorks().size(), 12);
        QVERIFY(page->scrollArea()->isVisible());
        QVERIFY(!failed->isVisible());
    }

    void theGuideStaysDismissed() {
        EntryRig rig;
        CommunityEntryPage* page = rig.open();
        auto* guide = page->findChild<QWidget*>(QStringLiteral("community-entry-guide"));
        QVERIFY(rig.settled());
        QVERIFY(guide->isVisible());
        QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("community-entry-guide-close")),
                          Qt::LeftButton);
        QVERIFY(!guide->isVisible());
        QCOMPARE(rig.preferences->readBool(CommunityEntryPage::kGuidePreference), std::optional<bool>(true));
        // A second page over the same preference store. It destroys the first one, so `guide` must
        // not be used from here on and the widget is looked up again.
        page = rig.open();
        QVERIFY(rig.settled());
        QVERIFY(page->isGuideDismissed());
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("community-entry-guide"))->isVisible());
    }

    void opening() {
        EntryRig rig;
        CommunityEntryPage* page = rig.open();
        QVERIFY(rig.settled());
        // An id of nothing but spaces counts as missing: openWork shows a message and pushes no
        // route.
        OnlineStoreWorkItem idless;
        idless.id = QStringLiteral("  ");
        page->openWork(idless);
        QCOMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().communityOpenReaderUnavailable()});
        page->openWork(page->hotWorks().first());
        idless.authorId = QStringLiteral(" ");
        // A blank author id is passed over without a route, which is why the comparison below
        // expects just two entries: the work h0 and the first digest's author.
        page->openAuthorProfile(idless);
        page->openAuthorProfileByDigest(page->authorDigests().first());
        QCOMPARE(rig.pushed, (QStringList{QStringLiteral("online-work-detail storeItemId=h0"),
                                          QStringLiteral("community-author-profile authorId=") +
                                              page->authorDigests().first().authorId}));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("language");
        QTest::newRow("loaded") << QStringLiteral("loaded") << QStringLiteral("zh");
        QTest::newRow("empty") << QStringLiteral("empty") << QStringLiteral("zh");
        QTest::newRow("failed") << QStringLiteral("failed") << QStringLiteral("zh");
        QTest::newRow("loaded en") << QStringLiteral("loaded") << QStringLiteral("en");
        QTest::newRow("failed en") << QStringLiteral("failed") << QStringLiteral("en");
    }
    void screenshots() {
        QFETCH(QString, state);
        QFETCH(QString, language);
        // Replaces the language set by init() before the page is built, so its texts are created
        // in the row's language.
        language_.reset();
        language_.emplace(language);
        EntryRig rig;
        // The totals go to zero along with the arrays. The failed state needs no such change, as
        // the handler refuses before it looks at the lists.
        if (state == u"empty") {
            for (auto& [sort, works] : rig.lists) works = Json::array();
            rig.recommended = Json::array();
            rig.recommendedTotal = 0;
        }
        rig.failing = state == u"failed";
        CommunityEntryPage* page = rig.open(OnlineStoreGenre::longNovel, {480, 900});
        QVERIFY(rig.settled());
        // Each state has its own named part of the page. Waiting for that part makes sure the
        // picture shows the intended state and not one still loading.
        const QString marker = state == u"loaded"  ? QStringLiteral("community-entry-daily")
                               : state == u"empty" ? QStringLiteral("community-entry-empty")
                                                   : QStringLiteral("community-entry-failed");
        QWidget* shown = page->findChild<QWidget*>(marker);
        // Shown and laid out at its full height.
        QTRY_VERIFY(shown->isVisible() && shown->height() >= shown->minimumSizeHint().height());
        const QString suffix = language == u"zh" ? QString() : u'-' + language;
        // An empty result means no picture was saved. Chinese pictures carry no language suffix,
        // while English ones end in "-en".
        QVERIFY(!test::saveProductScreenshot(*page, QStringLiteral("online_store/community-entry-") + state + suffix)
                     .isEmpty());
        // The authors' and works' names are the seed's Chinese; nothing else is.
        if (language == u"en") {
            const QStringList problems = test::englishPageProblems(*page);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        }
    }

private:
    // Optional so that init() and cleanup() can set it up and take it down around each test;
    // `look_` lasts as long as the test object.
    std::optional<test::ScopedLanguage> language_;
    test::ScopedProductLook look_;
};

// The moc include after this is needed because a class with Q_OBJECT is defined in a .cpp file, so
// its generated code has to be compiled here.
QUILLORY_TEST_CLASS(CommunityEntryPageTest)
#include "community_entry_page_test.moc"

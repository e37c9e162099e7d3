/*
 * Exercises the detail page of one store item against the real repository and a scripted fake
 * server, and checks the pure chapter, count and item rules without a page. The server's handlers
 * read the rig's fields when a request arrives, so a test sets those fields first, then opens or
 * reloads the page and waits for the load to settle. The callbacks handed to the page only write
 * to the rig's logs and counters, which tests compare as text or numbers. Expected labels come
 * from the same localisation the page uses, so the language scope has to be in place before a test
 * body runs.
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
#include "features/online_store/domain/online_work_detail_rules.h"
#include "features/online_store/presentation/online_work_chapter_model.h"
#include "features/online_store/presentation/online_work_detail_page.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "platform/preferences/preference_store.h"
#include "shared/panels/shared_panel_section_card.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::online_store;
using test::FakeSocialServer;

namespace online_work_detail_page_test {

// Orders start at 1 and the title repeats the order, so a count of 3 ends with id "u3" and order
// 3. A count of 0 gives an empty array, which is how a work without chapters is served.
json::Json unitsJson(int count) {
    json::Json units = json::Json::array();
    for (int i = 1; i <= count; ++i) {
        units.push_back({{"id", json::toUtf8(QStringLiteral("u%1").arg(i))},
                         {"order", i},
                         {"title", json::toUtf8(QStringLiteral("第%1章 渡口").arg(i))}});
    }
    return units;
}

// The store item "s1" over the real repository: a legacy surface of the
// author "a1", whose counts and flags the rig's fields set.
struct DetailRig {
    // Members are built in the order they are declared, not the order written here: the session
    // needs the server, the client needs the session, and the store needs the client and the
    // history. Moving a field above one it uses would hand over an unbuilt object.
    DetailRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession,
                                                                session.tokens)),
          preferences(std::make_shared<platform::MemoryPreferenceStore>()),
          history(SharedPreferencesCommunityReadHistoryStore::create(preferences)),
          store(std::make_shared<QuilloryOnlineStoreRepository>(
              client, session.socialSession, history,
              std::make_shared<OnlineStorePublicationPackageCache>(
                  std::make_shared<test::MemoryPublicationPackageStore>(), preferences))) {
        // No item has a publication package here, so the repository has to use the read surface
        // below. That is why page tests expect chapter ids such as "w1:3" and not "u3".
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/store/:id/package-descriptor"),
                       [](const FakeSocialServer::Request&, int) {
                           return FakeSocialServer::error(404, "publication_package_not_found", "no package");
                       });
        server.respond(
            QStringLiteral("GET"), QStringLiteral("/social/store/:id/read-surface"),
            [this](const FakeSocialServer::Request&, int) {
                // The flag is looked at on each request, so a test can fail the first load, clear
                // the flag and reload the same page. The page reports this 500 as serverFailed.
                if (failSurface) return FakeSocialServer::error(500, "busy", "busy");
                json::Json work = {{"id", json::toUtf8(workId)},
                                   {"ownerId", "a1"},
                                   {"ownerName", "林晚"},
                                   {"title", "渡口的雨"},
                                   {"summary", json::toUtf8(summary)},
                                   {"serialStatus", "completed"},
                                   {"rating", rating},
                                   {"readerCount", 12345},
                                   {"viewCount", 40},
                                   {"favoriteCount", favoriteCount},
                                   {"isCollected", false},
                                   {"isAuthorFollowed", false}};
                // Only a null string leaves the key out. An empty or blank one is still sent,
                // which lets the header test tell an academy without an id from an academy without
                // a visible name.
                if (!communityName.isNull()) work["communityName"] = json::toUtf8(communityName);
                if (!communityId.isNull()) work["communityId"] = json::toUtf8(communityId);
                return FakeSocialServer::ok({{"work", work},
                                             {"revision", {{"id", "r1"}, {"units", unitsJson(units)}}},
                                             {"commentCount", commentCount}});
            });
        // The item is listed under the store id "s1", while the surface above says isCollected is
        // false. With listsFavorite set the two disagree, which shows whether the page trusts the
        // list.
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/store/authors/:id/favorites"),
                       [this](const FakeSocialServer::Request&, int) {
                           json::Json items = json::Json::array();
                           if (listsFavorite) items.push_back({{"id", "s1"}, {"title", "渡口的雨"}});
                           return FakeSocialServer::items(items, qint64(items.size()), 1, 12);
                       });
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/store/authors/:id/following"),
                       [this](const FakeSocialServer::Request&, int) {
                           json::Json items = json::Json::array();
                           if (listsFollow) items.push_back({{"userId", "a1"}, {"nickname", "林晚"}});
                           return FakeSocialServer::ok({{"items", items}});
                       });
        // The reply says 41 views where the surface said 40, so a page showing 41 must have taken
        // the count from this reply. With holdView set the reply waits until releaseHeld(), which
        // parks a load at this step.
        server.respond(QStringLiteral("POST"), QStringLiteral("/social/store/:id/view"),
                       [this](const FakeSocialServer::Request&, int) {
                           FakeSocialServer::Reply viewed = FakeSocialServer::item({{"id", "s1"}, {"viewCount", 41}});
                           return holdView ? FakeSocialServer::held(viewed) : viewed;
                       });
        // One loop covers both directions of each switch. The captured pointer refers to a string
        // literal, so it stays valid for as long as the handlers exist.
        for (const char* method : {"PUT", "DELETE"}) {
            server.respond(
                QString::fromLatin1(method), QStringLiteral("/social/store/:id/favorite"),
                [method](const FakeSocialServer::Request&, int) {
                    const bool on = QByteArray(method) == "PUT";
                    // The counts fit the default favoriteCount of 7: adding a favourite gives 8
                    // and removing it gives 7 again. A test that changes favoriteCount and then
                    // toggles would see these fixed numbers instead.
                    return FakeSocialServer::item(
                        {{"id", "s1"}, {"viewer", {{"isFavorited", on}}}, {"favoriteCount", on ? 8 : 7}});
                },
                FakeSocialServer::Access::signedIn);
            server.respond(
                QString::fromLatin1(method), QStringLiteral("/social/store/authors/:id/follow"),
                [](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(); },
                FakeSocialServer::Access::signedIn);
        }
    }

    // An empty userId means nobody is known at all, which differs from a guest id. The rig owns
    // the returned page, and a second call destroys the first page, so older pointers must not be
    // used after it.
    OnlineWorkDetailPage* open(std::optional<QString> userId, bool withComments = true) {
        OnlineWorkDetailServices services;
        services.repository = store;
        services.userId = std::move(userId);
        services.savedChapterId = [this](QString) -> QCoro::Task<std::optional<QString>> {
            // A QCoro task starts running when it is called, so the counter rises at the moment
            // the page asks. The tests use it to tell whether a load got as far as reading the
            // saved place.
            ++savedReads;
            const std::optional<QString> answer = saved;
            co_return answer;
        };
        // Without comments the callback stays an empty function, and the page is expected to build
        // no comments section at all.
        if (withComments) {
            services.openComments = [this](QWidget*, comments::CommentTarget target) -> QCoro::Task<void> {
                commentTargets.append(target);
                // Finishing at once plays the part of a sheet that is closed immediately, so the
                // reload that follows closing starts without further input from the test.
                co_return;
            };
        }
        services.push = [this](const QString& name, const QHash<QString, QString>& path,
                               const DetailQuery& query) { pushed.append(describe(name, path, query)); };
        // Writes to the same log as push, so a test sees what was opened but not which of the two
        // callbacks opened it. Returning at once stands for a reader that has already been closed.
        services.pushAndWait = [this](QString name, QHash<QString, QString> path,
                                      DetailQuery query) -> QCoro::Task<void> {
            pushed.append(describe(name, path, query));
            co_return;
        };
        services.loginRequired = [this] { ++loginPrompts; };
        services.snack = [this](const QString& text) { snacks.append(text); };
        // The new page is constructed before reset() deletes the old one, so for a moment both
        // exist. Each page shows the store item "s1", the id that the lists and replies above also
        // use.
        page.reset(new OnlineWorkDetailPage(std::move(services), QStringLiteral("s1")));
        page->resize(720, 900);
        page->show();
        return page.get();
    }

    // Turns a navigation into one comparable line, such as "community-detail id=c1". Path keys are
    // sorted because a QHash has no fixed order; query pairs follow them in the order the page
    // gave, so that order is part of what the tests check.
    static QString describe(const QString& name, const QHash<QString, QString>& path,
                            const DetailQuery& query) {
        QString opened = name;
        QStringList keys = path.keys();
        keys.sort();
        for (const QString& key : keys) opened += u' ' + key + u'=' + path.value(key);
        for (const auto& [key, value] : query) opened += u' ' + key + u'=' + value;
        return opened;
    }

    // Waits up to 15 seconds and returns false on timeout or when there is no page. It looks at
    // isLoading() alone: called before a load has begun it returns true at once, and it says
    // nothing of a pending favourite or follow, so tests poll for those with QTRY macros.
    bool settle() {
        return QTest::qWaitFor([this] { return page && !page->isLoading(); }, 15000);
    }

    // Matches by substring over all requests since the rig was made. "/follow" therefore also
    // finds "/following", while "/favorites" does not find the "/favorite" of a toggle. Counts add
    // up across reloads and across pages opened on the same rig.
    QStringList requestsTo(const QString& part) const {
        QStringList log;
        for (const FakeSocialServer::Request& request : server.requests()) {
            if (request.path.contains(part)) log.append(request.method + u' ' + request.path);
        }
        return log;
    }

    // Gives null when no descendant has both this object name and this type, and several tests
    // rely on that to prove a widget is absent. After a reload the tests look widgets up again
    // instead of keeping the old pointer.
    template <typename T>
    T* child(const char* name) const {
        return page->findChild<T*>(QString::fromLatin1(name));
    }

    // The server comes first and the page after the store, because destruction runs backwards: the
    // page goes before the store and the client, and the server outlives them all.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<platform::MemoryPreferenceStore> preferences;
    std::shared_ptr<CommunityReadHistoryStore> history;
    std::shared_ptr<QuilloryOnlineStoreRepository> store;
    std::unique_ptr<OnlineWorkDetailPage> page;
    // Differs from the store id "s1" on purpose of the checks: legacy chapter ids use the work id,
    // while routes and requests use the store id.
    QString workId = QStringLiteral("w1");
    QString summary = QStringLiteral("渡口的雨下了三天。");
    QString communityName = QStringLiteral("雨巷书院");
    QString communityId = QStringLiteral("c1");
    double rating = 4.25;
    int units = 5;
    qint64 commentCount = 0;
    qint64 favoriteCount = 7;
    bool listsFavorite = false;
    bool listsFollow = false;
    bool failSurface = false;
    // No value means no saved progress. A value has to be in the legacy form, such as "w1:3", to
    // match a chapter of the surface this rig serves.
    std::optional<QString> saved;
    int savedReads = 0;
    bool holdView = false;
    QList<comments::CommentTarget> commentTargets;
    QStringList pushed;
    QStringList snacks;
    int loginPrompts = 0;
};

OnlineStoreReadSurface surfaceOf(bool fromPackage, const QString& workId) {
    OnlineStoreReadSurface surface;
    surface.fromPackage = fromPackage;
    surface.work.id = workId;
    for (int i = 1; i <= 3; ++i) {
        // Orders run from 11 to 13 while positions run from 1 to 3, so a mix-up of the two shows.
        // The last unit is "u3" in package form and "w1:13" in legacy form, and its chapter number
        // is 3.
        surface.revision.units.push_back({QStringLiteral("u%1").arg(i), i + 10, QStringLiteral("t"), {}});
    }
    return surface;
}

}  // namespace online_work_detail_page_test

using namespace online_work_detail_page_test;

class OnlineWorkDetailPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before every test function and again for every data row, so each row
    // starts in Chinese whatever ran before it.
    void init() { language_.emplace(QStringLiteral("zh")); }
    void cleanup() { language_.reset(); }

    // Chinese shortens from 10000 in units of 万, English from 1000 with K and from 1000000 with M,
    // each with one decimal. For example 1234567 / 10000 = 123.4567, shown as 123.5万. The unit is
    // picked before rounding, so 999999 stays in K and reads 1000.0K.
    void readerCounts_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zh 999") << "zh" << qint64(999) << "999";
        QTest::newRow("zh 9999") << "zh" << qint64(9999) << "9999";
        QTest::newRow("zh 10000") << "zh" << qint64(10000) << "1.0万";
        QTest::newRow("zh 1234567") << "zh" << qint64(1234567) << "123.5万";
        QTest::newRow("en 999") << "en" << qint64(999) << "999";
        QTest::newRow("en 1000") << "en" << qint64(1000) << "1.0K";
        QTest::newRow("en 999999") << "en" << qint64(999999) << "1000.0K";
        QTest::newRow("en 1000000") << "en" << qint64(1000000) << "1.0M";
        QTest::newRow("negative") << "en" << qint64(-5) << "-5";
    }
    void readerCounts() {
        QFETCH(QString, language);
        QFETCH(qint64, count);
        QFETCH(QString, shown);
        QCOMPARE(compactReaderCount(count, language), shown);
    }

    // Package surfaces name chapters by unit id, legacy ones by "<work id>:<order>"; saved progress
    // matches only its own form.
    void chapterIdsAndSavedProgress_data() {
        QTest::addColumn<bool>("fromPackage");
        QTest::addColumn<QString>("workId");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("firstId");
        // The expected position counted from 1, with 0 meaning that the saved id must match no
        // chapter.
        QTest::addColumn<int>("number");
        QTest::newRow("package, unit id") << true << "w1"
                                          << "u2"
                                          << "u1" << 2;
        QTest::newRow("package, legacy id") << true << "w1"
                                            << "w1:12"
                                            << "u1" << 0;
        QTest::newRow("legacy, legacy id") << false << "w1"
                                           << "w1:13"
                                           << "w1:11" << 3;
        QTest::newRow("legacy, unit id") << false << "w1"
                                         << "u2"
                                         << "w1:11" << 0;
        // A work id of only spaces counts as missing, so the store item id takes its place:
        // "s1:11" is the first chapter and a saved "s1:11" gives number 1.
        QTest::newRow("legacy, blank work id") << false << "  "
                                               << "s1:11"
                                               << "s1:11" << 1;
        QTest::newRow("chapter gone") << false << "w1"
                                      << "w1:99"
                                      << "w1:11" << 0;
    }
    void chapterIdsAndSavedProgress() {
        QFETCH(bool, fromPackage);
        QFETCH(QString, workId);
        QFETCH(QString, saved);
        QFETCH(QString, firstId);
        QFETCH(int, number);
        const OnlineStoreReadSurface surface = surfaceOf(fromPackage, workId);
        const QString storeItemId = QStringLiteral("s1");
        QCOMPARE(detailChapterId(surface, surface.revision.units.front(), storeItemId), firstId);
        const std::optional<DetailLastReadChapter> last = detailLastReadChapter(surface, storeItemId, saved);
        QCOMPARE(last.has_value(), number > 0);
        if (last) QCOMPARE(*last, (DetailLastReadChapter{saved, number}));
        // Without saved progress there must be no last-read chapter, whichever surface form the
        // row uses.
        QVERIFY(!detailLastReadChapter(surface, storeItemId, std::nullopt));
    }

    void theWorkItemCarriesThePageState() {
        OnlineStoreReadSurface surface = surfaceOf(false, QStringLiteral("w1"));
        surface.work.kind = QStringLiteral("mediumShort");
        surface.work.ownerId = QStringLiteral("a1");
        surface.work.viewCount = 40;
        surface.revision.id = QStringLiteral("r1");
        // The count and the two flags come from the page's own state, not from the surface,
        // because the page may have changed them since the surface was loaded.
        const OnlineStoreWorkItem item = detailWorkItem(QStringLiteral("s1"), surface, 9, true, false);
        QCOMPARE(item.id, QStringLiteral("s1"));
        QCOMPARE(item.storeItemId, std::optional<QString>(QStringLiteral("s1")));
        QCOMPARE(item.revisionId, std::optional<QString>(QStringLiteral("r1")));
        QCOMPARE(item.genre, OnlineStoreGenre::mediumShort);
        QCOMPARE(item.category, QStringLiteral("mediumShort"));
        // The surface has an owner id but no owner name, so the id is expected to stand in as the
        // author's name.
        QCOMPARE(item.authorName, QStringLiteral("a1"));
        QCOMPARE(item.favoriteCount, qint64(9));
        QVERIFY(item.isCollected && !item.isAuthorFollowed);
        QCOMPARE(item.status, QStringLiteral("listed"));
        QCOMPARE(item.licenseScopes, QStringList{QStringLiteral("none")});
    }

    void theChapterModelListsTwelveUntilExpanded() {
        OnlineWorkChapterModel model(12);
        // The tester is attached before the rows are set, so it watches each later change and
        // fails the test if the model's row signals and its contents disagree.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        std::vector<OnlineWorkChapterRow> rows;
        // Thirteen is the smallest number above the limit of 12, so exactly one row is hidden
        // until the list is expanded.
        for (int i = 0; i < 13; ++i) rows.push_back({QString::number(i), QStringLiteral("t")});
        model.setChapters(rows);
        QCOMPARE(model.rowCount(), 12);
        model.setExpanded(true);
        QCOMPARE(model.rowCount(), 13);
        model.setExpanded(false);
        QCOMPARE(model.rowCount(), 12);
    }

    // Who is looking decides which lists are asked for and what follow does.
    void whoIsLooking_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<int>("favoriteLists");
        QTest::addColumn<int>("followingLists");
        QTest::addColumn<bool>("followButton");
        // A guest id is still an identity, so both lists are requested. With no identity neither
        // is, and on one's own work only the favourites are, since there is no author to follow.
        QTest::newRow("guest") << "guest" << 1 << 1 << true;
        QTest::newRow("no identity") << "none" << 0 << 0 << true;
        QTest::newRow("own work") << "own" << 1 << 0 << false;
    }
    void whoIsLooking() {
        QFETCH(QString, who);
        QFETCH(int, favoriteLists);
        QFETCH(int, followingLists);
        QFETCH(bool, followButton);
        DetailRig rig;
        std::optional<QString> user;
        if (who == u"guest") user = QStringLiteral("guest-7");
        // The spaces around the id check that it is trimmed before it is compared with the owner
        // "a1". Compared as it stands, the author would be offered a follow button on their own
        // work.
        if (who == u"own") user = QStringLiteral(" a1 ");
        OnlineWorkDetailPage* page = rig.open(user);
        QVERIFY(rig.settle());
        QVERIFY(page->surface().has_value());
        QCOMPARE(rig.requestsTo(QStringLiteral("/favorites")).size(), favoriteLists);
        QCOMPARE(rig.requestsTo(QStringLiteral("/following")).size(), followingLists);
        auto* follow = rig.child<QPushButton>("online-work-detail-follow");
        QCOMPARE(follow != nullptr, followButton);
        page->toggleFollow();
        if (who == u"none") {
            QCOMPARE(rig.loginPrompts, 1);
            // Because the match is by substring, this shows that neither a follow nor a following
            // list was requested.
            QVERIFY(rig.requestsTo(QStringLiteral("/follow")).isEmpty());
        } else if (who == u"guest") {
            // The store refuses a guest's follow before sending it.
            QTRY_COMPARE(rig.snacks.size(), 1);
            QVERIFY2(rig.snacks.first().startsWith(l10n::AppLocalizations::of().socialErrorSignInTitle()),
                     qPrintable(rig.snacks.first()));
            QVERIFY(!page->isAuthorFollowed());
        } else {
            QVERIFY(rig.snacks.isEmpty() && rig.loginPrompts == 0);
        }
        // Favouriting a signed-out user's way ends at sign-in.
        page->toggleFavorite();
        // No row signs in to the session, so favouriting prompts once in each. Without an identity
        // the follow above has already prompted, which makes two; the guest's follow ended in a
        // snack and the author's did nothing.
        QTRY_COMPARE(rig.loginPrompts, who == u"none" ? 2 : 1);
        QCOMPARE(page->isFavorited(), false);
    }

    void signedInFavouriteAndFollow() {
        DetailRig rig;
        // Signing in comes before opening, so the page's first load already runs with the session
        // the favourite and follow calls need.
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        OnlineWorkDetailPage* page = rig.open(QStringLiteral("u1"));
        QVERIFY(rig.settle());
        QCOMPARE(page->favoriteCount(), qint64(7));
        QCOMPARE(page->viewCount(), qint64(41));
        auto* favorite = rig.child<QToolButton>("online-work-detail-favorite");
        QTest::mouseClick(favorite, Qt::LeftButton);
        // Checked straight after the click, before the event loop can deliver the reply. The
        // button has to be disabled while the request is out, so that a second click cannot send
        // another.
        QVERIFY(!favorite->isEnabled());
        QTRY_VERIFY(page->isFavorited());
        // This is the count from the server's PUT reply. It is compared again after the follow,
        // which must leave it alone.
        QCOMPARE(page->favoriteCount(), qint64(8));
        QVERIFY(favorite->isEnabled());
        page->toggleFollow();
        QTRY_VERIFY(page->isAuthorFollowed());
        QCOMPARE(rig.child<QPushButton>("online-work-detail-follow")->text(),
                 l10n::AppLocalizations::of().communityAuthorUnfollow());
        QCOMPARE(page->favoriteCount(), qint64(8));
    }

    // The flags found by a load come from the lists; the history keeps what that load found.
    void theHistoryKeepsTheLoadsOwnResults() {
        DetailRig rig;
        rig.listsFavorite = true;
        rig.listsFollow = true;
        OnlineWorkDetailPage* page = rig.open(QStringLiteral("u1"));
        QVERIFY(rig.settle());
        QVERIFY(page->isFavorited() && page->isAuthorFollowed());
        // The surface says neither collected nor followed, so the true flags in the kept item can
        // only come from the lists. The count of 7 comes from the surface.
        const QList<OnlineStoreWorkItem> kept = test::run(rig.history->listItems());
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.front().favoriteCount, qint64(7));
        QVERIFY(kept.front().isCollected);
        QVERIFY(kept.front().isAuthorFollowed);
    }

    void theChapterCard_data() {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("toggle");
        QTest::newRow("none") << 0 << 0 << false;
        // Twelve chapters fit the limit exactly, so there is nothing to expand; the thirteenth is
        // what brings the toggle up.
        QTest::newRow("12") << 12 << 12 << false;
        QTest::newRow("13") << 13 << 12 << true;
    }
    void theChapterCard() {
        QFETCH(int, units);
        QFETCH(int, rows);
        QFETCH(bool, toggle);
        DetailRig rig;
        rig.units = units;
        OnlineWorkDetailPage* page = rig.open(std::nullopt);
        QVERIFY(rig.settle());
        QCOMPARE(page->chapterModel().rowCount(), rows);
        auto* read = rig.child<QPushButton>("online-work-detail-read");
        // A work without chapters has nothing to open, so the read button is there but disabled.
        QCOMPARE(read->isEnabled(), units > 0);
        auto* card = rig.child<panels::SharedPanelSectionCard>("online-work-detail-chapter-card");
        // The title counts all chapters, not the visible rows: with 13 units it ends in " (13)"
        // while 12 rows are listed.
        QVERIFY(card->titleLabel()->text().endsWith(QStringLiteral(" (%1)").arg(units)));
        auto* more = rig.child<QPushButton>("online-work-detail-chapters-toggle");
        QCOMPARE(more->isVisibleTo(page), toggle);
        if (!toggle) return;
        QCOMPARE(more->text(), l10n::AppLocalizations::of().workDetailChaptersExpandAll());
        QTest::mouseClick(more, Qt::LeftButton);
        QCOMPARE(page->chapterModel().rowCount(), 13);
        QCOMPARE(more->text(), l10n::AppLocalizations::of().workDetailChaptersCollapse());
    }

    void theHeaderAndCounts_data() {
        QTest::addColumn<qint64>("comments");
        QTest::addColumn<double>("rating");
        QTest::addColumn<QString>("academy");
        QTest::addColumn<QString>("academyId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("meta");
        // 1 means the academy chip is shown and can be clicked, 0 that it is shown but disabled
        // because it has no id, and -1 that there is no chip because the name is blank.
        QTest::addColumn<int>("chip");
        // The texts come in the test's language: "{entry}" and "{unit}" stand for them.
        QTest::newRow("no comments, rated")
            << qint64(0) << 4.25 << "雨巷书院"
            << "c1"
            << "{entry}" << QString::number(4.25, 'f', 1) + QStringLiteral(" · 1.2万{unit}") << 1;
        QTest::newRow("five comments, unrated") << qint64(5) << 0.0 << "雨巷书院"
                                                << ""
                                                << "{entry} (5)"
                                                << "1.2万{unit}" << 0;
        QTest::newRow("blank academy") << qint64(0) << 0.0 << "  "
                                       << "c1"
                                       << "{entry}"
                                       << "1.2万{unit}" << -1;
    }
    void theHeaderAndCounts() {
        QFETCH(qint64, comments);
        QFETCH(double, rating);
        QFETCH(QString, academy);
        QFETCH(QString, academyId);
        QFETCH(QString, title);
        QFETCH(QString, meta);
        QFETCH(int, chip);
        // QtTest runs the data function before init(), when no test language is set. The localised
        // words are therefore filled in here, where the scope is active.
        title.replace(QStringLiteral("{entry}"), l10n::AppLocalizations::of().workDetailCommentsTitle());
        meta.replace(QStringLiteral("{unit}"), l10n::AppLocalizations::of().communityWorksReadingUnit());
        DetailRig rig;
        rig.commentCount = comments;
        rig.rating = rating;
        rig.communityName = academy;
        rig.communityId = academyId;
        rig.open(std::nullopt);
        QVERIFY(rig.settle());
        QCOMPARE(
            rig.child<panels::SharedPanelSectionCard>("online-work-detail-comments")->titleLabel()->text(),
            title);
        QCOMPARE(rig.child<QLabel>("online-work-detail-meta")->text(), meta);
        auto* academyChip = rig.child<QAbstractButton>("online-work-detail-academy");
        QCOMPARE(academyChip == nullptr, chip < 0);
        if (academyChip) {
            QCOMPARE(academyChip->isEnabled(), chip == 1);
            if (chip == 1) {
                QTest::mouseClick(academyChip, Qt::LeftButton);
                QCOMPARE(rig.pushed.last(), QStringLiteral("community-detail id=c1"));
            }
        }
    }

    void withoutACommentSourceThereIsNoEntry() {
        DetailRig rig;
        rig.open(std::nullopt, false);
        QVERIFY(rig.settle());
        QVERIFY(rig.child<QWidget>("online-work-detail-comments") == nullptr);
    }

    // The comments sheet and the reader each reload the page when they close; the button follows the
    // saved place.
    void readingAndCommentingReload() {
        DetailRig rig;
        OnlineWorkDetailPage* page = rig.open(std::nullopt);
        QVERIFY(rig.settle());
        auto* read = rig.child<QPushButton>("online-work-detail-read");
        QCOMPARE(read->text(), l10n::AppLocalizations::of().workDetailStartReading());
        // Set before the click, because the reload that follows the reader's closing is what reads
        // it. The first push below still has no chapterId, as the page had loaded without a saved
        // place; the second one carries "w1:3".
        rig.saved = QStringLiteral("w1:3");
        QTest::mouseClick(read, Qt::LeftButton);
        QCOMPARE(rig.pushed.last(),
                 QStringLiteral("reader-online-revision revisionId=r1 storeItemId=s1 restoreProgress=1"));
        QVERIFY(rig.settle());
        QTRY_COMPARE(rig.child<QPushButton>("online-work-detail-read")->text(),
                     l10n::AppLocalizations::of().workDetailContinueReading(3));
        QTest::mouseClick(rig.child<QPushButton>("online-work-detail-read"), Qt::LeftButton);
        QCOMPARE(rig.pushed.last(),
                 QStringLiteral(
                     "reader-online-revision revisionId=r1 storeItemId=s1 restoreProgress=1 chapterId=w1:3"));
        QVERIFY(rig.settle());
        // Every load counts a view and records the history again.
        QTRY_COMPARE(rig.requestsTo(QStringLiteral("/view")).size(), 3);
        page->openComments();
        QCOMPARE(rig.commentTargets.size(), 1);
        const comments::CommentTarget& target = rig.commentTargets.front();
        QCOMPARE(target.kind, comments::CommentTargetKind::storeItem);
        QCOMPARE(target.id, QStringLiteral("s1"));
        QCOMPARE(target.workId, std::optional<QString>(QStringLiteral("w1")));
        QCOMPARE(target.revisionId, std::optional<QString>(QStringLiteral("r1")));
        QTRY_COMPARE(rig.requestsTo(QStringLiteral("/view")).size(), 4);
        page->share();
        // The shared path uses the store id and not the work id, and the summary serves as the
        // subtitle.
        QCOMPARE(rig.pushed.last(),
                 QStringLiteral("entity-share title=渡口的雨 path=/work/s1 subtitle=渡口的雨下了三天。 "
                                "communityId=c1 communityName=雨巷书院"));
    }

    // A failed first load offers retry; a failed reload keeps what was shown; only the latest load shows.
    void failuresAndOverlappingLoads() {
        DetailRig rig;
        rig.failSurface = true;
        OnlineWorkDetailPage* page = rig.open(std::nullopt);
        QVERIFY(rig.settle());
        QVERIFY(page->error().has_value());
        QCOMPARE(page->error()->kind, social::SocialErrorKind::serverFailed);
        QWidget* failedPanel = rig.child<QWidget>("online-work-detail-failed");
        QVERIFY(failedPanel->isVisibleTo(page));
        // The presenter's sentence, and a retry.
        QCOMPARE(failedPanel->findChild<QLabel*>(QStringLiteral("stateTitle"))->text(),
                 l10n::AppLocalizations::of().socialErrorServerFailedTitle());
        QCOMPARE(failedPanel->findChild<QAbstractButton*>(QStringLiteral("stateAction"))->text(),
                 l10n::AppLocalizations::of().socialErrorRetryAction());
        // With no surface loaded there is nothing to read or favourite, so the bottom bar must
        // stay hidden.
        QVERIFY(!rig.child<QWidget>("online-work-detail-bottom-bar")->isVisibleTo(page));
        rig.failSurface = false;
        rig.favoriteCount = 1;
        // The second load starts before the event loop runs again, so the two overlap.
        page->load();
        rig.favoriteCount = 2;
        page->load();
        QVERIFY(rig.settle());
        QTRY_COMPARE(page->favoriteCount(), qint64(2));
        // Leaves time for a late answer from the earlier load to arrive. If the page let it
        // through, the count could change after it had looked right.
        QTest::qWait(50);
        QCOMPARE(page->favoriteCount(), qint64(2));
        // Unlike the first failure, this one hits a page that already has a surface, so the
        // content must stay in view.
        rig.failSurface = true;
        page->load();
        QVERIFY(rig.settle());
        QVERIFY(page->surface().has_value());
        QVERIFY(rig.child<QWidget>("online-work-detail-content")->isVisibleTo(page));
    }

    void aClosedPageCallsNothingItWasHanded() {
        DetailRig rig;
        rig.holdView = true;
        rig.open(std::nullopt);
        // Waiting for the held reply makes sure the load has reached its view step; dropping the
        // page earlier would test a different moment.
        QTRY_COMPARE_WITH_TIMEOUT(rig.server.heldCount(), 1, 10000);
        // The page goes while its load waits; the load's later steps must not
        // reach the callbacks, which may hold what died with the page.
        rig.page.reset();
        // Cleared before the next page opens, or that page's view request would be held too and
        // its load would not settle.
        rig.holdView = false;
        rig.server.releaseHeld();
        OnlineWorkDetailPage* next = rig.open(std::nullopt);
        QVERIFY(rig.settle());
        QVERIFY(next->surface().has_value());
        // Only the second page may read the saved place. The read comes after the view step in a
        // load, so if the dropped page's load had gone on after the release the count would be 2.
        QCOMPARE(rig.savedReads, 1);
    }

    void screenshots() {
        DetailRig rig;
        // Sixteen chapters exceed the limit of 12, so the picture includes the expand toggle; the
        // long summary does the same for its own toggle.
        rig.units = 16;
        rig.commentCount = 5;
        rig.summary = QStringLiteral(
            "渡口的雨下了三天。撑船的老周说，雨停那天会有人来接走寄存在茶馆里的那只木箱。"
            "少年阿沅守着木箱等了十年，直到一个背着琴的女人在雨里敲开了茶馆的门。"
            "她说箱子里装着的不是旧物，是一座城的名字。阿沅不信，可那天夜里，"
            "渡口的灯一盏接一盏亮了起来，照见了水面下那条早已被人忘记的石街。"
            "石街尽头站着一个和他长得一模一样的少年，手里也捧着一只木箱，正隔着雨幕朝他招手。");
        rig.saved = QStringLiteral("w1:4");
        OnlineWorkDetailPage* page = rig.open(QStringLiteral("u1"));
        QVERIFY(rig.settle());
        QVERIFY(rig.child<QPushButton>("online-work-detail-summary-toggle")->isVisibleTo(page));
        QVERIFY(
            !test::saveProductScreenshot(*page, QStringLiteral("online_store/work-detail-loaded")).isEmpty());
        rig.failSurface = true;
        // Opening again destroys the loaded page, so its picture has to be taken before this. The
        // new page has no earlier content to keep and shows the failed state.
        OnlineWorkDetailPage* failed = rig.open(std::nullopt);
        QVERIFY(rig.settle());
        QVERIFY(!test::saveProductScreenshot(*failed, QStringLiteral("online_store/work-detail-failed"))
                     .isEmpty());
    }

private:
    // Optional so that init() and cleanup() can build and drop it around each test, while the
    // product look below lasts as long as the test object.
    std::optional<test::ScopedLanguage> language_;
    test::ScopedProductLook look_;
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc has to be included
// after it for the signal and slot data to be compiled.
QUILLORY_TEST_CLASS(OnlineWorkDetailPageTest)
#include "online_work_detail_page_test.moc"

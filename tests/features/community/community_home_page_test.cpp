/*
 * Drives the community home, its body, the invite code dialog, the academy card texts and the list
 * of one's own academies against a fake HTTP server, so that real repositories and real widgets
 * run together. Most tests build a HomeRig, change its Listing or replace a route, open a page,
 * and wait for the page's settled signals before they look at it. The server's replies are
 * computed from that Listing at request time, so a change made between two loads shows in the
 * second. Navigation, sign-in requests, dialogs and the clipboard are callbacks of the rig that
 * record calls or return answers stored beforehand. Set routes, lists and answers before the step
 * that triggers the request, and sign in before opening a page that should start signed in.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "core/clock.h"
#include "features/comments/data/remote_social_comment_repository.h"
#include "features/community/application/community_alliance_snapshot_cache.h"
#include "features/community/application/community_list_models.h"
#include "features/community/application/community_membership_revision.h"
#include "features/community/application/forum_comment_counts.h"
#include "features/community/data/quillory_community_notice_repository.h"
#include "features/community/data/quillory_community_repository.h"
#include "features/community/data/quillory_forum_repository.h"
#include "features/community/domain/community_overview_count.h"
#include "features/community/presentation/community_academy_card_delegate.h"
#include "features/community/presentation/community_academy_card_list.h"
#include "features/community/presentation/community_alliance_overview_row.h"
#include "features/community/presentation/community_alliance_page.h"
#include "features/community/presentation/community_home_page.h"
#include "features/community/presentation/community_invite_code_dialog.h"
#include "features/community/presentation/community_mine_page.h"
#include "features/invite/presentation/invite_code_field.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "shared/controls/app_glass_surface.h"
#include "shell/shell_chrome_scope.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <deque>
#include <mutex>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace community_home_page_test {

// One recorded navigation: the route name, its path parameters and its query. The query is a list
// of pairs because tests check the order too, such as the first or the last pair.
struct Pushed {
    QString name;
    QHash<QString, QString> path;
    QList<std::pair<QString, QString>> query;
};

// The name is derived from the id, while the member and article counts are the same for each
// academy, so tests tell academies apart by id.
json::Json academyJson(const QString& id, bool isPublic = true,
                       const QString& description = QStringLiteral("简介")) {
    return {{"id", json::toUtf8(id)},
            {"name", json::toUtf8(QStringLiteral("书院 ") + id)},
            {"description", json::toUtf8(description)},
            {"isPublic", isPublic},
            {"memberCount", 12},
            {"articleCount", 3}};
}

// Ids count from 1 while the array counts from 0: for "n" and 12 the result is n1 to n12, with n1
// at index 0. Tests that overwrite an entry rely on this, as index 1 of the "m" list is m2.
json::Json academiesJson(const QString& prefix, int count) {
    json::Json list = json::Json::array();
    for (int i = 1; i <= count; ++i) list.push_back(academyJson(prefix + QString::number(i)));
    return list;
}

// The membership id ("m-p1") differs from the user id ("p1"), so code that mixes up the two finds
// no match. Without an avatar the key is left out altogether rather than sent empty.
json::Json memberJson(const QString& userId, bool avatar = true) {
    json::Json member{{"id", json::toUtf8(QStringLiteral("m-") + userId)},
                      {"userId", json::toUtf8(userId)},
                      {"user", {{"nickname", json::toUtf8(QStringLiteral("作者 ") + userId)}}}};
    // The address goes out with a blank at both ends; the greeting test expects it without them in
    // the route's query.
    if (avatar)
        member["user"]["avatarUrl"] = json::toUtf8(QStringLiteral(" http://127.0.0.1:1/") + userId + u' ');
    return member;
}

// The academy lists of the server, set before the page opens; the replies read them under a lock.
struct Listing {
    // Tests take this lock in a block of their own. A guard kept while waiting for the page would
    // hold up the very replies the page waits for.
    std::mutex lock;
    json::Json recommended = academiesJson(QStringLiteral("r"), 2);
    json::Json latest = academiesJson(QStringLiteral("n"), 12);
    // Kept apart from the size of the newest list, so that the server can claim more than it
    // holds. With 40 claimed and 12 listed, the page believes that more people can be loaded.
    qint64 latestTotal = 12;
    json::Json mine = json::Json::array();
    // Keyed by academy id; an academy without an entry answers an empty member list, not an error.
    QHash<QString, json::Json> members;
    json::Json forums = json::Json::array();
    // Keyed by forum id, with the same empty list for a forum that has no entry.
    QHash<QString, json::Json> articles;
    json::Json comments = json::Json::array();
};

// Cuts one page out of a list as the query asks, with 10 entries from the start when take or skip
// is absent. With skip 10 and take 10 over 30 entries it sends indices 10 to 19. A skip past the
// end sends an empty slice, still with the given total.
FakeSocialServer::Reply pageOf(const json::Json& all, qint64 total,
                               const FakeSocialServer::Request& request) {
    const qint64 take =
        request.queryValue(QStringLiteral("take")).value_or(QStringLiteral("10")).toLongLong();
    const qint64 skip = request.queryValue(QStringLiteral("skip")).value_or(QStringLiteral("0")).toLongLong();
    json::Json slice = json::Json::array();
    for (qint64 i = skip; i < skip + take && i < qint64(all.size()); ++i) slice.push_back(all[size_t(i)]);
    // The page number follows from the query: skip 10 and take 10 give 10 / 10 + 1 = 2. A take of
    // zero reports page 1, which avoids a division by zero.
    return FakeSocialServer::items(slice, total, take > 0 ? skip / take + 1 : 1, take);
}

// The world around one page: server, session, repositories, cache and recorders. Members are built
// in the order of their declaration, not of the initializer list, and several need an earlier one:
// the session needs the server, the repositories need the client, and the cache needs the clock.
// Keep that order when adding members.
struct HomeRig {
    HomeRig()
        : server(),
          session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession,
                                                                session.tokens)),
          repository(std::make_shared<QuilloryCommunityRepository>(client, social::SocialMockMode{false})),
          notices(std::make_shared<QuilloryCommunityNoticeRepository>(client, social::SocialMockMode{false})),
          forums(std::make_shared<QuilloryForumRepository>(client, social::SocialMockMode{false})),
          comments(std::make_shared<comments::RemoteSocialCommentRepository>(client)),
          cache(clock) {
        // The home feed answers 404, which makes a load fill its sections from the two
        // /community/public lists instead. The tests steer the content through those lists.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/home"),
                       [](const auto&, int) { return FakeSocialServer::error(404, "not_found", "no feed"); });
        // One route serves both lists and the sort parameter picks between them: "recommended"
        // gets the recommended list with its true size as total, anything else gets the newest
        // with latestTotal.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/public"),
                       [this](const FakeSocialServer::Request& request, int) {
                           std::lock_guard guard(listing.lock);
                           if (request.queryValue(QStringLiteral("sort")) == u"recommended") {
                               return pageOf(listing.recommended, qint64(listing.recommended.size()),
                                             request);
                           }
                           return pageOf(listing.latest, listing.latestTotal, request);
                       });
        // Two totals are large and two small, so the first test can check both formatted counts
        // and plain ones such as 40 and 7.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/public-overview"),
                       [](const auto&, int) {
                           return FakeSocialServer::ok({{"summary",
                                                         {{"communityCount", 12345},
                                                          {"workCount", 980},
                                                          {"postCount", 40},
                                                          {"memberCount", 7}}}});
                       });
        // Sends the whole list whatever paging the request asks for. A limit seen on the page is
        // therefore kept on the client's side, like the fifty rows in the test of the own list.
        server.respond(
            QStringLiteral("GET"), QStringLiteral("/community/mine"),
            [this](const auto&, int) {
                std::lock_guard guard(listing.lock);
                return FakeSocialServer::ok({{"items", listing.mine}});
            },
            FakeSocialServer::Access::signedIn);
        // A single notice with a blank body. Its time is given in UTC, and the first test expects
        // the headline to show it converted to local time.
        server.respond(QStringLiteral("GET"), QStringLiteral("/news"), [](const auto&, int) {
            return FakeSocialServer::ok({{"data",
                                          {{{"id", "n1"},
                                            {"title", "平台公告"},
                                            {"subtitle", " 新功能 "},
                                            {"body", ""},
                                            {"updated", "2026-03-03T08:00:00Z"}}}}});
        });
        // The id in the path selects the members, so a test decides which academy brings which
        // people.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id/members"),
                       [this](const FakeSocialServer::Request& request, int) {
                           std::lock_guard guard(listing.lock);
                           return FakeSocialServer::ok(
                               {{"items", listing.members.value(request.parameters[QStringLiteral("id")],
                                                                json::Json::array())}});
                       });
        // Reports page 1 of 20 without cutting the list, so a test with more than 20 forums would
        // need real paging here.
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/forum"), [this](const auto&, int) {
            std::lock_guard guard(listing.lock);
            return FakeSocialServer::items(listing.forums, qint64(listing.forums.size()), 1, 20);
        });
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/forum/:id/articles"),
                       [this](const FakeSocialServer::Request& request, int) {
                           std::lock_guard guard(listing.lock);
                           const json::Json items = listing.articles.value(
                               request.parameters[QStringLiteral("id")], json::Json::array());
                           return FakeSocialServer::items(items, qint64(items.size()), 1, 20);
                       });
        // The request body is not looked at: whichever article is asked about gets the same
        // comments.
        server.respond(QStringLiteral("POST"), QStringLiteral("/social/comment/comments/query"),
                       [this](const auto&, int) {
                           std::lock_guard guard(listing.lock);
                           return FakeSocialServer::ok({{"items", listing.comments}});
                       });
    }

    // Signs the session in and then forgets the requests made so far, so that later checks on
    // requests see what the page itself sent. An already open body does not learn of it here;
    // tests tell it through setViewer.
    void signIn(const QString& user = QStringLiteral("u1")) {
        server.signIn(*session.controller, user);
        server.clearRequests();
    }

    // The part shared by the bare body and the home. The invite callbacks and the comment counts
    // are missing from it; openBody adds them for a body that stands alone.
    CommunityAllianceServices allianceServices() {
        CommunityAllianceServices services;
        services.repository = repository;
        services.notices = notices;
        if (withForums) {
            services.forums = forums;
            services.comments = comments;
        }
        // The close callback is kept, not run. A test plays the return from the opened page by
        // calling the last entry of closers, and until then a flow that waits for the closing
        // stays suspended.
        services.push = [this](const QString& name, const QHash<QString, QString>& path,
                               const QList<std::pair<QString, QString>>& query,
                               std::function<void()> onClose) {
            pushed.push_back({name, path, query});
            closers.push_back(std::move(onClose));
        };
        services.openLogin = [this](const QString& from) { logins.append(from); };
        // Both returned functions hold the bare field pointer, so they may be used only while the
        // field lives. The submitted text is dropped in onSubmitted, because the caller reads the
        // field through the first function.
        services.inviteEntry = [](QWidget* parent, std::function<void()> onSubmitted) {
            invite::InviteCodeFieldParams params;
            params.onSubmitted = [onSubmitted](const QString&) { onSubmitted(); };
            auto* field = new invite::InviteCodeField(params, parent);
            return CommunityInviteEntry{field, [field] { return field->text(); },
                                        [field](bool enabled) { field->setFieldEnabled(enabled); }};
        };
        // The cache belongs to the rig and outlives a body, so a second openBody finds the
        // snapshot the first one left.
        services.cache = &cache;
        return services;
    }

    // The body alone, as the home hands it over.
    std::shared_ptr<ForumCommentCounts> commentCounts;

    // Opens the body without a home around it. The viewer is read from the session once, here, so
    // a later sign-in has to be followed by setViewer. The rig keeps ownership of the returned
    // page, and a second call replaces it.
    CommunityAlliancePage* openBody() {
        CommunityAllianceServices services = allianceServices();
        services.openInviteCode = [this] { ++inviteDialogs; };
        // Records the code as the body passes it on, then returns the prepared answer. A text
        // there is the message the empty card shows under its field.
        services.submitInviteCode = [this](QString code) -> QCoro::Task<std::optional<QString>> {
            submitted.append(code);
            std::optional<QString> answer = submitAnswer;
            co_return answer;
        };
        services.commentCounts = commentCounts;
        const bool signedIn = session.controller->isAuthenticated();
        std::optional<QString> user;
        // The identity is read only after isAuthenticated has confirmed it; signed out, the user
        // stays empty.
        if (signedIn) user = session.controller->state().identity->id;
        body.reset(new CommunityAlliancePage(std::move(services), signedIn, user));
        body->resize(900, 1400);
        return body.get();
    }

    // Opens the whole home, which gets the session controller itself rather than a fixed viewer.
    // Dialogs and the clipboard are replaced by stored answers that are read at the moment of the
    // call, so a test can change them between two actions.
    CommunityHomePage* openHome() {
        CommunityHomeServices services;
        services.alliance = allianceServices();
        services.session = session.controller;
        services.snack = [this](const QString& text) { snacks.append(text); };
        services.readClipboard = [this]() -> QCoro::Task<std::optional<QString>> {
            std::optional<QString> text = clipboard;
            co_return text;
        };
        // Stands for the code dialog: an empty answer is a cancelled dialog, a text is what the
        // user typed. The counter shows that the dialog was asked for even when nothing follows.
        services.askInviteCode = [this](QWidget*) -> QCoro::Task<std::optional<QString>> {
            ++inviteDialogs;
            std::optional<QString> answer = dialogAnswer;
            co_return answer;
        };
        // Ignores the draft it is handed and returns the prepared one; an empty optional leaves
        // the home without a draft to publish.
        services.editArticle = [this](QWidget*, ForumArticleDraft,
                                      bool) -> QCoro::Task<std::optional<ForumArticleDraft>> {
            std::optional<ForumArticleDraft> answer = announcement;
            co_return answer;
        };
        home.reset(new CommunityHomePage(std::move(services)));
        home->resize(900, 1400);
        return home.get();
    }

    // Waits up to ten seconds for a running load and returns true at once when none runs, so call
    // it after the step that starts the load. The signal also comes for a load that was overtaken,
    // so with two loads under way it does not tell which one ended; such tests count the signals
    // instead.
    bool settled(CommunityAlliancePage* page) {
        QSignalSpy spy(page, &CommunityAlliancePage::loadSettled);
        return page->isLoading() ? spy.wait(10000) : true;
    }

    // Before the server, which reads it until it stops.
    Listing listing;
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryCommunityRepository> repository;
    std::shared_ptr<QuilloryCommunityNoticeRepository> notices;
    std::shared_ptr<QuilloryForumRepository> forums;
    std::shared_ptr<comments::RemoteSocialCommentRepository> comments;
    // Has to stay above the cache, which is constructed from it.
    SystemClock clock;
    CommunityAllianceSnapshotCache cache;
    bool withForums = true;
    std::vector<Pushed> pushed;
    // Filled together with pushed by the services' push callback, so entries at the same index
    // belong together. The own list's page has a route callback without a closer and adds to
    // pushed alone.
    std::vector<std::function<void()>> closers;
    QStringList logins;
    QStringList snacks;
    QStringList submitted;
    std::optional<QString> submitAnswer;
    std::optional<QString> clipboard;
    std::optional<QString> dialogAnswer;
    std::optional<ForumArticleDraft> announcement;
    // Counts requests for the dialog from both sides: the body's openInviteCode and the home's
    // askInviteCode.
    int inviteDialogs = 0;
    // The pages come last so that they are destroyed first, while the cache they point to, the
    // repositories and the rig captured by their callbacks still exist.
    std::unique_ptr<CommunityAlliancePage> body;
    std::unique_ptr<CommunityHomePage> home;
};

// Keeps the order of the list, so a comparison checks the order of the academies as well as which
// are there.
QStringList homeIds(const QList<CommunityListItem>& list) {
    QStringList ids;
    for (const CommunityListItem& item : list) ids.append(item.id);
    return ids;
}

// The bar has no range until the content has been laid out, and setting a value before that would
// move nothing and trigger no paging. When the wait fails, QTRY_VERIFY leaves just this helper;
// the test goes on to its own wait.
void scrollToEnd(CommunityAlliancePage* page) {
    QScrollBar* bar = page->scrollArea()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
}

}  // namespace community_home_page_test

using namespace community_home_page_test;

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the one without the ending.
class CommunityHomePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Traces the merging of lists. Recommended are r1 to r5 and the newest are r2, n2 to n30, so
    // r2 is in both. The load shows 12 newest, of which r2 is taken out of the further ones,
    // leaving 11.
    void theFallbackFillsTheSectionsAndPagingDropsRepeats() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(QStringLiteral("en"));
        HomeRig rig;
        {
            // The guard ends with this block, before the page opens and the replies need the same
            // lock.
            std::lock_guard guard(rig.listing.lock);
            rig.listing.recommended = academiesJson(QStringLiteral("r"), 5);
            rig.listing.latest = academiesJson(QStringLiteral("n"), 30);
            // Puts a recommended academy in first place of the newest, where n1 was; without this
            // overlap the check on the further ones would prove nothing.
            rig.listing.latest[0] = academyJson(QStringLiteral("r2"));
            rig.listing.latestTotal = 30;
        }
        CommunityAlliancePage* page = rig.openBody();
        // No reply can have been applied yet and this rig's cache is empty, so the placeholder has
        // to show straight after construction.
        QCOMPARE(page->view(), CommunityAlliancePage::View::skeleton);
        QVERIFY(rig.settled(page));
        QCOMPARE(page->view(), CommunityAlliancePage::View::content);
        // Signed out: nothing of one's own is asked, the empty card shows.
        QVERIFY(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/mine")).isEmpty());
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("community-mine-empty-card"))->isVisibleTo(page));
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("community-home-invite-code-button"))
                     ->isVisibleTo(page));
        // The first load brings 12 while later pages hold 10. That mismatch is why the next page
        // is number 2 and repeats two academies already shown.
        QCOMPARE(homeIds(page->latest()).size(), 12);
        // A recommended academy is never among the further ones, shown or not.
        QVERIFY(!homeIds(page->further()).contains(QStringLiteral("r2")));
        QCOMPARE(page->further().size(), 11);
        const QString language = l10n::AppLocalizations::of().languageCode();
        // The counts are formatted for the current language, so the expected texts come from the
        // same function; below that size the plain number is expected.
        QCOMPARE(page->overviewRow()->values(), (QStringList{formatCommunityOverviewCount(12345, language),
                                                             formatCommunityOverviewCount(980, language),
                                                             QStringLiteral("40"), QStringLiteral("7")}));
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("community-overview-members")) != nullptr);
        auto* notice = page->findChild<QWidget*>(QStringLiteral("community-notice-headline"));
        QVERIFY(notice != nullptr);
        QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("community-notice-date"))->text(),
                 communityLeadTime(QDateTime(QDate(2026, 3, 3), QTime(8, 0), Qt::UTC).toLocalTime()));

        // Page 2 holds the 11th to 20th newest: the 11th and 12th are known, 8 are new.
        QSignalSpy more(page, &CommunityAlliancePage::moreSettled);
        page->show();
        scrollToEnd(page);
        QVERIFY(more.wait(10000));
        // 12 known plus n13 to n20 make 20; n11 and n12 came again and were dropped.
        QCOMPARE(page->latest().size(), 20);
        const QList<FakeSocialServer::Request> asked =
            rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/public"));
        QCOMPARE(asked.last().queryValue(QStringLiteral("skip")), QStringLiteral("10"));
        QCOMPARE(asked.last().queryValue(QStringLiteral("take")), QStringLiteral("10"));
        // Page 2 has been taken, so the next one is 3, counted in pages of ten and not by the 20
        // entries shown.
        QCOMPARE(page->nextPage(), 3);
        QVERIFY(!test::saveProductScreenshot(*page, QStringLiteral("community/home-body-guest")).isEmpty());
    }

    // Opens the body twice over one cache. The first load fills it, the second fails, and the
    // cached content has to stay instead of giving way to the error panel.
    void aCacheHitStaysWhenTheReloadFails() {
        HomeRig rig;
        CommunityAlliancePage* page = rig.openBody();
        QSignalSpy people(page, &CommunityAlliancePage::peopleSettled);
        QSignalSpy topics(page, &CommunityAlliancePage::topicsSettled);
        QVERIFY(rig.settled(page));
        // People and topics load after the main content. Both must have settled, or their requests
        // could still arrive after the request log is cleared and spoil the checks below.
        QTRY_VERIFY(people.size() == 1 && topics.size() == 1);
        // The first page goes before the route starts failing, so the failure can reach only the
        // second page.
        rig.body.reset();
        const auto failing = [](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::error(503, "busy", "busy");
        };
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/community/public"), failing);
        rig.server.clearRequests();
        page = rig.openBody();
        // The cached content at once, without the placeholder.
        QCOMPARE(page->view(), CommunityAlliancePage::View::content);
        QCOMPARE(page->latest().size(), 12);
        QVERIFY(rig.settled(page));
        QCOMPARE(page->view(), CommunityAlliancePage::View::content);
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("community-alliance-error"))->isVisibleTo(page));
        // No deferred load ran.
        QTest::qWait(50);
        QVERIFY(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/forum")).isEmpty());
        QVERIFY(
            rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/r1/members")).isEmpty());
        // Paging restarts at page 1, whose repeats are dropped.
        QCOMPARE(page->nextPage(), 1);
        // The public list answers again, now with the newest for whatever sort, since what remains
        // to be asked is the next page.
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/community/public"),
                           [&rig](const FakeSocialServer::Request& request, int) {
                               std::lock_guard guard(rig.listing.lock);
                               return pageOf(rig.listing.latest, rig.listing.latestTotal, request);
                           });
        QSignalSpy more(page, &CommunityAlliancePage::moreSettled);
        page->show();
        scrollToEnd(page);
        QVERIFY(more.wait(10000));
        const QList<FakeSocialServer::Request> asked =
            rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/public"));
        QCOMPARE(asked.last().queryValue(QStringLiteral("skip")), QStringLiteral("0"));
        QCOMPARE(asked.last().queryValue(QStringLiteral("take")), QStringLiteral("10"));
        // Page 1 brings n1 to n10, all of them among the 12 cached, so the size stays at 12.
        QCOMPARE(page->latest().size(), 12);
    }

    // One failing list is enough to fail the load when there is no snapshot to fall back on, even
    // though the other list answered.
    void aFailedLoadWithoutCacheShowsTheRetryPanel() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(QStringLiteral("en"));
        HomeRig rig;
        // The recommended list answers, the newest fails: the whole load fails.
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/community/public"),
                           [&rig](const FakeSocialServer::Request& request, int) {
                               std::lock_guard guard(rig.listing.lock);
                               if (request.queryValue(QStringLiteral("sort")) == u"recommended") {
                                   return pageOf(rig.listing.recommended, 2, request);
                               }
                               return FakeSocialServer::error(400, "boom", "boom");
                           });
        CommunityAlliancePage* page = rig.openBody();
        page->show();
        // Taken before waiting for the load, as the placeholder gives way once it settles.
        QVERIFY(!test::saveProductScreenshot(*page, QStringLiteral("community/home-skeleton")).isEmpty());
        QVERIFY(rig.settled(page));
        QCOMPARE(page->view(), CommunityAlliancePage::View::error);
        QVERIFY(!test::saveProductScreenshot(*page, QStringLiteral("community/home-error")).isEmpty());
        auto* retry = page->findChild<QPushButton*>(QStringLiteral("community-state-action"));
        QVERIFY(retry != nullptr);
        // The route has to recover before the click, because the click starts the new load.
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/community/public"),
                           [&rig](const FakeSocialServer::Request& request, int) {
                               std::lock_guard guard(rig.listing.lock);
                               return pageOf(rig.listing.latest, rig.listing.latestTotal, request);
                           });
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(rig.settled(page));
        QCOMPARE(page->view(), CommunityAlliancePage::View::content);
        // One request from the first load and one from the retry: trying again starts from the
        // home feed, not just from the list that failed.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/home")).size(), 2);
    }

    // The totals are an extra: when their request fails, the load still succeeds and four zeros
    // stand in for the numbers.
    void failingTotalsCountAsZeros() {
        HomeRig rig;
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/community/public-overview"),
                           [](const auto&, int) { return FakeSocialServer::error(400, "boom", "boom"); });
        CommunityAlliancePage* page = rig.openBody();
        QVERIFY(rig.settled(page));
        QCOMPARE(page->view(), CommunityAlliancePage::View::content);
        QCOMPARE(page->overviewRow()->values(), (QStringList{"0", "0", "0", "0"}));
    }

    // Two loads overlap and finish in reverse order. The later one decides what is shown, and the
    // earlier one's failure must not replace it.
    void onlyTheLatestLoadApplies() {
        HomeRig rig;
        // The first load's newest list is held until the second load has applied.
        rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/public"), 2,
                          FakeSocialServer::delayed(FakeSocialServer::error(500, "late", "late"),
                                                    std::chrono::milliseconds(600)));
        CommunityAlliancePage* page = rig.openBody();
        // Both list requests of the first load must have reached the server before the second load
        // starts. Otherwise a request of the second could be the one that meets the held failure.
        QVERIFY(rig.server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/community/public"), 2));
        QSignalSpy loads(page, &CommunityAlliancePage::loadSettled);
        // Announces a membership change, on which the open body starts another load by itself.
        notifyCommunityMembershipChanged();
        QVERIFY(loads.wait(10000));
        QCOMPARE(page->view(), CommunityAlliancePage::View::content);
        // The first load's failure comes later and is dropped.
        QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 2, 5000);
        QCOMPARE(page->view(), CommunityAlliancePage::View::content);
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("community-alliance-error"))->isVisibleTo(page));
    }

    // Follows one body through several viewers. What belonged to the previous viewer has to vanish
    // at once, without waiting for replies, and a load started for a viewer who has since been
    // replaced must leave no trace in the cache.
    void anotherViewerEmptiesMineAtOnceAndDropsTheEarlierLoad() {
        HomeRig rig;
        {
            std::lock_guard guard(rig.listing.lock);
            // n3 is also among the twelve newest, which makes it the case for keeping own
            // academies out of the further ones.
            rig.listing.mine =
                json::Json::array({academyJson(QStringLiteral("m1")), academyJson(QStringLiteral("n3"))});
            rig.listing.members.insert(QStringLiteral("m1"),
                                       json::Json::array({memberJson("p1"), memberJson("u2")}));
        }
        rig.signIn(QStringLiteral("u1"));
        CommunityAlliancePage* page = rig.openBody();
        QVERIFY(rig.settled(page));
        QCOMPARE(homeIds(page->mine()), (QStringList{"m1", "n3"}));
        // Own academies stay out of the further ones.
        QVERIFY(!homeIds(page->further()).contains(QStringLiteral("n3")));
        // Waits until there are people, so that finding none right after the change of viewer
        // shows that they were cleared.
        QTRY_VERIFY(!page->people().isEmpty());
        page->setViewer(true, QStringLiteral("u2"));
        QVERIFY(page->mine().isEmpty());
        QVERIFY(page->people().isEmpty());
        QVERIFY(page->hotTopics().isEmpty());
        QCOMPARE(page->cacheKey(), QStringLiteral("community-alliance:u2"));
        // A load overtaken by another viewer writes nothing under its key.
        rig.cache.invalidate(QStringLiteral("community-alliance:u3"));
        // Follows the earlier setViewer without running the event loop in between, so the load for
        // u2 is overtaken before it can apply a reply.
        page->setViewer(true, QStringLiteral("u3"));
        QSignalSpy loads(page, &CommunityAlliancePage::loadSettled);
        QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 2, 10000);
        // Both loads have ended by now: nothing was stored under u2's key, while u3's holds the
        // snapshot.
        QVERIFY(rig.cache.read(QStringLiteral("community-alliance:u2")) == nullptr);
        QVERIFY(rig.cache.read(QStringLiteral("community-alliance:u3")) != nullptr);
        // The session is still u1's and the fake server sends the same own list to whoever asks,
        // so the new viewer ends up with the same two academies.
        QCOMPARE(homeIds(page->mine()), (QStringList{"m1", "n3"}));
        // The viewer is never among the people.
        QSignalSpy people(page, &CommunityAlliancePage::peopleSettled);
        // m1's members are p1 and u2, so making u2 the viewer again puts the viewer among the
        // candidates.
        rig.body->setViewer(true, QStringLiteral("u2"));
        QVERIFY(people.wait(10000));
        QVERIFY(
            std::none_of(page->people().begin(), page->people().end(),
                         [](const CommunityMeetPerson& person) { return person.member.userId == u"u2"; }));
    }

    // Loading more people can bring nobody new. The page number has to move on even then, or the
    // next click would ask for the same academies again.
    void morePeopleAdvanceThePageEvenWhenKnown() {
        HomeRig rig;
        {
            std::lock_guard guard(rig.listing.lock);
            // Claims 40 academies while 12 are listed, which is what makes the body offer more
            // people.
            rig.listing.latestTotal = 40;
            rig.listing.members.insert(
                QStringLiteral("n1"),
                json::Json::array({memberJson("p1", false), memberJson("p2"), memberJson("p3")}));
        }
        CommunityAlliancePage* page = rig.openBody();
        QSignalSpy people(page, &CommunityAlliancePage::peopleSettled);
        QVERIFY(rig.settled(page));
        QVERIFY(people.wait(10000));
        QCOMPARE(page->people().size(), 3);
        QVERIFY(page->peopleHasMore());
        // Page 2 of the newest lists n13.. whose members are the same people.
        {
            // Changed after the first load, under the lock again, since the server is running and
            // its replies read the same lists.
            std::lock_guard guard(rig.listing.lock);
            rig.listing.latest = academiesJson(QStringLiteral("n"), 24);
            rig.listing.members.insert(QStringLiteral("n13"), json::Json::array({memberJson("p2")}));
        }
        auto* shuffle = page->findChild<QPushButton*>(QStringLiteral("community-meet-people-shuffle"));
        QVERIFY(shuffle->isVisibleTo(page));
        QTest::mouseClick(shuffle, Qt::LeftButton);
        QVERIFY(people.wait(10000));
        QCOMPARE(page->people().size(), 3);
        // Page 2 brought p2 again and nobody else: still three people, but the next page is 3.
        QCOMPARE(page->peoplePage(), 3);
        // Greeting signed out asks for sign-in; a profile needs none; no avatar sends no avatar address.
        page->show();
        auto* greet = page->findChild<QPushButton*>(QStringLiteral("community-meet-greet-p1"));
        QVERIFY(greet != nullptr);
        QTest::mouseClick(greet, Qt::LeftButton);
        // Signed out, the greeting opens no conversation; it asks for sign-in and names the home
        // as the place to come back to.
        QCOMPARE(rig.logins, QStringList{QStringLiteral("/community-home")});
        rig.signIn(QStringLiteral("u9"));
        // Signing in changed the session only; this tells the body, which drops its people and
        // loads again.
        page->setViewer(true, QStringLiteral("u9"));
        QVERIFY(rig.settled(page));
        // The earlier button went with the cleared people. The assignment sits inside the macro so
        // that each try looks the button up afresh.
        QTRY_VERIFY((greet = page->findChild<QPushButton*>(QStringLiteral("community-meet-greet-p1"))) !=
                    nullptr);
        QTest::mouseClick(greet, Qt::LeftButton);
        QCOMPARE(rig.pushed.back().name, QStringLiteral("message-private-conversation"));
        QCOMPARE(rig.pushed.back().path.value(QStringLiteral("peerId")), QStringLiteral("p1"));
        // Without an avatar the key is absent from the query, not present with a blank value.
        for (const auto& [name, value] : rig.pushed.back().query) QVERIFY(name != u"peerAvatarUrl");
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("community-meet-greet-p2")),
                          Qt::LeftButton);
        QCOMPARE(rig.pushed.back().query.last(),
                 std::make_pair(QStringLiteral("peerAvatarUrl"), QStringLiteral("http://127.0.0.1:1/p2")));
    }

    // Two filters at work. The article with 999 views is left out because its forum belongs to no
    // listed academy, and the other shows its top-level comments instead of the 7 its own data
    // claims.
    void hotTopicsComeFromListedAcademiesAndCountTopLevel() {
        HomeRig rig;
        {
            std::lock_guard guard(rig.listing.lock);
            rig.listing.forums =
                json::Json::array({{{"id", "f-x"}, {"communityId", "elsewhere"}, {"name", "x"}},
                                   {{"id", "f1"}, {"communityId", "n1"}, {"name", "f1"}}});
            rig.listing.articles.insert(
                QStringLiteral("f-x"),
                json::Json::array({{{"id", "ax"}, {"title", "别处"}, {"viewCount", 999}}}));
            rig.listing.articles.insert(QStringLiteral("f1"), json::Json::array({{{"id", "a1"},
                                                                                  {"title", "热帖"},
                                                                                  {"userId", "w1"},
                                                                                  {"commentCount", 7},
                                                                                  {"viewCount", 5}}}));
            json::Json entries = json::Json::array();
            for (int i = 0; i < 7; ++i) {
                json::Json entry{{"id", "c" + std::to_string(i)}, {"content", "x"}};
                // c0 to c2 stand alone and c3 to c6 answer c0, so of the seven entries three
                // count.
                if (i >= 3) entry["parentId"] = "c0";
                entries.push_back(entry);
            }
            rig.listing.comments = entries;
        }
        CommunityAlliancePage* page = rig.openBody();
        QSignalSpy topics(page, &CommunityAlliancePage::topicsSettled);
        QVERIFY(topics.wait(10000));
        QCOMPARE(page->hotTopics().size(), 1);
        QCOMPARE(page->hotTopics().first().article.id, QStringLiteral("a1"));
        QCOMPARE(page->hotTopics().first().article.commentCount, 3);
        auto* count = page->findChild<QLabel*>(QStringLiteral("community-topic-comments-a1"));
        QVERIFY(count != nullptr);
        QCOMPARE(count->text(), QStringLiteral("3"));
    }

    // A comment posted on a hot topic's article elsewhere shows on the home's topic at once.
    void aHotTopicTakesItsThreadsNewCount() {
        HomeRig rig;
        // Must be set before openBody, which hands the shared pointer to the page; both then work
        // on the same counts.
        rig.commentCounts = std::make_shared<ForumCommentCounts>();
        {
            std::lock_guard guard(rig.listing.lock);
            rig.listing.forums = json::Json::array({{{"id", "f1"}, {"communityId", "r1"}, {"name", "f1"}}});
            rig.listing.articles.insert(
                QStringLiteral("f1"),
                json::Json::array({{{"id", "a1"}, {"title", "一"}, {"commentCount", 2}, {"topLevelCommentCount", 2}}}));
        }
        CommunityAlliancePage* page = rig.openBody();
        QSignalSpy topics(page, &CommunityAlliancePage::topicsSettled);
        QVERIFY(topics.wait(10000));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("community-topic-comments-a1"))->text(), QStringLiteral("2"));
        // A count for an article that is not among the topics must change nothing, so the next
        // record alone moves a1 from 2 to 3.
        rig.commentCounts->record(QStringLiteral("other"), 9);
        rig.commentCounts->record(QStringLiteral("a1"), 3);
        // Compared without waiting: the new count has to be applied within the call to record, in
        // both the data and the label.
        QCOMPARE(page->hotTopics().first().article.commentCount, 3);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("community-topic-comments-a1"))->text(), QStringLiteral("3"));
    }

    // When an article brings topLevelCommentCount, that number is shown (4, not the 9 of
    // commentCount) and the comment query is saved.
    void everyCountPresentSendsNoCommentQuery() {
        HomeRig rig;
        {
            std::lock_guard guard(rig.listing.lock);
            rig.listing.forums = json::Json::array({{{"id", "f1"}, {"communityId", "r1"}, {"name", "f1"}}});
            rig.listing.articles.insert(
                QStringLiteral("f1"),
                json::Json::array(
                    {{{"id", "a1"}, {"title", "一"}, {"commentCount", 9}, {"topLevelCommentCount", 4}}}));
        }
        CommunityAlliancePage* page = rig.openBody();
        QSignalSpy topics(page, &CommunityAlliancePage::topicsSettled);
        QVERIFY(topics.wait(10000));
        QCOMPARE(page->hotTopics().first().article.commentCount, 4);
        QVERIFY(
            rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/comment/comments/query"))
                .isEmpty());
        // Returning from the article counts nothing either.
        page->show();
        auto* card = page->findChild<QWidget*>(QStringLiteral("community-topic-a1"));
        // Opens the topic's article; the route also carries the academy its forum belongs to.
        QTest::mouseClick(card, Qt::LeftButton);
        QCOMPARE(rig.pushed.back().name, QStringLiteral("community-forum-article"));
        QCOMPARE(rig.pushed.back().query.first(),
                 std::make_pair(QStringLiteral("communityId"), QStringLiteral("r1")));
        // Plays the return from the article, after which the body settles its topics a second
        // time. The counts come with the articles again, so still no comment query is sent.
        rig.closers.back()();
        QTRY_COMPARE(topics.size(), 2);
        QCOMPARE(page->hotTopics().first().article.commentCount, 4);
        QVERIFY(
            rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/comment/comments/query"))
                .isEmpty());
    }

    // Walks through three outcomes of the code dialog in one home: cancelled, unknown and
    // resolved. The snack list is not cleared in between, so the single text from the unknown code
    // must still be the only one at the end.
    void theInviteFlowOfTheHome() {
        HomeRig rig;
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/community/resolve-invite/:code"),
                           [](const FakeSocialServer::Request& request, int) {
                               // Accepts the code in capitals only. The link used below carries it
                               // in lower case, so it resolves only if the home takes it out of
                               // the link and converts it first.
                               if (request.parameters[QStringLiteral("code")] != u"AB3K7MQZ") {
                                   return FakeSocialServer::error(404, "invite_code_not_found", "none");
                               }
                               return FakeSocialServer::item(academyJson(QStringLiteral("c9")));
                           });
        CommunityHomePage* home = rig.openHome();
        QVERIFY(rig.settled(home->body()));
        // Cancelled: nothing is sent, nothing shown.
        test::run(home->openInviteCode());
        QCOMPARE(rig.inviteDialogs, 1);
        QVERIFY(
            rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/resolve-invite/AB3K7MQZ"))
                .isEmpty());
        QVERIFY(rig.snacks.isEmpty());
        // Unknown: its text, and the home stays.
        rig.dialogAnswer = QStringLiteral("ZZZZZZZZ");
        test::run(home->openInviteCode());
        QCOMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().communityInviteCodeNotFound()});
        QVERIFY(rig.pushed.empty());
        // Resolved from a link: the academy opens with the code, and the flow waits for it to close.
        rig.dialogAnswer = QStringLiteral("https://x/join?code=ab3k7mqz");
        bool finished = false;
        // Started as a task of its own because openInviteCode does not end until the opened
        // academy closes, which the test itself triggers further down; running it to its end here
        // would wait forever. The lambda has a name so that its captures outlive the suspension.
        auto flow = [&]() -> QCoro::Task<void> {
            QCoro::Task<void> opening = home->openInviteCode();
            co_await opening;
            finished = true;
        };
        QCoro::Task<void> running = flow();
        QTRY_COMPARE(rig.pushed.size(), size_t(1));
        QCOMPARE(rig.pushed.back().name, QStringLiteral("community-detail"));
        QCOMPARE(rig.pushed.back().path.value(QStringLiteral("id")), QStringLiteral("c9"));
        QCOMPARE(rig.pushed.back().query, (QList<std::pair<QString, QString>>{{"inviteCode", "AB3K7MQZ"}}));
        // Gives the flow time to end too early, which the next check would then catch.
        QTest::qWait(20);
        QVERIFY(!finished);
        rig.closers.back()();
        QTRY_VERIFY(finished);
        QCOMPARE(rig.snacks.size(), 1);
        test::run(std::move(running));
    }

    // A refused code leaves the user's text as it was typed, blanks included, while the code
    // handed on for checking is trimmed but not put in capitals.
    void theEmptyCardShowsTheMessageUnderItsField() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(QStringLiteral("en"));
        HomeRig rig;
        // Read after the language has been set to English, so that the expected message is in the
        // language of the page.
        rig.submitAnswer = l10n::AppLocalizations::of().communityInviteCodeNotFound();
        CommunityAlliancePage* page = rig.openBody();
        QVERIFY(rig.settled(page));
        page->show();
        auto* field =
            page->findChild<invite::InviteCodeField*>(QStringLiteral("community-mine-invite-field"));
        QVERIFY(field != nullptr);
        field->setText(QStringLiteral("  zzzzzzzz "));
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("community-mine-invite-submit")),
                          Qt::LeftButton);
        auto* message = page->findChild<QLabel*>(QStringLiteral("community-mine-invite-message"));
        QTRY_VERIFY(message->isVisibleTo(page));
        QCOMPARE(message->text(), *rig.submitAnswer);
        QCOMPARE(rig.submitted, QStringList{QStringLiteral("zzzzzzzz")});
        QCOMPARE(field->text(), QStringLiteral("  zzzzzzzz "));
        // Back to the top, so the picture starts with the head of the page wherever it had been
        // scrolled to.
        page->scrollArea()->verticalScrollBar()->setValue(0);
        QVERIFY(
            !test::saveProductScreenshot(*page, QStringLiteral("community/home-empty-card-error")).isEmpty());
    }

    // Uses the dialog directly with the options of the home. The clipboard holds a whole sentence,
    // from which the code alone is taken and put in capitals.
    void theHomeDialogImportsACodeAndIgnoresEnter() {
        std::optional<QString> clipboard = QStringLiteral("快来加入：ab3k7mqz 书院");
        bool closed = false;
        CommunityInviteCodeDialogOptions options;
        options.confirmLabel = l10n::AppLocalizations::of().communityOpenAction();
        // With this off, Enter in the field must not close the dialog; the test sends the key
        // while a complete code is in the field.
        options.enterConfirms = false;
        CommunityInviteCodeDialog dialog(
            QString(),
            [&clipboard]() -> QCoro::Task<std::optional<QString>> {
                std::optional<QString> text = clipboard;
                co_return text;
            },
            [&closed](std::optional<QString>) { closed = true; }, options);
        test::run(dialog.importFromClipboard());
        QCOMPARE(dialog.field()->text(), QStringLiteral("AB3K7MQZ"));
        // The code has eight characters, so position 8 is the end of the text, ready for further
        // typing.
        QCOMPARE(dialog.field()->cursorPosition(), 8);
        // An empty clipboard must leave the code imported before untouched.
        clipboard.reset();
        test::run(dialog.importFromClipboard());
        QCOMPARE(dialog.field()->text(), QStringLiteral("AB3K7MQZ"));
        QTest::keyClick(dialog.field(), Qt::Key_Return);
        QVERIFY(!closed);
        auto* open = dialog.findChild<QPushButton*>(QStringLiteral("community-invite-code-join"));
        QCOMPARE(open->text(), options.confirmLabel);
        QVERIFY(dialog.findChild<QToolButton*>() == nullptr);
    }

    // Compares two homes, each with its own server: a guest is sent to sign in and sees no
    // announcement button, while a signed-in user whose channel reports canPost gets both the
    // editor route and the button.
    void createAndTheAnnouncementButton() {
        HomeRig rig;
        CommunityHomePage* home = rig.openHome();
        home->create();
        // The route named here is the create page, so the user returns there after signing in
        // rather than to the home.
        QCOMPARE(rig.logins, QStringList{QStringLiteral("/community-add-edit")});
        // Signed out the channel is never asked: no button.
        QVERIFY(!home->announcementButton()->isVisibleTo(home));

        HomeRig signedIn;
        signedIn.server.respond(
            QStringLiteral("GET"), QStringLiteral("/social/forum/platform"),
            [](const auto&, int) {
                return FakeSocialServer::ok({{"item", {{"id", "platform"}}}, {"canPost", true}});
            },
            FakeSocialServer::Access::signedIn);
        signedIn.server.respond(
            QStringLiteral("POST"), QStringLiteral("/social/forum/platform/articles"),
            [](const auto&, int) {
                // The delay keeps the request open long enough for the test to see the sending
                // state; an immediate reply could end it between two looks.
                return FakeSocialServer::delayed(FakeSocialServer::error(400, "x", "发布失败"),
                                                 std::chrono::milliseconds(300));
            },
            FakeSocialServer::Access::signedIn);
        // Before openHome, so that the home asks for the channel as a signed-in user from the
        // start.
        signedIn.signIn();
        CommunityHomePage* page = signedIn.openHome();
        QSignalSpy channel(page, &CommunityHomePage::channelSettled);
        QVERIFY(channel.wait(10000));
        page->show();
        QVERIFY(page->announcementButton()->isVisibleTo(page));
        QVERIFY(page->announcementButton()->isEnabled());
        page->create();
        QCOMPARE(signedIn.pushed.back().name, QStringLiteral("community-add-edit"));
        // While sending: disabled with a spinner; a blank failure message shows the retry title.
        ForumArticleDraft draft;
        draft.title = QStringLiteral("公告");
        draft.content = QStringLiteral("内容");
        signedIn.announcement = draft;
        // Created before the click so that the end of the publishing cannot be missed.
        QSignalSpy published(page, &CommunityHomePage::publishSettled);
        QTest::mouseClick(page->announcementButton(), Qt::LeftButton);
        QTRY_VERIFY(page->isPublishing());
        QVERIFY(!page->announcementButton()->isEnabled());
        QVERIFY(published.wait(10000));
        QVERIFY(page->announcementButton()->isEnabled());
        // The reply carries a message of its own, yet the snack is the localized title for a
        // refused request, a blank, and its advice.
        QCOMPARE(signedIn.snacks, QStringList{l10n::AppLocalizations::of().socialErrorRefusedTitle() + u' ' + l10n::AppLocalizations::of().socialErrorRefusedAdvice()});
    }

    // The content is at most 1200 wide with at least 16 on both sides: 1600 leaves (1600 - 1200) /
    // 2 = 200, 1232 leaves exactly 16, and 900 falls back to the minimum of 16.
    void theContentIsCentredAndClearsTheBars_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("side");
        QTest::newRow("narrow") << 900 << 16;
        QTest::newRow("exactly 1232") << 1232 << 16;
        QTest::newRow("wide") << 1600 << 200;
    }
    void theContentIsCentredAndClearsTheBars() {
        QFETCH(int, width);
        QFETCH(int, side);
        HomeRig rig;
        QWidget shell;
        // Gives the shell a bottom bar of 56, which the body has to clear by another 24. As a
        // child of the shell, the scope is deleted with it.
        auto* scope = new app::ShellChromeScope(&shell, 56);
        CommunityAlliancePage* page = rig.openBody();
        page->setParent(&shell);
        // A visible scroll bar would take width from the content and shift the margins, which here
        // should depend on the given width alone.
        page->scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        shell.resize(width, 900);
        page->setGeometry(0, 0, width, 900);
        shell.show();
        QVERIFY(rig.settled(page));
        QTRY_COMPARE(page->contentMargins().left(), side);
        QCOMPARE(page->contentMargins().right(), side);
        QCOMPARE(page->contentMargins().top(), int(std::lround(controls::glassTopBarOffset({}))) + 10);
        QCOMPARE(page->contentMargins().bottom(), 56 + 24);
        // The margin follows the taller bar within the call, from 56 + 24 = 80 to 80 + 24 = 104.
        scope->setBottomOverlap(80);
        QCOMPARE(page->contentMargins().bottom(), 80 + 24);
        // The rig owns the page through its unique_ptr, and the shell, declared later, is
        // destroyed first. If the page were still its child, it would be deleted twice.
        page->setParent(nullptr);
    }

    // Clicked without sign-in and without waiting for the load: the way to the directory must not
    // depend on either.
    void theSearchButtonOpensTheDirectory() {
        HomeRig rig;
        CommunityHomePage* home = rig.openHome();
        QTest::mouseClick(home->findChild<QToolButton*>(QStringLiteral("community-home-search-button")),
                          Qt::LeftButton);
        QCOMPARE(rig.pushed.back().name, QStringLiteral("community-search"));
        QCOMPARE(rig.pushed.back().query, (QList<std::pair<QString, QString>>{{"tab", "directory"}}));
    }

    // Shows a private academy with a blank description and four people without avatars, so no
    // picture has to be fetched for the screenshot.
    void theHomeRendersSignedIn() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(QStringLiteral("en"));
        HomeRig rig;
        {
            std::lock_guard guard(rig.listing.lock);
            rig.listing.recommended = academiesJson(QStringLiteral("r"), 4);
            rig.listing.mine =
                json::Json::array({academyJson(QStringLiteral("m1"), false, QStringLiteral("   "))});
            rig.listing.members.insert(QStringLiteral("m1"),
                                       json::Json::array({memberJson("p1", false), memberJson("p2", false),
                                                          memberJson("p3", false), memberJson("p4", false)}));
        }
        rig.signIn();
        CommunityHomePage* home = rig.openHome();
        home->resize(1000, 1500);
        home->show();
        QVERIFY(rig.settled(home->body()));
        // The people arrive after the main load has settled. The viewer is u1, who is not among
        // the four, so all of them remain.
        QTRY_COMPARE(home->body()->people().size(), 4);
        QVERIFY(!test::saveProductScreenshot(*home, QStringLiteral("community/home-signed-in")).isEmpty());
    }

    void theAcademyCardShowsBadgeAndPlaceholder_data() {
        QTest::addColumn<bool>("isPublic");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<QString>("shown");  // empty: the no-description text
        QTest::newRow("public") << true << "  共读长篇 " << false << "共读长篇";
        QTest::newRow("private, three blanks") << false << "   " << true << "";
    }
    // Checks the texts a card is given, without building a widget. A private academy gets a badge,
    // and a description of blanks alone counts as none.
    void theAcademyCardShowsBadgeAndPlaceholder() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        QFETCH(bool, isPublic);
        QFETCH(QString, description);
        QFETCH(bool, badge);
        QFETCH(QString, shown);
        CommunityListItem academy;
        academy.name = QStringLiteral("星河书院");
        academy.isPublic = isPublic;
        academy.description = description;
        academy.memberCount = 1234567;
        const CommunityAcademyCardTexts texts = communityAcademyCardTexts(academy);
        QCOMPARE(texts.badge.isEmpty(), !badge);
        QCOMPARE(texts.description,
                 shown.isEmpty() ? l10n::AppLocalizations::of().communityNoDescription() : shown);
        // English grouping separates the thousands with commas; only the start is compared, as the
        // word after the number belongs to the translation.
        QVERIFY2(texts.members.startsWith(QStringLiteral("1,234,567 ")), qPrintable(texts.members));
    }

    // The counterpart to the test with 40 academies: the server claims the 12 it lists, the first
    // load has shown them all, and so there is nothing further to shuffle in.
    void threePeopleShuffleOnlyWithMore() {
        HomeRig rig;
        {
            std::lock_guard guard(rig.listing.lock);
            rig.listing.members.insert(
                QStringLiteral("r1"),
                json::Json::array({memberJson("p1"), memberJson("p2"), memberJson("p3")}));
        }
        CommunityAlliancePage* page = rig.openBody();
        QSignalSpy people(page, &CommunityAlliancePage::peopleSettled);
        QVERIFY(people.wait(10000));
        QCOMPARE(page->people().size(), 3);
        QVERIFY(!page->peopleHasMore());
        QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("community-meet-people-shuffle"))
                     ->isVisibleTo(page));
        QCOMPARE(page->visiblePeople().size(), 3);
    }

    // Covers the page of one's own academies: empty for a guest, at most fifty rows for a user,
    // and a click on a card leading to its detail page.
    void minePageListsTheFirstFifty() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(QStringLiteral("en"));
        HomeRig rig;
        // Builds a new page at each call. The guest and the signed-in user therefore get separate
        // pages, each loading with the session as it is at that moment.
        const auto open = [&rig] {
            CommunityMineServices services;
            services.repository = rig.repository;
            services.page.openRoute = [&rig](const QString& name, const QHash<QString, QString>& path,
                                             const QList<std::pair<QString, QString>>& query) {
                rig.pushed.push_back({name, path, query});
            };
            auto page = std::make_unique<CommunityMinePage>(std::move(services));
            page->resize(720, 900);
            return page;
        };
        // Signed out: the empty row, not an error.
        std::unique_ptr<CommunityMinePage> guest = open();
        QTRY_VERIFY(!guest->isLoading());
        QVERIFY(guest->findChild<QWidget*>(QStringLiteral("community-mine-empty"))->isVisibleTo(guest.get()));
        QVERIFY(!test::saveProductScreenshot(*guest, QStringLiteral("community/mine-empty")).isEmpty());

        {
            std::lock_guard guard(rig.listing.lock);
            json::Json sixty = academiesJson(QStringLiteral("m"), 60);
            // Index 1 is m2, the card clicked at the end; being private with a blank description,
            // it also shows the badge and the placeholder text in the screenshot.
            sixty[1] = academyJson(QStringLiteral("m2"), false, QStringLiteral("   "));
            rig.listing.mine = sixty;
        }
        rig.signIn();
        std::unique_ptr<CommunityMinePage> page = open();
        QTRY_VERIFY(!page->isLoading());
        // The server sent all sixty, so the cut to fifty happens on the client.
        QCOMPARE(page->list()->academies()->rowCount(), 50);
        page->show();
        QVERIFY(!test::saveProductScreenshot(*page, QStringLiteral("community/mine")).isEmpty());
        // The cards are rows of an item view and not widgets of their own, so the click goes to
        // the viewport at the middle of the card's rectangle. The page is shown beforehand so that
        // the rows have been laid out.
        QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {},
                          page->list()->cardRect(QStringLiteral("m2")).center());
        QCOMPARE(rig.pushed.back().name, QStringLiteral("community-detail"));
        QCOMPARE(rig.pushed.back().path.value(QStringLiteral("id")), QStringLiteral("m2"));
    }
};

// Makes the class known to the shared test registry. Since the class with Q_OBJECT is declared in
// a source file, its generated moc code has to be included after it.
QUILLORY_TEST_CLASS(CommunityHomePageTest)
#include "community_home_page_test.moc"

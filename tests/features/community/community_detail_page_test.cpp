/*
 * Drives the community detail page and its dialogs, sheets and member list through Qt Test, mostly
 * against a scripted HTTP server. DetailRig holds the server, the records it answers with, the
 * repository and every recorder that the page's callbacks write to; a test adjusts those fields,
 * opens the page, waits for the load and then compares what was shown, requested, pushed or
 * snacked. The server's handlers read the rig's records at the moment of a request, so changing a
 * record between two loads changes what the second load sees. Rows for the table-driven slots come
 * from the matching _data slots, and the language is fixed to English around each run. Tests that
 * show a window also write a product screenshot and require that a path comes back.
 */
#include "test_registry.h"

#include "../message/fake_message_repository.h"
#include "../story/workspace/workspace_fixture.h"
#include "fake_social_server.h"
#include "local_http_server.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_locations.h"

#include "features/community/application/community_membership_revision.h"
#include "features/community/data/quillory_community_repository.h"
#include "features/community/data/quillory_forum_repository.h"
#include "features/community/domain/community_membership_policy.h"
#include "features/community/presentation/community_detail_frame.h"
#include "features/community/presentation/community_detail_page.h"
#include "features/community/presentation/community_invite_code_dialog.h"
#include "features/community/presentation/community_members_grid.h"
#include "features/community/presentation/community_members_list.h"
#include "features/community/presentation/community_work_reason_dialog.h"
#include "features/community/presentation/submit_work_picker_sheet.h"
#include "features/message/application/message_unread_notifier.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "features/story/data/story_publication_store.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shared/assets/app_asset_store.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/images/image_loader.h"
#include "shell/app_panel.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <deque>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace community_detail_page_test {

// One recorded call of the page's push callback: route name, path parameters and query. The query
// is a list of pairs, so comparing it also checks the order of the parameters.
struct Pushed {
    QString name;
    QHash<QString, QString> path;
    QList<std::pair<QString, QString>> query;
};

// Work tabs answering at once: their ids and reviewer flag as shown, or the failure scripted.
class ScriptedWorkTabs final : public CommunityWorkTabs {
public:
    // The two labels are made without a parent. The page is expected to put them in its tab stack,
    // which then owns them as Qt children; theWorkTabsLoadWithThePage checks that they end up
    // there. The log is shared with the test, so it can still be read whatever happens to this
    // object.
    ScriptedWorkTabs(std::shared_ptr<QStringList> log, bool failing)
        : log_(std::move(log)), failing_(failing), works_(new QLabel), featured_(new QLabel) {}
    QWidget* worksTab() const override { return works_; }
    QWidget* featuredTab() const override { return featured_; }
    // The call is logged before the scripted failure, so a failing fetch still leaves its line.
    // Because this is a coroutine, the exception is stored in the task and comes out where the
    // caller awaits it, not at the call itself.
    QCoro::Task<std::function<void(bool)>> fetch(QString communityId) override {
        log_->append(QStringLiteral("fetch ") + communityId);
        if (failing_) throw social::SocialApiException(QStringLiteral("store down"));
        // The returned function captures the shared log and not this, so it stays valid even if it
        // is called after the tabs object is gone.
        const std::shared_ptr<QStringList> log = log_;
        std::function<void(bool)> show = [log](bool reviewer) {
            log->append(reviewer ? QStringLiteral("reviewer") : QStringLiteral("viewer"));
        };
        co_return show;
    }

private:
    std::shared_ptr<QStringList> log_;
    bool failing_;
    QWidget* works_;
    QWidget* featured_;
};

// The page over academy "c1" served by the scripted server, or the development seed.
struct DetailRig {
    // Builds the chain from server to repository and scripts the default answers. The handlers
    // capture this, so a rig has to stay at one address for its whole life. With mock true the
    // repository is put in mock mode, and tests then open a seed id in place of c1.
    explicit DetailRig(bool mock = false)
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(std::make_shared<QuilloryCommunityRepository>(client, social::SocialMockMode{mock})) {
        // The record is read when the request comes, not when the route is set up. That is what
        // lets a test edit academy after the first load and call loadData() to see the effect; the
        // same holds for policy below.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id"),
                       [this](const FakeSocialServer::Request&, int) { return FakeSocialServer::item(academy); });
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id/policy-snapshot"),
                       [this](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(policy); });
        // An empty first page by default. The members tab test registers its own answer for this
        // route before it opens the page.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id/members"),
                       [](const FakeSocialServer::Request&, int) {
                           return FakeSocialServer::items(json::Json::array(), 0, 1, 50);
                       });
        server.respond(QStringLiteral("PUT"), QStringLiteral("/community/:id"),
                       [](const FakeSocialServer::Request& request, int) {
                           // Echoes the three cover fields just as the request sent them, nulls
                           // included, so the header shown after a save reflects what the page
                           // wrote. The rig's academy record is left alone: a later load would
                           // still answer the old cover.
                           json::Json saved{{"id", "c1"}, {"name", "星河书院"}};
                           for (const char* key : {"coverSource", "coverId", "coverUrl"}) saved[key] = request.body[key];
                           return FakeSocialServer::item(saved);
                       },
                       FakeSocialServer::Access::signedIn);
        // Both actions simply succeed and do not touch academy. A test that wants the reload after
        // a join or leave to show a new membership has to change academy["isMember"] itself, as
        // leavingRaisesTheRevisionAndReloads does before it presses.
        for (const char* action : {"/community/:id/join", "/community/:id/leave"}) {
            server.respond(
                QStringLiteral("POST"), QString::fromLatin1(action),
                [](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(); },
                FakeSocialServer::Access::signedIn);
        }
    }

    // Clears the recorded requests after signing in, so the counts that tests take afterwards
    // start with the page's own traffic. A test that needs earlier requests kept has to sign in
    // through the server directly, as signingInOnThePageReloadsIt does.
    void signIn(const QString& user = QStringLiteral("owner")) {
        server.signIn(*session.controller, user);
        server.clearRequests();
    }

    // Fields copied into the services here must be set before the call: workspace, forum,
    // workTabs, pictures, unread, inviteCode and inviterCode. The scripted answers nextBackground,
    // uploadAnswer, pickAnswer and codeAnswer are read through this when the page asks, so they
    // may be set or changed later. The rig owns the page; the returned pointer is good until the
    // rig dies or open() is called again.
    CommunityDetailPage* open(CommunityDetailPageTab tab = CommunityDetailPageTab::activity,
                              const QString& id = QStringLiteral("c1")) {
        CommunityDetailServices services;
        services.page.snack = [this](const QString& text) { snacks.append(text); };
        services.repository = repository;
        services.session = session.controller;
        services.unread = unread;
        services.pictures = pictures;
        services.push = [this](const QString& name, const QHash<QString, QString>& path,
                               const QList<std::pair<QString, QString>>& query) { pushed.push_back({name, path, query}); };
        services.go = [this](const QString& location) { went.append(location); };
        // Text and button label are joined with " | " into one snack entry, so a single comparison
        // covers both. The action is kept rather than run, and the test runs it to stand for a
        // press.
        services.snackWithAction = [this](const QString& text, const QString& label, std::function<void()> action) {
            snacks.append(text + QStringLiteral(" | ") + label);
            snackAction = std::move(action);
        };
        services.chooseHeaderBackground = [this](QWidget*, CommunityHeaderBackground)
            -> QCoro::Task<std::optional<CommunityHeaderBackground>> {
            // The field is copied, not consumed, so the same answer is given to each later
            // question until the test changes it. An empty optional stands for a sheet closed
            // without a choice. The pick, upload and code callbacks below work the same way.
            std::optional<CommunityHeaderBackground> answer = nextBackground;
            co_return answer;
        };
        services.workspace = workspace;
        services.pickWork = [this](QWidget*, std::vector<library::NouvraWork> works)
            -> QCoro::Task<std::optional<QString>> {
            // Keeps the last list of works the page offered, which is how a test sees that
            // unpublished works were left out without opening the real sheet.
            offered = works;
            std::optional<QString> answer = pickAnswer;
            co_return answer;
        };
        services.uploadCoverFile = [this](QString path) -> QCoro::Task<std::optional<QString>> {
            // The path is recorded before the answer is given, so an upload that yields nothing is
            // still visible as an attempt.
            uploadedPaths.append(path);
            std::optional<QString> answer = uploadAnswer;
            co_return answer;
        };
        // Only tests that set a forum repository get the forum services. For the others
        // services.forum keeps its default state, and the page must open without it.
        if (forum) {
            services.forum.repository = forum;
            services.forum.editArticle = [this](QWidget*, ForumArticleDraft draft, bool)
                -> QCoro::Task<std::optional<ForumArticleDraft>> {
                // Records the draft the page prepared and answers no article, as if the editor had
                // been closed. The test can then check the draft's target forum without anything
                // being posted.
                composed.push_back(draft);
                co_return std::nullopt;
            };
        }
        services.inviteCode = inviteCode;
        services.inviterCode = inviterCode;
        services.openLogin = [this] { ++logins; };
        services.askInviteCode = [this](QWidget*, QString prefill) -> QCoro::Task<std::optional<QString>> {
            asked.append(prefill);
            std::optional<QString> answer = codeAnswer;
            co_return answer;
        };
        services.workTabs = workTabs;
        page = std::make_unique<CommunityDetailPage>(std::move(services), id, tab);
        // A fixed size keeps the geometry checks and screenshots comparable; for example the error
        // block is later expected to be wider than 600 of these 720 pixels.
        page->resize(720, 900);
        return page.get();
    }

    // Runs the event loop until the page stops loading and returns false on a timeout, so callers
    // wrap it in QVERIFY. It returns at once if no load is under way: after an action that starts
    // a load later, wait for an effect of that load instead, such as a request count or the shown
    // state.
    bool settle() {
        return QTest::qWaitFor([this] { return !page->isLoading(); });
    }

    // Searches the whole tree under the page by object name and gives null when there is no child
    // of that name and type. Some tests rely on the null to show that a widget was never made.
    template <class T = QWidget>
    T* child(const QString& name) const {
        return page->findChild<T*>(name);
    }

    // The default viewer's academy: already a member and the owner. The description has blanks at
    // both ends so that the header test can see them trimmed, and the invite code is empty so that
    // an invite entry in the menu has to come from the viewer's role.
    json::Json academy{
        {"id", "c1"},       {"name", "星河书院"}, {"ownerId", "owner"}, {"isPublic", true},
        {"isMember", true}, {"memberCount", 128}, {"articleCount", 36}, {"description", "  每周一次共读。  "},
        {"inviteCode", ""}};
    // Matches the default sign-in "owner", both by user id and by role, with the rights to post,
    // submit and edit. Tests for other viewers replace the whole object or set single keys before
    // a load.
    json::Json policy{{"actor", {{"userId", "owner"}, {"communityRole", "owner"}}},
                      {"permissions", {{"canPost", true}, {"canSubmitWork", true}, {"canEditCommunity", true}}}};
    // The order of these members matters. Members are built from top to bottom, and the
    // constructor makes the session from the server, the client from the session and the
    // repository from the client.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryCommunityRepository> repository;
    // Does not own the notifier. A test that sets it declares its notifier before the rig, so that
    // the page is destroyed first.
    QPointer<message::MessageUnreadNotifier> unread;
    // Built-in pictures come from the built asset folder. The loader is null, so a test whose
    // cover is an online picture has to supply one before open().
    cards::CommunityHeaderPictureSources pictures{
        nullptr, std::make_shared<assets::FolderAppAssetStore>(test::builtAssetFolder())};
    QStringList snacks;
    QStringList went;
    std::function<void()> snackAction;
    std::vector<Pushed> pushed;
    std::optional<CommunityHeaderBackground> nextBackground;
    std::optional<QString> uploadAnswer;
    QStringList uploadedPaths;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    std::vector<library::NouvraWork> offered;
    std::optional<QString> pickAnswer;
    std::shared_ptr<ForumRepository> forum;
    std::vector<ForumArticleDraft> composed;
    std::optional<QString> inviteCode;
    std::optional<QString> inviterCode;
    int logins = 0;
    QStringList asked;
    std::optional<QString> codeAnswer;
    CommunityWorkTabsFactory workTabs;
    // Declared after everything it uses, so it is destroyed first: its callbacks capture the rig
    // and write into the fields above.
    std::unique_ptr<CommunityDetailPage> page;

    // A signed-in viewer of an academy they have not joined.
    void asVisitor(const char* joinType, bool isPublic, bool canJoin = true) {
        // Call this before open(). The policy is replaced as a whole, which drops the default
        // owner role and rights and leaves canJoin as the only permission given. The academy still
        // belongs to "owner", so the reader does not count as its owner by id.
        academy["isMember"] = false;
        academy["joinType"] = joinType;
        academy["isPublic"] = isPublic;
        policy = {{"actor", {{"userId", "reader"}}}, {"permissions", {{"canJoin", canJoin}}}};
        signIn(QStringLiteral("reader"));
    }
    // Every join request sent so far, in the order of arrival, so that front() is the automatic or
    // first one and back() the latest.
    QList<FakeSocialServer::Request> joins() const {
        return server.requestsTo(QStringLiteral("POST"), QStringLiteral("/community/c1/join"));
    }
    // Counts reads of the academy record alone, not of its snapshot or members. As a successful
    // load reads the record once, this is the number of loads: 1 after opening, 2 after one
    // reload.
    int reads() const {
        return int(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/c1")).size());
    }
    // Checks that a user could really press the button before it clicks. QVERIFY returns only from
    // this helper, so after a failed check the calling test is marked as failed but runs on
    // without the click. isVisibleTo() makes the check work for pages that were never shown.
    void press() {
        QVERIFY(page->membershipButton()->isVisibleTo(page.get()));
        QVERIFY(page->membershipButton()->isEnabled());
        QTest::mouseClick(page->membershipButton(), Qt::LeftButton);
    }
};

// Goes through fromJson, so the sample members are parsed in the same way as a server answer,
// dates and nested nickname included.
CommunityMemberItem memberOf(const char* userId, const char* role, const char* joined, int works, int fans) {
    return CommunityMemberItem::fromJson(json::Json{{"userId", userId},
                                                    {"role", role},
                                                    {"joinedAt", joined},
                                                    {"workCount", works},
                                                    {"followerCount", fans},
                                                    {"user", {{"nickname", std::string("读者 ") + userId}}}});
}

// The values are picked so that each filter gives a different order. e1 and co tie on 4 works and
// differ in role and followers; m1 has followers but no work; m2 has one work but no followers.
// The join dates run m1, e1, m2, co, owner from newest to oldest, which matches neither the list
// below nor the order by works.
QList<CommunityMemberItem> sampleMembers() {
    return {memberOf("m1", "member", "2026-03-01T08:00:00Z", 0, 3),
            memberOf("e1", "editor", "2026-02-01T08:00:00Z", 4, 1),
            memberOf("owner", "owner", "2026-01-05T08:00:00Z", 9, 80),
            memberOf("co", "owner", "2026-01-09T08:00:00Z", 4, 20),
            memberOf("m2", "member", "2026-01-20T08:00:00Z", 1, 0)};
}

// Keeps the order of the entries, so comparing the keys checks the menu's order as well as its
// content.
QStringList keysOf(const std::vector<CommunityOverflowEntry>& entries) {
    QStringList keys;
    for (const CommunityOverflowEntry& entry : entries) keys.append(entry.key);
    return keys;
}

}  // namespace community_detail_page_test

using namespace community_detail_page_test;

// Test slots share nothing through this object but the language. The membership revision is
// reached through a free function and outlives a rig, so tests read its value first and compare
// with that, never with a fixed number.
class CommunityDetailPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after every test function and every data row, also
    // when one fails. Texts asked for inside a test body are therefore English; the _data slots
    // run before init() and must not fetch texts.
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    // Separates two cases that look alike. While no record is there, the bar shows the general
    // title; once a record with an empty name has loaded, the title is empty and does not fall
    // back to the general one.
    void theTitleBeforeTheLoadAndForAnEmptyName() {
        DetailRig rig;
        rig.academy["name"] = "";
        rig.signIn();
        rig.open();
        // No event loop has run since open(), so the first answer cannot have arrived and the page
        // must still be in its loading state, without an action button.
        QCOMPARE(rig.page->appBar()->title(), l10n::AppLocalizations::of().communityDetailTitle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("loading"));
        QVERIFY(rig.page->primaryAction() == nullptr);
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("loaded"));
        QCOMPARE(rig.page->appBar()->title(), QString());
    }

    void theFiveRequestsGoTogetherAndShowTheHeader() {
        DetailRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        // Exactly one request for each path: a second one would mean that a part of the page loads
        // on its own as well as with the others.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/c1")).size(), 1);
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/c1/policy-snapshot")).size(), 1);
        const auto members = rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/c1/members"));
        QCOMPARE(members.size(), 1);
        // The members are asked for in one page of 50.
        QCOMPARE(members[0].queryValue(QStringLiteral("take")), std::optional<QString>(QStringLiteral("50")));
        // The record's description has two blanks before and after the sentence; the label must
        // show only the sentence.
        QCOMPARE(rig.child<cards::ElidedLabel>(QStringLiteral("community-detail-description"))->text(),
                 QStringLiteral("每周一次共读。"));
        QVERIFY(rig.child<cards::ElidedLabel>(QStringLiteral("community-detail-meta"))->text().contains(u" · "));
    }

    void theWorkTabsLoadWithThePage_data() {
        QTest::addColumn<bool>("failing");
        QTest::addColumn<bool>("reviewer");
        QTest::newRow("reviewer") << false << true;
        QTest::newRow("viewer") << false << false;
        // The failing row asks for a reviewer too, but the expected log then has no viewer line,
        // because the function that takes the flag is never returned.
        QTest::newRow("the store fails") << true << true;
    }
    // The two work pages are read with the other parts; their failure is the page's, and the
    // snapshot says whether a reviewer looks.
    void theWorkTabsLoadWithThePage() {
        QFETCH(bool, failing);
        QFETCH(bool, reviewer);
        DetailRig rig;
        // The default policy has no such permission. Setting it to false in the viewer row shows
        // that an explicit refusal is respected.
        rig.policy["permissions"]["canReviewSubmission"] = reviewer;
        const auto log = std::make_shared<QStringList>();
        // Logs "placed" only if the page passes both its scroll area and a reload function. The
        // factory runs inside open(), which is why this line comes before the fetch in the
        // expected log.
        rig.workTabs = [log, failing](CommunityWorkTabsContext context) {
            log->append(context.scroll != nullptr && context.reload ? QStringLiteral("placed")
                                                                    : QStringLiteral("bare"));
            return std::make_unique<ScriptedWorkTabs>(log, failing);
        };
        rig.signIn();
        CommunityDetailPage* page = rig.open(CommunityDetailPageTab::works);
        QVERIFY(rig.settle());
        QCOMPARE(page->shownState(), failing ? QStringLiteral("error") : QStringLiteral("loaded"));
        // Traced for the three rows: reviewer gives placed, fetch c1, reviewer; viewer gives
        // placed, fetch c1, viewer; the failing store gives placed, fetch c1 and stops there.
        // Comparing the whole list also rules out a second fetch or a flag shown twice.
        QStringList expected{QStringLiteral("placed"), QStringLiteral("fetch c1")};
        if (!failing) expected.append(reviewer ? QStringLiteral("reviewer") : QStringLiteral("viewer"));
        QCOMPARE(*log, expected);
        auto* pages = rig.child<QStackedWidget>(QStringLiteral("community-detail-tab-pages"));
        // The stack is indexed by the tab's enum value, so the order of the enum and the order of
        // the pages must stay the same. The scripted tabs hold their places even when their load
        // failed.
        QCOMPARE(pages->widget(int(CommunityDetailPageTab::works)), page->workTabs()->worksTab());
        QCOMPARE(pages->widget(int(CommunityDetailPageTab::featured)), page->workTabs()->featuredTab());
        // With work tabs supplied, the page must not make its own empty placeholder for the works
        // tab.
        QCOMPARE(rig.child<QWidget>(QStringLiteral("community-works-empty")), nullptr);
    }

    void signingInOnThePageReloadsIt() {
        DetailRig rig;
        rig.open();
        QVERIFY(rig.settle());
        const auto reads = [&rig] {
            return rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/c1")).size();
        };
        QCOMPARE(reads(), 1);
        // Signs in through the server rather than the rig, because the rig's helper would clear
        // the requests and with them the first read that is counted here.
        rig.server.signIn(*rig.session.controller, QStringLiteral("owner"));
        // The reload starts by itself after the session changes, so the test waits for the second
        // read to appear. settle() alone could return before the reload has begun. The count is
        // compared once more at the end to show that one sign-in causes one reload.
        QTRY_COMPARE(reads(), 2);
        QVERIFY(rig.settle());
        QCOMPARE(reads(), 2);
    }

    void aFailedReloadKeepsTheActions() {
        DetailRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        QVERIFY(rig.page->primaryAction() != nullptr);
        // Reads are tried three times.
        for (int call = 2; call <= 4; ++call) {
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/:id"), call,
                              FakeSocialServer::error(500, "server_error", "boom"));
        }
        test::run(rig.page->loadData());
        QCOMPARE(rig.page->shownState(), QStringLiteral("error"));
        // The error is shown while the academy from the first load is kept, which is why the post
        // button, the menu and the name are all still there. Compare
        // theFirstLoadFailingShowsTheRetry, where nothing had been loaded and these are missing.
        QVERIFY(rig.child<QWidget>(QStringLiteral("community-detail-error"))->isVisibleTo(rig.page.get()));
        QVERIFY(rig.page->primaryAction() != nullptr);
        QVERIFY(rig.child<QWidget>(QStringLiteral("community-detail-menu"))->isVisibleTo(rig.page.get()));
        QCOMPARE(rig.page->academy()->name, QStringLiteral("星河书院"));
    }

    void theFirstLoadFailingShowsTheRetry() {
        const test::ScopedProductLook look;
        DetailRig rig;
        // All three tries of the first load fail, and no more than that, so that the load started
        // by the retry button can succeed.
        for (int call = 1; call <= 3; ++call) {
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/:id"), call,
                              FakeSocialServer::error(500, "server_error", "boom"));
        }
        rig.signIn();
        rig.open();
        rig.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.page.get()));
        // The load is still busy with its tries when the window appears, which gives the chance to
        // picture the loading state.
        QCOMPARE(rig.page->shownState(), QStringLiteral("loading"));
        QVERIFY(!test::saveProductScreenshot(*rig.page, QStringLiteral("community/detail-loading")).isEmpty());
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("error"));
        // With no record there is nothing to act on, so neither the action button nor the menu may
        // be offered.
        QVERIFY(rig.page->primaryAction() == nullptr);
        QVERIFY(!rig.child<QWidget>(QStringLiteral("community-detail-menu"))->isVisibleTo(rig.page.get()));
        // The error block gets its width in a later layout pass, hence the wait before the
        // screenshot.
        QTRY_VERIFY(rig.child<QWidget>(QStringLiteral("community-detail-error"))->width() > 600);
        QVERIFY(!test::saveProductScreenshot(*rig.page, QStringLiteral("community/detail-error")).isEmpty());
        rig.server.clearRequests();
        QTest::mouseClick(rig.page->findChild<QPushButton*>(QStringLiteral("community-state-action")),
                          Qt::LeftButton);
        // settle() may return at once if the click has not yet started the load, so the state is
        // waited for on the next line as well.
        QVERIFY(rig.settle());
        QTRY_COMPARE(rig.page->shownState(), QStringLiteral("loaded"));
    }

    // The rows show which fact gives which entry. The owner by id and the global admin get the
    // background and the console but no invite; a community role gives the invite; an elder gets
    // the console alone; a reviewer who is a member gets invite and console. An invite code gives
    // the invite even without a role, but a code made of blanks counts as none.
    void theOverflowFollowsTheViewer_data() {
        QTest::addColumn<QString>("ownerId");
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("globalAdmin");
        QTest::addColumn<bool>("elder");
        QTest::addColumn<QString>("permission");
        QTest::addColumn<QString>("inviteCode");
        QTest::addColumn<QStringList>("keys");
        // The full menu in its shown order, which needs the owner role: being owner by id alone
        // does not bring the invite entry.
        const QStringList all{"header-background", "invite", "console"};
        QTest::newRow("owner by id") << "u1" << "u1" << "" << false << false << "" << ""
                                     << QStringList{"header-background", "console"};
        QTest::newRow("owner by role") << "u9" << "u1" << "owner" << false << false << "" << "" << all;
        QTest::newRow("global admin") << "u9" << "u1" << "" << true << false << "" << ""
                                      << QStringList{"header-background", "console"};
        QTest::newRow("elder") << "u9" << "u1" << "" << false << true << "" << "" << QStringList{"console"};
        QTest::newRow("reviewer") << "u9" << "u1" << "member" << false << false << "canReviewSubmission" << ""
                                  << QStringList{"invite", "console"};
        QTest::newRow("member") << "u9" << "u1" << "member" << false << false << "" << "" << QStringList{"invite"};
        QTest::newRow("invite code only") << "u9" << "u1" << "" << false << false << "" << "ABCD2345"
                                          << QStringList{"invite"};
        QTest::newRow("nothing") << "u9" << "u1" << "" << false << false << "" << "  " << QStringList{};
    }
    void theOverflowFollowsTheViewer() {
        QFETCH(QString, ownerId);
        QFETCH(QString, actor);
        QFETCH(QString, role);
        QFETCH(bool, globalAdmin);
        QFETCH(bool, elder);
        QFETCH(QString, permission);
        QFETCH(QString, inviteCode);
        QFETCH(QStringList, keys);
        DetailRig rig;
        rig.academy["ownerId"] = ownerId.toStdString();
        rig.academy["inviteCode"] = inviteCode.toStdString();
        json::Json actorJson{{"userId", actor.toStdString()}, {"isGlobalAdmin", globalAdmin}, {"isElder", elder}};
        // An empty role is left out of the record instead of being sent as an empty string, so
        // those rows describe a viewer without any role. The permission is handled in the same
        // way.
        if (!role.isEmpty()) actorJson["communityRole"] = role.toStdString();
        json::Json permissions = json::Json::object();
        if (!permission.isEmpty()) permissions[permission.toStdString()] = true;
        rig.policy = json::Json{{"actor", actorJson}, {"permissions", permissions}};
        rig.signIn(actor);
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(keysOf(rig.page->overflowEntries()), keys);
        // The menu button itself is hidden when there would be nothing in it.
        QCOMPARE(rig.child<QWidget>(QStringLiteral("community-detail-menu"))->isVisibleTo(rig.page.get()),
                 !keys.isEmpty());
    }

    void theOverflowEntriesOpenTheirRoutes() {
        DetailRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        // The default viewer is owner by id and by role and so has all three entries: 0 is the
        // header background, 1 the invite and 2 the console. Entry 0 is not run here; header
        // changes have their own tests.
        const std::vector<CommunityOverflowEntry> entries = rig.page->overflowEntries();
        entries.at(1).action();
        entries.at(2).action();
        QCOMPARE(rig.pushed.size(), std::size_t(2));
        QCOMPARE(rig.pushed[0].name, QStringLiteral("invite-share"));
        // The invite page gets both the id and the name of the academy, in this order.
        QCOMPARE(rig.pushed[0].query, (QList<std::pair<QString, QString>>{{"communityId", "c1"}, {"communityName", "星河书院"}}));
        QCOMPARE(rig.pushed[1].name, QStringLiteral("community-console"));
        QCOMPARE(rig.pushed[1].path.value(QStringLiteral("id")), QStringLiteral("c1"));
    }

    // The owner has every right involved, so a missing button depends on the tab alone. An empty
    // name stands for no button at all: featured and members have none.
    void theActionFollowsTheTab_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("action");
        QTest::newRow("activity") << int(CommunityDetailPageTab::activity) << "community-post-fab";
        QTest::newRow("works") << int(CommunityDetailPageTab::works) << "community-submit-fab";
        QTest::newRow("featured") << int(CommunityDetailPageTab::featured) << "";
        QTest::newRow("members") << int(CommunityDetailPageTab::members) << "";
    }
    void theActionFollowsTheTab() {
        QFETCH(int, tab);
        QFETCH(QString, action);
        DetailRig rig;
        rig.signIn();
        rig.open(CommunityDetailPageTab(tab));
        QVERIFY(rig.settle());
        QCOMPARE(int(rig.page->currentTab()), tab);
        // Null when the tab has no action, which the next line turns into the empty string used in
        // the rows.
        QPushButton* shown = rig.page->primaryAction();
        QCOMPARE(shown != nullptr ? shown->objectName() : QString(), action);
    }

    void thePostActionSelectsTheActivityTab() {
        DetailRig rig;
        rig.signIn();
        // Starts on another tab on purpose. There is no forum repository here, so this shows that
        // the composer call moves to the activity tab even if no draft can be written.
        rig.open(CommunityDetailPageTab::featured);
        QVERIFY(rig.settle());
        test::run(rig.page->openPostComposer());
        QCOMPARE(rig.page->currentTab(), CommunityDetailPageTab::activity);
    }

    void theBadgeShowsTheUnreadCount_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("badge");
        QTest::newRow("none") << qint64(0) << "";
        QTest::newRow("one") << qint64(1) << "1";
        // A large count is written out in full: 120 gives "120", not a capped text.
        QTest::newRow("many") << qint64(120) << "120";
    }
    void theBadgeShowsTheUnreadCount() {
        QFETCH(qint64, count);
        QFETCH(QString, badge);
        auto messages = std::make_shared<message::test::FakeMessageRepository>();
        messages->autoAnswer = message::MessageUnreadState{count, 0, 0, 0};
        // Repository and notifier are declared before the rig and so outlive the page that listens
        // to them.
        message::MessageUnreadNotifier notifier;
        notifier.init(messages);
        DetailRig rig;
        rig.unread = &notifier;
        rig.signIn();
        rig.open();
        // The user is set after the page is open, so the badge has to follow the notifier's
        // change; it is not enough to read the count once when the page is built. The answer
        // arrives later, hence the waiting comparison below.
        notifier.setUserId(QStringLiteral("owner"));
        auto* bell = rig.child<CommunityImmersiveIcon>(QStringLiteral("community-detail-messages"));
        QTRY_COMPARE(bell->badgeText(), badge);
        bell->click();
        // The bell opens the message centre whatever the count is, also in the row without a
        // badge.
        QCOMPARE(rig.pushed.back().name, QStringLiteral("message-center"));
        // Stops the notifier while its repository and the page are still alive.
        notifier.dispose();
    }

    // The fade is offset / 56, limited to 1, and is stored only if it moved by at least a tenth or
    // reached an end. From 0.3, offset 19 gives 0.339, a move of 0.039, and is ignored; 22.5 gives
    // 0.402 and is stored. From 0.05 to 0 and from 0.95 to 1 the moves are small, but the ends
    // must be reached or the bar would stay slightly tinted. At 1.0 offset 90 gives 1 again, so
    // nothing changes.
    void theFadeKeepsOnlyTenthsOrTheEnds_data() {
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("stored");  // -1: kept
        QTest::newRow("small step") << 0.3 << 19.0 << -1.0;
        QTest::newRow("tenth") << 0.3 << 22.5 << 22.5 / 56;
        QTest::newRow("top") << 0.05 << 0.0 << 0.0;
        QTest::newRow("past the bar") << 0.95 << 200.0 << 1.0;
        QTest::newRow("same") << 1.0 << 90.0 << -1.0;
    }
    void theFadeKeepsOnlyTenthsOrTheEnds() {
        QFETCH(double, current);
        QFETCH(double, offset);
        QFETCH(double, stored);
        const std::optional<double> next = communityAppBarFadeStep(current, offset, kCommunityDetailToolbarHeight);
        // -1 can stand for "no new value" because a fade lies between 0 and 1.
        QCOMPARE(next.value_or(-1.0), stored);
    }

    void theBarFadesWithTheScroll() {
        // Declared before the rig, so the look is still in place while the page is being
        // destroyed. The other tests that take screenshots do the same.
        const test::ScopedProductLook look;
        DetailRig rig(true);
        rig.open(CommunityDetailPageTab::activity, QStringLiteral("seed-comm-1"));
        rig.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.page.get()));
        QVERIFY(rig.settle());
        // After the first frame the bar goes transparent at the top and hides its title.
        QTRY_COMPARE(rig.page->appBar()->progress(), 0.0);
        QVERIFY(!rig.page->appBar()->titleShown());
        QScrollBar* bar = rig.page->outerScroll()->verticalScrollBar();
        // 4 / 56 is about 0.07, less than a tenth, so the bar must not move. 300 is far past the
        // bar's height and gives the full 1.0, with the title shown.
        bar->setValue(4);
        QCOMPARE(rig.page->appBar()->progress(), 0.0);
        bar->setValue(300);
        QCOMPARE(rig.page->appBar()->progress(), 1.0);
        QVERIFY(rig.page->appBar()->titleShown());
        auto* tabs = rig.child<CommunitySegmentTabBar>(QStringLiteral("community-segment-tabs"));
        // After the scroll the tab bar sits directly under the app bar and does not leave with the
        // content.
        QCOMPARE(tabs->y(), kCommunityDetailToolbarHeight);
        QVERIFY(!test::saveProductScreenshot(*rig.page, QStringLiteral("community/detail-scrolled")).isEmpty());
    }

    void theSeedAcademyLoaded() {
        const test::ScopedProductLook look;
        DetailRig rig(true);
        rig.open(CommunityDetailPageTab::activity, QStringLiteral("seed-comm-1"));
        rig.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.page.get()));
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->headerBackground().kind, CommunityHeaderBackgroundKind::BuiltInImage);
        // A built-in picture keeps the ordinary icon colours.
        QVERIFY(!rig.page->appBar()->immersiveNow());
        auto* renderer = rig.child<cards::CommunityHeaderBackgroundRenderer>(
            QStringLiteral("community-detail-cover-background"));
        // The background is drawn once its picture is ready, and the bar turns transparent after
        // the first frame. Both are waited for, as the screenshot would otherwise catch a state in
        // between.
        QTRY_VERIFY(renderer->isSettled());
        QTRY_COMPARE(rig.page->appBar()->progress(), 0.0);
        QVERIFY(!test::saveProductScreenshot(*rig.page, QStringLiteral("community/detail-seed")).isEmpty());
    }

    void theSeedAcademyShowsItsForumAndThePostButtonWritesThere() {
        const test::ScopedProductLook look;
        DetailRig rig(true);
        // The forum has its own repository over the same client, also in mock mode, and must be
        // set before open() copies it into the services.
        rig.forum = std::make_shared<QuilloryForumRepository>(rig.client, social::SocialMockMode{true});
        rig.open(CommunityDetailPageTab::activity, QStringLiteral("seed-comm-1"));
        rig.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.page.get()));
        QVERIFY(rig.settle());
        CommunityForumActivityTab* forum = rig.page->forumTab();
        QVERIFY(forum != nullptr);
        // The forum loads separately from the page, so the page being settled does not mean that
        // the list is there yet.
        QTRY_COMPARE(forum->shownState(), QStringLiteral("list"));
        QVERIFY(forum->isVisibleTo(rig.page.get()));
        QVERIFY(forum->findChild<QWidget*>(QStringLiteral("community-forum-pinned-section"))->isVisibleTo(forum));
        QTRY_COMPARE(rig.page->appBar()->progress(), 0.0);
        QVERIFY(!test::saveProductScreenshot(*rig.page, QStringLiteral("community/detail-seed-forum")).isEmpty());
        // Leaves the activity tab first, so that the composer's return to it can be seen.
        rig.page->setCurrentTab(CommunityDetailPageTab::featured);
        test::run(rig.page->openPostComposer());
        QCOMPARE(rig.page->currentTab(), CommunityDetailPageTab::activity);
        // Exactly one draft was handed to the editor, and it is addressed to the forum that the
        // tab had loaded rather than to the academy's id.
        QCOMPARE(rig.composed.size(), std::size_t(1));
        QCOMPARE(rig.composed[0].forumId, forum->forum()->id);
    }

    // Three sources of the header background: no cover at all, a preset named in coverId, and a
    // picture named by coverUrl. The theme and the online picture use the immersive bar and icons;
    // the gradient does not.
    void theLoadedHeaderInEachLook_data() {
        QTest::addColumn<QString>("coverId");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("immersive");
        QTest::addColumn<QString>("shot");
        QTest::newRow("theme") << "" << false << true << "detail-theme";
        QTest::newRow("gradient") << "preset:gradient:gradient5" << false << false << "detail-gradient";
        QTest::newRow("online picture") << "" << true << true << "detail-online-picture";
    }
    void theLoadedHeaderInEachLook() {
        QFETCH(QString, coverId);
        QFETCH(bool, picture);
        QFETCH(bool, immersive);
        QFETCH(QString, shot);
        const test::ScopedProductLook look;
        test::LocalHttpServer pictures;
        pictures.route(QStringLiteral("GET"), QStringLiteral("/cover.png"), [](const test::LocalHttpServer::Request&) {
            // A picture whose colour changes across its width and height, so that cropping and
            // scaling can be judged in the screenshot, which one flat colour would hide.
            QImage image(320, 120, QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) image.setPixelColor(x, y, QColor(40 + x / 3, 90 + y, 150));
            }
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return test::LocalHttpServer::Response{200, bytes, "image/png"};
        });
        // The network manager, the loader and the local server all stand before the rig, so the
        // page that loads through them is destroyed before they are.
        QNetworkAccessManager network;
        images::ImageLoader loader(network, {}, QString());
        DetailRig rig;
        // open() copies the picture sources, so the loader has to be set by now.
        rig.pictures.loader = &loader;
        if (!coverId.isEmpty()) {
            rig.academy["coverSource"] = "custom";
            rig.academy["coverId"] = coverId.toStdString();
        }
        if (picture) {
            rig.academy["coverSource"] = "custom";
            rig.academy["coverUrl"] = (pictures.baseUrl().toString() + QStringLiteral("/cover.png")).toStdString();
        }
        rig.signIn();
        rig.open();
        rig.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.page.get()));
        QVERIFY(rig.settle());
        QTRY_COMPARE(rig.page->appBar()->progress(), 0.0);
        QCOMPARE(rig.page->appBar()->immersiveNow(), immersive);
        // The bar and its icons have to agree; icons in the wrong mode would be hard to see
        // against the background.
        QCOMPARE(rig.child<CommunityImmersiveIcon>(QStringLiteral("community-detail-messages"))->isImmersive(), immersive);
        auto* renderer = rig.child<cards::CommunityHeaderBackgroundRenderer>(
            QStringLiteral("community-detail-cover-background"));
        QTRY_VERIFY(renderer->isSettled());
        QVERIFY(!test::saveProductScreenshot(*rig.page, QStringLiteral("community/") + shot).isEmpty());
    }

    // What is sent for each kind: a gradient travels as a preset in coverId, a removal sets the
    // source to default with both fields null, and an online picture goes into coverUrl. A local
    // picture is uploaded first, and the address that the upload answers is saved in coverUrl,
    // never the local path.
    void aHeaderChangeSavesAndShows_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("coverId");  // "-": null
        QTest::addColumn<QString>("coverUrl");
        QTest::newRow("gradient") << int(CommunityHeaderBackgroundKind::Gradient) << "gradient3" << "custom"
                                  << "preset:gradient:gradient3" << "-";
        QTest::newRow("removal") << int(CommunityHeaderBackgroundKind::Theme) << "" << "default" << "-" << "-";
        QTest::newRow("online picture") << int(CommunityHeaderBackgroundKind::OnlineImage) << "https://img.example/a.jpg"
                                        << "custom" << "-" << "https://img.example/a.jpg";
        QTest::newRow("local picture uploaded") << int(CommunityHeaderBackgroundKind::LocalImage) << "/tmp/pick.png"
                                                << "custom" << "-" << "https://cdn.example/up.jpg";
    }
    void aHeaderChangeSavesAndShows() {
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QString, source);
        QFETCH(QString, coverId);
        QFETCH(QString, coverUrl);
        DetailRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        rig.nextBackground = CommunityHeaderBackground{CommunityHeaderBackgroundKind(kind), value};
        // Set for every row, although only the local picture should ask for it. The check on
        // uploadedPaths below then shows that the other kinds do not upload anything.
        rig.uploadAnswer = QStringLiteral("https://cdn.example/up.jpg");
        test::run(rig.page->changeHeaderBackground());
        const auto puts = rig.server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/community/c1"));
        QCOMPARE(puts.size(), 1);
        const json::Json& body = puts[0].body;
        QCOMPARE(QString::fromStdString(body["coverSource"].get<std::string>()), source);
        // Turns a JSON null into the "-" used in the rows, so that null and an empty string stay
        // different in the comparison.
        const auto textOf = [](const json::Json& field) {
            return field.is_null() ? QStringLiteral("-") : QString::fromStdString(field.get<std::string>());
        };
        QCOMPARE(textOf(body["coverId"]), coverId);
        QCOMPARE(textOf(body["coverUrl"]), coverUrl);
        QCOMPARE(rig.uploadedPaths.size(), kind == int(CommunityHeaderBackgroundKind::LocalImage) ? 1 : 0);
        const CommunityHeaderBackground shown = rig.page->headerBackground();
        // A local picture comes back as an online one: after the save the page shows the uploaded
        // address, not the file that was picked.
        if (kind == int(CommunityHeaderBackgroundKind::LocalImage)) {
            QCOMPARE(shown, (CommunityHeaderBackground{CommunityHeaderBackgroundKind::OnlineImage, coverUrl}));
        } else {
            QCOMPARE(shown, (CommunityHeaderBackground{CommunityHeaderBackgroundKind(kind), value}));
        }
        QVERIFY(rig.snacks.isEmpty());
    }

    void aDismissedSheetOrAFailedSaveKeepsTheHeader() {
        DetailRig rig;
        rig.academy["coverSource"] = "custom";
        // A cover that differs from all later choices, so an unwanted change of the header cannot
        // pass unnoticed.
        rig.academy["coverId"] = "preset:color:tint2";
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        const CommunityHeaderBackground before = rig.page->headerBackground();
        // nextBackground is still empty, which stands for a dismissed sheet. This must neither
        // send anything nor show a message.
        test::run(rig.page->changeHeaderBackground());
        QVERIFY(rig.server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/community/c1")).isEmpty());
        // A local picture whose upload answers nothing is not saved.
        rig.nextBackground = CommunityHeaderBackground{CommunityHeaderBackgroundKind::LocalImage, QStringLiteral("/x.png")};
        test::run(rig.page->changeHeaderBackground());
        QVERIFY(rig.server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/community/c1")).isEmpty());
        // Only the first PUT is scripted to fail. The message and the unchanged header below
        // therefore also show that a save, unlike a read, is not tried again.
        rig.server.failOn(QStringLiteral("PUT"), QStringLiteral("/community/:id"), 1,
                          FakeSocialServer::error(500, "server_error", "boom"));
        rig.nextBackground = CommunityHeaderBackground{CommunityHeaderBackgroundKind::Gradient, QStringLiteral("gradient1")};
        test::run(rig.page->changeHeaderBackground());
        QCOMPARE(rig.page->headerBackground(), before);
        const QString failed = l10n::AppLocalizations::of().communityHeaderBackgroundSaveFailed();
        // Two messages for three attempts: one for the upload without an answer, one for the
        // refused save. The dismissed sheet adds none.
        QCOMPARE(rig.snacks, (QStringList{failed, failed}));
    }

    void noPublishedWorkShowsTheSnackBar() {
        DetailRig rig;
        rig.signIn();
        rig.open(CommunityDetailPageTab::works);
        QVERIFY(rig.settle());
        // The rig has no workspace here, so there is no work to offer and the picker is never
        // opened. The message carries an action that leads to the library instead.
        test::run(rig.page->openSubmitWorkPicker());
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        QCOMPARE(rig.snacks, QStringList{texts.communitySubmitWorkPickerEmptyDescription() + QStringLiteral(" | ") +
                                         texts.communitySubmitWorkPickerGoToLibrary()});
        rig.snackAction();
        // The way to the library is a go, which is recorded in went, and not a push on top of the
        // page.
        QCOMPARE(rig.went, QStringList{QStringLiteral("/home")});
        QVERIFY(rig.pushed.empty());
    }

    void aPublishedWorkIsPickedAndSubmitted() {
        const test::ScopedProductLook look;
        // Holds the storage behind the workspace and is declared before the rig, so it outlives
        // the page that uses it.
        story::test::WorkspaceSpace space;
        const std::shared_ptr<story::StoryWorkspaceRepository> workspace = space.open();
        const library::NouvraWork draft = test::run(workspace->createWork({.title = QStringLiteral("未发布的稿子")}));
        const library::NouvraWork published = test::run(workspace->createWork(
            {.title = QStringLiteral("云路灯火"), .summary = QStringLiteral("一座城的灯，一夜之间都熄了。")}));
        // Only this work gets a chapter and a published revision. The draft has neither, so it
        // must not be among the offered works.
        test::run(workspace->addChapter(QStringLiteral("第一章"), published.id));
        test::run(space.story->publications().createPublishedRevision(published.id));
        DetailRig rig;
        rig.workspace = workspace;
        rig.signIn();
        rig.open(CommunityDetailPageTab::works);
        QVERIFY(rig.settle());
        // The first round has no pick answer, like a sheet closed without a choice: the list was
        // offered, but no route is opened. The second round answers the id.
        test::run(rig.page->openSubmitWorkPicker());
        QCOMPARE(rig.offered.size(), std::size_t(1));
        QCOMPARE(rig.offered[0].id, published.id);
        QVERIFY(rig.pushed.empty());
        rig.pickAnswer = published.id;
        test::run(rig.page->openSubmitWorkPicker());
        QCOMPARE(rig.pushed.size(), std::size_t(1));
        QCOMPARE(rig.pushed[0].name, QStringLiteral("social-submit-work"));
        // The work goes into the path and the academy into the query of the submit route.
        QCOMPARE(rig.pushed[0].path.value(QStringLiteral("workId")), published.id);
        QCOMPARE(rig.pushed[0].query, (QList<std::pair<QString, QString>>{{"communityId", "c1"}}));
        QVERIFY(rig.snacks.isEmpty());

        // The sheet itself: the intro or the no-intro text, the genre's fallback cover, a tap answers the id.
        library::NouvraWork bare = published;
        bare.id = draft.id;
        bare.title = draft.title;
        bare.summary.clear();
        bare.genre = QStringLiteral("no-such-genre");
        QString chosen;
        SubmitWorkPickerSheet sheet(l10n::AppLocalizations::of().communitySubmitWorkPickerTitle(), {published, bare},
                                    workspace, [&chosen](const QString& id) { chosen = id; });
        sheet.resize(520, 360);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // Cards carry the work's id in their object name, so a card can be found without relying
        // on its place in the sheet.
        QWidget* card = sheet.findChild<QWidget*>(QStringLiteral("picker-work-") + bare.id);
        QVERIFY(card != nullptr);
        QCOMPARE(card->findChild<cards::ElidedLabel*>(QStringLiteral("picker-work-intro"))->text(),
                 l10n::AppLocalizations::of().noIntro());
        auto* cover = card->findChild<PickerWorkCover*>();
        // The cover tries to load before it falls back, so the fallback can only be checked once
        // it is settled.
        QTRY_VERIFY(cover->isSettled());
        QVERIFY(cover->showsFallback());
        // An unknown genre still gets a defined colour.
        QCOMPARE(pickerWorkCoverLook(bare.genre).colour, QColor(0x4C, 0x64, 0xB8));
        QVERIFY(!test::saveProductScreenshot(sheet, QStringLiteral("community/submit-work-picker")).isEmpty());
        // A point near the corner of the card, to show that the card itself takes the tap.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(chosen, bare.id);
    }

    void theLabelChipTakesOnlyItsWidth() {
        const test::ScopedProductLook look;
        QWidget row;
        // Gives the row the colour of a card's surface, the background on which the chips are to
        // be judged in the screenshot.
        row.setAutoFillBackground(true);
        QPalette surface = row.palette();
        surface.setColor(QPalette::Window, cards::cardTheme().scheme().surface);
        row.setPalette(surface);
        auto* layout = new QHBoxLayout(&row);
        // short and long are C++ keywords, hence the underscores.
        auto* short_ = new CommunityLabelChip(QStringLiteral("精选"));
        auto* long_ = new CommunityLabelChip(QStringLiteral("Featured this week"));
        layout->addWidget(short_);
        layout->addWidget(long_);
        // The stretch takes what is left of the 360 pixels. Without it the layout could spread
        // that room over the chips, and their width would say nothing about their text.
        layout->addStretch(1);
        row.resize(360, 48);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QVERIFY(short_->width() < long_->width());
        QCOMPARE(short_->width(), short_->sizeHint().width());
        QVERIFY(!test::saveProductScreenshot(row, QStringLiteral("community/label-chips")).isEmpty());
    }

    void theReasonDialogWantsText() {
        QWidget anchor;
        anchor.resize(600, 500);
        anchor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anchor));
        const CommunityWorkReasonTexts texts{QStringLiteral("Reason"), QStringLiteral("Note"), QStringLiteral("Pin"),
                                             QStringLiteral("Cancel"), QStringLiteral("Pin")};
        // The panel is run twice over the same anchor window: once confirmed with text, once
        // dismissed.
        for (const bool dismiss : {false, true}) {
            // The outer optional says whether the question has been answered, the inner one what
            // the answer was. An answered dismissal is therefore a filled outer optional holding
            // an empty one, which is different from still waiting.
            std::optional<std::optional<QString>> answer;
            // The coroutine refers to answer, anchor and texts by reference through this lambda
            // object. The lambda must therefore outlive the task, which holds here because running
            // is declared after it and destroyed before it.
            auto asking = [&]() -> QCoro::Task<void> {
                QCoro::Task<std::optional<QString>> question = askCommunityWorkReason(&anchor, texts);
                answer = co_await question;
            };
            QCoro::Task<void> running = asking();
            CommunityWorkReasonDialog* dialog = nullptr;
            QTRY_VERIFY((dialog = anchor.window()->findChild<CommunityWorkReasonDialog*>()) != nullptr);
            if (dismiss) {
                anchor.window()->findChild<app::AppPanelLayer*>()->dismiss();
                QTRY_VERIFY(answer.has_value());
                QCOMPARE(*answer, std::nullopt);
                continue;
            }
            // Blanks are not a reason: confirming must leave the question open. The short wait
            // gives a wrong answer the time to arrive before the check that there is none.
            dialog->field()->setPlainText(QStringLiteral("   "));
            dialog->confirm();
            QTest::qWait(20);
            QVERIFY(!answer.has_value());
            // The blanks around the text have to be gone from the answer; those inside a reason
            // are not tested here.
            dialog->field()->setPlainText(QStringLiteral("  精品推荐  "));
            if (!dismiss) {
                QVERIFY(!test::saveProductScreenshot(*anchor.window(), QStringLiteral("community/work-reason")).isEmpty());
            }
            dialog->confirm();
            QTRY_VERIFY(answer.has_value());
            QCOMPARE(*answer, std::optional<QString>(QStringLiteral("精品推荐")));
        }
    }

    // What the rows fix: a code is eight characters, is found in a link's parameters or anywhere
    // in a sentence, and is returned in capitals. From a run of nine the first eight are taken. I,
    // O, 0 and 1 do not form a code, so in that row all ten characters come back, only trimmed. If
    // no code is found, the whole input is returned in capitals, and blanks, the ideographic space
    // included, give an empty string.
    void invitationCodesAreReadFromLinksAndText_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("code");
        QTest::newRow("code in small letters") << "https://quillory.app/join?code=ab3k7mqz"
                                               << "AB3K7MQZ";
        QTest::newRow("only inviteCode") << "quillory://community/c1?inviteCode= hx4n8rtw "
                                         << "HX4N8RTW";
        // The code parameter is present but blank, so the other parameter is not used in its place
        // and the link itself comes back in capitals.
        QTest::newRow("blank code skips inviteCode") << "https://q.app/j?code=%20&inviteCode=io"
                                                     << "HTTPS://Q.APP/J?CODE=%20&INVITECODE=IO";
        QTest::newRow("inside a sentence") << "  Join us with code ab3k7mqz today "
                                           << "AB3K7MQZ";
        QTest::newRow("a run of nine") << "AB3K7MQZX"
                                       << "AB3K7MQZ";
        QTest::newRow("only I O 0 1") << " io01ioio01 "
                                      << "IO01IOIO01";
        QTest::newRow("blank") << " \u3000 "
                               << "";
    }
    void invitationCodesAreReadFromLinksAndText() {
        QFETCH(QString, input);
        QFETCH(QString, code);
        QCOMPARE(normalizeInviteCodeInput(input), code);
    }

    // Joining without a press needs a signed-in viewer who is not a member. An academy of type
    // invite then needs a code that is not blank and may be private; an open one must be public
    // and needs no code, and a code does not open a private one. An academy with review is not
    // joined by itself, code or not.
    void theAutomaticJoinPolicy_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("isMember");
        QTest::addColumn<bool>("isPublic");
        QTest::addColumn<QString>("joinType");
        QTest::addColumn<bool>("join");
        QTest::newRow("signed out") << false << "AB3K7MQZ" << false << true << "open" << false;
        QTest::newRow("member") << true << "AB3K7MQZ" << true << true << "invite" << false;
        QTest::newRow("invite with code") << true << "AB3K7MQZ" << false << false << "invite" << true;
        QTest::newRow("invite blank code") << true << "  " << false << true << "invite" << false;
        QTest::newRow("open public") << true << "" << false << true << "open" << true;
        QTest::newRow("open private") << true << "AB3K7MQZ" << false << false << "open" << false;
        QTest::newRow("review") << true << "AB3K7MQZ" << false << true << "review" << false;
    }
    void theAutomaticJoinPolicy() {
        QFETCH(bool, signedIn);
        QFETCH(QString, code);
        QFETCH(bool, isMember);
        QFETCH(bool, isPublic);
        QFETCH(QString, joinType);
        QFETCH(bool, join);
        QCOMPARE(shouldAutoJoinAcademy(signedIn, code, isMember, isPublic, joinType), join);
    }

    // Three separate answers for each row: is the button shown, can it be pressed, and what does
    // it say. Labels are given as keys and not as texts, because the rows are built before init()
    // sets the language.
    void theMembershipButtonStates_data() {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("member");
        QTest::addColumn<QString>("actor");  // "admin", "elder" or ""
        QTest::addColumn<bool>("canJoin");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("joinType");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("label");
        QTest::newRow("busy member") << true << true << true << "" << true << ""
                                     << "open" << true << false << "communityJoinAction";
        // Membership comes first: a member sees the button even as global admin, since it is the
        // way to leave. An admin or elder who is no member does not see it at all.
        QTest::newRow("member") << false << true << true << "admin" << false << ""
                                << "open" << true << true << "communityJoinAction";
        QTest::newRow("admin") << false << true << false << "admin" << true << ""
                               << "open" << false << false << "communityJoinAction";
        QTest::newRow("elder") << false << true << false << "elder" << true << ""
                               << "open" << false << false << "communityJoinAction";
        QTest::newRow("signed in may join") << false << true << false << "" << true << ""
                                            << "invite" << true << true << "communityJoinAction";
        // A viewer without the right to join still sees the button, but disabled. A signed-out
        // viewer has no such right either and can press it all the same, because the press leads
        // to the sign-in.
        QTest::newRow("signed in may not") << false << true << false << "" << false << ""
                                           << "open" << true << false << "communityJoinAction";
        QTest::newRow("signed out") << false << false << false << "" << false << ""
                                    << "open" << true << true << "communityJoinAction";
        // The request's status picks the label in an academy with review: pending, rejected and
        // asking again, or the plain request. An approved status without a membership gives the
        // plain request label.
        QTest::newRow("pending") << false << true << false << "" << true << "pending"
                                 << "review" << true << true << "communityJoinRequestPending";
        QTest::newRow("rejected") << false << true << false << "" << true << "rejected"
                                  << "review" << true << true << "communityJoinRequestReapply";
        QTest::newRow("review") << false << true << false << "" << true << "approved"
                                << "review" << true << true << "communityJoinRequestAction";
    }
    void theMembershipButtonStates() {
        QFETCH(bool, busy);
        QFETCH(bool, signedIn);
        QFETCH(bool, member);
        QFETCH(QString, actor);
        QFETCH(bool, canJoin);
        QFETCH(QString, status);
        QFETCH(QString, joinType);
        QFETCH(bool, shown);
        QFETCH(bool, enabled);
        QFETCH(QString, label);
        social::CommunityPolicySnapshot snapshot;
        snapshot.actor.isGlobalAdmin = actor == u"admin";
        snapshot.actor.isElder = actor == u"elder";
        snapshot.permissions.canJoin = canJoin;
        // Left unset when the row has no status, so that "no request" is tested as an absent value
        // and not as an empty string.
        if (!status.isEmpty()) snapshot.joinRequestStatus = status;
        CommunityListItem academy;
        academy.isMember = member;
        academy.joinType = joinType;
        QCOMPARE(membershipActionShown(snapshot, academy), shown);
        QCOMPARE(membershipActionEnabled(busy, signedIn, snapshot, academy), enabled);
        QCOMPARE(joinActionLabelKey(snapshot, academy), label);
    }

    void theButtonOnThePageFollowsTheRecords() {
        DetailRig rig;
        rig.asVisitor("review", true);
        // The viewer has already sent a request, so the button must name the pending request and
        // still be enabled.
        rig.policy["joinRequestStatus"] = "pending";
        rig.open();
        QVERIFY(rig.settle());
        CommunityMembershipButton* button = rig.page->membershipButton();
        QVERIFY(button->isVisibleTo(rig.page.get()));
        QVERIFY(button->isEnabled());
        QVERIFY(!button->isMember());
        QCOMPARE(button->toolTip(), l10n::AppLocalizations::of().communityJoinRequestPending());
        QCOMPARE(button->size(), QSize(34, 34));
        // The handler reads the policy at each request, so this change takes effect with the next
        // load. The same button object is then hidden, as an admin who is not a member has no use
        // for it.
        rig.policy["actor"]["isGlobalAdmin"] = true;
        test::run(rig.page->loadData());
        QVERIFY(!button->isVisibleTo(rig.page.get()));
    }

    void leavingRaisesTheRevisionAndReloads() {
        DetailRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        // Read before the press, since earlier tests may already have raised it.
        const qint64 revision = communityMembershipRevision().value();
        QCOMPARE(rig.page->membershipButton()->toolTip(),
                 l10n::AppLocalizations::of().communityLeaveAction());
        // The scripted leave does not change the record, so it is changed here in advance. The
        // page has loaded it as a member already; only the reload after leaving sees the new
        // value.
        rig.academy["isMember"] = false;
        rig.press();
        // The busy flag has to be set within the click itself, before any answer, so that a second
        // press cannot send a second request.
        QVERIFY(rig.page->isMembershipBusy());
        QVERIFY(!rig.page->membershipButton()->isEnabled());
        QTRY_VERIFY(!rig.page->isMembershipBusy());
        QCOMPARE(rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/community/c1/leave")).size(),
                 1);
        QCOMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().communityLeaveSuccess()});
        QCOMPARE(communityMembershipRevision().value(), revision + 1);
        // One read for opening and one for the reload that follows the leave. The last check needs
        // that second read, since the button's state comes from the new record.
        QCOMPARE(rig.reads(), 2);
        QVERIFY(!rig.page->membershipButton()->isMember());
    }

    void aRefusalIsShownWithoutRevisionOrReload_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("owner cannot leave") << "owner_cannot_leave"
                                            << "nope"
                                            << "";
        QTest::newRow("other, in the presenter's words") << "forbidden"
                                                         << " Not now "
                                                         << "refused";
    }
    void aRefusalIsShownWithoutRevisionOrReload() {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // The rows hold an empty string or the mark "refused" and the text is fetched only here,
        // because the language is set after the rows were built. The server's own message, such as
        // " Not now ", must not be what the user reads.
        if (shown.isEmpty()) shown = l10n::AppLocalizations::of().communityOwnerCannotLeave();
        if (shown == u"refused") shown = l10n::AppLocalizations::of().socialErrorRefusedTitle() + u' ' + l10n::AppLocalizations::of().socialErrorRefusedAdvice();
        DetailRig rig;
        rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/community/:id/leave"), 1,
                          FakeSocialServer::error(409, code, message));
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        // A refused leave changes nothing, so the revision must stay the same and the record is
        // read only once. The button has to become usable again, or the viewer could not try a
        // second time.
        const qint64 revision = communityMembershipRevision().value();
        rig.press();
        QTRY_VERIFY(!rig.page->isMembershipBusy());
        QCOMPARE(rig.snacks, QStringList{shown});
        QCOMPARE(communityMembershipRevision().value(), revision);
        QCOMPARE(rig.reads(), 1);
        QVERIFY(rig.page->membershipButton()->isEnabled());
    }

    void aReviewedAcademyReceivesARequestWithoutCodes() {
        DetailRig rig;
        rig.asVisitor("review", true);
        // An inviter is given, but a request for review must not carry it: the body below is
        // compared as a whole and holds only a null inviteCode.
        rig.inviterCode = QStringLiteral("inv12345");
        rig.open();
        QVERIFY(rig.settle());
        // After the load nothing has been sent yet. An academy with review waits for the press
        // even though it is public and the viewer may join.
        QVERIFY(rig.joins().isEmpty());
        rig.press();
        QTRY_VERIFY(!rig.page->isMembershipBusy());
        QCOMPARE(rig.joins().size(), 1);
        QVERIFY(rig.joins().front().body == (json::Json{{"inviteCode", nullptr}}));
        QCOMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().communityJoinRequestSubmitted()});
        QCOMPARE(rig.reads(), 2);
    }

    void aSignedOutViewerIsSentToSignIn() {
        DetailRig rig;
        // The viewer is left signed out. The press calls the login callback at once and must
        // neither start the busy state nor send a request.
        rig.academy["isMember"] = false;
        rig.open();
        QVERIFY(rig.settle());
        rig.press();
        QCOMPARE(rig.logins, 1);
        QVERIFY(!rig.page->isMembershipBusy());
        QVERIFY(rig.joins().isEmpty());
    }

    void theDialogAsksForAMissingCode_data() {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("cancelled") << std::optional<QString>();
        QTest::newRow("blank") << std::optional<QString>(QStringLiteral("  "));
        QTest::newRow("code") << std::optional<QString>(QStringLiteral("HX4N8RTW"));
    }
    void theDialogAsksForAMissingCode() {
        QFETCH(std::optional<QString>, answer);
        DetailRig rig;
        // An invite-only, private academy opened without a link's code, so the press has no code
        // to send and has to ask.
        rig.asVisitor("invite", false);
        rig.codeAnswer = answer;
        rig.open();
        QVERIFY(rig.settle());
        rig.press();
        QTRY_VERIFY(!rig.page->isMembershipBusy());
        // Asked once and with an empty prefill, as there is no code to suggest.
        QCOMPARE(rig.asked, QStringList{QString()});
        // A cancelled dialog and a blank answer end alike: no request and no message. Only the row
        // with a real code sends one, unchanged because it is already in its normal form.
        const bool sent = answer && !answer->trimmed().isEmpty();
        QCOMPARE(rig.joins().size(), sent ? 1 : 0);
        QCOMPARE(rig.snacks.size(), sent ? 1 : 0);
        if (sent) QVERIFY(rig.joins().front().body["inviteCode"] == "HX4N8RTW");
    }

    void theLinksCodeJoinsOnceAndARefusalIsNotRetried() {
        DetailRig rig;
        rig.asVisitor("invite", false);
        // A whole link and a code with blanks around it; both are expected in the request as eight
        // capitals, AB3K7MQZ and W2X3Y4Z5.
        rig.inviteCode = QStringLiteral("https://quillory.app/join?code=ab3k7mqz");
        rig.inviterCode = QStringLiteral(" w2x3y4z5 ");
        // Scripted before open(), because the link's code makes the page join by itself as soon as
        // it has loaded. Only the first join is refused.
        rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/community/:id/join"), 1,
                          FakeSocialServer::error(400, "invite_invalid", "This code has expired"));
        const qint64 revision = communityMembershipRevision().value();
        rig.open();
        QTRY_COMPARE(rig.joins().size(), 1);
        QTRY_VERIFY(!rig.page->isMembershipBusy());
        QVERIFY(rig.joins().front().body ==
                (json::Json{{"inviteCode", "AB3K7MQZ"}, {"inviterCode", "W2X3Y4Z5"}}));
        QCOMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().socialErrorRefusedTitle() + u' ' + l10n::AppLocalizations::of().socialErrorRefusedAdvice()});
        // The reload brings back the conditions for an automatic join: signed in, no member, a
        // code at hand. The wait gives a second attempt time to show up; there must be none, or a
        // refused code would be sent again with every load.
        test::run(rig.page->loadData());
        QTest::qWait(50);
        QCOMPARE(rig.joins().size(), 1);
        // Pressed, the link's code goes again without the dialog.
        rig.press();
        QTRY_COMPARE(rig.joins().size(), 2);
        QTRY_VERIFY(!rig.page->isMembershipBusy());
        QVERIFY(rig.asked.isEmpty());
        QVERIFY(rig.joins().back().body["inviteCode"] == "AB3K7MQZ");
        QCOMPARE(rig.snacks.back(), l10n::AppLocalizations::of().communityJoinSuccess());
        // The refused attempt did not raise the revision and the pressed join did, so it is
        // exactly one higher than before the page was opened.
        QCOMPARE(communityMembershipRevision().value(), revision + 1);
    }

    void anOpenPublicAcademyIsJoinedOnOpening_data() {
        QTest::addColumn<QString>("joinType");
        QTest::addColumn<bool>("isPublic");
        QTest::addColumn<bool>("joined");
        QTest::newRow("open public") << "open" << true << true;
        QTest::newRow("open private") << "open" << false << false;
        QTest::newRow("review public") << "review" << true << false;
    }
    void anOpenPublicAcademyIsJoinedOnOpening() {
        QFETCH(QString, joinType);
        QFETCH(bool, isPublic);
        QFETCH(bool, joined);
        DetailRig rig;
        // The array made by toLatin1() lives until the end of this statement, and the type is
        // stored in the record within the call, so the pointer is not used afterwards.
        rig.asVisitor(joinType.toLatin1().constData(), isPublic);
        const qint64 revision = communityMembershipRevision().value();
        rig.open();
        QVERIFY(rig.settle());
        if (joined) {
            // The second read is the reload after the automatic join. The record still says that
            // the viewer is no member, so the single join counted at the end also shows that the
            // reload does not join again.
            QTRY_COMPARE(rig.reads(), 2);
            QTRY_VERIFY(!rig.page->isMembershipBusy());
            QVERIFY(rig.joins().front().body == (json::Json{{"inviteCode", nullptr}}));
            QCOMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().communityJoinSuccess()});
        } else {
            // Nothing is expected to happen in the other rows, so the test allows some time before
            // it checks that nothing did.
            QTest::qWait(50);
            QVERIFY(rig.snacks.isEmpty());
        }
        QCOMPARE(rig.joins().size(), joined ? 1 : 0);
        // An automatic join shows its message and reloads the page but leaves the revision alone,
        // unlike a join by pressing the button.
        QCOMPARE(communityMembershipRevision().value(), revision);
    }

    void theInvitationDialogWritesCapitalsAndPastes() {
        const test::ScopedProductLook look;
        QWidget anchor;
        anchor.resize(600, 500);
        anchor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anchor));
        for (const bool cancel : {false, true}) {
            std::optional<std::optional<QString>> answer;
            auto asking = [&]() -> QCoro::Task<void> {
                // The prefill is a sentence; the dialog must open with only the code from it. The
                // second function stands for the clipboard, so the test does not touch the
                // system's own. It captures nothing and can therefore outlive this expression.
                QCoro::Task<std::optional<QString>> question = askCommunityInviteCode(
                    &anchor, QStringLiteral("use ab3k7mqz please"),
                    []() -> QCoro::Task<std::optional<QString>> {
                        co_return QStringLiteral("x https://q.app/j?inviteCode=qq22ww33");
                    });
                answer = co_await question;
            };
            QCoro::Task<void> running = asking();
            CommunityInviteCodeDialog* dialog = nullptr;
            QTRY_VERIFY((dialog = anchor.window()->findChild<CommunityInviteCodeDialog*>()) != nullptr);
            QCOMPARE(dialog->field()->text(), QStringLiteral("AB3K7MQZ"));
            if (cancel) {
                QTest::mouseClick(
                    dialog->findChild<QPushButton*>(QStringLiteral("community-invite-code-cancel")),
                    Qt::LeftButton);
                QTRY_VERIFY(answer.has_value());
                QCOMPARE(*answer, std::nullopt);
                continue;
            }
            dialog->field()->clear();
            // Typed in small letters and shown in capitals while typing, not only when the answer
            // is given.
            QTest::keyClicks(dialog->field(), QStringLiteral("ab3k"));
            QCOMPARE(dialog->field()->text(), QStringLiteral("AB3K"));
            QVERIFY(!test::saveProductScreenshot(*anchor.window(), QStringLiteral("community/invite-code"))
                         .isEmpty());
            // The import replaces the four letters already typed instead of adding to them, takes
            // the code out of the link and leaves the cursor at its end, after the eighth
            // character.
            test::run(dialog->importFromClipboard());
            QCOMPARE(dialog->field()->text(), QStringLiteral("QQ22WW33"));
            QCOMPARE(dialog->field()->cursorPosition(), 8);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("community-invite-code-join")),
                              Qt::LeftButton);
            QTRY_VERIFY(answer.has_value());
            QCOMPARE(*answer, std::optional<QString>(QStringLiteral("QQ22WW33")));
        }
    }

    void theMembersFiltersOrderAndEmptyTexts_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("withMembers");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("emptyKey");
        // Filter 0 shows everyone, with owners first, then the editor, then m2 with one work
        // before m1 with none. Filter 1 drops m1, who has no work. Filter 2 goes by the join date,
        // newest first.
        QTest::newRow("all") << 0 << true << QStringList{"owner", "co", "e1", "m2", "m1"} << "";
        QTest::newRow("active") << 1 << true << QStringList{"owner", "co", "e1", "m2"} << "";
        QTest::newRow("new members") << 2 << true << QStringList{"m1", "e1", "m2", "co", "owner"} << "";
        // An empty academy and a filter that leaves nobody have different texts.
        QTest::newRow("all empty") << 0 << false << QStringList{} << "communityPeopleEmpty";
        QTest::newRow("active empty") << 1 << false << QStringList{} << "communityMembersFilterEmpty";
    }
    void theMembersFiltersOrderAndEmptyTexts() {
        QFETCH(int, filter);
        QFETCH(bool, withMembers);
        QFETCH(QStringList, shown);
        QFETCH(QString, emptyKey);
        QStringList opened;
        CommunityMembersList list([&opened](const QString& id) { opened.append(id); }, nullptr);
        list.resize(660, 700);
        list.show();
        // The cells have a place only once the list has been laid out, and the click below needs
        // that place.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setInput({withMembers ? sampleMembers() : QList<CommunityMemberItem>{}, QStringLiteral("owner"),
                       QStringLiteral("m1"), true});
        list.setFilterIndex(filter);
        QCOMPARE(list.shownUserIds(), shown);
        QCOMPARE(list.emptyText(), emptyKey.isEmpty() ? QString() : l10n::textOf(emptyKey));
        // isHidden() looks at the notice's own flag, so the check does not depend on its parents
        // being visible.
        QVERIFY(list.findChild<QWidget*>(QStringLiteral("community-members-read-only"))->isHidden());
        if (shown.isEmpty()) return;
        const QRect cell = list.cellRect(shown.front());
        QVERIFY(!cell.isEmpty());
        // 204 is the extent that communityMemberCellExtent() gives at text scale 1.0; the grid's
        // cell is 12 higher than that.
        QCOMPARE(cell.height(), 204 + 12);
        // A cell is part of the grid's viewport and no widget of its own, so the click is sent to
        // the viewport at the middle of the cell.
        QTest::mouseClick(list.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(opened, QStringList{shown.front()});
    }

    void aMembersPictureIsPaintedInItsCell() {
        const test::ScopedProductLook look;
        test::LocalHttpServer pictures;
        pictures.route(QStringLiteral("GET"), QStringLiteral("/face.png"),
                       [](const test::LocalHttpServer::Request&) {
                           QImage face(96, 96, QImage::Format_RGB32);
                           // One pure colour keeps its exact value when the picture is scaled, so
                           // its pixels can be counted by comparing for equality. Magenta stands
                           // out against the rest of the cell.
                           face.fill(Qt::magenta);
                           QByteArray bytes;
                           QBuffer buffer(&bytes);
                           buffer.open(QIODevice::WriteOnly);
                           face.save(&buffer, "PNG");
                           return test::LocalHttpServer::Response{200, bytes, "image/png"};
                       });
        QNetworkAccessManager network;
        images::ImageLoader loader(network, {}, QString());
        CommunityMembersList list([](const QString&) {}, &loader);
        list.resize(660, 700);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QList<CommunityMemberItem> members = sampleMembers();
        // Index 2 is "owner" in sampleMembers(). The other members have no picture.
        members[2].avatarUrl = pictures.baseUrl().toString() + QStringLiteral("/face.png");
        list.setInput({members, QStringLiteral("owner"), QStringLiteral("m1"), true});
        // Counts the magenta pixels within one member's cell, taken from what the viewport really
        // paints.
        const auto facePixels = [&list](const QString& userId) {
            const QImage shot = list.grid()->viewport()->grab(list.cellRect(userId)).toImage();
            int count = 0;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x) count += shot.pixel(x, y) == qRgb(255, 0, 255) ? 1 : 0;
            }
            return count;
        };
        // The picture comes over the network, so the cell is grabbed again until it appears. m1
        // has no picture and must show none of that colour, which rules out a picture painted in
        // the wrong cell.
        QTRY_VERIFY(facePixels(QStringLiteral("owner")) > 2000);
        QCOMPARE(facePixels(QStringLiteral("m1")), 0);
        QVERIFY(!test::saveProductScreenshot(list, QStringLiteral("community/members-avatars")).isEmpty());
        list.grid()->viewport()->repaint();
        QTest::qWait(50);
        // Repainting, and all the grabs above, must use the picture already loaded: the server saw
        // one request in total.
        QCOMPARE(pictures.requests().size(), 1);
    }

    void theMemberCellGrowsWithTheTextScale_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("extent");
        // A smaller text does not shrink the cell: 0.8 gives the same 204 as 1.0. Larger text
        // makes it grow, by 38.4 to 242.4 at double size.
        QTest::newRow("0.8") << 0.8 << 204.0;
        QTest::newRow("1.0") << 1.0 << 204.0;
        QTest::newRow("2.0") << 2.0 << 242.4;
    }
    void theMemberCellGrowsWithTheTextScale() {
        QFETCH(double, scale);
        QFETCH(double, extent);
        QCOMPARE(communityMemberCellExtent(scale), extent);
    }

    void theMembersTabShowsTheLoadedMembersReadOnly() {
        const test::ScopedProductLook look;
        DetailRig rig;
        // Takes the place of the empty list that the rig set up for this route, and has to be
        // there before the page loads.
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id/members"),
                           [](const FakeSocialServer::Request&, int) {
                               json::Json items = json::Json::array();
                               const char* rows[][5] = {
                                   {"owner", "owner", "2026-01-05T08:00:00Z", "9", "80"},
                                   {"e1", "editor", "2026-02-01T08:00:00Z", "4", "1"},
                                   {"reader", "member", "2026-03-01T08:00:00Z", "0", "3"},
                                   {"m2", "member", "2026-01-20T08:00:00Z", "1", "0"}};
                               // The table holds all values as text; the two counts are turned
                               // into numbers here, as a server would send them.
                               for (const auto& row : rows) {
                                   items.push_back({{"userId", row[0]},
                                                    {"role", row[1]},
                                                    {"joinedAt", row[2]},
                                                    {"workCount", std::atoi(row[3])},
                                                    {"followerCount", std::atoi(row[4])},
                                                    {"user", {{"nickname", std::string("读者") + row[0]}}}});
                               }
                               return FakeSocialServer::items(items, 4, 1, 50);
                           });
        rig.signIn(QStringLiteral("reader"));
        // A plain member without any permission, which is the case in which the list shows its
        // read-only notice.
        rig.policy = {{"actor", {{"userId", "reader"}, {"communityRole", "member"}}},
                      {"permissions", json::Json::object()}};
        rig.open(CommunityDetailPageTab::members);
        rig.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.page.get()));
        QVERIFY(rig.settle());
        CommunityMembersList* list = rig.page->membersList();
        QTRY_VERIFY(list->isVisible());
        // Not the order the server sent: m2 has one work and moves ahead of the reader, who has
        // three followers but no work.
        QCOMPARE(list->shownUserIds(), (QStringList{"owner", "e1", "m2", "reader"}));
        QVERIFY(list->findChild<QWidget*>(QStringLiteral("community-members-read-only"))->isVisibleTo(list));
        QTest::mouseClick(list->grid()->viewport(), Qt::LeftButton, {},
                          list->cellRect(QStringLiteral("e1")).center());
        // Read-only does not stop a member's cell from opening the profile; the member's id goes
        // into the path as authorId.
        QCOMPARE(rig.pushed.back().name, QStringLiteral("community-author-profile"));
        QCOMPARE(rig.pushed.back().path.value(QStringLiteral("authorId")), QStringLiteral("e1"));
        QVERIFY(
            !test::saveProductScreenshot(*rig.page, QStringLiteral("community/members-read-only")).isEmpty());
    }

private:
    // An optional, so that the language can be set and dropped around each test instead of lasting
    // as long as this object.
    std::optional<test::ScopedLanguage> language_;
};

// Registers the class with the test registry. The class has Q_OBJECT in a .cpp file, so the moc
// file has to be included here, after the class is complete, or its meta-object would be missing
// at link time.
QUILLORY_TEST_CLASS(CommunityDetailPageTest)
#include "community_detail_page_test.moc"

/*
 * These tests drive the community console page, and the pages it opens over itself, against a
 * scripted server. A rig keeps the server's replies as plain JSON members that the route handlers
 * read when a request arrives, so a test edits the JSON, signs in, opens the console and waits for
 * it to settle. It then opens tiles by key and checks widgets, recorded requests, snack texts and
 * routes. Questions that would be dialogs wait on a gate, which the test opens once the question
 * has been asked. Texts are checked in English unless a test sets another language.
 */
#include "test_registry.h"

#include "english_page_check.h"
#include "fake_social_server.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "features/community/data/quillory_community_repository.h"
#include "features/community/data/quillory_forum_repository.h"
#include "features/community/data/quillory_moderation_repository.h"
#include "features/community/presentation/community_console_page.h"
#include "features/community/presentation/community_join_requests_page.h"
#include "features/community/presentation/community_public_application_page.h"
#include "features/community/presentation/forum_moderation_page.h"
#include "features/community/presentation/moderation_queue_page.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoroSignal>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace community_console_pages_test {

// Answers each question when the test opens it.
class ConsoleGate final : public QObject {
    Q_OBJECT

public:
    // Resumes on the next opened() after the wait has begun. A signal sent earlier is lost, so a
    // test must first trigger the question and only then emit opened(); in the reverse order the
    // page would wait without end.
    QCoro::Task<void> wait() { co_await qCoro(this, &ConsoleGate::opened); }

Q_SIGNALS:
    void opened();
};

// One recorded openRoute call. The query is a list, so comparing it also checks the order of its
// pairs, while the path is looked up by key.
struct ConsoleRoute {
    QString name;
    QHash<QString, QString> path;
    QList<std::pair<QString, QString>> query;
};

// One academy "c1" on the scripted server: its item, its snapshot, its join
// requests and its public application, as the test sets them.
struct AcademyConsoleRig {
    // The handlers capture this and read the JSON members when a request comes in, so a reply
    // changed after construction takes effect on the next request. It also means the rig must stay
    // where it was built: a copy or a move would leave the handlers pointing at the old object.
    AcademyConsoleRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(std::make_shared<QuilloryCommunityRepository>(client)) {
        // The item and the snapshot are registered without signedIn, unlike the routes after them.
        // A test that wants a 401 from the item has to register it again with that access.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id"),
                       [this](const FakeSocialServer::Request&, int) { return FakeSocialServer::json(200, academyReply); });
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id/policy-snapshot"),
                       [this](const FakeSocialServer::Request&, int) { return FakeSocialServer::json(200, snapshot); });
        // The size is taken from the array at request time, so a list loaded after drop() agrees
        // with what is left.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id/join-requests"),
                       [this](const FakeSocialServer::Request&, int) {
                           return FakeSocialServer::items(requests, qint64(requests.size()), 1, 50);
                       },
                       FakeSocialServer::Access::signedIn);
        // Approve and reject both take the request out of the stored list, so the reload that
        // follows shows the shorter list. Where a test scripts another reply with failOn, this
        // handler does not run and the test has to call drop() itself.
        server.respond(QStringLiteral("POST"), QStringLiteral("/community/:id/join-requests/:requestId/approve"),
                       [this](const FakeSocialServer::Request& request, int) {
                           drop(request.parameters.value(QStringLiteral("requestId")));
                           return FakeSocialServer::json(200, {{"ok", true}});
                       },
                       FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("POST"), QStringLiteral("/community/:id/join-requests/:requestId/reject"),
                       [this](const FakeSocialServer::Request& request, int) {
                           drop(request.parameters.value(QStringLiteral("requestId")));
                           return FakeSocialServer::json(200, {{"ok", true}});
                       },
                       FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id/public-application"),
                       [this](const FakeSocialServer::Request&, int) { return FakeSocialServer::json(200, application); },
                       FakeSocialServer::Access::signedIn);
        // The flag goes into both the application and the academy item, because the application
        // page reads the one and the console reads the other. A body without isPublic counts as
        // false. The joinType sent is not stored, so the answer still carries the old one.
        server.respond(QStringLiteral("POST"), QStringLiteral("/community/:id/public-application"),
                       [this](const FakeSocialServer::Request& request, int) {
                           application["isPublic"] = request.body.value("isPublic", false);
                           academyReply["item"]["isPublic"] = request.body.value("isPublic", false);
                           return FakeSocialServer::json(200, application);
                       },
                       FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("DELETE"), QStringLiteral("/community/:id"),
                       [](const FakeSocialServer::Request&, int) { return FakeSocialServer::json(200, {{"ok", true}}); },
                       FakeSocialServer::Access::signedIn);
    }

    // Rebuilds the array without the given id. An unknown id leaves the contents as they were, and
    // duplicates of the id all go.
    void drop(const QString& id) {
        json::Json kept = json::Json::array();
        for (const json::Json& request : requests) {
            if (json::toQString(request.value("id", std::string())) != id) kept.push_back(request);
        }
        requests = kept;
    }

    // Clears the record after signing in, so that request counts in the tests start from zero and
    // hold only what the pages send. Call it before open().
    void signIn() {
        server.signIn(*session.controller, QStringLiteral("u-owner"));
        server.clearRequests();
    }

    // Builds the console for "c1" with callbacks that write into the rig. The rig keeps ownership
    // and the returned pointer is only borrowed; a second call destroys the first console.
    CommunityConsolePage* open() {
        CommunityConsoleServices services;
        services.page.snack = [this](const QString& text) { snacks.append(text); };
        services.page.openRoute = [this](const QString& name, const QHash<QString, QString>& path,
                                         const QList<std::pair<QString, QString>>& query) {
            routes.append({name, path, query});
        };
        services.repository = repository;
        services.moderation = std::make_shared<QuilloryModerationRepository>(client);
        services.forum = std::make_shared<QuilloryForumRepository>(client);
        // Stands for a page made outside the community feature. Its object name carries the id it
        // was given, so "store-operation-c1" proves both that the factory was used and that the
        // right id reached it.
        services.storeOperationPage = [](const QString& communityId, const CommunityPageServices&) {
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("store-operation-") + communityId);
            return page;
        };
        services.goHome = [this] { ++wentHome; };
        // The answer is read after the gate opens, not when the question is asked, so a test may
        // still set dissolveAnswer in between.
        services.confirmDissolve = [this](QWidget*, CommunityListItem) -> QCoro::Task<bool> {
            co_await gate.wait();
            co_return dissolveAnswer;
        };
        // As with the dissolve question, note is read only after the gate opens. An empty optional
        // means the question was cancelled; a string, even a blank one, means it was answered.
        services.askRejectNote = [this](QWidget*) -> QCoro::Task<std::optional<QString>> {
            co_await gate.wait();
            co_return note;
        };
        console = std::make_unique<CommunityConsolePage>(std::move(services), QStringLiteral("c1"));
        console->resize(400, 1300);
        return console.get();
    }

    // Returns false if the console is still loading when Qt's default wait runs out, so callers
    // wrap it in QVERIFY. It needs open() first, because it dereferences the console.
    bool settle() { return QTest::qWaitFor([this] { return !console->isLoading(); }); }

    // Works out the offered tiles from the same JSON the server would send, without any page. Each
    // entry is the group key, a slash and the tile key, such as "settings/public", in display
    // order, so a comparison also catches a tile in the wrong group or place.
    QStringList tiles() const {
        QStringList keys;
        for (const CommunityConsoleGroupSpec& group :
             communityConsoleGroups(CommunityListItem::fromJson(academyReply["item"]),
                                    social::CommunityPolicySnapshot::fromJson(snapshot))) {
            for (const CommunityConsoleTileSpec& tile : group.tiles) keys << group.key + u'/' + tile.key;
        }
        return keys;
    }

    // Gives null both when nothing is pushed and when the pushed page is of another type, so one
    // check against nullptr covers the two cases. The console keeps the page; do not delete it.
    template <class T>
    T* pushed() const {
        return console->pushedPage() == nullptr ? nullptr : qobject_cast<T*>(console->pushedPage());
    }

    // The owner id equals the user that signIn() uses, so without changes the rig shows an owner's
    // console. The kind matters as well: the "public" tile depends on it, as the rows of the
    // rights test show.
    json::Json academyReply{{"item", {{"id", "c1"}, {"name", "星河书院"}, {"ownerId", "u-owner"}, {"kind", "novel_circle"}}}};
    json::Json snapshot{{"actor", {{"userId", "u-owner"}}}, {"permissions", json::Json::object()}};
    // The two requests differ on purpose: r1 has no applicant object and an empty reason, r2 has a
    // display name and a reason. Together they cover the fallback to the user id and the omitted
    // reason label.
    json::Json requests = json::Json::array(
        {{{"id", "r1"}, {"applicantUserId", "u-reader-7"}, {"reason", ""}},
         {{"id", "r2"}, {"applicantUserId", "u-reader-8"}, {"applicant", {{"displayName", "听雨"}}}, {"reason", "想加入写作小组"}}});
    // One condition has a known key with numbers, the other a key the page has no title for and no
    // numbers. The eligible flag is given separately and stays true although the second condition
    // is unmet.
    json::Json application{{"isPublic", false},
                           {"eligible", true},
                           {"joinType", "review"},
                           {"conditions", json::Json::array({{{"key", "members"}, {"met", true}, {"current", 120}, {"required", 100}},
                                                             {{"key", "mystery"}, {"met", false}}})}};
    // The order of these members is part of the design. The session is built from the server, the
    // client from the session and the repository from the client, and members are initialised in
    // declaration order, whatever the initialiser list says.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryCommunityRepository> repository;
    ConsoleGate gate;
    bool dissolveAnswer = true;
    // Empty by default, so a reject question counts as cancelled unless the test sets a note.
    std::optional<QString> note;
    int wentHome = 0;
    QStringList snacks;
    QList<ConsoleRoute> routes;
    // Declared last so that it is destroyed first: the console's callbacks and requests use the
    // gate, the lists and the server above, which must outlive it.
    std::unique_ptr<CommunityConsolePage> console;
};

// Expected texts come from the same localisations the pages use, so a reworded string does not
// break these tests. Call it inside a test, after init() has chosen the language.
l10n::AppLocalizations consoleTestTexts() { return l10n::AppLocalizations::of(); }

}  // namespace community_console_pages_test

using namespace community_console_pages_test;

// Each test builds its own rig, so server state and recorded calls never pass from one test to the
// next. What the tests share is the product look, held for the life of the object, and the
// language, renewed for each test.
class CommunityConsolePagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around every data row, and cleanup() also after a failed
    // check, so a language set for one row cannot leak into the next.
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    // Each row gives the academy item, the policy snapshot and the exact tiles expected, in order.
    // The signed-in user is u-owner throughout; who owns the academy is decided by the ownerId in
    // the row.
    void theConsoleOffersWhatTheRightsAllow_data() {
        QTest::addColumn<QString>("academy");
        QTest::addColumn<QString>("snapshot");
        QTest::addColumn<QStringList>("tiles");
        const QString someone = R"({"id":"c1","name":"星河书院","ownerId":"u-other","kind":"novel_circle"})";
        const QString owned = R"({"id":"c1","name":"星河书院","ownerId":"u-owner","kind":"novel_circle"})";
        QTest::newRow("a member without flags") << someone << R"({"actor":{"userId":"u-owner"}})" << QStringList{};
        QTest::newRow("the owner") << owned << R"({"actor":{"userId":"u-owner"}})"
                                   << QStringList{"content/store-ops", "settings/verification", "settings/public",
                                                  "business/cooperation", "promotion/master", "danger/dissolve"};
        // Compared with the owner, an elder gains the verification review but has neither the
        // public listing nor the promotion tile, while dissolving stays open to both.
        QTest::newRow("staff, not the owner")
            << someone << R"({"actor":{"userId":"u-owner","isElder":true}})"
            << QStringList{"content/store-ops", "settings/verification", "business/cooperation",
                           "platform/verification-review", "danger/dissolve"};
        // The same owner with a fan_club loses only "settings/public": the listing tile depends on
        // the kind of academy as well as on the owner.
        QTest::newRow("an owner of another kind")
            << R"({"id":"c1","name":"星河书院","ownerId":"u-owner","kind":"fan_club"})" << R"({"actor":{"userId":"u-owner"}})"
            << QStringList{"content/store-ops", "settings/verification", "business/cooperation", "promotion/master",
                           "danger/dissolve"};
        // The rows with a single flag guard against a right that opens more than it should: each
        // must yield one tile and none of the owner's.
        QTest::newRow("edit right alone") << someone << R"({"actor":{"userId":"u-owner"},"permissions":{"canEditCommunity":true}})"
                                          << QStringList{"members/join-requests"};
        QTest::newRow("queue right alone")
            << someone << R"({"actor":{"userId":"u-owner"},"permissions":{"canViewModerationQueue":true}})"
            << QStringList{"platform/moderation-queue"};
        // With neither ownerId nor userId to compare, the role alone must be enough to count as
        // owner.
        QTest::newRow("owner by role without user id")
            << R"({"id":"c1","name":"星河书院","kind":"fan_club"})" << R"({"actor":{"communityRole":"owner"}})"
            << QStringList{"content/store-ops", "settings/verification", "business/cooperation", "promotion/master",
                           "danger/dissolve"};
        // Both ids are absent here. A plain comparison would find two empty ids equal and make
        // everybody the owner, so the expected list is empty.
        QTest::newRow("no owner id, no user id") << R"({"id":"c1","name":"星河书院"})" << R"({"actor":{}})" << QStringList{};
    }
    void theConsoleOffersWhatTheRightsAllow() {
        QFETCH(QString, academy);
        QFETCH(QString, snapshot);
        QFETCH(QStringList, tiles);
        AcademyConsoleRig rig;
        rig.signIn();
        rig.academyReply = {{"item", *json::parse(academy)}};
        rig.snapshot = *json::parse(snapshot);
        // The rule is checked first on its own and then through the page, so a failure tells
        // whether the tile rules or the page's loading is at fault.
        QCOMPARE(rig.tiles(), tiles);
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.console->shownState(), tiles.isEmpty() ? QStringLiteral("empty") : QStringLiteral("groups"));
        if (tiles.isEmpty()) {
            QCOMPARE(rig.console->findChild<QLabel*>(QStringLiteral("community-console-message-text"))->text(),
                     consoleTestTexts().communityConsoleEmpty());
        }
        // A single row is enough for the picture; the tag picks it, so renaming that row without
        // changing this string would silently stop the screenshot.
        if (QTest::currentDataTag() == QByteArray("the owner")) {
            test::saveProductScreenshot(*rig.console, QStringLiteral("community/console-owner"));
        }
    }

    // The number selects the failure to set up and is also the index into the expected titles
    // further down, so both places must keep the same order.
    void theConsoleFailsWithoutPartialContent_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("academy fails") << 0;
        QTest::newRow("snapshot 403") << 1;
        QTest::newRow("no academy item") << 2;
        QTest::newRow("401 whose refresh fails") << 3;
    }
    void theConsoleFailsWithoutPartialContent() {
        QFETCH(int, kind);
        AcademyConsoleRig rig;
        rig.signIn();
        if (kind == 0) {
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/:id"), 1,
                              FakeSocialServer::error(404, "not_found", "书院不存在"));
        } else if (kind == 1) {
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/:id/policy-snapshot"), 1,
                              FakeSocialServer::error(403, "forbidden", "无权访问"));
        } else if (kind == 2) {
            // The server answers 200 but without an item. The page must treat this as an
            // unexpected failure and not show an academy with blank fields.
            rig.academyReply = json::Json::object();
        } else {
            // The item route is open to everyone in the rig, so an expired token alone would
            // change nothing. It is registered again with signedIn to make the token count, and
            // the refused refresh then takes away the client's way to recover.
            rig.server.expireAccessToken();
            rig.server.refuseRefresh(401);
            rig.server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id"),
                               [](const FakeSocialServer::Request&, int) { return FakeSocialServer::json(200, {}); },
                               FakeSocialServer::Access::signedIn);
        }
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.console->shownState(), QStringLiteral("error"));
        const QString shown = rig.console->findChild<QLabel*>(QStringLiteral("community-console-message-text"))->text();
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const QString expected[] = {texts.socialErrorNotFoundTitle(), texts.socialErrorNotAllowedTitle(),
                                    texts.socialErrorUnexpectedTitle(), texts.socialErrorSignInTitle()};
        QVERIFY2(shown.startsWith(expected[kind]), qPrintable(shown));
        // The shown text must be the app's own wording. The characters searched for occur in the
        // scripted 404 message and in the academy's name, so they would reveal a server message
        // passed through, and the class name would reveal a raw exception.
        QVERIFY2(!shown.contains(u"SocialApiException") && !shown.contains(u"书院"), qPrintable(shown));
        // Store operation is a tile the default owner would get, so its absence shows that nothing
        // was built from the half that did load.
        QCOMPARE(rig.console->findChild<QWidget*>(QStringLiteral("community-console-tile-store-ops")), nullptr);
        if (kind == 1) test::saveProductScreenshot(*rig.console, QStringLiteral("community/console-error"));
    }

    void routeTilesPushTheirRoutes() {
        AcademyConsoleRig rig;
        rig.signIn();
        // Only the permissions are replaced; the actor stays, so the owner's tiles remain
        // available beside those that come from flags.
        rig.snapshot["permissions"] = {{"canManageMembers", true}, {"canEditCommunity", true}, {"canReviewSubmission", true}};
        rig.open();
        QVERIFY(rig.settle());
        // openTile takes the bare tile key, without the group prefix that tiles() adds.
        for (const char* key : {"review", "members", "edit", "verification", "cooperation", "master"}) {
            rig.console->openTile(QString::fromLatin1(key));
        }
        QStringList names;
        for (const ConsoleRoute& route : rig.routes) names << route.name;
        QCOMPARE(names, (QStringList{"social-review-community", "community-detail", "community-add-edit",
                                     "community-verification", "community-cooperation-console", "academy-master"}));
        // The tiles pass the academy in different ways: a path parameter for the review, a query
        // "id" for editing. The members tile reuses the detail route and picks its tab through the
        // query.
        QCOMPARE(rig.routes[0].path.value(QStringLiteral("communityId")), QStringLiteral("c1"));
        QCOMPARE(rig.routes[1].query, (QList<std::pair<QString, QString>>{{QStringLiteral("tab"), QStringLiteral("members")}}));
        QCOMPARE(rig.routes[2].query, (QList<std::pair<QString, QString>>{{QStringLiteral("id"), QStringLiteral("c1")}}));
        // Store operation, made above the community, opens over the console.
        rig.console->openTile(QStringLiteral("store-ops"));
        QCOMPARE(rig.console->pushedPage()->objectName(), QStringLiteral("store-operation-c1"));
    }

    void theModerationTilesPushTheirPages() {
        AcademyConsoleRig rig;
        rig.signIn();
        rig.snapshot["permissions"] = {{"canManageForum", true}, {"canViewModerationQueue", true}};
        rig.open();
        QVERIFY(rig.settle());
        rig.console->openTile(QStringLiteral("forum"));
        QVERIFY(rig.pushed<ForumModerationPage>() != nullptr);
        // Closing is checked before the next tile is opened, so the second pushed page cannot be
        // mistaken for the first.
        QVERIFY(rig.console->closePushed());
        rig.console->openTile(QStringLiteral("moderation-queue"));
        QVERIFY(rig.pushed<ModerationQueuePage>() != nullptr);
        QVERIFY(rig.console->closePushed());
        // Neither page loads the console again.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/c1/policy-snapshot")).size(), 1);
    }

    void theJoinRequestsPage() {
        AcademyConsoleRig rig;
        rig.signIn();
        rig.snapshot["permissions"] = {{"canEditCommunity", true}};
        rig.open();
        QVERIFY(rig.settle());
        // The spy has to exist before the page is left, since it records only signals sent after
        // its creation.
        QSignalSpy closed(rig.console.get(), &CommunityConsolePage::pushedClosed);
        rig.console->openTile(QStringLiteral("join-requests"));
        auto* page = rig.pushed<CommunityJoinRequestsPage>();
        QVERIFY(page != nullptr);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->shownState(), QStringLiteral("list"));
        QWidget* first = page->findChild<QWidget*>(QStringLiteral("community-join-request-r1"));
        // Without an applicant object the card shows the user id in place of a name, and an empty
        // reason produces no label at all.
        QCOMPARE(first->findChild<QLabel*>(QStringLiteral("community-join-request-name"))->text(), QStringLiteral("u-reader-7"));
        QCOMPARE(first->findChild<QLabel*>(QStringLiteral("community-join-request-reason")), nullptr);
        QWidget* second = page->findChild<QWidget*>(QStringLiteral("community-join-request-r2"));
        QCOMPARE(second->findChild<QLabel*>(QStringLiteral("community-join-request-name"))->text(), QStringLiteral("听雨"));
        QCOMPARE(second->findChild<QLabel*>(QStringLiteral("community-join-request-reason"))->text(),
                 consoleTestTexts().communityJoinRequestReasonLabel(QStringLiteral("想加入写作小组")));
        page->resize(400, 700);
        test::saveProductScreenshot(*page, QStringLiteral("community/join-requests"));
        // Two decisions at once: each disables only its own card.
        rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/community/:id/join-requests/:requestId/approve"), 1,
                          FakeSocialServer::held(FakeSocialServer::json(200, {{"ok", true}})));
        page->approve(QStringLiteral("r1"));
        // Waits until the approval has really reached the server; before that the checks on the
        // buttons would depend on timing.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        QVERIFY(page->isBusy(QStringLiteral("r1")));
        QVERIFY(!first->findChild<QPushButton*>(QStringLiteral("community-join-request-approve"))->isEnabled());
        QVERIFY(second->findChild<QPushButton*>(QStringLiteral("community-join-request-approve"))->isEnabled());
        // A note of spaces rejects without a note.
        page->reject(QStringLiteral("r2"));
        // The reject call is already waiting at the gate, and the note is read only when the gate
        // opens, so setting it here is in time.
        rig.note = QStringLiteral("   ");
        Q_EMIT rig.gate.opened();
        QTRY_COMPARE(rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/community/c1/join-requests/r2/reject")).size(), 1);
        // The three spaces must not be sent as a note. Reading with a null default accepts both a
        // null note and a body without one.
        QVERIFY(rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/community/c1/join-requests/r2/reject"))[0]
                    .body.value("note", json::Json()).is_null());
        // Does the work of the replaced approve handler. It has to happen before the reply is
        // released, because the reload after the decision would otherwise still list r1.
        rig.drop(QStringLiteral("r1"));
        rig.server.releaseHeld();
        QTRY_VERIFY(!page->isBusy(QStringLiteral("r1")) && !page->isBusy(QStringLiteral("r2")) && !page->isLoading());
        QTRY_COMPARE(page->shownState(), QStringLiteral("empty"));
        QVERIFY(page->changed());
        // The rejection was decided second but finished first, as the approval was held, so its
        // message comes first.
        QCOMPARE(rig.snacks, (QStringList{consoleTestTexts().communityJoinRequestRejected(), consoleTestTexts().communityJoinRequestApproved()}));
        // Back by Escape: through the console with the flag.
        QTest::keyClick(page, Qt::Key_Escape);
        QCOMPARE(closed.size(), 1);
        QCOMPARE(closed[0][0].toBool(), true);
        QCOMPARE(rig.console->pushedPage(), nullptr);
    }

    void leavingWithoutADecisionReportsFalse() {
        AcademyConsoleRig rig;
        rig.signIn();
        rig.snapshot["permissions"] = {{"canEditCommunity", true}};
        rig.open();
        QVERIFY(rig.settle());
        QSignalSpy closed(rig.console.get(), &CommunityConsolePage::pushedClosed);
        rig.console->openTile(QStringLiteral("join-requests"));
        auto* page = rig.pushed<CommunityJoinRequestsPage>();
        QTRY_VERIFY(!page->isLoading());
        // A cancelled note sends nothing.
        page->reject(QStringLiteral("r1"));
        // The note is still empty here, so opening the gate amounts to cancelling the question.
        Q_EMIT rig.gate.opened();
        // Lets pending events run once, so that a request sent by mistake would have a chance to
        // show before the check for none.
        QTest::qWait(0);
        QVERIFY(rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/community/c1/join-requests/r1/reject")).isEmpty());
        page->leave();
        QCOMPARE(closed.size(), 1);
        QCOMPARE(closed[0][0].toBool(), false);
    }

    void thePublicApplicationPage() {
        AcademyConsoleRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        // The default rig offers this tile because the signed-in user owns an academy of the kind
        // novel_circle.
        rig.console->openTile(QStringLiteral("public"));
        auto* page = rig.pushed<CommunityPublicApplicationPage>();
        QVERIFY(page != nullptr);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->shownState(), QStringLiteral("content"));
        QCOMPARE(page->joinMode(), QStringLiteral("review"));
        const QList<QLabel*> titles =
            page->findChildren<QLabel*>(QStringLiteral("community-public-application-requirement-title"));
        QCOMPARE(titles.size(), 2);
        // The number in the title comes from the condition's "required" value of 100, not from the
        // current 120.
        QCOMPARE(titles[0]->text(), QStringLiteral("More than 100 members"));
        // The unknown key "mystery" still gets its row, but with an empty title: the raw key must
        // not appear on the page.
        QCOMPARE(titles[1]->text(), QString());
        QCOMPARE(page->findChildren<QLabel*>(QStringLiteral("community-public-application-progress"))[0]->text(),
                 QStringLiteral("Current: 120 / required: 100"));
        page->resize(400, 900);
        test::saveProductScreenshot(*page, QStringLiteral("community/public-application-private"));
        // Created after the first load has settled, so that it counts only later loads of the
        // console.
        QSignalSpy loads(rig.console.get(), &CommunityConsolePage::settled);
        page->setPublic(true);
        QTRY_VERIFY(!page->isBusy());
        const QList<FakeSocialServer::Request> sent =
            rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/community/c1/public-application"));
        QCOMPARE(sent.size(), 1);
        // Turning the listing on sends the join mode loaded with the page, "review", although the
        // user did not touch it.
        QCOMPARE(json::toQString(sent[0].body.value("joinType", std::string())), QStringLiteral("review"));
        QVERIFY(page->isPublic());
        // Closing the page reloads the console, whose tile now reads "Public listing".
        QVERIFY(rig.console->closePushed());
        // Checking isLoading() alone could pass before the reload has begun. The spy's count
        // proves that a load has finished since the switch.
        QTRY_VERIFY(loads.size() >= 1 && !rig.console->isLoading());
        // Looked up only after the reload, since the tile has to come from the new item, in which
        // the POST handler set isPublic.
        QWidget* tile = rig.console->findChild<QWidget*>(QStringLiteral("community-console-tile-public"));
        QVERIFY(tile != nullptr);
        QCOMPARE(tile->findChild<QLabel*>(QStringLiteral("community-console-tile-title"))->text(), QStringLiteral("Public listing"));
    }

    // The application page follows the interface language in each of its
    // states and its snack bars: no Han character in English, no English word
    // in Chinese; English counts and progress are one sentence each.
    void thePublicApplicationSpeaksTheInterfaceLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("state");
        // The two loops give eight rows, from "en private" to "zh error", so each state is seen in
        // both languages.
        for (const char* language : {"en", "zh"}) {
            for (const char* state : {"private", "unmet", "public", "error"}) {
                QTest::addRow("%s %s", language, state) << QString::fromLatin1(language) << QString::fromLatin1(state);
            }
        }
    }
    void thePublicApplicationSpeaksTheInterfaceLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, state);
        // Takes over from the English set by init() and must come before the page is made, because
        // the page's texts are built in the language then in force.
        const test::ScopedLanguage shownLanguage(language);
        const test::ScopedProductLook look;
        AcademyConsoleRig rig;
        rig.signIn();
        // All four keys have titles, unlike the rig's default. The numbers are the same in each
        // state: "works" stays at 12 of 50 and only its met flag changes, which lets the progress
        // check below use fixed figures.
        rig.application["conditions"] = json::Json::array(
            {{{"key", "members"}, {"met", true}, {"current", 120}, {"required", 100}},
             {{"key", "works"}, {"met", state != u"unmet"}, {"current", 12}, {"required", 50}},
             {{"key", "stewards"}, {"met", true}, {"current", 2}, {"required", 2}},
             {{"key", "age"}, {"met", true}, {"current", 30}, {"required", 7}}});
        if (state == u"unmet") rig.application["eligible"] = false;
        if (state == u"public") rig.application["isPublic"] = true;
        if (state == u"error") {
            // The message is Chinese, so if the page passed it through, the English row would fail
            // on its Han characters.
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/:id/public-application"), 1,
                              FakeSocialServer::error(403, "forbidden", "无权访问"));
        }
        QStringList snacks;
        CommunityPublicApplicationServices services;
        services.repository = rig.repository;
        services.page.snack = [&snacks](const QString& text) { snacks.append(text); };
        // Declared after the rig and the snack list, so the window and the page it owns are
        // destroyed before the things the page refers to.
        QWidget window;
        window.resize(480, 1100);
        auto* page = new CommunityPublicApplicationPage(std::move(services), QStringLiteral("c1"), &window);
        page->resize(window.size());
        window.show();
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->shownState(), state == u"error" ? QStringLiteral("error") : QStringLiteral("content"));
        if (state != u"error") {
            QCOMPARE(page->findChildren<QLabel*>(QStringLiteral("community-public-application-requirement-title")).size(), 4);
            test::saveProductScreenshot(window, QStringLiteral("community/public-application-") + language + u'-' + state);
        }
        // Each change is awaited before the next one starts, so the three messages, for the two
        // modes and for switching off, are all collected and none is lost to a busy page.
        if (state == u"public") {
            page->chooseJoinMode(QStringLiteral("open"));
            QTRY_VERIFY(!page->isBusy());
            page->chooseJoinMode(QStringLiteral("review"));
            QTRY_VERIFY(!page->isBusy());
            page->setPublic(false);
            QTRY_VERIFY(!page->isBusy());
            QCOMPARE(snacks.size(), 3);
        }
        if (state == u"private") {
            page->setPublic(true);
            QTRY_VERIFY(!page->isBusy());
            QCOMPARE(snacks.size(), 1);
        }
        const QStringList texts = test::shownTexts(window) + snacks;
        // An empty page would have no wrong texts and would pass the language check. The lower
        // bound, at least 3 texts for the error and 13 otherwise, makes sure there was something
        // to check.
        QVERIFY(texts.size() > (state == u"error" ? 2 : 12));
        QStringList wrong = test::wrongLanguageTexts(texts, language);
        if (language == u"en" && state != u"error") wrong << test::englishPageProblems(window);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
        if (state == u"private") {
            // Index 1 is the "works" condition, the second in the list set above. The whole
            // sentence is compared, since counts are worded as one text and not joined from
            // pieces.
            QCOMPARE(page->findChildren<QLabel*>(QStringLiteral("community-public-application-progress"))[1]->text(),
                     language == u"en" ? QStringLiteral("Current: 12 / required: 50") : QStringLiteral("当前：12 / 要求：50"));
        }
    }

    // Replies with missing or badly typed fields. Only a real boolean makes the academy eligible,
    // so "true" as text and the number 1 do not, and a missing or unknown joinType reads as
    // "open".
    void publicApplicationEdges_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("eligible");
        QTest::addColumn<QString>("mode");
        QTest::newRow("no conditions") << R"({"isPublic":false})" << false << "open";
        QTest::newRow("eligible as text") << R"({"eligible":"true","joinType":"invite"})" << false << "open";
        QTest::newRow("eligible as 1") << R"({"eligible":1})" << false << "open";
    }
    void publicApplicationEdges() {
        QFETCH(QString, answer);
        QFETCH(bool, eligible);
        QFETCH(QString, mode);
        AcademyConsoleRig rig;
        rig.signIn();
        rig.application = *json::parse(answer);
        CommunityPublicApplicationServices services;
        services.repository = rig.repository;
        CommunityPublicApplicationPage page(std::move(services), QStringLiteral("c1"));
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.isEligible(), eligible);
        QCOMPARE(page.joinMode(), mode);
        // Without conditions there are no rows, yet the page must still say that the requirements
        // are unmet instead of leaving the disabled button unexplained.
        QVERIFY(page.findChildren<QWidget*>(QStringLiteral("community-public-application-requirement")).isEmpty());
        QVERIFY(page.findChild<QLabel*>(QStringLiteral("community-public-application-unmet")) != nullptr);
        QVERIFY(!page.findChild<QPushButton*>(QStringLiteral("community-public-application-apply"))->isEnabled());
        // The rule holds below the button too: calling setPublic(true) directly on an academy that
        // is not eligible starts no request, so the page is not busy right after the call.
        page.setPublic(true);
        QVERIFY(!page.isBusy());
    }

    void aPublicAcademyChangesItsMode_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }
    void aPublicAcademyChangesItsMode() {
        QFETCH(bool, fails);
        AcademyConsoleRig rig;
        rig.signIn();
        // The whole reply is replaced, so there are no conditions here; the academy is already
        // public and starts with the mode "open".
        rig.application = {{"isPublic", true}, {"eligible", true}, {"joinType", "open"}};
        if (fails) {
            rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/community/:id/public-application"), 1,
                              FakeSocialServer::error(400, "bad_request", "不能修改"));
        }
        QStringList snacks;
        CommunityPublicApplicationServices services;
        services.repository = rig.repository;
        services.page.snack = [&snacks](const QString& text) { snacks.append(text); };
        CommunityPublicApplicationPage page(std::move(services), QStringLiteral("c1"));
        QTRY_VERIFY(!page.isLoading());
        page.chooseJoinMode(QStringLiteral("review"));
        QTRY_VERIFY(!page.isBusy());
        // The rig's reply keeps saying "open" after the change, so "review" shows that the page
        // adopts the mode it sent once the server accepts it. On a refusal it stays with the old
        // one.
        QCOMPARE(page.joinMode(), fails ? QStringLiteral("open") : QStringLiteral("review"));
        // Only the first load counts here: a change of mode does not reload the page, whether it
        // was accepted or refused.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/c1/public-application")).size(), 1);
        QCOMPARE(snacks.size(), 1);
        if (!fails) {
            // Turning it off sends only the flag.
            page.setPublic(false);
            QTRY_VERIFY(!page.isBusy());
            const QList<FakeSocialServer::Request> sent =
                rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/community/c1/public-application"));
            // Comparing the whole body proves that no joinType goes along. The last request is
            // taken because the change of mode was posted to the same route before.
            QVERIFY(sent.last().body == (json::Json{{"isPublic", false}}));
        }
    }

    void aRefusedFlagChangeReloads() {
        AcademyConsoleRig rig;
        rig.signIn();
        rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/community/:id/public-application"), 1,
                          FakeSocialServer::error(400, "public_not_eligible", "条件未满足"));
        CommunityPublicApplicationServices services;
        services.repository = rig.repository;
        CommunityPublicApplicationPage page(std::move(services), QStringLiteral("c1"));
        QTRY_VERIFY(!page.isLoading());
        page.setPublic(true);
        // The second GET is the point of this test: after a refused flag change the page fetches
        // the application again, whereas a refused change of mode leaves it alone.
        QTRY_COMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/c1/public-application")).size(), 2);
        QTRY_VERIFY(!page.isBusy() && !page.isLoading());
        QVERIFY(!page.isPublic());
    }

    // The two pages the console makes itself, refused: each shows its failure with its retry and nothing else.
    void thePushedPagesShowTheirRefusals_data() {
        QTest::addColumn<bool>("joinRequests");
        QTest::addColumn<bool>("expired");
        QTest::newRow("join requests, 403") << true << false;
        QTest::newRow("join requests, 401 whose refresh fails") << true << true;
        QTest::newRow("public application, 403") << false << false;
        QTest::newRow("public application, 401 whose refresh fails") << false << true;
    }
    void thePushedPagesShowTheirRefusals() {
        QFETCH(bool, joinRequests);
        QFETCH(bool, expired);
        AcademyConsoleRig rig;
        rig.signIn();
        const QString path = joinRequests ? QStringLiteral("/community/:id/join-requests")
                                          : QStringLiteral("/community/:id/public-application");
        // Both routes are registered with signedIn, so an expired token and a refused refresh are
        // enough here, without registering the route again.
        if (expired) {
            rig.server.expireAccessToken();
            rig.server.refuseRefresh(401);
        } else {
            rig.server.failOn(QStringLiteral("GET"), path, 1, FakeSocialServer::error(403, "forbidden", "无权访问"));
        }
        // Holds whichever page the row needs under their common base, while the typed pointers in
        // the branches are only for inspection. Declared after the rig, so the page goes before
        // the server does.
        std::unique_ptr<QWidget> page;
        if (joinRequests) {
            CommunityJoinRequestsServices services;
            services.repository = rig.repository;
            auto* requests = new CommunityJoinRequestsPage(std::move(services), QStringLiteral("c1"));
            page.reset(requests);
            QTRY_VERIFY(!requests->isLoading());
            QCOMPARE(requests->shownState(), QStringLiteral("error"));
            QVERIFY(requests->findChildren<QWidget*>(QStringLiteral("community-join-request-r1")).isEmpty());
        } else {
            CommunityPublicApplicationServices services;
            services.repository = rig.repository;
            auto* application = new CommunityPublicApplicationPage(std::move(services), QStringLiteral("c1"));
            page.reset(application);
            QTRY_VERIFY(!application->isLoading());
            QCOMPARE(application->shownState(), QStringLiteral("error"));
            QVERIFY(application->findChild<QWidget*>(QStringLiteral("community-public-application-retry")) != nullptr);
            QVERIFY(application->findChildren<QWidget*>(QStringLiteral("community-public-application-requirement")).isEmpty());
        }
    }

    // The typed text is trimmed but compared with its letter case. A blank name could never be
    // typed usefully, so the id takes its place: for a name of two spaces "c1" is accepted and an
    // empty field is not.
    void dissolution_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("blanks around the name") << "星河书院" << "  星河书院 " << true;
        QTest::newRow("another letter case") << "Star Hall" << "star hall" << false;
        QTest::newRow("a blank name, a blank field (mend)") << "  " << "" << false;
        QTest::newRow("a blank name, its id (mend)") << "  " << "c1" << true;
    }
    void dissolution() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        CommunityListItem academy;
        academy.id = QStringLiteral("c1");
        academy.name = name;
        QCOMPARE(communityDissolveAccepts(academy, typed), accepted);
    }

    // Covers one success and three ways of not dissolving; only the first may lead home.
    void dissolvingGoesHome_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("confirmed") << 0;
        QTest::newRow("cancelled") << 1;
        QTest::newRow("a server error without message") << 2;
        QTest::newRow("signed out") << 3;
    }
    void dissolvingGoesHome() {
        QFETCH(int, kind);
        AcademyConsoleRig rig;
        rig.signIn();
        rig.dissolveAnswer = kind != 1;
        if (kind == 2) {
            // The message is only spaces, so the page has nothing to quote from the server and
            // must fall back on its own words.
            rig.server.failOn(QStringLiteral("DELETE"), QStringLiteral("/community/:id"), 1,
                              FakeSocialServer::json(409, {{"message", "  "}}));
        }
        rig.open();
        QVERIFY(rig.settle());
        // Signing out comes after the console has loaded, so the failure falls on dissolving and
        // not on the first load.
        if (kind == 3) test::run(rig.session.controller->signOut());
        // Created after the first load, so the single signal awaited below belongs to the dissolve
        // tile. It is sent in each row, also after a cancel, and that makes it a common point to
        // wait for.
        QSignalSpy settled(rig.console.get(), &CommunityConsolePage::settled);
        rig.console->openTile(QStringLiteral("dissolve"));
        Q_EMIT rig.gate.opened();
        QTRY_COMPARE(settled.size(), 1);
        const int deletes = rig.server.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/community/c1")).size();
        QCOMPARE(rig.wentHome, kind == 0 ? 1 : 0);
        if (kind == 0) QCOMPARE(rig.snacks, QStringList{consoleTestTexts().communityDissolveSuccess()});
        if (kind == 1) QCOMPARE(deletes, 0);
        // The presenter words the refusal, never by its status.
        if (kind == 2) QCOMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().socialErrorRefusedTitle() + u' ' + l10n::AppLocalizations::of().socialErrorRefusedAdvice()});
        if (kind == 3) {
            // Once signed out, no DELETE reaches the server, but the user still gets one message.
            QCOMPARE(deletes, 0);
            QCOMPARE(rig.snacks.size(), 1);
        }
    }

    void theDevelopmentAcademy() {
        AcademyConsoleRig rig;
        // Replaces the repository before any page takes a copy of the pointer; with the mock mode
        // on, the data comes from the repository itself.
        rig.repository = std::make_shared<QuilloryCommunityRepository>(rig.client, social::SocialMockMode{true});
        rig.server.signIn(*rig.session.controller, QStringLiteral("mock-user-self"));
        rig.server.clearRequests();
        CommunityUpsertDraft draft;
        draft.category = QStringLiteral("urban");
        draft.name = QStringLiteral("城南书院");
        draft.description = QStringLiteral("写城市里的人和事，每周一次共写");
        const CommunityListItem created = test::run(rig.repository->createCommunity(draft));
        CommunityConsoleServices services;
        services.repository = rig.repository;
        // Built by hand because open() is tied to "c1", while this academy gets its id from
        // createCommunity().
        CommunityConsolePage console(std::move(services), created.id);
        console.resize(400, 1300);
        QTRY_VERIFY(!console.isLoading());
        QCOMPARE(console.shownState(), QStringLiteral("groups"));
        QVERIFY(console.findChild<QWidget*>(QStringLiteral("community-console-tile-moderation-queue")) != nullptr);
        QVERIFY(console.findChild<QWidget*>(QStringLiteral("community-console-tile-dissolve")) != nullptr);
        test::saveProductScreenshot(console, QStringLiteral("community/console-seed"));
        console.openTile(QStringLiteral("join-requests"));
        auto* page = qobject_cast<CommunityJoinRequestsPage*>(console.pushedPage());
        QTRY_VERIFY(!page->isLoading());
        // The mock data gives the new academy two pending requests, counted here by their approve
        // buttons.
        QCOMPARE(page->findChildren<QPushButton*>(QStringLiteral("community-join-request-approve")).size(), 2);
        console.closePushed();
        console.openTile(QStringLiteral("public"));
        auto* application = qobject_cast<CommunityPublicApplicationPage*>(console.pushedPage());
        QTRY_VERIFY(!application->isLoading());
        QCOMPARE(application->shownState(), QStringLiteral("content"));
        // Creating the academy, loading the console and opening both pages must leave the server
        // untouched, which is why the record was cleared after signing in.
        QVERIFY(rig.server.requests().isEmpty());
    }

private:
    // Optional so that init() can build it anew and cleanup() can end it for each test, while the
    // object itself lives on.
    std::optional<test::ScopedLanguage> language_;
    test::ScopedProductLook look_;
};

// The moc include below is needed because classes with Q_OBJECT are defined in this source file,
// not in a header; without it their signals and meta-objects would be missing at link time.
QUILLORY_TEST_CLASS(CommunityConsolePagesTest)
#include "community_console_pages_test.moc"

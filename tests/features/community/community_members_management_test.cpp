/*
 * Drives the member management of a community page against a scripted server and checks what is
 * sent, shown and reloaded. Most tests build a rig that holds the server, a session and the page,
 * and that records snacks, pushed routes, questions and follow calls in plain fields the test then
 * reads. The usual order is set the switches, sign in, open the page, wait for loading to end,
 * act, compare. A few tests skip the rig and call the access rules, the actions object, the member
 * list or the sheet directly.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "latch.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_locations.h"

#include "features/community/application/community_membership_revision.h"
#include "features/community/data/quillory_community_repository.h"
#include "features/community/domain/community_member_access.h"
#include "features/community/presentation/community_detail_page.h"
#include "features/community/presentation/community_member_actions.h"
#include "features/community/presentation/community_member_actions_sheet.h"
#include "features/community/presentation/community_members_grid.h"
#include "features/community/presentation/community_members_list.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/assets/app_asset_store.h"
#include "shell/app_panel.h"

#include <QContextMenuEvent>
#include <QPushButton>
#include <QTest>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace community_members_management_test {

using Action = CommunityMemberMenuAction;

// Time stands still at the value given, so a deadline worked out from it can be compared as an
// exact string. With the rig's 2026-05-04 10:30 UTC, a mute has to end at
// 2026-05-11T10:30:00.000Z, seven days on.
class FixedMembersClock final : public Clock {
public:
    explicit FixedMembersClock(qint64 now) : now_(now) {}
    qint64 nowMs() const override { return now_; }

private:
    qint64 now_;
};

// Builds one member as the server would send it. The nickname is always 读者 plus the id, so "m1"
// becomes 读者m1, and the sheet title, question text and conversation checks count on that form.
json::Json managedMemberJson(const char* userId, const char* role, const char* status = "active",
                             bool followed = false, const char* avatar = nullptr) {
    json::Json member{{"userId", userId},       {"role", role},
                      {"status", status},       {"joinedAt", "2026-02-01T08:00:00Z"},
                      {"workCount", 2},         {"followerCount", 5},
                      {"isFollowed", followed}, {"user", {{"nickname", std::string("读者") + userId}}}};
    // Without an avatar the key is left out altogether rather than sent as null.
    if (avatar != nullptr) member["user"]["avatarUrl"] = avatar;
    return member;
}

// Goes through the same JSON parsing that served members take, so a list filled by hand gets items
// shaped like the ones a loaded page holds.
CommunityMemberItem managedMemberOf(const char* userId, const char* role, const char* status = "active",
                                    bool followed = false, const char* avatar = nullptr) {
    return CommunityMemberItem::fromJson(managedMemberJson(userId, role, status, followed, avatar));
}

// One recorded navigation. The query is an ordered list of pairs, so comparing it also fixes the
// order: peerName first, then peerAvatarUrl.
struct MembersPushed {
    QString name;
    QHash<QString, QString> path;
    QList<std::pair<QString, QString>> query;
};

// The academy page over "c1", the viewer "owner" managing its members, served by the scripted server.
struct MembersRig {
    // Initialisation follows the declaration order of the fields, and each step needs the one
    // before: the session takes the server, the client takes parts of the session, the repository
    // takes the client. Reordering those fields would hand an unbuilt object to a constructor.
    MembersRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession,
                                                                session.tokens)),
          repository(std::make_shared<QuilloryCommunityRepository>(client, social::SocialMockMode{false})) {
        // The handlers capture the rig and read its fields when a request arrives, not when they
        // are registered. Changing academy, policy, members or holdReload after construction
        // therefore alters the next answer. It also means the rig must stay at one address while
        // the server can still call back.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id"),
                       [this](const FakeSocialServer::Request&, int) {
                           return holdReload ? FakeSocialServer::held(FakeSocialServer::item(academy))
                                             : FakeSocialServer::item(academy);
                       });
        server.respond(
            QStringLiteral("GET"), QStringLiteral("/community/:id/policy-snapshot"),
            [this](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(policy); });
        // The total is the current size of the list and the page is the first of 50, so the four
        // default members arrive complete in one read.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id/members"),
                       [this](const FakeSocialServer::Request&, int) {
                           return FakeSocialServer::items(members, qint64(members.size()), 1, 50);
                       });
        const auto ok = [](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(); };
        server.respond(QStringLiteral("POST"), QStringLiteral("/community/:id/members/:userId/mute"), ok,
                       FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("DELETE"), QStringLiteral("/community/:id/members/:userId"), ok,
                       FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("POST"), QStringLiteral("/community/:id/owner/transfer"), ok,
                       FakeSocialServer::Access::signedIn);
        // Echoes the user id from the path and the role from the request body, so the reply agrees
        // with whatever change was asked for.
        server.respond(
            QStringLiteral("POST"), QStringLiteral("/community/:id/members/:userId/role"),
            [](const FakeSocialServer::Request& request, int) {
                return FakeSocialServer::item(
                    {{"userId", json::toUtf8(request.parameters.value(QStringLiteral("userId")))},
                     {"role", request.body["role"]}});
            },
            FakeSocialServer::Access::signedIn);
    }

    // Clears the request log after signing in, so later counts hold only what the page and its
    // actions send. Tests that need a viewer call it before open(), because the page starts
    // loading with the session it is given.
    void signIn() {
        server.signIn(*session.controller, QStringLiteral("owner"));
        server.clearRequests();
    }

    // Builds the page with every outside effect replaced by a recorder. The fields withStore and
    // now are read here, so they must be set before the call, while confirmAnswer, sheetAnswer and
    // refuseFollow are read when the page asks and may change later. The rig keeps ownership; the
    // returned pointer lives as long as the page field.
    CommunityDetailPage* open() {
        CommunityDetailServices services;
        services.page.snack = [this](const QString& text) { snacks.append(text); };
        services.repository = repository;
        services.session = session.controller;
        services.pictures = {nullptr,
                             std::make_shared<assets::FolderAppAssetStore>(test::builtAssetFolder())};
        services.push = [this](const QString& name, const QHash<QString, QString>& path,
                               const QList<std::pair<QString, QString>>& query) {
            pushed.push_back({name, path, query});
        };
        services.openLogin = [this] { ++logins; };
        // A coroutine only because the service has to return a task. It never awaits anything, and
        // QCoro tasks start at once, so the answer is ready when the call returns. The question is
        // stored before the answer is read, so a refusal is recorded as well.
        services.confirm = [this](QWidget*, app::AppConfirmation confirmation) -> QCoro::Task<bool> {
            asked.push_back(confirmation);
            const bool answer = confirmAnswer;
            co_return answer;
        };
        services.clock = std::make_shared<FixedMembersClock>(now);
        // Takes the place of the real sheet: keeps the title and offered actions, then gives back
        // sheetAnswer. That is empty by default, which acts as a sheet closed without a choice, so
        // tests that only check that the sheet opens trigger no action.
        services.chooseMemberAction = [this](
                                          QWidget*, QString title,
                                          std::vector<Action> actions) -> QCoro::Task<std::optional<Action>> {
            sheetTitle = title;
            offered = actions;
            std::optional<Action> answer = sheetAnswer;
            co_return answer;
        };
        // Leaving the function unset is itself a case: the page then has no way to follow an
        // author and must say so.
        if (withStore) {
            services.setAuthorFollow = [this](QString authorId, bool follow, QString name,
                                              std::optional<QString> avatar) -> QCoro::Task<bool> {
                // Recorded as id|name|avatar before a possible refusal. A member without a picture
                // leaves the last part empty, as in "e1|读者e1|".
                follows.append(authorId + QLatin1Char('|') + name + QLatin1Char('|') +
                               avatar.value_or(QString()));
                // The message is blank on purpose, which forces the caller to fall back to its own
                // words. Thrown inside a coroutine, the exception is kept in the task and comes
                // out where the task is awaited.
                if (refuseFollow) throw social::SocialApiException(QStringLiteral("  "));
                co_return follow;
            };
        }
        // Opens directly on the members tab, so the tests need no click to reach the grid.
        page = std::make_unique<CommunityDetailPage>(std::move(services), QStringLiteral("c1"),
                                                     CommunityDetailPageTab::members);
        page->resize(760, 900);
        return page.get();
    }

    // Runs the event loop until loading ends and returns false if the wait times out, so callers
    // wrap it in QVERIFY instead of going on with a half-loaded page.
    bool settle() {
        return QTest::qWaitFor([this] { return !page->isLoading(); });
    }
    // Counts reads of the community itself, not of its members or policy, which makes it a count
    // of page loads: 1 after opening, 2 after one reload.
    int reads() const {
        return int(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/c1")).size());
    }
    // Copies the member out of the page's present list, so it has to be called again to see a
    // change. An unknown id gives a default-built item rather than a failure, and a mistyped id
    // would only show up in a later comparison.
    CommunityMemberItem member(const QString& userId) const {
        for (const CommunityMemberItem& item : page->members()) {
            if (item.userId == userId) return item;
        }
        return {};
    }

    json::Json academy{{"id", "c1"}, {"name", "星河书院"}, {"ownerId", "owner"}, {"isMember", true}};
    json::Json policy{{"actor", {{"userId", "owner"}, {"communityRole", "owner"}}},
                      {"permissions", {{"canManageMembers", true}}}};
    // One member for each situation the tests need: the viewer, who is also the primary owner; an
    // active editor; a muted member; and a member already followed. The spaces around the last
    // picture address are there for the check that it is trimmed before being passed on.
    json::Json members =
        json::Json::array({managedMemberJson("owner", "owner"), managedMemberJson("e1", "editor"),
                           managedMemberJson("m1", "member", "muted"),
                           managedMemberJson("m2", "member", "active", true, " https://a.example/m2.png ")});
    // Atomic, so a test can switch it while the server's handler reads it, even if that handler
    // runs on another thread. While it is true, the reply to a community read is kept back until
    // releaseHeld().
    std::atomic<bool> holdReload = false;
    qint64 now = QDateTime(QDate(2026, 5, 4), QTime(10, 30), Qt::UTC).toMSecsSinceEpoch();
    bool confirmAnswer = true;
    bool withStore = true;
    bool refuseFollow = false;
    std::optional<Action> sheetAnswer;
    // Declared after the data its handlers read and before everything that talks to it. Fields are
    // destroyed in reverse order, so the clients go before the server, and the server before the
    // JSON it serves.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryCommunityRepository> repository;
    QStringList snacks;
    std::vector<MembersPushed> pushed;
    std::vector<app::AppConfirmation> asked;
    QString sheetTitle;
    std::vector<Action> offered;
    QStringList follows;
    int logins = 0;
    // Last on purpose: it is destroyed first, while the recorders, session and repository that its
    // services point to still exist.
    std::unique_ptr<CommunityDetailPage> page;
};

}  // namespace community_members_management_test

// Lets a list of actions be a QTest data column, since column values are stored as meta types. The
// macro has to stand in the global namespace and ahead of the test class that uses the type.
Q_DECLARE_METATYPE(std::vector<quillory::community::CommunityMemberMenuAction>)

using namespace community_members_management_test;

// Each private slot is a test, and a slot with the suffix _data supplies the rows for the slot of
// the same name. Because the class is declared in a .cpp file, its generated moc code has to be
// included at the end.
class CommunityMembersManagementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before every data row, not just once per function, so each row starts in
    // English. The _data functions run before it, which is why their rows carry text keys or
    // blanks and the localized words are looked up in the test body.
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    // Every row is judged with "owner" as the primary owner and "me" as the viewer. The lists are
    // compared as vectors, so the order of the actions matters as much as their presence.
    void theActionListFollowsTheMember_data() {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("canManage");
        QTest::addColumn<std::vector<Action>>("actions");
        using enum CommunityMemberMenuAction;
        QTest::newRow("primary owner") << "owner"
                                       << "owner"
                                       << "active" << true << std::vector<Action>{message};
        // Same role as the row above but another id, and the list is full: being the primary owner
        // is decided by the id, not by the role. As neither an editor nor a plain member, a
        // co-owner is offered both role changes.
        QTest::newRow("co-owner") << "co"
                                  << "owner"
                                  << "active" << true
                                  << std::vector<Action>{
                                         message, makeEditor, makeMember, transferPrimaryOwner, mute, remove};
        QTest::newRow("editor") << "e1"
                                << "editor"
                                << "active" << true
                                << std::vector<Action>{message, makeMember, transferPrimaryOwner, mute,
                                                       remove};
        QTest::newRow("member") << "m1"
                                << "member"
                                << "active" << true
                                << std::vector<Action>{message, makeEditor, transferPrimaryOwner, mute,
                                                       remove};
        QTest::newRow("muted") << "m1"
                               << "member"
                               << "muted" << true
                               << std::vector<Action>{message, makeEditor, transferPrimaryOwner, unmute,
                                                      remove};
        // Any status other than muted offers mute, so a pending member gets the same list as an
        // active one.
        QTest::newRow("pending") << "m1"
                                 << "member"
                                 << "pending" << true
                                 << std::vector<Action>{message, makeEditor, transferPrimaryOwner, mute,
                                                        remove};
        QTest::newRow("the viewer") << "me"
                                    << "editor"
                                    << "active" << true << std::vector<Action>{};
        // An id of spaces counts as no id: even message is dropped, though the viewer may manage
        // members.
        QTest::newRow("a blank id") << "  "
                                    << "member"
                                    << "active" << true << std::vector<Action>{};
        // Without the right to manage, only message is left.
        QTest::newRow("not a manager") << "e1"
                                       << "editor"
                                       << "active" << false << std::vector<Action>{message};
    }
    void theActionListFollowsTheMember() {
        QFETCH(QString, userId);
        QFETCH(QString, role);
        QFETCH(QString, status);
        QFETCH(bool, canManage);
        QFETCH(std::vector<Action>, actions);
        const CommunityMemberItem member =
            CommunityMemberItem::fromJson(json::Json{{"userId", json::toUtf8(userId)},
                                                     {"role", json::toUtf8(role)},
                                                     {"status", json::toUtf8(status)}});
        const CommunityMemberAccess access =
            communityMemberAccess(member, QStringLiteral("owner"), QStringLiteral("me"), canManage);
        QVERIFY(communityMemberMenuActions(member, access) == actions);
    }

    // The buttons are looked up by name and clicked through the grid's viewport at their
    // rectangles, so the page has to be shown, loaded and visible before a rectangle can be used.
    void theCellsNameTheirButtons() {
        const test::ScopedProductLook look;
        MembersRig rig;
        rig.signIn();
        rig.open();
        rig.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.page.get()));
        QVERIFY(rig.settle());
        CommunityMembersGrid* grid = rig.page->membersList()->grid();
        QTRY_VERIFY(grid->isVisible());
        const QStringList names = grid->buttonNames();
        // The viewer's own cell exists but has neither a follow nor an actions button.
        QVERIFY(names.contains("community-member-grid-owner"));
        QVERIFY(!names.contains("community-member-follow-owner"));
        QVERIFY(!names.contains("community-member-actions-owner"));
        QVERIFY(names.contains("community-member-actions-e1"));
        QCOMPARE(grid->buttonLabel("community-member-actions-e1"), QStringLiteral("Manage member"));
        QCOMPARE(grid->buttonLabel("community-member-follow-e1"), l10n::textOf("communityAuthorFollow"));
        // For someone already followed, the follow button turns into the message button under the
        // same name, which is why the later click on follow-m2 opens a conversation.
        QCOMPARE(grid->buttonLabel("community-member-follow-m2"),
                 l10n::textOf("communityAuthorProfileMessageAction"));
        QVERIFY(
            !test::saveProductScreenshot(*rig.page, QStringLiteral("community/members-manager")).isEmpty());
        // The more-actions button opens the sheet of that member; its choice reaches the handler.
        rig.sheetAnswer = Action::makeEditor;
        // The question is recorded and then declined, so the role change stops there: nothing is
        // sent, nothing reloads, and the cells keep their places for the next click.
        rig.confirmAnswer = false;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->buttonRect("community-member-actions-m1").center());
        QTRY_COMPARE(rig.asked.size(), std::size_t(1));
        QCOMPARE(rig.sheetTitle, QStringLiteral("读者m1"));
        // m1 is a muted plain member, so the sheet offers makeEditor and unmute but not makeMember
        // or mute.
        QVERIFY(rig.offered ==
                (std::vector<Action>{Action::message, Action::makeEditor, Action::transferPrimaryOwner,
                                     Action::unmute, Action::remove}));
        QCOMPARE(rig.asked.front().body, l10n::AppLocalizations::of().communityMembersRoleChangeConfirmBody(
                                             QStringLiteral("读者m1"), l10n::textOf("communityRoleEditor")));
        QCOMPARE(rig.asked.front().confirmText, l10n::textOf("communityRoleEditor"));
        // The message button of a followed member opens the conversation with the trimmed picture.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->buttonRect("community-member-follow-m2").center());
        // Compared with no waiting, so the route has to be pushed within the click itself.
        QCOMPARE(rig.pushed.size(), std::size_t(1));
        QCOMPARE(rig.pushed.back().name, QStringLiteral("message-private-conversation"));
        QCOMPARE(rig.pushed.back().path.value("peerId"), QStringLiteral("m2"));
        QVERIFY(rig.pushed.back().query ==
                (QList<std::pair<QString, QString>>{{"peerName", "读者m2"},
                                                    {"peerAvatarUrl", "https://a.example/m2.png"}}));
    }

    // Covers the two other ways to the sheet, a context menu event and a held left press. No sheet
    // answer is set, so each opening ends without an action, and the title alone shows whose sheet
    // it was.
    void aLongPressOrTheContextMenuOpensTheActions() {
        MembersRig rig;
        rig.signIn();
        rig.open();
        rig.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.page.get()));
        QVERIFY(rig.settle());
        CommunityMembersGrid* grid = rig.page->membersList()->grid();
        QTRY_VERIFY(grid->isVisible());
        // The viewer's own cell offers nothing, so nothing opens.
        const QPoint own = grid->buttonRect("community-member-grid-owner").center();
        QContextMenuEvent ownMenu(QContextMenuEvent::Mouse, own, grid->viewport()->mapToGlobal(own));
        QCoreApplication::sendEvent(grid->viewport(), &ownMenu);
        // Something that must not happen cannot be waited for, so the event loop gets a short time
        // in which a wrongly opened sheet would set the title.
        QTest::qWait(20);
        QVERIFY(rig.sheetTitle.isEmpty());
        const QPoint editor = grid->buttonRect("community-member-grid-e1").topLeft() + QPoint(20, 20);
        QContextMenuEvent editorMenu(QContextMenuEvent::Mouse, editor, grid->viewport()->mapToGlobal(editor));
        QCoreApplication::sendEvent(grid->viewport(), &editorMenu);
        QTRY_COMPARE(rig.sheetTitle, QStringLiteral("读者e1"));
        rig.sheetTitle.clear();
        const QPoint muted = grid->buttonRect("community-member-grid-m1").topLeft() + QPoint(20, 20);
        // Only a press, with no release: the retrying comparison below keeps the event loop
        // running until the long press is recognised. The release comes after it and must not
        // count as a click on the cell.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, muted);
        QTRY_COMPARE(rig.sheetTitle, QStringLiteral("读者m1"));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, muted);
        // The held press opened the actions, not the profile.
        QVERIFY(rig.pushed.empty());
    }

    // queryCount is the number of query pairs expected, and -1 means nothing may be pushed at all.
    // A picture of spaces counts as unknown, leaving one pair; an id of spaces stops the
    // navigation even though the picture is good.
    void theConversationSendsThePictureOnlyWhenKnown_data() {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("avatar");
        QTest::addColumn<int>("queryCount");
        QTest::newRow("with picture") << "m2"
                                      << "https://a.example/p.png" << 2;
        QTest::newRow("blank picture") << "m2"
                                       << "   " << 1;
        QTest::newRow("blank id") << "  "
                                  << "https://a.example/p.png" << -1;
    }
    void theConversationSendsThePictureOnlyWhenKnown() {
        QFETCH(QString, userId);
        QFETCH(QString, avatar);
        QFETCH(int, queryCount);
        std::vector<MembersPushed> pushed;
        CommunityMemberActionServices services;
        services.push = [&pushed](const QString& name, const QHash<QString, QString>& path,
                                  const QList<std::pair<QString, QString>>& query) {
            pushed.push_back({name, path, query});
        };
        // Only push is filled in, so opening a conversation must work without any of the other
        // services.
        const CommunityMemberActions actions(services, {});
        CommunityMemberItem member =
            CommunityMemberItem::fromJson(json::Json{{"userId", json::toUtf8(userId)}});
        member.nickname = QString();
        member.avatarUrl = avatar;
        actions.openConversation(member);
        QCOMPARE(int(pushed.size()), queryCount < 0 ? 0 : 1);
        if (queryCount < 0) return;
        QCOMPARE(pushed.front().query.size(), queryCount);
        // The name is sent even when empty; only the picture is optional.
        QCOMPARE(pushed.front().query.front(), (std::pair<QString, QString>{"peerName", QString()}));
    }

    void theActionsSendReportAndReload_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("successKey");
        // Mute, unmute and remove tell before the reload ends and raise the revision; the others tell after
        // it.
        QTest::addColumn<bool>("early");
        // The deadline is the rig's fixed clock plus seven days: 4 May 10:30 becomes 11 May 10:30
        // UTC, written with milliseconds.
        QTest::newRow("mute") << "mute"
                              << "POST"
                              << "/community/c1/members/e1/mute"
                              << QByteArray(R"({"until":"2026-05-11T10:30:00.000Z"})")
                              << "communityMembersMuteSuccess" << true;
        // Uses the same method and path as mute; a null deadline is what lifts it. The row needs
        // m1, the member who is muted in the rig.
        QTest::newRow("unmute") << "unmute"
                                << "POST"
                                << "/community/c1/members/m1/mute" << QByteArray(R"({"until":null})")
                                << "communityMembersUnmuteSuccess" << true;
        QTest::newRow("remove") << "remove"
                                << "DELETE"
                                << "/community/c1/members/e1" << QByteArray("null")
                                << "communityMembersRemoveSuccess" << true;
        QTest::newRow("role") << "role"
                              << "POST"
                              << "/community/c1/members/e1/role" << QByteArray(R"({"role":"member"})")
                              << "communityMemberRoleUpdated" << false;
        QTest::newRow("transfer") << "transfer"
                                  << "POST"
                                  << "/community/c1/owner/transfer" << QByteArray(R"({"userId":"e1"})")
                                  << "communityMembersPrimaryOwnerTransferred" << false;
    }
    // Catches each action halfway. The reload is held back at the server, so the test can see what
    // was told before it ended, then it is released and the final state is checked.
    void theActionsSendReportAndReload() {
        QFETCH(QString, action);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, successKey);
        QFETCH(bool, early);
        MembersRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        // The revision is shared beyond this page and other tests raise it too, so only the
        // difference from this starting value means anything.
        const qint64 revision = communityMembershipRevision().value();
        CommunityMemberActions* actions = rig.page->memberActions();
        // Must come after settle(): held any earlier, the first load would never finish and
        // settle() would time out.
        rig.holdReload = true;
        // Keeps the started task alive while the test looks at the halfway state. Exactly one of
        // the conditions below matches the row, so the value is there when it is dereferenced at
        // the end.
        std::optional<QCoro::Task<void>> running;
        if (action == u"mute") running.emplace(actions->toggleMute(rig.member("e1"), true));
        if (action == u"unmute") running.emplace(actions->toggleMute(rig.member("m1"), false));
        if (action == u"remove") running.emplace(actions->remove(rig.member("e1")));
        if (action == u"role")
            running.emplace(actions->changeRole(rig.member("e1"), QStringLiteral("member")));
        if (action == u"transfer") running.emplace(actions->transferPrimaryOwner(rig.member("e1")));
        QVERIFY(rig.server.waitForRequests(method, path, 1));
        // One held reply means the action's own request has been answered and the reload has
        // begun, the moment at which early and late reporting differ.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        const QList<FakeSocialServer::Request> sent = rig.server.requestsTo(method, path);
        QCOMPARE(QByteArray::fromStdString(sent.front().body.dump()), body);
        const QStringList told{l10n::textOf(successKey)};
        QCOMPARE(rig.snacks, early ? told : QStringList{});
        QCOMPARE(communityMembershipRevision().value(), revision + (early ? 1 : 0));
        // Switched off before the release, so that any further community read is answered at once
        // and cannot block the end of the task.
        rig.holdReload = false;
        rig.server.releaseHeld();
        test::run(std::move(*running));
        QCOMPARE(rig.snacks, told);
        // The first load and exactly one reload.
        QCOMPARE(rig.reads(), 2);
        // Muting and unmuting go ahead without a question; remove, role and transfer each ask
        // once, and the rig says yes by default.
        QCOMPARE(rig.asked.size(), std::size_t(action == u"mute" || action == u"unmute" ? 0 : 1));
    }

    void aDismissedQuestionSendsNothing_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("remove") << "remove";
        QTest::newRow("role") << "role";
        QTest::newRow("transfer") << "transfer";
    }
    // The log is cleared after the page has loaded, so the check for zero requests covers reads as
    // well as writes: a declined question must not cause a reload either.
    void aDismissedQuestionSendsNothing() {
        QFETCH(QString, action);
        MembersRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        rig.confirmAnswer = false;
        rig.server.clearRequests();
        CommunityMemberActions* actions = rig.page->memberActions();
        if (action == u"remove") test::run(actions->remove(rig.member("e1")));
        if (action == u"role") test::run(actions->changeRole(rig.member("e1"), QStringLiteral("member")));
        if (action == u"transfer") test::run(actions->transferPrimaryOwner(rig.member("e1")));
        QCOMPARE(rig.asked.size(), std::size_t(1));
        QCOMPARE(rig.server.requests().size(), 0);
        QVERIFY(rig.snacks.isEmpty());
    }

    // A blank shown stands for the localized words, which the test body fills in once the language
    // is set. Both rows expect the same text, whether the server's message has content or is just
    // spaces.
    void aRefusalIsShownAndNothingReloads_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("message") << " Not allowed "
                                 << "";
        QTest::newRow("code only") << "  "
                                   << "";
    }
    void aRefusalIsShownAndNothingReloads() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // The presenter's words for a 403 whatever the server wrote.
        if (shown.isEmpty()) {
            shown = l10n::AppLocalizations::of().socialErrorNotAllowedTitle() + u' ' +
                    l10n::AppLocalizations::of().socialErrorNotAllowedAdvice();
        }
        MembersRig rig;
        // Replaces the rig's normal success reply for this route, so remove passes its question
        // and then meets a 403.
        rig.server.failOn(QStringLiteral("DELETE"), QStringLiteral("/community/:id/members/:userId"), 1,
                          FakeSocialServer::error(403, "forbidden", message));
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        const qint64 revision = communityMembershipRevision().value();
        test::run(rig.page->memberActions()->remove(rig.member("e1")));
        QCOMPARE(rig.snacks, QStringList{shown});
        QCOMPARE(communityMembershipRevision().value(), revision);
        // Still only the first load. A refused removal neither raises the revision nor reads the
        // community again.
        QCOMPARE(rig.reads(), 1);
    }

    void theTransferQuestionAddsTheFixedSentence_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("ending");
        QTest::newRow("zh") << "zh"
                            << "请确认要转移书院管理权。";
        QTest::newRow("en") << "en"
                            << "Confirm this transfer.";
        QTest::newRow("zh-Hant is not zh") << "zh-Hant"
                                           << "Confirm this transfer.";
    }
    // The language argument chooses only the closing sentence. The front part comes from the
    // current language, English in every row, so the zh row has an English start and a Chinese
    // ending. The match is on the exact tag, so zh-Hant gets the English ending.
    void theTransferQuestionAddsTheFixedSentence() {
        QFETCH(QString, language);
        QFETCH(QString, ending);
        const QString body = CommunityMemberActions::transferBody(QStringLiteral("Ann"), language);
        QVERIFY(body.startsWith(
            l10n::AppLocalizations::of().communityMembersTransferPrimaryOwnerConfirmBody("Ann") +
            QStringLiteral("\n\n")));
        QVERIFY(body.endsWith(ending));
    }

    // The four outcomes of a follow: done, sent to login, not offered because no store is set, and
    // refused by the store with a blank message.
    void followingChangesOnlyThatMember_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("withStore");
        QTest::addColumn<bool>("refused");
        QTest::newRow("followed") << true << true << false;
        QTest::newRow("signed out") << false << true << false;
        QTest::newRow("no store") << true << false << false;
        QTest::newRow("refused without a message") << true << true << true;
    }
    void followingChangesOnlyThatMember() {
        QFETCH(bool, signedIn);
        QFETCH(bool, withStore);
        QFETCH(bool, refused);
        MembersRig rig;
        rig.withStore = withStore;
        rig.refuseFollow = refused;
        if (signedIn) rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        test::run(rig.page->memberActions()->setFollow(rig.member("e1"), true));
        // No reload in any of the cases: the new follow state has to be put into the page's own
        // list, for e1 and not for m1.
        QCOMPARE(rig.reads(), 1);
        const bool followed = signedIn && withStore && !refused;
        QCOMPARE(rig.member("e1").isFollowed, followed);
        QVERIFY(!rig.member("m1").isFollowed);
        // Signed out leads to the login and shows no snack, even though the follow did not happen.
        QCOMPARE(rig.logins, signedIn ? 0 : 1);
        // With a store, the only way to a snack here is the refusal with the blank message, which
        // falls back to the general unexpected-error title. Without one, the title says that the
        // feature is not offered.
        const QString refusal = withStore ? l10n::AppLocalizations::of().socialErrorUnexpectedTitle()
                                          : l10n::AppLocalizations::of().socialErrorNotOfferedTitle();
        QCOMPARE(rig.snacks.size(), signedIn && !followed ? 1 : 0);
        if (!rig.snacks.isEmpty()) QVERIFY2(rig.snacks[0].startsWith(refusal), qPrintable(rig.snacks[0]));
        if (followed) {
            QCOMPARE(rig.follows, QStringList{QStringLiteral("e1|读者e1|")});
            QCOMPARE(rig.page->membersList()->grid()->buttonLabel("community-member-follow-e1"),
                     l10n::textOf("communityAuthorProfileMessageAction"));
        }
    }

    // The latch keeps the first follow unfinished while the button is pressed again, so the second
    // press meets a request still under way.
    void aSecondFollowPressSendsNothing() {
        test::Latch latch;
        QStringList sent;
        CommunityMembersList list([](const QString&) {}, nullptr);
        CommunityMemberHandlers handlers;
        // The task starts at once and runs up to the latch, so the id is recorded within the click
        // and the button is already disabled when the click returns.
        handlers.setFollow = [&](CommunityMemberItem member, bool) -> QCoro::Task<void> {
            sent.append(member.userId);
            co_await latch.wait();
        };
        list.setHandlers(handlers);
        list.resize(660, 700);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setInput({{managedMemberOf("owner", "owner"), managedMemberOf("e1", "editor")},
                       "owner",
                       QStringLiteral("owner"),
                       true,
                       true});
        CommunityMembersGrid* grid = list.grid();
        const QString follow = QStringLiteral("community-member-follow-e1");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->buttonRect(follow).center());
        QVERIFY(!grid->isButtonEnabled(follow));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->buttonRect(follow).center());
        // Pressing by name returns true even while the button is disabled, yet it must not call
        // the handler; the comparison of sent proves that.
        QVERIFY(grid->pressButton(follow));
        QCOMPARE(sent, QStringList{"e1"});
        latch.release();
        // Checked straight after the release with no waiting, so finishing the handler has to
        // enable the button again in the same call.
        QVERIFY(grid->isButtonEnabled(follow));
    }

    void theActionsSheetListsTheRows() {
        const test::ScopedProductLook look;
        QWidget anchor;
        anchor.resize(760, 640);
        anchor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anchor));
        // Two layers with different meanings: the outer one is empty until the sheet has finished,
        // the inner one is the choice and would be empty if the sheet closed without one.
        std::optional<std::optional<Action>> answer;
        // The coroutine reaches anchor and answer through the lambda's captures, so the lambda
        // must outlive the task. Keeping it in a named variable declared before running makes sure
        // of that; calling a temporary lambda would leave the captures dangling after the first
        // suspension.
        auto asking = [&]() -> QCoro::Task<void> {
            QCoro::Task<std::optional<Action>> sheet = showCommunityMemberActionsSheet(
                &anchor, QStringLiteral("读者m1"),
                {Action::message, Action::makeEditor, Action::transferPrimaryOwner, Action::unmute,
                 Action::remove});
            answer = co_await sheet;
        };
        QCoro::Task<void> running = asking();
        QPushButton* remove = nullptr;
        // The sheet's rows are looked for under the anchor's window and may not exist yet, so the
        // lookup itself is repeated until the button is there and visible.
        QTRY_VERIFY((remove = anchor.window()->findChild<QPushButton*>("community-member-action-remove")) !=
                        nullptr &&
                    remove->isVisible());
        QVERIFY(anchor.window()->findChild<QPushButton*>("community-member-action-transfer") != nullptr);
        // A row exists only for an offered action: unmute was passed in, so there must be no mute
        // row.
        QVERIFY(anchor.window()->findChild<QPushButton*>("community-member-action-mute") == nullptr);
        QTest::qWait(400);
        QVERIFY(
            !test::saveProductScreenshot(*anchor.window(), QStringLiteral("community/member-actions-sheet"))
                 .isEmpty());
        QTest::mouseClick(anchor.window()->findChild<QPushButton*>("community-member-action-unmute"),
                          Qt::LeftButton);
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, std::optional<Action>(Action::unmute));
    }

private:
    // Optional, so the language scope can begin and end around each test row instead of lasting as
    // long as the test object.
    std::optional<test::ScopedLanguage> language_;
};

QUILLORY_TEST_CLASS(CommunityMembersManagementTest)
#include "community_members_management_test.moc"

/*
 * Shows the LibraryMinePage to a guest, to an account still being restored and to a signed-in one,
 * then checks which rows and texts appear and which route a tap asks for. MineSession runs a real
 * session controller over a fake account repository, and MinePushLog turns each push into one line
 * of text to compare. Small helpers find widgets by object name. A test usually prepares the
 * session, builds the page with just the services it needs, shows it, taps and compares. Objects
 * the page refers to are declared before it, so that they outlive it.
 */
#include "test_registry.h"

#include "scoped_language.h"

#include "../invite/fake_growth_repository.h"
#include "../message/fake_message_repository.h"
#include "manual_interval_timers.h"
#include "../user/fake_user_auth_repository.h"
#include "fake_single_shot_timer.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_locations.h"

#include "core/app_error.h"
#include "features/invite/presentation/growth_mine_preview.h"
#include "features/library/presentation/library_mine_page.h"
#include "features/message/application/message_unread_controller.h"
#include "features/message/application/message_unread_notifier.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/settings/application/app_update_notifier.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "l10n/localized_text.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"
#include "shared/cards/elided_label.h"
#include "shared/controls/app_glass_surface.h"
#include "shell/app_clipboard_service.h"
#include "shell/desktop_utility_dialog_scope.h"

#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <cmath>

using namespace quillory;
using namespace quillory::library;

namespace {

// A session controller over the fake account client.
struct MineSession {
    // Shared with the controller, so a test can still change the fake's next answer after the
    // controller is built.
    std::shared_ptr<user::test::FakeUserAuthRepository> repository =
        std::make_shared<user::test::FakeUserAuthRepository>();
    // One in-memory store backs both the identity snapshot and the sign-out marker, so nothing is
    // carried from one test to the next.
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<user::UserSessionController> controller;

    // A remembered identity leaves the controller in the bootstrapping status, while nullopt gives
    // the tests their guest.
    explicit MineSession(std::optional<user::UserIdentity> remembered = std::nullopt) {
        user::UserSessionControllerServices services;
        services.repository = repository;
        services.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
        services.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
        services.timer = std::make_shared<test::FakeSingleShotTimer>();
        controller = std::make_shared<user::UserSessionController>(std::move(remembered), std::move(services));
    }

    // The state is placed in the fake first, since that is what the sign-in is to answer with; the
    // mail and password are mere fillers. A failing QVERIFY returns from this helper alone, so the
    // calling test would run on with a failure recorded.
    void signIn(const user::UserSessionState& as) {
        repository->actionResult = as;
        QVERIFY(test::run(controller->signInWithPassword(QStringLiteral("m@x.org"), QStringLiteral("pw"))));
    }
};

// Takes the fixture's signed-in state and replaces the fields the card shows, leaving the rest,
// such as the user id and the cash wallet eligibility, as the fixture has them. An empty numericId
// or a bio of nullopt stands for an account without one. The avatar address is cleared, so there
// is no picture to fetch.
user::UserSessionState signedInAs(const QString& numericId, const std::optional<QString>& bio,
                                  const QString& displayName = QStringLiteral("Mira")) {
    user::UserSessionState state = user::test::signedInState();
    state.identity->avatarUrl.reset();
    state.identity->quilloryNumericId = numericId;
    state.identity->bio = bio;
    state.identity->displayName = displayName;
    return state;
}

// Where the page went, one line per push: the route name, its path
// parameters after "/" and its query after "?".
struct MinePushLog {
    QStringList pushes;

    // The returned callback captures this, so the log must outlive the page and stay where it is.
    // A path parameter groupId of account gives "settings-group/groupId=account", and a query
    // value gives "user-login?from=/messages".
    LibraryMinePush push() {
        return [this](const QString& name, const QHash<QString, QString>& path,
                      const QList<std::pair<QString, QString>>& query) {
            QString line = name;
            for (auto it = path.cbegin(); it != path.cend(); ++it) line += u'/' + it.key() + u'=' + it.value();
            // Query pairs keep the order of the list, and a second pair would start with "?"
            // again, not with "&".
            for (const auto& [key, value] : query) line += u'?' + key + u'=' + value;
            pushes << line;
        };
    }
};

// Keeps the copied texts in order and answers both kinds of read with empty content, so a test
// never touches the system clipboard.
class MineRecordingClipboard final : public app::AppClipboardService {
public:
    QStringList copied;
    QCoro::Task<std::optional<QString>> readText() override { co_return std::nullopt; }
    QCoro::Task<app::AppClipboardContent> readContent() override { co_return app::AppClipboardContent{}; }
    QCoro::Task<void> copyText(QString text) override {
        copied << text;
        co_return;
    }
};

QCoro::Task<bool> mineAccessAnswer(bool allowed) { co_return allowed; }
// The co_return after the throw is not reached, yet it makes this function a coroutine. Without it
// the exception would leave the call itself; with it the exception is held in the task and
// surfaces where the task is awaited, like a failed request.
QCoro::Task<bool> mineAccessFailure() {
    throw StateError(QStringLiteral("refused"));
    co_return false;
}

// Searches at every depth and gives null when nothing has that name. The tests use this to tell a
// row that was not built from one that is merely hidden.
QWidget* named(QWidget& root, const QString& key) { return root.findChild<QWidget*>(key); }
QString textOf(QWidget& root, const QString& key) {
    auto* label = root.findChild<cards::ElidedLabel*>(key);
    return label != nullptr ? label->text() : QStringLiteral("<none>");
}
// The trailing control of a row: "lock", "chevron" or the badge's count.
QString trailingOf(QWidget& row) {
    // The badge is looked for first, so a row with both a badge and a lock reports the count.
    // Presence decides, not visibility: a badge that was hidden but kept in the row would still be
    // reported. An empty result means none of the three was found.
    if (auto* badge = row.findChild<QLabel*>(QStringLiteral("mine-unread-badge"))) return badge->text();
    if (row.findChild<QWidget*>(QStringLiteral("mine-row-lock")) != nullptr) return QStringLiteral("lock");
    if (row.findChild<QWidget*>(QStringLiteral("mine-row-chevron")) != nullptr) return QStringLiteral("chevron");
    return QString();
}
// Clicks near the top left corner, not at the centre that mouseClick takes by default. For a null
// widget QVERIFY records the failure and returns before the click.
void tap(QWidget* widget) {
    QVERIFY(widget != nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
}
// The size is set before showing, so the first layout already has the final width. show() returns
// before the window is on screen, hence the wait.
void showPage(QWidget& page) {
    page.resize(420, 820);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
}

}  // namespace

class LibraryMinePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void guestRowsAreLockedAndSendToSignIn_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("from");
        // A plain literal streamed into a row is stored as a QString, so it fits the QString
        // columns.
        QTest::newRow("submissions") << "mine-submissions-entry" << "/mine/submissions";
        QTest::newRow("cloud space") << "mine-cloud-space-entry" << "/cloud-space";
        QTest::newRow("messages") << "mine-messages-entry" << "/messages";
        QTest::newRow("invitations") << "mine-invites-entry" << "/invite";
        QTest::newRow("credit wallet") << "mine-wallet-entry" << "/wallet";
    }
    void guestRowsAreLockedAndSendToSignIn() {
        QFETCH(QString, row);
        QFETCH(QString, from);
        MinePushLog log;
        // No session is passed at all, and the page must treat that as a guest.
        LibraryMinePage page({.push = log.push()});
        showPage(page);
        QWidget* entry = named(page, row);
        QVERIFY(entry != nullptr);
        QCOMPARE(trailingOf(*entry), QStringLiteral("lock"));
        tap(entry);
        // The query carries the path of the page the guest wanted, not its route name: the
        // submissions row gives "user-login?from=/mine/submissions".
        QCOMPARE(log.pushes, QStringList{QStringLiteral("user-login?from=") + from});
    }

    void aGuestHasNoAccountOnlyRowsAndOpensTheProfile() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        MineSession session;
        int checks = 0;
        MinePushLog log;
        LibraryMinePage page({.session = session.controller,
                              .push = log.push(),
                              .callAdminAccess = [&checks] {
                                  ++checks;
                                  // The check would allow access, so the missing row below can't
                                  // be put down to a refusal.
                                  return mineAccessAnswer(true);
                              }});
        showPage(page);
        // The cash wallet row exists but is hidden, so it can be dereferenced; the administration
        // row is not built for a guest, so it is compared with null.
        QVERIFY(!named(page, QStringLiteral("mine-cash-wallet-entry"))->isVisibleTo(&page));
        QVERIFY(named(page, QStringLiteral("mine-call-admin-entry")) == nullptr);
        QCOMPARE(checks, 0);
        QVERIFY(!named(page, QStringLiteral("mine-author-home-button"))->isVisibleTo(&page));
        QCOMPARE(textOf(page, QStringLiteral("mine-user-subtitle")), l10n::AppLocalizations::of().userContinueAsGuest());
        QVERIFY(!named(page, QStringLiteral("mine-user-id"))->isVisibleTo(&page));
        QVERIFY(named(page, QStringLiteral("mine-user-avatar"))->property("guest").toBool());
        tap(named(page, QStringLiteral("mine-user-card-upper")));
        tap(named(page, QStringLiteral("mine-settings-button")));
        // The outer parentheses keep the macro from splitting the braced list at its comma.
        QCOMPARE(log.pushes, (QStringList{QStringLiteral("user-profile"), QStringLiteral("settings")}));
    }

    void theUnreadBadgeReplacesTheTrailingControl_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<qint64>("unread");
        QTest::addColumn<QString>("trailing");
        QTest::newRow("guest, none") << false << qint64(0) << "lock";
        QTest::newRow("guest, 3") << false << qint64(3) << "3";
        QTest::newRow("signed in, none") << true << qint64(0) << "chevron";
        QTest::newRow("signed in, 99") << true << qint64(99) << "99";
        // Counts above 99 are cut to "99+"; the row before it pins 99 as the last one shown in
        // full.
        QTest::newRow("signed in, 100") << true << qint64(100) << "99+";
    }
    void theUnreadBadgeReplacesTheTrailingControl() {
        QFETCH(bool, signedIn);
        QFETCH(qint64, unread);
        QFETCH(QString, trailing);
        MineSession session;
        if (signedIn) session.signIn(signedInAs(QString(), std::nullopt));
        // Intervals come from a manual timer factory, so no polling runs by itself during the
        // test.
        quillory::test::ManualIntervalTimers timers;
        auto repository = std::make_shared<message::test::FakeMessageRepository>();
        auto counts = std::make_shared<message::MessageUnreadController>(timers.factory());
        counts->notifier().init(repository);
        LibraryMinePage page({.session = session.controller, .unread = counts});
        showPage(page);
        QWidget* messages = named(page, QStringLiteral("mine-messages-entry"));
        // Checks the row before any count is known, so the badge seen later must come from the
        // update and not from the first build.
        QCOMPARE(trailingOf(*messages), signedIn ? QStringLiteral("chevron") : QStringLiteral("lock"));
        // The counts arrive after the page is shown.
        repository->autoAnswer = message::MessageUnreadState{.allCount = unread};
        // Setting the user id makes the notifier ask for the counts, so the fake's answer has to
        // be in place by now. The badge is compared right after, without waiting. The counts do
        // not depend on the session, which is how a guest row can show 3.
        counts->notifier().setUserId(QStringLiteral("u-1"));
        QCOMPARE(trailingOf(*messages), trailing);
        counts->dispose();
    }

    void aRestoringIdentityShowsTheNameWithGuestRows() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        MineSession session(user::test::accountIdentity());
        // Pins the starting point: the restore has not finished, and the test does nothing to
        // finish it. The identity is then known well enough for the name and avatar, but not for
        // the account's rows.
        QCOMPARE(session.controller->state().status, user::UserSessionStatus::bootstrapping);
        MinePushLog log;
        LibraryMinePage page({.session = session.controller, .push = log.push()});
        showPage(page);
        QCOMPARE(textOf(page, QStringLiteral("mine-user-name")), QStringLiteral("Mira"));
        QCOMPARE(textOf(page, QStringLiteral("mine-user-subtitle")), l10n::AppLocalizations::of().userSessionRestoring());
        QVERIFY(!named(page, QStringLiteral("mine-user-avatar"))->property("guest").toBool());
        QCOMPARE(trailingOf(*named(page, QStringLiteral("mine-submissions-entry"))), QStringLiteral("lock"));
        QVERIFY(!named(page, QStringLiteral("mine-cash-wallet-entry"))->isVisibleTo(&page));
        QVERIFY(!named(page, QStringLiteral("mine-author-home-button"))->isVisibleTo(&page));
        tap(named(page, QStringLiteral("mine-user-card-upper")));
        // While restoring, the card leads to the profile as it does for a guest, not to the
        // account settings.
        QCOMPARE(log.pushes, QStringList{QStringLiteral("user-profile")});
    }

    void theSignedInCardShowsTheBioAndTheId_data() {
        QTest::addColumn<QString>("numericId");
        // Tells a missing bio from a blank one, which the QString column beside it can't do; that
        // column is ignored when this is false.
        QTest::addColumn<bool>("hasBio");
        QTest::addColumn<QString>("bio");
        QTest::addColumn<QString>("shownId");
        QTest::addColumn<QString>("subtitle");  // empty: the text of a missing bio
        QTest::newRow("no bio, no id") << "" << false << "" << "" << "";
        // Blank values count as missing: three spaces hide the id, and a bio of two spaces gives
        // the text for no bio.
        QTest::newRow("blank bio, blank id") << "   " << true << "  " << "" << "";
        // Outer spaces are trimmed, so " 1024 " is shown, and later copied, as "1024".
        QTest::newRow("bio and id") << " 1024 " << true << " Writes at night. " << "1024" << "Writes at night.";
    }
    void theSignedInCardShowsTheBioAndTheId() {
        QFETCH(QString, numericId);
        QFETCH(bool, hasBio);
        QFETCH(QString, bio);
        QFETCH(QString, shownId);
        QFETCH(QString, subtitle);
        const test::ScopedLanguage texts(QStringLiteral("en"));
        MineSession session;
        session.signIn(signedInAs(numericId, hasBio ? std::optional<QString>(bio) : std::nullopt));
        auto clipboard = std::make_shared<MineRecordingClipboard>();
        LibraryMinePage page({.session = session.controller, .clipboard = clipboard});
        showPage(page);
        QCOMPARE(textOf(page, QStringLiteral("mine-user-subtitle")),
                 subtitle.isEmpty() ? l10n::AppLocalizations::of().mineUserNoBio() : subtitle);
        QVERIFY(textOf(page, QStringLiteral("mine-user-subtitle")) != l10n::AppLocalizations::of().userBioHint());
        QWidget* copy = named(page, QStringLiteral("mine-user-id-copy"));
        // The id and its copy button exist even without an id and are hidden together, so
        // visibility is compared here and not presence.
        QCOMPARE(named(page, QStringLiteral("mine-user-id"))->isVisibleTo(&page), !shownId.isEmpty());
        QCOMPARE(copy->isVisibleTo(&page), !shownId.isEmpty());
        if (shownId.isEmpty()) return;
        QCOMPARE(textOf(page, QStringLiteral("mine-user-id")), shownId);
        QCOMPARE(copy->toolTip(), l10n::AppLocalizations::of().mineUserIdCopied());
        // The copy button must stay at least 32 by 32 so that it is easy to hit.
        QVERIFY(copy->width() >= 32 && copy->height() >= 32);
        tap(copy);
        // Copying runs through a coroutine, so the result is polled. The whole list is compared:
        // one tap must copy once, and the trimmed id.
        QTRY_COMPARE(clipboard->copied, QStringList{shownId});
    }

    void signedInRowsOpenTheirPages_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("push");
        // Signed in, the card opens the account group of the settings, where a guest's card opens
        // the profile.
        QTest::newRow("card") << "mine-user-card-upper" << "settings-group/groupId=account";
        QTest::newRow("author home") << "mine-author-home-button" << "community-author-profile/authorId=u-1";
        QTest::newRow("submissions") << "mine-submissions-entry" << "mine-submissions";
        QTest::newRow("cloud space") << "mine-cloud-space-entry" << "cloud-space";
        QTest::newRow("messages") << "mine-messages-entry" << "message-center";
        QTest::newRow("invitations") << "mine-invites-entry" << "invite-center";
        QTest::newRow("credit wallet") << "mine-wallet-entry" << "wallet-home";
        QTest::newRow("cash wallet") << "mine-cash-wallet-entry" << "cash-wallet-home";
    }
    void signedInRowsOpenTheirPages() {
        QFETCH(QString, key);
        QFETCH(QString, push);
        MineSession session;
        session.signIn(signedInAs(QString(), std::nullopt));
        MinePushLog log;
        LibraryMinePage page({.session = session.controller, .push = log.push()});
        showPage(page);
        QWidget* target = named(page, key);
        // The cash wallet row is hidden for accounts that are not eligible, so its data row relies
        // on the fixture's identity being eligible.
        QVERIFY(target != nullptr && target->isVisibleTo(&page));
        // Only the rows named "-entry" have a trailing control; the card and the author home
        // button are left out.
        if (target->objectName().endsWith(QStringLiteral("-entry"))) {
            QCOMPARE(trailingOf(*target), QStringLiteral("chevron"));
        }
        tap(target);
        QCOMPARE(log.pushes, QStringList{push});
    }

    void theCashWalletNeedsEligibilityAndNoIOS_data() {
        QTest::addColumn<bool>("eligible");
        QTest::addColumn<bool>("ios");
        QTest::addColumn<bool>("shown");
        QTest::newRow("eligible") << true << false << true;
        QTest::newRow("not eligible") << false << false << false;
        // iOS outweighs eligibility: an eligible account still sees no cash wallet there.
        QTest::newRow("on iOS") << true << true << false;
    }
    void theCashWalletNeedsEligibilityAndNoIOS() {
        QFETCH(bool, eligible);
        QFETCH(bool, ios);
        QFETCH(bool, shown);
        MineSession session;
        user::UserSessionState state = signedInAs(QString(), std::nullopt);
        state.identity->cashWalletEligible = eligible;
        session.signIn(state);
        app::PlatformProfile platform;
        platform.isIOS = ios;
        // Exactly one platform flag is set per row, so the profile never claims to be both.
        platform.isWindows = !ios;
        LibraryMinePage page({.session = session.controller, .platform = platform});
        showPage(page);
        QCOMPARE(named(page, QStringLiteral("mine-cash-wallet-entry"))->isVisibleTo(&page), shown);
    }

    // The narrowest utility panel once cut the cash hint to "…cash withdra…".
    void theCashHintReadsWholeAtTheNarrowestWidth_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }
    void theCashHintReadsWholeAtTheNarrowestWidth() {
        QFETCH(QString, language);
        // Set before the page is built, so its texts are made in this language, and kept until the
        // page is gone.
        const test::ScopedLanguage shown(language);
        const test::ScopedProductLook look;
        MineSession session;
        user::UserSessionState state = signedInAs(QString(), std::nullopt);
        state.identity->cashWalletEligible = true;
        session.signIn(state);
        LibraryMinePage page({.session = session.controller});
        // Narrower than the 420 of showPage, which is why that helper is not used here.
        page.resize(320, 820);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The subtitle is searched for inside this row, so a label of the same name in another row
        // can't be picked up.
        auto* hint = named(page, QStringLiteral("mine-cash-wallet-entry"))
                         ->findChild<cards::ElidedLabel*>(QStringLiteral("mine-row-subtitle"));
        QVERIFY(hint != nullptr);
        const QString whole = l10n::AppLocalizations::of().cashWalletSettingsDescription();
        // The label holding the whole text does not prove that the whole text is drawn; the
        // visible lines are checked below for that.
        QCOMPARE(hint->text(), whole);
        // The height follows from the width once the layout has settled, so it is polled.
        QTRY_VERIFY(hint->height() >= hint->heightForWidth(hint->width()));
        const QString drawn = hint->visibleLines().join(QString());
        // U+2026 is the ellipsis character, the mark of a line that was cut.
        QVERIFY2(!drawn.contains(QChar(0x2026)), qPrintable(drawn));
        // The lines are joined without a separator, and a break may swallow the space it falls on:
        // "a b" broken after "a" joins to "ab". Removing the spaces on both sides keeps the
        // comparison independent of where the lines break.
        QCOMPARE(QString(drawn).remove(u' '), QString(whole).remove(u' '));
    }

    void theDisplayNameFallsBackToThePenName_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("penName");
        QTest::addColumn<QString>("shown");  // empty: the anonymous name
        QTest::newRow("guest with pen name") << false << "" << " Lin Qiu " << "Lin Qiu";
        QTest::newRow("guest without") << false << "" << "  " << "";
        QTest::newRow("account name wins") << true << " Mira " << "Lin Qiu" << "Mira";
        // A blank account name counts as missing, so the pen name takes its place; the row above
        // shows that a real account name wins over it.
        QTest::newRow("blank account name") << true << "  " << "Lin Qiu" << "Lin Qiu";
    }
    void theDisplayNameFallsBackToThePenName() {
        QFETCH(bool, signedIn);
        QFETCH(QString, displayName);
        QFETCH(QString, penName);
        QFETCH(QString, shown);
        const test::ScopedLanguage texts(QStringLiteral("en"));
        MineSession session;
        if (signedIn) session.signIn(signedInAs(QString(), std::nullopt, displayName));
        auto settings = std::make_shared<settings::AppSettingsNotifier>();
        LibraryMinePage page({.session = session.controller, .settings = settings});
        settings::AppSettingsState state;
        state.penName = penName;
        // Seeded after the page is built, so the page has to follow the notifier and not just read
        // it once. The null store means that there is nothing to write to.
        settings->seed(nullptr, state);
        QCOMPARE(textOf(page, QStringLiteral("mine-user-name")),
                 shown.isEmpty() ? l10n::textOf(QStringLiteral("userAnonymousDisplayName")) : shown);
        // Should the lookup hand back the key itself, both sides above could agree on it; this
        // rules out the raw key as the shown name.
        QVERIFY(textOf(page, QStringLiteral("mine-user-name")) != QStringLiteral("userAnonymousDisplayName"));
    }

    void theSettingsButtonCarriesTheUpdateDot() {
        auto updates = std::make_shared<settings::AppUpdateNotifier>([] { return QStringLiteral("en"); });
        LibraryMinePage page({.updates = updates});
        QWidget* gear = named(page, QStringLiteral("mine-settings-button"));
        QVERIFY(!gear->property("showsDot").toBool());
        updates->applyManualResult(settings::SettingsUpdateInfo{QStringLiteral("2.0.0"), {}, {}, {}});
        // The same button pointer is asked before and after, without waiting: the update must
        // reach the existing button at once.
        QVERIFY(gear->property("showsDot").toBool());
    }

    void insideTheUtilityPanelThereIsNoAppBar_data() {
        QTest::addColumn<bool>("inside");
        QTest::newRow("route") << false;
        QTest::newRow("utility panel") << true;
    }
    void insideTheUtilityPanelThereIsNoAppBar() {
        QFETCH(bool, inside);
        MineSession session;
        session.signIn(signedInAs(QString(), std::nullopt));
        QWidget panel;
        // The panel is the parent and deletes the scope. It is created before the page so that the
        // page can already find it while being built.
        if (inside) new app::DesktopUtilityDialogScope(&panel);
        // Allocated with new because the panel owns it; the panel is declared after the session,
        // so the page goes first.
        auto* page = new LibraryMinePage({.session = session.controller}, &panel);
        panel.resize(420, 820);
        // The panel has no layout, so the page must be given its size by hand.
        page->resize(panel.size());
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(page->findChild<controls::AppGlassAppBar*>() != nullptr, !inside);
        QCOMPARE(named(*page, QStringLiteral("mine-settings-button")) != nullptr, !inside);
        QCOMPARE(named(*page, QStringLiteral("mine-author-home-button")) != nullptr, !inside);
        // Widget positions are whole pixels, so the offset is rounded before it is compared.
        const int barOffset = int(std::lround(controls::glassTopBarOffset({})));
        // mapTo gives the position within the page whatever widgets lie between. The card starts
        // 12 below the page's top in the panel, and 12 below the bar's offset elsewhere.
        QCOMPARE(named(*page, QStringLiteral("mine-user-card"))->mapTo(page, QPoint(0, 0)).y(),
                 inside ? 12 : barOffset + 12);
    }

    void theAdministrationRowFollowsTheAccessCheck_data() {
        // An int and not a bool, because a failed check is a third case besides yes and no; a
        // failure must hide the row just as a refusal does.
        QTest::addColumn<int>("answer");  // 1 allowed, 0 refused, -1 failed
        QTest::addColumn<bool>("shown");
        QTest::newRow("allowed") << 1 << true;
        QTest::newRow("refused") << 0 << false;
        QTest::newRow("failed") << -1 << false;
    }
    void theAdministrationRowFollowsTheAccessCheck() {
        QFETCH(int, answer);
        QFETCH(bool, shown);
        MineSession session;
        session.signIn(signedInAs(QString(), std::nullopt));
        int checks = 0;
        MinePushLog log;
        LibraryMinePage page({.session = session.controller,
                              .push = log.push(),
                              .callAdminAccess = [&checks, answer] {
                                  ++checks;
                                  return answer < 0 ? mineAccessFailure() : mineAccessAnswer(answer == 1);
                              }});
        showPage(page);
        QWidget* row = named(page, QStringLiteral("mine-call-admin-entry"));
        // For a signed-in account the row is built whatever the answer, and hidden unless access
        // is allowed.
        QVERIFY(row != nullptr);
        QCOMPARE(row->isVisibleTo(&page), shown);
        // One check per sign-in, also after a failure: the page does not retry by itself.
        QCOMPARE(checks, 1);
        if (!shown) return;
        tap(row);
        QCOMPARE(log.pushes, QStringList{QStringLiteral("call-admin-console")});

        // Settings and the like change nothing; signing out and in again checks anew.
        session.repository->actionResult = signedInAs(QStringLiteral("7"), std::nullopt);
        // The updated profile has another numeric id but belongs to the same signed-in user, so
        // the session changes without a new check.
        test::run(session.controller->updateProfile({}));
        QCOMPARE(checks, 1);
        test::run(session.controller->signOut());
        // Signing out removes the row, so the earlier row pointer must not be used from here on;
        // the row is looked up by name again.
        QVERIFY(named(page, QStringLiteral("mine-call-admin-entry")) == nullptr);
        session.signIn(signedInAs(QString(), std::nullopt));
        // The same account signs in again and is still checked anew, so the earlier answer is not
        // kept across a sign-out.
        QCOMPARE(checks, 2);
        QVERIFY(named(page, QStringLiteral("mine-call-admin-entry"))->isVisibleTo(&page));
    }

    void theGrowthPreviewNeedsAnAccountAndARepository_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("repository");
        QTest::addColumn<bool>("shown");
        QTest::newRow("signed in") << true << true << true;
        QTest::newRow("guest") << false << true << false;
        QTest::newRow("no repository") << true << false << false;
    }
    void theGrowthPreviewNeedsAnAccountAndARepository() {
        QFETCH(bool, signedIn);
        QFETCH(bool, repository);
        QFETCH(bool, shown);
        MineSession session;
        if (signedIn) session.signIn(signedInAs(QString(), std::nullopt));
        auto growth = std::make_shared<invite::growth_fakes::FakeGrowthRepository>();
        growth->me = invite::growth_fakes::growthSummaryAt(6);
        QStringList opened;
        LibraryMinePage page({.session = session.controller,
                              .pushUntilClosed = [&opened](const QString& name) -> QCoro::Task<void> {
                                  opened << name;
                                  return []() -> QCoro::Task<void> { co_return; }();
                              },
                              .growthRepository = repository ? growth : nullptr});
        showPage(page);
        // The object name ends in the user id of the fixture's account, u-1. A preview that was
        // not built and one that is hidden both count as not shown.
        auto* preview = page.findChild<invite::GrowthMinePreview*>(QStringLiteral("growth-mine-u-1"));
        QCOMPARE(preview != nullptr && preview->isVisibleTo(&page), shown);
        if (!shown) return;
        tap(named(page, QStringLiteral("mine-growth-entry")));
        QCOMPARE(opened, QStringList{QStringLiteral("growth-home")});
        // The first read fills the preview and the second follows the closing of the opened page,
        // so that progress made there is shown.
        QTRY_COMPARE(growth->meReads, 2);
    }

    void theSignedInPageWithItsLevelLooksRight() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        const test::ScopedProductLook look;
        MineSession session;
        session.signIn(signedInAs(QStringLiteral("1024"), QStringLiteral("Writing a long novel, a chapter a day.")));
        auto growth = std::make_shared<invite::growth_fakes::FakeGrowthRepository>();
        growth->me = invite::growth_fakes::growthSummaryAt(8);
        LibraryMinePage page({.session = session.controller, .growthRepository = growth});
        showPage(page);
        // The growth entry depends on the summary having been read, so it is awaited before the
        // picture is taken.
        QTRY_VERIFY(named(page, QStringLiteral("mine-growth-entry")) != nullptr);
        // Only the existence of the saved file is checked; the picture itself is not compared with
        // anything.
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(page, QStringLiteral("library/mine-page-growth"))));
    }

    void theGuestPageLooksRight() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        const test::ScopedProductLook look;
        MineSession session;
        LibraryMinePage page({.session = session.controller});
        showPage(page);
        // The name is drawn at its own width, not squeezed away by the id line's room.
        QVERIFY(named(page, QStringLiteral("mine-user-name"))->width() > 0);
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(page, QStringLiteral("library/mine-page-guest"))));
    }
};

QUILLORY_TEST_CLASS(LibraryMinePageTest)
#include "library_mine_page_test.moc"

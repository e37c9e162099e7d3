/*
 * Exercises the desktop shell's commands: the palette and its chords, shortcut settings, utility
 * panels, the work dialogs and the writing hand-off. Most tests open a ShellWindow, start a
 * command as a background task, find the palette or dialog by type or object name and work it with
 * key presses and clicks. Opening and closing finish through the event loop, so most results are
 * polled. The hand-off's refusals and snapshots are tested without a window, through HandoffFakes.
 */
#include "test_registry.h"

#include "desktop_shell_window_fixture.h"

#include "core/app_error.h"
#include "core/uncaught_failure.h"
#include "fake_social_server.h"
#include "features/chapter_page/application/desktop_writing_mode_controller.h"
#include "features/community/data/quillory_community_repository.h"
#include "features/desktop/application/desktop_writing_handoff.h"
#include "features/desktop/presentation/desktop_command_palette.h"
#include "features/desktop/presentation/desktop_shell_commands.h"
#include "features/desktop/presentation/desktop_shell_shortcuts.h"
#include "features/desktop/presentation/desktop_utility_panel.h"
#include "features/desktop/presentation/desktop_work_form_dialog.h"
#include "features/editor/data/writing_session.h"
#include "features/editor/data/writing_session_store.h"
#include "features/library/presentation/library_new_work_page.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "scoped_language.h"
#include "shell/app_panel.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

using namespace quillory;
using desktop::DesktopShellCommands;
using quillory::test::run;
using workspace_shell_test::ShellWindow;

namespace shell_commands_test {

// Keeps the order of the entries, so tests can compare positions as well as presence.
QStringList entryIds(const std::vector<desktop::DesktopPaletteEntry>& entries) {
    QStringList ids;
    for (const desktop::DesktopPaletteEntry& entry : entries) ids << entry.id;
    return ids;
}

QStringList itemIds(const std::vector<DesktopShellCommands::PaletteItem>& items) {
    QStringList ids;
    for (const DesktopShellCommands::PaletteItem& item : items) ids << item.entry.id;
    return ids;
}

// The open palette of the window, or null.
desktop::DesktopPaletteBody* openPalette(QWidget* window) {
    // A closed palette can still be in the widget tree, so a match by type is not enough and
    // hidden ones are passed over.
    for (auto* body : window->findChildren<desktop::DesktopPaletteBody*>()) {
        if (body->isVisible()) return body;
    }
    return nullptr;
}

// The shown widget of that name, or null.
QWidget* shownNamed(QWidget* window, const QString& name) {
    for (auto* widget : window->findChildren<QWidget*>(name)) {
        if (widget->isVisible()) return widget;
    }
    return nullptr;
}

// Judged by isFinished and not by visibility: a layer that has given its result no longer counts,
// even while its widget still exists.
app::AppPanelLayer* openLayer(QWidget* window, const QString& name) {
    for (auto* layer : window->findChildren<app::AppPanelLayer*>(name)) {
        if (!layer->isFinished()) return layer;
    }
    return nullptr;
}

// A hand-off over fakes: signed in as "u1", the work active, backups answering "rev-7".
struct HandoffFakes {
    QString identity = QStringLiteral("u1");
    // Takes the place of `identity` once a backup has run, which lets a test change the account in
    // the middle of a hand-off.
    QString identityAfterBackup = QStringLiteral("u1");
    bool active = true;
    std::optional<QString> token = QStringLiteral("rev-7");
    // Counts the backups and also switches the identity above. Tests use a count of 0 to show that
    // a refusal came before the backup.
    int backups = 0;

    static QCoro::Task<bool> saved() { co_return true; }
    // The token is a by-value parameter, so the coroutine frame holds its own copy and does not
    // depend on the lambda that called it.
    static QCoro::Task<std::optional<QString>> answered(std::optional<QString> token) { co_return token; }

    // The callbacks hold `this`, so the fakes have to outlive the services made from them.
    // `sessions` is left unset for tests to fill in.
    desktop::DesktopWritingHandoffServices services() {
        desktop::DesktopWritingHandoffServices services;
        services.identityId = [this]() -> std::optional<QString> { return backups > 0 ? identityAfterBackup : identity; };
        services.flush = [] { return saved(); };
        services.isActiveWork = [this](const QString&) { return active; };
        services.backupForHandoff = [this](QString) {
            // Raised before the answer is made, so an identity read after the backup already sees
            // the second value.
            ++backups;
            return answered(token);
        };
        return services;
    }
};

// Gives the message of the AppError that stopped the hand-off, or an empty string if none was
// thrown. Other exception types pass through and fail the test.
QString failureOf(desktop::DesktopWritingHandoffServices services) {
    try {
        run(desktop::prepareDesktopWritingHandoff(std::move(services), QStringLiteral("w1"), QStringLiteral("c1")));
    } catch (const AppError& error) {
        return error.message();
    }
    return {};
}

}  // namespace shell_commands_test

using namespace shell_commands_test;

class DesktopShellCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The chords arrive while the author types in a text editor inside the shell.
    void chordsReachTheShellFromATextEditor() {
        ShellWindow w;
        const QString a = w.addWork(QStringLiteral("Alpha"));
        w.addWork(QStringLiteral("Beta"));
        run(w.workspace->addChapter(QStringLiteral("Opening"), a));
        QWidget* page = w.show(ShellWindow::kept(a));
        QVERIFY(page != nullptr);
        auto* editor = page->findChild<QTextEdit*>(QStringLiteral("kept-editor"));
        QVERIFY(editor != nullptr);
        // A widget gets keyboard focus just in an active window, and activation takes effect
        // through the event loop, hence the wait for hasFocus.
        w.view->activateWindow();
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());

        QTest::keyClick(editor, Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(openPalette(w.view.get()) != nullptr);
        desktop::DesktopPaletteBody* quick = openPalette(w.view.get());
        // Ctrl+P opens the short form: works and chapters, without the shell's actions.
        const QStringList quickIds = entryIds(quick->filteredEntries());
        QVERIFY(!quickIds.isEmpty());
        for (const QString& id : quickIds) {
            QVERIFY2(id.startsWith(u"work:") || id.startsWith(u"chapter:"), qPrintable(id));
        }
        QVERIFY(quickIds.contains(QStringLiteral("work:") + a));
        QTest::keyClick(quick->findChild<QLineEdit*>(QStringLiteral("desktop-command-search")), Qt::Key_Escape);
        QTRY_VERIFY(openPalette(w.view.get()) == nullptr);

        // Focus went to the palette's search field, so it is put back before the next chord to
        // keep the editor as the starting point.
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(openPalette(w.view.get()) != nullptr);
        const QStringList fullIds = entryIds(openPalette(w.view.get())->filteredEntries());
        // The fixed actions come first, in this order. The comparison stops after ten because the
        // entries behind them depend on the library's contents.
        QCOMPARE(fullIds.mid(0, 10),
                 (QStringList{"quick-switch", "home", "shortcuts", "new-work", "toggle-immersive", "toggle-focus",
                              "toggle-typewriter", "save", "settings", "user"}));
        // indexOf with a regular expression wants the whole string to match, hence the trailing
        // `.*`. It finds the first chapter, so the work has to stand before the chapters.
        QVERIFY(fullIds.indexOf(QStringLiteral("work:") + a) < fullIds.indexOf(QRegularExpression("^chapter:.*")));
        const std::vector<desktop::DesktopPaletteEntry> full = openPalette(w.view.get())->filteredEntries();
        // Counting from zero, index 8 is "settings" in the list above. Its subtitle ends with the
        // chord that opens it.
        QVERIFY(full[8].subtitle.endsWith(QStringLiteral("Ctrl + ,")));
        QTest::keyClick(openPalette(w.view.get())->findChild<QLineEdit*>(QStringLiteral("desktop-command-search")),
                        Qt::Key_Escape);
        QTRY_VERIFY(openPalette(w.view.get()) == nullptr);

        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
        // Checked without polling: the mode has to change while the key event is being handled.
        QVERIFY(w.shell->state().writingModes().immersive());
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!w.shell->state().writingModes().immersive());
        // Outside immersion the shell leaves Escape to whoever is above it.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // A new QKeyEvent starts out accepted. With the flag cleared first, an accepted event
        // afterwards could come from nothing but a handler.
        escape.setAccepted(false);
        QApplication::sendEvent(w.shell, &escape);
        QVERIFY(!escape.isAccepted());
    }

    void paletteListsWhatTheShellOffers() {
        ShellWindow w;
        // Puts the shell on a page that belongs to no work, which the first half of the test
        // depends on.
        w.router->go(QStringLiteral("/home"));
        const QString a = w.addWork(QStringLiteral("Alpha"));
        // A work without a title must be listed too, so it is followed by its id.
        const QString untitled = w.addWork(QString());
        const QString archived = w.addWork(QStringLiteral("Archived"));
        run(w.workspace->archiveWork(archived));
        // Created directly in the story repository because the source type has to be set. A work
        // with this source type stays out of the palette, like an archived one.
        const QString essay = run(w.space.story->createWork(
                                      {.title = QStringLiteral("Essay"), .sourceType = QStringLiteral("model_essay")}))
                                  .id;
        run(w.workspace->addChapter(QStringLiteral("Opening"), a));

        // No active work: no save entry and no chapters.
        std::optional<std::vector<DesktopShellCommands::PaletteItem>> home =
            run(w.shell->commands().paletteItems(false));
        QVERIFY(home.has_value());
        QStringList ids = itemIds(*home);
        QVERIFY(!ids.contains(QStringLiteral("save")));
        // The growth page has its own entry: the mine page's row hides while growth cannot be read.
        QVERIFY(ids.contains(QStringLiteral("growth:/growth")));
        QVERIFY(ids.contains(QStringLiteral("work:") + a));
        QVERIFY(ids.contains(QStringLiteral("work:") + untitled));
        QVERIFY(!ids.contains(QStringLiteral("work:") + archived));
        QVERIFY(!ids.contains(QStringLiteral("work:") + essay));
        QVERIFY(std::none_of(ids.begin(), ids.end(), [](const QString& id) { return id.startsWith(u"chapter:"); }));
        // In the short form with no active work, both the actions and the chapters drop out and
        // just the works are left.
        const QStringList quick = itemIds(*run(w.shell->commands().paletteItems(true)));
        QVERIFY(std::all_of(quick.begin(), quick.end(), [](const QString& id) { return id.startsWith(u"work:"); }));

        // The same commands object now answers differently: the items are worked out at each call
        // from the work that is active at that moment.
        w.show(ShellWindow::kept(a));
        ids = itemIds(*run(w.shell->commands().paletteItems(false)));
        QVERIFY(ids.contains(QStringLiteral("save")));
        // filter accepts a match anywhere in the string, so this pattern needs its `^` but no
        // ending, unlike the indexOf pattern in the chord test.
        QCOMPARE(ids.filter(QRegularExpression("^chapter:")).size(), 1);
    }

    // The shell hides the reading tab; its palette command names it in either language.
    void theReadingHomeCommandIsNamedByTheReadingTab_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }
    void theReadingHomeCommandIsNamedByTheReadingTab() {
        QFETCH(QString, language);
        // Declared before the window, so the language is set while the shell is built and the
        // window is gone before this object is.
        test::ScopedLanguage scoped(language);
        ShellWindow w;
        w.router->go(QStringLiteral("/home"));
        const std::vector<DesktopShellCommands::PaletteItem> items =
            *run(w.shell->commands().paletteItems(false));
        const auto reading =
            std::find_if(items.begin(), items.end(), [](const DesktopShellCommands::PaletteItem& item) {
                // An id of this kind is a group name, a colon and the route that the command
                // opens.
                return item.entry.id == u"reading:/mine/reading";
            });
        QVERIFY(reading != items.end());
        // Compared with the localized text and not a literal, so one check serves both language
        // rows.
        QCOMPARE(reading->entry.title, l10n::AppLocalizations::of().readingTab());
    }

    // The invitation centre has no tab: its command bears the page's title and the mine row's hint.
    void theInvitationCentreCommandIsNamedByItsPage_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }
    void theInvitationCentreCommandIsNamedByItsPage() {
        QFETCH(QString, language);
        test::ScopedLanguage scoped(language);
        ShellWindow w;
        w.router->go(QStringLiteral("/home"));
        const std::vector<DesktopShellCommands::PaletteItem> items =
            *run(w.shell->commands().paletteItems(false));
        const auto invites =
            std::find_if(items.begin(), items.end(), [](const DesktopShellCommands::PaletteItem& item) {
                return item.entry.id == u"invites:/invite";
            });
        // Has to come before the entry is read, since find_if gives end() when nothing matches.
        QVERIFY(invites != items.end());
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        QCOMPARE(invites->entry.title, texts.inviteCenterTitle());
        QCOMPARE(invites->entry.subtitle, texts.mineMenuInviteHint());
        // The title comparison above would also hold if both sides gave the bare text key, so that
        // case is ruled out here.
        QVERIFY(invites->entry.title != QStringLiteral("inviteCenterTitle"));
    }

    void thePaletteOpensTheAcademyPagesOfTheUsersOwnAcademies() {
        test::FakeSocialServer social;
        test::SocialTestSession session(social);
        social.signIn(*session.controller, QStringLiteral("mock-user-self"));
        // Signing in talks to the server. Clearing the log makes the last check of this test cover
        // just what follows.
        social.clearRequests();
        const auto client =
            std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens);
        // In mock mode the repository answers from its own data, so the client beneath it should
        // send nothing.
        const auto academies = std::make_shared<community::QuilloryCommunityRepository>(client, social::SocialMockMode{true});
        community::CommunityUpsertDraft draft;
        draft.category = QStringLiteral("urban");
        draft.name = QStringLiteral("城南书院");
        draft.description = QStringLiteral("写城市里的人和事，每周一次共写");
        run(academies->createCommunity(draft));
        // A joined academy the user does not own lists no verification page.
        run(academies->joinCommunity(QStringLiteral("seed-comm-1"), std::nullopt, std::nullopt));
        // Registered under the interface type, named explicitly, because services are looked up by
        // type and the shell asks for the interface, not for this class.
        ShellWindow w(true, {}, [academies](app::AppServiceRegistry& registry) {
            registry.registerSingleton<community::CommunityRepository>(academies);
        });
        const QStringList ids = itemIds(*run(w.shell->commands().paletteItems(false)));
        QVERIFY(ids.contains(QStringLiteral("academy:/community-add-edit")));
        QVERIFY(ids.contains(QStringLiteral("academy:/community-mine")));
        QVERIFY(ids.contains(QStringLiteral("academy:/community-verification-review")));
        QVERIFY(ids.contains(QStringLiteral("academy:/community-search")));
        QVERIFY(ids.contains(QStringLiteral("academy:/community-search?tab=recommend")));
        // The one created here and the seed's academy the user heads.
        QStringList verification = ids.filter(QStringLiteral("/verification")).filter(QStringLiteral("academy:/community/"));
        // Sorted because the test is about which academies are listed, not their order.
        verification.sort();
        QCOMPARE(verification, (QStringList{QStringLiteral("academy:/community/mock-comm-1/verification"),
                                            QStringLiteral("academy:/community/seed-comm-2/verification")}));
        // The review pages follow the same rule as verification: the created academy and the one
        // the user heads, but not seed-comm-1, which was merely joined.
        QStringList review = ids.filter(QStringLiteral("academy:/social/review-community/"));
        review.sort();
        QCOMPARE(review, (QStringList{QStringLiteral("academy:/social/review-community/mock-comm-1"),
                                      QStringLiteral("academy:/social/review-community/seed-comm-2")}));
        // Both filters match substrings. The slash that ends "academy:/community/" keeps out flat
        // pages such as academy:/community-mine.
        QStringList cooperation = ids.filter(QStringLiteral("/cooperation")).filter(QStringLiteral("academy:/community/"));
        cooperation.sort();
        QCOMPARE(cooperation, (QStringList{QStringLiteral("academy:/community/mock-comm-1/cooperation"),
                                           QStringLiteral("academy:/community/seed-comm-2/cooperation")}));
        QVERIFY(ids.contains(QStringLiteral("academy:/academy/master")));
        QVERIFY(ids.contains(QStringLiteral("academy:/community/mock-comm-1/console")));
        // Every academy of the user, joined or owned, lists its people page.
        QCOMPARE(ids.filter(QRegularExpression(
                                QStringLiteral("^academy:/community-people\\?cid=seed-comm-1&cname=.+")))
                     .size(),
                 1);
        // A plain string filter takes the question mark literally, whereas the pattern above has
        // to escape it.
        QCOMPARE(ids.filter(QStringLiteral("academy:/community-people?cid=mock-comm-1&cname=")).size(), 1);
        // Everything since clearRequests, including creating and joining, was answered without the
        // server.
        QVERIFY(social.requests().isEmpty());
    }

    void aChoiceAfterTheShellMovedOnIsIgnored() {
        ShellWindow w;
        w.router->go(QStringLiteral("/home"));
        w.addWork(QStringLiteral("Alpha"));
        // Started without waiting, so the test can go on and use the palette while the command is
        // still pending.
        spawnReported(w.shell->commands().openCommandPalette(false), QStringLiteral("test"));
        QTRY_VERIFY(openPalette(w.view.get()) != nullptr);
        desktop::DesktopPaletteBody* body = openPalette(w.view.get());
        auto* search = body->findChild<QLineEdit*>(QStringLiteral("desktop-command-search"));
        // This is a copy of the entries, so the iterator found in it stays valid when the search
        // below changes the palette's own list.
        const std::vector<desktop::DesktopPaletteEntry> listed = body->filteredEntries();
        const auto newWork =
            std::find_if(listed.begin(), listed.end(), [](const auto& entry) { return entry.id == u"new-work"; });
        // Searching for the entry's own title narrows the list to that entry, so Return is sure to
        // choose "new-work".
        search->setText(newWork->title);
        QTRY_COMPARE(entryIds(body->filteredEntries()), QStringList{QStringLiteral("new-work")});
        // The route changes while the palette is open. The choice made next belongs to a page the
        // shell has left.
        w.router->go(QStringLiteral("/library"));
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_VERIFY(openPalette(w.view.get()) == nullptr);
        // An absence cannot be polled for. The pause gives a dialog that was opened by mistake
        // time to appear before the check.
        QTest::qWait(50);
        QVERIFY(openLayer(w.view.get(), QStringLiteral("desktop-create-work-dialog")) == nullptr);
    }

    void helpOpensTheShortcutSettingsAndSavedChordsTakeEffect() {
        ShellWindow w;
        w.router->go(QStringLiteral("/home"));
        // Waits until the shell has its five chords, so the later checks compare against a loaded
        // set.
        QTRY_COMPARE(w.shell->commands().shortcuts().chords().size(), 5);
        spawnReported(w.shell->commands().openShortcutSettings(), QStringLiteral("test"));
        QWidget* dialog = nullptr;
        QTRY_VERIFY((dialog = shownNamed(w.view.get(), QStringLiteral("desktop-shortcut-settings"))) != nullptr);
        // The button's name ends with the command it rebinds, here quickSwitch, which had Ctrl+P
        // until now.
        auto* capture = dialog->findChild<QPushButton*>(QStringLiteral("desktop-shortcut-capture-quickSwitch"));
        QVERIFY(capture != nullptr);
        capture->click();
        QWidget* capturing = nullptr;
        QTRY_VERIFY((capturing = shownNamed(w.view.get(), QStringLiteral("desktop-shortcut-capture"))) != nullptr);
        // The key goes to the capture widget, which takes it as the new chord. The settings button
        // then shows it as text, and that is the sign to go on.
        QTest::keyClick(capturing, Qt::Key_K, Qt::ControlModifier);
        QTRY_COMPARE(capture->text(), QStringLiteral("Ctrl + K"));
        dialog->findChild<QPushButton*>(QStringLiteral("desktop-shortcut-save"))->click();
        QTRY_VERIFY(w.shell->commands().shortcuts().chords().contains(QKeySequence(Qt::CTRL | Qt::Key_K)));
        // The new chord replaces the old one. If it were merely added, Ctrl+P would still be in
        // the set.
        QVERIFY(!w.shell->commands().shortcuts().chords().contains(QKeySequence(Qt::CTRL | Qt::Key_P)));
        // value_or stands in for a key that is not written yet, so the check can keep retrying
        // until the save has reached the store.
        QTRY_VERIFY(w.preferences->readString(QStringLiteral("desktop.shortcuts.v1.windows"))
                        .value_or(QString())
                        .contains(QStringLiteral("\"keyId\":107")));
    }

    void utilityPanelGeometry_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("immersive");
        QTest::addColumn<QRect>("panel");
        // The panel sits against the right edge below a 50-pixel strip: x = 1000 - 420 = 580 and
        // height = 800 - 50 = 750.
        QTest::newRow("wide") << QSize(1000, 800) << false << QRect(580, 50, 420, 750);
        // A window of 300 cannot hold 420, so the panel is 320 wide. It stays on the right edge, x
        // = 300 - 320 = -20, and overhangs on the left.
        QTest::newRow("narrow") << QSize(300, 800) << false << QRect(-20, 50, 320, 750);
        // In immersive mode the strip at the top is gone, so the panel starts at 0 and takes the
        // full height of 700.
        QTest::newRow("immersive") << QSize(1000, 700) << true << QRect(580, 0, 420, 700);
        // Below the strip there would be 260 - 50 = 210 pixels, but the height does not go under
        // 240, so the panel ends at 290, past the window's bottom.
        QTest::newRow("short") << QSize(1000, 260) << false << QRect(580, 50, 420, 240);
    }
    void utilityPanelGeometry() {
        QFETCH(QSize, window);
        QFETCH(bool, immersive);
        QFETCH(QRect, panel);
        QCOMPARE(desktop::desktopUtilityPanelRect(window, immersive), panel);
    }

    void oneUtilityPanelAtATime() {
        QWidget window;
        window.resize(1000, 700);
        window.show();
        int built = 0;
        int peripheral = 0;
        // The callbacks refer to the window and both counters, which are declared earlier and so
        // outlive the host.
        desktop::DesktopUtilityPanelHost host({.window = &window,
                                           .content = [&](desktop::DesktopUtilityPanel, QWidget* parent) {
                                               ++built;
                                               // The host supplies the parent, and that parent owns
                                               // the new content.
                                               return new QWidget(parent);
                                           },
                                           .immersive = [] { return false; },
                                           .onPeripheralAction = [&] { ++peripheral; }});
        spawnReported(host.open(desktop::DesktopUtilityPanel::settings), QStringLiteral("test"));
        QVERIFY(host.isOpen());
        // A second open while a panel is up is ignored, even for a different panel: no content is
        // built and the settings layer stays.
        spawnReported(host.open(desktop::DesktopUtilityPanel::user), QStringLiteral("test"));
        QCOMPARE(built, 1);
        QCOMPARE(peripheral, 1);
        QVERIFY(openLayer(&window, QStringLiteral("desktop-utility-dialog-settings")) != nullptr);
        QVERIFY(openLayer(&window, QStringLiteral("desktop-utility-dialog-user")) == nullptr);
        openLayer(&window, QStringLiteral("desktop-utility-dialog-settings"))
            ->findChild<QToolButton*>(QStringLiteral("desktop-utility-panel-close"))
            ->click();
        // Closing finishes through the event loop. Opening the user panel before this point would
        // be refused like the attempt above.
        QTRY_VERIFY(!host.isOpen());
        spawnReported(host.open(desktop::DesktopUtilityPanel::user), QStringLiteral("test"));
        QVERIFY(openLayer(&window, QStringLiteral("desktop-utility-dialog-user")) != nullptr);
        // One build for settings and one for user. The refused attempt added nothing.
        QCOMPARE(built, 2);
    }

    void workFormDialogGeometry_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("box");
        // A box of 640 by 640, centred: x = (1200 - 640) / 2 = 280 and y = (800 - 640) / 2 = 80.
        QTest::newRow("large") << QSize(1200, 800) << QRect(280, 80, 640, 640);
        // Too small for 640, so the box keeps a margin of 16 on each side: 600 - 32 = 568 and 500
        // - 32 = 468.
        QTest::newRow("medium") << QSize(600, 500) << QRect(16, 16, 568, 468);
        // The margins would leave 300 - 32 = 268, under the smallest size of 320. The box keeps
        // 320 and stays centred, so x and y are (300 - 320) / 2 = -10.
        QTest::newRow("small") << QSize(300, 300) << QRect(-10, -10, 320, 320);
    }
    void workFormDialogGeometry() {
        QFETCH(QSize, window);
        QFETCH(QRect, box);
        QCOMPARE(desktop::desktopWorkFormDialogRect(window), box);
    }

    // The new work opens in the router like any other; the fourth is refused by the tab limit.
    void aNewWorkBeyondThreeTabsShowsTheLimit() {
        ShellWindow w;
        // Showing each new work opens a tab for it, which brings the shell to its limit of three.
        for (const QString& title : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            w.show(ShellWindow::kept(w.addWork(title)));
        }
        QCOMPARE(w.shell->state().tabs().tabs().size(), 3);
        spawnReported(w.shell->commands().openNewWorkDialog(), QStringLiteral("test"));
        app::AppPanelLayer* dialog = nullptr;
        QTRY_VERIFY((dialog = openLayer(w.view.get(), QStringLiteral("desktop-create-work-dialog"))) != nullptr);
        auto* form = dialog->findChild<library::LibraryNewWorkPage*>();
        QVERIFY(form != nullptr);
        QTest::keyClicks(form->findChildren<QLineEdit*>().first(), QStringLiteral("Fourth"));
        // The form works out whether it can be submitted after the typing, so submitting waits for
        // that.
        QTRY_VERIFY(form->canCreate());
        form->submitFromKeyboard();
        // The dialog closes as after any successful creation. The limit concerns the tab, not the
        // form.
        QTRY_VERIFY(openLayer(w.view.get(), QStringLiteral("desktop-create-work-dialog")) == nullptr);
        // This test sets no language, so the message is accepted in either one.
        QTRY_VERIFY(w.showsToast(desktop::DesktopWorkspaceShellState::kTabLimitMessageEn) ||
                    w.showsToast(QStringLiteral("最多同时打开 3 个作品，请先关闭一个作品标签。")));
        QCOMPARE(w.shell->state().tabs().tabs().size(), 3);
    }

    void theEditDialogAnswersWhetherTheWorkWasSaved() {
        ShellWindow w;
        const QString a = w.addWork(QStringLiteral("Alpha"));
        w.show(ShellWindow::kept(a));
        // Empty until the dialog has answered, so "not finished" differs from "answered false". It
        // is shared because the task keeps its own reference and may still be running if a check
        // ends the test early.
        auto saved = std::make_shared<std::optional<bool>>();
        // The lambda captures nothing and takes its arguments by value, so they live in the
        // coroutine frame and the pending task does not need the lambda.
        const auto waitFor = [](std::shared_ptr<std::optional<bool>> into, QCoro::Task<bool> task) -> QCoro::Task<void> {
            *into = co_await task;
        };
        spawnReported(waitFor(saved, w.shell->commands().openEditWorkDialog(a)), QStringLiteral("test"));
        app::AppPanelLayer* dialog = nullptr;
        QTRY_VERIFY((dialog = openLayer(w.view.get(), QStringLiteral("desktop-edit-work-dialog"))) != nullptr);
        auto* form = dialog->findChild<library::LibraryNewWorkPage*>();
        QVERIFY(form != nullptr && form->isEditing());
        QTRY_VERIFY(form->canCreate());
        // Submitted with nothing changed, which still counts as saved.
        form->submitFromKeyboard();
        QTRY_VERIFY(saved->has_value());
        // The first star reaches the optional behind the shared pointer, the second its bool.
        QVERIFY(**saved);
        QVERIFY(openLayer(w.view.get(), QStringLiteral("desktop-edit-work-dialog")) == nullptr);

        // A missing work opens nothing.
        QVERIFY(!run(w.shell->commands().openEditWorkDialog(QStringLiteral("missing"))));
    }

    // Without the backup engine, its states, the cloud client and the session the bar offers no hand-off.
    void theHandoffNeedsTheCloudServices() {
        ShellWindow w;
        const QString a = w.addWork(QStringLiteral("Alpha"));
        QVERIFY(w.show(ShellWindow::kept(a)) != nullptr);
        // No hand-off builder is offered, and the bar shows that by disabling its button rather
        // than leaving it out.
        QVERIFY(!w.shell->commands().builders().handoff.has_value());
        QAbstractButton* handoff = w.shell->bar()->actionButton(QStringLiteral("handoff"));
        QVERIFY(handoff != nullptr);
        QVERIFY(!handoff->isEnabled());
        // Called anyway, it opens nothing.
        run(w.shell->commands().openTopBarSync(a, QStringLiteral("c1")));
        QVERIFY(w.view->findChild<QWidget*>(QStringLiteral("desktop-writing-handoff-dialog")) == nullptr);
    }

    void handoffPreparation() {
        {
            // Each case has its own fakes, because the backup count affects which identity is
            // reported.
            HandoffFakes fakes;
            fakes.identity.clear();
            QCOMPARE(failureOf(fakes.services()), QStringLiteral("请先登录后再同步。"));
            QCOMPARE(fakes.backups, 0);
        }
        {
            HandoffFakes fakes;
            // Refused before any backup, so a work that is no longer the active one is not
            // uploaded.
            fakes.active = false;
            QCOMPARE(failureOf(fakes.services()), QStringLiteral("当前作品已切换，请重新打开同步。"));
            QCOMPARE(fakes.backups, 0);
        }
        {
            HandoffFakes fakes;
            // The identity is read again after the backup. It was "u1" before and is "u2" now, so
            // the result is refused although the backup itself succeeded.
            fakes.identityAfterBackup = QStringLiteral("u2");
            QCOMPARE(failureOf(fakes.services()), QStringLiteral("登录账户已改变，请重新同步。"));
        }
        {
            HandoffFakes fakes;
            // The backup ends without a revision token. The test asks for some message and leaves
            // the wording open.
            fakes.token.reset();
            QVERIFY(!failureOf(fakes.services()).isEmpty());
        }
        {
            // The chapter's start when the last session is elsewhere; the session where it is this chapter.
            HandoffFakes fakes;
            // No session store is set in these services, so the anchor falls back to the start of
            // the chapter.
            const desktop::WritingHandoffSnapshot start = run(
                desktop::prepareDesktopWritingHandoff(fakes.services(), QStringLiteral("w1"), QStringLiteral("c1")));
            QCOMPARE(start.revisionToken, QStringLiteral("rev-7"));
            // Compared as text, so field names, order and spacing all count.
            QCOMPARE(json::dumpCompactText(start.anchor), QStringLiteral(R"({"workId":"w1","chapterId":"c1","nodePath":[],"cursorOffset":0,"paragraphAnchor":""})"));
            auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
            // The fakes are reused after one backup, so the identity now comes from
            // `identityAfterBackup`. Both are "u1", so no account change is seen.
            desktop::DesktopWritingHandoffServices services = fakes.services();
            services.sessions = std::make_shared<chapter_page::WritingSessionStore>(preferences);
            chapter_page::WritingSession session;
            session.workId = QStringLiteral("w1");
            // Work and chapter both match the hand-off's arguments, which is what makes the stored
            // position usable.
            session.chapterId = QStringLiteral("c1");
            session.cursorOffset = 42;
            run(services.sessions->write(session));
            const desktop::WritingHandoffSnapshot there =
                run(desktop::prepareDesktopWritingHandoff(services, QStringLiteral("w1"), QStringLiteral("c1")));
            // A missing field would read as the default 0 and fail, so 42 can come from nowhere
            // but the stored session.
            QCOMPARE(there.anchor.value("cursorOffset", 0), 42);
        }
    }
};

QUILLORY_TEST_CLASS(DesktopShellCommandsTest)
#include "desktop_shell_commands_test.moc"

// The settings page driven through its rows: layouts and navigation, the
// workspace, snapshot, close-to-tray and sign-out tiles, and the appearance,
// font and language choices as they are stored.

#include "test_registry.h"

#include "../user/fake_user_auth_repository.h"
#include "fake_single_shot_timer.h"
#include "open_panel.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "settings_page_fixture.h"

#include "features/settings/presentation/app_settings_tile.h"
#include "features/settings/presentation/settings_appearance_sheets.h"
#include "features/settings/presentation/settings_nav_tile.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/shared_font_swiper.h"
#include "shared/assets/app_asset_store.h"
#include "shared/cards/elided_label.h"
#include "shared/controls/switch.h"
#include "shared/panels/shared_panel_section_card.h"
#include "shell/desktop_utility_dialog_scope.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::settings;
using namespace quillory::settings::test;

namespace {

// An account group with a single row, as the page receives it from another feature. The row id
// user.profile becomes part of a widget name, settings-item-user.profile, which
// aGuestSeesNoSignOut looks up. The texts are functions, so they are made when the page asks for
// them.
app::AppSettingsContribution pageAccountContribution() {
    return {QStringLiteral("user.account"),
            [] { return QStringLiteral("userSettingsSection"); },
            {{QStringLiteral("user.profile"), [] { return QStringLiteral("Profile"); },
              [] { return QStringLiteral("Name and avatar"); }, appearance::AppIconRole::personFilled,
              QStringLiteral("user-profile")}},
            app::AppSettingsGroup::Account,
            80};
}

// A real UserSessionController on top of fakes: the repository answers from memory, preferences
// live in a memory store and the timer is a fake. Without a call to signIn() the session is that
// of a guest.
struct PageSession {
    std::shared_ptr<user::test::FakeUserAuthRepository> repository =
        std::make_shared<user::test::FakeUserAuthRepository>();
    // One store serves both the identity snapshots and the sign-out marker, so the two see the
    // same preferences.
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<user::UserSessionController> controller;

    PageSession() {
        user::UserSessionControllerServices services;
        services.repository = repository;
        services.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
        services.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
        services.timer = std::make_shared<quillory::test::FakeSingleShotTimer>();
        // The services are moved into the controller, so everything it needs has to be set above
        // this line.
        controller = std::make_shared<user::UserSessionController>(std::nullopt, std::move(services));
    }

    // The page's session, with the account group's one contributed row.
    void joinAccountGroupOf(SettingsPageFixture& fixture) const {
        // The tests call this before fixture.open(), so the page is built with the session and the
        // account group in place. The list of contributions is replaced, not extended.
        fixture.services.session = controller;
        fixture.services.contributions = {pageAccountContribution()};
    }

    // The fake repository answers with whatever actionResult holds, so that is set before the
    // call. A failing QVERIFY leaves only this function, so a caller has to look at
    // QTest::currentTestFailed() before it goes on.
    void signIn() {
        repository->actionResult = user::test::signedInState();
        QVERIFY(run(controller->signInWithPassword(QStringLiteral("m@x.org"), QStringLiteral("pw"))));
    }
};

// Sends a mouse click to the middle of a widget, for the tiles that are looked up as plain QWidget
// and offer no click() there. On null it records a failure and returns; the calling test carries
// on and runs into its own next check.
void pageClick(QWidget* widget) {
    QVERIFY(widget != nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

}  // namespace

// Each slot opens its own page through a SettingsPageFixture and reaches the widgets by object
// name, so renaming a widget breaks the lookups here. What the page does asynchronously is awaited
// with the QTRY_ macros; a plain QCOMPARE or QVERIFY states that the result is there at once.
class AppSettingsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aGroupTapFollowsTheLayout_data() {
        // The two widths lie on either side of the layout change: 759 is still a phone, 760
        // already has two panes.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("pushes");
        QTest::newRow("phone at 759") << 759 << true;
        QTest::newRow("two panes at 760") << 760 << false;
    }

    void aGroupTapFollowsTheLayout() {
        QFETCH(int, width);
        QFETCH(bool, pushes);
        SettingsPageFixture fixture;
        // The window gets its width before the page opens, so the page starts in the layout under
        // test and does not have to switch.
        fixture.window.resize(width, 820);
        AppSettingsPage& page = fixture.open();
        QCOMPARE(page.isTwoPane(), !pushes);
        if (pushes) {
            // A phone starts at the list with no group selected. The tap is answered by one push
            // of the settings-group route with the group id as its argument.
            QCOMPARE(page.selectedGroupId(), QString());
            pageClick(fixture.find<QWidget>(QStringLiteral("settings-group-tile-workspace")));
            QCOMPARE(fixture.pushed.size(), 1);
            QCOMPARE(fixture.pushed.first().first, QStringLiteral("settings-group"));
            QCOMPARE(fixture.pushed.first().second.value(QStringLiteral("groupId")), QStringLiteral("workspace"));
        } else {
            // With two panes the first group is selected from the start. A tap changes the
            // selection inside the page, and no route is pushed.
            QCOMPARE(page.selectedGroupId(), QStringLiteral("appearance"));
            pageClick(fixture.find<QWidget>(QStringLiteral("settings-nav-workspace")));
            QTRY_COMPARE(page.selectedGroupId(), QStringLiteral("workspace"));
            QVERIFY(fixture.pushed.isEmpty());
            auto* nav = fixture.find<SettingsNavTile>(QStringLiteral("settings-nav-workspace"));
            QVERIFY(nav != nullptr && nav->isSelected());
        }
    }

    // The page shrinks from two panes to one while a group is open. The group has to stay in view,
    // now with its own title and a back button, and going back leads to the list.
    void narrowingKeepsTheGroupWithABackButton() {
        SettingsPageFixture fixture;
        AppSettingsPage& page = fixture.open();
        pageClick(fixture.find<QWidget>(QStringLiteral("settings-nav-about")));
        QTRY_COMPARE(page.selectedGroupId(), QStringLiteral("about"));
        QVERIFY(fixture.find<QWidget>(QStringLiteral("settings-back-button")) == nullptr);
        // The width of 600 is below the limit of 760. The checks that follow do not wait, so the
        // layout has to switch within the resize.
        page.resize(600, 820);
        QVERIFY(!page.isTwoPane());
        QCOMPARE(page.selectedGroupId(), QStringLiteral("about"));
        // No language is loaded in this test, so the page shows the text keys themselves. The
        // expected toasts in other tests are keys for the same reason.
        QCOMPARE(fixture.find<QLabel>(QStringLiteral("settings-app-bar-title"))->text(),
                 QStringLiteral("settingsAboutSection"));
        auto* back = fixture.find<QToolButton>(QStringLiteral("settings-back-button"));
        QVERIFY(back != nullptr);
        back->click();
        QTRY_COMPARE(page.selectedGroupId(), QString());
        QVERIFY(fixture.find<QWidget>(QStringLiteral("settings-groups-card")) != nullptr);
    }

    // What an unknown id leads to depends on the layout: two panes need a group to show, a phone
    // can show the list.
    void anUnknownInitialGroupFallsBack_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two panes: the first group") << 1280 << QStringLiteral("appearance");
        QTest::newRow("phone: the list") << 600 << QString();
    }

    void anUnknownInitialGroupFallsBack() {
        QFETCH(int, width);
        QFETCH(QString, shown);
        SettingsPageFixture fixture;
        fixture.window.resize(width, 820);
        // The unknown id must not remain as the selection: at 1280 px it turns into appearance, at
        // 600 px into an empty id, which means the list.
        AppSettingsPage& page = fixture.open(QStringLiteral("no-such-group"));
        QCOMPARE(page.selectedGroupId(), shown);
    }

    // Inside the desktop shell's utility panel the page leaves out its own app bar and the title
    // of its groups card.
    void insideTheUtilityPanelTheListHasNoBarAndNoGroupsTitle() {
        SettingsPageFixture fixture;
        fixture.window.resize(420, 760);
        auto* panel = new QWidget(&fixture.window);
        panel->resize(420, 760);
        // The scope marks the panel as a utility panel. It is in place before the page opens in
        // it, so the page is built for that surrounding.
        new app::DesktopUtilityDialogScope(panel);
        fixture.open(std::nullopt, panel);
        // Qt leaves a child hidden when it is created under a window that is already visible, so
        // the panel is shown explicitly.
        panel->show();
        QTRY_VERIFY(fixture.find<QWidget>(QStringLiteral("settings-groups-card")) != nullptr);
        QVERIFY(fixture.find<QWidget>(QStringLiteral("settings-app-bar")) == nullptr);
        auto* card = fixture.find<panels::SharedPanelSectionCard>(QStringLiteral("settings-groups-card"));
        QVERIFY(card->titleLabel() == nullptr);
        // The list never lists appearance or about as groups.
        QVERIFY(fixture.find<QWidget>(QStringLiteral("settings-group-tile-appearance")) == nullptr);
        // Both are groups in the two-pane navigation, where screenshotsOfEveryGroup opens them.
        // They are missing from this list only.
        QVERIFY(fixture.find<QWidget>(QStringLiteral("settings-group-tile-about")) == nullptr);
        // The product look is applied for the picture alone; the checks above have run without it.
        const quillory::test::ScopedProductLook look;
        quillory::test::saveProductScreenshot(fixture.window, QStringLiteral("settings/utility-panel"));
    }

    // One is the lower limit, so minus is off there. At a thousand both directions still work:
    // plus leads to 1001.
    void theSnapshotStepperKeepsAtLeastOne_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("minusEnabled");
        QTest::newRow("one") << qint64(1) << false;
        QTest::newRow("a thousand") << qint64(1000) << true;
    }

    void theSnapshotStepperKeepsAtLeastOne() {
        QFETCH(qint64, count);
        QFETCH(bool, minusEnabled);
        SettingsPageFixture fixture;
        // The count is stored through the notifier before the page opens, so the stepper starts
        // from it.
        run(fixture.notifier->updateSnapshotRetentionCount(count));
        fixture.open(QStringLiteral("workspace"));
        auto* minus = fixture.find<QToolButton>(QStringLiteral("settings-snapshot-minus"));
        QVERIFY(minus != nullptr);
        QCOMPARE(minus->isEnabled(), minusEnabled);
        fixture.find<QToolButton>(QStringLiteral("settings-snapshot-plus"))->click();
        QTRY_COMPARE(fixture.find<QLabel>(QStringLiteral("settings-snapshot-count"))->text(),
                     QString::number(count + 1));
        // The label and the stored value are checked separately: a page that only counts on screen
        // would pass the first check and fail here.
        QTRY_COMPARE(fixture.stored().snapshotRetentionCount, count + 1);
    }

    // One page goes through the three outcomes of the folder row: dialog cancelled, folder chosen,
    // folder cleared. The toasts add up over the whole test, so waiting for 1, 2 and then 3 also
    // shows that each step raised just one.
    void theWorkspaceFolderIsStoredAsChosen() {
        SettingsPageFixture fixture;
        fixture.open(QStringLiteral("workspace"));
        auto* clear = fixture.find<QPushButton>(QStringLiteral("settings-workspace-clear"));
        QVERIFY(clear != nullptr && !clear->isEnabled());

        // No folder has been given to the fake dialog yet, and it answers that as a cancelled
        // selection.
        fixture.find<QPushButton>(QStringLiteral("settings-workspace-choose"))->click();
        QTRY_COMPARE(fixture.toasts().size(), 1);
        QCOMPARE(fixture.toasts().last(),
                 std::make_pair(app::ToastKind::Info, QStringLiteral("settingsDirectorySelectionCancelled")));
        QCOMPARE(fixture.stored().workspaceRootPath, std::nullopt);

        // The spaces at both ends are part of the name. A trimmed path would point to a different
        // folder, so it has to be stored exactly as chosen.
        const QString folder = QStringLiteral(" /home/mira/My Books ");
        fixture.dialogs->folder = folder;
        fixture.find<QPushButton>(QStringLiteral("settings-workspace-choose"))->click();
        QTRY_COMPARE(fixture.toasts().size(), 2);
        QCOMPARE(fixture.toasts().last(),
                 std::make_pair(app::ToastKind::Success, QStringLiteral("settingsWorkspaceSavedToast")));
        QCOMPARE(fixture.stored().workspaceRootPath, folder);
        QTRY_VERIFY(fixture.find<QPushButton>(QStringLiteral("settings-workspace-clear"))->isEnabled());
        // Shown and kept only: the workspace files stay where they are.
        QVERIFY(QDir(fixture.workspace.path()).isEmpty());

        fixture.find<QPushButton>(QStringLiteral("settings-workspace-clear"))->click();
        QTRY_COMPARE(fixture.toasts().size(), 3);
        QCOMPARE(fixture.toasts().last(),
                 std::make_pair(app::ToastKind::Info, QStringLiteral("settingsWorkspaceClearedToast")));
        // Clearing keeps the row and writes null into it. The settings codec reads null for this
        // key as no folder.
        QCOMPARE(fixture.storage.rows().value(QStringLiteral("settings.workspace.root_path")), QStringLiteral("null"));
    }

    // An empty folder text means that no folder is chosen. The test then leaves the file dialog
    // out.
    void theWorkspaceFolderRowShowsItsTitleWhole_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("folder");
        QTest::newRow("en, none chosen") << QStringLiteral("en") << QString();
        QTest::newRow("en, a long path")
            << QStringLiteral("en") << QStringLiteral("/home/mira/Documents/Writing/Novels in progress/The long winter/drafts");
        QTest::newRow("zh, a long path")
            << QStringLiteral("zh") << QStringLiteral("/home/mira/Documents/Writing/Novels in progress/The long winter/drafts");
    }

    // In the desktop shell's utility panel beside a 1280 px window, the row's
    // title is never cut short by its buttons or its path.
    void theWorkspaceFolderRowShowsItsTitleWhole() {
        QFETCH(QString, language);
        QFETCH(QString, folder);
        // Widths are measured below, so real words and the product look are needed. Both are set
        // before the fixture builds any widget.
        const quillory::test::ScopedLanguage texts(language);
        const quillory::test::ScopedProductLook look;
        SettingsPageFixture fixture;
        if (!folder.isEmpty()) {
            fixture.dialogs->folder = folder;
            // The folder is chosen through the notifier and not by a click, because only the
            // layout of the finished row matters here.
            run(fixture.notifier->chooseWorkspaceRoot(*fixture.services.filePicker));
        }
        fixture.window.resize(420, 760);
        auto* panel = new QWidget(&fixture.window);
        panel->resize(420, 760);
        new app::DesktopUtilityDialogScope(panel);
        fixture.open(QStringLiteral("workspace"), panel);
        panel->show();
        auto* row = fixture.find<QWidget>(QStringLiteral("settings-workspace-tile"));
        QVERIFY(row != nullptr);
        QTRY_VERIFY(row->width() > 0);
        auto* title = row->findChild<QLabel*>(QStringLiteral("appSettingsTileTitle"));
        QVERIFY(title != nullptr);
        // Pending layout events are handled first; otherwise the widths below could be those from
        // before the last layout.
        QCoreApplication::processEvents();
        // The title is whole when its label is at least as wide as the text in the label's own
        // font. If the text needs 120 px and the label has 110, the check fails and the message
        // shows both numbers.
        QVERIFY2(title->width() >= title->fontMetrics().horizontalAdvance(title->text()),
                 qPrintable(QStringLiteral("%1 px for %2 px of title").arg(title->width()).arg(title->fontMetrics().horizontalAdvance(title->text()))));
        // The room for the title must not be taken from the buttons: each keeps at least the width
        // it asks for.
        for (const char* name : {"settings-workspace-clear", "settings-workspace-choose"}) {
            const auto* button = fixture.find<QPushButton>(QString::fromLatin1(name));
            QVERIFY2(button->width() >= button->sizeHint().width(), name);
        }
        const QStringList illegible = quillory::test::illegibleButtons(fixture.window);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u"; ")));
        // Without a folder the English picture is named settings/en-utility-workspace-folder; with
        // one, -chosen is added, so the cases do not overwrite each other.
        quillory::test::saveProductScreenshot(
            fixture.window, QStringLiteral("settings/%1-utility-workspace-folder%2").arg(language, folder.isEmpty() ? QString() : QStringLiteral("-chosen")));
    }

    void signingOutAsksFirst_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }

    // The button in the page only opens a question. The session changes after the confirm button
    // in that dialog, and after cancel nothing may have happened.
    void signingOutAsksFirst() {
        QFETCH(bool, confirm);
        PageSession session;
        session.signIn();
        // A failed check inside signIn() returns from that function only. Without this line the
        // test would go on as a guest and fail later at a missing button.
        if (QTest::currentTestFailed()) return;
        SettingsPageFixture fixture;
        session.joinAccountGroupOf(fixture);
        fixture.open(QStringLiteral("account"));
        fixture.find<QPushButton>(QStringLiteral("settings-logout-button"))->click();
        // The dialog may not be there yet when click() returns, so it is waited for.
        app::AppPanelLayer* dialog = quillory::test::waitForOpenPanel(fixture.window);
        QVERIFY(dialog != nullptr);
        auto* answer = dialog->findChild<QPushButton*>(confirm ? QStringLiteral("settings-logout-confirm")
                                                               : QStringLiteral("settings-logout-cancel"));
        QVERIFY(answer != nullptr);
        answer->click();
        if (confirm) {
            // Signing out runs asynchronously. The session, the toast and the removal of the
            // section are awaited one after the other.
            QTRY_VERIFY(!session.controller->isAuthenticated());
            QTRY_COMPARE(fixture.toasts().size(), 1);
            QCOMPARE(fixture.toasts().first(),
                     std::make_pair(app::ToastKind::Success, QStringLiteral("settingsLogoutSuccess")));
            QTRY_VERIFY(fixture.find<QWidget>(QStringLiteral("settings-logout-section")) == nullptr);
        } else {
            // The dialog is gone first, then come the checks that nothing happened: the user is
            // still signed in, the repository was never asked, and no toast appeared.
            QTRY_VERIFY(quillory::test::openPanel(fixture.window) == nullptr);
            QVERIFY(session.controller->isAuthenticated());
            QVERIFY(!session.repository->calls.contains(QStringLiteral("signOut")));
            QVERIFY(fixture.toasts().isEmpty());
        }
    }

    // The account group is there for a guest as well, because of its contributed row; only the
    // sign-out section is missing. Both layouts are checked on the same page, first as a phone,
    // then with two panes.
    void aGuestSeesNoSignOut() {
        PageSession session;
        SettingsPageFixture fixture;
        session.joinAccountGroupOf(fixture);
        fixture.window.resize(600, 900);
        fixture.open();
        QVERIFY(fixture.find<QWidget>(QStringLiteral("settings-group-tile-account")) != nullptr);
        QVERIFY(fixture.find<QWidget>(QStringLiteral("settings-logout-section")) == nullptr);
        fixture.window.resize(1280, 820);
        fixture.page->resize(1280, 820);
        pageClick(fixture.find<QWidget>(QStringLiteral("settings-nav-account")));
        QTRY_COMPARE(fixture.page->selectedGroupId(), QStringLiteral("account"));
        // Finding the contributed row first proves that the account pane is really built.
        // Otherwise the missing section below could just mean an empty pane.
        QVERIFY(fixture.find<QWidget>(QStringLiteral("settings-item-user.profile")) != nullptr);
        QVERIFY(fixture.find<QWidget>(QStringLiteral("settings-logout-section")) == nullptr);
    }

    void theCloseToTraySwitchKeepsItsPreference_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Minimize to tray when closing");
        QTest::newRow("zh") << QStringLiteral("zh") << QStringLiteral("关闭窗口时最小化到托盘");
    }

    void theCloseToTraySwitchKeepsItsPreference() {
        QFETCH(QString, language);
        QFETCH(QString, title);
        const quillory::test::ScopedLanguage texts(language);
        SettingsPageFixture fixture;
        // The preference is written before the page opens, so the switch has to take its first
        // state from it. The same key is read after the click, which ties the page to this exact
        // name.
        fixture.preferences->writeBool(QStringLiteral("desktop.windows.close_to_tray.v1"), true);
        fixture.open(QStringLiteral("desktop"));
        auto* toggle = fixture.find<controls::Switch>(QStringLiteral("settings-close-to-tray-switch"));
        QVERIFY(toggle != nullptr && toggle->isEnabled() && toggle->isChecked());
        QCOMPARE(fixture.find<QLabel>(QStringLiteral("settings-close-to-tray-title"))->text(), title);
        toggle->click();
        // The value is read without waiting: the click itself stores it, with no later save step.
        QCOMPARE(fixture.preferences->readBool(QStringLiteral("desktop.windows.close_to_tray.v1")), false);
    }

    // Each case carries two subtitles: the one shown while there is no tray, and the one that
    // replaces it when a tray appears.
    void withoutATrayTheSwitchIsDisabledAndSaysWhy_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("without");
        QTest::addColumn<QString>("with");
        QTest::newRow("en") << QStringLiteral("en")
                            << QStringLiteral("This desktop shows no system tray, so closing the window quits Quillory.")
                            << QStringLiteral("Keep Quillory running in the system tray.");
        QTest::newRow("zh") << QStringLiteral("zh") << QStringLiteral("当前桌面没有系统托盘，关闭窗口即退出 Quillory。")
                            << QStringLiteral("关闭主窗口后继续在系统托盘运行。");
    }
    void withoutATrayTheSwitchIsDisabledAndSaysWhy() {
        QFETCH(QString, language);
        QFETCH(QString, without);
        QFETCH(QString, with);
        const quillory::test::ScopedLanguage texts(language);
        SettingsPageFixture fixture;
        // This sets the state the page starts with. The later change goes through set(), which the
        // open page has to notice.
        fixture.trays->present = false;
        fixture.open(QStringLiteral("desktop"));
        auto* toggle = fixture.find<controls::Switch>(QStringLiteral("settings-close-to-tray-switch"));
        auto* subtitle = fixture.find<cards::ElidedLabel>(QStringLiteral("settings-close-to-tray-subtitle"));
        QVERIFY(toggle != nullptr && subtitle != nullptr);
        QVERIFY(!toggle->isEnabled());
        QCOMPARE(subtitle->text(), without);
        QWidget* tile = fixture.find<QWidget>(QStringLiteral("settings-close-to-tray-tile"));
        QVERIFY(tile != nullptr);
        // The picture is taken now, because the state without a tray ends a few lines further
        // down.
        quillory::test::saveProductScreenshot(*tile, QStringLiteral("settings/close_to_tray_without_tray_") + language);
        // A tray host that appears later (a panel, an extension switched on).
        fixture.trays->set(true);
        // These are the same widgets that were found before the tray appeared. The page has to
        // update them in place and at once; replacing them would leave both pointers dangling.
        QVERIFY(toggle->isEnabled());
        QCOMPARE(subtitle->text(), with);
    }

    // Follows the language from the sheet into the storage and back out again after the storage
    // has been reopened.
    void appearanceChoicesSurviveARestart() {
        SettingsPageFixture fixture;
        fixture.open();
        // The language sheet.
        pageClick(fixture.find<QWidget>(QStringLiteral("settings-locale-tile")));
        QRadioButton* english = nullptr;
        // The sheet appears some time after the click, so the lookup is repeated inside the macro
        // until it succeeds. The assignment in the condition keeps the button that was found.
        QTRY_VERIFY((english = fixture.find<QRadioButton>(QStringLiteral("settings-locale-option-en"))) != nullptr);
        // The system option is marked because nothing has been stored yet and system is the
        // default.
        QVERIFY(fixture.find<QRadioButton>(QStringLiteral("settings-locale-option-system"))->isChecked());
        english->click();
        QTRY_COMPARE(fixture.stored().localeSetting, AppLocaleSetting::En);
        // Reopening the storage and loading through a new repository leaves aside what the page
        // and its notifier still hold in memory, so only the stored value can answer.
        fixture.storage.reopen();
        const AppSettingsState reloaded = run(DatabaseAppSettingsRepository(fixture.storage.db).load());
        QCOMPARE(reloaded.localeSetting, AppLocaleSetting::En);
    }

    // Preset, font and contrast are all moved away from their defaults first. Restoring has to
    // bring them back in one step, with one toast and not one for each field.
    void restoringDefaultsResetsFontAndContrastWithOneToast() {
        SettingsPageFixture fixture;
        appearance::AppAppearanceState changed = fixture.notifier->value().appearance;
        changed.presetId = QStringLiteral("night_voyage");
        // An absent font means the system font, not the default one. Restoring therefore has to
        // put a font id back, not just leave the field empty.
        changed.fontFamilyId.reset();
        changed.highContrast = true;
        run(fixture.notifier->updateAppearance(changed));
        fixture.open();
        pageClick(fixture.find<QWidget>(QStringLiteral("settings-appearance-tile")));
        QWidget* sheet = nullptr;
        QTRY_VERIFY((sheet = fixture.find<QWidget>(QStringLiteral("sharedAppearanceSheet"))) != nullptr);
        auto* restore = sheet->findChild<QAbstractButton*>(QStringLiteral("appearanceRestore"));
        QVERIFY(restore != nullptr);
        restore->click();
        QTRY_COMPARE(fixture.toasts().size(), 1);
        QCOMPARE(fixture.toasts().first(),
                 std::make_pair(app::ToastKind::Info, QStringLiteral("settingsAppearanceRestoredToast")));
        const AppSettingsState stored = fixture.stored();
        QCOMPARE(stored.appearance, AppSettingsState::defaultAppearance());
        // The comparison above takes its expected value from the code. This fixed id would also
        // show a change of the default itself.
        QCOMPARE(stored.appearance.fontFamilyId, QStringLiteral("lxgwwenkai"));
        QVERIFY(!stored.appearance.highContrast);
    }

    // The file is named like a picture but holds plain text, so it has to be refused for its
    // content and not for its name.
    void aPickedFileThatIsNoPictureIsRefused() {
        SettingsPageFixture fixture;
        const QString file = fixture.workspace.filePath(QStringLiteral("notes.png"));
        QFile bytes(file);
        QVERIFY(bytes.open(QIODevice::WriteOnly));
        bytes.write("not a picture");
        // Closing writes the buffered bytes to disk before the page reads the file.
        bytes.close();
        fixture.dialogs->files = QStringList{file};
        fixture.open();
        // The function behind the picture choice is called directly, without a sheet. An absent
        // result tells the caller that there is no picture to use.
        const std::optional<QString> stored = run(pickSettingsBackgroundImage(fixture.page, fixture.services));
        QCOMPARE(stored, std::nullopt);
        QCOMPARE(fixture.toasts().size(), 1);
        QCOMPARE(fixture.toasts().first(), std::make_pair(app::ToastKind::Error, QStringLiteral("editorCoverSaveFailed")));
        // The covers folder may be missing or empty. What must not happen is that a copy of the
        // refused file stays behind.
        QVERIFY(!QDir(fixture.workspace.filePath(QStringLiteral("editor_covers"))).exists() ||
                QDir(fixture.workspace.filePath(QStringLiteral("editor_covers"))).isEmpty());
    }

    // The background must not depend on the file the user picked, so the path returned is that of
    // a copy in the workspace's covers folder.
    void aPickedPictureIsCopiedIntoTheWorkspace() {
        SettingsPageFixture fixture;
        const QString file = fixture.workspace.filePath(QStringLiteral("sky.png"));
        QImage picture(8, 8, QImage::Format_RGB32);
        // QImage leaves its pixels uninitialized when it is created, so they are filled before
        // saving.
        picture.fill(Qt::blue);
        QVERIFY(picture.save(file));
        fixture.dialogs->files = QStringList{file};
        fixture.open();
        const std::optional<QString> stored = run(pickSettingsBackgroundImage(fixture.page, fixture.services));
        QVERIFY(stored.has_value());
        QCOMPARE(QFileInfo(*stored).dir().dirName(), QStringLiteral("editor_covers"));
        // The copy gets a name of its own: sky.png comes back as a file whose name starts with
        // cover_.
        QVERIFY(QFileInfo(*stored).fileName().startsWith(QStringLiteral("cover_")));
        QVERIFY(fixture.toasts().isEmpty());
    }

    void screenshotsOfEveryGroup_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("zh") << QStringLiteral("zh");
        QTest::newRow("en") << QStringLiteral("en");
    }

    // Opens each group in the two-pane layout, takes its picture and checks that its buttons can
    // be read, then narrows the page for a picture of the phone list. It runs once per language,
    // as texts differ in length.
    void screenshotsOfEveryGroup() {
        QFETCH(QString, language);
        const quillory::test::ScopedLanguage texts(language);
        const quillory::test::ScopedProductLook look;
        PageSession session;
        session.signIn();
        if (QTest::currentTestFailed()) return;
        SettingsPageFixture fixture;
        session.joinAccountGroupOf(fixture);
        AppSettingsPage& page = fixture.open();
        // The last group in this list is the one still open when the page is narrowed below, so
        // the back button there leaves the desktop group.
        for (const QString& group : {QStringLiteral("appearance"), QStringLiteral("account"),
                                     QStringLiteral("workspace"), QStringLiteral("about"), QStringLiteral("desktop")}) {
            pageClick(fixture.find<QWidget>(QStringLiteral("settings-nav-") + group));
            QTRY_COMPARE(page.selectedGroupId(), group);
            const QString name = QStringLiteral("settings/%1-two-pane-%2").arg(language, group);
            quillory::test::saveProductScreenshot(fixture.window, name);
            QVERIFY2(quillory::test::illegibleButtons(fixture.window).isEmpty(),
                     qPrintable(quillory::test::illegibleButtons(fixture.window).join(u"; ")));
        }
        fixture.window.resize(600, 900);
        page.resize(600, 900);
        // Back from the group the narrowing kept, to the list.
        fixture.find<QToolButton>(QStringLiteral("settings-back-button"))->click();
        // The picture should show the list, so the test waits until the group has been left.
        QTRY_COMPARE(page.selectedGroupId(), QString());
        quillory::test::saveProductScreenshot(fixture.window, QStringLiteral("settings/%1-phone-list").arg(language));
    }

    // Takes pictures of the appearance sheet and the language sheet, one after the other on the
    // same page.
    void screenshotsOfTheSheets() {
        const quillory::test::ScopedProductLook look;
        SettingsPageFixture fixture;
        fixture.open();
        pageClick(fixture.find<QWidget>(QStringLiteral("settings-appearance-tile")));
        QWidget* sheet = nullptr;
        QTRY_VERIFY((sheet = fixture.find<QWidget>(QStringLiteral("sharedAppearanceSheet"))) != nullptr);
        quillory::test::saveProductScreenshot(fixture.window, QStringLiteral("settings/appearance-sheet"));
        quillory::test::openPanel(fixture.window)->dismiss();
        // The first sheet has to be gone before the next one opens, or both could end up in the
        // second picture.
        QTRY_VERIFY(quillory::test::openPanel(fixture.window) == nullptr);
        pageClick(fixture.find<QWidget>(QStringLiteral("settings-locale-tile")));
        QTRY_VERIFY(fixture.find<QWidget>(QStringLiteral("settings-locale-sheet")) != nullptr);
        quillory::test::saveProductScreenshot(fixture.window, QStringLiteral("settings/language-sheet"));
    }

    // The stored id alibabapuhuiti has no marked card under its own name; the grid marks
    // lxgwwenkai in its place. The test then picks the system font and follows that choice through
    // a restart.
    void theFontSheetMarksTheCatalogueFontOfAnAlias() {
        SettingsPageFixture fixture;
        const auto store = std::make_shared<assets::FolderAppAssetStore>(quillory::test::builtAssetFolder());
        // The store and the catalogue built from it go into the services before the page opens.
        // The fixture holds the store, so it lives as long as the catalogue next to it.
        fixture.services.assetStore = store;
        fixture.services.fontCatalog = std::make_shared<appearance::AppFontCatalog>(*store);
        appearance::AppAppearanceState appearance = fixture.notifier->value().appearance;
        appearance.fontFamilyId = QStringLiteral("alibabapuhuiti");
        run(fixture.notifier->updateAppearance(appearance));
        fixture.open();
        pageClick(fixture.find<QWidget>(QStringLiteral("settings-font-tile")));
        appearance::SharedFontGrid* grid = nullptr;
        QTRY_VERIFY((grid = fixture.find<appearance::SharedFontGrid>(QStringLiteral("settings-font-grid"))) != nullptr);
        // The ids are collected in a list, so a second marked card fails the comparison just as a
        // wrong one does.
        QStringList marked;
        appearance::SharedFontSwiperCard* system = nullptr;
        for (appearance::SharedFontSwiperCard* card : grid->cards()) {
            if (card->isSelected()) marked << card->option().id;
            if (card->option().id == u"system-default") system = card;
        }
        QCOMPARE(marked, QStringList{QStringLiteral("lxgwwenkai")});
        QVERIFY(system != nullptr);
        // The cards' pictures arrive after the grid.
        QTRY_VERIFY(std::all_of(grid->cards().begin(), grid->cards().end(), [](const auto* card) {
            // A card without preview data never gets a picture, so it counts as done. Waiting for
            // it would let the test time out.
            return card->option().previewSvg.isEmpty() || card->hasPreviewPicture();
        }));
        const quillory::test::ScopedProductLook look;
        quillory::test::saveProductScreenshot(fixture.window, QStringLiteral("settings/font-sheet"));
        system->click();
        // The card has the id system-default, but what is stored is an absent font. It has to be
        // kept as an explicit null: with the key missing, the load after reopening would give the
        // default lxgwwenkai.
        QTRY_COMPARE(fixture.stored().appearance.fontFamilyId, std::nullopt);
        fixture.storage.reopen();
        QCOMPARE(run(DatabaseAppSettingsRepository(fixture.storage.db).load()).appearance.fontFamilyId, std::nullopt);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the output of moc is included after it. Without
// that include its meta-object code would be missing and the program would not link.
QUILLORY_TEST_CLASS(AppSettingsPageTest)
#include "app_settings_page_test.moc"

/*
 * Tests the desktop tab bar with a real tabs controller behind it. BarSpace turns the controller's
 * state and its own fields into the bar's inputs, and the callbacks it hands over log each call as
 * a line of text. Closing and reordering also go on to the controller, whose change signal sets
 * the bar's inputs again while the bar may still be handling the event. Tests compare the log with
 * what the bar shows afterwards. The fields of BarSpace are not watched, so after changing one a
 * test calls refresh. The last test saves screenshots.
 */
#include "test_registry.h"

#include "features/desktop/presentation/desktop_bookmark_bar.h"
#include "features/desktop/presentation/desktop_tabs_controller.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using desktop::DesktopBookmarkBar;
using desktop::DesktopBookmarkBarInputs;
using desktop::DesktopTabsController;
using desktop::DesktopUtilityPanel;
using desktop::DesktopWorkTab;
using cloud_backup::CloudBackupEditorSaveStatus;

namespace bookmark_bar_test {

// The bar in a window of its own, fed by a real tabs controller the way the
// shell feeds it: every change of the controller rebuilds the inputs.
struct BarSpace {
    explicit BarSpace(const QList<DesktopWorkTab>& tabs, std::optional<QString> active = std::nullopt) {
        // Restored before the bar exists and before the signal is connected, so the bar starts out
        // with these tabs and does not receive them as a change.
        controller.restore(tabs, active, false);
        // An active id stands for a location inside a work; without one the bar starts on home.
        workActive = active.has_value();
        bar = new DesktopBookmarkBar(inputs(), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar);
        layout->addStretch(1);
        // The bar is the context object, so the connection ends with either the controller or the
        // bar.
        QObject::connect(&controller, &DesktopTabsController::changed, bar,
                         [this] { bar->setInputs(inputs()); });
    }

    // Makes a complete set of inputs from the present state. The callbacks capture this, so they
    // can be called just as long as the BarSpace exists.
    DesktopBookmarkBarInputs inputs() {
        DesktopBookmarkBarInputs in;
        in.tabs = controller.tabs();
        in.activeWorkId = controller.activeWorkId();
        in.saveStatus = statuses;
        // Derived from workActive, so home and work are not both active.
        in.homeActive = !workActive;
        in.workActive = workActive;
        in.hasChapter = hasChapter;
        in.windowMaximized = maximized;
        in.onHome = [this] { calls << QStringLiteral("home"); };
        in.onSelectWork = [this](const QString& id) { calls << QStringLiteral("select ") + id; };
        // Closing at once, inside the click, as a shell without unsaved work may.
        in.onCloseWork = [this](const QString& id) {
            calls << QStringLiteral("close ") + id;
            // The controller reports the change before this callback returns, so the bar loses a
            // tab while it is still handling the click on that tab's close button.
            controller.close(id);
        };
        in.onReorder = [this](int from, int to) {
            calls << QStringLiteral("reorder %1 %2").arg(from).arg(to);
            // Passed on as it came, so the bar and the controller must mean the same thing by to.
            controller.reorder(from, to);
        };
        in.onUtilityPanel = [this](DesktopUtilityPanel panel) {
            calls << (panel == DesktopUtilityPanel::academy ? QStringLiteral("academy")
                      : panel == DesktopUtilityPanel::user  ? QStringLiteral("user")
                                                            : QStringLiteral("settings"));
        };
        in.onReaderPreview = [this](QWidget* anchor) {
            // Logging the anchor's object name lets a test tell which widget was passed. A null
            // anchor leaves "read " with nothing behind it.
            calls << QStringLiteral("read ") + (anchor != nullptr ? anchor->objectName() : QString());
        };
        // Leaving the callback unset is how the inputs say that an action is not on offer; the bar
        // then keeps the button but disables it.
        if (withPublish) in.onPublish = [this] { calls << QStringLiteral("publish"); };
        if (withHandOff) in.onHandOff = [this] { calls << QStringLiteral("handoff"); };
        in.onMinimize = [this] { calls << QStringLiteral("minimize"); };
        in.onToggleMaximize = [this] { calls << QStringLiteral("maximize"); };
        in.onCloseWindow = [this] { calls << QStringLiteral("close window"); };
        return in;
    }

    void refresh() { bar->setInputs(inputs()); }

    void show(int width = 1180) {
        window.resize(width, DesktopBookmarkBar::kHeight + 20);
        window.show();
        // QVERIFY returns from show alone, so after a failed wait the failure is recorded but the
        // calling test runs on.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    QStringList shownIds() const {
        QStringList ids;
        // Reads the work ids from the tab widget itself, so this is the order on screen and can be
        // compared with the controller's.
        for (int i = 0; i < bar->workTabs()->count(); ++i) ids << bar->workTabs()->tabData(i).toString();
        return ids;
    }

    // Declared before the controller and so destroyed after it. The window owns the bar as a child
    // widget, and the bar pointer below owns nothing.
    QWidget window;
    DesktopTabsController controller;
    DesktopBookmarkBar* bar = nullptr;
    QHash<QString, CloudBackupEditorSaveStatus> statuses;
    bool workActive = false;
    bool hasChapter = false;
    bool maximized = false;
    bool withPublish = true;
    bool withHandOff = true;
    QStringList calls;
};

QList<DesktopWorkTab> threeTabs() {
    return {{QStringLiteral("A"), QStringLiteral("Harbour Lights"), QStringLiteral("/library/work/A")},
            {QStringLiteral("B"), QStringLiteral("The Salt Road"), QStringLiteral("/library/work/B")},
            {QStringLiteral("C"), QStringLiteral("Winter Orchard"), QStringLiteral("/library/work/C")}};
}

// Drags a tab by dx with the left button, in steps, as a pointer would.
void dragTab(QTabBar* tabs, int index, int dx) {
    // Taken once before the press, because tabs change places during the drag and the rectangle at
    // this index may then belong to another tab.
    const QPoint start = tabs->tabRect(index).center();
    const auto send = [tabs](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(tabs->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        // sendEvent delivers at once, so what a move sets off directly has happened before the
        // next event is sent.
        QCoreApplication::sendEvent(tabs, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on dx. For dx = -100 the
        // first step is -100 / 12 = -8 and the twelfth is -100, while twelve steps of -8 would
        // stop at -96.
        send(QEvent::MouseMove, start + QPoint(dx * i / steps, 0), Qt::NoButton, Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, start + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
}

}  // namespace bookmark_bar_test

using namespace bookmark_bar_test;

class DesktopBookmarkBarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void blankAndPlaceholderTitlesShowWork_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("blank") << "en"
                               << "   "
                               << "Work";
        QTest::newRow("empty") << "en"
                               << ""
                               << "Work";
        // Read while the table is built, before the test body sets its language, so the language
        // of the row has no part in the title.
        QTest::newRow("placeholder") << "en" << DesktopWorkTab::placeholderTitle() << "Work";
        QTest::newRow("placeholder in Chinese") << "zh" << DesktopWorkTab::placeholderTitle() << "作品";
        QTest::newRow("blank in Chinese") << "zh"
                                          << " "
                                          << "作品";
        QTest::newRow("a title, trimmed") << "en"
                                          << "  Harbour Lights "
                                          << "Harbour Lights";
    }
    void blankAndPlaceholderTitlesShowWork() {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        // Comes before the bar, so the bar is built and, as locals go in reverse order, also taken
        // down in this language.
        const test::ScopedLanguage scope(language);
        BarSpace s({{QStringLiteral("A"), title, QStringLiteral("/library/work/A")}});
        QCOMPARE(s.bar->shownTitle(0), shown);
        // The tab keeps its id whatever title is shown, since the callbacks name a work by id and
        // two works may both show the same word.
        QCOMPARE(s.bar->workTabs()->tabData(0).toString(), QStringLiteral("A"));
        QCOMPARE(s.bar->workTabs()->tabButton(0, QTabBar::RightSide)->toolTip(),
                 language == u"en" ? QStringLiteral("Close work") : QStringLiteral("关闭作品"));
    }

    void workActionsFollowTheLocation_data() {
        QTest::addColumn<bool>("workActive");
        QTest::addColumn<bool>("hasChapter");
        QTest::addColumn<bool>("callbacks");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QList<bool>>("enabled");  // read, publish, hand-off
        QTest::addColumn<QString>("readTip");
        QTest::addColumn<QString>("publishTip");
        // In a work without a chapter the buttons stay visible but disabled, and two of the
        // tooltips say what has to be done first.
        QTest::newRow("work root") << true << false << true << true << QList<bool>{false, false, false}
                                   << "Create a chapter to preview"
                                   << "Create a chapter to publish";
        QTest::newRow("chapter") << true << true << true << true << QList<bool>{true, true, true}
                                 << "Reader preview"
                                 << "Publish / submit";
        // Read stays enabled because inputs sets its callback in every case. The publish tooltip
        // follows the chapter and not the callback, so it reads as usual on a disabled button.
        QTest::newRow("chapter, no publish or hand-off")
            << true << true << false << true << QList<bool>{true, false, false} << "Reader preview"
            << "Publish / submit";
        // The list is empty because there are no buttons to check; the test must look at shown
        // before it indexes enabled.
        QTest::newRow("home") << false << false << true << false << QList<bool>{} << ""
                              << "";
    }
    void workActionsFollowTheLocation() {
        QFETCH(bool, workActive);
        QFETCH(bool, hasChapter);
        QFETCH(bool, callbacks);
        QFETCH(bool, shown);
        QFETCH(QList<bool>, enabled);
        QFETCH(QString, readTip);
        QFETCH(QString, publishTip);
        const test::ScopedLanguage english(QStringLiteral("en"));
        BarSpace s(threeTabs(), QStringLiteral("A"));
        // Overrides what the constructor derived from the active tab. In the home row, A is still
        // the controller's active work although the location is home.
        s.workActive = workActive;
        s.hasChapter = hasChapter;
        s.withPublish = s.withHandOff = callbacks;
        s.refresh();
        s.show();
        const QStringList names{QStringLiteral("read"), QStringLiteral("publish"), QStringLiteral("handoff")};
        for (int i = 0; i < names.size(); ++i) {
            QAbstractButton* button = s.bar->actionButton(names[i]);
            // Away from a work the buttons are absent, not merely disabled.
            QCOMPARE(button != nullptr, shown);
            if (!shown) continue;
            QCOMPARE(button->isEnabled(), enabled[i]);
            // Disabled buttons are clicked as well, so the comparison of calls below also shows
            // that they stay silent.
            QTest::mouseClick(button, Qt::LeftButton);
        }
        if (shown) {
            QCOMPARE(s.bar->actionButton(QStringLiteral("read"))->toolTip(), readTip);
            QCOMPARE(s.bar->actionButton(QStringLiteral("publish"))->toolTip(), publishTip);
            QCOMPARE(s.bar->actionButton(QStringLiteral("handoff"))->toolTip(),
                     QStringLiteral("Scan to continue on phone"));
        }
        // Only enabled actions answer a click; Read names itself as the anchor.
        QStringList expected;
        if (shown && enabled[0]) expected << QStringLiteral("read desktop-bar-read");
        if (shown && enabled[1]) expected << QStringLiteral("publish");
        if (shown && enabled[2]) expected << QStringLiteral("handoff");
        QCOMPARE(s.calls, expected);
        // These three do not depend on the location, so they are looked for in every row, home
        // included.
        for (const QString& always :
             {QStringLiteral("academy"), QStringLiteral("user"), QStringLiteral("settings")}) {
            QVERIFY(s.bar->actionButton(always) != nullptr);
        }
    }

    void saveStatusShowsOnItsTab_data() {
        QTest::addColumn<int>("shown");
        QTest::newRow("dirty") << int(CloudBackupEditorSaveStatus::dirty);
        QTest::newRow("saving") << int(CloudBackupEditorSaveStatus::saving);
        QTest::newRow("failed") << int(CloudBackupEditorSaveStatus::failed);
    }
    void saveStatusShowsOnItsTab() {
        QFETCH(int, shown);
        const auto status = CloudBackupEditorSaveStatus(shown);
        BarSpace s(threeTabs(), QStringLiteral("A"));
        s.statuses.insert(QStringLiteral("B"), status);
        s.refresh();
        // A work without an entry in statuses counts as clean.
        QCOMPARE(s.bar->shownStatus(0), CloudBackupEditorSaveStatus::clean);
        QCOMPARE(s.bar->shownStatus(1), status);
        // A rebuild for something else keeps the status, and it leaves with the registry's report.
        s.controller.setTitle(QStringLiteral("C"), QStringLiteral("Renamed"));
        QCOMPARE(s.bar->shownStatus(1), status);
        s.statuses.clear();
        s.refresh();
        QCOMPARE(s.bar->shownStatus(1), CloudBackupEditorSaveStatus::clean);
    }

    void aClickSelectsAndTheCloseButtonCloses() {
        BarSpace s(threeTabs(), QStringLiteral("A"));
        s.show();
        QTabBar* tabs = s.bar->workTabs();
        // onSelectWork just logs here, so the controller still has A as its active work until
        // observeLocation is called further down.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        auto* close = qobject_cast<QAbstractButton*>(tabs->tabButton(2, QTabBar::RightSide));
        QVERIFY(close != nullptr);
        QCOMPARE(close->objectName(), QStringLiteral("desktop-work-tab-close"));
        QTest::mouseClick(close, Qt::LeftButton);
        QTest::mouseClick(s.bar->homeTab(), Qt::LeftButton);
        QCOMPARE(s.calls, (QStringList{QStringLiteral("select B"), QStringLiteral("close C"),
                                       QStringLiteral("home")}));
        // The close went to the controller and came back to the bar as new inputs, without a
        // refresh by the test.
        QCOMPARE(s.shownIds(), (QStringList{"A", "B"}));
        // The shell moving to B is no click.
        s.calls.clear();
        s.controller.observeLocation(QStringLiteral("/library/work/B"));
        // The current tab now changes because of the inputs. If the bar reported that as a
        // selection, it would ask the shell to go where it already is.
        QCOMPARE(s.calls, QStringList());
        QCOMPARE(s.bar->homeTab()->objectName(), QStringLiteral("desktop-home-tab"));
    }

    void aMoveReportsTheListConvention_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("third before the first") << 2 << 0 << "reorder 2 0" << QStringList{"C", "A", "B"};
        // QTabBar gives the index where the tab ends up, while the bar reports the gap it was put
        // into, counted before the tab is taken out. Moving right therefore adds one, so 0 to 2 is
        // reported as 3, and moving left changes nothing, so 2 to 0 stays 0.
        QTest::newRow("first to the end") << 0 << 2 << "reorder 0 3" << QStringList{"B", "C", "A"};
        QTest::newRow("second one on") << 1 << 2 << "reorder 1 3" << QStringList{"A", "C", "B"};
    }
    void aMoveReportsTheListConvention() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, reported);
        QFETCH(QStringList, order);
        BarSpace s(threeTabs(), QStringLiteral("A"));
        QTabBar* tabs = s.bar->workTabs();
        // moveTab emits the same tabMoved signal as a drag, so no pointer events are needed here.
        s.bar->workTabs()->moveTab(from, to);
        // Exactly one entry: the inputs set in answer to the move must not be reported as a
        // further move.
        QCOMPARE(s.calls, QStringList{reported});
        // The controller took the move and the bar was rebuilt in the order it already shows.
        QStringList controllerOrder;
        for (const DesktopWorkTab& tab : s.controller.tabs()) controllerOrder << tab.workId;
        QCOMPARE(controllerOrder, order);
        QCOMPARE(s.shownIds(), order);
        // Still the same widget. Replacing it in answer to its own signal would take it away while
        // it is handling the move.
        QCOMPARE(s.bar->workTabs(), tabs);
    }

    void aDraggedTabLandsWhereItIsDropped() {
        BarSpace s(threeTabs(), QStringLiteral("A"));
        s.show();
        QTabBar* tabs = s.bar->workTabs();
        // Leads from the centre of C to 4 pixels inside the left edge of A. With that edge at 0
        // and the centre of C at 500, dx is 0 - 500 + 4 = -496 and the pointer stops at 4.
        dragTab(tabs, 2, tabs->tabRect(0).left() - tabs->tabRect(2).center().x() + 4);
        // The bar reports each step of the drag, and the shell rebuilds it while the drag goes on.
        QVERIFY(!s.calls.isEmpty());
        // Taking hold of a tab to move it must not count as choosing it.
        QVERIFY(s.calls.filter(QStringLiteral("select")).isEmpty());
        QStringList controllerOrder;
        for (const DesktopWorkTab& tab : s.controller.tabs()) controllerOrder << tab.workId;
        // The number of reported steps is left open, since it depends on the widths of the tabs;
        // what counts is that together they give this order.
        QCOMPARE(controllerOrder, (QStringList{"C", "A", "B"}));
        // Waited for and not compared at once, because QTabBar may still be sliding the tab into
        // place after the release.
        QTRY_COMPARE(s.shownIds(), controllerOrder);
    }

    void newTitlesKeepTheTabBar() {
        BarSpace s(threeTabs(), QStringLiteral("A"));
        QTabBar* tabs = s.bar->workTabs();
        QWidget* close = tabs->tabButton(1, QTabBar::RightSide);
        s.controller.setTitle(QStringLiteral("B"), QStringLiteral("Salt and Iron"));
        QCOMPARE(s.bar->workTabs(), tabs);
        // The close button is the same object as before, so a new title has to be set on the
        // existing tab; removing and inserting the tab would make a new button.
        QCOMPARE(tabs->tabButton(1, QTabBar::RightSide), close);
        QCOMPARE(s.bar->shownTitle(1), QStringLiteral("Salt and Iron"));
        QVERIFY(s.controller.close(QStringLiteral("A")).has_value());
        // Closing the active work also keeps the widget and takes out just the one tab.
        QCOMPARE(s.bar->workTabs(), tabs);
        QCOMPARE(s.shownIds(), (QStringList{"B", "C"}));
    }

    void utilityAndWindowButtonsCallTheShell_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("call");
        QTest::newRow("academy") << "academy"
                                 << "academy";
        QTest::newRow("user") << "user"
                              << "user";
        QTest::newRow("settings") << "settings"
                                  << "settings";
        QTest::newRow("minimise") << "minimize"
                                  << "minimize";
        QTest::newRow("maximise") << "maximize"
                                  << "maximize";
        // The button named "close" belongs to the window. Closing a work logs "close " and its id
        // instead, so the two cannot be mixed up in calls.
        QTest::newRow("close") << "close"
                               << "close window";
    }
    void utilityAndWindowButtonsCallTheShell() {
        QFETCH(QString, name);
        QFETCH(QString, call);
        // Opened without tabs, as these buttons must work when no work is open.
        BarSpace s({});
        s.show();
        QTest::mouseClick(s.bar->actionButton(name), Qt::LeftButton);
        QCOMPARE(s.calls, QStringList{call});
    }

    void labelsAndTheMaximiseState() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        BarSpace s({});
        QCOMPARE(s.bar->actionButton(QStringLiteral("academy"))->toolTip(), QStringLiteral("Academy"));
        QCOMPARE(s.bar->actionButton(QStringLiteral("user"))->toolTip(), QStringLiteral("Me"));
        QCOMPARE(s.bar->actionButton(QStringLiteral("settings"))->toolTip(), QStringLiteral("Settings"));
        QCOMPARE(s.bar->actionButton(QStringLiteral("maximize"))->toolTip(), QStringLiteral("Maximize"));
        // The bar learns this from its inputs and not from the window, which is not even shown
        // here.
        s.maximized = true;
        s.refresh();
        QCOMPARE(s.bar->actionButton(QStringLiteral("maximize"))->toolTip(), QStringLiteral("Restore"));
        QCOMPARE(s.bar->homeTab()->text(), QStringLiteral("Home"));
    }

    void aDoubleClickOnTheEmptyBarTogglesMaximise() {
        BarSpace s(threeTabs(), QStringLiteral("A"));
        s.show();
        QTabBar* tabs = s.bar->workTabs();
        // Forty pixels to the right of the tab strip and halfway down the bar.
        const QPoint empty(tabs->geometry().right() + 40, DesktopBookmarkBar::kHeight / 2);
        // Makes sure that no child widget lies at this point; otherwise the double click would say
        // nothing about the empty part of the bar.
        QVERIFY(s.bar->childAt(empty) == nullptr);
        QTest::mouseDClick(s.bar, Qt::LeftButton, {}, empty);
        QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        // Two double clicks, one entry: the one on the tab must not toggle the window. The filter
        // leaves out other calls that a click on a tab may log.
        QCOMPARE(s.calls.filter(QStringLiteral("maximize")), QStringList{QStringLiteral("maximize")});
    }

    void theImmersiveExitButton_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << "en"
                                 << "Exit immersive  Esc";
        QTest::newRow("Chinese") << "zh"
                                 << "退出沉浸  Esc";
    }
    void theImmersiveExitButton() {
        QFETCH(QString, language);
        QFETCH(QString, text);
        const test::ScopedLanguage scope(language);
        int pressed = 0;
        // Without a parent the button is a window of its own, so the test needs no bar around it.
        desktop::DesktopImmersiveExitButton button([&pressed] { ++pressed; });
        button.show();
        QCOMPARE(button.objectName(), QStringLiteral("desktop-immersive-exit"));
        QCOMPARE(button.text(), text);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(pressed, 1);
    }

    // Saves pictures for people to look at. The checks cover the saving alone, so a change in
    // looks does not fail the test.
    void theBarAsAuthorsSeeIt() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        const auto workBar = [](BarSpace& s) {
            s.workActive = true;
            s.hasChapter = true;
            // With C active in the callers, one picture shows an unsaved, a saving and a clean tab
            // side by side.
            s.statuses = {{QStringLiteral("A"), CloudBackupEditorSaveStatus::dirty},
                          {QStringLiteral("B"), CloudBackupEditorSaveStatus::saving}};
            s.refresh();
            s.show(1280);
        };
        {
            // The block ends this look before the next one is set, and the bar, declared after it,
            // goes first.
            const test::ScopedProductLook night(QStringLiteral("night_voyage"));
            BarSpace s(threeTabs(), QStringLiteral("C"));
            workBar(s);
            // The bar's geometry is in the window's coordinates, so the picture leaves out the
            // strip of window below the bar.
            QVERIFY(s.window.grab(s.bar->geometry())
                        .save(test::screenshotPath(QStringLiteral("desktop/top-bar-work-dark.png"))));
        }
        const test::ScopedProductLook look;
        {
            // No active work is passed, so this picture shows the bar on home, without the work
            // actions.
            BarSpace s(threeTabs());
            s.show(1280);
            QVERIFY(s.window.grab(s.bar->geometry())
                        .save(test::screenshotPath(QStringLiteral("desktop/top-bar-home.png"))));
        }
        BarSpace s(threeTabs(), QStringLiteral("C"));
        workBar(s);
        QVERIFY(s.window.grab(s.bar->geometry())
                    .save(test::screenshotPath(QStringLiteral("desktop/top-bar-work.png"))));
        auto* exit = new desktop::DesktopImmersiveExitButton([] {}, &s.window);
        // The button is a child of the window but not in its layout, so its size and place have to
        // be set by hand.
        exit->resize(exit->sizeHint());
        exit->move(20, DesktopBookmarkBar::kHeight + 4);
        exit->show();
        // Grows the window from 20 to 50 pixels below the bar to make room for the button, which
        // begins 4 pixels below it. The whole window is then grabbed, not just the bar.
        s.window.resize(1280, DesktopBookmarkBar::kHeight + 50);
        QVERIFY(
            s.window.grab().save(test::screenshotPath(QStringLiteral("desktop/top-bar-immersive-exit.png"))));
    }
};

QUILLORY_TEST_CLASS(DesktopBookmarkBarTest)
#include "desktop_bookmark_bar_test.moc"

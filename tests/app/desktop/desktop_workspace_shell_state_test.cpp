/*
 * Tests the state behind the desktop shell apart from the shell's own widgets: which works hold
 * tabs, where the router is sent, and when a save may delay or refuse a switch or a close.
 * ShellSpace runs the state over a real workspace, records the navigations and messages it asks
 * for, and feeds navigations back as new locations. A case typically seeds works, and sometimes a
 * saved snapshot, then calls start and settle before it compares tabs and locations. Unsaved
 * editors come in after that, because they belong to works that already have tabs.
 */
#include "test_registry.h"

#include "../../features/chapter_page/editor_save_recovery_fixture.h"
#include "../../features/story/workspace/workspace_fixture.h"

#include "features/desktop/presentation/desktop_work_route_cache.h"
#include "features/desktop/presentation/desktop_workspace_shell_state.h"
#include "features/desktop/application/desktop_workspace_store.h"
#include "app/router/app_location.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/editor/data/writing_session_store.h"
#include "features/story/domain/nouvra_chapter.h"
#include "features/story/domain/nouvra_work.h"
#include "latch.h"
#include "scoped_language.h"
#include "task_runner.h"

#include <QTest>

using namespace quillory;
using desktop::DesktopTabsController;
using desktop::DesktopWorkspaceShellState;
using cloud_backup::CloudBackupEditorRegistry;
using cloud_backup::CloudBackupEditorSaveStatus;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;

namespace shell_state_test {

// Keeps a transaction open until the latch is released, so restore() can decide when the state's
// reads get through. The latch is held by reference and must outlive the task.
QCoro::Task<void> heldShellReads(test::Latch& latch) { co_await latch.wait(); }

// The chapter id is encoded as one URI component, so an id such as a/b becomes a%2Fb and stays a
// single path segment.
QString chapterAt(const QString& workId, const QString& chapterId) {
    return DesktopTabsController::workLocation(workId) + QStringLiteral("/chapter/") +
           app::encodeUriComponent(chapterId);
}

// The shell's state over a real workspace and memory preferences; its
// navigations reach the state again as the router's new locations do.
struct ShellSpace {
    // The window is the hooks' context and the place recoveryDialog() searches, so it has a size
    // and is shown before any state exists.
    ShellSpace() {
        window.resize(900, 640);
        window.show();
    }

    // Creates the work directly in the story repository, so it exists without a tab until a case
    // opens it or a snapshot names it.
    QString addWork(const QString& title, const QString& sourceType = QStringLiteral("user")) {
        return run(space.story->createWork({.title = title, .sourceType = sourceType})).id;
    }
    // One at a time, as an author adds them: each a moment after the last.
    QString addChapter(const QString& workId, const QString& title,
                       library::NouvraChapterKind kind = library::NouvraChapterKind::Chapter) {
        space.clock.now += 1000;
        return run(workspace->addChapter(title, workId, kind)).id;
    }
    // The lookup is dereferenced unchecked, so the id must name a work the workspace can find.
    library::NouvraWork work(const QString& id) { return *run(workspace->getWork(id)); }
    // Goes through the real store, so the snapshot has the form the state reads back. Call it
    // before start(), where the restore begins.
    void saveSnapshot(const QList<desktop::DesktopWorkTab>& tabs, const std::optional<QString>& active) {
        run(desktop::DesktopWorkspaceStore(preferences).write({.tabs = tabs, .activeWorkId = active}));
    }

    // Builds the state and starts it. The fixture keeps ownership, so a second call would destroy
    // the first state and leave its reference dangling. With followNavigation false a navigation
    // is only recorded and the state's location does not move with it.
    DesktopWorkspaceShellState& start(const QString& location, bool followNavigation = true) {
        desktop::DesktopWorkspaceShellServices services{
            .repository = workspace,
            .routeCache = routeCache,
            .editorRegistry = registry,
            .writingSessions = sessions,
            .preferences = preferences,
            .saveRecovery = {.clipboard = clipboard, .timer = &timer, .languageCode = QStringLiteral("en")}};
        desktop::DesktopWorkspaceShellHooks hooks{.navigate =
                                                  [this, followNavigation](const QString& to) {
                                                      navigated << to;
                                                      // Taken before setLocation, so the entry shows the
                                                      // tabs at the moment the state asked to navigate,
                                                      // not after it arrived. The new location then
                                                      // reaches the state within the same call, before the
                                                      // hook returns.
                                                      tabsAtNavigation << tabIds();
                                                      if (followNavigation) state->setLocation(to);
                                                  },
                                              .showMessage = [this](const QString& text) { messages << text; },
                                              .context = &window};
        state = std::make_unique<DesktopWorkspaceShellState>(location, std::move(services), std::move(hooks));
        // Kept apart from construction: the navigate hook goes through the state member, which
        // must be assigned before the first navigation can arrive.
        state->start();
        return *state;
    }
    // Lets the restore and the deferred location steps run.
    void settle() const {
        QTRY_VERIFY(state->isRestored());
        // Several passes and not one, because a step that runs in one pass may post another for
        // the next.
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    }
    // Keeps the tabs' order, so a comparison checks position as well as membership.
    QStringList tabIds() const {
        QStringList ids;
        for (const desktop::DesktopWorkTab& tab : state->tabs().tabs()) ids << tab.workId;
        return ids;
    }
    // Opens each work through the router, as a user does.
    void openThroughRouter(const QStringList& workIds) {
        for (const QString& id : workIds) {
            state->setLocation(DesktopTabsController::workLocation(id));
            // Settling after each work makes the tab order follow the list and leaves the last
            // work active. Cases that open {a, b} count on b being the active one.
            settle();
        }
    }
    // With failsAtOnce false the save stays open until the case ends it, either with
    // flush->succeed() or by firing the timer, which brings up the recovery dialog. Editors added
    // here share the one flush, so its outcome applies to each of them.
    void addUnsavedEditor(const QString& workId, bool failsAtOnce) {
        recovery_test::registerUnsavedEditor(*registry, workId, flush, failsAtOnce);
    }
    app::AppPanelLayer* recoveryDialog() const { return recovery_test::openRecoveryDialog(window); }
    // A snapshot not yet written reads as an empty string, so a case can poll this before the
    // first write.
    QString storedSnapshot() const {
        return preferences->readString(desktop::DesktopWorkspaceStore::kSnapshotKey).value_or(QString());
    }

    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<chapter_page::WritingSessionStore> sessions = std::make_shared<chapter_page::WritingSessionStore>(preferences);
    std::shared_ptr<desktop::DesktopWorkRouteCache> routeCache = std::make_shared<desktop::DesktopWorkRouteCache>();
    std::shared_ptr<CloudBackupEditorRegistry> registry = std::make_shared<CloudBackupEditorRegistry>();
    std::shared_ptr<recovery_test::HeldFlush> flush = std::make_shared<recovery_test::HeldFlush>();
    std::shared_ptr<recovery_test::FakeRecoveryClipboard> clipboard =
        std::make_shared<recovery_test::FakeRecoveryClipboard>();
    // Handed to the state by address, so it has to outlive it. Cases move it on with fireAll
    // instead of waiting in real time.
    test::FakeSingleShotTimer timer;
    QWidget window;
    QStringList navigated;
    // Parallel to navigated: entry i holds the tabs at navigation i. A case that clears navigated
    // alone gives up that pairing.
    QList<QStringList> tabsAtNavigation;
    QStringList messages;
    // Declared last so that it is destroyed first, while the window, the timer and the services it
    // was given still exist.
    std::unique_ptr<DesktopWorkspaceShellState> state;
};

}  // namespace shell_state_test

using shell_state_test::chapterAt;
using shell_state_test::ShellSpace;

// Every case builds its own ShellSpace, so no tabs, preferences or messages carry over to the next
// case or data row.
class DesktopWorkspaceShellStateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A sign-in location lies over the workspace and must not replace the location behind it.
    // Started on /user/login there is nothing behind yet, so the answer is /home; once a work has
    // been opened, going to /user/register leaves that work's location in place.
    void signInLocationsKeepTheWorkspaceBehind() {
        ShellSpace s;
        DesktopWorkspaceShellState& state = s.start(QStringLiteral("/user/login"));
        s.settle();
        QCOMPARE(state.workspaceLocation(), QStringLiteral("/home"));
        QVERIFY(state.tabs().tabs().isEmpty());
        const QString work = s.addWork(QStringLiteral("A"));
        state.setLocation(DesktopTabsController::workLocation(work));
        // The query is part of the check: a sign-in location must be recognised with parameters
        // attached.
        state.setLocation(QStringLiteral("/user/register?next=x"));
        QCOMPARE(state.workspaceLocation(), DesktopTabsController::workLocation(work));
        // Shares the /user prefix but is an ordinary location, so the test for sign-in cannot go
        // by the prefix alone.
        QVERIFY(!DesktopWorkspaceShellState::isDesktopAuthModalLocation(QStringLiteral("/user/profile")));
    }

    // Three tabs is the limit, and it is met in two ways. openWork can refuse before it navigates,
    // so only a message appears. A location that came from the router has already been reached, so
    // the state has to navigate back as well.
    void aFourthWorkIsRefused() {
        // The message follows the language, so English is fixed before the state can produce one.
        const test::ScopedLanguage english(QStringLiteral("en"));
        ShellSpace s;
        const QStringList works{s.addWork(QStringLiteral("A")), s.addWork(QStringLiteral("B")),
                                s.addWork(QStringLiteral("C"))};
        const QString fourth = s.addWork(QStringLiteral("D"));
        DesktopWorkspaceShellState& state = s.start(QStringLiteral("/home"));
        s.settle();
        s.openThroughRouter(works);
        QCOMPARE(s.tabIds(), works);
        // Drops whatever the three openings recorded, so the checks below see the refused attempts
        // alone.
        s.navigated.clear();

        run(state.openWork(s.work(fourth)));
        QCOMPARE(s.messages, QStringList{DesktopWorkspaceShellState::kTabLimitMessageEn});
        QVERIFY(s.navigated.isEmpty());
        QCOMPARE(s.tabIds(), works);

        // Reached through the router: back to the active tab.
        state.setLocation(DesktopTabsController::workLocation(fourth));
        s.settle();
        // Messages were not cleared in between: one comes from openWork, one from the router's
        // attempt.
        QCOMPARE(s.messages.size(), 2);
        QCOMPARE(s.navigated, QStringList{DesktopTabsController::workLocation(works[2])});
        QCOMPARE(s.tabIds(), works);
        QCOMPARE(state.tabs().activeWorkId(), std::optional<QString>(works[2]));
    }

    void openingAWorkLandsOnItsChapter_data() {
        QTest::addColumn<QString>("shape");
        QTest::newRow("the session's chapter") << QStringLiteral("session");
        QTest::newRow("a deleted session chapter: the first body chapter") << QStringLiteral("deleted");
        QTest::newRow("a preface alone") << QStringLiteral("preface");
        QTest::newRow("no chapters: the root") << QStringLiteral("empty");
    }
    // The landing place is picked in order: the session's chapter if it still exists, then the
    // first body chapter, then a preface, then the work's root. In the session row the session
    // names Two, so landing on One would mean it was ignored. In the deleted row it names "gone",
    // and One is expected ahead of Two.
    void openingAWorkLandsOnItsChapter() {
        QFETCH(QString, shape);
        ShellSpace s;
        const QString work = s.addWork(QStringLiteral("A"));
        QString expected = DesktopTabsController::workLocation(work);
        if (shape == u"preface") {
            expected = chapterAt(work, s.addChapter(work, QStringLiteral("Preface"), library::NouvraChapterKind::Preface));
        } else if (shape != u"empty") {
            const QString first = s.addChapter(work, QStringLiteral("One"));
            const QString second = s.addChapter(work, QStringLiteral("Two"));
            // An appendix added beside the body chapters, which must not be picked while a body
            // chapter exists.
            s.addChapter(work, QStringLiteral("Notes"), library::NouvraChapterKind::Appendix);
            run(s.sessions->write({.workId = work, .chapterId = shape == u"session" ? second : QStringLiteral("gone")}));
            expected = chapterAt(work, shape == u"session" ? second : first);
        }
        DesktopWorkspaceShellState& state = s.start(QStringLiteral("/home"));
        s.settle();
        run(state.openWork(s.work(work)));
        // Compared as a whole list: the work is entered in one navigation, not at its root first
        // and then again at the chapter.
        QCOMPARE(s.navigated, QStringList{expected});
        s.settle();
        QCOMPARE(s.tabIds(), QStringList{work});
        QTRY_COMPARE(state.tabs().tabs().first().title, QStringLiteral("A"));
    }

    // Leaving a work with an unsaved editor starts a save, and the switch ends only when that save
    // is settled. Here the save is never answered: the timer brings up the recovery dialog, and
    // its Stay button ends the switch with no navigation and with A still active.
    void aSwitchWaitsForTheSaveAndCanBeRefused() {
        ShellSpace s;
        const QString a = s.addWork(QStringLiteral("A"));
        const QString b = s.addWork(QStringLiteral("B"));
        DesktopWorkspaceShellState& state = s.start(QStringLiteral("/home"));
        s.settle();
        // B goes first so that A, the work that gets the unsaved editor, is the active tab.
        s.openThroughRouter({b, a});
        s.navigated.clear();
        s.addUnsavedEditor(a, false);

        // Held as a task and not passed to run(), which would wait for an end that depends on the
        // click further down.
        QCoro::Task<void> switching = state.navigateAway(state.tabs().locationFor(b));
        QVERIFY(state.isFlushing());
        // A second switch while the save runs is refused at once.
        QCoro::Task<void> again = state.navigateAway(QStringLiteral("/home"));
        QVERIFY(again.isReady());
        s.timer.fireAll();
        QTRY_VERIFY(s.recoveryDialog() != nullptr);
        s.recoveryDialog()->findChild<QPushButton*>(QString(chapter_page::kEditorSaveRecoveryStayName))->click();
        QTRY_VERIFY(switching.isReady());
        QVERIFY(s.navigated.isEmpty());
        // The flag must fall after a refusal too, or later switches would be turned away just as
        // the second one was.
        QVERIFY(!state.isFlushing());
        QCOMPARE(state.tabs().activeWorkId(), std::optional<QString>(a));
    }

    void closingTabs_data() {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("saveFails");
        QTest::newRow("a background tab saves first") << false << false;
        QTest::newRow("a background tab that cannot save stays") << false << true;
        QTest::newRow("the active tab") << true << false;
    }
    // Tabs are A and B, with B active. Closing B leaves A and navigates to it; closing A leaves B
    // and navigates nowhere, since the author is not looking at A. When A's save fails, both tabs
    // stay and a message gives the reason.
    void closingTabs() {
        QFETCH(bool, active);
        QFETCH(bool, saveFails);
        const test::ScopedLanguage english(QStringLiteral("en"));
        ShellSpace s;
        const QString a = s.addWork(QStringLiteral("A"));
        const QString b = s.addWork(QStringLiteral("B"));
        DesktopWorkspaceShellState& state = s.start(QStringLiteral("/home"));
        s.settle();
        s.openThroughRouter({a, b});
        s.navigated.clear();
        const QString closing = active ? b : a;
        if (!active) s.addUnsavedEditor(a, saveFails);
        // The outcome is set before closeWork starts, because run() blocks until the close is over
        // and leaves no chance to answer the save later.
        if (!active && !saveFails) s.flush->succeed();
        run(state.closeWork(closing));
        if (saveFails) {
            QCOMPARE(s.messages, QStringList{QStringLiteral("The work could not be saved. Closing was cancelled.")});
            QCOMPARE(s.tabIds(), (QStringList{a, b}));
            return;
        }
        QCOMPARE(s.tabIds(), QStringList{active ? a : b});
        QCOMPARE(s.navigated, active ? QStringList{DesktopTabsController::workLocation(a)} : QStringList{});
    }

    void aRemovedWorkClosesItsTab_data() {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("forGood");
        QTest::addColumn<bool>("saveFails");
        QTest::newRow("the active work moved to the trash") << true << false << false;
        QTest::newRow("a background work moved to the trash saves first") << false << false << false;
        QTest::newRow("a trashed work that cannot save keeps its tab") << false << false << true;
        QTest::newRow("the active work deleted for good") << true << true << false;
    }
    // No closeWork is called here: the work is removed in the repository and the state has to
    // react to the change. The outcome matches closing by hand, so removing active B moves to A,
    // and removing A in the background leaves the location alone.
    void aRemovedWorkClosesItsTab() {
        QFETCH(bool, active);
        QFETCH(bool, forGood);
        QFETCH(bool, saveFails);
        const test::ScopedLanguage english(QStringLiteral("en"));
        ShellSpace s;
        const QString a = s.addWork(QStringLiteral("A"));
        const QString b = s.addWork(QStringLiteral("B"));
        DesktopWorkspaceShellState& state = s.start(QStringLiteral("/home"));
        s.settle();
        s.openThroughRouter({a, b});
        s.navigated.clear();
        const QString removed = active ? b : a;
        if (!active) s.addUnsavedEditor(a, saveFails);
        if (!active && !saveFails) s.flush->succeed();
        // Moving to the trash and deleting for good are separate repository calls that must end
        // the same way for the tab.
        run(forGood ? s.workspace->permanentlyDeleteWork(removed) : s.workspace->deleteWork(removed));
        if (saveFails) {
            // Each change notice of the removal tries once more; under load two
            // may arrive apart, and each refusal is said.
            QTRY_VERIFY(!s.messages.isEmpty());
            for (const QString& message : s.messages) {
                QCOMPARE(message, QStringLiteral("The work could not be saved. Closing was cancelled."));
            }
            QCOMPARE(s.tabIds(), (QStringList{a, b}));
            return;
        }
        // Polled, because the tab closes in answer to a change notice and may still be there when
        // the removal returns. The navigation is compared only once the tab has gone.
        QTRY_COMPARE(s.tabIds(), QStringList{active ? a : b});
        QCOMPARE(s.navigated, active ? QStringList{DesktopTabsController::workLocation(a)} : QStringList{});
        QCOMPARE(state.tabs().activeWorkId(), std::optional<QString>(active ? a : b));
    }

    void restore_data() {
        QTest::addColumn<QString>("shape");
        QTest::newRow("at home: the active tab") << QStringLiteral("home");
        QTest::newRow("dropped works") << QStringLiteral("dropped");
        QTest::newRow("chapters gone") << QStringLiteral("chapters");
        QTest::newRow("a work opened meanwhile") << QStringLiteral("merge");
        QTest::newRow("four tabs with one opened meanwhile") << QStringLiteral("cut");
        QTest::newRow("starting on sign-in") << QStringLiteral("login");
    }
    // Restores a snapshot into a workspace that may have changed since it was saved. Each shape
    // sets up its snapshot and the tabs and location it expects; the start and the checks after it
    // are shared.
    void restore() {
        QFETCH(QString, shape);
        ShellSpace s;
        const QString a = s.addWork(QStringLiteral("A"));
        const QString b = s.addWork(QStringLiteral("B"));
        const QString c = s.addWork(QStringLiteral("C"));
        const QString opened = s.addWork(QStringLiteral("Opened"));
        // The saved title is "old", which no work here is called, so the last check can tell a
        // title read from the workspace from one copied out of the snapshot. Without a location
        // the tab points at its work's root.
        const auto tab = [](const QString& id, const QString& location = {}) {
            return desktop::DesktopWorkTab{.workId = id,
                                       .title = QStringLiteral("old"),
                                       .location = location.isEmpty() ? DesktopTabsController::workLocation(id)
                                                                      : location};
        };
        QStringList expectedTabs{a, b};
        QString expectedLocation = DesktopTabsController::workLocation(b);
        if (shape == u"home" || shape == u"login") {
            s.saveSnapshot({tab(a), tab(b)}, b);
            // The tabs come back as usual, but the location stays on the sign-in page although B
            // was the active tab.
            if (shape == u"login") expectedLocation = QStringLiteral("/user/login");
        } else if (shape == u"dropped") {
            const QString archived = s.addWork(QStringLiteral("Archived"));
            run(s.workspace->archiveWork(archived));
            const QString sample = s.addWork(QStringLiteral("Sample"), QStringLiteral("model_essay"));
            const QString trashed = s.addWork(QStringLiteral("Trashed"));
            run(s.workspace->deleteWork(trashed));
            // Five tabs are saved and two survive: the archived work, the sample and the unknown
            // id go, while the trashed work keeps its tab. The trashed one is fifth, so a cut to
            // three tabs made before the others were dropped would lose it.
            s.saveSnapshot({tab(archived), tab(a), tab(sample), tab(QStringLiteral("missing")), tab(trashed)}, a);
            expectedTabs = {a, trashed};
            expectedLocation = DesktopTabsController::workLocation(a);
        } else if (shape == u"chapters") {
            const QString body = s.addChapter(a, QStringLiteral("One"));
            s.addChapter(a, QStringLiteral("Notes"), library::NouvraChapterKind::Appendix);
            s.addChapter(b, QStringLiteral("Preface"), library::NouvraChapterKind::Preface);
            s.saveSnapshot({tab(a, chapterAt(a, QStringLiteral("gone"))), tab(b, chapterAt(b, QStringLiteral("gone")))},
                           a);
            // The saved chapter of A no longer exists, so A is entered at its body chapter One and
            // not at the appendix.
            expectedLocation = chapterAt(a, body);
        } else {
            QList<desktop::DesktopWorkTab> saved{tab(a), tab(b)};
            if (shape == u"cut") saved.push_back(tab(c));
            s.saveSnapshot(saved, a);
            // With A and B saved there is room, and the newly opened work joins at the end: A, B,
            // Opened. With A, B and C saved the total would be four, so the opened work comes
            // first, the saved tabs follow in order, and C falls off the end.
            expectedTabs = shape == u"cut" ? QStringList{opened, a, b} : QStringList{a, b, opened};
            expectedLocation = DesktopTabsController::workLocation(opened);
        }
        const bool meanwhile = shape == u"merge" || shape == u"cut";
        // Reads of the saved works wait while the author opens another work.
        test::Latch latch;
        // Begun before the state starts, so its first reads already find the transaction open.
        // Every shape goes through this, but only merge and cut act during the gap; the others
        // release the latch at once.
        QCoro::Task<void> holding =
            s.space.db->transaction([&latch](database::Transaction&) { return shell_state_test::heldShellReads(latch); });
        DesktopWorkspaceShellState& state = s.start(shape == u"login" ? QStringLiteral("/user/login") : QStringLiteral("/home"));
        if (meanwhile) {
            state.setLocation(DesktopTabsController::workLocation(opened));
            // A fixed number of passes and not settle(), which waits for a restore that cannot
            // finish while the latch is held.
            for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        }
        latch.release();
        run(std::move(holding));
        s.settle();
        QCOMPARE(s.tabIds(), expectedTabs);
        QCOMPARE(state.location(), expectedLocation);
        if (shape == u"login") QCOMPARE(state.workspaceLocation(), QStringLiteral("/home"));
        QTRY_COMPARE(state.tabs().tabs().first().title, s.work(expectedTabs.first()).title);
    }

    void theActiveWorkIsEnteredBeforeTheOtherTabsJoin_data() {
        QTest::addColumn<bool>("savedChapterIsTheWorks");
        QTest::newRow("at its saved chapter") << true;
        QTest::newRow("a chapter of another work saved") << false;
    }
    // B is active but second in the saved order. It must be entered while no tab exists yet, and A
    // must then join in front of it, so the saved order holds although B came first. One row saves
    // a chapter that exists but belongs to A, which must not be opened under B.
    void theActiveWorkIsEnteredBeforeTheOtherTabsJoin() {
        QFETCH(bool, savedChapterIsTheWorks);
        ShellSpace s;
        const QString a = s.addWork(QStringLiteral("A"));
        const QString b = s.addWork(QStringLiteral("B"));
        const QString first = s.addChapter(b, QStringLiteral("One"));
        const QString last = s.addChapter(b, QStringLiteral("Two"));
        const QString elsewhere = s.addChapter(a, QStringLiteral("Elsewhere"));
        s.saveSnapshot({{.workId = a, .title = QStringLiteral("A"), .location = DesktopTabsController::workLocation(a)},
                        {.workId = b, .title = QStringLiteral("B"),
                         .location = chapterAt(b, savedChapterIsTheWorks ? first : elsewhere)}},
                       b);
        DesktopWorkspaceShellState& state = s.start(QStringLiteral("/home"));
        s.settle();
        // The foreign chapter gives way to B's last chapter, Two. This differs from openWork,
        // which goes to the first body chapter when the session's chapter is gone.
        const QString expected = chapterAt(b, savedChapterIsTheWorks ? first : last);
        QCOMPARE(s.navigated, QStringList{expected});
        // Entered while the other tab was not read yet.
        QCOMPARE(s.tabsAtNavigation.first(), QStringList());
        QCOMPARE(s.tabIds(), (QStringList{a, b}));
        QCOMPARE(state.location(), expected);
        QCOMPARE(state.tabs().activeWorkId(), std::optional<QString>(b));
        QTRY_COMPARE(state.tabs().tabs().at(0).title, QStringLiteral("A"));
    }

    // A reorder alone must lead to a new snapshot. A and B are opened with B active, and
    // reorder(1, 0) moves B to the front, so %1 is B's id, both active and first, and %2 is A's.
    // The comparison is textual, so key order and the version number are part of it.
    void theSnapshotFollowsTheTabs() {
        ShellSpace s;
        const QString a = s.addWork(QStringLiteral("A"));
        const QString b = s.addWork(QStringLiteral("B"));
        DesktopWorkspaceShellState& state = s.start(QStringLiteral("/home"));
        s.settle();
        s.openThroughRouter({a, b});
        state.tabs().reorder(1, 0);
        QTRY_COMPARE(s.storedSnapshot(),
                     QStringLiteral(R"({"version":1,"activeWorkId":"%1","tabs":[{"workId":"%1","title":"B","location":"/library/work/%1"},{"workId":"%2","title":"A","location":"/library/work/%2"}]})")
                         .arg(b, a));
    }
};

// The class has Q_OBJECT but is defined in a .cpp, so moc's output is included right below;
// without it the meta-object would be missing at link time.
QUILLORY_TEST_CLASS(DesktopWorkspaceShellStateTest)
#include "desktop_workspace_shell_state_test.moc"

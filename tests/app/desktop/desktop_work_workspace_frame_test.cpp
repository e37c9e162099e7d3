/*
 * Drives a work's workspace frame over real stores, with a line edit in place of the chapter
 * editor. FrameSpace owns what the frame points to: a test seeds chapters or preferences, takes a
 * set from inputs(), alters it if needed and hands it to open(), which shows the window and lets
 * queued work run. Opening a chapter ends in navigate, which only records the location here, so a
 * test moves the frame on with setInputs(). Reads, saves and panel openings may end on later event
 * loop passes, hence the retried checks. Only chapterToOpen works without a frame.
 */
#include "test_registry.h"

#include "../../features/chapter_page/editor_save_recovery_fixture.h"
#include "../../features/story/workspace/workspace_fixture.h"

#include "features/desktop/presentation/desktop_work_workspace_frame.h"
#include "app/router/app_location.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/desktop/application/desktop_last_chapter.h"
#include "features/desktop/presentation/desktop_chapter_tree.h"
#include "features/desktop/presentation/desktop_frame_handles.h"
#include "features/desktop/presentation/desktop_work_empty_landing.h"
#include "features/desktop/presentation/desktop_work_panel_shell.h"
#include "features/editor/data/writing_session_store.h"
#include "features/story/domain/nouvra_chapter.h"
#include "features/story/domain/imported_book.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "task_runner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quillory;
using desktop::DesktopWorkWorkspaceFrame;
using desktop::DesktopWorkWorkspaceFrameInputs;
using cloud_backup::CloudBackupEditorRegistry;
using cloud_backup::CloudBackupEditorSaveStatus;
using desktop::DesktopWorkPanel;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;

namespace work_frame_test {

// Hands out the store only once the gate is finished, which keeps a layout read open for as long
// as a test wants. Both pointers are taken by value, so the suspended coroutine keeps them alive
// itself.
QCoro::Task<std::shared_ptr<platform::PreferenceStore>> heldFramePreferences(
    std::shared_ptr<SharedCompletion> gate, std::shared_ptr<platform::PreferenceStore> store) {
    co_await gate->wait();
    co_return store;
}

// A free coroutine rather than a coroutine lambda: its argument is copied into the coroutine, so
// nothing depends on the life of a closure.
QCoro::Task<bool> answerWorkSettings(bool changed) { co_return changed; }

// Drags a widget by dx with the left button, in steps, as a pointer would.
void dragBy(QWidget* widget, int dx) {
    // Fixed once in global coordinates, because the dragged strip moves with the column it
    // resizes. Each event then works out its local position anew from the widget's current place.
    const QPoint start = widget->mapToGlobal(widget->rect().center());
    const auto send = [widget](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(widget->mapFromGlobal(global)), QPointF(global), button, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        // Qt reports no changed button on a move, only the held ones. Multiplying before dividing
        // makes the last step land on dx exactly: a dx of 10 gives 2, 5, 7 and 10.
        send(QEvent::MouseMove, start + QPoint(dx * i / steps, 0), Qt::NoButton, Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, start + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
}

// One work over a real workspace, its frame in a window of its own with a
// stand-in editor that can hold the focus, and every callback recorded.
struct FrameSpace {
    FrameSpace() {
        window.setObjectName(QStringLiteral("work-frame-window"));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        host = new QWidget(&window);
        layout->addWidget(host);
        hostLayout = new QVBoxLayout(host);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        // Created without a parent; open() passes it to the frame.
        editor = new QWidget;
        editor->setObjectName(QStringLiteral("stand-in-editor"));
        editor->setAutoFillBackground(true);
        editor->setBackgroundRole(QPalette::Base);
        auto* editorLayout = new QVBoxLayout(editor);
        editorField = new QLineEdit(editor);
        editorField->setObjectName(QStringLiteral("stand-in-editor-field"));
        editorField->setText(QStringLiteral("第一章的正文在这里展开。"));
        editorLayout->addWidget(editorField);
        editorLayout->addStretch();
        workId = run(space.story->createWork({.title = QStringLiteral("雾港来信"), .sourceType = QStringLiteral("user")})).id;
    }
    // Runs before any member is destroyed, so the frame goes while the modes, timer and stores it
    // was given still exist. If open() was never called, frame is null and the delete does
    // nothing.
    ~FrameSpace() { delete frame; }

    QString addChapter(const QString& title, library::NouvraChapterKind kind = library::NouvraChapterKind::Chapter) {
        return run(workspace->addChapter(title, workId, kind)).id;
    }

    // Each call builds a new set over the same stores, so setInputs(inputs(other)) changes the
    // chapter and nothing else. The set holds raw pointers to modes and timer and callbacks that
    // capture this, so it must not outlive the FrameSpace.
    DesktopWorkWorkspaceFrameInputs inputs(const QString& chapterId = {}, bool opensLastChapter = false) {
        DesktopWorkWorkspaceFrameInputs in;
        in.repository = workspace;
        in.workId = workId;
        in.chapterId = chapterId;
        in.opensLastChapter = opensLastChapter;
        in.navigate = [this](const QString& location) { navigated << location; };
        in.writingModes = &modes;
        in.editorRegistry = registry;
        in.onOpenWorkSettings = [this] {
            ++workSettingsOpened;
            // Read when the settings are opened, not when the inputs are built, so a test may set
            // workSettingsChange at any time before that.
            return answerWorkSettings(workSettingsChange);
        };
        in.preferences = desktop::DesktopWritingModeController::readyPreferences(preferences);
        in.writingSessions = sessions;
        in.saveRecovery = {.clipboard = clipboard, .timer = &timer, .languageCode = QStringLiteral("en")};
        in.showMessage = [this](const QString& text) { messages << text; };
        return in;
    }

    // Call it once per FrameSpace: it overwrites frame, and the destructor deletes only the last
    // one. The inputs are taken by value, so a test can change its set before moving it in.
    DesktopWorkWorkspaceFrame* open(DesktopWorkWorkspaceFrameInputs in, QSize size = QSize(1400, 860)) {
        frame = new DesktopWorkWorkspaceFrame(std::move(in), editor, host);
        hostLayout->addWidget(frame);
        window.resize(size);
        window.show();
        // The result is left unchecked, so a platform that never reports the window as exposed
        // does not fail the test here.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
        settle();
        return frame;
    }
    // One pass may queue work for the next, as when a finished read schedules a layout, so several
    // passes are run. It waits for no timer or outside event; use a QTRY check for those.
    static void settle() {
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    }

    // A chapter editor of the work whose save holds until the test says so, or fails at once.
    void addUnsavedEditor(bool failsAtOnce) {
        recovery_test::registerUnsavedEditor(*registry, workId, flush, failsAtOnce);
    }
    app::AppPanelLayer* recoveryDialog() const { return recovery_test::openRecoveryDialog(window); }
    // Like openThroughRail(), it reads frame and therefore needs open() first.
    QWidget* stack() const { return frame->findChild<QWidget*>(QStringLiteral("desktop-centered-workspace")); }
    // Meant for a panel that is not open yet, since clicking the button of the open one closes it.
    // The wait covers an opening that first has to get past a save; if the panel does not appear
    // within three seconds the result is false.
    bool openThroughRail(DesktopWorkPanel panel) {
        frame->rail()->buttonFor(panel)->click();
        return QTest::qWaitFor([&] { return frame->activePanel() == panel; }, 3000);
    }
    // Reads through a new store over the same preferences, so it shows what was really written and
    // not what the frame holds in memory.
    desktop::DesktopWorkLayoutPreferences storedLayout() {
        desktop::DesktopWorkspaceStore store(preferences);
        return run(store.readLayout(workId));
    }

    // Declaration order matters here: workspace is opened from space and sessions is built on
    // preferences, so each source must stay above its user. Destruction runs the other way, which
    // takes the window down before the modes and stores.
    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<chapter_page::WritingSessionStore> sessions = std::make_shared<chapter_page::WritingSessionStore>(preferences);
    desktop::DesktopWritingModeController modes;
    std::shared_ptr<CloudBackupEditorRegistry> registry = std::make_shared<CloudBackupEditorRegistry>();
    std::shared_ptr<recovery_test::HeldFlush> flush = std::make_shared<recovery_test::HeldFlush>();
    std::shared_ptr<recovery_test::FakeRecoveryClipboard> clipboard =
        std::make_shared<recovery_test::FakeRecoveryClipboard>();
    test::FakeSingleShotTimer timer;
    QStringList navigated;
    QStringList messages;
    int workSettingsOpened = 0;
    bool workSettingsChange = true;
    QString workId;
    QWidget window;
    QWidget* host = nullptr;
    QVBoxLayout* hostLayout = nullptr;
    QWidget* editor = nullptr;
    QLineEdit* editorField = nullptr;
    // Null until open() is called.
    DesktopWorkWorkspaceFrame* frame = nullptr;
};

// Sets only what the choice of a chapter needs; chapterToOpen() adds the update time afterwards.
library::NouvraChapter chapterOf(const QString& id, library::NouvraChapterKind kind) {
    library::NouvraChapter chapter;
    chapter.id = id;
    chapter.kind = kind;
    return chapter;
}

}  // namespace work_frame_test

using work_frame_test::dragBy;
using work_frame_test::FrameSpace;

class DesktopWorkWorkspaceFrameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedLayoutIsAppliedAndHandlesStoreIt() {
        FrameSpace s;
        // Written before the frame opens, so that its first read finds these widths.
        run(desktop::DesktopWorkspaceStore(s.preferences)
                .writeLayout(s.workId, {.outlineWidth = 300, .inspectorWidth = 420, .editorWidth = 700}));
        DesktopWorkWorkspaceFrame* frame = s.open(s.inputs(s.addChapter(QStringLiteral("第一章"))));
        // The layout is read asynchronously, so the first check retries. The canvas width below
        // comes with the same read and needs no wait.
        QTRY_COMPARE(frame->outlineWidth(), 300.0);
        QCOMPARE(frame->objectName(), QStringLiteral("desktop-workspace-frame-") + s.workId);
        QCOMPARE(frame->editorCanvas()->width(), 700);

        auto* strip = frame->findChild<desktop::DesktopColumnResizeStrip*>(QStringLiteral("desktop-outline-resize"));
        // 300 less 200 would be 100, but the column stops at its minimum of 180. The bounded width
        // is also what gets stored.
        dragBy(strip, -200);
        QCOMPARE(frame->outlineWidth(), 180.0);
        QTRY_COMPARE(s.storedLayout().outlineWidth, 180.0);
        // A double click returns the column to its default of 260, not to the 300 that was stored
        // at the start.
        QTest::mouseDClick(strip, Qt::LeftButton, {}, strip->rect().center());
        QCOMPARE(frame->outlineWidth(), 260.0);
        QTRY_COMPARE(s.storedLayout().outlineWidth, 260.0);

        // The editor stays centred: dragging its right edge by 10 widens the request by 20.
        auto* right = frame->findChild<QWidget*>(QStringLiteral("desktop-editor-resize-right"));
        dragBy(right, 10);
        QCOMPARE(frame->editorWidth(), 720.0);
        QTRY_COMPARE(s.storedLayout().editorWidth, 720.0);

        auto* railHandle = frame->findChild<desktop::DesktopRailHandle*>(QStringLiteral("desktop-rail-handle"));
        QTest::mouseClick(railHandle, Qt::LeftButton, {}, railHandle->rect().center());
        // Closing the rail hides it, takes its column out of the geometry and is remembered for
        // the work.
        QVERIFY(!frame->isRailOpen());
        QVERIFY(!frame->rail()->isVisible());
        QCOMPARE(frame->geometryNow().railColumnWidth, 0.0);
        QTRY_VERIFY(s.storedLayout().rightRailCollapsed);
    }

    void inspectorDragIsBounded_data() {
        QTest::addColumn<int>("dx");
        QTest::addColumn<double>("width");
        // The strip lies on the panel's left side, so moving right narrows it. Without limits the
        // two drags would end 200 apart; 360 and 480 are only 120 apart, so at least one of them
        // was stopped by a bound.
        QTest::newRow("to the right narrows") << 100 << 360.0;
        QTest::newRow("to the left widens") << -100 << 480.0;
    }
    void inspectorDragIsBounded() {
        QFETCH(int, dx);
        QFETCH(double, width);
        FrameSpace s;
        DesktopWorkWorkspaceFrame* frame = s.open(s.inputs(s.addChapter(QStringLiteral("第一章"))));
        // The panel has to be open first, as the strip is visible only beside one.
        QVERIFY(s.openThroughRail(DesktopWorkPanel::editorSettings));
        auto* strip =
            frame->findChild<desktop::DesktopColumnResizeStrip*>(QStringLiteral("desktop-inspector-resize"));
        QVERIFY(strip->isVisible());
        dragBy(strip, dx);
        QCOMPARE(frame->inspectorWidth(), width);
        QTRY_COMPARE(s.storedLayout().inspectorWidth, width);
    }

    void lateLayoutReadLosesToADrag_data() {
        QTest::addColumn<bool>("dragFirst");
        QTest::addColumn<double>("width");
        // The stored width is 320 and the default 260. Read alone, 320 wins; a drag by 20 during
        // the read gives 260 + 20 = 280, and the late 320 must not replace it.
        QTest::newRow("read alone") << false << 320.0;
        QTest::newRow("drag during the read") << true << 280.0;
    }
    void lateLayoutReadLosesToADrag() {
        QFETCH(bool, dragFirst);
        QFETCH(double, width);
        FrameSpace s;
        run(desktop::DesktopWorkspaceStore(s.preferences).writeLayout(s.workId, {.outlineWidth = 320}));
        const auto gate = std::make_shared<SharedCompletion>();
        DesktopWorkWorkspaceFrameInputs inputs = s.inputs(s.addChapter(QStringLiteral("第一章")));
        // The lambda only calls the coroutine and passes its captures as arguments, so the waiting
        // read does not depend on the lambda's own life.
        inputs.preferences = [gate, store = s.preferences] { return work_frame_test::heldFramePreferences(gate, store); };
        DesktopWorkWorkspaceFrame* frame = s.open(std::move(inputs));
        // The gate is still closed, so the frame shows the default and can already be dragged.
        QCOMPARE(frame->outlineWidth(), 260.0);
        if (dragFirst) {
            dragBy(frame->findChild<desktop::DesktopColumnResizeStrip*>(QStringLiteral("desktop-outline-resize")), 20);
        }
        gate->finish();
        FrameSpace::settle();
        QCOMPARE(frame->outlineWidth(), width);
        // The store must agree as well: after the drag it holds 280, so the next opening does not
        // bring 320 back.
        QTRY_COMPARE(s.storedLayout().outlineWidth, width);
    }

    void saveAsDefaultConfirms() {
        // The message is compared word for word below, so the language must be fixed before the
        // frame is built.
        const test::ScopedLanguage english(QStringLiteral("en"));
        FrameSpace s;
        DesktopWorkWorkspaceFrame* frame = s.open(s.inputs(s.addChapter(QStringLiteral("第一章"))));
        dragBy(frame->findChild<desktop::DesktopColumnResizeStrip*>(QStringLiteral("desktop-outline-resize")), 40);
        run(frame->saveLayoutAsDefault());
        QCOMPARE(s.messages, QStringList{QStringLiteral("Current layout saved as the default for new works.")});
        // The default of 260 widened by 40. It is read from the layout for new works, not from the
        // one kept for this work.
        QCOMPARE(run(desktop::DesktopWorkspaceStore(s.preferences).readDefaultLayout()).outlineWidth, 300.0);
    }

    void railPanelsToggleAndGiveTheFocusBack() {
        FrameSpace s;
        DesktopWorkWorkspaceFrame* frame = s.open(s.inputs(s.addChapter(QStringLiteral("第一章"))));
        // The frame can only give back a focus that was there when the first panel opened, so the
        // editor must really hold it before any click.
        s.editorField->setFocus();
        QTRY_VERIFY(s.editorField->hasFocus());

        QVERIFY(s.openThroughRail(DesktopWorkPanel::characters));
        QCOMPARE(frame->activePanelWidget()->objectName(), QStringLiteral("desktop-work-panel-characters"));
        QVERIFY(frame->scrim()->isVisible());
        QVERIFY(frame->rail()->buttonFor(DesktopWorkPanel::characters)->isSelected());
        QTRY_VERIFY(!s.editorField->hasFocus());
        // Switching keeps what held the focus before the first panel.
        QVERIFY(s.openThroughRail(DesktopWorkPanel::bookAnalysis));
        QVERIFY(!frame->rail()->buttonFor(DesktopWorkPanel::characters)->isSelected());
        // A second click on the open panel's button closes it. The focus goes to the editor, not
        // to the characters panel that was open in between.
        frame->rail()->buttonFor(DesktopWorkPanel::bookAnalysis)->click();
        QTRY_VERIFY(!frame->activePanel().has_value());
        QVERIFY(!frame->scrim()->isVisible());
        QTRY_VERIFY(s.editorField->hasFocus());

        // The scrim closes the panel too.
        QVERIFY(s.openThroughRail(DesktopWorkPanel::aiWorkbench));
        QTest::mouseClick(frame->scrim(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!frame->activePanel().has_value());
        QTRY_VERIFY(s.editorField->hasFocus());
    }

    // One focus widget per window: a work tab hidden and shown again gets its own back.
    void aHiddenFrameKeepsItsFocusOwner() {
        FrameSpace s;
        DesktopWorkWorkspaceFrame* frame = s.open(s.inputs(s.addChapter(QStringLiteral("第一章"))));
        auto* otherTab = new QLineEdit(s.host);
        s.hostLayout->addWidget(otherTab);
        s.editorField->setFocus();
        QTRY_VERIFY(s.editorField->hasFocus());
        // Hiding the frame lets the other field take the window's only focus. A plain show() must
        // then be enough to bring the editor's focus back, with no click or call from outside.
        frame->hide();
        otherTab->setFocus();
        QTRY_VERIFY(otherTab->hasFocus());
        frame->show();
        QTRY_VERIFY(s.editorField->hasFocus());
    }

    void withoutAChapterTheEditorAreaIsTheGraphWorkspace() {
        FrameSpace s;
        const QString chapter = s.addChapter(QStringLiteral("第一章"));
        DesktopWorkWorkspaceFrame* frame = s.open(s.inputs());
        // With no chapter the canvas is 1000 wide and cannot be resized, so its handles are
        // hidden. Once setInputs() brings a chapter, the same frame goes to the editor's default
        // of 760 and shows them.
        QCOMPARE(frame->editorCanvas()->width(), 1000);
        QVERIFY(frame->findChild<QWidget*>(QStringLiteral("desktop-editor-resize-left"))->isHidden());
        frame->setInputs(s.inputs(chapter));
        QCOMPARE(frame->editorCanvas()->width(), 760);
        QVERIFY(frame->findChild<QWidget*>(QStringLiteral("desktop-editor-resize-left"))->isVisible());
    }

    void escapeIsConsumedOnlyWithAPanel_data() {
        QTest::addColumn<bool>("withPanel");
        QTest::newRow("panel open") << true;
        QTest::newRow("no panel") << false;
    }
    void escapeIsConsumedOnlyWithAPanel() {
        QFETCH(bool, withPanel);
        FrameSpace s;
        DesktopWorkWorkspaceFrame* frame = s.open(s.inputs(s.addChapter(QStringLiteral("第一章"))));
        if (withPanel) QVERIFY(s.openThroughRail(DesktopWorkPanel::foreshadowing));
        // A key event that no widget up the parent chain handles ends as ignored, so isAccepted()
        // tells whether Escape was consumed. Without a panel it must stay free for others to use.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(s.stack(), &escape);
        QCOMPARE(escape.isAccepted(), withPanel);
        QVERIFY(!frame->activePanel().has_value());
    }

    // Closing by button or scrim hands the focus back to the editor. These three causes close the
    // panel as well, but the focus must not jump back into the text.
    void panelsCloseWithoutFocusWhenTheWorkspaceMoves_data() {
        QTest::addColumn<QString>("cause");
        QTest::newRow("immersion") << QStringLiteral("immersion");
        QTest::newRow("another chapter") << QStringLiteral("chapter");
        QTest::newRow("more actions") << QStringLiteral("more");
    }
    void panelsCloseWithoutFocusWhenTheWorkspaceMoves() {
        QFETCH(QString, cause);
        FrameSpace s;
        const QString second = s.addChapter(QStringLiteral("第二章"));
        DesktopWorkWorkspaceFrame* frame = s.open(s.inputs(s.addChapter(QStringLiteral("第一章"))));
        std::vector<std::optional<QRect>> moreAnchors;
        // Only this one tool is registered; it notes where the menu was asked to appear.
        s.modes.registerChapterTools({.requestMoreActions = [&](std::optional<QRect> at) { moreAnchors.push_back(at); }},
                                     s.editor);
        s.editorField->setFocus();
        QTRY_VERIFY(s.editorField->hasFocus());
        QVERIFY(s.openThroughRail(DesktopWorkPanel::generalSettings));
        if (cause == u"immersion") {
            s.modes.enterImmersive();
            QVERIFY(!frame->rail()->isVisible());
            QVERIFY(!frame->chapterTree()->isVisible());
        } else if (cause == u"chapter") {
            frame->setInputs(s.inputs(second));
        } else {
            QAbstractButton* more = frame->rail()->buttonFor(desktop::DesktopRailCommand::more);
            QTest::mouseClick(more, Qt::LeftButton, {}, QPoint(5, 6));
            QCOMPARE(moreAnchors.size(), size_t(1));
            // The anchor is the clicked point itself, in global coordinates and with no size, and
            // not the rectangle of the button.
            QCOMPARE(moreAnchors[0], std::optional<QRect>(QRect(more->mapToGlobal(QPoint(5, 6)), QSize(0, 0))));
        }
        QVERIFY(!frame->activePanel().has_value());
        // A returned focus could arrive on a later pass, so the queue is emptied first. Checked at
        // once, the absence of focus would prove nothing.
        FrameSpace::settle();
        QVERIFY(!s.editorField->hasFocus());
    }

    void theChaptersToolsOpenFromTheRailAcrossAChapterSwitch_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("tool");
        QTest::newRow("annotations") << int(desktop::DesktopRailCommand::annotations) << QStringLiteral("annotations");
        QTest::newRow("search") << int(desktop::DesktopRailCommand::search) << QStringLiteral("search");
    }
    void theChaptersToolsOpenFromTheRailAcrossAChapterSwitch() {
        QFETCH(int, command);
        QFETCH(QString, tool);
        FrameSpace s;
        const QString second = s.addChapter(QStringLiteral("第二章"));
        DesktopWorkWorkspaceFrame* frame = s.open(s.inputs(s.addChapter(QStringLiteral("第一章"))));
        QStringList opened;
        // Registered once, while the first chapter is open. The same registration has to serve the
        // second chapter, because the editor stays the same.
        s.modes.registerChapterTools({.openAnnotations = [&] { opened << QStringLiteral("annotations"); },
                                      .openSearch = [&] { opened << QStringLiteral("search"); }},
                                     s.editor);
        QAbstractButton* button = frame->rail()->buttonFor(desktop::DesktopRailCommand(command));
        QVERIFY(button != nullptr && button->isEnabled());
        // A panel is opened first so that the test can see the tool close it.
        QVERIFY(s.openThroughRail(DesktopWorkPanel::generalSettings));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(opened, QStringList{tool});
        // The tool stands over the text, not beside an open panel.
        QVERIFY(!frame->activePanel().has_value());

        frame->setInputs(s.inputs(second));
        QTest::mouseClick(button, Qt::LeftButton);
        // One entry from each chapter: the switch neither lost the tool nor made it answer twice.
        QCOMPARE(opened, (QStringList{tool, tool}));

        // Without a chapter there is nothing to open.
        frame->setInputs(s.inputs());
        QVERIFY(!button->isEnabled());
    }

    void openingAChapterPassesTheBarrier() {
        FrameSpace s;
        const QString first = s.addChapter(QStringLiteral("第一章"));
        const QString second = s.addChapter(QStringLiteral("第二章"));
        DesktopWorkWorkspaceFrame* frame = s.open(s.inputs(first));
        // Registered after the frame is open; the frame shares this registry and looks for unsaved
        // editors when an action starts.
        s.addUnsavedEditor(false);

        // Opening the chapter that is already open is no move, so it neither saves nor navigates.
        run(frame->openChapter(first));
        QCOMPARE(*s.flush->calls, 0);
        QVERIFY(s.navigated.isEmpty());

        // A QCoro task starts running when it is called, so the save has begun and isFlushing() is
        // true before any event is processed.
        QCoro::Task<void> opening = frame->openChapter(second);
        QVERIFY(frame->isFlushing());
        // A second tap while the save runs is refused, not queued.
        QCoro::Task<void> again = frame->openChapter(second);
        QVERIFY(again.isReady());
        s.flush->succeed();
        QTRY_VERIFY(opening.isReady());
        // Both ids are encoded, so one that contains a slash would still form a single path
        // segment.
        QCOMPARE(s.navigated, QStringList{QStringLiteral("/library/work/") + app::encodeUriComponent(s.workId) +
                                          QStringLiteral("/chapter/") + app::encodeUriComponent(second)});
        // Still one save, although the chapter was asked for twice.
        QCOMPARE(*s.flush->calls, 1);
        QVERIFY(!frame->activePanel().has_value());
    }

    void aBarrierThatSaysNoOpensNothing_data() {
        QTest::addColumn<bool>("saveHangs");
        // The two rows differ in the way the save goes wrong and in the action that waits for it:
        // a failed save holds back a panel, a hanging one a chapter.
        QTest::newRow("save fails at once, panel") << false;
        QTest::newRow("save hangs, chapter") << true;
    }
    void aBarrierThatSaysNoOpensNothing() {
        QFETCH(bool, saveHangs);
        FrameSpace s;
        const QString first = s.addChapter(QStringLiteral("第一章"));
        const QString second = s.addChapter(QStringLiteral("第二章"));
        DesktopWorkWorkspaceFrame* frame = s.open(s.inputs(first));
        s.addUnsavedEditor(!saveHangs);
        QCoro::Task<void> action = saveHangs ? frame->openChapter(second) : frame->openPanel(DesktopWorkPanel::outline);
        // The save does not end within the limit: the author is asked.
        if (saveHangs) s.timer.fireAll();
        QTRY_VERIFY(s.recoveryDialog() != nullptr);
        // The author chooses to stay: the action still has to finish, but without moving, and the
        // frame must leave its flushing state or later actions would be refused.
        s.recoveryDialog()->findChild<QPushButton*>(QString(chapter_page::kEditorSaveRecoveryStayName))->click();
        QTRY_VERIFY(action.isReady());
        QVERIFY(s.navigated.isEmpty());
        QVERIFY(!frame->activePanel().has_value());
        QVERIFY(!frame->isFlushing());
        QCOMPARE(frame->inputs().chapterId, first);
    }

    void coverPanelCompletesOnce() {
        FrameSpace s;
        DesktopWorkWorkspaceFrame* frame = s.open(s.inputs(s.addChapter(QStringLiteral("第一章"))));
        // The task stays pending for as long as the panel is shown, and its value tells how the
        // panel was closed.
        QCoro::Task<std::optional<bool>> first =
            frame->hostCoverPanel(QStringLiteral("First"), new QLabel(QStringLiteral("one")), QStringLiteral("cover-a"));
        QVERIFY(!first.isReady());
        QVERIFY(frame->coverPanelShell()->isVisible());
        QCoro::Task<std::optional<bool>> second =
            frame->hostCoverPanel(QStringLiteral("Second"), new QLabel(QStringLiteral("two")), QStringLiteral("cover-b"));
        // Hosting a second cover panel ends the first with nullopt, which sets being replaced
        // apart from the false of the close button.
        QVERIFY(first.isReady());
        QCOMPARE(run(std::move(first)), std::optional<bool>());
        QCOMPARE(frame->coverPanelShell()->objectName(), QStringLiteral("cover-b"));

        // A side panel hides it without closing it; immersion builds neither.
        QVERIFY(s.openThroughRail(DesktopWorkPanel::bookAnalysis));
        QVERIFY(!frame->coverPanelShell()->isVisible());
        frame->closePanel();
        QVERIFY(frame->coverPanelShell()->isVisible());
        s.modes.enterImmersive();
        // Hidden, not closed: after immersion the same panel is there for the close button to end,
        // and the second task is still pending.
        QVERIFY(!frame->coverPanelShell()->isVisible());
        QCOMPARE(frame->editorCanvas()->geometry(), frame->geometryNow().editor.toRect());
        s.modes.exitImmersive();

        frame->coverPanelShell()->findChild<QToolButton*>(QStringLiteral("desktop-work-panel-close"))->click();
        QVERIFY(second.isReady());
        QCOMPARE(run(std::move(second)), std::optional<bool>(false));
        QVERIFY(frame->coverPanelShell() == nullptr);
        // With no cover panel left this has nothing to complete; the second task has already
        // delivered its false.
        frame->closeCoverPanel(true);
    }

    void coverMenuOpensLeftOfTheRail() {
        FrameSpace s;
        DesktopWorkWorkspaceFrame* frame = s.open(s.inputs(s.addChapter(QStringLiteral("第一章"))), QSize(700, 420));
        // No anchor is given, so the menu takes its place from the window and not from a clicked
        // point.
        frame->showCoverSourceMenu(std::nullopt);
        QMenu* menu = frame->openCoverMenu();
        QVERIFY(menu != nullptr);
        QTRY_VERIFY(menu->isVisible());
        // A menu is a window of its own with global geometry, so it is mapped into the frame's
        // window before measuring. At 700 by 420 its right edge lies at 622 and its top at 360.
        const QPoint topLeft = s.window.mapFromGlobal(menu->geometry().topLeft());
        QCOMPARE(topLeft.x() + menu->width(), s.window.width() - 78);
        QCOMPARE(topLeft.y(), s.window.height() - 60);
        QVERIFY(menu->width() >= 200);
        // No cover source exists yet: every entry is shown, none can be chosen.
        QStringList keys;
        for (const QAction* action : menu->actions()) {
            keys << action->objectName();
            QVERIFY(!action->isEnabled());
        }
        // The order counts too, since the lists are compared entry by entry.
        QCOMPARE(keys, (QStringList{"desktop-cover-source-ai", "desktop-cover-source-manual",
                                    "desktop-cover-source-upload"}));
        menu->close();
    }

    void manualCoverRefreshesTheTreeAfterItsPanelCloses() {
        FrameSpace s;
        DesktopWorkWorkspaceFrameInputs inputs = s.inputs(s.addChapter(QStringLiteral("第一章")));
        // Supplying a workbench gives the manual source something to show; s.inputs() alone leaves
        // the cover sources unset.
        inputs.panels.covers.workbench = [](QString, std::function<QCoro::Task<void>()>, QWidget* parent) {
            return new QLabel(QStringLiteral("cover workbench"), parent);
        };
        DesktopWorkWorkspaceFrame* frame = s.open(std::move(inputs));
        QCoro::Task<void> manual = frame->openCoverSource(QStringLiteral("manual"));
        QTRY_VERIFY(frame->coverPanelShell() != nullptr);
        QCOMPARE(frame->coverPanelKey(), QStringLiteral("desktop-cover-manual-dialog"));
        // Nothing is refreshed while the panel is open, because the cover may still change until
        // it closes.
        QCOMPARE(frame->treeRevision(), 0);
        frame->closeCoverPanel(false);
        QTRY_VERIFY(manual.isReady());
        // The tree is refreshed even though the panel closed with false, and the new revision has
        // to reach the tree's own inputs or it would keep the old cover.
        QCOMPARE(frame->treeRevision(), 1);
        QCOMPARE(frame->chapterTree()->inputs().workRevision, 1);
    }

    void aiCoverSourceIsHostedWithItsCloseGuardAndValue() {
        FrameSpace s;
        DesktopWorkWorkspaceFrameInputs inputs = s.inputs(s.addChapter(QStringLiteral("第一章")));
        // These three are captured by reference and used while the source runs, so the test waits
        // for ai to be ready before it leaves.
        bool busy = true;
        std::optional<bool> answered;
        std::function<void(bool)> closeWith;
        inputs.panels.covers.generateWithAi = [&](QWidget*, QString, DesktopCoverPanelHost host) -> QCoro::Task<void> {
            // host() takes a title, a builder, a key and a guard. The builder receives the
            // function that closes the panel, and the guard is asked whether closing is allowed.
            QCoro::Task<std::optional<bool>> hosting = host(
                QStringLiteral("AI"),
                [&closeWith](std::function<void(bool)> close) {
                    closeWith = std::move(close);
                    return new QLabel(QStringLiteral("sheet"));
                },
                QStringLiteral("desktop-cover-ai-dialog"), [&busy] { return !busy; });
            // Resumes once the panel has closed, with the value the content passed to its close
            // function.
            answered = co_await hosting;
        };
        DesktopWorkWorkspaceFrame* frame = s.open(std::move(inputs));
        QCoro::Task<void> ai = frame->openCoverSource(QStringLiteral("ai"));
        QTRY_VERIFY(frame->coverPanelShell() != nullptr);
        QCOMPARE(frame->coverPanelKey(), QStringLiteral("desktop-cover-ai-dialog"));
        // Busy content refuses the close button.
        frame->coverPanelShell()->findChild<QToolButton*>(QStringLiteral("desktop-work-panel-close"))->click();
        QVERIFY(frame->coverPanelShell() != nullptr);
        busy = false;
        // The content closes its own panel here. The true has to pass through the host into
        // answered, and the tree is refreshed when the source ends.
        closeWith(true);
        QTRY_VERIFY(ai.isReady());
        QCOMPARE(answered, std::optional<bool>(true));
        QCOMPARE(frame->treeRevision(), 1);
    }

    void workSettingsRefreshTheTreeWhenSaved_data() {
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    void workSettingsRefreshTheTreeWhenSaved() {
        QFETCH(bool, saved);
        FrameSpace s;
        s.workSettingsChange = saved;
        DesktopWorkWorkspaceFrame* frame = s.open(s.inputs(s.addChapter(QStringLiteral("第一章"))));
        // Opened only to show that going to the work settings closes a side panel.
        QVERIFY(s.openThroughRail(DesktopWorkPanel::editorSettings));
        run(frame->openWorkSettings());
        QCOMPARE(s.workSettingsOpened, 1);
        QVERIFY(!frame->activePanel().has_value());
        // Unlike a cover panel, settings that report no change leave the tree as it was.
        QCOMPARE(frame->treeRevision(), saved ? 1 : 0);
    }

    void chapterToOpen_data() {
        QTest::addColumn<QList<int>>("kinds");  // 0 chapter, 1 preface, 2 appendix
        QTest::addColumn<QString>("lastWritten");
        QTest::addColumn<bool>("oneUpdateTime");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the last written chapter") << QList<int>{1, 0, 0, 2} << QStringLiteral("c1") << false
                                                  << QStringLiteral("c1");
        // The kinds give c0 as preface, c1 and c2 as chapters and c3 as appendix. The id gone
        // matches none of them, so the choice falls on c1 and not on the preface before it.
        QTest::newRow("a deleted position: the first body chapter")
            << QList<int>{1, 0, 0, 2} << QStringLiteral("gone") << false << QStringLiteral("c1");
        // Distinct update times, as the sample's chapters have: still the first.
        QTest::newRow("no position") << QList<int>{0, 0, 2} << QString() << false << QStringLiteral("c0");
        QTest::newRow("an imported book: the first ordinary")
            << QList<int>{1, 0, 0, 0, 2} << QString() << true << QStringLiteral("c1");
        QTest::newRow("an imported book with a position") << QList<int>{1, 0, 0, 0} << QStringLiteral("c2") << true
                                                          << QStringLiteral("c2");
        // With no body chapter a side piece is still opened. Here it is c2, which is last in order
        // and, at 1002, also the latest updated.
        QTest::newRow("prefaces and appendices only") << QList<int>{1, 2, 2} << QString() << false
                                                      << QStringLiteral("c2");
        QTest::newRow("no chapters") << QList<int>{} << QString() << false << QString();
    }
    void chapterToOpen() {
        QFETCH(QList<int>, kinds);
        QFETCH(QString, lastWritten);
        QFETCH(bool, oneUpdateTime);
        QFETCH(QString, expected);
        std::vector<library::NouvraChapter> chapters;
        for (int i = 0; i < kinds.size(); ++i) {
            // The row's numbers index kNouvraChapterKinds, so reordering that array would change
            // the meaning of every row.
            chapters.push_back(work_frame_test::chapterOf(QStringLiteral("c%1").arg(i),
                                                          library::kNouvraChapterKinds[size_t(kinds[i])]));
            chapters.back().updatedAt = oneUpdateTime ? 1000 : 1000 + i;
        }
        const std::optional<QString> picked = desktop::desktopChapterToOpen(
            chapters, lastWritten.isEmpty() ? std::nullopt : std::optional<QString>(lastWritten));
        // No choice becomes an empty string here, which is what the row without chapters expects.
        QCOMPARE(picked.value_or(QString()), expected);
    }

    void aChapterOpensByItself_data() {
        QTest::addColumn<int>("chapters");
        QTest::addColumn<int>("lastWritten");  // -1: none
        QTest::addColumn<bool>("imported");    // every chapter made at one moment
        QTest::addColumn<int>("expected");
        QTest::newRow("the written one") << 3 << 0 << false << 0;
        QTest::newRow("no position: chapter 1") << 3 << -1 << false << 0;
        QTest::newRow("an imported book: chapter 1") << 3 << -1 << true << 0;
        QTest::newRow("no chapters: the landing stays") << 0 << -1 << false << -1;
    }
    void aChapterOpensByItself() {
        QFETCH(int, chapters);
        QFETCH(int, lastWritten);
        QFETCH(bool, imported);
        QFETCH(int, expected);
        FrameSpace s;
        QStringList ids;
        if (imported) {
            QList<story::ImportedChapter> book;
            for (int i = 0; i < chapters; ++i) book.append({QStringLiteral("第%1章").arg(i + 1), QStringLiteral("正文")});
            // The import adds all chapters in one call, so they share their time, which separate
            // addChapter() calls would not show.
            for (const library::NouvraChapter& added : run(s.workspace->addImportedChapters(s.workId, book))) {
                ids << added.id;
            }
        } else {
            for (int i = 0; i < chapters; ++i) {
                // Moves the clock on before each chapter, so that no two are made at the same
                // moment.
                s.space.clock.now += 1000;
                ids << s.addChapter(QStringLiteral("第%1章").arg(i + 1));
            }
        }
        // Stored before the frame opens, since the frame looks up the last position by itself.
        if (lastWritten >= 0) run(s.sessions->write({.workId = s.workId, .chapterId = ids[lastWritten]}));
        DesktopWorkWorkspaceFrame* frame = s.open(s.inputs({}, true));
        // navigate only records, so even after a chapter was picked the frame has none and keeps
        // the landing, with the chapter's commands disabled.
        QVERIFY(frame->emptyLanding()->isVisible());
        QVERIFY(!frame->rail()->buttonFor(DesktopWorkPanel::chapterAnalysis)->isEnabled());
        QVERIFY(!frame->rail()->buttonFor(desktop::DesktopRailCommand::more)->isEnabled());
        // Must return here: expected is -1 in this row and would be no valid index into ids.
        if (chapters == 0) {
            FrameSpace::settle();
            QVERIFY(s.navigated.isEmpty());
            return;
        }
        const QString opened = ids[expected];
        QTRY_COMPARE(s.navigated, QStringList{QStringLiteral("/library/work/") + app::encodeUriComponent(s.workId) +
                                              QStringLiteral("/chapter/") + app::encodeUriComponent(opened)});
        // Plays the router's part: only with the opened chapter in its inputs does the frame drop
        // the landing and enable the commands.
        frame->setInputs(s.inputs(opened));
        QVERIFY(!frame->emptyLanding()->isVisible());
        QVERIFY(frame->rail()->buttonFor(DesktopWorkPanel::chapterAnalysis)->isEnabled());
    }

    void theFrameAsAuthorsSeeIt() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        // Language and look are both set before the window is built, so the pictures do not depend
        // on what earlier tests left behind.
        const test::ScopedProductLook look;
        FrameSpace s;
        const QString first = s.addChapter(QStringLiteral("The harbour letter"));
        s.addChapter(QStringLiteral("Fog over the quay"));
        s.addChapter(QStringLiteral("A lamp in the window"));
        DesktopWorkWorkspaceFrame* frame = s.open(s.inputs(first), QSize(1280, 760));
        // The tree loads its chapters asynchronously; a picture taken too early would show an
        // empty column.
        QTRY_VERIFY(!frame->chapterTree()->shownNodeIds().isEmpty());
        FrameSpace::settle();
        // Fails only if the picture cannot be written. The image is meant for the eye and is
        // compared with nothing.
        QVERIFY(s.window.grab().save(test::screenshotPath(QStringLiteral("desktop/work-frame.png"))));
        QVERIFY(s.openThroughRail(DesktopWorkPanel::outline));
        FrameSpace::settle();
        QVERIFY(s.window.grab().save(test::screenshotPath(QStringLiteral("desktop/work-frame-outline-panel.png"))));
    }
};

QUILLORY_TEST_CLASS(DesktopWorkWorkspaceFrameTest)
#include "desktop_work_workspace_frame_test.moc"

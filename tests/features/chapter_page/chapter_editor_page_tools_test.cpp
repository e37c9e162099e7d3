/*
 * Runs the tools around the chapter editor page: the more-actions menu, the desktop dialog,
 * renaming, version history, and the summary and title sheets. Where an action waits for the user,
 * the test keeps its task in a local, acts on the menu or sheet while the task is pending, and
 * then checks that it finishes. Results are read from the page, from the stored chapter and from
 * the toasts. The summary tests swap in sheets that stay open until the test emits closeSheet(),
 * which lets them look at the page between two steps.
 */
#include "test_registry.h"

#include "chapter_editor_page_fixture.h"

#include "features/chapter_page/application/desktop_writing_mode_controller.h"
#include "features/chapter_page/application/chapter_snapshot_history.h"
#include "features/chapter_page/presentation/desktop_chapter_editor_header.h"
#include "features/chapter_page/presentation/reader_editor_drawer_panel.h"
#include "features/chapter_page/presentation/reader_editor_modal_drawer.h"
#include "features/chapter_page/presentation/reader_editor_more_menu.h"
#include "features/chapter_page/presentation/reader_editor_panel_sheet.h"

#include "l10n/app_localizations.h"

#include <QCoroSignal>
#include <QListView>
#include <QMenu>
#include <QPushButton>

using namespace quillory;
using namespace quillory::chapter_page_test;
using chapter_page::LibraryChapterEditorPage;
using chapter_page::ReaderEditorMoreAction;

namespace {

using Actions = QList<ReaderEditorMoreAction>;

// Reduces the items to their actions in order, so one comparison checks both which entries exist
// and how they are sorted.
Actions actionsOf(const std::vector<chapter_page::ReaderEditorMoreMenuItem>& items) {
    Actions actions;
    for (const chapter_page::ReaderEditorMoreMenuItem& item : items) actions << item.action;
    return actions;
}

// A menu is a window of its own and not a child of the page's window, so it is looked for among
// the top-level widgets. A hidden menu counts as closed, and null means none is open.
QMenu* openMoreMenu() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible() &&
                                                    menu->objectName() == u"reader-editor-more-menu") {
            return menu;
        }
    }
    return nullptr;
}

// Clicks the first version of the open history sheet.
bool chooseFirstVersion(PageSpace& fixture) {
    // Waits for a row and not only for the list, since there is nothing to click before the
    // versions are in. The click goes to the viewport because item views take their mouse events
    // there and visualRect() uses its coordinates. On a timeout nothing is clicked and the caller
    // gets false.
    QListView* list = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        list = fixture.window.findChild<QListView*>(QStringLiteral("reader-editor-history-list"));
        return list != nullptr && list->isVisible() && list->model()->rowCount() > 0;
    });
    if (shown) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    }
    return shown;
}

// Opens and closes when the test says; what the page asked is kept.
class FakeSheets final : public QObject {
    Q_OBJECT
public:
    // Keeps the page's request with its callbacks, so a test can call onChanged or
    // onOpenProseGeneration as the sheet would.
    std::optional<chapter_page::ChapterDetailSheetRequest> detail;
    QStringList opened;
    QPointer<QWidget> titleContent;
    // Points at the panel the page passed in and is not owned, so it may be used only while that
    // panel is open.
    app::AppPanel* titlePanel = nullptr;
    std::function<void(QString)> applyTitle;

    // The hooks capture this object, so it has to exist for as long as the page may open a sheet.
    // With withTitle false the title hook is left as it was.
    void install(chapter_page::LibraryChapterEditorPageServices& services, bool withTitle = true) {
        services.sheets.chapterDetail = [this](chapter_page::ChapterDetailSheetRequest request) {
            return showDetail(this, std::move(request));
        };
        services.sheets.chapterProse = [this](QWidget*, QString chapterId, QString) {
            return showProse(this, std::move(chapterId));
        };
        if (!withTitle) return;
        services.sheets.chapterTitleContent = [this](QString, QString, std::function<void(QString)> onApplied,
                                                     app::AppPanel& panel) -> QWidget* {
            opened << QStringLiteral("title");
            applyTitle = std::move(onApplied);
            titlePanel = &panel;
            // Created without a parent and handed to the caller. The QPointer turns null if the
            // widget is deleted, so a test never reads a dangling one.
            titleContent = new QWidget;
            titleContent->setMinimumSize(200, 120);
            return titleContent;
        };
    }

Q_SIGNALS:
    // Both fake sheets wait for this one signal. It ends only a sheet that is already waiting, so
    // a test emits it once per sheet and not before the sheet has opened.
    void closeSheet();

private:
    // A static coroutine with parameters instead of a coroutine lambda: the parameters live in the
    // coroutine's frame, while captures would be read through the lambda object, which may be gone
    // by the time the sheet closes.
    static QCoro::Task<void> showDetail(FakeSheets* sheets, chapter_page::ChapterDetailSheetRequest request) {
        sheets->opened << QStringLiteral("detail");
        sheets->detail = std::move(request);
        // The task stays pending here, so to the page the sheet is open until the test emits the
        // signal.
        co_await qCoro(sheets, &FakeSheets::closeSheet);
    }
    static QCoro::Task<void> showProse(FakeSheets* sheets, QString chapterId) {
        sheets->opened << QStringLiteral("prose:") + chapterId;
        co_await qCoro(sheets, &FakeSheets::closeSheet);
    }
};

}  // namespace

class ChapterEditorPageToolsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- the more-actions menu

    void theMenuListsTheChapterActions_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("bookmarked");
        QTest::addColumn<Actions>("expected");
        using A = ReaderEditorMoreAction;
        QTest::newRow("editable") << false << false
                                  << Actions{A::toggleBookmark, A::rename,         A::settings,
                                             A::themePanel,     A::typesetPanel,   A::exportMarkdown,
                                             A::exportText,     A::importContent,  A::historyVersions};
        // Against the editable row, rename, importContent and historyVersions drop out, which
        // leaves six of nine entries. The row is also bookmarked, so the two rows cover both
        // labels of the first entry.
        QTest::newRow("read-only") << true << true
                                   << Actions{A::toggleBookmark, A::settings,   A::themePanel,
                                              A::typesetPanel,   A::exportMarkdown, A::exportText};
    }
    void theMenuListsTheChapterActions() {
        QFETCH(bool, readOnly);
        QFETCH(bool, bookmarked);
        QFETCH(Actions, expected);
        const std::vector<chapter_page::ReaderEditorMoreMenuItem> items =
            chapter_page::readerEditorMoreMenuItems(bookmarked, readOnly, {}, {});
        QCOMPARE(actionsOf(items), expected);
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        QCOMPARE(items.front().label, bookmarked ? texts.writerRemoveBookmark() : texts.writerAddBookmark());
    }

    void thePageOffersWhatItCanRun_data() {
        QTest::addColumn<bool>("sample");
        QTest::addColumn<Actions>("expected");
        using A = ReaderEditorMoreAction;
        // The fixture gives the settings but no background pictures or fonts.
        QTest::newRow("editable") << false
                                  << Actions{A::toggleBookmark, A::rename,        A::settings,        A::exportMarkdown,
                                             A::exportText,     A::importContent, A::historyVersions};
        QTest::newRow("sample") << true
                                << Actions{A::toggleBookmark, A::settings, A::exportMarkdown, A::exportText};
    }
    void thePageOffersWhatItCanRun() {
        QFETCH(bool, sample);
        QFETCH(Actions, expected);
        PageSpace fixture;
        if (sample) {
            // Changes the work's source type before the page opens. The page learns of it while
            // loading, which is why isReadOnly() is polled below.
            run(fixture.space.db->update(database::StoryWorksCompanion{.sourceType = QStringLiteral("model_essay")},
                                         QStringLiteral("id = ?"), database::sqlArgs(QStringLiteral("w"))));
        }
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        fixture.open(fixture.arguments(id));
        QTRY_COMPARE(fixture.page->isReadOnly(), sample);
        QCOMPARE(actionsOf(fixture.page->moreMenuItems()), expected);
    }

    void theMenuOpensLeftOfTheAnchor_data() {
        QTest::addColumn<std::optional<QPoint>>("anchor");
        QTest::addColumn<QRect>("expected");
        const QSize menu(220, 200);
        // The right edge sits 26 left of the anchor: 900 - 26 - 220 = 654, and the top is the
        // anchor's own y.
        QTest::newRow("at an anchor") << std::optional<QPoint>(QPoint(900, 100)) << QRect(654, 100, 220, 200);
        // Near the bottom-right corner, pushed up to stay on the screen.
        QTest::newRow("without one") << std::optional<QPoint>() << QRect(1000 - 52 - 26 - 220, 800 - 200, 220, 200);
        // The menu passed in for this row is 120 wide but is widened to 200, and the position uses
        // the widened size: 500 - 26 - 200 = 274.
        QTest::newRow("narrow menu takes the minimum") << std::optional<QPoint>(QPoint(500, 0))
                                                       << QRect(500 - 26 - 200, 0, 200, 200);
        // 30 - 26 - 220 would be -216, so the left edge is held at 0 and the menu covers the
        // anchor.
        QTest::newRow("kept on the screen at the left") << std::optional<QPoint>(QPoint(30, 10))
                                                        << QRect(0, 10, 220, 200);
    }
    void theMenuOpensLeftOfTheAnchor() {
        QFETCH(std::optional<QPoint>, anchor);
        QFETCH(QRect, expected);
        // The size is chosen by the row's tag, so tag and string must stay equal. With the 220
        // wide menu that row would come out at x = 254 instead of 274.
        const QSize menu = QTest::currentDataTag() == QByteArray("narrow menu takes the minimum") ? QSize(120, 200)
                                                                                                 : QSize(220, 200);
        QCOMPARE(chapter_page::readerEditorMoreMenuGeometry(QSize(1000, 800), anchor, menu), expected);
    }

    void theWorkspaceReachesTheChapterTools() {
        PageSpace fixture;
        desktop::DesktopWritingModeController controller;
        // Provided on the window before the page is opened in it, so that the page can find the
        // controller and register its tools.
        desktop::DesktopWritingModeController::provide(&fixture.window, &controller);
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        fixture.open(fixture.arguments(id));
        QTRY_COMPARE(controller.chapterToolsOwner(), fixture.page.data());
        // The workspace shows the page's drawer as its chapter info panel.
        std::unique_ptr<QWidget> panel(controller.buildChapterInfoPanel(nullptr));
        QVERIFY(panel != nullptr);

        // The rail's annotations and search open the drawer over the page, also after a chapter switch.
        using Tool = desktop::DesktopWritingModeController::ChapterTool;
        const QString next = fixture.space.addChapter(QStringLiteral("二"), QStringLiteral("承"));
        for (const QString& chapter : {id, next}) {
            // The first chapter is already open, so only the second round switches. The same page
            // stays the owner across the switch, and its drawers must then carry the new chapter
            // id.
            if (chapter != id) fixture.page->setArguments(fixture.arguments(chapter));
            QCOMPARE(controller.chapterToolsOwner(), fixture.page.data());
            for (const auto& [tool, tab] : {std::pair{Tool::annotations, chapter_page::kDrawerAnnotationsTab},
                                            std::pair{Tool::search, chapter_page::kDrawerSearchTab}}) {
                QVERIFY(controller.offersChapterTool(tool));
                controller.openChapterTool(tool);
                QTRY_VERIFY(fixture.page->modalDrawer() != nullptr);
                QCOMPARE(fixture.page->modalDrawer()->findChild<chapter_page::ReaderEditorDrawerPanel*>()->params().chapterId,
                         chapter);
                QCOMPARE(fixture.page->modalDrawer()->findChild<chapter_page::ReaderEditorDrawerPanel*>()->params().initialTab,
                         int(tab));
                fixture.page->modalDrawer()->close();
                // Waits until the drawer is really gone. Otherwise the check at the top of the
                // next round could be met by the old drawer, still showing the previous tab.
                QTRY_VERIFY(fixture.page->modalDrawer() == nullptr);
            }
        }

        // Another owner cannot take the page's tools back.
        QObject stranger;
        // Only the registered owner can withdraw the tools, so a page that goes away late cannot
        // strip them from the one that took over.
        controller.unregisterChapterTools(&stranger);
        QCOMPARE(controller.chapterToolsOwner(), fixture.page.data());

        controller.requestChapterMoreActions(std::nullopt);
        QTRY_VERIFY(openMoreMenu() != nullptr);
        QMenu* menu = openMoreMenu();
        QVERIFY(menu->width() >= chapter_page::kReaderEditorMoreMenuMinWidth);
        // Without an anchor the menu sits in the window's bottom-right corner.
        const QRect inWindow(fixture.window.mapFromGlobal(menu->pos()), menu->size());
        // QRect::right() is x + width - 1. In a window 1000 wide the bound is 1000 - 52 - 26 =
        // 922, and a menu that ends there has right() at 921.
        QVERIFY2(inWindow.right() <= fixture.window.width() - 52 - 26, qPrintable(QString::number(inWindow.right())));
        // bottom() is one less than y + height, hence the + 1 to compare with the window's height.
        QCOMPARE(inWindow.bottom() + 1, fixture.window.height());
        menu->close();
        QTRY_VERIFY(openMoreMenu() == nullptr);

        // Leaving desktop mode takes them back.
        chapter_page::LibraryChapterEditorPageArguments arguments = fixture.arguments(id);
        arguments.desktopMode = false;
        fixture.page->setArguments(arguments);
        // Checked without polling: the tools have to be given back by the time setArguments()
        // returns.
        QCOMPARE(controller.chapterToolsOwner(), nullptr);
        QVERIFY(!fixture.page->desktopHeader());
        // Outside desktop mode the call finishes without opening a menu, so no task is left
        // waiting for a choice.
        run(fixture.page->openDesktopChapterMoreActions(std::nullopt));
        QVERIFY(openMoreMenu() == nullptr);
    }

    // Switching work tabs hides one kept page and shows the other: the shown one lends the tools.
    void theShownPageOfATabSwitchLendsTheTools() {
        desktop::DesktopWritingModeController controller;
        PageSpace first;
        PageSpace second;
        desktop::DesktopWritingModeController::provide(&first.window, &controller);
        desktop::DesktopWritingModeController::provide(&second.window, &controller);
        first.open(first.arguments(first.space.addChapter(QStringLiteral("一"), QStringLiteral("起"))));
        QTRY_COMPARE(controller.chapterToolsOwner(), first.page.data());
        // The page opened last takes over the tools, although the first one is still alive and
        // visible in its own window.
        second.open(second.arguments(second.space.addChapter(QStringLiteral("一"), QStringLiteral("承"))));
        QTRY_COMPARE(controller.chapterToolsOwner(), second.page.data());

        second.page->hide();
        // The first page was visible all along in its own window, and show() does nothing to a
        // visible widget. Hiding it first makes the next line a real change from hidden to shown.
        first.page->hide();
        first.page->show();
        QTRY_COMPARE(controller.chapterToolsOwner(), first.page.data());
        QVERIFY(controller.offersChapterTool(desktop::DesktopWritingModeController::ChapterTool::search));
    }

    void aChosenEntryRunsItsAction() {
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.waitForEditor());
        // The anchor is in global coordinates, and its size is empty because only the point
        // matters here. The task is kept because it cannot finish before an entry is chosen.
        QCoro::Task<void> opening = fixture.page->openDesktopChapterMoreActions(
            QRect(fixture.window.mapToGlobal(QPoint(600, 100)), QSize()));
        QTRY_VERIFY(openMoreMenu() != nullptr);
        QMenu* menu = openMoreMenu();
        // The same rule as in the geometry test, now with the real menu's width, which depends on
        // fonts and labels.
        QCOMPARE(menu->pos(), fixture.window.mapToGlobal(QPoint(600 - 26 - menu->width(), 100)));
        const QList<QAction*> actions = menu->actions();
        // Each entry carries its action as an int, so it is found without relying on its
        // translated text or its position.
        const auto exportText = std::find_if(actions.begin(), actions.end(), [](QAction* action) {
            return ReaderEditorMoreAction(action->data().toInt()) == ReaderEditorMoreAction::exportText;
        });
        QVERIFY(exportText != actions.end());
        menu->setActiveAction(*exportText);
        QTest::keyClick(menu, Qt::Key_Return);
        // The menu's task ends once the action has been started. It does not wait for the export
        // popover, which is still open when it is checked below.
        QTRY_VERIFY(opening.isReady());
        QTRY_VERIFY(fixture.openPanel() != nullptr);
        QCOMPARE(fixture.openPanel()->objectName(), QStringLiteral("appPopover"));
    }

    // ---- the panel sheet presenter

    void theDesktopDialogIsBounded_data() {
        QTest::addColumn<std::optional<double>>("factor");
        QTest::addColumn<double>("expectedFactor");
        // In the fixture's window, 700 high, the default allows a card of 546 and the given factor
        // one of 350.
        QTest::newRow("default") << std::optional<double>() << 0.78;
        QTest::newRow("given") << std::optional<double>(0.5) << 0.5;
    }
    void theDesktopDialogIsBounded() {
        QFETCH(std::optional<double>, factor);
        QFETCH(double, expectedFactor);
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.waitForEditor());
        fixture.page->content()->shell()->view().setFocus();
        // Focus has to be in the editor first, or the later check that the editor lost it would
        // pass without proving anything.
        QTRY_VERIFY(fixture.page->isEditorFocused());

        QCoro::Task<std::optional<QVariant>> showing = fixture.page->showReaderEditorPanelSheet(
            [](app::AppPanel&) -> QWidget* {
                auto* tall = new QWidget;
                // Wants more than the dialog may take in both directions, 900 against 560 in width
                // and 2000 against the height limit, so the bounds have to do their work.
                tall->setMinimumSize(900, 2000);
                tall->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
                return tall;
            },
            {.maxHeightFactor = factor});
        // Read without polling: the dialog is already up when the call hands back its pending
        // task.
        app::AppPanelLayer* layer = fixture.openPanel();
        QVERIFY(layer != nullptr);
        QCOMPARE(layer->objectName(), QStringLiteral("desktop-chapter-options-dialog"));
        QVERIFY(layer->card()->width() <= 560);
        QVERIFY(layer->card()->height() <= int(fixture.window.height() * expectedFactor));
        // The editor let go of the keyboard before the dialog opened.
        QTRY_VERIFY(!fixture.page->isEditorFocused());
        // The card wears the page's reading palette.
        QCOMPARE(layer->card()->palette().color(QPalette::Window), fixture.page->resolvePalette().surface);

        layer->dismiss();
        QTRY_VERIFY(showing.isReady());
        // Dismissing the dialog gives no value, which differs from a panel closed with a result.
        // The task is moved into run() because it cannot be copied.
        QVERIFY(!run(std::move(showing)).has_value());
    }

    // ---- renaming from the header

    void theHeaderRenamesTheChapter() {
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.waitForEditor());
        QVERIFY(fixture.page->desktopHeader());
        QCOMPARE(fixture.page->desktopHeader()->objectName(), QStringLiteral("desktop-editor-header-w-") + id);
        // Leaves an unsaved edit behind, so the stored text below shows whether the rename saved
        // it. The new title is padded to show that it is trimmed before it is kept.
        fixture.type(QStringLiteral("甲"));
        QVERIFY(run(fixture.page->renameDesktopChapterTitle(QStringLiteral("  新名  "))));
        QCOMPARE(fixture.page->chapterTitle(), QStringLiteral("新名"));
        // Read back from the library, since chapterTitle() alone would not prove that the new
        // title was stored.
        QCOMPARE(run(fixture.space.workspace->getChapter(id))->title, QStringLiteral("新名"));
        // The flush came first: the typed text is stored.
        QCOMPARE(fixture.space.stored(id).trimmed(), QStringLiteral("起甲"));
        // Blank titles rename nothing.
        QVERIFY(!run(fixture.page->renameDesktopChapterTitle(QStringLiteral("   "))));
    }

    void aRenameWhoseSaveFailsShowsWhy() {
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.waitForEditor());
        // Set only once the editor is up, so that loading is over and the failure hits the save
        // that the rename starts.
        fixture.space.store->failWrites = true;
        fixture.type(QStringLiteral("甲"));
        QCoro::Task<bool> renaming = fixture.page->renameDesktopChapterTitle(QStringLiteral("新名"));
        // The comma expression moves the hand-driven time by 100 ms at each poll and yields false,
        // so polling goes on. Without it, a save waiting on that time would never get to give up
        // and the rename would stay pending.
        QTRY_VERIFY(renaming.isReady() || (fixture.space.time.advance(100), false));
        QVERIFY(!run(std::move(renaming)));
        // The text is saved before the title is written, so a failed save leaves the old title in
        // the library.
        QCOMPARE(run(fixture.space.workspace->getChapter(id))->title, QStringLiteral("一"));
        const QStringList errors = fixture.toasts(app::ToastKind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.front().startsWith(QStringLiteral("重命名章节失败：")), qPrintable(errors.front()));
        // The reason the save failed follows.
        QVERIFY2(errors.front().endsWith(QStringLiteral("disk refused")), qPrintable(errors.front()));
    }

    // ---- version history

    void aChosenVersionIsRestoredAfterItsPreview_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("restore") << true;
        QTest::newRow("cancel") << false;
    }
    void aChosenVersionIsRestoredAfterItsPreview() {
        QFETCH(bool, confirm);
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("现在"));
        // Stored before the page opens and with a text unlike the current one, so the chapter's
        // final text tells which version won.
        run(fixture.space.workspace->saveChapterSnapshot(id, QStringLiteral("从前"), QStringLiteral("autosave")));
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.waitForEditor());

        QCoro::Task<void> flow = fixture.page->showHistoryVersionsSheet();
        QVERIFY(chooseFirstVersion(fixture));
        QPushButton* button = nullptr;
        const QString name = confirm ? QStringLiteral("reader-editor-history-restore")
                                     : QStringLiteral("reader-editor-history-cancel");
        // The lookup is part of the condition because the button exists only once the preview is
        // up, and each poll must search again.
        QTRY_VERIFY((button = fixture.window.findChild<QPushButton*>(name)) != nullptr && button->isVisible());
        button->click();
        QTRY_VERIFY(flow.isReady());
        // A restore changes the document through the editor, so the save has to settle before the
        // stored text is read. On cancel the stored text must still be 现在.
        QVERIFY(fixture.settle());
        QCOMPARE(fixture.space.stored(id).trimmed(), confirm ? QStringLiteral("从前") : QStringLiteral("现在"));
        const QString success = l10n::AppLocalizations::of().editorVersionHistoryRestoreSuccess();
        QTRY_COMPARE(fixture.toasts(app::ToastKind::Info).contains(success), confirm);

        // The restore kept what it replaced, listed the next time.
        const chapter_page::ReaderEditorSnapshotHistoryBundle bundle =
            run(chapter_page::loadSnapshotHistoryBundle(fixture.space.workspace, id));
        QStringList reasons;
        for (const chapter_page::ReaderEditorSnapshotItem& item : bundle.items) reasons << item.version.reason;
        // Only a confirmed restore adds the before_restore version; backing out of the preview
        // must leave no trace in the history.
        QCOMPARE(reasons.contains(QStringLiteral("before_restore")), confirm);
    }

    void anEmptyVersionIsNotPreviewed() {
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("现在"));
        // The version has no text but is listed all the same, so it can be clicked. The flow must
        // then end by itself with a toast, as there is no preview to answer.
        run(fixture.space.workspace->saveChapterSnapshot(id, QString(), QStringLiteral("autosave")));
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.waitForEditor());
        QCoro::Task<void> flow = fixture.page->showHistoryVersionsSheet();
        QVERIFY(chooseFirstVersion(fixture));
        QTRY_VERIFY(flow.isReady());
        QVERIFY(!fixture.window.findChild<QWidget*>(QStringLiteral("reader-editor-history-preview")));
        QTRY_VERIFY(fixture.toasts(app::ToastKind::Info)
                        .contains(l10n::AppLocalizations::of().editorVersionHistoryRestoreFailed()));
    }

    // ---- chapter summary and title sheets

    void theSummarySheetReloadsOnlyAfterAChange_data() {
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("prose");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("nothing changed") << false << false << QStringList{"detail"} << false;
        QTest::newRow("summary saved") << true << false << QStringList{"detail"} << true;
        // The entry ends in "prose:" because the chapter id is known only when the test runs; it
        // is appended before the comparison.
        QTest::newRow("prose asked for") << true << true << QStringList{"detail", "prose:"} << true;
    }
    void theSummarySheetReloadsOnlyAfterAChange() {
        QFETCH(bool, change);
        QFETCH(bool, prose);
        QFETCH(QStringList, opened);
        QFETCH(bool, reloaded);
        PageSpace fixture;
        FakeSheets sheets;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        fixture.open(fixture.arguments(id), nullptr, [&](chapter_page::LibraryChapterEditorPageServices& services) {
            sheets.install(services);
        });
        QVERIFY(fixture.waitForEditor());
        QVERIFY(fixture.page->offersChapterSummary());
        // Leaves something unsaved, so that the flush before the sheet can be seen in the stored
        // text.
        fixture.type(QStringLiteral("甲"));
        // A reload is seen by the content object being replaced. The QPointer turns null when the
        // old one is deleted, so a new object that lands on the same address cannot pass for it.
        const QPointer<chapter_page::ChapterEditorContent> before = fixture.page->content();

        QCoro::Task<void> flow = fixture.page->openChapterSummarySheet();
        QTRY_VERIFY(sheets.detail.has_value());
        // The detail sheet reads the chapter after the flush.
        QCOMPARE(fixture.space.stored(id).trimmed(), QStringLiteral("起甲"));
        QCOMPARE(sheets.detail->chapter->id, id);
        QVERIFY(!sheets.detail->showEditProseAction);
        QVERIFY(bool(sheets.detail->onGenerateTitle));
        // The change is reported while the detail sheet is still open. The page has to remember
        // it, since the reload belongs to the end of the whole flow.
        if (change) sheets.detail->onChanged();
        if (prose) sheets.detail->onOpenProseGeneration(id);
        Q_EMIT sheets.closeSheet();
        if (prose) {
            // The prose sheet must be open before the signal is sent again. An earlier emission
            // would find nobody waiting, and the flow would then never finish.
            QTRY_COMPARE(sheets.opened.size(), 2);
            QVERIFY(!flow.isReady());
            // Reloaded only once the prose sheet closed.
            QCOMPARE(fixture.page->content(), before.data());
            Q_EMIT sheets.closeSheet();
        }
        QTRY_VERIFY(flow.isReady());
        if (prose) opened[1] += id;
        QCOMPARE(sheets.opened, opened);
        QCOMPARE(fixture.page->content() != before.data(), reloaded);
        // After a reload the new content has to reach a working editor as well. Without one this
        // holds at once.
        QVERIFY(fixture.waitForEditor());
    }

    void anAppliedTitleReachesTheEditor() {
        PageSpace fixture;
        FakeSheets sheets;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        fixture.open(fixture.arguments(id), nullptr, [&](chapter_page::LibraryChapterEditorPageServices& services) {
            sheets.install(services);
        });
        QVERIFY(fixture.waitForEditor());
        QCoro::Task<void> flow = fixture.page->openTitleGenerationSheet();
        QTRY_VERIFY(sheets.titleContent);
        app::AppPanelLayer* layer = fixture.openPanel();
        QVERIFY(layer);
        QCOMPARE(layer->options().contentKey, QStringLiteral("chapter-title-generation-sheet"));
        QCOMPARE(layer->options().maxWidth, 620.0);
        // Equal fractions fix the panel's height, so it does not grow or shrink with its content.
        QCOMPARE(layer->options().minHeightFraction, layer->options().maxHeightFraction);
        // Applying and closing are separate steps: the callback delivers the title, and closing
        // the panel lets the flow finish. The fake content does both by hand, as no real sheet is
        // there to do it.
        sheets.applyTitle(QStringLiteral("好名字"));
        sheets.titlePanel->close(QStringLiteral("好名字"));
        QTRY_VERIFY(flow.isReady());
        QCOMPARE(fixture.page->chapterTitle(), QStringLiteral("好名字"));
    }

    void withoutADetailSheetThereIsNoSummary() {
        PageSpace fixture;
        desktop::DesktopWritingModeController controller;
        desktop::DesktopWritingModeController::provide(&fixture.window, &controller);
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        fixture.open(fixture.arguments(id));
        QVERIFY(!fixture.page->offersChapterSummary());
        // No detail hook was installed, so the call has to finish by itself and leave no panel
        // behind, even when it is made directly and not through an offered entry.
        run(fixture.page->openChapterSummarySheet());
        QVERIFY(!fixture.openPanel());
    }
};

QUILLORY_TEST_CLASS(ChapterEditorPageToolsTest)
#include "chapter_editor_page_tools_test.moc"

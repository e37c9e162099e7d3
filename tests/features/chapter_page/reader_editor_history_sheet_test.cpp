/*
 * Tests the version history list and the version preview by opening them as real panels in a shown
 * window. HistorySheetScreen supplies the English texts, the window and the calls that open a
 * sheet. Loader coroutines feed the list with versions that are ready, fail, or wait for a gate.
 * Opening a panel returns a task that ends when the panel closes, and closedWith turns it into the
 * result: empty after a dismissal, the clicked version from the list, or true or false from the
 * preview. A test must therefore close the panel before it calls closedWith.
 */
#include "test_registry.h"

#include "product_look.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_locations.h"

#include "core/app_error.h"
#include "core/shared_completion.h"
#include "features/chapter_page/presentation/reader_editor_history_list.h"
#include "features/chapter_page/presentation/reader_editor_history_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shell/app_panel.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <optional>

using namespace quillory;
using chapter_page::ReaderEditorHistoryPreviewSheet;
using chapter_page::ReaderEditorHistorySheet;
using chapter_page::ReaderEditorHistoryListModel;
using chapter_page::ReaderEditorHistoryRowDelegate;
using chapter_page::ReaderEditorSnapshotHistoryBundle;
using chapter_page::ReaderEditorSnapshotItem;

namespace history_sheet_test {

// A QCoro task starts running at once and nothing here suspends, so the task is already finished
// when returned. Tests such as tileShowsTheVersion rely on this and read the list straight after
// opening.
QCoro::Task<ReaderEditorSnapshotHistoryBundle> readyHistory(ReaderEditorSnapshotHistoryBundle bundle) {
    co_return bundle;
}

QCoro::Task<ReaderEditorSnapshotHistoryBundle> failingHistory() {
    throw StateError(QStringLiteral("snapshot file unreadable"));
    // This line is never reached, but it makes the function a coroutine. The exception is
    // therefore kept in the task and thrown where the result is awaited, not where the loader is
    // called.
    co_return {};
}

// Stays suspended until the test calls finish on the gate. Both parameters are taken by value, so
// the coroutine keeps the gate and the versions alive even if the caller lets go of them.
QCoro::Task<ReaderEditorSnapshotHistoryBundle> heldHistory(std::shared_ptr<SharedCompletion> gate,
                                                           ReaderEditorSnapshotHistoryBundle bundle) {
    co_await gate->wait();
    co_return bundle;
}

// The time is built in the machine's own zone, so expected texts such as "2025-11-03 21:45" hold
// wherever the tests run.
qint64 localTime(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime).toMSecsSinceEpoch();
}

ReaderEditorSnapshotItem historyItem(const QString& id, const QString& reason, qint64 at, const QString& preview) {
    return {.version = {.snapshotId = id, .contentHash = QStringLiteral("hash-") + id, .reason = reason, .createdAt = at},
            .preview = preview};
}

// Tests rely on this order, newest first. Row 0 has a short preview, row 1 one long enough to be
// cut, and row 2 none, so its subtitle falls back to the reason. Repeated calls give equal items,
// which lets a result be compared with a fresh bundle.
ReaderEditorSnapshotHistoryBundle threeVersions() {
    return {.retentionCount = 5,
            .items = {historyItem(QStringLiteral("s3"), QStringLiteral("idle_checkpoint"), localTime(2025, 11, 3, 21, 45),
                                  QStringLiteral("# 第三章 The lighthouse keeper")),
                      historyItem(QStringLiteral("s2"), QStringLiteral("before_import"), localTime(2025, 11, 2, 9, 5),
                                  QStringLiteral("The harbour was quiet that morning, and the fishing boats rocked "
                                                 "against their ropes while the gulls circled overhead, crying for "
                                                 "scraps that nobody had thrown yet. She walked along the pier.")),
                      historyItem(QStringLiteral("s1"), QStringLiteral("autosave"), localTime(2025, 11, 1, 8, 0),
                                  QString())}};
}

// A shown window with English texts, where the sheets open as panels.
class HistorySheetScreen {
public:
    // The language is written before initialize and installed before a sheet is built, so the
    // sheets come up in English. The window is shown because the tests check visibility and send
    // mouse clicks.
    HistorySheetScreen() : scope_(preferences_, l10n::QuilloryAssetLoader(test::sourceAssetFolder())) {
        preferences_.writeString(l10n::LocalizationScope::preferenceKey(), QStringLiteral("en"));
        scope_.initialize();
        scope_.install();
        window.resize(760, 700);
        window.show();
    }

    QCoro::Task<std::optional<QVariant>> open(std::function<QWidget*(app::AppPanel&)> content) {
        app::AppPanelOptions options;
        options.name = QStringLiteral("history-test-panel");
        options.maxWidth = 560;
        options.maxHeightFraction = 0.78;
        return app::AppPanel::open(&window, std::move(options), std::move(content));
    }
    QCoro::Task<std::optional<QVariant>> openList(chapter_page::ReaderEditorSnapshotHistoryLoader loader) {
        // The builder captures a copy of the colours and no pointer to this object. A change to
        // colors therefore only affects sheets opened later.
        const controls::SharedPanelColors shown = colors;
        return open([shown, loader](app::AppPanel& panel) -> QWidget* {
            return new ReaderEditorHistorySheet(shown, loader, panel);
        });
    }
    QCoro::Task<std::optional<QVariant>> openPreview(ReaderEditorSnapshotItem item, QString markdown) {
        const controls::SharedPanelColors shown = colors;
        return open([shown, item, markdown](app::AppPanel& panel) -> QWidget* {
            return new ReaderEditorHistoryPreviewSheet(shown, item, markdown, panel);
        });
    }

    // These lookups search the window afresh on each call and give null once the sheet or layer
    // has been deleted. Tests use that to see when a closed panel is really gone.
    ReaderEditorHistorySheet* list() const { return window.findChild<ReaderEditorHistorySheet*>(); }
    ReaderEditorHistoryPreviewSheet* preview() const { return window.findChild<ReaderEditorHistoryPreviewSheet*>(); }
    QString labelText(const QString& name) const {
        const auto* label = window.findChild<QLabel*>(name);
        // A missing label gives a text that fails the comparison readably instead of a crash on a
        // null pointer.
        return label == nullptr ? QStringLiteral("<none>") : label->text();
    }
    app::AppPanelLayer* layer() const { return window.findChild<app::AppPanelLayer*>(); }

private:
    // The order of the members matters. scope_ is built from preferences_, and window is declared
    // later, so it is destroyed first and its sheets go while the texts still exist.
    platform::MemoryPreferenceStore preferences_;
    l10n::LocalizationScope scope_;

public:
    QWidget window;
    controls::SharedPanelColors colors{QColor(0xFFFFFF), QColor(0x1F1B16), QColor(0x6B645C), QColor(0x3A6EA5),
                                       QColor(0xC9C2B8)};
};

// Waits up to five seconds for the panel to close. If it is still open, the marker text is
// returned, which matches no expected result, and the unfinished task isn't handed to test::run. A
// finished task is moved out, so it can be collected only once.
std::optional<QVariant> closedWith(QCoro::Task<std::optional<QVariant>>& opened) {
    [[maybe_unused]] const bool closed = QTest::qWaitFor([&] { return opened.isReady(); }, 5000);
    if (!opened.isReady()) return QVariant(QStringLiteral("<still open>"));
    return test::run(std::move(opened));
}

}  // namespace history_sheet_test

using namespace history_sheet_test;

class ReaderEditorHistorySheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reasonLabels_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("english");
        QTest::newRow("idle checkpoint") << "idle_checkpoint" << "editorVersionReasonIdleCheckpoint"
                                         << "Pause checkpoint";
        QTest::newRow("before import") << "before_import" << "editorVersionReasonBeforeImport" << "Before import";
        QTest::newRow("before restore") << "before_restore" << "editorVersionReasonBeforeRestore" << "Before restore";
        QTest::newRow("autosave") << "autosave" << "editorVersionReasonAutosave" << "Autosave";
        QTest::newRow("unknown") << "manual" << "editorVersionReasonAutosave" << "Autosave";
        QTest::newRow("empty") << "" << "editorVersionReasonAutosave" << "Autosave";
    }
    void reasonLabels() {
        QFETCH(QString, reason);
        QFETCH(QString, key);
        QFETCH(QString, english);
        // This comparison runs before the screen installs English and checks which key is chosen.
        // The one after it checks the actual words. Unknown and empty reasons share the autosave
        // label.
        QCOMPARE(chapter_page::snapshotReasonLabel(reason), l10n::textOf(key));
        HistorySheetScreen screen;
        QCOMPARE(chapter_page::snapshotReasonLabel(reason), english);
    }

    // The first line is the time with zero-padded parts. The second is the preview, or the stored
    // reason when the preview is empty, and it is left out when blank or equal to the row's title.
    // Case counts: "autosave" is shown under the title "Autosave", while the reason "Autosave" is
    // dropped. A preview equal to the title isn't replaced by the reason.
    void subtitleTexts_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("preview") << "autosave" << "# Chapter one" << "2024-03-05 09:07\n# Chapter one";
        QTest::newRow("empty version shows the reason") << "autosave" << "" << "2024-03-05 09:07\nautosave";
        QTest::newRow("unknown reason") << "manual" << "" << "2024-03-05 09:07\nmanual";
        QTest::newRow("reason equal to the title") << "Autosave" << "" << "2024-03-05 09:07";
        QTest::newRow("preview equal to the title") << "before_import" << "Before import" << "2024-03-05 09:07";
        QTest::newRow("blank reason") << "  " << "" << "2024-03-05 09:07";
    }
    void subtitleTexts() {
        QFETCH(QString, reason);
        QFETCH(QString, preview);
        QFETCH(QString, subtitle);
        // The subtitle is compared with the title's text, so the English titles have to be
        // installed first.
        HistorySheetScreen screen;
        const ReaderEditorSnapshotItem item =
            historyItem(QStringLiteral("s"), reason, localTime(2024, 3, 5, 9, 7), preview);
        QCOMPARE(ReaderEditorHistoryListModel::subtitleText(item), subtitle);
    }

    // A failed load must look like an empty history. Its summary uses a retention of 0, while the
    // successful empty load keeps the 7 from its bundle.
    void emptyHistoryShowsTheEmptyCard_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("retention");
        QTest::newRow("no versions") << false << 7;
        QTest::newRow("loader failed") << true << 0;
    }
    void emptyHistoryShowsTheEmptyCard() {
        QFETCH(bool, fails);
        QFETCH(int, retention);
        HistorySheetScreen screen;
        chapter_page::ReaderEditorSnapshotHistoryLoader loader;
        if (fails) {
            loader = [] { return failingHistory(); };
        } else {
            loader = [] { return readyHistory({.retentionCount = 7, .items = {}}); };
        }
        QCoro::Task<std::optional<QVariant>> opened = screen.openList(loader);
        ReaderEditorHistorySheet* sheet = screen.list();
        QVERIFY(sheet != nullptr);
        QTRY_VERIFY(!sheet->isLoading());
        QCOMPARE(sheet->objectName(), QStringLiteral("reader-editor-history-sheet"));
        QCOMPARE(screen.labelText(QStringLiteral("reader-editor-history-title")), QStringLiteral("Version history"));
        QCOMPARE(sheet->summaryLabel()->text(),
                 l10n::AppLocalizations::of().settingsSnapshotRetentionSummary(retention));
        QVERIFY(sheet->list() == nullptr);
        QVERIFY(sheet->emptyCard() != nullptr);
        QVERIFY(sheet->emptyCard()->isVisible());
        QCOMPARE(screen.labelText(QStringLiteral("reader-editor-history-empty-text")),
                 l10n::AppLocalizations::of().editorVersionHistoryEmpty());
        QVERIFY(screen.window.findChild<controls::AppBusyIndicator*>() == nullptr);
        // Dismissing the layer ends the task without a value, so the result is an empty optional.
        QVERIFY(screen.layer()->dismiss());
        QCOMPARE(closedWith(opened), std::optional<QVariant>());
    }

    void progressUntilTheHistoryArrives() {
        HistorySheetScreen screen;
        // The loader shares this gate, so loading can't end before finish is called and the
        // loading view can be checked without a race.
        auto gate = std::make_shared<SharedCompletion>();
        QCoro::Task<std::optional<QVariant>> opened =
            screen.openList([gate] { return heldHistory(gate, threeVersions()); });
        ReaderEditorHistorySheet* sheet = screen.list();
        QVERIFY(sheet->isLoading());
        auto* busy = sheet->findChild<controls::AppBusyIndicator*>();
        QVERIFY(busy != nullptr);
        QVERIFY(busy->isVisible());
        QCOMPARE(sheet->findChild<QWidget*>(QStringLiteral("reader-editor-history-loading"))->height(),
                 ReaderEditorHistorySheet::kLoadingHeight);
        // The summary shows the retention count, which comes with the bundle, so there is no label
        // yet.
        QVERIFY(sheet->summaryLabel() == nullptr);
        gate->finish();
        QTRY_VERIFY(!sheet->isLoading());
        QVERIFY(sheet->findChild<controls::AppBusyIndicator*>() == nullptr);
        QVERIFY(sheet->emptyCard() == nullptr);
        QListView* list = sheet->list();
        QVERIFY(list != nullptr);
        QCOMPARE(list->objectName(), QStringLiteral("reader-editor-history-list"));
        QVERIFY(list->isVisible());
        // Checks the model against Qt's rules for item models and reports a breach as a test
        // failure.
        QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList ids;
        // A row's rectangle includes the gap under its card. The gap is taken off below, so a card
        // that ends exactly at the viewport's bottom edge still counts as in view.
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            ids << index.data(ReaderEditorHistoryListModel::kItemRole).value<ReaderEditorSnapshotItem>().version.snapshotId;
            // Every version's card in view without scrolling.
            QTRY_VERIFY(list->viewport()->rect().contains(
                list->visualRect(index).adjusted(0, 0, 0, -ReaderEditorHistoryRowDelegate::gapBelow(index))));
        }
        QCOMPARE(ids, (QStringList{QStringLiteral("s3"), QStringLiteral("s2"), QStringLiteral("s1")}));
        QCOMPARE(list->verticalScrollBar()->maximum(), 0);
        QVERIFY(screen.layer()->dismiss());
        QCOMPARE(closedWith(opened), std::optional<QVariant>());
    }

    void sheetGoneWhileLoading() {
        HistorySheetScreen screen;
        auto gate = std::make_shared<SharedCompletion>();
        QCoro::Task<std::optional<QVariant>> opened =
            screen.openList([gate] { return heldHistory(gate, threeVersions()); });
        // QPointer turns null when the sheet is deleted, so it can be held past the dismissal
        // without dangling.
        QPointer<ReaderEditorHistorySheet> sheet = screen.list();
        QVERIFY(screen.layer()->dismiss());
        QCOMPARE(closedWith(opened), std::optional<QVariant>());
        QTRY_VERIFY(sheet.isNull());
        // The load finishes only now, after its sheet has been deleted, so the resumed code must
        // not touch the sheet. processEvents gives queued work a chance to run within the test.
        gate->finish();
        QCoreApplication::processEvents();
        QVERIFY(screen.list() == nullptr);
    }

    void tileShowsTheVersion() {
        HistorySheetScreen screen;
        QCoro::Task<std::optional<QVariant>> opened = screen.openList([] { return readyHistory(threeVersions()); });
        QListView* list = screen.list()->list();
        QVERIFY(list != nullptr);
        const QAbstractItemModel* rows = list->model();
        QCOMPARE(rows->rowCount(), 3);
        const auto subtitle = [rows](int row) {
            return rows->index(row, 0).data(ReaderEditorHistoryListModel::kSubtitleRole).toString();
        };
        QCOMPARE(rows->index(0, 0).data().toString(), QStringLiteral("Pause checkpoint"));
        QVERIFY(ReaderEditorHistoryRowDelegate::titleFont(list->font()).bold());
        QCOMPARE(subtitle(0), QStringLiteral("2025-11-03 21:45\n# 第三章 The lighthouse keeper"));
        // Line breaks depend on font and width, so the delegate is given the list's own.
        QCOMPARE(ReaderEditorHistoryRowDelegate::subtitleLines(rows->index(0, 0), list->font(), list->viewport()->width()),
                 (QStringList{QStringLiteral("2025-11-03 21:45"), QStringLiteral("# 第三章 The lighthouse keeper")}));
        // The empty version reads with its stored reason.
        QCOMPARE(rows->index(2, 0).data().toString(), QStringLiteral("Autosave"));
        QCOMPARE(subtitle(2), QStringLiteral("2025-11-01 08:00\nautosave"));
        // The long preview stops at three lines, the last one cut.
        const QStringList lines =
            ReaderEditorHistoryRowDelegate::subtitleLines(rows->index(1, 0), list->font(), list->viewport()->width());
        // The date counts towards the limit of three, which leaves two lines for the long preview.
        // The last must end in U+2026, the ellipsis character, and a failure prints that line.
        QCOMPARE(lines.size(), ReaderEditorHistoryRowDelegate::kSubtitleLineLimit);
        QCOMPARE(lines.first(), QStringLiteral("2025-11-02 09:05"));
        QVERIFY2(lines.last().endsWith(QChar(0x2026)), qPrintable(lines.last()));
        QVERIFY(screen.layer()->dismiss());
        QCOMPARE(closedWith(opened), std::optional<QVariant>());
    }

    void clickingATileClosesWithItsItem_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("newest") << 0;
        QTest::newRow("empty version") << 2;
    }
    void clickingATileClosesWithItsItem() {
        QFETCH(int, index);
        HistorySheetScreen screen;
        QCoro::Task<std::optional<QVariant>> opened = screen.openList([] { return readyHistory(threeVersions()); });
        QListView* list = screen.list()->list();
        QVERIFY(list != nullptr);
        // A list view receives mouse events through its viewport, and visualRect uses viewport
        // coordinates, so the centre needs no conversion.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(index, 0)).center());
        const std::optional<QVariant> result = closedWith(opened);
        QVERIFY(result.has_value());
        // The marker text from closedWith fails this check, so a panel that stayed open is caught
        // here.
        QVERIFY(result->canConvert<ReaderEditorSnapshotItem>());
        // Row numbers match positions in the bundle: index 2 must give back "s1", the version
        // without a preview.
        QCOMPARE(result->value<ReaderEditorSnapshotItem>(), threeVersions().items[std::size_t(index)]);
    }

    // Both buttons close with a value. Cancelling gives false, which stays distinct from a
    // dismissal, where there is no value.
    void previewButtonsClose_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("restore");
        QTest::newRow("cancel") << "reader-editor-history-cancel" << false;
        QTest::newRow("restore") << "reader-editor-history-restore" << true;
    }
    void previewButtonsClose() {
        QFETCH(QString, button);
        QFETCH(bool, restore);
        HistorySheetScreen screen;
        const ReaderEditorSnapshotItem item = threeVersions().items[0];
        const QString markdown = QStringLiteral("# 第三章 The lighthouse keeper\n\nThe lamp turned all night.\n");
        QCoro::Task<std::optional<QVariant>> opened = screen.openPreview(item, markdown);
        ReaderEditorHistoryPreviewSheet* sheet = screen.preview();
        QVERIFY(sheet != nullptr);
        QCOMPARE(sheet->objectName(), QStringLiteral("reader-editor-history-preview"));
        QCOMPARE(screen.labelText(QStringLiteral("reader-editor-history-preview-title")),
                 l10n::textOf(QStringLiteral("editorVersionHistoryPreviewTitle")));
        QCOMPARE(screen.labelText(QStringLiteral("reader-editor-history-preview-time")),
                 QStringLiteral("2025-11-03 21:45"));
        QCOMPARE(screen.labelText(QStringLiteral("reader-editor-history-preview-hint")),
                 l10n::textOf(QStringLiteral("editorVersionHistoryPreviewHint")));
        // The preview shows the raw Markdown, so the "# " and the blank line must come through
        // unchanged.
        QCOMPARE(sheet->textView()->toPlainText(), markdown);
        QVERIFY(sheet->textView()->isReadOnly());
        QVERIFY(sheet->textView()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        QCOMPARE(sheet->textView()->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        QCOMPARE(sheet->cancelButton()->text(), l10n::AppLocalizations::of().cancel());
        QCOMPARE(sheet->cancelButton()->property("appButton").toString(), QStringLiteral("outlined"));
        QCOMPARE(sheet->restoreButton()->text(), QStringLiteral("Restore this version"));
        // Equal y values put the buttons on one row, and the next check puts cancel to the left of
        // restore.
        QCOMPARE(sheet->cancelButton()->y(), sheet->restoreButton()->y());
        QVERIFY(sheet->cancelButton()->x() < sheet->restoreButton()->x());
        QTest::mouseClick(screen.window.findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(closedWith(opened), std::optional<QVariant>(QVariant(restore)));
    }

    // Pictures of both sheets in the product's look, for a person to check.
    void rendersInTheProductLook() {
        const test::ScopedProductLook look;
        HistorySheetScreen screen;
        // This has to happen before a sheet opens, as the colours are copied at that moment.
        screen.colors = controls::SharedPanelColors::fromTheme(*appearance::AppTheme::current());
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));

        QCoro::Task<std::optional<QVariant>> list = screen.openList([] { return readyHistory(threeVersions()); });
        QTRY_VERIFY(screen.list() != nullptr && !screen.list()->isLoading());
        QCoreApplication::processEvents();
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(screen.window, QStringLiteral("library/version-history-sheet"))));
        QVERIFY(screen.layer()->dismiss());
        QCOMPARE(closedWith(list), std::optional<QVariant>());
        // The old layer must be gone before the next sheet opens. list() and layer() return the
        // first match in the window, which could otherwise be the closed one.
        QTRY_VERIFY(screen.layer() == nullptr);

        // The failing loader leads to the same card as an empty history, so it serves for this
        // picture.
        QCoro::Task<std::optional<QVariant>> empty = screen.openList([] { return failingHistory(); });
        QTRY_VERIFY(screen.list() != nullptr && !screen.list()->isLoading());
        QCoreApplication::processEvents();
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(screen.window, QStringLiteral("library/version-history-empty"))));
        QVERIFY(screen.layer()->dismiss());
        QCOMPARE(closedWith(empty), std::optional<QVariant>());
        QTRY_VERIFY(screen.layer() == nullptr);

        // Forty paragraphs make the text longer than the window is high, so the picture shows how
        // the preview copes with more than fits.
        QString markdown = QStringLiteral("# 第三章 The lighthouse keeper\n\n");
        for (int i = 1; i <= 40; ++i) {
            markdown += QStringLiteral("Paragraph %1: the lamp turned all night, and the keeper counted the ships "
                                       "that passed the point.\n\n")
                            .arg(i);
        }
        QCoro::Task<std::optional<QVariant>> preview = screen.openPreview(threeVersions().items[0], markdown);
        QCoreApplication::processEvents();
        const QStringList illegible = test::illegibleButtons(*screen.layer());
        // An empty list passes; otherwise its entries are printed one per line as the failure
        // message.
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        QVERIFY(QFileInfo::exists(
            test::saveProductScreenshot(screen.window, QStringLiteral("library/version-history-preview"))));
        // Cancel closes the panel with false, so its task has ended before the screen goes out of
        // scope.
        screen.preview()->cancelButton()->click();
        QCOMPARE(closedWith(preview), std::optional<QVariant>(QVariant(false)));
    }
};

QUILLORY_TEST_CLASS(ReaderEditorHistorySheetTest)
#include "reader_editor_history_sheet_test.moc"

// The data tiles of the settings page, driven through their rows: what a
// cancelled dialog, a dismissed preview and a bad package show and leave,
// the wipe dialog's acknowledgement, and pictures of the sheets.

#include "test_registry.h"

#include "data_management_space.h"
#include "open_panel.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "settings_page_fixture.h"

#include "features/settings/presentation/settings_data_tiles.h"
#include "l10n/localized_text.h"
#include "shell/app_panel.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using namespace quillory;
using namespace quillory::settings;
using namespace quillory::settings::test;

namespace {

// Answers with what the test sets and records the calls.
class RecordingDataManagement final : public DataManagementService {
public:
    // A QCoro task starts running as soon as it is called, so the entry is in the log before the
    // caller awaits the result.
    QCoro::Task<DataBackupResult> backupWorks(QString folder) override {
        calls << QStringLiteral("backup:") + folder;
        co_return DataBackupResult{folder + QStringLiteral("/p.qnbackup"), 3};
    }
    QCoro::Task<DataBackupResult> createTemporaryBackupPackage() override {
        calls << QStringLiteral("temporary");
        co_return DataBackupResult{QStringLiteral("/tmp/p.qnbackup"), 3};
    }
    QCoro::Task<DataRestorePreview> previewRestore(QString path) override {
        calls << QStringLiteral("preview:") + path;
        // Works on a copy so that the preset preview stays as the test left it, and puts in the
        // path that was asked for, as the page expects the answer to match its file.
        DataRestorePreview answer = preview;
        answer.packagePath = path;
        co_return answer;
    }
    QCoro::Task<void> restoreWorks(QString path) override {
        calls << QStringLiteral("restore:") + path;
        co_return;
    }
    // Leaves no entry in the log, so tests that compare the whole list are not disturbed when the
    // page looks up its folders.
    QCoro::Task<DataManagementLocationInfo> inspectLocations() override {
        co_return DataManagementLocationInfo{QStringLiteral("/home/author/.local/share/Quillory/nouvra_workspace"),
                                             QStringLiteral("/home/author/.cache/Quillory")};
    }
    QCoro::Task<DataCacheClearResult> clearCaches() override {
        calls << QStringLiteral("clear-cache");
        co_return DataCacheClearResult{4};
    }
    // The callback is ignored and nothing is deleted; the entry in the log is all that a test can
    // observe.
    QCoro::Task<void> clearAllLocalData(std::function<QCoro::Task<void>()>) override {
        calls << QStringLiteral("wipe");
        co_return;
    }

    // Has to be set before the restore tile is clicked, since it is copied when the preview is
    // requested.
    DataRestorePreview preview;
    QStringList calls;
};

// With warnings, the preview describes a device that already holds works, with two title conflicts
// and three warning codes. Without them, those fields keep their defaults. The date is fixed and
// agrees with the file name, so the pictures do not change from run to run.
DataRestorePreview dataTilesPreview(bool warnings) {
    DataRestorePreview preview;
    preview.packagePath = QStringLiteral("/home/author/Backups/quillory-works-backup-20260506-070809.qnbackup");
    preview.createdAt = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9, 10));
    preview.workCount = 12;
    preview.fileCount = 240;
    if (warnings) {
        preview.currentWorkCount = 4;
        preview.conflictCount = 2;
        preview.localWorkCount = 5;
        preview.warnings = QStringList{QStringLiteral("restore.replaces_current_works"),
                                       QStringLiteral("restore.same_title_conflicts"),
                                       QStringLiteral("restore.schema_mismatch")};
    }
    return preview;
}

// Clicks the middle of the widget, as a user would. On a null widget QVERIFY records the failure
// but returns from this helper alone, so the calling test goes on.
void dataTileClick(QWidget* widget) {
    QVERIFY(widget != nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Opens the workspace section with either the given service or the recording one. The service is
// set before open() so that the page is built with it. Both members exist by the time the
// constructor body runs, whatever their order. When a service is passed in, the recording one is
// not connected and its log stays empty.
struct DataTilesPage {
    explicit DataTilesPage(std::shared_ptr<DataManagementService> service = nullptr) {
        fixture.services.dataManagement = service ? std::move(service) : data;
        fixture.open(QStringLiteral("workspace"));
    }
    SettingsPageFixture fixture;
    std::shared_ptr<RecordingDataManagement> data = std::make_shared<RecordingDataManagement>();
};

}  // namespace

// Each slot opens a page of its own, so toasts and recorded calls start empty every time.
class SettingsDataTilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Both tiles start with a file dialog, and giving up there must look the same for either.
    void cancelledDialogsShowCancelled_data() {
        QTest::addColumn<QString>("tile");
        QTest::newRow("backup folder") << QStringLiteral("settings-data-backup");
        QTest::newRow("restore file") << QStringLiteral("settings-data-restore");
    }

    void cancelledDialogsShowCancelled() {
        QFETCH(QString, tile);
        // The fake dialogs are given no folder and no files, which stands for a cancelled dialog.
        // The page must then show one information toast and leave the service alone.
        DataTilesPage page;
        dataTileClick(page.fixture.find<QWidget>(tile));
        QTRY_COMPARE(page.fixture.toasts().size(), 1);
        QCOMPARE(page.fixture.toasts().front(),
                 std::make_pair(app::ToastKind::Info, l10n::textOf(QStringLiteral("settingsDataActionCancelled"))));
        QVERIFY(page.data->calls.isEmpty());
    }

    void aChosenFolderGetsThePackage() {
        DataTilesPage page;
        page.fixture.dialogs->folder = QStringLiteral("/backups");
        dataTileClick(page.fixture.find<QWidget>(QStringLiteral("settings-data-backup")));
        // The exact list shows that the folder was passed on unchanged and that the backup ran
        // once.
        QTRY_COMPARE(page.data->calls, QStringList{QStringLiteral("backup:/backups")});
        QTRY_COMPARE(page.fixture.toasts().size(), 1);
        QCOMPARE(page.fixture.toasts().front().first, app::ToastKind::Success);
    }

    void theWipeButtonFollowsTheBox() {
        DataTilesPage page;
        dataTileClick(page.fixture.find<QWidget>(QStringLiteral("settings-data-clear-data")));
        QPushButton* confirm = nullptr;
        // The dialog opens asynchronously. The lookup sits inside the macro so that each retry
        // searches again, and the last result stays in the variable for the lines below.
        QTRY_VERIFY((confirm = page.fixture.find<QPushButton>(QStringLiteral("settings-clear-data-confirm"))) != nullptr);
        auto* box = page.fixture.find<QCheckBox>(QStringLiteral("settings-clear-data-acknowledge"));
        QVERIFY(!confirm->isEnabled());
        // Ticked, cleared and ticked again: the button must follow the box each time and not stay
        // enabled after the first tick.
        box->click();
        QVERIFY(confirm->isEnabled());
        box->click();
        QVERIFY(!confirm->isEnabled());
        box->click();
        confirm->click();
        // One entry shows that the wipe ran once, and only after the confirmation.
        QTRY_COMPARE(page.data->calls, QStringList{QStringLiteral("wipe")});
    }

    void aDismissedPreviewRestoresNothing() {
        DataTilesPage page;
        page.data->preview = dataTilesPreview(true);
        page.fixture.dialogs->files = QStringList{QStringLiteral("/backups/p.qnbackup")};
        dataTileClick(page.fixture.find<QWidget>(QStringLiteral("settings-data-restore")));
        QPushButton* confirm = nullptr;
        QTRY_VERIFY((confirm = page.fixture.find<QPushButton>(QStringLiteral("settings-restore-confirm"))) != nullptr);
        // Works are here: the restore waits for the acknowledgement.
        QVERIFY(!confirm->isEnabled());
        // Dismissing the panel stands for an answer of no. The test waits until it is gone,
        // because the page learns of the answer only after that.
        quillory::test::openPanel(page.fixture.window)->dismiss();
        QTRY_VERIFY(quillory::test::openPanel(page.fixture.window) == nullptr);
        // The preview was read, but no "restore:" entry follows it.
        QCOMPARE(page.data->calls, QStringList{QStringLiteral("preview:/backups/p.qnbackup")});
        // The tiles take a new action again.
        QTRY_VERIFY(page.fixture.find<QWidget>(QStringLiteral("settings-data-restore"))->isEnabled());
    }

    // Uses the real service, because the recording one accepts any path. The space is declared
    // before the page and so is destroyed after it, which keeps the folder and the service alive
    // as long as the page needs them.
    void aNonZipFileShowsTheInvalidToast() {
        DataManagementSpace space;
        DataTilesPage page(space.service);
        const QString path = space.dir.filePath(QStringLiteral("notes.qnbackup"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("plain text");
        // Closing writes out the buffered text, so the service sees the full content when it opens
        // the file. The name has the right ending, so the refusal must rest on the content.
        file.close();
        page.fixture.dialogs->files = QStringList{path};
        dataTileClick(page.fixture.find<QWidget>(QStringLiteral("settings-data-restore")));
        QTRY_VERIFY(!page.fixture.toasts().isEmpty());
        QCOMPARE(page.fixture.toasts().back(),
                 std::make_pair(app::ToastKind::Error, l10n::textOf(QStringLiteral("settingsDataRestoreInvalidTitle"))));
        // A package that cannot be read must not get as far as the preview sheet.
        QVERIFY(quillory::test::openPanel(page.fixture.window) == nullptr);
    }

    void screenshotsOfTheDataSheets() {
        // The language and the look are set before the page is built and, being destroyed in
        // reverse order, are put back after it is gone.
        const quillory::test::ScopedLanguage texts(QStringLiteral("en"));
        const quillory::test::ScopedProductLook look;
        DataTilesPage page;
        quillory::test::saveProductScreenshot(page.fixture.window, QStringLiteral("settings/data-tiles"));
        for (const bool warnings : {true, false}) {
            // The sheet is opened directly, without the tile, so the preview can be chosen freely.
            // The task is kept because it completes only when the sheet is answered.
            QCoro::Task<bool> asking = showSettingsRestorePreviewSheet(page.fixture.page, dataTilesPreview(warnings));
            QTRY_VERIFY(page.fixture.find<QWidget>(QStringLiteral("settings-restore-preview")) != nullptr);
            quillory::test::saveProductScreenshot(
                page.fixture.window,
                warnings ? QStringLiteral("settings/restore-preview-warnings") : QStringLiteral("settings/restore-preview"));
            // The warnings block must be absent, not merely empty, when there is nothing to warn
            // about.
            QCOMPARE(page.fixture.find<QWidget>(QStringLiteral("settings-restore-warnings")) != nullptr, warnings);
            quillory::test::openPanel(page.fixture.window)->dismiss();
            // Waits for the first sheet to finish before the next pass opens another; otherwise
            // the lookup could find the old one and the picture would show the wrong state.
            QTRY_VERIFY(asking.isReady());
        }
        QCoro::Task<bool> confirming = confirmSettingsClearLocalData(page.fixture.page);
        QTRY_VERIFY(page.fixture.find<QWidget>(QStringLiteral("settings-clear-data-confirm")) != nullptr);
        quillory::test::saveProductScreenshot(page.fixture.window, QStringLiteral("settings/clear-data-dialog"));
        quillory::test::openPanel(page.fixture.window)->dismiss();
        QTRY_VERIFY(confirming.isReady());
        // This sheet is reached through its tile, and its paths come from the fixed answer of
        // inspectLocations(), so the picture does not depend on the machine.
        dataTileClick(page.fixture.find<QWidget>(QStringLiteral("settings-data-boundary")));
        QTRY_VERIFY(page.fixture.find<QWidget>(QStringLiteral("settings-boundary-cache-path")) != nullptr);
        quillory::test::saveProductScreenshot(page.fixture.window, QStringLiteral("settings/data-boundary-sheet"));
    }
};

QUILLORY_TEST_CLASS(SettingsDataTilesTest)
#include "settings_data_tiles_test.moc"

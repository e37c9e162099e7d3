/*
 * Checks how a restore through the guarded store interacts with the editor registry and with
 * backups taken meanwhile. The store, the registry and the backup repository are shared through
 * StoreFixture, so a test can take an archive, register an editor, or start a capture against the
 * same objects that the restore uses. One test expects a refusal that leaves rows and files alone,
 * and the other records the order in which guard, restore and capture finish.
 */
#include "task_runner.h"
#include "test_registry.h"

#include "portable_backup_fixture.h"

#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/cloud_backup/application/editor_guarded_cloud_archive_store.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::cloud_backup;
using quillory::test::run;

namespace editor_guarded_cloud_archive_store_test {

using namespace portable_backup_fixture;

// Members are built in declaration order: the repository takes its stores from files, and the
// store takes both pointers, so store must stay last.
struct StoreFixture {
    BackupFixture files;
    std::shared_ptr<PortableWorkBackupRepository> backups =
        std::make_shared<PortableWorkBackupRepository>(files.stories, files.faultyCovers);
    std::shared_ptr<CloudBackupEditorRegistry> editors = std::make_shared<CloudBackupEditorRegistry>();
    EditorGuardedCloudArchiveStore store{backups, editors};

    StoreFixture() { files.mentionBackgroundInDesign(); }
};

// The archive and guard are taken by value, so they live in the coroutine frame across the await;
// store and log are references and must outlive the task.
QCoro::Task<void> restoreAndLog(EditorGuardedCloudArchiveStore& store, PortableWorkBackupArchive archive,
                                CloudBackupLocalArchiveStore::RestoreGuard guard, QStringList& log) {
    co_await store.restore(std::move(archive), std::move(guard), kBackupWork);
    log << QStringLiteral("restored");
}

QCoro::Task<void> captureAndLog(PortableWorkBackupRepository& backups, QStringList& log) {
    co_await backups.createBackup(kBackupWork);
    log << QStringLiteral("captured");
}

}  // namespace editor_guarded_cloud_archive_store_test

using namespace editor_guarded_cloud_archive_store_test;

class EditorGuardedCloudArchiveStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openEditorRefusesTheRestore() {
        StoreFixture fixture;
        const PortableWorkBackupArchive archive = run(fixture.backups->createBackup(kBackupWork));
        fixture.editors->registerEditor(
            kBackupWork, []() -> QCoro::Task<void> { co_return; }, [] { return false; },
            [] { return std::optional<QString>(); }, [] { return CloudBackupEditorSaveStatus::clean; });
        const QString before = fixture.files.everything();
        QString code;
        try {
            run(fixture.store.restore(archive, [] {}, kBackupWork));
        } catch (const AppError& error) {
            // The message is compared here, not the code; if nothing is thrown the string stays
            // empty and the comparison below fails.
            code = error.message();
        }
        QCOMPARE(code, QStringLiteral("cloud_backup_close_editor_before_restore"));
        QVERIFY(!fixture.editors->isRestoring(kBackupWork));
        // The text from everything() does not cover the settings table, so it is checked
        // separately.
        QVERIFY(run(fixture.files.db->selectRows<database::AppSettingsEntry>()).empty());
        QCOMPARE(fixture.files.everything(), before);
    }

    void restoreHoldsTheWorkClosedAndCapturesWait() {
        StoreFixture fixture;
        const PortableWorkBackupArchive archive = run(fixture.backups->createBackup(kBackupWork));
        QSignalSpy changes(fixture.editors.get(), &CloudBackupEditorRegistry::changed);
        QStringList log;
        std::optional<QCoro::Task<void>> capture;
        const auto guard = [&] {
            log << (fixture.editors->isRestoring(kBackupWork) ? QStringLiteral("guard restoring")
                                                              : QStringLiteral("guard open"));
            // The guard runs more than once, but only its first call starts a capture, which
            // therefore begins in the middle of the restore.
            if (!capture) {
                capture.emplace(captureAndLog(*fixture.backups, log));
            }
        };
        run(restoreAndLog(fixture.store, archive, guard, log));
        // The restore returns after three entries; the capture's entry may need further turns of
        // the event loop.
        QTRY_COMPARE(log.size(), 4);
        QCOMPARE(log, (QStringList{QStringLiteral("guard restoring"), QStringLiteral("guard restoring"),
                                   QStringLiteral("restored"), QStringLiteral("captured")}));
        QCOMPARE(changes.size(), 2);
        QVERIFY(!fixture.editors->isRestoring(kBackupWork));
    }
};

QUILLORY_TEST_CLASS(EditorGuardedCloudArchiveStoreTest)
#include "editor_guarded_cloud_archive_store_test.moc"

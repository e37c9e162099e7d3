/*
 * Checks the export service, which captures a snapshot through a gateway, packs it into an
 * archive, saves that and accepts the result only with a complete and matching receipt, and then
 * the iOS gateway, which saves into the documents folder. The service tests use a ScriptedGateway
 * and a fixed clock, so file names are known in advance and captures and saves can be counted. The
 * iOS tests run the real gateway with HOME pointed at a temporary folder.
 */
#include "test_registry.h"

#include "features/migration/application/legacy_migration_export_service.h"
#include "features/migration/data/legacy_ios_local_storage.h"
#include "features/migration/data/legacy_ios_migration_gateway.h"
#include "features/migration/domain/legacy_errors.h"
#include "legacy_file_fixtures.h"
#include "scripted_legacy_gateway.h"
#include "task_runner.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace quillory;
using namespace quillory::migration;
using quillory::test::run;
using quillory::test::legacy_gateway::ScriptedGateway;
namespace files_fixtures = quillory::test::legacy_files;

namespace legacy_export_test {

// The clock given to the service. File names stop at whole seconds, so the 678 ms do not show:
// 03:04:05.678 becomes 030405.
const QDateTime kExportNow(QDate(2026, 1, 5), QTime(3, 4, 5, 678), QTimeZone::utc());

// Returned as a shared pointer so that a test can go on reading the saved bytes and counters after
// handing the gateway to a service.
std::shared_ptr<ScriptedGateway> gatewayWithBooks() {
    auto gateway = std::make_shared<ScriptedGateway>();
    gateway->snapshot = files_fixtures::envelopeOf(files_fixtures::twoWorkBooks());
    return gateway;
}

// The codec can be exchanged so that a test can set tighter limits; the clock is always
// kExportNow.
LegacyMigrationExportService serviceOver(std::shared_ptr<ScriptedGateway> gateway,
                                         LegacyBackupArchiveCodec codec = LegacyBackupArchiveCodec()) {
    return LegacyMigrationExportService(std::move(gateway), LegacySnapshotExtractor(), codec,
                                        [] { return kExportNow; });
}

// Sentence errors come back as their full text with the type name in front, other AppErrors as
// their bare code. Expected values therefore differ in form depending on which error a test
// provokes.
template <class Task>
QString exportFailureOf(Task task) {
    try {
        run(std::move(task));
    } catch (const LegacySentenceError& error) {
        return error.textForm();
    } catch (const AppError& error) {
        return error.code();
    }
    return QStringLiteral("<no failure>");
}

// HOME in a temporary folder while it lives, so the documents folder and the container are the test's.
class ScopedExportHome {
public:
    // HOME is read into previous_ before the body overwrites it. The setting applies to the whole
    // process, so an instance has to stay alive until the last path lookup of its test.
    ScopedExportHome() : previous_(qgetenv("HOME")) { qputenv("HOME", dir.path().toUtf8()); }
    ~ScopedExportHome() { qputenv("HOME", previous_); }
    // Declared before previous_ and so destroyed after it; the destructor body has put HOME back
    // by the time the folder is removed.
    QTemporaryDir dir;

private:
    QByteArray previous_;
};

}  // namespace legacy_export_test

using namespace legacy_export_test;

class LegacyMigrationExportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fileNames_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("name");
        QTest::newRow("2026") << QDateTime(QDate(2026, 1, 5), QTime(3, 4, 5), QTimeZone::utc())
                              << "quillory-legacy-20260105-030405.qnlegacy";
        // The year is written without padding while month and day keep two digits, so year 999
        // gives a seven-digit date.
        QTest::newRow("year 999") << QDateTime(QDate(999, 1, 5), QTime(3, 4, 5), QTimeZone::utc())
                                  << "quillory-legacy-9990105-030405.qnlegacy";
    }
    void fileNames() {
        QFETCH(QDateTime, time);
        QFETCH(QString, name);
        QCOMPARE(LegacyMigrationExportService::_buildFileName(time), name);
    }

    // The saved bytes are the archive that was read back, named after the clock.
    void exportsWhatReadsBack() {
        const auto gateway = gatewayWithBooks();
        LegacyMigrationExportService service = serviceOver(gateway);
        const LegacyMigrationDurableExport exported = run(service.exportToDownloads());
        QCOMPARE(exported.package.fileName, QStringLiteral("quillory-legacy-20260105-030405.qnlegacy"));
        QCOMPARE(gateway->savedArchive, exported.package.bytes);
        QCOMPARE(exported.receipt.displayName(), exported.package.fileName);
        // A fresh codec reads the package, so nothing remembered from the export can help. The
        // payload is then compared as compact JSON text with the extraction of the same books.
        const DecodedLegacyBackup decoded = LegacyBackupArchiveCodec().decode(exported.package.bytes);
        QCOMPARE(json::dumpCompact(decoded.payload),
                 files_fixtures::extractionOf(files_fixtures::twoWorkBooks()).encodePayload());
        QCOMPARE(decoded.manifest.source().platform(), LegacyBackupSourcePlatform::android);
    }

    // The two services have separate gateways, yet the second is refused while the first is held.
    // The guard is thus shared between service instances and not kept in each one.
    void twoExportsAtOnce() {
        const auto held = gatewayWithBooks();
        // Must be set before the export starts, so that it stops inside the capture with the guard
        // taken.
        held->holdCapture = std::make_shared<test::Latch>();
        LegacyMigrationExportService first = serviceOver(held);
        LegacyMigrationExportService second = serviceOver(gatewayWithBooks());
        QCoro::Task<LegacyMigrationDurableExport> running = first.exportToDownloads();
        QCOMPARE(exportFailureOf(second.exportToDownloads()),
                 QStringLiteral(
                     "LegacyMigrationExportException: A legacy migration operation is already pending."));
        held->holdCapture->release();
        QCOMPARE(run(std::move(running)).receipt.displayName(),
                 QStringLiteral("quillory-legacy-20260105-030405.qnlegacy"));
        // The guard is free again.
        QCOMPARE(run(second.exportToDownloads()).package.fileName,
                 QStringLiteral("quillory-legacy-20260105-030405.qnlegacy"));
    }

    void anArchiveThatDoesNotReadBackIsNotSaved() {
        const auto gateway = gatewayWithBooks();
        LegacyInputLimits limits;
        // 64 bytes are too few for the archive of two books, which makes the codec refuse it.
        limits.maxArchiveBytes = 64;
        LegacyMigrationExportService service = serviceOver(gateway, LegacyBackupArchiveCodec(limits));
        QVERIFY(exportFailureOf(service.exportToDownloads())
                    .startsWith(QStringLiteral("LegacyBackupCodecException: ")));
        // One capture and no save place the failure between the two: the archive is checked before
        // the gateway is asked to store it.
        QCOMPARE(gateway->captures, 1);
        QCOMPARE(gateway->saves, 0);
    }

    // Each row spoils one property of an otherwise acceptable receipt. A changed name has its own
    // message; a blank uri, a blank name and an unusable time share the one for an incomplete
    // receipt.
    void refusedReceipts_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("failure");
        const QString incomplete =
            QStringLiteral("LegacyMigrationExportException: Durable legacy backup receipt is incomplete.");
        QTest::newRow("renamed copy")
            << "rename"
            << "LegacyMigrationExportException: Saved legacy backup name does not match the "
               "generated package.";
        QTest::newRow("blank uri") << "blank uri" << incomplete;
        QTest::newRow("blank name") << "blank name" << incomplete;
        QTest::newRow("local time") << "local time" << incomplete;
        QTest::newRow("invalid time") << "invalid time" << incomplete;
    }
    void refusedReceipts() {
        QFETCH(QString, change);
        QFETCH(QString, failure);
        const auto gateway = gatewayWithBooks();
        if (change == u"rename")
            gateway->savedName = QStringLiteral("quillory-legacy-20260105-030405 (1).qnlegacy");
        // Whitespace alone counts as blank, so a plain test for an empty string would not be
        // enough to refuse this row.
        if (change == u"blank uri") gateway->uri = QStringLiteral(" \t");
        if (change == u"blank name") gateway->savedName = QStringLiteral(" ");
        // Date and time are valid here; the receipt is refused because its time is not given in
        // UTC.
        if (change == u"local time")
            gateway->savedAt = QDateTime(QDate(2026, 1, 5), QTime(3, 4, 5), Qt::LocalTime);
        if (change == u"invalid time") gateway->savedAt = QDateTime();
        LegacyMigrationExportService service = serviceOver(gateway);
        QCOMPARE(exportFailureOf(service.exportToDownloads()), failure);
    }

    // Both saves land on one file; the second receipt is the one returned.
    void iosSavesTwiceInOneSecond() {
        const ScopedExportHome home;
        int tick = 0;
        // Each reading of the clock moves it by 100 ms, giving 05.778 and 05.878, so both saves
        // fall into the same second. The receipts checked below also require that one save reads
        // the clock exactly once.
        LegacyIosMigrationGateway gateway([&tick] { return kExportNow.addMSecs(100 * ++tick); });
        const QString name = LegacyMigrationExportService::_buildFileName(kExportNow);
        const LegacyBackupDownloadsReceipt first = run(gateway.saveBackupToDownloads("first archive", name));
        const LegacyBackupDownloadsReceipt second =
            run(gateway.saveBackupToDownloads("second archive", name));
        const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                   .filePath(QStringLiteral("legacy_migration_exports"));
        // Confirms that the documents folder really follows the changed HOME, so the files land in
        // the temporary folder.
        QVERIFY(folder.startsWith(home.dir.path()));
        // Hidden files are listed too, so a leftover working file from either save would show up
        // beside the archive.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        QFile saved(QDir(folder).filePath(name));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("second archive"));
        QCOMPARE(second.uri(), QUrl::fromLocalFile(saved.fileName()).toString());
        QCOMPARE(second.displayName(), name);
        QCOMPARE(second.relativePath(), QStringLiteral("legacy_migration_exports/") + name);
        QCOMPARE(first.savedAtUtc(), kExportNow.addMSecs(100));
        QCOMPARE(second.savedAtUtc(), kExportNow.addMSecs(200));
    }

    // The fresh HOME holds no website data. Asking for identity evidence then gives a null result
    // without failing, whereas capturing a snapshot is an error with its own code.
    void iosUnreadableContainer() {
        const ScopedExportHome home;
        LegacyIosMigrationGateway gateway;
        QVERIFY(run(gateway.captureAmbrelIdentityEvidence()) == nullptr);
        QCOMPARE(exportFailureOf(gateway.captureSnapshot()), QStringLiteral("website_data_missing"));
    }

    void iosCapturesTheContainersSnapshot() {
        const ScopedExportHome home;
        // Places the database one folder below the website data root, so the gateway has to search
        // for it there.
        test::legacy::writeLocalStorage(QDir(test::legacy::websiteData(home.dir.path()))
                                            .filePath(QStringLiteral("a/localstorage.sqlite3")),
                                        {{QStringLiteral("KV_Books"), QStringLiteral("b1")}});
        LegacyIosMigrationGateway gateway;
        // Compares with the reader called directly on the same folder, so the gateway must pass
        // the envelope on unchanged.
        QCOMPARE(run(gateway.captureSnapshot()),
                 run(readLegacyIosLocalStorageSnapshotIn(home.dir.path())).envelopeJson);
        QCOMPARE(gateway.sourcePlatform(), LegacyBackupSourcePlatform::ios);
    }
};

QUILLORY_TEST_CLASS(LegacyMigrationExportTest)
#include "legacy_migration_export_test.moc"

/*
 * Captures the legacy snapshot, encodes it on a pool thread, checks that the archive decodes and
 * hands it to the gateway to save. `exportToDownloads` holds the program-wide guard around the
 * whole run, and `_buildPackage` does everything up to the save. An error at any step ends the
 * export, and nothing is saved unless the decode went through.
 */
#include "features/migration/application/legacy_migration_export_service.h"

#include "core/thread_pool_future.h"
#include "features/migration/domain/legacy_errors.h"

#include <QCoroFuture>

#include <QTimeZone>

namespace quillory::migration {
namespace {

// Program-wide: two services never export at once.
bool legacyExportPending = false;

// The flag is a plain bool, so guards have to be taken and released on one thread. A refused guard
// throws in its constructor and never runs the destructor, which leaves the running export's flag
// set.
class LegacyExportGuard {
public:
    LegacyExportGuard() {
        if (legacyExportPending) {
            throw LegacyMigrationExportException(
                QStringLiteral("A legacy migration operation is already pending."));
        }
        legacyExportPending = true;
    }
    LegacyExportGuard(const LegacyExportGuard&) = delete;
    LegacyExportGuard& operator=(const LegacyExportGuard&) = delete;
    ~LegacyExportGuard() { legacyExportPending = false; }
};

// Pads 7 to "07"; a longer number is not cut.
QString legacyExportTwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

QDateTime LegacyMigrationExportService::_defaultNowUtc() { return QDateTime::currentDateTimeUtc(); }

LegacyMigrationExportService::LegacyMigrationExportService(
    std::shared_ptr<LegacyIdentityEvidenceGateway> gateway, LegacySnapshotExtractor extractor,
    LegacyBackupArchiveCodec codec, UtcClock nowUtc)
    : gateway_(std::move(gateway)), extractor_(extractor), codec_(codec), nowUtc_(std::move(nowUtc)) {}

// Converts to UTC first, so the device's time zone does not matter: 5 March 2024, 07:08:09 UTC
// gives "quillory-legacy-20240305-070809.qnlegacy". Two exports within one second get the same
// name.
QString LegacyMigrationExportService::_buildFileName(const QDateTime& utc) {
    const QDateTime time = utc.toUTC();
    const QDate date = time.date();
    const QTime clock = time.time();
    return QStringLiteral("quillory-legacy-") + QString::number(date.year()) +
           legacyExportTwoDigits(date.month()) + legacyExportTwoDigits(date.day()) + QLatin1Char('-') +
           legacyExportTwoDigits(clock.hour()) + legacyExportTwoDigits(clock.minute()) +
           legacyExportTwoDigits(clock.second()) + QStringLiteral(".qnlegacy");
}

QCoro::Task<LegacyMigrationExportPackage> LegacyMigrationExportService::_buildPackage() {
    // Read once, before the capture, so the time inside the archive and the one in the file name
    // agree.
    const QDateTime now = nowUtc_().toUTC();
    QCoro::Task<QString> capturing = gateway_->captureSnapshot();
    const QString snapshot = co_await capturing;
    // Seconds of work for a large book: off the event loop, on its own copies.
    QFuture<QByteArray> encoding = runOnThreadPool<QByteArray>([extractor = extractor_, codec = codec_,
                                                                platform = gateway_->sourcePlatform(),
                                                                envelope = snapshot.toUtf8(), now] {
        const LegacySnapshotExtraction extraction = extractor.extract(platform, envelope);
        const QByteArray encoded = codec.encode(now, extraction);
        // A fresh copy is what gets saved, and it must read back before anything is saved.
        QByteArray copy(encoded.constData(), encoded.size());
        // The decoded result is dropped; what counts is that a bad archive throws here, before the
        // save.
        codec.decode(copy);
        return copy;
    });
    const QByteArray bytes = co_await encoding;
    co_return LegacyMigrationExportPackage{_buildFileName(now), bytes};
}

QCoro::Task<LegacyMigrationDurableExport> LegacyMigrationExportService::exportToDownloads() {
    // Lives in the coroutine frame until the save has been answered, so a second export is refused
    // during the save as well.
    const LegacyExportGuard guard;
    QCoro::Task<LegacyMigrationExportPackage> building = _buildPackage();
    LegacyMigrationExportPackage package = co_await building;
    QCoro::Task<LegacyBackupDownloadsReceipt> saving =
        gateway_->saveBackupToDownloads(package.bytes, package.fileName);
    LegacyBackupDownloadsReceipt receipt = co_await saving;
    // A platform that stores the file under another name, for instance with a number added, fails
    // the export, since the receipt would no longer name this package.
    if (receipt.displayName() != package.fileName) {
        // The copy stays where the platform put it.
        throw LegacyMigrationExportException(
            QStringLiteral("Saved legacy backup name does not match the generated package."));
    }
    co_return LegacyMigrationDurableExport{std::move(package), std::move(receipt)};
}

}  // namespace quillory::migration

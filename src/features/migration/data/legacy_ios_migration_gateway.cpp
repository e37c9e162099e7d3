#include "features/migration/data/legacy_ios_migration_gateway.h"

#include "core/atomic_file_writer.h"
#include "core/file_operations.h"
#include "core/thread_pool_future.h"
#include "features/migration/data/legacy_ios_local_storage.h"
#include "features/migration/domain/legacy_errors.h"

#include <QCoroFuture>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace quillory::migration {
namespace {

// The saved file's path; runs on the thread pool.
QString writeLegacyExport(const QString& folder, const QString& fileName, const QByteArray& archive) {
    files::PosixFileOperations operations;
    files::AtomicFileWriter writer(operations);
    writer.makeFolders(folder);
    const QString path = QDir(folder).filePath(fileName);
    writer.write(path, archive);
    return path;
}

}  // namespace

QCoro::Task<QString> LegacyIosMigrationGateway::captureSnapshot() {
    QCoro::Task<LegacyIosLocalStorageSnapshot> reading = readLegacyIosLocalStorageSnapshot();
    const LegacyIosLocalStorageSnapshot snapshot = co_await reading;
    co_return snapshot.envelopeJson;
}

QCoro::Task<LegacyBackupDownloadsReceipt> LegacyIosMigrationGateway::saveBackupToDownloads(QByteArray archive,
                                                                                           QString fileName) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        throw LegacyMigrationExportException(QStringLiteral("The documents folder is not available."));
    }
    const QString folder = QDir(documents).filePath(kExportFolder);
    QFuture<QString> writing = runOnThreadPool<QString>(
        [folder, fileName, archive] { return writeLegacyExport(folder, fileName, archive); });
    const QString path = co_await writing;
    co_return LegacyBackupDownloadsReceipt(QUrl::fromLocalFile(path).toString(), fileName,
                                           kExportFolder + QLatin1Char('/') + fileName, nowUtc_().toUTC());
}

QCoro::Task<std::shared_ptr<const LegacyAmbrelIdentityEvidence>>
LegacyIosMigrationGateway::captureAmbrelIdentityEvidence() {
    std::shared_ptr<const LegacyAmbrelIdentityEvidence> evidence;
    try {
        QCoro::Task<LegacyIosLocalStorageSnapshot> reading = readLegacyIosLocalStorageSnapshot();
        const LegacyIosLocalStorageSnapshot snapshot = co_await reading;
        evidence = parseLegacyIosIdentityEvidence(snapshot.entries);
    } catch (...) {
        evidence.reset();
    }
    co_return evidence;
}

}  // namespace quillory::migration

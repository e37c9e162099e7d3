/*
 * Gets a ticket for the file name and scene, uploads the bytes with it and returns where they were
 * stored.
 */
#include "features/cloud_backup/application/upload_orchestrator.h"

namespace quillory::cloud_backup {

UploadOrchestrator::UploadOrchestrator(std::shared_ptr<RemoteStorageRepository> storage)
    : storage_(std::move(storage)) {}

QCoro::Task<UploadedAsset> UploadOrchestrator::uploadBytes(QByteArray bytes, QString fileName, UploadScene scene) {
    // Held by the frame: the orchestrator may go before the reply comes.
    const std::shared_ptr<RemoteStorageRepository> storage = storage_;
    const UploadTicket ticket = storage->createUploadTicket(fileName, scene);
    // Fixed whatever the file name says: "cover.png" is also sent as JPEG, so callers must pass
    // JPEG bytes.
    const QString contentType = QStringLiteral("image/jpeg");
    QCoro::Task<RemoteObjectDescriptor> uploading = storage->uploadFile(std::move(bytes), contentType, ticket);
    // A failed upload leaves by exception here, and no asset is returned.
    const RemoteObjectDescriptor stored = co_await std::move(uploading);
    co_return UploadedAsset{stored.url, stored.objectKey};
}

}  // namespace quillory::cloud_backup

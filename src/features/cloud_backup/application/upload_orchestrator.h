#pragma once
// One call to store JPEG bytes for a purpose: a ticket for the file name,
// then the upload.

#include "features/cloud_backup/data/remote_storage_repository.h"
#include "features/cloud_backup/domain/cached_asset_upload_record.h"

#include <memory>

namespace quillory::cloud_backup {

class UploadOrchestrator {
public:
    explicit UploadOrchestrator(std::shared_ptr<RemoteStorageRepository> storage);

    // Sent as "image/jpeg"; the asset is the stored object's url and key as given.
    QCoro::Task<UploadedAsset> uploadBytes(QByteArray bytes, QString fileName, UploadScene scene);

private:
    std::shared_ptr<RemoteStorageRepository> storage_;
};

}  // namespace quillory::cloud_backup

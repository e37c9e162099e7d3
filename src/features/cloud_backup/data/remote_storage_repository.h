#pragma once
// The upload client of the server's storage, as its callers see it: a ticket
// for a file name and a purpose, then the bytes posted under that ticket. A
// full storage fails with StorageQuotaExceededException.

#include "features/user/domain/storage_quota_exceeded_exception.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace quillory::cloud_backup {

// What an upload is for; sent by its name.
enum class UploadScene { avatar, community, cover, feedback };

// "avatar", "community", "cover" or "feedback".
QString uploadSceneName(UploadScene scene);

struct UploadTicket {
    QString uploadUrl;

    friend bool operator==(const UploadTicket&, const UploadTicket&) = default;
};

// One stored object.
struct RemoteObjectDescriptor {
    QString url;
    QString objectKey;
    std::optional<qint64> size;
    std::optional<QString> mimeType;

    friend bool operator==(const RemoteObjectDescriptor&, const RemoteObjectDescriptor&) = default;
};

class RemoteStorageRepository {
public:
    virtual ~RemoteStorageRepository() = default;

    // Makes no request.
    virtual UploadTicket createUploadTicket(const QString& fileName, UploadScene scene) const = 0;
    virtual QCoro::Task<RemoteObjectDescriptor> uploadFile(QByteArray bytes, QString contentType,
                                                           UploadTicket ticket) = 0;
    virtual void close() = 0;
};

}  // namespace quillory::cloud_backup

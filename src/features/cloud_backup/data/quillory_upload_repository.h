#pragma once
// The upload client of the product's own server: a ticket is the address
// "<base>/upload/file?scene=...&fileName=..." and the bytes are posted there
// with the session's bearer token. The base address and the token are read
// at every call, so a changed server or a sign-out takes effect at once.

#include "features/cloud_backup/data/remote_storage_repository.h"

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quillory {
class Clock;
}

namespace quillory::cloud_backup {

struct QuilloryUploadRepositoryServices {
    std::function<QString()> apiBaseUrl;
    // The signed-in session's access token, none when signed out.
    std::function<std::optional<QString>()> accessToken;
    std::shared_ptr<const Clock> clock;  // the system clock when none
};

class QuilloryUploadRepository final : public RemoteStorageRepository {
public:
    explicit QuilloryUploadRepository(QuilloryUploadRepositoryServices services);
    ~QuilloryUploadRepository() override;

    UploadTicket createUploadTicket(const QString& fileName, UploadScene scene) const override;
    QCoro::Task<RemoteObjectDescriptor> uploadFile(QByteArray bytes, QString contentType,
                                                   UploadTicket ticket) override;
    // Later uploads fail; the client itself goes with the repository.
    void close() override;

    // Letters, digits, ".", "_" and "-" only; a name with nothing left is
    // "upload-<milliseconds>".
    static QString asciiSafeFileName(const QString& name, qint64 nowMs);

private:
    QuilloryUploadRepositoryServices services_;
    std::unique_ptr<QNetworkAccessManager> network_;
    bool closed_ = false;
};

}  // namespace quillory::cloud_backup

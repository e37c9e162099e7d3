#pragma once
// The backup client of the product's own server, under
// "<base>/quillory/cloud-backups". The base address and the token are read at
// every call. The token goes only to https, or to http on this machine's
// loopback; any other base fails before sending with
// "cloud_backup_insecure_endpoint". Redirects are not followed, JSON replies
// are cut past 4 MiB ("cloud_backup_response_too_large"), an object download
// past its descriptor's size, and every request has one total time limit
// (TimeLimitError).
//
//     QuilloryCloudBackupRepository client(services);
//     const CloudBackupUploadSession session = co_await client.prepare(request, snapshot);

#include "features/cloud_backup/data/cloud_backup_remote_repository.h"

#include <nlohmann/json_fwd.hpp>

#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace quillory {
class SingleShotTimer;
}

namespace quillory::cloud_backup {

struct QuilloryCloudBackupRepositoryServices {
    std::function<QString()> apiBaseUrl;
    // The signed-in session's access token; none when signed out.
    std::function<std::optional<QString>()> accessToken;
    // Qt timers when none are given.
    std::shared_ptr<SingleShotTimer> timers;
    std::chrono::milliseconds timeLimit{120000};
};

class QuilloryCloudBackupRepository final : public CloudBackupRemoteRepository {
public:
    static constexpr qint64 kMaxJsonReplyBytes = 4 * 1024 * 1024;

    explicit QuilloryCloudBackupRepository(QuilloryCloudBackupRepositoryServices services);
    ~QuilloryCloudBackupRepository() override;

    QCoro::Task<CloudBackupUploadSession> prepare(CloudBackupPrepareRequest request,
                                                  CloudBackupSnapshot snapshot) override;
    QCoro::Task<void> uploadObject(QByteArray bytes, QString sessionId, QString sha256) override;
    QCoro::Task<std::optional<QString>> commit(QString sessionId) override;
    QCoro::Task<std::vector<CloudBackupRemoteWork>> listWorks() override;
    QCoro::Task<std::optional<CloudBackupRemoteWork>> getWork(QString workId) override;
    QCoro::Task<PortableWorkBackupManifest> readManifest(QString workId) override;
    QCoro::Task<PortableWorkBackupArchive> readArchive(QString workId) override;
    QCoro::Task<qint64> deleteWork(QString workId) override;
    // Later calls fail; the HTTP client itself goes with the repository.
    void close() override;

    // The compact JSON body of prepare, its keys in the protocol's order.
    static QByteArray prepareBody(const CloudBackupPrepareRequest& request, const CloudBackupSnapshot& snapshot);
    // The base with its path replaced by base path + "/" + path, "//" made "/".
    static QUrl requestUrl(const QString& base, const QString& path);

private:
    struct Call;
    struct RawReply {
        int status = 0;
        QByteArray body;
    };
    struct DeclaredBackup;

    QCoro::Task<RawReply> send(Call call);
    // send, then the reply check: the body object of a successful reply.
    QCoro::Task<nlohmann::ordered_json> sendChecked(Call call);
    QCoro::Task<QByteArray> downloadObject(QString workId, PortableBackupObject descriptor);
    QCoro::Task<DeclaredBackup> readDeclared(QString workId);

    QuilloryCloudBackupRepositoryServices services_;
    std::unique_ptr<QNetworkAccessManager> network_;
    bool closed_ = false;
};

}  // namespace quillory::cloud_backup

#pragma once
// The backup service of the product's server for tests: a stateful model of
// the protocol under "/quillory/cloud-backups". Each account (one bearer
// token) holds a content-addressed blob store, its works and tombstones,
// upload sessions and idempotency keys. It mounts on an account server (one
// base, one signed-in token) or runs alone on its own.
//
//     FakeCloudBackupServer cloud;
//     cloud.failRequests({.operation = FakeCloudBackupServer::Operation::commit, .status = 503});
//     ... the client uploads ...
//     QCOMPARE(cloud.logOf(FakeCloudBackupServer::Operation::upload).size(), 3);
//
// prepare checks the base revision and the deletion generation (409
// "cloud_backup_cas_conflict"), gives the same session for a repeated key and
// lists only the digests the account lacks; a PUT of an undeclared digest or
// of bytes with another SHA-256 gets 400; commit needs every declared object
// and makes a new revision token; delete leaves a tombstone with the
// generation + 1.
//
// Hand-off tickets under "/quillory/writing-handoff": create binds a ticket
// to the work's committed revision and content hash (409
// "writing_handoff_revision_mismatch" for another revision, 404 without a
// backup) and answers an https link on the product's web host; inspect
// names what the ticket was bound to; consume takes a ticket once (then 409
// "writing_handoff_consumed"); an expired ticket answers 410
// "writing_handoff_expired".

#include "fake_quillory_server.h"

#include "features/cloud_backup/domain/cloud_backup_snapshot.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace quillory::test {

class FakeCloudBackupServer {
public:
    enum class Operation {
        prepare,
        upload,
        commit,
        list,
        get,
        read,
        download,
        remove,
        handoffCreate,
        handoffInspect,
        handoffConsume,
        unknown
    };

    struct LoggedRequest {
        Operation operation = Operation::unknown;
        QString method;
        QString path;
        QString workId;
        // The object's digest of an upload or download.
        QString digest;
        // 0 for a dropped connection.
        int status = 0;
    };

    // The nth to (nth + times - 1)th request of the operation, counted from
    // 1 over the server's life, answer the status and code, or have their
    // connection dropped (an upload's object stored first when told).
    struct Fault {
        Operation operation = Operation::prepare;
        int nth = 1;
        int times = 1;
        int status = 503;
        QString code = QStringLiteral("cloud_backup_unavailable");
        bool dropConnection = false;
        bool storeBeforeDrop = false;
    };

    // Eight MiB more run past the cap on any reply of the client's.
    enum class Corruption { flipFirstByte, dropLastByte, appendOneByte, appendEightMebibytes };

    struct HandoffTicket {
        QString token;
        QString workId;
        QString chapterId;
        QString revisionToken;
        std::optional<QString> contentHash;
        json::Json anchor;
        bool expired = false;
        bool consumed = false;
    };

    struct StoredWork {
        QString workId;
        std::optional<QString> revisionToken;
        qint64 deletionGeneration = 0;
        std::optional<QString> contentHash;
        std::optional<QString> sourceDeviceName;
        bool deleted = false;
        // The manifest's first, then the objects'.
        QStringList digests;
    };

    static inline const QString kToken = QStringLiteral("cloud-token");

    // Alone, on a server of its own.
    explicit FakeCloudBackupServer(QString token = kToken);
    // On the account server.
    FakeCloudBackupServer(FakeQuilloryServer& host, QString token);
    ~FakeCloudBackupServer();
    FakeCloudBackupServer(const FakeCloudBackupServer&) = delete;
    FakeCloudBackupServer& operator=(const FakeCloudBackupServer&) = delete;

    QString apiBaseUrl() const { return host_->apiBaseUrl(); }
    FakeQuilloryServer& host() { return *host_; }
    // Another account, with its own store.
    void addAccount(const QString& token);

    // ---- scripts ----
    void failRequests(Fault fault);
    // prepare refuses with 507 "cloud_backup_quota_exceeded" once the missing
    // bytes would take the account past this; none for no quota.
    void setQuotaBytes(std::optional<qint64> bytes);
    // Every later reply of the operation waits this long.
    void delayReplies(Operation operation, std::chrono::milliseconds delay);
    // Every later reply of the operation waits for releaseHeld().
    void holdReplies(Operation operation, bool held = true);
    void releaseHeld() { host_->releaseHeld(); }
    int heldCount() const { return host_->heldCount(); }
    // Downloads of the digest come back damaged.
    void corruptDownload(const QString& sha256, Corruption corruption);
    // A read declares one object more than the manifest holds.
    void declareExtraObjectOnRead(bool extra = true);
    // prepare lists one digest the upload never declared among the missing.
    void listUndeclaredMissingDigest(bool undeclared = true);
    // Open sessions answer 410 "cloud_backup_session_expired" from now on.
    void expireSessions();
    // Another device of the primary account commits the snapshot, or
    // deletes the work; the new token or generation.
    QString commitFromOtherDevice(const cloud_backup::CloudBackupSnapshot& snapshot,
                                  const QString& deviceName = QStringLiteral("other-device"));
    qint64 deleteFromOtherDevice(const QString& workId);
    // Records of the work come without their manifest and objects, so without a size.
    void withholdSize(const QString& workId, bool withheld = true);
    // The commit time its records give from now on.
    void setCommittedAt(const QString& workId, const QDateTime& at);

    // The next hand-off requests get these replies, in order, instead of the model's.
    void answerNextHandoff(FakeQuilloryServer::Reply reply);
    // Every ticket made so far answers 410 from now on.
    void expireHandoffTickets();
    // The 32-character token the next created ticket gets.
    static QString handoffTokenFor(int n);

    // ---- what it holds and saw (the primary account unless told) ----
    QList<LoggedRequest> log() const;
    QList<LoggedRequest> logOf(Operation operation) const;
    bool hasBlob(const QString& sha256) const;
    int blobCount() const;
    qint64 bytesUsed() const;
    std::optional<StoredWork> work(const QString& workId) const;
    std::optional<HandoffTicket> handoffTicket(const QString& token) const;
    QList<HandoffTicket> handoffTickets() const;

    static QString operationName(Operation operation);

private:
    struct State;
    void mount();

    std::unique_ptr<FakeQuilloryServer> own_;
    FakeQuilloryServer* host_;
    std::shared_ptr<State> state_;
};

}  // namespace quillory::test

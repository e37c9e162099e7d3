#pragma once
// The one backup engine of the installation: keeps a copy of every enabled
// work of the signed-in account on the server. Every step of every work, and
// every operation screens call, runs on one first-in-first-out queue; work
// that went stale (another account, disposal, a cancelled work, a lost
// foreground or network) ends silently at its next step through generation
// counters. Failures become a paused reason in the work's state row, and
// disagreements with the server a remembered conflict the author settles.
// Operations fail with StateError whose message is the snake_case code.
//
//     coordinator.enable(workId);          // uploads at once when allowed
//     coordinator.markLocalEdit(workId);   // then due after a quiet minute
//     coordinator.recheckDueWork();

#include "features/cloud_backup/domain/cloud_backup_conflict.h"
#include "features/cloud_backup/domain/cloud_backup_network_access.h"
#include "features/cloud_backup/domain/cloud_backup_snapshot.h"
#include "features/cloud_backup/domain/cloud_backup_work_state.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillory {
class AsyncFifoMutex;
class Clock;
class SingleShotTimer;
}  // namespace quillory

namespace quillory::user {
class UserSessionController;
}

namespace quillory::cloud_backup {

class CloudBackupEditorQuiescence;
class CloudBackupLocalArchiveStore;
class CloudBackupPlatformAdapter;
class CloudBackupRemoteRepository;
class CloudBackupStateStore;

struct CloudBackupCoordinatorServices {
    std::shared_ptr<CloudBackupRemoteRepository> remote;
    std::shared_ptr<CloudBackupStateStore> states;
    std::shared_ptr<CloudBackupLocalArchiveStore> archives;
    std::shared_ptr<CloudBackupEditorQuiescence> editors;
    // Owned: disposed with the coordinator.
    std::shared_ptr<CloudBackupPlatformAdapter> platform;
    std::shared_ptr<user::UserSessionController> session;
    // The account's switch for metered networks.
    std::function<QCoro::Task<bool>(QString accountId)> allowsCellular;
};

struct CloudBackupCoordinatorSettings {
    std::chrono::milliseconds dueInterval{1800 * 1000};
    std::chrono::milliseconds quietPeriod{60 * 1000};
    int maxAttempts = 3;
    QString deviceName = QStringLiteral("quillory");
    // The system clock, Qt timers and random UUIDs when none are given.
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<SingleShotTimer> delays;
    std::function<QString()> newUuid;
};

class CloudBackupCoordinator final : public QObject {
    Q_OBJECT

public:
    CloudBackupCoordinator(CloudBackupCoordinatorServices services, CloudBackupCoordinatorSettings settings = {},
                           QObject* parent = nullptr);
    ~CloudBackupCoordinator() override;

    // ---- engine ----
    // Due checks of the given works, or of every known work of the account
    // (its state rows first); completes when all queued checks have.
    QCoro::Task<void> recheckDueWork(std::optional<QStringList> workIds = std::nullopt);
    QCoro::Task<void> markLocalEdit(QString workId);
    CloudBackupNetworkAccess networkAccess() const;
    // Once: later calls do nothing. Queued work is skipped, running work stops.
    QCoro::Task<void> dispose();

    // ---- operations ----
    QCoro::Task<void> enable(QString workId);
    QCoro::Task<void> disable(QString workId);
    QCoro::Task<void> backupNow(QString workId, bool allowMetered);
    QCoro::Task<void> later(QString workId);
    std::optional<CloudBackupConflict> conflictFor(const QString& workId) const;
    QCoro::Task<void> useLocal(QString workId, bool allowMetered, std::optional<QString> seenRevisionToken);
    QCoro::Task<void> useCloud(QString workId);
    QCoro::Task<void> inspectForRestore(QString workId);
    QCoro::Task<void> deleteRemote(QString workId);
    QCoro::Task<void> recreateAfterRemoteDeletion(QString workId, bool allowMetered, qint64 seenDeletionGeneration);
    QCoro::Task<void> resumeQuotaPaused(QString accountId);
    // The server's record, verified to hold exactly the current local content.
    QCoro::Task<CloudBackupRemoteWork> backupForHandoff(QString workId);
    QCoro::Task<QString> currentWorkContentHash(QString workId);

    // SHA-256 of account, work, revision token ("null" when none), deletion
    // generation, fingerprint and session retries, joined by U+0000, each
    // UTF-16 unit taken as its low byte.
    static QString idempotencyKey(const QString& accountId, const QString& workId, const CloudBackupWorkState& state,
                                  const QString& contentHash, int sessionRetries);

private:
    struct RunTokens {
        QString accountId;
        QString workId;
        quint64 sessionGeneration = 0;
        quint64 workGeneration = 0;
    };

    std::optional<QString> accountId() const;
    QString requireAccount() const;
    QString workKey(const QString& accountId, const QString& workId) const;
    QDateTime now() const;

    // Runs the action after every task queued before it; a task that went
    // stale while waiting, or that abandons itself, ends without error.
    QCoro::Task<void> serial(std::function<QCoro::Task<void>()> action);
    bool isCurrent(const QString& accountId, quint64 sessionGeneration) const;
    void ensureCurrent(const QString& accountId, quint64 sessionGeneration) const;
    bool uploadIsCurrent(const RunTokens& tokens) const;
    void ensureUploadCurrent(const RunTokens& tokens) const;
    void cancelWork(const QString& workId);
    void remember(const QString& accountId, const QString& workId);
    bool isDue(const CloudBackupWorkState& state) const;
    bool networkAllowed(bool allowMetered, bool manual) const;
    QCoro::Task<void> runBackup(QString accountId, bool manual, QString workId, bool allowMetered = false);
    QCoro::Task<void> uploadOnce(RunTokens tokens, CloudBackupWorkState state);
    QCoro::Task<QString> deviceId();
    QCoro::Task<void> writeAttemptFailure(CloudBackupWorkState state, QString reason);
    QCoro::Task<void> pauseConflict(QString accountId, QString reason, std::optional<CloudBackupRemoteWork> record,
                                    CloudBackupWorkState state, QString workId);
    QCoro::Task<void> resolveRemoteConflict(QString accountId, QString workId, CloudBackupWorkState state,
                                            quint64 sessionGeneration);
    static CloudBackupWorkState initialState(const QString& accountId, const QString& workId);
    void handleSessionChanged();
    // The work's content fingerprint: the last capture's when nothing changed
    // since, else a new capture's.
    QCoro::Task<QString> currentFingerprint(QString workId);

    // Queued bodies of the operations.
    QCoro::Task<void> recheckOne(QString workId);
    QCoro::Task<void> markEditBody(QString workId);
    QCoro::Task<void> enableBody(QString workId);
    QCoro::Task<void> disableBody(QString workId);
    QCoro::Task<void> backupNowBody(QString workId, bool allowMetered);
    QCoro::Task<void> laterBody(QString workId);
    QCoro::Task<void> useLocalBody(QString workId, bool allowMetered, std::optional<QString> seenRevisionToken);
    QCoro::Task<void> useCloudBody(QString workId);
    QCoro::Task<void> inspectForRestoreBody(QString workId);
    QCoro::Task<void> deleteRemoteBody(QString workId);
    QCoro::Task<void> recreateBody(QString workId, bool allowMetered, qint64 seenDeletionGeneration);
    QCoro::Task<void> resumeQuotaBody(QString accountId, QString workId);
    QCoro::Task<void> handoffBody(QString workId, std::shared_ptr<std::optional<CloudBackupRemoteWork>> result);
    QCoro::Task<void> handoffVerify(QString accountId, quint64 generation, QString workId,
                                    std::shared_ptr<std::optional<CloudBackupRemoteWork>> result);
    QCoro::Task<void> contentHashBody(QString workId, std::shared_ptr<std::optional<QString>> result);

    CloudBackupCoordinatorServices services_;
    CloudBackupCoordinatorSettings settings_;
    std::shared_ptr<AsyncFifoMutex> queue_;
    QHash<QString, CloudBackupConflict> conflicts_;
    QHash<QString, QSet<QString>> knownWorks_;
    QHash<QString, QDateTime> checkedUnchangedAt_;
    QHash<QString, quint64> workGenerations_;
    QHash<QString, int> sessionRetryCounts_;
    bool allowMetered_ = false;
    std::optional<QString> currentAccountId_;
    quint64 sessionGeneration_ = 0;
    bool disposed_ = false;
    // False once destroyed: a check spawned on a platform change may resume after.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillory::cloud_backup

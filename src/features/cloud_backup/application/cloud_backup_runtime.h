#pragma once
// The background driver of cloud backup: any change of story data marks
// every enabled work of the signed-in account as edited, and a recheck runs
// once story data has been still for two seconds, on every sign-in change and
// every 15 seconds, handing the account's enabled, eligible works to the
// coordinator. Rechecks never overlap and never fail. A burst of saves (an
// author typing, an import) so costs one recheck and one edit mark per work,
// not one per commit; the marks still come after the last change.

#include "core/interval_timer.h"
#include "core/restartable_timer.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <memory>

namespace quillory::database {
class AppDatabase;
class TableWatch;
}  // namespace quillory::database

namespace quillory::user {
class UserSessionController;
}

namespace quillory::cloud_backup {

class CloudBackupCoordinator;

struct CloudBackupRuntimeServices {
    std::shared_ptr<database::AppDatabase> db;
    std::shared_ptr<CloudBackupCoordinator> coordinator;
    std::shared_ptr<user::UserSessionController> session;
    // Qt timers when none is given.
    IntervalTimerFactory timers;
    std::shared_ptr<RestartableTimerFactory> settleTimers;
};

class CloudBackupRuntime final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kRecheckInterval{15000};
    // How long story data must be still before its changes are marked.
    static constexpr std::chrono::milliseconds kEditSettle{2000};

    // Starts listening and the timer, and runs a first recheck.
    explicit CloudBackupRuntime(CloudBackupRuntimeServices services, QObject* parent = nullptr);
    ~CloudBackupRuntime() override;

    QCoro::Task<void> recheck();
    QCoro::Task<void> dispose();

private:
    void startRecheck();
    QCoro::Task<void> recheckAs(QString accountId, bool localEdit);

    CloudBackupRuntimeServices services_;
    std::unique_ptr<database::TableWatch> watch_;
    std::unique_ptr<IntervalTimer> timer_;
    std::unique_ptr<RestartableTimer> settle_;
    bool running_ = false;
    bool rerunRequested_ = false;
    bool localEditPending_ = false;
    bool disposed_ = false;
};

}  // namespace quillory::cloud_backup

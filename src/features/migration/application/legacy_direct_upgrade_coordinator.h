#pragma once
// Takes a phone that held the legacy app through the direct upgrade once:
// the local data backed up and imported without a confirmation, the legacy
// account upgraded, a sign-in method set up, the legacy cloud backups
// imported. Each progress value is stored before the stage that depends on
// it is shown, so an interrupted upgrade resumes at the next start and a
// finished or declined one never starts again. Create it with
// std::make_shared: a running step keeps it alive.

#include "features/migration/application/legacy_direct_upgrade_state.h"
#include "features/migration/domain/legacy_direct_upgrade_progress.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>

#include <exception>
#include <memory>
#include <utility>

namespace quillory::user {
class UserSessionController;
}

namespace quillory::migration {

class LegacyAmbrelAutoUpgradeCoordinator;
class LegacyAndroidMigrationProbe;
class LegacyCloudBackupRepository;
class LegacyDirectUpgradeProgressStore;
class LegacyMigrationStatusRepository;
class LegacyQdocCloudBatchMigrationCoordinator;

struct LegacyDirectUpgradeServices {
    std::shared_ptr<LegacyAndroidMigrationProbe> probe;
    std::shared_ptr<LegacyDirectUpgradeProgressStore> progress;
    std::shared_ptr<LegacyMigrationCoordinator> local;
    std::shared_ptr<LegacyAmbrelAutoUpgradeCoordinator> upgrade;
    std::shared_ptr<user::UserSessionController> session;
    // Each may be absent; without the first or the last the cloud step imports nothing.
    std::shared_ptr<LegacyCloudBackupRepository> cloudBackups;
    std::shared_ptr<LegacyMigrationStatusRepository> linkStatus;
    std::shared_ptr<LegacyQdocCloudBatchMigrationCoordinator> batch;
};

class LegacyDirectUpgradeCoordinator : public QObject,
                                       public std::enable_shared_from_this<LegacyDirectUpgradeCoordinator> {
    Q_OBJECT

public:
    static inline const QString kUnexpectedFailure = QStringLiteral("direct_upgrade_unexpected_failure");
    static inline const QString kTooManyCloudFiles = QStringLiteral("legacy_cloud_backup_too_many_files");
    static constexpr qsizetype kMaxCloudFiles = 500;

    explicit LegacyDirectUpgradeCoordinator(LegacyDirectUpgradeServices services);
    ~LegacyDirectUpgradeCoordinator() override;

    const LegacyDirectUpgradeState& state() const { return state_; }
    bool isRunning() const { return running_; }
    // Whether a navigation to "/home" is to go to the upgrade instead.
    bool shouldStart() const;
    // Nothing while a step runs or once the upgrade completed or was skipped.
    QCoro::Task<void> run();
    // After the user came back from setting up a sign-in method.
    QCoro::Task<void> continueAfterLoginSetup();
    // Leaves the upgrade for the rest of this process even when the progress cannot be stored.
    QCoro::Task<void> skipAccountUpgrade();
    // Stops listening to the probe; states are still kept, never announced.
    void dispose();

    // The code a failure is shown with.
    QString _directUpgradeErrorCode(std::exception_ptr failure) const;

Q_SIGNALS:
    void changed();

private:
    void setState(LegacyDirectUpgradeState state);
    LegacyMigrationFlowState localOutcomeOr(const std::optional<LegacyMigrationFlowState>& outcome) const;
    QCoro::Task<void> runSteps(std::optional<LegacyMigrationFlowState> local);
    QCoro::Task<bool> _needsLoginSetup();
    QCoro::Task<std::optional<QString>> _pendingClaimProvider();
    QCoro::Task<void> _finishAfterLoginSetup(std::optional<LegacyMigrationFlowState> local);
    // (imported, failed)
    QCoro::Task<std::pair<qint64, qint64>> _migrateCloud();

    LegacyDirectUpgradeServices services_;
    LegacyDirectUpgradeState state_;
    bool running_ = false;
    bool skipped_ = false;
    bool disposed_ = false;
    QMetaObject::Connection probeListener_;
};

}  // namespace quillory::migration

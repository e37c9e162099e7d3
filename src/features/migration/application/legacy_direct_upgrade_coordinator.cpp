#include "features/migration/application/legacy_direct_upgrade_coordinator.h"

#include "core/text.h"
#include "features/migration/application/legacy_ambrel_auto_upgrade_coordinator.h"
#include "features/migration/application/legacy_android_migration_probe.h"
#include "features/migration/application/legacy_qdoc_cloud_batch_migration_coordinator.h"
#include "features/migration/data/legacy_cloud_backup_repository.h"
#include "features/migration/data/legacy_direct_upgrade_progress_store.h"
#include "features/migration/data/legacy_migration_status_repository.h"
#include "features/user/application/user_session_controller.h"

namespace quillory::migration {

using Progress = LegacyDirectUpgradeProgress;
using Stage = LegacyDirectUpgradeStage;

namespace {

LegacyDirectUpgradeState stateAt(Stage stage, std::optional<LegacyMigrationFlowState> local) {
    LegacyDirectUpgradeState state;
    state.stage = stage;
    state.localMigration = std::move(local);
    return state;
}

}  // namespace

LegacyDirectUpgradeCoordinator::LegacyDirectUpgradeCoordinator(LegacyDirectUpgradeServices services)
    : services_(std::move(services)) {
    probeListener_ = connect(services_.probe.get(), &LegacyAndroidMigrationProbe::changed, this, [this] {
        if (services_.probe->state() == LegacyAndroidMigrationProbeState::legacyDataFound && !disposed_)
            Q_EMIT changed();
    });
}

LegacyDirectUpgradeCoordinator::~LegacyDirectUpgradeCoordinator() = default;

bool LegacyDirectUpgradeCoordinator::shouldStart() const {
    if (skipped_) return false;
    const Progress progress = services_.progress->progress();
    if (progress == Progress::completed || progress == Progress::accountSkipped) return false;
    return services_.probe->state() == LegacyAndroidMigrationProbeState::legacyDataFound ||
           services_.progress->needsAutomaticResume();
}

void LegacyDirectUpgradeCoordinator::dispose() {
    disposed_ = true;
    disconnect(probeListener_);
}

void LegacyDirectUpgradeCoordinator::setState(LegacyDirectUpgradeState state) {
    state_ = std::move(state);
    if (!disposed_) Q_EMIT changed();
}

LegacyMigrationFlowState LegacyDirectUpgradeCoordinator::localOutcomeOr(
    const std::optional<LegacyMigrationFlowState>& outcome) const {
    return outcome ? *outcome : services_.local->state();
}

QCoro::Task<void> LegacyDirectUpgradeCoordinator::run() {
    const std::shared_ptr<LegacyDirectUpgradeCoordinator> self = shared_from_this();
    const Progress progress = services_.progress->progress();
    if (running_ || progress == Progress::completed || progress == Progress::accountSkipped) co_return;
    running_ = true;
    std::optional<LegacyMigrationFlowState> local = state_.localMigration;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> steps = runSteps(local);
        co_await steps;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The stored progress stays, so the next start resumes.
        LegacyDirectUpgradeState failed = stateAt(Stage::failed, services_.local->state());
        try {
            std::rethrow_exception(failure);
        } catch (const LegacyMigrationCoordinatorException& error) {
            failed.code = error.code();
        } catch (...) {
            failed.code = _directUpgradeErrorCode(failure);
        }
        setState(std::move(failed));
    }
    running_ = false;
}

QCoro::Task<void> LegacyDirectUpgradeCoordinator::runSteps(std::optional<LegacyMigrationFlowState> local) {
    const Progress progress = services_.progress->progress();
    if (progress == Progress::none || progress == Progress::localPending) {
        QCoro::Task<void> saving = services_.progress->save(Progress::localPending);
        co_await saving;
        setState(stateAt(Stage::backingUpAndImportingLocal, std::nullopt));
        QCoro::Task<LegacyMigrationFlowState> importing = services_.local->importForDirectUpgrade();
        local = co_await importing;
    }
    setState(stateAt(Stage::upgradingAccount, local));
    QCoro::Task<bool> upgrading = services_.upgrade->upgradeAfterLocalMigration();
    const bool upgraded = co_await upgrading;
    if (!upgraded && !services_.session->isAuthenticated()) {
        if (services_.upgrade->hasLegacyAccountEvidence()) {
            QCoro::Task<void> saving = services_.progress->save(Progress::accountActionRequired);
            co_await saving;
            LegacyDirectUpgradeState required = stateAt(Stage::accountActionRequired, local);
            required.hasLegacyAccountEvidence = true;
            setState(std::move(required));
        } else {
            QCoro::Task<void> saving = services_.progress->save(Progress::completed);
            co_await saving;
            setState(stateAt(Stage::completed, local));
        }
        co_return;
    }
    QCoro::Task<bool> checking = _needsLoginSetup();
    bool needsSetup = co_await checking;
    if (needsSetup) {
        QCoro::Task<bool> linking = services_.upgrade->linkPasswordIdentityAfterUpgrade();
        const bool linked = co_await linking;
        if (linked) {
            QCoro::Task<bool> rechecking = _needsLoginSetup();
            needsSetup = co_await rechecking;
        }
    }
    if (needsSetup) {
        QCoro::Task<void> saving = services_.progress->save(Progress::loginSetupRequired);
        co_await saving;
        setState(stateAt(Stage::settingUpLogin, local));
        co_return;
    }
    QCoro::Task<void> finishing = _finishAfterLoginSetup(local);
    co_await finishing;
}

QCoro::Task<void> LegacyDirectUpgradeCoordinator::continueAfterLoginSetup() {
    const std::shared_ptr<LegacyDirectUpgradeCoordinator> self = shared_from_this();
    if (running_ || services_.progress->progress() != Progress::loginSetupRequired) co_return;
    running_ = true;
    const LegacyMigrationFlowState local = localOutcomeOr(state_.localMigration);
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> checking = _needsLoginSetup();
        const bool needsSetup = co_await checking;
        if (needsSetup) {
            setState(stateAt(Stage::settingUpLogin, local));
        } else {
            QCoro::Task<void> finishing = _finishAfterLoginSetup(local);
            co_await finishing;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LegacyDirectUpgradeState failed = stateAt(Stage::failed, local);
        failed.code = _directUpgradeErrorCode(failure);
        setState(std::move(failed));
    }
    running_ = false;
}

QCoro::Task<void> LegacyDirectUpgradeCoordinator::skipAccountUpgrade() {
    const std::shared_ptr<LegacyDirectUpgradeCoordinator> self = shared_from_this();
    skipped_ = true;
    try {
        QCoro::Task<void> saving = services_.progress->save(Progress::accountSkipped);
        co_await saving;
    } catch (...) {
        // The skipped flag already holds for this process; the next start asks again.
    }
    LegacyDirectUpgradeState completed = stateAt(Stage::completed, localOutcomeOr(state_.localMigration));
    completed.cloudFailedCount = state_.cloudFailedCount;
    setState(std::move(completed));
}

QCoro::Task<bool> LegacyDirectUpgradeCoordinator::_needsLoginSetup() {
    if (!services_.session->isAuthenticated()) co_return false;
    try {
        QCoro::Task<user::UserAuthBindingsSnapshot> loading = services_.session->loadBindings();
        const user::UserAuthBindingsSnapshot snapshot = co_await loading;
        for (const user::UserAuthBindingSummary& binding : snapshot.bindings) {
            if (binding.bound) co_return false;
        }
        QCoro::Task<std::optional<QString>> claiming = _pendingClaimProvider();
        const std::optional<QString> claim = co_await claiming;
        co_return !claim.has_value();
    } catch (...) {
        // An unreadable answer must not keep the user from the library.
        co_return false;
    }
}

QCoro::Task<std::optional<QString>> LegacyDirectUpgradeCoordinator::_pendingClaimProvider() {
    if (!services_.linkStatus) co_return std::nullopt;
    try {
        QCoro::Task<LegacyMigrationLinkStatus> reading = services_.linkStatus->readLinkStatus();
        const LegacyMigrationLinkStatus status = co_await reading;
        if (status.linked) co_return status.pendingProvider;
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<void> LegacyDirectUpgradeCoordinator::_finishAfterLoginSetup(
    std::optional<LegacyMigrationFlowState> local) {
    QCoro::Task<void> savingPending = services_.progress->save(Progress::cloudPending);
    co_await savingPending;
    setState(stateAt(Stage::upgradingCloud, local));
    LegacyDirectUpgradeState completed = stateAt(Stage::completed, local);
    try {
        QCoro::Task<std::pair<qint64, qint64>> migrating = _migrateCloud();
        const std::pair<qint64, qint64> counts = co_await migrating;
        completed.cloudImportedCount = counts.first;
        completed.cloudFailedCount = counts.second;
    } catch (...) {
        // A cloud failure never fails the upgrade; the code says it gave up.
        completed.code = _directUpgradeErrorCode(std::current_exception());
    }
    QCoro::Task<void> savingCompleted = services_.progress->save(Progress::completed);
    co_await savingCompleted;
    setState(std::move(completed));
}

QCoro::Task<std::pair<qint64, qint64>> LegacyDirectUpgradeCoordinator::_migrateCloud() {
    if (!services_.cloudBackups || !services_.batch) co_return std::pair<qint64, qint64>(0, 0);
    QList<LegacyCloudBackupRemoteFile> files;
    std::optional<QString> cursor;
    do {
        QCoro::Task<LegacyCloudBackupPage> listing = services_.cloudBackups->listBackups(cursor);
        const LegacyCloudBackupPage page = co_await listing;
        files.append(page.items);
        if (files.size() > kMaxCloudFiles) throw LegacyCloudBackupRepositoryException(kTooManyCloudFiles);
        cursor = page.nextCursor;
    } while (cursor);
    if (files.isEmpty()) co_return std::pair<qint64, qint64>(0, 0);
    qint64 failed = 0;
    QList<LegacyQdocCloudBatchCandidate> candidates;
    for (const LegacyCloudBackupRemoteFile& file : files) {
        std::optional<QString> content;
        try {
            QCoro::Task<LegacyCloudBackupDownloadedFile> downloading = services_.cloudBackups->download(file);
            const LegacyCloudBackupDownloadedFile downloaded = co_await downloading;
            content = text::decodeUtf8Strict(downloaded.bytes);
        } catch (...) {
            // One broken file never stops the others.
        }
        if (!content) {
            ++failed;
            continue;
        }
        candidates.append({file.id, file.name, std::move(*content)});
    }
    if (candidates.isEmpty()) co_return std::pair<qint64, qint64>(0, failed);
    QCoro::Task<LegacyQdocCloudBatchPreview> preparing = services_.batch->prepare(std::move(candidates));
    const LegacyQdocCloudBatchPreview preview = co_await preparing;
    QCoro::Task<LegacyQdocCloudBatchMigrationResult> importing =
        services_.batch->importAfterExplicitConfirmation(preview.fingerprint, preview.batchId);
    const LegacyQdocCloudBatchMigrationResult result = co_await importing;
    const qint64 imported = result.importedCount();
    co_return std::pair<qint64, qint64>(imported, failed + (result.files.size() - imported));
}

QString LegacyDirectUpgradeCoordinator::_directUpgradeErrorCode(std::exception_ptr failure) const {
    try {
        std::rethrow_exception(failure);
    } catch (const LegacyCloudBackupRepositoryException& error) {
        return error.code();
    } catch (...) {
    }
    const std::optional<QString>& localCode = services_.local->state().lastErrorCode;
    if (localCode && !text::isBlank(*localCode)) return *localCode;
    return kUnexpectedFailure;
}

}  // namespace quillory::migration

#include "moc_legacy_direct_upgrade_coordinator.cpp"

#include "features/migration/application/legacy_android_migration_probe.h"

#include "core/json.h"
#include "core/thread_pool_future.h"
#include "core/time_limit.h"
#include "features/migration/data/legacy_migration_android_gateway.h"
#include "features/migration/domain/legacy_errors.h"

#include <QCoroFuture>
#include <QDebug>

namespace quillory::migration {

LegacyAndroidMigrationProbe::LegacyAndroidMigrationProbe(Capture capture, CompletedCheck completedCheck,
                                                         LegacyBackupSourcePlatform platform,
                                                         std::shared_ptr<SingleShotTimer> timers)
    : capture_(std::move(capture)),
      completedCheck_(std::move(completedCheck)),
      platform_(platform),
      timers_(timers ? std::move(timers) : std::make_shared<QtSingleShotTimer>()) {}

void LegacyAndroidMigrationProbe::notify() {
    if (!disposed_) Q_EMIT changed();
}

QCoro::Task<void> LegacyAndroidMigrationProbe::start() {
    if (state_ != LegacyAndroidMigrationProbeState::idle) co_return;
    const std::shared_ptr<LegacyAndroidMigrationProbe> self = shared_from_this();
    state_ = LegacyAndroidMigrationProbeState::probing;
    notify();
    bool completed = false;
    if (completedCheck_) {
        try {
            QCoro::Task<bool> asking = completedCheck_();
            completed = co_await asking;
        } catch (...) {
            completed = false;
        }
    }
    if (completed) {
        state_ = LegacyAndroidMigrationProbeState::alreadyCompleted;
        notify();
        co_return;
    }
    std::optional<QString> failure;
    try {
        QCoro::Task<QString> capturing = capture_();
        QCoro::Task<QString> limited =
            withTimeLimit<QString>(std::move(capturing), *timers_, kCaptureTimeLimit);
        const QString snapshot = co_await limited;
        // A large snapshot takes a while to extract: off the event loop.
        QFuture<std::pair<int, int>> counting =
            runOnThreadPool<std::pair<int, int>>([platform = platform_, envelope = snapshot.toUtf8()] {
                const LegacySnapshotExtraction extraction =
                    LegacySnapshotExtractor().extract(platform, envelope);
                const std::optional<qint64> sources =
                    json::readInt(extraction.inventory(), "sourceEntryCount");
                return std::pair<int, int>(int(sources.value_or(0)), extraction.exportedEntryCount());
            });
        const std::pair<int, int> counts = co_await counting;
        sourceEntryCount_ = counts.first;
        portableEntryCount_ = counts.second;
        state_ = portableEntryCount_ < 1 ? LegacyAndroidMigrationProbeState::noLegacyData
                                         : LegacyAndroidMigrationProbeState::legacyDataFound;
    } catch (const LegacyMigrationChannelError& error) {
        failure = QStringLiteral("platform_") + error.code();
    } catch (const TimeLimitError&) {
        failure = QStringLiteral("snapshot_capture_timeout");
    } catch (const LegacySnapshotExtractionException&) {
        failure = QStringLiteral("snapshot_extraction_failed");
    } catch (...) {
        failure = QStringLiteral("snapshot_capture_failed");
    }
    if (failure) {
        unavailableCode_ = failure;
        qDebug().noquote() << QStringLiteral("Legacy migration probe unavailable: ") + *failure;
        state_ = LegacyAndroidMigrationProbeState::unavailable;
    }
    notify();
}

}  // namespace quillory::migration

#include "moc_legacy_android_migration_probe.cpp"

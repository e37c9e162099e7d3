#pragma once
// Finds out once, at a phone's start-up, whether the legacy app's data is
// there and not yet migrated: a completed local migration answers at once;
// otherwise the snapshot is captured (25 seconds at most) and extracted to
// count what would move. Serves both phone platforms. No error leaves
// `start`: a failure is the state `unavailable` with its code. Create it
// with std::make_shared: a running probe keeps it alive.

#include "features/migration/domain/legacy_backup_source.h"
#include "features/migration/domain/legacy_snapshot_extractor.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillory {
class SingleShotTimer;
}

namespace quillory::migration {

enum class LegacyAndroidMigrationProbeState {
    idle,
    probing,
    legacyDataFound,
    noLegacyData,
    alreadyCompleted,
    unavailable
};

class LegacyAndroidMigrationProbe : public QObject,
                                    public std::enable_shared_from_this<LegacyAndroidMigrationProbe> {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kCaptureTimeLimit{25};

    using Capture = std::function<QCoro::Task<QString>()>;
    using CompletedCheck = std::function<QCoro::Task<bool>()>;

    // The timers outlive the probe; none means Qt's.
    LegacyAndroidMigrationProbe(Capture capture, CompletedCheck completedCheck,
                                LegacyBackupSourcePlatform platform,
                                std::shared_ptr<SingleShotTimer> timers = {});

    // Probes once; does nothing unless idle.
    QCoro::Task<void> start();

    LegacyAndroidMigrationProbeState state() const { return state_; }
    int sourceEntryCount() const { return sourceEntryCount_; }
    int portableEntryCount() const { return portableEntryCount_; }
    const std::optional<QString>& unavailableCode() const { return unavailableCode_; }

    // The state still settles afterwards; no listener hears of it.
    void dispose() { disposed_ = true; }

Q_SIGNALS:
    void changed();

private:
    void notify();

    Capture capture_;
    CompletedCheck completedCheck_;
    LegacyBackupSourcePlatform platform_;
    std::shared_ptr<SingleShotTimer> timers_;
    LegacyAndroidMigrationProbeState state_ = LegacyAndroidMigrationProbeState::idle;
    int sourceEntryCount_ = 0;
    int portableEntryCount_ = 0;
    std::optional<QString> unavailableCode_;
    bool disposed_ = false;
};

}  // namespace quillory::migration

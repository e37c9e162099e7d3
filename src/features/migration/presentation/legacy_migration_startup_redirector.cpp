/*
 * Sends the app to the direct upgrade page at most once, when the coordinator reports that it
 * should start. The check runs on construction and on each change; the first success ends the
 * subscription and defers the navigation.
 */
#include "features/migration/presentation/legacy_migration_startup_redirector.h"

#include "core/uncaught_failure.h"
#include "features/migration/application/legacy_direct_upgrade_coordinator.h"
#include "features/migration/presentation/legacy_direct_upgrade_page.h"

#include <QPointer>
#include <QTimer>

namespace quillory::migration {

LegacyMigrationStartupRedirector::LegacyMigrationStartupRedirector(
    std::shared_ptr<LegacyDirectUpgradeCoordinator> coordinator, LegacyStartupRedirectNavigation navigation,
    QObject* shell)
    : QObject(shell), coordinator_(std::move(coordinator)), navigation_(std::move(navigation)) {
    setObjectName(QStringLiteral("legacyMigrationStartupRedirector"));
    // The coordinator announces the probe's find of legacy data as well as its own stages.
    subscription_ = connect(coordinator_.get(), &LegacyDirectUpgradeCoordinator::changed, this,
                            &LegacyMigrationStartupRedirector::_onProbeChanged);
    // The coordinator may have been ready before the connection was made, and then no further
    // signal need come.
    _onProbeChanged();
}

LegacyMigrationStartupRedirector::~LegacyMigrationStartupRedirector() { disconnect(subscription_); }

void LegacyMigrationStartupRedirector::_onProbeChanged() {
    if (redirected_ || !coordinator_->shouldStart()) return;
    // Set before scheduling, so another change cannot queue a second move.
    redirected_ = true;
    disconnect(subscription_);
    // The callback may outlive this object, so it holds a guarded pointer that turns null on
    // destruction.
    const QPointer<LegacyMigrationStartupRedirector> self(this);
    const auto move = [self] {
        if (self) self->moveToUpgrade();
    };
    if (navigation_.afterNextFrame) {
        navigation_.afterNextFrame(move);
    } else {
        QTimer::singleShot(0, this, move);
    }
}

void LegacyMigrationStartupRedirector::moveToUpgrade() {
    // Read at the time of the move, as the path may have changed during the wait.
    if (navigation_.currentPath() == LegacyDirectUpgradePage::kLocation) return;
    try {
        navigation_.replace(LegacyDirectUpgradePage::kLocation);
    } catch (...) {
        reportUncaughtFailure(std::current_exception(), QStringLiteral("legacy-direct-upgrade"));
    }
}

}  // namespace quillory::migration

#include "moc_legacy_migration_startup_redirector.cpp"

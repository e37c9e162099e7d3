/*
 * Keeps a cached foreground flag and network kind, with one signal for both. The constructor reads
 * both sources and subscribes to them; after that a source's signal only prompts a fresh read, and
 * changed goes out when the cached value really differs. Once dispose has run, updates from either
 * source are ignored.
 */
#include "features/cloud_backup/application/cloud_backup_platform_adapter.h"

#include "platform/network/app_lifecycle_source.h"
#include "platform/network/network_status_source.h"

namespace quillory::cloud_backup {

namespace {

bool isForegroundState(platform::AppLifecycleState state) {
    return state != platform::AppLifecycleState::hidden && state != platform::AppLifecycleState::suspended;
}

}  // namespace

CloudBackupPlatformAdapter::CloudBackupPlatformAdapter(std::shared_ptr<platform::NetworkStatusSource> network,
                                                       std::shared_ptr<platform::AppLifecycleSource> lifecycle,
                                                       QObject* parent)
    : QObject(parent), network_(std::move(network)), lifecycle_(std::move(lifecycle)) {
    foreground_ = isForegroundState(lifecycle_->current());
    connect(lifecycle_.get(), &platform::AppLifecycleSource::changed, this,
            &CloudBackupPlatformAdapter::lifecycleChanged);
    connect(network_.get(), &platform::NetworkStatusSource::changed, this,
            &CloudBackupPlatformAdapter::refreshNetwork);
    // This may emit changed, but nobody can be connected yet, so an owner has to read
    // networkAccess() once after construction.
    refreshNetwork();
}

CloudBackupPlatformAdapter::~CloudBackupPlatformAdapter() = default;

void CloudBackupPlatformAdapter::updateNetworkAccess(CloudBackupNetworkAccess access) {
    if (disposed_ || access == access_) return;
    access_ = access;
    Q_EMIT changed();
}

void CloudBackupPlatformAdapter::dispose() {
    if (disposed_) return;
    disposed_ = true;
    disconnect(lifecycle_.get(), nullptr, this, nullptr);
    disconnect(network_.get(), nullptr, this, nullptr);
}

void CloudBackupPlatformAdapter::refreshNetwork() {
    if (disposed_) return;
    updateNetworkAccess(cloudBackupNetworkAccessFor(network_->current()));
}

void CloudBackupPlatformAdapter::lifecycleChanged() {
    if (disposed_) return;
    const bool foreground = isForegroundState(lifecycle_->current());
    // Going from hidden to suspended gives false both times, so nothing is emitted.
    if (foreground == foreground_) return;
    foreground_ = foreground;
    Q_EMIT changed();
    // A slot on changed may have called dispose, which refreshNetwork checks for itself. A
    // different network kind emits a second time.
    if (foreground_) refreshNetwork();
}

}  // namespace quillory::cloud_backup

#include "moc_cloud_backup_platform_adapter.cpp"

#pragma once
// The two outside facts that gate every automatic backup: whether the
// application is in the foreground, and the kind of network. On the desktop
// the application counts as in the foreground unless the system reports it
// hidden or suspended: a window without focus, minimised or in the tray keeps
// backing up, since authors switch to a browser while writing. Coming back
// to the foreground asks the network source again.

#include "features/cloud_backup/domain/cloud_backup_network_access.h"

#include <QObject>

#include <memory>

namespace quillory::platform {
class AppLifecycleSource;
class NetworkStatusSource;
}  // namespace quillory::platform

namespace quillory::cloud_backup {

class CloudBackupPlatformAdapter final : public QObject {
    Q_OBJECT

public:
    CloudBackupPlatformAdapter(std::shared_ptr<platform::NetworkStatusSource> network,
                               std::shared_ptr<platform::AppLifecycleSource> lifecycle, QObject* parent = nullptr);
    ~CloudBackupPlatformAdapter() override;

    bool isForeground() const { return foreground_; }
    CloudBackupNetworkAccess networkAccess() const { return access_; }

    // Emits changed when the access differs and the adapter is not disposed.
    void updateNetworkAccess(CloudBackupNetworkAccess access);
    // Stops listening; nothing is emitted afterwards. Safe to call twice.
    void dispose();

Q_SIGNALS:
    // The foreground flag or the network kind changed.
    void changed();

private:
    void refreshNetwork();
    void lifecycleChanged();

    std::shared_ptr<platform::NetworkStatusSource> network_;
    std::shared_ptr<platform::AppLifecycleSource> lifecycle_;
    bool foreground_ = true;
    CloudBackupNetworkAccess access_ = CloudBackupNetworkAccess::unknown;
    bool disposed_ = false;
};

}  // namespace quillory::cloud_backup

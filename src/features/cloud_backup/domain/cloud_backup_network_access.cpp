#include "features/cloud_backup/domain/cloud_backup_network_access.h"

namespace quillory::cloud_backup {

QString cloudBackupNetworkAccessName(CloudBackupNetworkAccess access) {
    switch (access) {
    case CloudBackupNetworkAccess::offline:
        return QStringLiteral("offline");
    case CloudBackupNetworkAccess::unmetered:
        return QStringLiteral("unmetered");
    case CloudBackupNetworkAccess::metered:
        return QStringLiteral("metered");
    case CloudBackupNetworkAccess::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

CloudBackupNetworkAccess cloudBackupNetworkAccessFor(const platform::NetworkStatus& status) {
    using platform::NetworkReachability;
    using platform::NetworkTransport;
    if (!status.backendLoaded) return CloudBackupNetworkAccess::unknown;
    if (status.reachability == NetworkReachability::disconnected) return CloudBackupNetworkAccess::offline;
    if (status.transport == NetworkTransport::cellular || status.metered) return CloudBackupNetworkAccess::metered;
    if (status.transport == NetworkTransport::ethernet || status.transport == NetworkTransport::wifi) {
        return CloudBackupNetworkAccess::unmetered;
    }
    if (status.transport == NetworkTransport::unknown && status.reachability == NetworkReachability::online &&
        status.reportsMetering) {
        return CloudBackupNetworkAccess::unmetered;
    }
    return CloudBackupNetworkAccess::unknown;
}

}  // namespace quillory::cloud_backup

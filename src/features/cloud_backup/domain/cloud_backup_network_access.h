#pragma once
// The kind of network a backup would travel over, and how the system's
// network facts map onto it.

#include "platform/network/network_status_source.h"

#include <QString>

namespace quillory::cloud_backup {

enum class CloudBackupNetworkAccess { offline, unmetered, metered, unknown };

// "offline", "unmetered", "metered" or "unknown".
QString cloudBackupNetworkAccessName(CloudBackupNetworkAccess access);

// First match: no backend is unknown; disconnected is offline; cellular or
// metered is metered (a phone's hotspot over Wi-Fi too); Ethernet or Wi-Fi is
// unmetered; an online network of unknown transport from a backend that
// reports metering is unmetered; anything else (Bluetooth, local-only) unknown.
CloudBackupNetworkAccess cloudBackupNetworkAccessFor(const platform::NetworkStatus& status);

}  // namespace quillory::cloud_backup

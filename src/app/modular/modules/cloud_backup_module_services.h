#pragma once
// The backup feature's services for the cloud-backup module: the network
// preferences, the state store, the server client, the coordinator with its
// platform adapter and the background runtime.

#include "app/modular/modules/cloud_backup_app_module.h"

namespace quillory::app {

CloudBackupServices cloudBackupModuleServices();

}  // namespace quillory::app

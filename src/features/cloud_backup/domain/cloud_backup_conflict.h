#pragma once
// A disagreement between this device and the server about one work, kept in
// memory until the author settles it.

#include "features/cloud_backup/domain/cloud_backup_remote_work.h"
#include "features/cloud_backup/domain/cloud_backup_work_state.h"

#include <optional>

namespace quillory::cloud_backup {

struct CloudBackupConflict {
    // As written when the conflict was found, its pause reason included.
    CloudBackupWorkState localState;
    // Absent when the server had no record of the work.
    std::optional<CloudBackupRemoteWork> remoteWork;

    friend bool operator==(const CloudBackupConflict&, const CloudBackupConflict&) = default;
};

}  // namespace quillory::cloud_backup

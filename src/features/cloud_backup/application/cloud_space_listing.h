#pragma once
// What the cloud space page shows of one account, read fresh on every load:
// the server's records, this device's backup states, the local works and the
// metered-network switch; and the counts the conflict question compares.
// The requests run one after another; any failed read fails the whole.

#include "features/cloud_backup/domain/cloud_space_work_row.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <vector>

namespace quillory::database {
class AppDatabase;
}

namespace quillory::cloud_backup {

class CloudBackupNetworkPreferences;
class CloudBackupRemoteRepository;
class CloudBackupStateStore;

struct CloudSpaceSources {
    std::shared_ptr<database::AppDatabase> db;
    std::shared_ptr<CloudBackupRemoteRepository> remote;
    std::shared_ptr<CloudBackupStateStore> states;
    std::shared_ptr<CloudBackupNetworkPreferences> preferences;
};

struct CloudSpaceListing {
    // Local works in table order, then cloud-only works, then state rows
    // only; samples and seeds left out. Not yet sorted for display.
    std::vector<CloudSpaceWorkRow> rows;
    bool allowsCellular = false;
};

// Every listed record is asked for again (the list may be older than the
// record); a state row whose work the list lacks is asked for only when it
// holds a revision token or was told of a remote deletion.
QCoro::Task<CloudSpaceListing> loadCloudSpaceListing(CloudSpaceSources sources, QString accountId);

struct CloudSpaceConflictCounts {
    int localChapters = 0;
    qint64 localWords = 0;
    int cloudChapters = 0;
    qint64 cloudWords = 0;
    // Chapter ids on one side only.
    int oneSideOnly = 0;
};

// The cloud copy's manifest against this device's chapter rows of the work.
QCoro::Task<CloudSpaceConflictCounts> readCloudSpaceConflictCounts(CloudSpaceSources sources, QString workId);

}  // namespace quillory::cloud_backup

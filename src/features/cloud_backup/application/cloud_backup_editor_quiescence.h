#pragma once
// What the backup coordinator needs of the open editors: that a work's pending
// changes are saved before the work is captured.

#include <QCoroTask>
#include <QString>

namespace quillory::cloud_backup {

class CloudBackupEditorQuiescence {
public:
    virtual ~CloudBackupEditorQuiescence() = default;

    // Completes once every open editor of the work has saved; fails with the
    // first editor's failure, or while the work is being restored.
    virtual QCoro::Task<void> waitForQuiescence(QString workId) = 0;
};

}  // namespace quillory::cloud_backup

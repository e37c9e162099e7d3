#pragma once
// One editor's save state, and the combined state of a work's editors. Kept in
// memory only.

namespace quillory::cloud_backup {

enum class CloudBackupEditorSaveStatus {
    clean,   // nothing unsaved
    dirty,   // changes not saved yet
    saving,  // a save is running
    failed,  // the last save failed
};

}  // namespace quillory::cloud_backup

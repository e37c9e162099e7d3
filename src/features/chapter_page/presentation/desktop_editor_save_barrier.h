#pragma once
// The save barrier of the desktop paths that take the author away from a
// work's chapter (tab switch, another chapter or panel, closing, exit): the
// work's open editors that are not clean save what they hold, within the
// recovery limit, or the author copies the draft or stays.

#include "features/chapter_page/presentation/editor_save_recovery.h"

#include <memory>

namespace quillory::cloud_backup {
class CloudBackupEditorRegistry;
}

namespace quillory::chapter_page {

// True at once without a registry, for an empty work id, or when every
// editor of the work is clean.
QCoro::Task<bool> flushDesktopEditorOrRecover(QPointer<QWidget> context,
                                              std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> registry,
                                              QString workId, EditorSaveRecoveryServices services);

}  // namespace quillory::chapter_page

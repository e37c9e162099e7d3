#pragma once
// Settles what killed or cut-short legacy imports left in the workspace,
// whatever plan or receipt key they ran under: a journal whose import
// committed is finished, any other is undone, and a stage that never
// reached its publish is removed. Two backups of the same works share
// chapter paths but not receipt keys, so settling only one key's journals
// would let an old journal delete the files a later import adopted: an
// undo therefore never deletes a file whose text a committed receipt names,
// a chapter row reads, or a committed import adopted.
//
// Every import holds the workspace turn around its settling and its file
// work, so a settle never meets a publish under way in this process.

#include "core/async_fifo_mutex.h"

#include <QCoroTask>

#include <memory>

namespace quillory::database {
class AppDatabase;
}

namespace quillory::migration {

class LegacyImportFileStoreIo;

class LegacyImportLeftoverSettler {
public:
    LegacyImportLeftoverSettler(std::shared_ptr<database::AppDatabase> db, std::shared_ptr<LegacyImportFileStoreIo> files);

    // Call with the workspace turn held. One folder listing when nothing is left.
    QCoro::Task<void> settle();

    // The process's one turn for legacy import file work (event loop only).
    static AsyncFifoMutex& workspaceTurn();

private:
    std::shared_ptr<database::AppDatabase> db_;
    std::shared_ptr<LegacyImportFileStoreIo> files_;
};

// Holds a taken workspace turn and gives it back however the scope ends.
class LegacyImportWorkspaceHold {
public:
    LegacyImportWorkspaceHold() = default;
    LegacyImportWorkspaceHold(const LegacyImportWorkspaceHold&) = delete;
    LegacyImportWorkspaceHold& operator=(const LegacyImportWorkspaceHold&) = delete;
    ~LegacyImportWorkspaceHold() { LegacyImportLeftoverSettler::workspaceTurn().unlock(); }
};

}  // namespace quillory::migration

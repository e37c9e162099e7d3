#pragma once
// The chapter files of a legacy import, where the chapter store reads a
// Markdown chapter ("works/<work>/chapters/<chapter>.md" under the workspace
// root). Nothing is written into place directly: stage writes every file
// into the plan's private folder (".migration/legacy-import/<fingerprint>/
// staged"), durable with one file-system sync, and checks each by its
// SHA-256; publish then links each staged file to its canonical name, so a
// file that appears meanwhile is never replaced, adopts an identical file
// already there and undoes its own moves when a later step fails.
//
// Before its first move publish writes a journal into the plan's folder,
// naming the files it creates and the identical ones it adopts; a process
// killed after that leaves the journal for a later run to finish or undo by
// whether the import committed, which the caller knows and this store,
// owning no database access, does not. The file work runs on the file pool.

#include "features/migration/data/legacy_import_files.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::files {
class FileOperations;
}

namespace quillory::migration {

class LegacyImportFileStoreIo {
public:
    using RootProvider = std::function<QString()>;

    // The operations are shared with the file pool's threads.
    LegacyImportFileStoreIo(RootProvider root, std::shared_ptr<files::FileOperations> operations);

    // In (work id, chapter id) order. A failure leaves no staging folder.
    QCoro::Task<LegacyPreparedImportFiles> stage(std::vector<LegacyImportChapterFileDraft> drafts,
                                                 QString fingerprint);
    // A failure rolls back this publish's moves (adopted files stay) and
    // leaves the staging folder for discardStage.
    QCoro::Task<LegacyPublishedImportFiles> publish(LegacyPreparedImportFiles prepared, LegacyPublishIntent intent);
    QCoro::Task<void> discardStage(LegacyPreparedImportFiles prepared);
    // Removes the files this publish created that are still unchanged, puts
    // the moved-aside files back and drops the journal.
    QCoro::Task<void> rollbackPublished(LegacyPublishedImportFiles published);
    // Whether every record is in place with its digest; an empty list matches.
    QCoro::Task<bool> canonicalFilesMatch(LegacyPublishedImportFiles published);
    // Checks every record first; deletes only when all pass.
    QCoro::Task<void> removeCompletedCanonicalFiles(LegacyPublishedImportFiles published);

    // What earlier runs left in the import folder, whatever their receipt
    // key: one folder listing when nothing is left.
    QCoro::Task<LegacyImportLeftovers> leftovers();
    // Removes a plan folder that holds no journal: a stage nobody publishes.
    QCoro::Task<void> removeStagedOnly(QString fingerprint);
    // After the import committed: deletes the replaced files it no longer
    // uses (unless kept) and the moved copies, then the plan's folder.
    QCoro::Task<void> finishCommitted(LegacyImportJournal journal, LegacyKeptFiles keep);
    // The import did not commit: deletes the created files that still hold
    // their digest and are not kept, moves the old copies back, then drops
    // the plan's folder.
    QCoro::Task<void> undoUncommitted(LegacyImportJournal journal, LegacyKeptFiles keep);

    // "works/<work>/chapters/<chapter>.md"; both ids pass the identifier rule.
    static QString relativePathOf(const QString& workId, const QString& chapterId);
    static bool isValidIdentifier(const QString& id);
    static bool isValidFingerprint(const QString& fingerprint);
    static QString sha256Hex(QByteArrayView bytes);

private:
    RootProvider root_;
    std::shared_ptr<files::FileOperations> operations_;
};

}  // namespace quillory::migration

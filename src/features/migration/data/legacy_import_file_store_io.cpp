/*
 * Brings imported chapter files into the workspace in steps that can be undone after an
 * interruption. stage writes the texts into a plan folder named by the fingerprint and reads them
 * back; publish decides what each file needs, writes a journal, then moves old files aside and
 * links the staged ones into place. Later finishCommitted clears what was replaced, or
 * undoUncommitted takes the publish back, from journals that leftovers can find again. Files are
 * recognised by their SHA-256, so changed text is not removed as if it were the import's.
 */
#include "features/migration/data/legacy_import_file_store_io.h"

#include "core/atomic_file_batch.h"
#include "core/atomic_file_writer.h"
#include "core/diagnostic_log.h"
#include "core/file_operations.h"
#include "core/fnv_hash.h"
#include "core/json.h"
#include "core/path_guard.h"
#include "core/sha256_digest.h"
#include "core/thread_pool_future.h"

#include <QCoroFuture>
#include <QFuture>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <exception>

namespace quillory::migration {
namespace {

using files::FileOperationError;
using files::FileOperations;

const QString kPlansFolder = QStringLiteral(".migration/legacy-import");
const QString kJournalName = QStringLiteral("journal.json");

QString join(const QString& folder, const QString& name) { return folder + u'/' + name; }

[[noreturn]] void failFiles(const QString& code) { throw LegacyImportFileException(code); }

// Runs file work on the file pool and hands back what it threw.
template <class Work>
QCoro::Task<void> onFilePool(Work work) {
    // The bool has no meaning; it only gives the future a value. The work outlives the calling
    // expression, so the lambdas capture by value or through shared pointers.
    QFuture<bool> done = runOnThreadPool<bool>(files::fileWorkPool(), [work = std::move(work)]() mutable {
        work();
        return true;
    });
    co_await done;
}

std::optional<QString> fileDigest(FileOperations& operations, const QString& path) {
    const std::optional<QByteArray> bytes = operations.readFile(path);
    if (!bytes) return std::nullopt;
    return LegacyImportFileStoreIo::sha256Hex(*bytes);
}

bool holdsDigest(FileOperations& operations, const QString& path, const QString& digest) {
    // A missing file matches nothing, since an empty optional equals no string, not even an empty
    // one.
    return fileDigest(operations, path) == digest;
}

// Each folder once, in first-seen order.
void addFolder(QStringList& folders, const QString& folder) {
    if (!folders.contains(folder)) folders.append(folder);
}

// Takes "works/w1/chapters/c2.md". "works/../chapters/c2.md" fits the pattern but fails the
// identifier check, so both tests are needed.
bool isCanonicalRelativePath(const QString& path) {
    static const QRegularExpression kCanonical(QStringLiteral("^works/([^/]+)/chapters/([^/]+)\\.md$"));
    const QRegularExpressionMatch match = kCanonical.match(path);
    return match.hasMatch() && LegacyImportFileStoreIo::isValidIdentifier(match.captured(1)) &&
           LegacyImportFileStoreIo::isValidIdentifier(match.captured(2));
}

json::Json fileListJson(const QList<LegacyMovedAsideFile>& list) {
    json::Json array = json::Json::array();
    for (const LegacyMovedAsideFile& file : list) {
        json::Json entry = json::Json::object();
        entry["relativePath"] = json::toUtf8(file.relativePath);
        entry["contentSha256"] = json::toUtf8(file.contentSha256);
        array.push_back(std::move(entry));
    }
    return array;
}

// The member names here are the ones journalOf looks up; a name changed on one side only makes
// journals unreadable.
QByteArray journalBytes(const LegacyImportJournal& journal) {
    json::Json document = json::Json::object();
    document["receiptKey"] = json::toUtf8(journal.receiptKey);
    document["fingerprint"] = json::toUtf8(journal.fingerprint);
    document["created"] = fileListJson(journal.created);
    document["movedAside"] = fileListJson(journal.movedAside);
    document["deleteAfterCommit"] = fileListJson(journal.deleteAfterCommit);
    document["adopted"] = fileListJson(journal.adopted);
    return json::dumpCompact(document);
}

// Only canonical chapter paths are taken: the journal lies on disk.
std::optional<QList<LegacyMovedAsideFile>> fileListOf(const json::Json& document, std::string_view key) {
    const json::Json* list = json::presentMember(document, key);
    if (list == nullptr || !list->is_array()) return std::nullopt;
    QList<LegacyMovedAsideFile> files;
    for (const json::Json& entry : *list) {
        const std::optional<QString> path = json::readString(entry, "relativePath");
        const std::optional<QString> digest = json::readString(entry, "contentSha256");
        // One bad entry voids the list, and through journalOf the whole journal, so a damaged
        // journal is not carried out in part.
        if (!path || !digest || !isCanonicalRelativePath(*path)) return std::nullopt;
        files.append({*path, *digest});
    }
    return files;
}

std::optional<LegacyImportJournal> journalOf(QByteArrayView bytes) {
    const std::optional<json::Json> document = json::parseOutside(bytes);
    if (!document || !document->is_object()) return std::nullopt;
    const std::optional<QString> key = json::readString(*document, "receiptKey");
    const std::optional<QString> fingerprint = json::readString(*document, "fingerprint");
    auto created = fileListOf(*document, "created");
    auto movedAside = fileListOf(*document, "movedAside");
    auto deleteAfterCommit = fileListOf(*document, "deleteAfterCommit");
    if (!key || !fingerprint || !created || !movedAside || !deleteAfterCommit) return std::nullopt;
    // Journals written before adoption was recorded have no such list.
    std::optional<QList<LegacyMovedAsideFile>> adopted = QList<LegacyMovedAsideFile>();
    // A missing list is read as empty, but one that is there and malformed still voids the
    // journal.
    if (json::presentMember(*document, "adopted") != nullptr) adopted = fileListOf(*document, "adopted");
    if (!adopted) return std::nullopt;
    return LegacyImportJournal{*key, *fingerprint, std::move(*created), std::move(*movedAside),
                               std::move(*deleteAfterCommit), std::move(*adopted)};
}

// The paths of one plan. Its folder lies under the root in ".migration/legacy-import", named by
// the fingerprint, and holds "staged" with the new texts, "replaced" with old files moved aside,
// and the journal. The root is normalized, as the check in under requires.
struct Folders {
    QString root;
    QString plan;
    QString staged;
    QString replaced;
    QString journal;

    // The absolute path of a checked relative path under a base folder,
    // refused when it would leave the root.
    QString under(const QString& base, const QString& relative) const {
        const QString path = join(base, relative);
        if (!files::isInsideNormalizedFolder(path, root)) failFiles(LegacyImportFileException::kInvalidTargetIdentifier);
        return path;
    }
};

Folders foldersOf(FileOperations& operations, const QString& rootPath, const QString& fingerprint) {
    // The fingerprint becomes a folder name, and whole trees below it are deleted later, so its
    // form is checked before any path is built from it.
    if (!LegacyImportFileStoreIo::isValidFingerprint(fingerprint)) failFiles(LegacyImportFileException::kInvalidPlanFingerprint);
    Folders folders;
    folders.root = files::normalizedPath(rootPath);
    // Makes the root only; the plan's own folders are made by the steps that need them.
    operations.makeFolders(folders.root);
    folders.plan = join(join(folders.root, kPlansFolder), fingerprint);
    folders.staged = join(folders.plan, QStringLiteral("staged"));
    folders.replaced = join(folders.plan, QStringLiteral("replaced"));
    folders.journal = join(folders.plan, kJournalName);
    return folders;
}

// Whether a committed record holds the file's present bytes as its own.
bool isKept(const LegacyKeptFiles& keep, const QString& relativePath, const QByteArray& bytes, const QString& digest) {
    // Either kind of record is enough to keep a file: a SHA-256 listed for its path, or a content
    // hash of its decoded text. A path with neither is not kept.
    if (keep.sha256ByPath.value(relativePath).contains(digest)) return true;
    const auto rows = keep.contentHashByPath.constFind(relativePath);
    return rows != keep.contentHashByPath.cend() && rows->contains(fnv::contentHash(QString::fromUtf8(bytes)));
}

// The file's bytes when it holds the digest and no committed record keeps it.
bool removableCopy(FileOperations& operations, const QString& path, const QString& relativePath, const QString& digest,
                   const LegacyKeptFiles& keep) {
    // Read once, so that the digest and the keep check judge the same bytes.
    const std::optional<QByteArray> bytes = operations.readFile(path);
    if (!bytes || LegacyImportFileStoreIo::sha256Hex(*bytes) != digest) return false;
    // A file another import took as its own is no longer this one's to remove.
    return !isKept(keep, relativePath, *bytes, digest);
}

// Deletes the created files that still hold their digest and moves the old
// copies back, then drops the journal, or the whole plan folder.
void undoJournal(FileOperations& operations, const Folders& folders, const LegacyImportJournal& journal,
                 const LegacyKeptFiles& keep, bool dropPlanFolder) {
    QStringList synced;
    // The new files go before the old ones return, because a replaced file can only come back once
    // its name is free. An entry whose file was never made, or was changed since, is passed over.
    for (auto file = journal.created.crbegin(); file != journal.created.crend(); ++file) {
        const QString path = folders.under(folders.root, file->relativePath);
        if (removableCopy(operations, path, file->relativePath, file->contentSha256, keep)) {
            operations.removeFile(path);
            addFolder(synced, files::parentFolder(path));
        }
    }
    for (const LegacyMovedAsideFile& file : journal.movedAside) {
        const QString aside = folders.under(folders.replaced, file.relativePath);
        const QString canonical = folders.under(folders.root, file.relativePath);
        // The old copy returns only to a free name and only with its recorded text. If the new
        // file was left in place above, because it was edited or kept, it is not overwritten.
        if (!operations.exists(canonical) && holdsDigest(operations, aside, file.contentSha256)) {
            // Linked, not renamed: the copy aside stays until its folder is removed below, so a
            // stop in between still leaves the text under a name.
            operations.linkFile(aside, canonical);
            addFolder(synced, files::parentFolder(canonical));
        }
    }
    // The restored names are made durable before the copies aside are deleted; in the other order
    // a power cut could lose both.
    for (const QString& folder : std::as_const(synced)) operations.syncFolder(folder);
    // True when a plan left behind is settled for good, false for a rollback of what publish just
    // did.
    if (dropPlanFolder) {
        operations.removeFolderTree(folders.plan);
        return;
    }
    // The staged files stay for discardStage.
    operations.removeFile(folders.journal);
    // If the run stops before this line, the plan has no journal any more; leftovers then lists it
    // as staged only and removeStagedOnly clears the rest.
    operations.removeFolderTree(folders.replaced);
}

}  // namespace

LegacyImportFileStoreIo::LegacyImportFileStoreIo(RootProvider root, std::shared_ptr<files::FileOperations> operations)
    : root_(std::move(root)), operations_(std::move(operations)) {}

// "." and ".." consist of allowed characters, so they are refused by name; an empty id or one with
// a slash fails the pattern. "ch-1.v2" is accepted.
bool LegacyImportFileStoreIo::isValidIdentifier(const QString& id) {
    static const QRegularExpression kIdentifier(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return id != QStringLiteral(".") && id != QStringLiteral("..") && kIdentifier.match(id).hasMatch();
}

// Upper-case digits are refused, so a digest has just one spelling and one plan folder.
bool LegacyImportFileStoreIo::isValidFingerprint(const QString& fingerprint) {
    static const QRegularExpression kFingerprint(QStringLiteral("^[a-f0-9]{64}$"));
    return kFingerprint.match(fingerprint).hasMatch();
}

// Checks nothing itself; callers validate both ids first. The result, such as
// "works/w1/chapters/c2.md", has to keep the form that isCanonicalRelativePath accepts.
QString LegacyImportFileStoreIo::relativePathOf(const QString& workId, const QString& chapterId) {
    return QStringLiteral("works/") + workId + QStringLiteral("/chapters/") + chapterId + QStringLiteral(".md");
}

QString LegacyImportFileStoreIo::sha256Hex(QByteArrayView bytes) {
    Sha256Digest digest;
    digest.addData(bytes);
    return digest.resultHex();
}

// Touches nothing at the canonical paths: the drafts end up as files under the plan's staged
// folder. An invalid identifier or a duplicate target fails before any chapter is written, and a
// failure after that removes the staged folder again.
QCoro::Task<LegacyPreparedImportFiles> LegacyImportFileStoreIo::stage(std::vector<LegacyImportChapterFileDraft> drafts,
                                                                      QString fingerprint) {
    const Folders folders = foldersOf(*operations_, root_(), fingerprint);
    // Sorting by work, then chapter, makes the order of the result and of the later journal
    // independent of the order in which drafts arrive.
    std::sort(drafts.begin(), drafts.end(), [](const auto& left, const auto& right) {
        return left.workId != right.workId ? left.workId < right.workId : left.chapterId < right.chapterId;
    });
    auto texts = std::make_shared<std::vector<LegacyImportChapterFileDraft>>(std::move(drafts));
    // One slot for each draft, sized once and never resized. Each job of the batch writes its own
    // slot only, so the jobs need no lock among themselves.
    auto digests = std::make_shared<std::vector<QString>>(texts->size());
    std::shared_ptr<FileOperations> operations = operations_;
    LegacyPreparedImportFiles prepared{fingerprint, {}, folders.staged};
    std::exception_ptr failure;
    try {
        QSet<QString> targets;
        std::vector<files::AtomicFileBatch::NewFile> batch;
        QStringList parents;
        for (std::size_t index = 0; index < texts->size(); ++index) {
            const LegacyImportChapterFileDraft& draft = (*texts)[index];
            if (!isValidIdentifier(draft.workId) || !isValidIdentifier(draft.chapterId)) {
                failFiles(LegacyImportFileException::kInvalidTargetIdentifier);
            }
            // Valid ids hold no slash, so two different pairs cannot give the same key.
            const QString key = draft.workId + u'/' + draft.chapterId;
            if (targets.contains(key)) failFiles(LegacyImportFileException::kDuplicateChapterTarget);
            targets.insert(key);
            const QString relative = relativePathOf(draft.workId, draft.chapterId);
            const QString staged = folders.under(folders.staged, relative);
            addFolder(parents, files::parentFolder(staged));
            // The UTF-8 and its digest are made on the pool.
            batch.push_back({staged, [texts, digests, index] {
                                 QByteArray bytes = (*texts)[index].markdown.toUtf8();
                                 (*digests)[index] = sha256Hex(bytes);
                                 return bytes;
                             }});
            // The digest stays empty here and is filled in after the read-back has passed.
            prepared.files.append({draft.workId, draft.chapterId, QString(), relative});
        }
        // A stale staged set of an earlier run goes first, so the batch meets no taken name.
        const QString stagedFolder = folders.staged;
        auto prepareFolders = [operations, stagedFolder, parents] {
            operations->removeFolderTree(stagedFolder);
            for (const QString& parent : parents) operations->makeFolders(parent);
        };
        co_await onFilePool(std::move(prepareFolders));
        QStringList alsoSync = parents;
        // The plan folder is synced as well, because the entry of the newly made staged folder
        // lies in it.
        alsoSync.append(files::parentFolder(stagedFolder));
        QFuture<void> durable = files::AtomicFileBatch(operations_).write(std::move(batch), std::move(alsoSync));
        // The digests are complete only when this wait ends; the verify step below compares
        // against them.
        co_await durable;
        // Read back: what reached the disk is what was meant.
        const QStringList paths = [&] {
            QStringList list;
            for (const LegacyPreparedChapterFile& file : std::as_const(prepared.files)) {
                list.append(join(stagedFolder, file.relativePath));
            }
            return list;
        }();
        auto verify = [operations, paths, digests] {
            for (qsizetype index = 0; index < paths.size(); ++index) {
                if (!holdsDigest(*operations, paths[index], (*digests)[std::size_t(index)])) {
                    failFiles(LegacyImportFileException::kStagedFileHashMismatch);
                }
            }
        };
        co_await onFilePool(std::move(verify));
        for (qsizetype index = 0; index < prepared.files.size(); ++index) {
            prepared.files[index].contentSha256 = (*digests)[std::size_t(index)];
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Cleanup trouble is logged and not thrown, so the caller gets the failure that stopped
        // the stage.
        try {
            operations_->removeFolderTree(folders.staged);
        } catch (const std::exception& error) {
            writeDiagnosticLine(QStringLiteral("migration: a failed stage left its folder: %1").arg(QString::fromUtf8(error.what())));
        }
        std::rethrow_exception(failure);
    }
    co_return prepared;
}

// When this returns, the journal is still on disk, for finishCommitted once the import is
// committed or for undoUncommitted if it is not. When moving files fails, it rolls back by itself
// and throws the first failure.
QCoro::Task<LegacyPublishedImportFiles> LegacyImportFileStoreIo::publish(LegacyPreparedImportFiles prepared,
                                                                         LegacyPublishIntent intent) {
    const Folders folders = foldersOf(*operations_, root_(), prepared.fingerprint);
    // The folder named by the prepared set is only compared, never used as a path, so a set staged
    // under a different root or fingerprint is refused.
    if (files::normalizedPath(prepared.stagingDirectory) != files::normalizedPath(folders.staged)) {
        failFiles(LegacyImportFileException::kInvalidStagingToken);
    }
    // The plan for one file, with three outcomes: adopt when the canonical file already has the
    // text, aside set when an old file has to make room, and neither when the name is free.
    struct Step {
        LegacyPreparedChapterFile file;
        QString canonical;
        QString staged;
        QString aside;  // set when an old file of the replaced import is moved there
        QString oldDigest;
        bool adopt = false;
    };
    auto steps = std::make_shared<std::vector<Step>>();
    QSet<QString> newPaths;
    for (const LegacyPreparedChapterFile& file : std::as_const(prepared.files)) {
        if (!isValidIdentifier(file.workId) || !isValidIdentifier(file.chapterId) ||
            file.relativePath != relativePathOf(file.workId, file.chapterId)) {
            failFiles(LegacyImportFileException::kInvalidTargetIdentifier);
        }
        steps->push_back({file, folders.under(folders.root, file.relativePath),
                          folders.under(folders.staged, file.relativePath), QString(), QString(), false});
        newPaths.insert(file.relativePath);
    }
    QHash<QString, QString> replaced;
    LegacyImportJournal journal{intent.receiptKey, prepared.fingerprint, {}, {}, {}};
    for (const LegacyPublishedChapterFile& old : std::as_const(intent.replacedFiles)) {
        if (!isCanonicalRelativePath(old.relativePath)) failFiles(LegacyImportFileException::kInvalidCompletedFilePath);
        replaced.insert(old.relativePath, old.contentSha256);
        // If the old import had c1 and c2 and the new one has only c1, then c2 is listed here. It
        // is left in place until finishCommitted, so undoing this publish has nothing to restore
        // for it.
        if (!newPaths.contains(old.relativePath)) journal.deleteAfterCommit.append({old.relativePath, old.contentSha256});
    }
    std::shared_ptr<FileOperations> operations = operations_;
    const QString replacedFolder = folders.replaced;
    // What each file needs, decided before anything moves: the journal names it.
    auto decide = [operations, steps, replaced, replacedFolder, root = folders.root] {
        for (Step& step : *steps) {
            if (const std::optional<QString> existing = fileDigest(*operations, step.canonical)) {
                // The same text is already there. The file is neither moved nor recorded as
                // created, so a rollback leaves it where it is.
                if (*existing == step.file.contentSha256) {
                    step.adopt = true;
                    continue;
                }
                // Only a file that still has the text recorded for the replaced import may be
                // moved. A path without a record gives an empty string, which equals no digest, so
                // any other file stops the publish before something has changed.
                if (replaced.value(step.file.relativePath) != *existing) {
                    failFiles(LegacyImportFileException::kCanonicalFileContentCollision);
                }
                step.aside = join(replacedFolder, step.file.relativePath);
                step.oldDigest = *existing;
            }
            // Reached for free names and for replacements. Adopted files skip it, so their staged
            // copy may be missing.
            if (!holdsDigest(*operations, step.staged, step.file.contentSha256)) {
                failFiles(LegacyImportFileException::kStagedFileMissingOrChanged);
            }
        }
    };
    co_await onFilePool(std::move(decide));
    for (const Step& step : std::as_const(*steps)) {
        if (step.adopt) {
            journal.adopted.append({step.file.relativePath, step.file.contentSha256});
            continue;
        }
        // Recorded before the file exists. That does no harm on undo, where an entry without a
        // file of this digest is skipped.
        journal.created.append({step.file.relativePath, step.file.contentSha256});
        // Carries the digest of the old text, not the new one; undoJournal checks the copy aside
        // against it before putting it back.
        if (!step.aside.isEmpty()) journal.movedAside.append({step.file.relativePath, step.oldDigest});
    }
    const QString planFolder = folders.plan;
    const QString journalPath = folders.journal;
    const QByteArray journalText = journalBytes(journal);
    auto writeJournal = [operations, planFolder, journalPath, journalText] {
        files::AtomicFileWriter writer(*operations);
        writer.makeFolders(planFolder);
        writer.write(journalPath, journalText);
    };
    // The journal has to be written before the first rename. Otherwise a stop in between would
    // leave an old file under "replaced" with no record that it must return.
    co_await onFilePool(std::move(writeJournal));

    // Filled step by step on the pool and shared with this coroutine: if the move throws half-way,
    // it tells the rollback exactly what was done so far.
    auto published = std::make_shared<LegacyPublishedImportFiles>();
    published->fingerprint = prepared.fingerprint;
    auto move = [operations, steps, published] {
        QStringList synced;
        for (const Step& step : *steps) {
            const LegacyPreparedChapterFile& file = step.file;
            // Starts as not created; the flag is set only after the link succeeds, and
            // rollbackPublished deletes flagged files only.
            LegacyPublishedChapterFile record{file.workId, file.chapterId, file.contentSha256, file.relativePath, false};
            if (step.adopt) {
                published->files.append(record);
                continue;
            }
            if (!step.aside.isEmpty()) {
                operations->makeFolders(files::parentFolder(step.aside));
                operations->renameFile(step.canonical, step.aside);
                // Noted right after the rename, so that the old file is moved back even when the
                // link below fails.
                published->movedAside.append({file.relativePath, step.oldDigest});
                addFolder(synced, files::parentFolder(step.aside));
            }
            const QString folder = files::parentFolder(step.canonical);
            // A new folder's entry lies in its parent, so the parent is what needs syncing. If
            // "works/w1/chapters" is missing altogether, that means the root, "works" and
            // "works/w1".
            for (const QString& created : files::makeMissingFolders(*operations, folder)) {
                addFolder(synced, files::parentFolder(created));
            }
            try {
                // A link never replaces a file that appeared since the check.
                operations->linkFile(step.staged, step.canonical);
            } catch (const FileOperationError&) {
                // The name may have been taken since the check. With the same text the file counts
                // as published but not as created, so a rollback will not delete it; with other
                // text the error goes on and starts the rollback.
                if (!holdsDigest(*operations, step.canonical, file.contentSha256)) throw;
                published->files.append(record);
                continue;
            }
            record.createdByPublish = true;
            published->files.append(record);
            // The text now has its canonical name, so the staged one can go.
            operations->removeFile(step.staged);
            addFolder(synced, folder);
        }
        // Innermost first: a folder's entry is durable once its parent is.
        std::sort(synced.begin(), synced.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        // Sorting by length is enough, because a folder's path is longer than its parent's:
        // "works/w1/chapters" is synced before "works/w1".
        for (const QString& folder : std::as_const(synced)) operations->syncFolder(folder);
    };
    std::exception_ptr failure;
    try {
        co_await onFilePool(std::move(move));
    } catch (...) {
        // C++ does not allow co_await inside a catch block, so the exception is kept and the
        // rollback awaited after it.
        failure = std::current_exception();
    }
    if (failure) {
        try {
            // If this fails before it drops the journal, leftovers still finds the plan and it can
            // be settled later.
            co_await rollbackPublished(*published);
        } catch (const std::exception& error) {
            writeDiagnosticLine(QStringLiteral("migration: a failed publish was not rolled back: %1").arg(QString::fromUtf8(error.what())));
        }
        std::rethrow_exception(failure);
    }
    co_return *published;
}

QCoro::Task<void> LegacyImportFileStoreIo::discardStage(LegacyPreparedImportFiles prepared) {
    const Folders folders = foldersOf(*operations_, root_(), prepared.fingerprint);
    if (files::normalizedPath(prepared.stagingDirectory) != files::normalizedPath(folders.staged)) {
        failFiles(LegacyImportFileException::kInvalidStagingToken);
    }
    std::shared_ptr<FileOperations> operations = operations_;
    // The journal and the old copies lie beside the staged folder and are not touched.
    auto remove = [operations, staged = folders.staged] { operations->removeFolderTree(staged); };
    co_await onFilePool(std::move(remove));
}

QCoro::Task<void> LegacyImportFileStoreIo::rollbackPublished(LegacyPublishedImportFiles published) {
    if (published.fingerprint.isEmpty()) {
        // A set read back from a receipt: nothing of it was created here.
        co_return;
    }
    const Folders folders = foldersOf(*operations_, root_(), published.fingerprint);
    LegacyImportJournal journal;
    // The journal is rebuilt from the published set in memory, not read from disk, so it covers
    // only the moves that really happened.
    journal.fingerprint = published.fingerprint;
    for (const LegacyPublishedChapterFile& file : std::as_const(published.files)) {
        // Adopted files, and those found in place with the right text, are not this publish's to
        // delete.
        if (file.createdByPublish) journal.created.append({file.relativePath, file.contentSha256});
    }
    journal.movedAside = published.movedAside;
    std::shared_ptr<FileOperations> operations = operations_;
    // Called with no kept records, so the digest alone decides what is removed. The final false
    // leaves the staged folder for discardStage.
    auto undo = [operations, folders, journal] { undoJournal(*operations, folders, journal, {}, false); };
    co_await onFilePool(std::move(undo));
}

// A missing or changed file, or a path that does not fit its ids, gives false; an invalid id
// throws instead.
QCoro::Task<bool> LegacyImportFileStoreIo::canonicalFilesMatch(LegacyPublishedImportFiles published) {
    for (const LegacyPublishedChapterFile& file : std::as_const(published.files)) {
        if (!isValidIdentifier(file.workId) || !isValidIdentifier(file.chapterId)) {
            failFiles(LegacyImportFileException::kInvalidTargetIdentifier);
        }
    }
    const QString root = files::normalizedPath(root_());
    operations_->makeFolders(root);
    std::shared_ptr<FileOperations> operations = operations_;
    // Stays true until a file disagrees, so an empty set matches.
    auto matches = std::make_shared<bool>(true);
    auto check = [operations, published, root, matches] {
        for (const LegacyPublishedChapterFile& file : published.files) {
            if (file.relativePath != relativePathOf(file.workId, file.chapterId) ||
                !holdsDigest(*operations, join(root, file.relativePath), file.contentSha256)) {
                *matches = false;
                return;
            }
        }
    };
    co_await onFilePool(std::move(check));
    co_return *matches;
}

QCoro::Task<void> LegacyImportFileStoreIo::removeCompletedCanonicalFiles(LegacyPublishedImportFiles published) {
    const QString root = files::normalizedPath(root_());
    operations_->makeFolders(root);
    std::shared_ptr<FileOperations> operations = operations_;
    auto remove = [operations, published, root] {
        // This first pass checks the whole set and deletes nothing: with three files of which one
        // was edited, the call fails and all three remain.
        for (auto file = published.files.crbegin(); file != published.files.crend(); ++file) {
            if (!isValidIdentifier(file->workId) || !isValidIdentifier(file->chapterId)) {
                failFiles(LegacyImportFileException::kInvalidTargetIdentifier);
            }
            if (file->relativePath != relativePathOf(file->workId, file->chapterId)) {
                failFiles(LegacyImportFileException::kInvalidCompletedFilePath);
            }
            if (!holdsDigest(*operations, join(root, file->relativePath), file->contentSha256)) {
                failFiles(LegacyImportFileException::kCompletedFileMissingOrChanged);
            }
        }
        QStringList folders;
        for (auto file = published.files.crbegin(); file != published.files.crend(); ++file) {
            const QString path = join(root, file->relativePath);
            // Reached only after every file of the set has passed the checks above.
            operations->removeFile(path);
            addFolder(folders, files::parentFolder(path));
        }
        for (const QString& folder : std::as_const(folders)) operations->syncFolder(folder);
    };
    co_await onFilePool(std::move(remove));
}

QCoro::Task<LegacyImportLeftovers> LegacyImportFileStoreIo::leftovers() {
    // Only read: a workspace no import ever touched stays as it is.
    const QString root = files::normalizedPath(root_());
    std::shared_ptr<FileOperations> operations = operations_;
    auto found = std::make_shared<LegacyImportLeftovers>();
    auto read = [operations, root, found] {
        const QString plans = join(root, kPlansFolder);
        for (const FileOperations::FolderEntry& entry : operations->listFolder(plans)) {
            // Loose files and folders whose name is no fingerprint are passed over without a
            // message.
            if (entry.isFile || !isValidFingerprint(entry.name)) continue;
            const std::optional<QByteArray> bytes = operations->readFile(join(join(plans, entry.name), kJournalName));
            if (!bytes) {
                // publish writes its journal before it moves anything, and a rollback drops it
                // only after restoring the old files. A plan without one therefore has no move
                // left to settle.
                found->stagedOnly.append(entry.name);
                continue;
            }
            std::optional<LegacyImportJournal> journal = journalOf(*bytes);
            // The journal has to name the folder it lies in, because its fingerprint later decides
            // which plan folder is deleted.
            if (!journal || journal->fingerprint != entry.name) {
                writeDiagnosticLine(QStringLiteral("migration: an unreadable import journal was left alone: %1").arg(entry.name));
                continue;
            }
            found->journals.push_back(std::move(*journal));
        }
    };
    co_await onFilePool(std::move(read));
    co_return *found;
}

QCoro::Task<void> LegacyImportFileStoreIo::removeStagedOnly(QString fingerprint) {
    const Folders folders = foldersOf(*operations_, root_(), fingerprint);
    std::shared_ptr<FileOperations> operations = operations_;
    auto remove = [operations, folders] {
        // A journal that appeared since the listing makes it a publish to settle instead.
        if (operations->exists(folders.journal)) return;
        operations->removeFolderTree(folders.plan);
    };
    co_await onFilePool(std::move(remove));
}

// For an import that was committed: the new files stay, and what only the replaced import had is
// removed. It can be run again after an interruption, since a file already gone is skipped.
QCoro::Task<void> LegacyImportFileStoreIo::finishCommitted(LegacyImportJournal journal, LegacyKeptFiles keep) {
    const Folders folders = foldersOf(*operations_, root_(), journal.fingerprint);
    std::shared_ptr<FileOperations> operations = operations_;
    auto finish = [operations, journal, folders, keep] {
        QStringList synced;
        for (const LegacyMovedAsideFile& file : journal.deleteAfterCommit) {
            const QString path = folders.under(folders.root, file.relativePath);
            // Only the old text: anything else there is no longer the replaced import's.
            if (removableCopy(*operations, path, file.relativePath, file.contentSha256, keep)) {
                operations->removeFile(path);
                addFolder(synced, files::parentFolder(path));
            }
        }
        for (const QString& folder : std::as_const(synced)) operations->syncFolder(folder);
        // The journal goes last, with the old copies and any staged files. A stop before this
        // leaves it for another run.
        operations->removeFolderTree(folders.plan);
    };
    co_await onFilePool(std::move(finish));
}

QCoro::Task<void> LegacyImportFileStoreIo::undoUncommitted(LegacyImportJournal journal, LegacyKeptFiles keep) {
    const Folders folders = foldersOf(*operations_, root_(), journal.fingerprint);
    std::shared_ptr<FileOperations> operations = operations_;
    // Unlike a rollback within publish, this respects the files that committed records keep, and
    // the final true drops the whole plan folder, staged files included.
    auto undo = [operations, folders, journal, keep] { undoJournal(*operations, folders, journal, keep, true); };
    co_await onFilePool(std::move(undo));
}

}  // namespace quillory::migration

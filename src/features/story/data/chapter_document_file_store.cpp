/*
 * Keeps the chapter texts and assets of works under one root folder, for example
 * works/w1/chapters/c1.md and works/w1/chapter_assets/c1/. Ids and asset paths are checked and
 * turned into paths first, and one that would leave its folder throws
 * ChapterDocumentPathException. Calls that change a chapter or asset file then sweep the leftovers
 * of earlier writes from its folder before they touch the file. The writer, the sweeper and the
 * batch share one FileOperations object.
 */
#include "features/story/data/chapter_document_file_store.h"

#include "features/story/data/chapter_document_errors.h"
#include "core/atomic_file_batch.h"
#include "core/atomic_file_writer.h"
#include "core/file_operations.h"
#include "core/fnv_hash.h"
#include "core/path_guard.h"
#include "core/text.h"
#include "core/write_leftover_sweeper.h"

#include <QDir>
#include <QFuture>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtDebug>

#include <algorithm>


namespace quillory::story {
namespace {

const QString kWorksFolder = QStringLiteral("works");
const QString kChaptersFolder = QStringLiteral("chapters");
const QString kAssetsFolder = QStringLiteral("chapter_assets");

// Ids become folder and file names, so each must be a single path segment. Work, document and
// chapter ids all fail with the same code, and the exception carries the refused id.
void requireSegment(const QString& segment) {
    if (!files::isSafePathSegment(segment)) {
        throw ChapterDocumentPathException(ChapterDocumentPathException::kInvalidId, segment);
    }
}

QString join(const QString& folder, const QString& name) { return folder + u'/' + name; }

// Asset paths handed back to callers use forward slashes on every platform.
QString stablePath(const QString& path) { return files::normalizedPath(path).replace(u'\\', u'/'); }

// Keeps A-Z a-z 0-9 . _ -; every other run becomes one "-", runs of "-"
// collapse, and "-" at either end goes. May give the empty text.
QString sanitizeFileStem(const QString& stem) {
    // "my  pic (1)" becomes "my-pic-1-" after the first replacement and "my-pic-1" once the edge
    // dash goes.
    static const QRegularExpression kOther(QStringLiteral("[^A-Za-z0-9._-]+"));
    static const QRegularExpression kDashes(QStringLiteral("-{2,}"));
    static const QRegularExpression kEdgeDashes(QStringLiteral("^-+|-+$"));
    QString result = stem;
    result.replace(kOther, QStringLiteral("-"));
    // Needed because "-" is itself an allowed character: "a - b" first turns into "a---b" and only
    // here into "a-b".
    result.replace(kDashes, QStringLiteral("-"));
    result.replace(kEdgeDashes, QString());
    return result;
}

bool isChapterFileName(const QString& name) {
    for (const ChapterContentFormat format :
         {ChapterContentFormat::Markdown, ChapterContentFormat::RawText, ChapterContentFormat::ParagraphJson}) {
        const QString extension = fileExtension(format);
        // The name must be longer than the extension, so a bare ".md" does not count as a chapter
        // file.
        if (name.size() > extension.size() && name.endsWith(extension)) {
            return true;
        }
    }
    return false;
}

}  // namespace

ChapterDocumentFileStore::ChapterDocumentFileStore(RootProvider root)
    : ChapterDocumentFileStore(std::move(root), std::make_shared<files::PosixFileOperations>()) {}

// The writer and sweeper are built from the operations_ member, as the parameter has been moved
// from by then. Members initialise in declaration order, so operations_ has to be declared ahead
// of both.
ChapterDocumentFileStore::ChapterDocumentFileStore(RootProvider root,
                                                   std::shared_ptr<files::FileOperations> operations)
    : root_(std::move(root)),
      operations_(std::move(operations)),
      writer_(std::make_unique<files::AtomicFileWriter>(*operations_)),
      leftovers_(std::make_unique<files::WriteLeftoverSweeper>(*operations_)) {}

// Defined here, where the includes make the writer and sweeper types complete, as unique_ptr needs
// to delete them.
ChapterDocumentFileStore::~ChapterDocumentFileStore() = default;

// Asks the provider anew on each call. Methods that build several paths therefore take the root
// once and pass it on, so that one operation stays under one root.
QString ChapterDocumentFileStore::ensureRoot() {
    const QString root = files::normalizedPath(root_());
    writer_->makeFolders(root);
    return root;
}

QString ChapterDocumentFileStore::rootFolder() {
    const QString root = ensureRoot();
    // No file write follows in this call, so the sync of newly made folders is requested
    // explicitly.
    writer_->syncNewFolders();
    return root;
}

void ChapterDocumentFileStore::prepareFolderOf(const QString& path, FolderKind kind) {
    // Chapter files have one of three known extensions, so the sweeper can be given a name test.
    // Assets keep the extension of their source, so no such test is possible for them.
    if (kind == FolderKind::Chapters) {
        leftovers_->sweepFolderOf(path, isChapterFileName);
    } else {
        leftovers_->sweepFolderOf(path);
    }
}

void ChapterDocumentFileStore::sweepWriteLeftovers() {
    // Only reads here: the root is made by the event loop's first write, not from a pool thread.
    const QString works = join(files::normalizedPath(root_()), kWorksFolder);
    std::vector<files::FileOperations::FolderEntry> entries;
    try {
        entries = operations_->listFolder(works);
    } catch (const files::FileOperationError& error) {
        // Cleanup is best effort: if the works folder cannot be listed, the failure is logged and
        // the caller carries on.
        qWarning().noquote() << "[files] leftover cleanup failed:" << error.message();
        return;
    }
    for (const files::FileOperations::FolderEntry& entry : entries) {
        // Stray files and names that could not be a work id are skipped. Asset folders are not
        // visited here; they are swept when an asset in them is read, written or deleted.
        if (entry.isFile || !files::isSafePathSegment(entry.name)) continue;
        leftovers_->sweepFolder(join(join(works, entry.name), kChaptersFolder), isChapterFileName);
    }
}

// Checks the work id itself, so the asset methods and deleteWorkFiles can call it with an id
// nobody has checked yet.
QString ChapterDocumentFileStore::workFolder(const QString& root, const QString& workId) const {
    requireSegment(workId);
    return join(join(root, kWorksFolder), workId);
}

// Expects checked ids and a normalised root, as ensureRoot returns it. Root "/data", work "w1" and
// document "c1" in Markdown give the relative path "works/w1/chapters/c1.md" and the absolute path
// "/data/works/w1/chapters/c1.md". The containment test is a second barrier behind the segment
// checks.
ChapterDocumentRef ChapterDocumentFileStore::refUnder(const QString& root, const QString& documentId,
                                                      ChapterContentFormat format, const QString& workId) {
    const QString relative =
        kWorksFolder + u'/' + workId + u'/' + kChaptersFolder + u'/' + documentId + fileExtension(format);
    const QString absolute = join(root, relative);
    if (!files::isInsideNormalizedFolder(absolute, root)) {
        throw ChapterDocumentPathException(ChapterDocumentPathException::kInvalidId, relative);
    }
    return ChapterDocumentRef{documentId, format, absolute, relative};
}

// Both ids are checked before ensureRoot, so a bad id creates no folder. With good ids even a read
// or an existence query creates the root.
ChapterDocumentRef ChapterDocumentFileStore::resolveRef(const QString& documentId, ChapterContentFormat format,
                                                        const QString& workId) {
    requireSegment(workId);
    requireSegment(documentId);
    return refUnder(ensureRoot(), documentId, format, workId);
}

// One bad id refuses the whole list before anything is created. The refs come back in the order of
// the ids, which writeNewChapterDocuments relies on when it pairs them by index.
std::vector<ChapterDocumentRef> ChapterDocumentFileStore::resolveRefs(const std::vector<QString>& documentIds,
                                                                      ChapterContentFormat format,
                                                                      const QString& workId) {
    requireSegment(workId);
    for (const QString& documentId : documentIds) requireSegment(documentId);
    const QString root = ensureRoot();
    std::vector<ChapterDocumentRef> refs;
    refs.reserve(documentIds.size());
    for (const QString& documentId : documentIds) refs.push_back(refUnder(root, documentId, format, workId));
    return refs;
}

// Returns the Markdown file's bytes as they are, without the UTF-8 check that readChapterContent
// makes.
std::optional<QByteArray> ChapterDocumentFileStore::readChapterBytes(const QString& documentId, const QString& workId) {
    return readBytes(resolveRef(documentId, ChapterContentFormat::Markdown, workId), workId);
}

// Turns a file operation failure into the store's own exception, adding the ids, format and path.
// Nothing to read stays an empty optional, so callers can tell it from a failure.
std::optional<QByteArray> ChapterDocumentFileStore::readBytes(const ChapterDocumentRef& ref, const QString& workId) {
    try {
        return writer_->read(ref.absolutePath);
    } catch (const files::FileOperationError& error) {
        throw ChapterContentFileReadException(workId, ref.documentId, ref.format, ref.absolutePath, error.message());
    }
}

std::optional<QString> ChapterDocumentFileStore::readChapterContent(const QString& documentId, const QString& workId,
                                                                    ChapterContentFormat format) {
    const ChapterDocumentRef ref = resolveRef(documentId, format, workId);
    const std::optional<QByteArray> bytes = readBytes(ref, workId);
    if (!bytes) {
        return std::nullopt;
    }
    // Decoding is strict because replacement characters would otherwise reach the caller, and a
    // later save would write them over the original bytes.
    std::optional<QString> decoded = text::decodeUtf8Strict(*bytes);
    if (!decoded) {
        throw ChapterContentFileReadException(workId, documentId, format, ref.absolutePath,
                                              QStringLiteral("invalid UTF-8"));
    }
    return decoded;
}

ChapterDocumentRef ChapterDocumentFileStore::writeChapterContent(const QString& documentId, const QString& content,
                                                                 const QString& workId, ChapterContentFormat format) {
    const ChapterDocumentRef ref = resolveRef(documentId, format, workId);
    // The sweep comes before the write, so it cannot meet this write's own temporary files.
    prepareFolderOf(ref.absolutePath, FolderKind::Chapters);
    writer_->write(ref.absolutePath, content.toUtf8());
    return ref;
}

// Returns the refs together with a future for the writing, so having a ref does not mean that its
// file is stored yet. Bad ids still throw directly from this call, before any document is written.
NewChapterDocuments ChapterDocumentFileStore::writeNewChapterDocuments(
    std::vector<ChapterDocumentText> documents, const QString& workId,
    std::function<void()> documentWritten) {
    std::vector<QString> documentIds;
    documentIds.reserve(documents.size());
    for (const ChapterDocumentText& document : documents) documentIds.push_back(document.documentId);
    std::vector<ChapterDocumentRef> refs = resolveRefs(documentIds, ChapterContentFormat::Markdown, workId);
    QStringList newFolders;
    // With no documents there is no folder to prepare, but the empty batch is still handed on, so
    // the caller gets a future either way.
    if (!refs.empty()) {
        // The documents of one work share its chapters folder.
        prepareFolderOf(refs.front().absolutePath, FolderKind::Chapters);
        // Made here, synced in their parents by the batch after the content.
        const QString folder = files::parentFolder(refs.front().absolutePath);
        // If works, w1 and chapters are all new under /r, the list collects /r, /r/works and
        // /r/works/w1, and the reversal below puts /r/works/w1 first.
        for (const QString& created : files::makeMissingFolders(*operations_, folder)) {
            newFolders.append(files::parentFolder(created));
        }
    }
    std::vector<files::AtomicFileBatch::NewFile> batch;
    batch.reserve(documents.size());
    // Each text is moved into its closure, so documents holds no usable content after this loop;
    // the ids were copied out beforehand.
    for (std::size_t index = 0; index < documents.size(); ++index) {
        // The UTF-8 form is made on the pool, not here.
        batch.push_back({refs[index].absolutePath,
                         [text = std::move(documents[index].content)] { return text.toUtf8(); }});
    }
    // After the files' own folder, the parents of the new folders, innermost first.
    std::reverse(newFolders.begin(), newFolders.end());
    QFuture<void> durable = files::AtomicFileBatch(operations_)
                                .write(std::move(batch), std::move(newFolders), std::move(documentWritten));
    return {std::move(refs), std::move(durable)};
}

ChapterDocumentRef ChapterDocumentFileStore::ensureChapterFile(const QString& documentId, const QString& initialText,
                                                               const QString& workId) {
    const ChapterDocumentRef ref = resolveRef(documentId, ChapterContentFormat::Markdown, workId);
    prepareFolderOf(ref.absolutePath, FolderKind::Chapters);
    // An existing file wins and initialText is ignored, so calling this again does not overwrite a
    // chapter.
    if (!writer_->exists(ref.absolutePath)) {
        writer_->write(ref.absolutePath, initialText.toUtf8());
    }
    return ref;
}

// The format is part of the path: deleting "c1" as Markdown leaves a "c1.txt" beside it.
void ChapterDocumentFileStore::deleteChapterFile(const QString& documentId, const QString& workId,
                                                 ChapterContentFormat format) {
    const QString path = resolveRef(documentId, format, workId).absolutePath;
    prepareFolderOf(path, FolderKind::Chapters);
    writer_->remove(path);
}

bool ChapterDocumentFileStore::chapterExists(const QString& documentId, ChapterContentFormat format,
                                             const QString& workId) {
    const QString path = resolveRef(documentId, format, workId).absolutePath;
    return writer_->exists(path);
}

void ChapterDocumentFileStore::deleteWorkFiles(const QString& workId) {
    const QString root = ensureRoot();
    const QString folder = workFolder(root, workId);
    // Checked before anything is removed, whatever the id looked like.
    if (!files::isInsideFolder(folder, join(root, kWorksFolder))) {
        throw ChapterDocumentPathException(ChapterDocumentPathException::kInvalidId, workId);
    }
    // Takes the work's whole folder, chapters and assets alike.
    operations_->removeFolderTree(folder);
}

// "/tmp/My Pic.JPG" gives the stem "My-Pic", then "-", a hash of the whole source path and ".JPG".
// The same source path thus maps to the same name each time, while equal file names from different
// folders normally get different ones.
QString ChapterDocumentFileStore::chapterAssetFileName(const QString& sourcePath) {
    const QString fileName = sourcePath.section(u'/', -1);
    // The last dot of ".." does not start an extension. A dot at position 0 does not either, so
    // ".png" is taken as a stem and gets ".bin".
    const qsizetype dot = fileName == QStringLiteral("..") ? -1 : fileName.lastIndexOf(u'.');
    const bool hasExtension = dot > 0;
    QString extension = hasExtension ? fileName.sliced(dot) : QString();
    if (text::isBlank(extension)) {
        extension = QStringLiteral(".bin");
    }
    QString stem = text::trimmed(hasExtension ? QStringView(fileName).first(dot) : QStringView(fileName));
    // Tested before sanitising. A stem made up only of replaced characters passes this test and
    // sanitises to nothing, leaving a name that starts with "-" and the hash.
    if (stem.isEmpty()) {
        stem = QStringLiteral("chapter-image");
    }
    return sanitizeFileStem(stem) + u'-' + fnv::hexUnpadded(fnv::hash31Utf16(sourcePath)) + extension;
}

// Copies a file into the chapter's own folder under chapter_assets and returns the path of the
// copy. A source that is not a file gives nothing, but a bad id throws even then, because the ids
// are checked first.
std::optional<QString> ChapterDocumentFileStore::persistChapterAsset(const QString& chapterId,
                                                                     const QString& sourcePath,
                                                                     const QString& workId) {
    requireSegment(chapterId);
    const QString root = ensureRoot();
    const QString assets = join(workFolder(root, workId), kAssetsFolder);
    if (!operations_->isFile(sourcePath)) {
        return std::nullopt;
    }
    const QString target = files::normalizedPath(join(join(assets, chapterId), chapterAssetFileName(sourcePath)));
    if (!files::isInsideFolder(target, assets)) {
        throw ChapterDocumentPathException(ChapterDocumentPathException::kInvalidId, target);
    }
    // A source that already lies at its target is not read and rewritten; its path is simply
    // returned.
    if (files::normalizedPath(sourcePath) != target) {
        const std::optional<QByteArray> bytes = operations_->readFile(sourcePath);
        // The file may disappear between the isFile test and this read.
        if (!bytes) {
            return std::nullopt;
        }
        prepareFolderOf(target, FolderKind::Assets);
        writer_->write(target, *bytes);
    }
    return stablePath(target);
}

// Resolves a path given relative to the work folder, which must lie below chapter_assets.
// "chapter_assets/c1/a.png" passes; "chapter_assets/../x" is cleaned to "x" and refused. The bare
// "chapter_assets" is refused too, so a delete cannot be aimed at the assets folder itself.
QString ChapterDocumentFileStore::resolveOwnedAssetPath(const QString& root, const QString& assetPath,
                                                        const QString& workId) const {
    const QString folder = workFolder(root, workId);
    QString relative = assetPath;
    // Done before cleaning and splitting, so that ".." between backslashes is recognised on
    // platforms where a backslash is an ordinary character.
    relative.replace(u'\\', u'/');
    const bool absolute = relative.startsWith(u'/') || QDir::isAbsolutePath(assetPath);
    relative = QDir::cleanPath(relative);
    const QStringList segments = relative.split(u'/');
    const bool segmentsOk = std::ranges::none_of(segments, [](const QString& segment) {
        return segment.isEmpty() || segment == QStringLiteral("..") || segment.contains(QChar(u'\0'));
    });
    const QString resolved = files::normalizedPath(join(folder, relative));
    // Whichever test fails, the exception carries the path as the caller gave it, not the cleaned
    // form.
    if (absolute || !relative.startsWith(kAssetsFolder + u'/') || !segmentsOk ||
        !files::isInsideFolder(resolved, join(folder, kAssetsFolder))) {
        throw ChapterDocumentPathException(ChapterDocumentPathException::kInvalidAssetPath, assetPath);
    }
    return resolved;
}

// Takes an absolute path, unlike the write and delete calls, and answers one outside the work's
// assets with nothing instead of an exception.
std::optional<ChapterDocumentAsset> ChapterDocumentFileStore::readWorkAsset(const QString& absolutePath,
                                                                            const QString& workId) {
    const QString folder = workFolder(ensureRoot(), workId);
    if (!QDir::isAbsolutePath(absolutePath) || !files::isInsideFolder(absolutePath, join(folder, kAssetsFolder))) {
        return std::nullopt;
    }
    const QString path = files::normalizedPath(absolutePath);
    prepareFolderOf(path, FolderKind::Assets);
    // Has to come before the isFile test, or an asset of which only the backup is left would be
    // reported as absent.
    writer_->restoreBackupIfMissing(path);
    if (!operations_->isFile(path)) {
        return std::nullopt;
    }
    std::optional<QByteArray> bytes = operations_->readFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    // The path is made relative to the work folder, for example "chapter_assets/c1/a.png", which
    // is the form writeWorkAsset accepts.
    return ChapterDocumentAsset{QDir(files::normalizedPath(folder)).relativeFilePath(path).replace(u'\\', u'/'),
                                std::move(*bytes)};
}

// Takes a relative path but returns the absolute one.
QString ChapterDocumentFileStore::writeWorkAsset(const QByteArray& bytes, const QString& assetPath,
                                                 const QString& workId) {
    const QString target = resolveOwnedAssetPath(ensureRoot(), assetPath, workId);
    prepareFolderOf(target, FolderKind::Assets);
    writer_->write(target, bytes);
    return stablePath(target);
}

void ChapterDocumentFileStore::deleteWorkAsset(const QString& assetPath, const QString& workId) {
    const QString root = ensureRoot();
    const QString target = resolveOwnedAssetPath(root, assetPath, workId);
    prepareFolderOf(target, FolderKind::Assets);
    writer_->remove(target);
    // The folders it leaves empty go too, up to the assets folder itself.
    const QString assets = files::normalizedPath(join(workFolder(root, workId), kAssetsFolder));
    QString folder = files::normalizedPath(QFileInfo(target).absolutePath());
    // Containment is tested before the listing, so the climb does not touch folders outside the
    // assets. It stops at the first folder that still holds something: with b.png beside the
    // deleted a.png, c1 stays.
    while (files::isInsideFolder(folder, assets) && operations_->listFolder(folder).empty()) {
        operations_->removeFolderTree(folder);
        folder = files::normalizedPath(QFileInfo(folder).absolutePath());
    }
}

// The location is looked up once and captured by value, so the provider gives the same root on
// each call. Nothing is created on disk here.
std::optional<ChapterDocumentFileStore::RootProvider> platformChapterDocumentRoot() {
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (support.isEmpty()) {
        return std::nullopt;
    }
    return ChapterDocumentFileStore::RootProvider(
        [support] { return QDir(support).filePath(QStringLiteral("nouvra_workspace")); });
}

// Gives a null pointer when the platform offers no writable data location, so callers must test
// the result.
std::unique_ptr<ChapterDocumentStore> createPlatformChapterDocumentStore() {
    std::optional<ChapterDocumentFileStore::RootProvider> root = platformChapterDocumentRoot();
    if (!root) {
        return nullptr;
    }
    return std::make_unique<ChapterDocumentFileStore>(std::move(*root));
}

}  // namespace quillory::story

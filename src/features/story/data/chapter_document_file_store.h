#pragma once
// The chapter files under the workspace folder, written through
// AtomicFileWriter. The root comes from a function so it can follow the
// application-support folder; it is created on every call when missing. New
// folders are synced in their parents: by rootFolder() at once, otherwise by
// the next write, after its content.
//
// The first time the store writes into a chapter folder, or touches an asset
// folder, it removes the temporary files that writes interrupted by a crash
// left there: names of the writer's temporary pattern whose stamp and
// modification time both lie before the store was created, so a write under
// way is never one of them. Reading a chapter leaves its folder alone: the
// chapter a start restores waits for no listing of its folder.
// sweepWriteLeftovers clears every work's chapter folder at once.

#include "features/story/data/chapter_document_store.h"


#include <functional>
#include <memory>
#include <optional>

namespace quillory::files {
class AtomicFileWriter;
class FileOperations;
class WriteLeftoverSweeper;
}  // namespace quillory::files

namespace quillory::story {

class ChapterDocumentFileStore final : public ChapterDocumentStore {
public:
    using RootProvider = std::function<QString()>;

    explicit ChapterDocumentFileStore(RootProvider root);
    ChapterDocumentFileStore(RootProvider root, std::shared_ptr<files::FileOperations> operations);
    ~ChapterDocumentFileStore() override;

    QString rootFolder() override;
    ChapterDocumentRef resolveRef(const QString& documentId, ChapterContentFormat format,
                                  const QString& workId) override;
    std::optional<QString> readChapterContent(const QString& documentId, const QString& workId,
                                              ChapterContentFormat format = ChapterContentFormat::Markdown) override;
    std::optional<QByteArray> readChapterBytes(const QString& documentId, const QString& workId) override;
    ChapterDocumentRef writeChapterContent(const QString& documentId, const QString& content, const QString& workId,
                                           ChapterContentFormat format = ChapterContentFormat::Markdown) override;
    NewChapterDocuments writeNewChapterDocuments(std::vector<ChapterDocumentText> documents,
                                                 const QString& workId,
                                                 std::function<void()> documentWritten) override;
    ChapterDocumentRef ensureChapterFile(const QString& documentId, const QString& initialText,
                                         const QString& workId) override;
    void deleteChapterFile(const QString& documentId, const QString& workId,
                           ChapterContentFormat format = ChapterContentFormat::Markdown) override;
    bool chapterExists(const QString& documentId, ChapterContentFormat format, const QString& workId) override;
    void deleteWorkFiles(const QString& workId) override;
    std::optional<QString> persistChapterAsset(const QString& chapterId, const QString& sourcePath,
                                               const QString& workId) override;
    std::optional<ChapterDocumentAsset> readWorkAsset(const QString& absolutePath, const QString& workId) override;
    QString writeWorkAsset(const QByteArray& bytes, const QString& assetPath, const QString& workId) override;
    void deleteWorkAsset(const QString& assetPath, const QString& workId) override;
    void sweepWriteLeftovers() override;

    // The asset file name for a source path: sanitised stem, "-", the 31-bit
    // FNV of the path text, and the source's extension (".bin" when none).
    static QString chapterAssetFileName(const QString& sourcePath);

private:
    enum class FolderKind { Chapters, Assets };

    std::optional<QByteArray> readBytes(const ChapterDocumentRef& ref, const QString& workId);

    // The root, created when missing; its sync is left to the next write.
    QString ensureRoot();
    // Clears the leftovers of the folder holding path, once per folder.
    void prepareFolderOf(const QString& path, FolderKind kind);
    QString workFolder(const QString& root, const QString& workId) const;
    // resolveRef of many documents of one work, in their order, with one
    // look for the root: a batch of thousands would otherwise stat it
    // thousands of times.
    std::vector<ChapterDocumentRef> resolveRefs(const std::vector<QString>& documentIds,
                                                ChapterContentFormat format, const QString& workId);
    // The ids are checked segments; root is ensureRoot()'s, in normalised form.
    static ChapterDocumentRef refUnder(const QString& root, const QString& documentId,
                                       ChapterContentFormat format, const QString& workId);
    QString resolveOwnedAssetPath(const QString& root, const QString& assetPath, const QString& workId) const;

    RootProvider root_;
    std::shared_ptr<files::FileOperations> operations_;
    std::unique_ptr<files::AtomicFileWriter> writer_;
    std::unique_ptr<files::WriteLeftoverSweeper> leftovers_;
};

// "nouvra_workspace" in the application-support folder; none only when the
// platform has no such folder. Whatever writes chapter files uses this root.
std::optional<ChapterDocumentFileStore::RootProvider> platformChapterDocumentRoot();

// The store over that root; null only when the platform has no such folder.
std::unique_ptr<ChapterDocumentStore> createPlatformChapterDocumentStore();

}  // namespace quillory::story

#pragma once
// The role of the chapter file store: chapter bodies, history snapshots and
// restored bodies as documents under "works/<work>/chapters", and the images a
// chapter uses under "works/<work>/chapter_assets/<chapter>". Every id that
// becomes a path segment is checked (ChapterDocumentPathException).
//
// Synchronous: the calls run on the event-loop thread and finish before the
// caller goes on, so no other code of the process sees a write half done.

#include "features/story/data/chapter_content_format.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <functional>

#include <optional>
#include <vector>

namespace quillory::story {

struct ChapterDocumentRef {
    QString documentId;
    ChapterContentFormat format = ChapterContentFormat::Markdown;
    QString absolutePath;
    // "works/<work>/chapters/<document><extension>": what content_path stores.
    QString relativePath;
};

struct ChapterDocumentText {
    QString documentId;
    QString content;
};

// New documents on their way to the disk: their references in the order
// they were given, and the write, which finishes once every file is durable.
struct NewChapterDocuments {
    std::vector<ChapterDocumentRef> refs;
    QFuture<void> durable;
};

struct ChapterDocumentAsset {
    // Relative to the work folder with "/" separators: "chapter_assets/<chapter>/<name>".
    QString assetPath;
    QByteArray bytes;
};

class ChapterDocumentStore {
public:
    virtual ~ChapterDocumentStore() = default;

    virtual QString rootFolder() = 0;
    virtual ChapterDocumentRef resolveRef(const QString& documentId, ChapterContentFormat format,
                                          const QString& workId) = 0;
    // The UTF-8 text, or nothing when the file does not exist. A file that
    // exists but cannot be read or decoded: ChapterContentFileReadException.
    virtual std::optional<QString> readChapterContent(
        const QString& documentId, const QString& workId,
        ChapterContentFormat format = ChapterContentFormat::Markdown) = 0;
    // The file's bytes undecoded, or nothing when it does not exist; an
    // unreadable file: ChapterContentFileReadException. A store that keeps
    // no files gives its text's UTF-8.
    virtual std::optional<QByteArray> readChapterBytes(const QString& documentId, const QString& workId) {
        const std::optional<QString> text = readChapterContent(documentId, workId, ChapterContentFormat::Markdown);
        return text ? std::optional<QByteArray>(text->toUtf8()) : std::nullopt;
    }
    // Atomic; a failure leaves the previous content in place and is thrown.
    virtual ChapterDocumentRef writeChapterContent(
        const QString& documentId, const QString& content, const QString& workId,
        ChapterContentFormat format = ChapterContentFormat::Markdown) = 0;
    // New Markdown documents of one work written together off the event loop
    // (files::AtomicFileBatch), with their references: `durable` finishes
    // once every file and its folder are durable; after a failure none of
    // them is left. A document that already has a file fails the batch; an
    // unsafe id refuses it before anything is written. documentWritten runs
    // on a pool thread as each file's bytes are written.
    virtual NewChapterDocuments writeNewChapterDocuments(std::vector<ChapterDocumentText> documents,
                                                         const QString& workId,
                                                         std::function<void()> documentWritten) = 0;
    // Writes initialText to the Markdown document only when it has no file.
    virtual ChapterDocumentRef ensureChapterFile(const QString& documentId, const QString& initialText,
                                                 const QString& workId) = 0;
    // A missing file is no error.
    virtual void deleteChapterFile(const QString& documentId, const QString& workId,
                                   ChapterContentFormat format = ChapterContentFormat::Markdown) = 0;
    virtual bool chapterExists(const QString& documentId, ChapterContentFormat format,
                               const QString& workId) = 0;
    // Removes what interrupted writes left in every work's chapter folder,
    // once per store; best effort. Safe on a pool thread while the event loop
    // reads and writes chapters. A store with nothing to leave does nothing.
    virtual void sweepWriteLeftovers() {}
    // Removes "works/<work>" with its chapters, snapshots and assets.
    virtual void deleteWorkFiles(const QString& workId) = 0;
    // Copies the source file into the chapter's asset folder under a name
    // stable for that source path; its local path with "/" separators, or
    // nothing when the source file does not exist.
    virtual std::optional<QString> persistChapterAsset(const QString& chapterId, const QString& sourcePath,
                                                       const QString& workId) = 0;
    // Nothing when the path is outside the work's chapter_assets or missing.
    virtual std::optional<ChapterDocumentAsset> readWorkAsset(const QString& absolutePath,
                                                              const QString& workId) = 0;
    // assetPath as in ChapterDocumentAsset; outside chapter_assets:
    // ChapterDocumentPathException "portable_backup_asset_path_invalid".
    virtual QString writeWorkAsset(const QByteArray& bytes, const QString& assetPath, const QString& workId) = 0;
    // Also removes the folders below chapter_assets that it leaves empty.
    virtual void deleteWorkAsset(const QString& assetPath, const QString& workId) = 0;
};

}  // namespace quillory::story

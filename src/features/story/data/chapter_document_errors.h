#pragma once
// Failures of the chapter file store.

#include "features/story/data/chapter_content_format.h"
#include "core/app_error.h"

namespace quillory::story {

// A chapter file exists but cannot be read or decoded.
class ChapterContentFileReadException : public AppError {
public:
    ChapterContentFileReadException(QString workId, QString chapterId, ChapterContentFormat format, QString path,
                                    QString cause);

    const QString& workId() const { return workId_; }
    // The document id that was read.
    const QString& chapterId() const { return chapterId_; }
    ChapterContentFormat format() const { return format_; }
    const QString& path() const { return path_; }
    const QString& cause() const { return cause_; }
    // "ChapterContentFileReadException(workId: ..., chapterId: ..., format: ..., path: ..., cause: ...)"
    QString toString() const { return message(); }

private:
    QString workId_;
    QString chapterId_;
    ChapterContentFormat format_;
    QString path_;
    QString cause_;
};

// An id or asset path that would leave its folder. The message is the code.
class ChapterDocumentPathException : public AppError {
public:
    static constexpr const char* kInvalidId = "chapter_document_id_invalid";
    static constexpr const char* kInvalidAssetPath = "portable_backup_asset_path_invalid";

    ChapterDocumentPathException(const char* code, QString offendingPath);

    const QString& offendingPath() const { return offendingPath_; }

private:
    QString offendingPath_;
};

}  // namespace quillory::story

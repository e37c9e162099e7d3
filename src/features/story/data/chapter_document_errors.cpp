/*
 * Builds the messages and codes of the chapter file store's exceptions, keeping the parts as
 * fields for handlers.
 */
#include "features/story/data/chapter_document_errors.h"

namespace quillory::story {

// The base class is initialised before the members, so the message is formatted while the
// parameters still hold their text; the moves come after.
ChapterContentFileReadException::ChapterContentFileReadException(QString workId, QString chapterId,
                                                                 ChapterContentFormat format, QString path,
                                                                 QString cause)
    : AppError(QStringLiteral("chapter_content_file_read_failed"),
               QStringLiteral("ChapterContentFileReadException(workId: %1, chapterId: %2, format: %3, path: %4, "
                              "cause: %5)")
                   .arg(workId, chapterId, story::textForm(format), path, cause)),
      workId_(std::move(workId)),
      chapterId_(std::move(chapterId)),
      format_(format),
      path_(std::move(path)),
      cause_(std::move(cause)) {}

// The offending path is not in the message, so a handler that wants it logged must read
// offendingPath().
ChapterDocumentPathException::ChapterDocumentPathException(const char* code, QString offendingPath)
    : AppError(QString::fromLatin1(code), QString::fromLatin1(code)), offendingPath_(std::move(offendingPath)) {}

}  // namespace quillory::story

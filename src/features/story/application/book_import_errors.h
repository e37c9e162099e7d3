#pragma once
// Failures of book import.

#include "core/app_error.h"

namespace quillory::story {

// An EPUB that cannot be imported; the message is the one shown to the author.
class BookImportFormatException : public AppError {
public:
    explicit BookImportFormatException(QString message)
        : AppError(QStringLiteral("book_import_format"), std::move(message)) {}
};

// A TXT book whose bytes are not valid UTF-8. Screens show their own
// localised text for it, naming the file.
class BookImportEncodingException : public AppError {
public:
    explicit BookImportEncodingException(const QString& fileName)
        : AppError(QStringLiteral("book_import_invalid_utf8"), QStringLiteral("%1 is not valid UTF-8 text").arg(fileName)),
          fileName_(fileName) {}

    const QString& fileName() const { return fileName_; }

private:
    QString fileName_;
};

// A book file that cannot be read.
class BookImportFileException : public AppError {
public:
    BookImportFileException(const QString& path, const QString& reason)
        : AppError(QStringLiteral("book_import_file_unreadable"),
                   QStringLiteral("Cannot read %1: %2").arg(path, reason)) {}
};

}  // namespace quillory::story

#pragma once
// Turns a TXT or EPUB book into an ImportedBook. It only reads and converts;
// the parsing runs on a pool thread and touches no application state.

#include "features/story/data/epub_archive.h"
#include "features/story/domain/imported_book.h"

#include <QCoroTask>

namespace quillory::story {

class BookImporterService {
public:
    static inline const QString kUntitledWork = QStringLiteral("未命名作品");
    static inline const QString kBodyTitle = QStringLiteral("正文");
    static inline const QString kImportFailedText = QStringLiteral("导入失败");
    static inline const QString kParsingMessage = QStringLiteral("正在解析文件...");

    explicit BookImporterService(EpubArchiveLimits limits = {}) : limits_(limits) {}

    // The title comes from the file name without a trailing ".txt".
    QCoro::Task<ImportedBook> importTxt(QString path) const;
    // The title comes from fileName without its last extension.
    QCoro::Task<ImportedBook> importTxtBytes(QByteArray bytes, QString fileName) const;
    QCoro::Task<ImportedBook> importEpub(QString path, ImportProgressCallback onProgress = {}) const;
    // Every failure is a BookImportFormatException with the author's message.
    QCoro::Task<ImportedBook> importEpubBytes(QByteArray bytes, ImportProgressCallback onProgress = {}) const;

    static ImportedChapter mergeChaptersToSingleBody(const QList<ImportedChapter>& chapters);

    // The synchronous steps behind the imports. readTxt decodes strict UTF-8
    // (a leading byte-order mark dropped) and splits; BookImportEncodingException
    // naming fileName for bad bytes.
    static ImportedBook readTxt(const QString& titleSource, QByteArray bytes, const QString& fileName);
    static ImportedBook parseTxtContent(const QString& titleSource, const QString& text);
    ImportedBook readEpub(QByteArray bytes) const;
    static QString epubErrorMessage(const QString& failure);

private:
    EpubArchiveLimits limits_;
};

}  // namespace quillory::story

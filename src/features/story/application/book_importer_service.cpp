/*
 * Turns TXT and EPUB books into a title and a list of chapters. The public import functions are
 * coroutines that pass decoding and parsing to the thread pool and await the result; the path
 * versions also turn open and read errors into BookImportFileException. TXT goes through strict
 * UTF-8 decoding and is split at heading lines, while EPUB follows the table of contents and falls
 * back to the HTML files. Both routes yield at least one chapter and a non-empty title or throw.
 */
#include "features/story/application/book_importer_service.h"

#include "features/story/application/book_import_errors.h"
#include "features/story/data/epub_reader.h"
#include "features/story/domain/html_plain_text.h"
#include "core/text.h"
#include "core/thread_pool_future.h"

#include <QCoroFuture>
#include <QFile>
#include <QFuture>
#include <QRegularExpression>

#include <memory>

namespace quillory::story {

namespace {

// "a.b.txt" becomes "a.b" and ".txt" becomes empty, which is why callers need a replacement for an
// empty title.
QString withoutLastExtension(const QString& name) {
    static const QRegularExpression extension(QStringLiteral("\\.[^.]+$"));
    QString result = name;
    result.remove(extension);
    return result;
}

QString chapterNumberTitle(qsizetype number) { return QStringLiteral("第%1章").arg(number); }

// Directories are cut at either kind of slash: "text/ch01.xhtml" gives "ch01". The number is used
// only when nothing is left of the name.
QString titleFromFileName(const QString& fileName, qsizetype number) {
    QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    name = name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1);
    const QString title = text::trimmed(withoutLastExtension(name));
    return title.isEmpty() ? chapterNumberTitle(number) : title;
}

QString decodeTxt(const QByteArray& bytes, const QString& fileName) {
    std::optional<QString> decoded = text::decodeUtf8Strict(bytes);
    if (!decoded) {
        throw BookImportEncodingException(fileName);
    }
    // A leading byte order mark is an encoding sign and not part of the book, so it must not reach
    // the first line or the preface.
    if (decoded->startsWith(QChar(0xFEFF))) {
        decoded->remove(0, 1);
    }
    return std::move(*decoded);
}

// Group 1 is the heading without its indentation and ends at the unit or number: for "  第12章 雨夜"
// it is "第12章". Callers cut the text at the start of group 1, not of the whole match. The pattern
// is built once, on first use, and shared by later calls.
const QRegularExpression& headingPattern() {
    static const QRegularExpression pattern = [] {
        const QString ws = QString::fromUtf16(text::kWhitespaceClass);
        // A heading counts only where a line starts, after its indentation; the
        // same words inside a sentence are prose.
        QRegularExpression result(QStringLiteral("^") + ws + QStringLiteral("*(第") + ws +
                                      QStringLiteral("*[0-9一二三四五六七八九十百千万]+[章节回集]|Chapter") + ws +
                                      QStringLiteral("*[0-9]+|CHAPTER") + ws + QStringLiteral("*[0-9]+)"),
                                  QRegularExpression::MultilineOption);
        result.optimize();
        return result;
    }();
    return pattern;
}

// Walks the tree depth first, a parent before its children, so chapters come out in contents
// order. A node without text adds no chapter, but its children are still visited. Numbers for
// untitled chapters count the chapters collected so far: after two chapters the next one is "第3章".
void collectChapters(EpubReader& reader, const QList<EpubTocNode>& nodes, QList<ImportedChapter>& chapters) {
    for (const EpubTocNode& node : nodes) {
        const QString body = HtmlPlainText::convert(node.html);
        if (!body.isEmpty()) {
            QString title = HtmlPlainText::normalize(node.title);
            if (title.isEmpty()) {
                const qsizetype number = chapters.size() + 1;
                title = text::isBlank(node.contentFileName) ? chapterNumberTitle(number)
                                                            : titleFromFileName(node.contentFileName, number);
            }
            chapters.append(ImportedChapter{title, body});
        }
        collectChapters(reader, node.children, chapters);
    }
}

}  // namespace

QCoro::Task<ImportedBook> BookImporterService::importTxt(QString path) const {
    // The path is captured by value, since the work runs on another thread; readTxt needs no
    // service object, so none is captured.
    auto work = [path] {
        QByteArray bytes;
        {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                throw BookImportFileException(path, file.errorString());
            }
            bytes = file.readAll();
            // readAll returns whatever it got before a failure, so the error state has to be
            // checked as well, or a cut-off book would be imported as a whole one.
            if (file.error() != QFileDevice::NoError) {
                throw BookImportFileException(path, file.errorString());
            }
        }
        const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        QString name = fileName;
        // Only the ending ".txt" is cut here, whereas importTxtBytes removes whichever extension
        // comes last.
        if (name.endsWith(QLatin1String(".txt"))) {
            name.chop(4);
        }
        return readTxt(name, std::move(bytes), fileName);
    };
    QFuture<ImportedBook> future = runOnThreadPool<ImportedBook>(std::move(work));
    co_return co_await future;
}

QCoro::Task<ImportedBook> BookImporterService::importTxtBytes(QByteArray bytes, QString fileName) const {
    auto work = [bytes = std::move(bytes), fileName]() mutable {
        QString titleSource = text::trimmed(withoutLastExtension(text::trimmed(fileName)));
        return readTxt(titleSource, std::move(bytes), fileName);
    };
    QFuture<ImportedBook> future = runOnThreadPool<ImportedBook>(std::move(work));
    co_return co_await future;
}

// The file is read in the coroutine itself, before importEpubBytes moves the parsing to the pool.
QCoro::Task<ImportedBook> BookImporterService::importEpub(QString path, ImportProgressCallback onProgress) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw BookImportFileException(path, file.errorString());
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw BookImportFileException(path, file.errorString());
    }
    file.close();
    QCoro::Task<ImportedBook> task = importEpubBytes(std::move(bytes), std::move(onProgress));
    co_return co_await task;
}

QCoro::Task<ImportedBook> BookImporterService::importEpubBytes(QByteArray bytes,
                                                               ImportProgressCallback onProgress) const {
    // The callback runs once, before the work is handed over, and not on the pool thread; it
    // carries a message without any counts.
    if (onProgress) {
        const ImportProgress progress{kParsingMessage, std::nullopt, std::nullopt};
        onProgress(progress);
    }
    // A copy, so the pool thread never reaches back into a service that may be gone.
    auto work = [service = *this, bytes = std::move(bytes)]() mutable {
        return service.readEpub(std::move(bytes));
    };
    QFuture<ImportedBook> future = runOnThreadPool<ImportedBook>(std::move(work));
    co_return co_await future;
}

ImportedBook BookImporterService::readTxt(const QString& titleSource, QByteArray bytes, const QString& fileName) {
    const QString content = decodeTxt(bytes, fileName);
    bytes = QByteArray();  // keeps the peak near the text and its chapters
    return parseTxtContent(titleSource, content);
}

// Splits only when there are at least two headings; otherwise the whole text, untrimmed, becomes a
// single chapter.
ImportedBook BookImporterService::parseTxtContent(const QString& titleSource, const QString& text) {
    ImportedBook book;
    book.title = text::trimmed(titleSource);
    if (book.title.isEmpty()) {
        book.title = kUntitledWork;
    }
    QList<QRegularExpressionMatch> matches;
    QRegularExpressionMatchIterator iterator = headingPattern().globalMatch(text);
    while (iterator.hasNext()) {
        matches.append(iterator.next());
    }
    if (matches.size() < 2) {
        book.chapters.append(ImportedChapter{kBodyTitle, text});
        return book;
    }
    book.chapters.reserve(matches.size() + 1);
    const QStringView whole(text);
    // What stands before the first heading is the author's too: it becomes the preface.
    const QStringView preface = text::trimmedView(whole.left(matches.front().capturedStart(1)));
    if (!preface.isEmpty()) {
        book.chapters.append(ImportedChapter{QString(), preface.toString(), library::NouvraChapterKind::Preface});
    }
    // Each chapter runs from its heading to the next one or to the end. With headings at 10 and 50
    // in a text of 90 characters, the preface is 0 to 10 and the chapters are 10 to 50 and 50 to
    // 90. The heading line stays in the chapter text, so words that follow the matched part are
    // kept.
    for (qsizetype i = 0; i < matches.size(); ++i) {
        const qsizetype start = matches[i].capturedStart(1);
        const qsizetype end = i + 1 < matches.size() ? matches[i + 1].capturedStart(1) : text.size();
        book.chapters.append(ImportedChapter{text::trimmed(matches[i].capturedView(1)),
                                             text::trimmed(whole.mid(start, end - start))});
    }
    return book;
}

// Parses on the pool thread. Any AppError or standard exception raised inside leaves as a
// BookImportFormatException with a message for the author.
ImportedBook BookImporterService::readEpub(QByteArray bytes) const {
    try {
        EpubReader reader(std::move(bytes), limits_);
        const EpubBook epub = reader.read();
        ImportedBook book;
        collectChapters(reader, epub.toc, book.chapters);
        // The HTML files are read one by one only when the table of contents gave no text at all.
        if (book.chapters.isEmpty()) {
            for (const QString& name : epub.htmlFileNames) {
                const QString body = HtmlPlainText::convert(reader.readHtml(name));
                if (!body.isEmpty()) {
                    book.chapters.append(ImportedChapter{titleFromFileName(name, book.chapters.size() + 1), body});
                }
            }
        }
        book.title = HtmlPlainText::normalize(epub.title);
        if (book.title.isEmpty()) {
            book.title = kUntitledWork;
        }
        const QString author = HtmlPlainText::normalize(epub.author);
        if (!author.isEmpty()) {
            book.author = author;
        }
        if (!epub.imageFileNames.isEmpty()) {
            // The first image is the cover unless some file name contains "cover" in any letter
            // case; the first such name wins.
            QString cover = epub.imageFileNames.front();
            for (const QString& name : epub.imageFileNames) {
                if (name.toLower().contains(QLatin1String("cover"))) {
                    cover = name;
                    break;
                }
            }
            book.coverImage = reader.readFile(cover);
        }
        // A book without readable text still gets one chapter, which holds the failure text.
        if (book.chapters.isEmpty()) {
            book.chapters.append(ImportedChapter{kBodyTitle, kImportFailedText});
        }
        return book;
    } catch (const AppError& error) {
        throw BookImportFormatException(epubErrorMessage(error.message()));
    } catch (const std::exception& error) {
        throw BookImportFormatException(epubErrorMessage(QString::fromLocal8Bit(error.what())));
    }
}

// Recognises failures by words in their message, compared in lower case. The wording is thus a
// contract with the code that raises them: a reworded message falls through to the general text,
// which appends the original failure.
QString BookImporterService::epubErrorMessage(const QString& failure) {
    const QString lower = failure.toLower();
    if (lower.contains(QLatin1String("toc item")) && lower.contains(QLatin1String("not found")) &&
        lower.contains(QLatin1String("manifest"))) {
        return QStringLiteral("这本 EPUB 的目录结构异常：TOC 在 manifest 中缺失，无法安全导入。");
    }
    if (lower.contains(QLatin1String("incorrect epub manifest"))) {
        return QStringLiteral("这本 EPUB 的 manifest 结构异常，无法安全导入。");
    }
    if (lower.contains(QLatin1String("content file")) && lower.contains(QLatin1String("not found"))) {
        return QStringLiteral("这本 EPUB 引用了缺失的正文文件，无法安全导入。");
    }
    return QStringLiteral("解析 EPUB 失败：") + failure;
}

// Several chapters are joined with their titles as "# " lines: "A" with text "x" and an untitled
// "y" give "# A", "x" and "y", separated by blank lines. A single chapter keeps its own title and
// gets no heading line.
ImportedChapter BookImporterService::mergeChaptersToSingleBody(const QList<ImportedChapter>& chapters) {
    if (chapters.isEmpty()) {
        return ImportedChapter{kBodyTitle, QString()};
    }
    if (chapters.size() == 1) {
        const ImportedChapter& only = chapters.front();
        return ImportedChapter{text::isBlank(only.title) ? kBodyTitle : only.title, text::trimmed(only.text)};
    }
    QString body;
    for (const ImportedChapter& chapter : chapters) {
        const QString chapterText = text::trimmed(chapter.text);
        // A chapter without text is dropped together with its title, so no heading stands over
        // nothing.
        if (chapterText.isEmpty()) {
            continue;
        }
        const QString title = text::trimmed(chapter.title);
        if (!body.isEmpty()) {
            body += QStringLiteral("\n\n");
        }
        if (!title.isEmpty()) {
            body += QStringLiteral("# ") + title + QStringLiteral("\n\n");
        }
        body += chapterText;
    }
    return ImportedChapter{kBodyTitle, text::trimmed(body)};
}

}  // namespace quillory::story

// A TXT book: strict UTF-8 decoding, then the split into chapters at headings.

#include "fuzz_promise.h"

#include "features/story/application/book_import_errors.h"
#include "features/story/application/book_importer_service.h"

using namespace quillory;
using story::BookImporterService;

namespace {

const QByteArray kByteOrderMark = "\xEF\xBB\xBF";

// The text after one leading byte-order mark, by Qt's lenient decoding
// (which would drop a second mark at the start, so it gets a letter before).
QString lenientText(const QByteArray& bytes) {
    const QByteArray body = bytes.startsWith(kByteOrderMark) ? bytes.mid(3) : bytes;
    return QString::fromUtf8("a" + body).mid(1);
}

// Valid UTF-8 is exactly what survives the lenient decoding unchanged.
bool isValidUtf8(const QByteArray& bytes) {
    const QByteArray body = bytes.startsWith(kByteOrderMark) ? bytes.mid(3) : bytes;
    return lenientText(bytes).toUtf8() == body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    story::ImportedBook book;
    try {
        book = BookImporterService::readTxt(QStringLiteral("book"), bytes, QStringLiteral("book.txt"));
    } catch (const story::BookImportEncodingException& error) {
        fuzz::require(error.fileName() == QStringLiteral("book.txt"), "the refusal names the file");
        fuzz::require(!isValidUtf8(bytes), "valid UTF-8 is never refused");
        return 0;
    }
    fuzz::require(isValidUtf8(bytes), "bad UTF-8 is refused");
    fuzz::require(book.title == QStringLiteral("book"), "the title is the file's");
    fuzz::require(!book.chapters.isEmpty(), "a book has a chapter");
    const QString text = lenientText(bytes);
    if (book.chapters.size() == 1) {
        fuzz::require(book.chapters.front().text == text, "a book without headings is its whole text");
        return 0;
    }
    qsizetype from = 0;
    for (const story::ImportedChapter& chapter : book.chapters) {
        fuzz::require(!chapter.text.isEmpty(), "a chapter has text");
        fuzz::require(chapter.kind == library::NouvraChapterKind::Preface || !chapter.title.isEmpty(),
                      "a chapter has its heading as title");
        // Chapters follow each other through the text, nothing reordered.
        const qsizetype at = text.indexOf(chapter.text, from);
        fuzz::require(at >= 0, "a chapter's text is the book's, in order");
        from = at + chapter.text.size();
    }
    return 0;
}

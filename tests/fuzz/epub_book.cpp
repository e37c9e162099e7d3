// An EPUB file as the import reads it: the archive, its documents and the
// chapters made from them.

#include "fuzz_promise.h"

#include "features/story/application/book_import_errors.h"
#include "features/story/application/book_importer_service.h"

using namespace quillory;

// The whole import runs on raw bytes. A refusal must carry a message, and an accepted book must
// have a title and at least one chapter, each chapter titled.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const story::BookImporterService importer;
    story::ImportedBook book;
    try {
        book = importer.readEpub(fuzz::bytesOf(data, size));
    } catch (const story::BookImportFormatException& error) {
        fuzz::require(!error.message().isEmpty(), "a refusal says why");
        return 0;
    }
    fuzz::require(!book.title.isEmpty(), "a book has a title");
    fuzz::require(!book.chapters.isEmpty(), "a book has a chapter");
    // An unset author is fine, but one that is present and empty breaks the promise: absence has a
    // single form.
    fuzz::require(!book.author || !book.author->isEmpty(), "an author is absent or named");
    for (const story::ImportedChapter& chapter : book.chapters) {
        fuzz::require(!chapter.title.isEmpty(), "a chapter has a title");
    }
    return 0;
}

// The reader's view of stored chapter Markdown: the novel text normaliser
// and the document block parser, both on the same text.

#include "fuzz_promise.h"

#include "core/text.h"
#include "features/reader/domain/reader_markdown.h"

using namespace quillory;
using reader::ReaderDocumentBlockType;

namespace {

// The index must lie inside the text. Half of a surrogate pair is no character by itself, so it is
// not put to the white space test.
bool isWhitespaceAt(const QString& text, qsizetype index) {
    const QChar c = text.at(index);
    return !c.isSurrogate() && text::isWhitespace(c.unicode());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Bytes that are not UTF-8 become replacement characters, so any input reaches both parsers as
    // text.
    const QString markdown = QString::fromUtf8(fuzz::viewOf(data, size));

    const QString prose = reader::normalizeReaderMarkdown(markdown);
    // Empty prose is an accepted result, and the guard keeps the indexes 0 and size - 1 valid.
    if (!prose.isEmpty()) {
        fuzz::require(!isWhitespaceAt(prose, 0) && !isWhitespaceAt(prose, prose.size() - 1),
                      "the reading text has no white space at either end");
    }
    fuzz::require(!prose.contains(QStringLiteral("\n\n\n")), "paragraphs are parted by one blank line");

    for (const reader::ReaderDocumentBlock& block : reader::parseReaderDocumentBlocks(markdown)) {
        if (block.type == ReaderDocumentBlockType::heading) {
            fuzz::require(block.level >= 1 && block.level <= 6, "a heading's level is 1 to 6");
        } else {
            fuzz::require(block.level == 0, "only headings have a level");
        }
        // This holds one way: a number implies an ordered item, but an ordered item without a
        // number passes too.
        fuzz::require(block.type == ReaderDocumentBlockType::orderedListItem || !block.number,
                      "only ordered items have a number");
        fuzz::require(block.type != ReaderDocumentBlockType::divider || block.text.isEmpty(), "a divider has no text");
        fuzz::require(block.type == ReaderDocumentBlockType::image || block.url.isEmpty(), "only images have a source");
    }
    return 0;
}

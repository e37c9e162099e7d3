#pragma once
// Reading text from stored chapter Markdown. A novel reads as plain prose:
// mentions, scene tags, headings, emphasis and machine metadata go, one
// paragraph per blank-line block. A document reads as typed blocks with its
// inline Markdown removed. Both are pure and stay linear in their input,
// however hostile (an unclosed fence, a megabyte line, thousands of marks).
//
// White space is the shared trim's set (U+3000 and U+00A0 included); a name
// is a run of CJK ideographs (U+4E00 to U+9FFF), ASCII letters, digits and
// underscores.

#include <QList>
#include <QString>

#include <optional>

namespace quillory::reader {

// The reading text of a novel chapter: lines joined by "\n", paragraphs by
// one blank line, no white space at either end.
QString normalizeReaderMarkdown(const QString& markdown);

enum class ReaderDocumentBlockType { paragraph, heading, blockquote, orderedListItem, unorderedListItem, divider, image };

struct ReaderDocumentBlock {
    ReaderDocumentBlockType type = ReaderDocumentBlockType::paragraph;
    // Inline Markdown removed; empty for dividers; the alt text of an image.
    QString text;
    // 1 to 6 for headings, 0 otherwise.
    int level = 0;
    // Ordered list items; none when the digits do not fit.
    std::optional<qint64> number;
    // The source of an image.
    QString url;

    friend bool operator==(const ReaderDocumentBlock&, const ReaderDocumentBlock&) = default;
};

QList<ReaderDocumentBlock> parseReaderDocumentBlocks(const QString& markdown);

}  // namespace quillory::reader

#pragma once
// The load-time check that a document-profile decode kept the source's
// structure: headings, images, quotes, list items, links and bold runs are
// counted in the source and in the decoded document written back, and text
// that still shows raw Markdown syntax is looked for.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace quillory::editor {

class Document;

struct MarkdownStructureCounts {
    int headings = 0;
    int images = 0;
    int quotes = 0;
    int ordered = 0;
    int unordered = 0;
    int links = 0;
    int bold = 0;

    bool any() const { return headings + images + quotes + ordered + unordered + links + bold > 0; }
    static MarkdownStructureCounts measure(QStringView markdown);
};

struct DocumentParseIntegrityReport {
    bool failed = false;
    MarkdownStructureCounts source;
    MarkdownStructureCounts reencoded;
    int headingNodes = 0;
    int rawSyntaxParagraphs = 0;
    QStringList samples;
    // The diagnostic lines to write on failure (empty when it passed).
    QStringList diagnostics;
};

// A blank source never fails. A paragraph counts as raw syntax only when the
// syntax it shows stands unescaped in the source.
DocumentParseIntegrityReport detectDocumentParseIntegrityFailure(const Document& document, QStringView source);

// One strict decode attempt of document-profile text: the decoded document,
// or, after writing the diagnostic lines, a StateError "Document markdown
// parse integrity failed: <chapter id>". Retries are the loader's.
Document decodeDocumentMarkdownStrictly(QStringView markdown, const QString& chapterId);

}  // namespace quillory::editor

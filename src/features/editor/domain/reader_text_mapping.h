#pragma once
// The bridge between a chapter document and the reader's view of it. The
// reader text is a pre-order walk over the document's nodes: each node whose
// text, trimmed of white space, is not empty contributes that trimmed text,
// and the contributions are joined by "\n\n". Offsets count UTF-16 code
// units. A raw offset r in a contributing node maps to base + r - lead in the
// reader text (base: where its trimmed text starts there; lead: its leading
// white space), so leading spaces never shift reader offsets.
//
// Locators, queries, paragraph indexes and bookmark windows resolve to a
// range inside one node: a match never spans two paragraphs.

#include "features/reader/domain/reader_state_records.h"
#include "platform/editor/document.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory::editor {

// Prefix and suffix of a locator, and the most a bookmark quote holds.
inline constexpr int kReaderContextLength = 24;
inline constexpr int kBookmarkWindowLength = 32;

// A node that contributes to the reader text.
struct ReaderParagraph {
    Path path;
    // Its position among the contributing nodes.
    int index = 0;
    qint64 base = 0;
    int lead = 0;
    // Of the trimmed text.
    int length = 0;

    qint64 toReaderOffset(qint64 raw) const { return base + raw - lead; }
    qint64 toRawOffset(qint64 reader) const { return reader - base + lead; }
};

// The reader text with where each contributing node lies in it.
struct ReaderTextLayout {
    QString text;
    std::vector<ReaderParagraph> paragraphs;
};
ReaderTextLayout layoutReaderText(const Document& document);

// Raw offsets in a node's plain text; no end means a caret.
struct ReaderNodeRange {
    Path path;
    int start = 0;
    std::optional<int> end;
    friend bool operator==(const ReaderNodeRange&, const ReaderNodeRange&) = default;
};

// A range inside one node as the reader sees it.
struct ReaderSelectionSource {
    QString text;
    int paragraphIndex = 0;
    qint64 start = 0;
    qint64 end = 0;
};

struct ResolvedReaderAnnotationSelection {
    // Trimmed; the anchor's quote keeps the mapped range as it is.
    QString selectedText;
    reader::ReaderAnchor anchor;
};

// The number of white-space code units before the first other one.
int readerTextLead(QStringView raw);
std::vector<ReaderParagraph> collectReaderParagraphs(const Document& document);
QString collectReaderText(const Document& document);

// Up to 24 units before start and after end; a cut never splits a surrogate pair.
QString readerTextPrefix(const QString& text, qint64 start);
QString readerTextSuffix(const QString& text, qint64 end);

// The node whose span holds start, with end cut at that span's end; nothing
// when start lies on a separator or past the text.
std::optional<ReaderNodeRange> findNodeRangeByReaderSourceRange(const Document& document, qint64 start, qint64 end);
std::optional<ReaderNodeRange> findNodeRangeByReaderLocator(const Document& document,
                                                            const reader::ReaderTextLocator& locator);
// The first node whose raw text holds the trimmed query, in any letter case.
std::optional<ReaderNodeRange> findNodeTextMatch(const Document& document, const QString& query);
std::optional<Path> findNodeByReaderParagraphIndex(const Document& document, qint64 index);
// The first contributing node in a top-level block at or after the index,
// else the first contributing node.
std::optional<Path> findBookmarkCandidateNode(const Document& document, qint64 topLevelIndex);

// Raw start and end in the node at path; nothing when that node does not
// contribute.
std::optional<ReaderSelectionSource> buildReaderSelectionSource(const Document& document, qint64 start, qint64 end,
                                                                const Path& path);
// A window of up to 32 units from the caret, slid left when the caret is
// nearer than that to the paragraph's end.
std::optional<reader::ReaderTextLocator> buildBookmarkLocatorForNode(const Document& document, const Path& path,
                                                                     int caret, const QString& chapterId);
// A non-empty range inside one node with text that is not only white space.
std::optional<ResolvedReaderAnnotationSelection> resolveReaderAnnotationSelection(
    const Document& document, const std::optional<Selection>& selection, const QString& chapterId);

}  // namespace quillory::editor

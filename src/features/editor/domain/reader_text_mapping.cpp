/*
 * Translates between positions in the document's nodes and offsets in one continuous reader text.
 * A single walk trims each node's text, skips blank ones and records where each remaining
 * paragraph lies; the lookups in both directions are built on that walk, so their offsets agree.
 * Going one way, reader ranges, locators and paragraph indexes lead to a node; going the other, a
 * caret or a selection becomes a locator with a quote and its surrounding context. Nothing is
 * cached, so these calls walk the document anew.
 */
#include "features/editor/domain/reader_text_mapping.h"

#include "core/fnv_hash.h"
#include "core/text.h"

#include <algorithm>

namespace quillory::editor {

namespace {

struct ReaderMappingWalk {
    QString text;
    std::vector<ReaderParagraph> paragraphs;
};

ReaderMappingWalk readerMappingWalk(const Document& document) {
    ReaderMappingWalk walk;
    QStringList texts;
    qint64 base = 0;
    const auto visit = [&](const Node& node, const Path& path) {
        if (!node.hasDelta()) return true;
        const QString raw = node.plainText();
        const QStringView trimmed = text::trimmedView(raw);
        if (trimmed.isEmpty()) return true;
        // The trimmed view points into raw, so the pointer difference is the number of units cut
        // from the front. It holds only while both refer to the same buffer.
        const int lead = int(trimmed.data() - raw.constData());
        walk.paragraphs.push_back(ReaderParagraph{path, int(walk.paragraphs.size()), base, lead, int(trimmed.size())});
        texts << trimmed.toString();
        // The 2 is the length of the "\n\n" used in the join below, and the two must change
        // together. Nodes "  Hi" and "there" give "Hi\n\nthere" with bases 0 and 4.
        base += trimmed.size() + 2;
        return true;
    };
    // Pre-order from the root itself.
    visit(document.root(), Path{});
    document.walk(visit);
    walk.text = texts.join(QStringLiteral("\n\n"));
    return walk;
}

// The source's range clamped to its text, with its quote and context.
reader::ReaderTextLocator readerMappingLocator(const ReaderSelectionSource& source, const QString& chapterId) {
    const QString& text = source.text;
    const qint64 start = std::clamp<qint64>(source.start, 0, text.size());
    // Taking start as the lower bound turns a reversed range into an empty one, so the quote's
    // length is never negative.
    const qint64 end = std::clamp<qint64>(source.end, start, text.size());
    reader::ReaderTextLocator locator;
    locator.chapterId = chapterId;
    locator.startOffset = start;
    locator.endOffset = end;
    locator.quote = text.mid(start, end - start);
    locator.prefix = readerTextPrefix(text, start);
    locator.suffix = readerTextSuffix(text, end);
    locator.version = 1;
    return locator;
}

}  // namespace

int readerTextLead(QStringView raw) {
    const QStringView trimmed = text::trimmedView(raw);
    // Blank text gives 0, not the count of its white space.
    return trimmed.isEmpty() ? 0 : int(trimmed.data() - raw.data());
}

ReaderTextLayout layoutReaderText(const Document& document) {
    ReaderMappingWalk walk = readerMappingWalk(document);
    return {std::move(walk.text), std::move(walk.paragraphs)};
}

std::vector<ReaderParagraph> collectReaderParagraphs(const Document& document) {
    return readerMappingWalk(document).paragraphs;
}

QString collectReaderText(const Document& document) { return readerMappingWalk(document).text; }

QString readerTextPrefix(const QString& text, qint64 start) {
    const qint64 end = std::clamp<qint64>(start, 0, text.size());
    qint64 from = std::max<qint64>(0, end - kReaderContextLength);
    // If the cut falls inside a surrogate pair, the prefix begins one unit later and is that much
    // shorter, so it does not open with half a character.
    if (text::splitsSurrogatePair(text, from)) ++from;
    return text.mid(from, end - from);
}

QString readerTextSuffix(const QString& text, qint64 end) {
    const qint64 from = std::clamp<qint64>(end, 0, text.size());
    qint64 to = std::min<qint64>(text.size(), from + kReaderContextLength);
    // Here the far edge is the end, so it moves back instead.
    if (text::splitsSurrogatePair(text, to)) --to;
    return text.mid(from, to - from);
}

// The result stays within the one paragraph that contains start. With paragraphs at 0 to 2 and 4
// to 9, the range 5 to 20 is cut to 5 to 9, while a start of 3 lies in the separator and gives
// none. An end before start gives an empty range.
std::optional<ReaderNodeRange> findNodeRangeByReaderSourceRange(const Document& document, qint64 start, qint64 end) {
    for (const ReaderParagraph& paragraph : collectReaderParagraphs(document)) {
        const qint64 spanEnd = paragraph.base + paragraph.length;
        // Paragraphs come in ascending order, so a start before this base lies in front of the
        // text or in a gap, and no later paragraph can hold it.
        if (start < paragraph.base) return std::nullopt;
        if (start >= spanEnd) continue;
        const qint64 cut = std::clamp(end, start, spanEnd);
        return ReaderNodeRange{paragraph.path, int(paragraph.toRawOffset(start)), int(paragraph.toRawOffset(cut))};
    }
    return std::nullopt;
}

std::optional<ReaderNodeRange> findNodeRangeByReaderLocator(const Document& document,
                                                            const reader::ReaderTextLocator& locator) {
    const QString text = collectReaderText(document);
    if (text.isEmpty()) return std::nullopt;
    const std::optional<reader::ReaderTextRange> range = locator.resolveRangeIn(text);
    if (!range) return std::nullopt;
    return findNodeRangeByReaderSourceRange(document, range->start, range->end);
}

std::optional<ReaderNodeRange> findNodeTextMatch(const Document& document, const QString& query) {
    // A blank query is refused here, since an empty needle would be found at offset 0 of any text.
    const QString needle = text::trimmed(query).toLower();
    if (needle.isEmpty()) return std::nullopt;
    std::optional<ReaderNodeRange> found;
    document.walk([&](const Node& node, const Path& path) {
        if (!node.hasDelta()) return true;
        // The search runs over each node's untrimmed text by itself, so a phrase that spans two
        // nodes is not found.
        const qsizetype at = node.plainText().toLower().indexOf(needle);
        if (at < 0) return true;
        found = ReaderNodeRange{path, int(at), int(at + needle.size())};
        return false;
    });
    return found;
}

std::optional<Path> findNodeByReaderParagraphIndex(const Document& document, qint64 index) {
    if (index < 0) return std::nullopt;
    const std::vector<ReaderParagraph> paragraphs = collectReaderParagraphs(document);
    // The comparison is made in qint64 before the cast; together with the test for negatives it
    // keeps the subscript in range.
    if (index >= qint64(paragraphs.size())) return std::nullopt;
    return paragraphs[std::size_t(index)].path;
}

std::optional<Path> findBookmarkCandidateNode(const Document& document, qint64 topLevelIndex) {
    const std::vector<ReaderParagraph> paragraphs = collectReaderParagraphs(document);
    if (paragraphs.empty()) return std::nullopt;
    for (const ReaderParagraph& paragraph : paragraphs) {
        // Takes the first non-blank paragraph at or after the given top-level position. With
        // paragraphs under 0, 2 and 5, index 3 leads to 5, and index 6 falls back to the first
        // paragraph.
        if (paragraph.path.first() >= topLevelIndex) return paragraph.path;
    }
    return paragraphs.front().path;
}

// start and end count in the node's untrimmed text and come back as offsets in the reader text. A
// blank node is not among the paragraphs and gives none.
std::optional<ReaderSelectionSource> buildReaderSelectionSource(const Document& document, qint64 start, qint64 end,
                                                                const Path& path) {
    const ReaderMappingWalk walk = readerMappingWalk(document);
    if (walk.text.isEmpty()) return std::nullopt;
    for (const ReaderParagraph& paragraph : walk.paragraphs) {
        if (paragraph.path != path) continue;
        return ReaderSelectionSource{walk.text, paragraph.index, paragraph.toReaderOffset(start),
                                     paragraph.toReaderOffset(end)};
    }
    return std::nullopt;
}

std::optional<reader::ReaderTextLocator> buildBookmarkLocatorForNode(const Document& document, const Path& path,
                                                                     int caret, const QString& chapterId) {
    const Node node = document.nodeAt(path);
    if (!node.isValid() || !node.hasDelta()) return std::nullopt;
    const QString raw = node.plainText();
    const qint64 length = text::trimmedView(raw).size();
    if (length == 0) return std::nullopt;
    const qint64 lead = readerTextLead(raw);
    const qint64 textEnd = lead + length;
    const qint64 at = std::clamp<qint64>(caret, lead, textEnd);
    const qint64 window = std::min<qint64>(length, kBookmarkWindowLength);
    // The window starts at the caret but moves back near the end so as to keep its full length.
    // Were it 10 units, with text from 2 to 32, a caret at 5 would give 5 to 15 and a caret at 28
    // would give 22 to 32.
    qint64 start = std::min(at, std::max(lead, textEnd - window));
    qint64 end = std::min(textEnd, start + window);
    // The window gives up a unit rather than cut a character in half.
    if (text::splitsSurrogatePair(raw, start)) ++start;
    if (text::splitsSurrogatePair(raw, end)) --end;
    if (start >= end) return std::nullopt;

    const std::optional<ReaderSelectionSource> source = buildReaderSelectionSource(document, start, end, path);
    if (!source) return std::nullopt;
    reader::ReaderTextLocator locator = readerMappingLocator(*source, chapterId);
    // Informational: nothing compares it.
    locator.contentHash = QString::number(fnv::hash31Utf16(source->text));
    return locator;
}

std::optional<ResolvedReaderAnnotationSelection> resolveReaderAnnotationSelection(
    const Document& document, const std::optional<Selection>& selection, const QString& chapterId) {
    if (!selection || selection->isCollapsed() || !selection->isSingleNode()) return std::nullopt;
    const Path& path = selection->start.path;
    const Node node = document.nodeAt(path);
    if (!node.isValid() || !node.hasDelta()) return std::nullopt;
    const QString raw = node.plainText();
    if (raw.isEmpty()) return std::nullopt;
    // A selection dragged backwards has its start after its end, so the two offsets are put in
    // order first.
    const int lo = std::min(selection->start.offset, selection->end.offset);
    const int hi = std::max(selection->start.offset, selection->end.offset);
    // sliced below requires a range inside the text, so offsets that no longer fit the node are
    // refused here.
    if (lo < 0 || lo >= hi || hi > raw.size()) return std::nullopt;
    const QString selected = text::trimmed(QStringView(raw).sliced(lo, hi - lo));
    if (selected.isEmpty()) return std::nullopt;
    const std::optional<ReaderSelectionSource> source = buildReaderSelectionSource(document, lo, hi, path);
    if (!source) return std::nullopt;

    const reader::ReaderTextLocator locator = readerMappingLocator(*source, chapterId);
    reader::ReaderAnchor anchor;
    anchor.chapterId = chapterId;
    anchor.paragraphIndex = source->paragraphIndex;
    // The anchor keeps the untrimmed offsets within the node, while the locator counts in the
    // reader text. In "  Hi there", selecting 2 to 5 stores 2 and 5 here, gives the locator 0 to
    // 3, and returns "Hi" as the selected text.
    anchor.selectionStart = lo;
    anchor.selectionEnd = hi;
    anchor.textOffset = lo;
    anchor.locator = locator;
    return ResolvedReaderAnnotationSelection{selected, anchor};
}

}  // namespace quillory::editor

/*
 * Cuts quotes and context out of a chapter's source text to build locators, moves a locator once
 * its quote has shifted, and maps its range onto laid-out entries. The builders clamp offsets
 * before they cut anything, so the stored offsets and the context around them belong together. The
 * paragraph functions define the source text that those offsets count in, so the joined text and
 * the computed starts have to agree unit for unit.
 */
#include "features/reader/domain/reader_positions.h"

#include "core/fnv_hash.h"
#include "core/text.h"

#include <algorithm>

namespace quillory::reader {

namespace {

// Near the start of the text the prefix is simply shorter: start 5 with length 32 gives five
// units. A cut inside a surrogate pair moves inward and drops the half character.
QString positionsPrefix(const QString& text, qint64 start, qint64 length) {
    qint64 from = std::max<qint64>(0, start - length);
    if (text::splitsSurrogatePair(text, from)) ++from;
    return text.mid(from, start - from);
}

QString positionsSuffix(const QString& text, qint64 end, qint64 length) {
    qint64 to = std::min<qint64>(text.size(), end + length);
    // Moves back, not forward, so the suffix never exceeds the length asked for.
    if (text::splitsSurrogatePair(text, to)) --to;
    return text.mid(end, to - end);
}

}  // namespace

QString readerSourceTextHash(const QString& sourceText) { return QString::number(fnv::hash31Utf16(sourceText)); }

ReaderTextLocator buildReaderTextLocator(const QString& chapterId, qint64 start, qint64 end, const QString& quote,
                                         const QString& sourceText) {
    const qint64 n = sourceText.size();
    ReaderTextLocator locator;
    locator.chapterId = chapterId;
    locator.startOffset = std::clamp<qint64>(start, 0, n);
    // Uses the clamped start as lower bound, so the start must be settled first: start 8 and end 3
    // in a text of 20 units give 8 to 8.
    locator.endOffset = std::clamp<qint64>(end, locator.startOffset, n);
    locator.quote = quote;
    locator.prefix = positionsPrefix(sourceText, locator.startOffset, kReaderLocatorContextLength);
    locator.suffix = positionsSuffix(sourceText, locator.endOffset, kReaderLocatorContextLength);
    locator.contentHash = readerSourceTextHash(sourceText);
    locator.version = 1;
    return locator;
}

std::optional<ReaderTextLocator> buildChapterPositionLocator(const QString& chapterId, const QString& sourceText,
                                                             qint64 offset) {
    const qint64 n = sourceText.size();
    // Has to come before the clamp, whose upper bound would be -1 for an empty text.
    if (n == 0) return std::nullopt;
    qint64 start = std::clamp<qint64>(offset, 0, n - 1);
    // The quote holds a whole character.
    if (text::splitsSurrogatePair(sourceText, start)) --start;
    qint64 end = std::min(n, start + 1);
    // With a pair at 4 and 5, offset 5 moves the start to 4; the end becomes 5, splits the pair
    // and grows to 6.
    if (text::splitsSurrogatePair(sourceText, end)) ++end;
    ReaderTextLocator locator;
    locator.chapterId = chapterId;
    locator.startOffset = start;
    locator.endOffset = end;
    locator.quote = sourceText.mid(start, end - start);
    locator.prefix = positionsPrefix(sourceText, start, kReaderPositionContextLength);
    locator.suffix = positionsSuffix(sourceText, end, kReaderPositionContextLength);
    locator.contentHash = readerSourceTextHash(sourceText);
    locator.version = 1;
    return locator;
}

ReaderTextLocator repairReaderTextLocator(const ReaderTextLocator& locator, const QString& sourceText) {
    const std::optional<ReaderTextRange> range = locator.resolveRangeIn(sourceText);
    // A quote that is no longer found also returns the locator unchanged, so the caller cannot
    // tell the two cases apart from the result.
    if (!range || (range->start == locator.startOffset && range->end == locator.endOffset)) return locator;
    ReaderTextLocator repaired = locator;
    repaired.startOffset = range->start;
    repaired.endOffset = range->end;
    repaired.quote = sourceText.mid(range->start, range->end - range->start);
    repaired.contentHash = readerSourceTextHash(sourceText);
    return repaired;
}

std::optional<ReaderTextRange> resolveReaderLocatorEntryRange(const std::optional<ReaderTextLocator>& locator,
                                                              qint64 entryStart, qint64 entryEnd,
                                                              qint64 entryLength) {
    // Ranges are half-open, so a locator that ends exactly at entryStart does not touch the entry.
    if (!locator || locator->endOffset <= entryStart || locator->startOffset >= entryEnd) return std::nullopt;
    const qint64 start = std::max(locator->startOffset, entryStart) - entryStart;
    const qint64 end = std::min(locator->endOffset, entryEnd) - entryStart;
    if (start >= end || start >= entryLength) return std::nullopt;
    // entryLength can be less than the source range covers. Locator 10 to 30 on entry 20 to 40
    // with length 5 gives 0 to 10, cut to 0 to 5.
    return ReaderTextRange{std::max<qint64>(start, 0), std::min(end, entryLength)};
}

QString readerChapterSourceText(const QStringList& paragraphs) {
    QStringList trimmed;
    trimmed.reserve(paragraphs.size());
    for (const QString& paragraph : paragraphs) trimmed << text::trimmed(paragraph);
    return trimmed.join(QStringLiteral("\n\n"));
}

std::vector<qint64> resolveReaderParagraphSourceStarts(const QStringList& paragraphs) {
    std::vector<qint64> starts;
    starts.reserve(std::size_t(paragraphs.size()));
    qint64 next = 0;
    for (const QString& paragraph : paragraphs) {
        starts.push_back(next);
        // The 2 is the length of the separator readerChapterSourceText joins with. Paragraphs of 5
        // and 3 units start at 0 and 7, and a third at 12; an empty paragraph still keeps its
        // place.
        next += text::trimmedView(paragraph).size() + 2;
    }
    return starts;
}

}  // namespace quillory::reader

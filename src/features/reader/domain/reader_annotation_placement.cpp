#include "features/reader/domain/reader_annotation_placement.h"

#include "features/reader/domain/reader_positions.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace quillory::reader {

namespace {

bool placementQuoteAt(QStringView text, qint64 at, const ReaderTextLocator& locator) {
    return at >= 0 && at + locator.quote.size() <= text.size() && text.sliced(at, locator.quote.size()) == locator.quote;
}

// The best score the repair gives: two for the prefix, two for the suffix.
int placementFullScore(const ReaderTextLocator& locator) {
    return (locator.prefix.isEmpty() ? 0 : 2) + (locator.suffix.isEmpty() ? 0 : 2);
}

int placementScoreAt(QStringView text, qint64 at, const ReaderTextLocator& locator) {
    int score = 0;
    if (!locator.prefix.isEmpty() && text.first(at).endsWith(locator.prefix)) score += 2;
    if (!locator.suffix.isEmpty() && text.sliced(at + locator.quote.size()).startsWith(locator.suffix)) score += 2;
    return score;
}

// The range the locator repair finds, found faster after one edit: every
// annotation behind the edit moved by the same shift, and where the quote
// with its whole context sits at that shift no better place lies farther
// from the stored offset than the shift, so only that window is searched.
std::optional<ReaderTextRange> placementRange(const ReaderTextLocator& locator, const QString& sourceText,
                                              qint64 shift) {
    const QStringView text(sourceText);
    if (locator.startOffset >= locator.endOffset || locator.quote.isEmpty() || text.isEmpty()) return std::nullopt;
    const qint64 shifted = locator.startOffset + shift;
    if (shift == 0 || !placementQuoteAt(text, shifted, locator) ||
        placementScoreAt(text, shifted, locator) != placementFullScore(locator)) {
        return locator.resolveRangeIn(sourceText);
    }
    const qint64 reach = std::abs(shift);
    const qint64 from = std::max<qint64>(0, locator.startOffset - reach);
    const qint64 to = std::min<qint64>(text.size(), locator.startOffset + reach + locator.quote.size());
    ReaderTextLocator windowed = locator;
    windowed.startOffset = locator.startOffset - from;
    windowed.endOffset = locator.endOffset - from;
    // The window keeps the context on both sides, so scores stay the same.
    const qint64 contextFrom = std::max<qint64>(0, from - locator.prefix.size());
    const qint64 contextTo = std::min<qint64>(text.size(), to + locator.suffix.size());
    const QString window = text.sliced(contextFrom, contextTo - contextFrom).toString();
    windowed.startOffset += from - contextFrom;
    windowed.endOffset += from - contextFrom;
    const std::optional<ReaderTextRange> found = windowed.resolveRangeIn(window);
    if (!found) return locator.resolveRangeIn(sourceText);
    return ReaderTextRange{found->start + contextFrom, found->end + contextFrom};
}

}  // namespace

ReaderPlacedAnnotations placeReaderAnnotations(const std::vector<ReaderAnnotationSnapshot>& annotations,
                                               const QString& chapterId, const QStringList& paragraphs,
                                               const QString& sourceText) {
    ReaderPlacedAnnotations result;
    const std::vector<qint64> starts = resolveReaderParagraphSourceStarts(paragraphs);
    // Annotations are placed in text order, so the shift one found is the
    // first guess for the next.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < annotations.size(); ++i) {
        if (annotations[i].chapterId == chapterId) order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto& left = annotations[a].anchor.locator;
        const auto& right = annotations[b].anchor.locator;
        return (left ? left->startOffset : 0) < (right ? right->startOffset : 0);
    });
    std::vector<std::optional<ReaderAnnotationSnapshot>> placed(annotations.size());
    qint64 shift = 0;
    // One hash of the text for every locator repaired against it.
    std::optional<QString> textHash;
    for (const std::size_t i : order) {
        ReaderAnnotationSnapshot annotation = annotations[i];
        if (const std::optional<ReaderTextLocator>& locator = annotation.anchor.locator) {
            const std::optional<ReaderTextRange> range = placementRange(*locator, sourceText, shift);
            if (!range) {
                result.detachedIds.insert(annotation.id);
                continue;
            }
            shift = range->start - locator->startOffset;
            ReaderTextLocator repaired = *locator;
            if (range->start != locator->startOffset || range->end != locator->endOffset) {
                repaired.startOffset = range->start;
                repaired.endOffset = range->end;
                repaired.quote = sourceText.mid(range->start, range->end - range->start);
                if (!textHash) textHash = readerSourceTextHash(sourceText);
                repaired.contentHash = *textHash;
            }
            const auto paragraph = std::upper_bound(starts.begin(), starts.end(), repaired.startOffset);
            const qint64 index = paragraph == starts.begin() ? 0 : qint64(paragraph - starts.begin()) - 1;
            const qint64 base = starts.empty() ? 0 : starts[std::size_t(index)];
            annotation.anchor.paragraphIndex = index;
            annotation.anchor.selectionStart = repaired.startOffset - base;
            annotation.anchor.selectionEnd = repaired.endOffset - base;
            annotation.anchor.locator = std::move(repaired);
        }
        placed[i] = std::move(annotation);
    }
    for (std::optional<ReaderAnnotationSnapshot>& annotation : placed) {
        if (annotation) result.placed.push_back(std::move(*annotation));
    }
    return result;
}

}  // namespace quillory::reader

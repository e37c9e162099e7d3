/*
 * Sorts annotations for drawing and finds where one lies in text. The map and the signature both
 * filter a flat list by chapter id. The two resolvers take a single annotation and rank its data
 * alike: a locator decides alone when present, and the paragraph selection counts only without
 * one. No state is kept between calls.
 */
#include "features/reader/domain/reader_annotation_index.h"

#include "core/text.h"
#include "features/reader/domain/reader_positions.h"

#include <QHashFunctions>

#include <algorithm>

namespace quillory::reader {

ReaderAnnotationMap buildAnnotationMap(const std::vector<ReaderAnnotationSnapshot>& annotations,
                                       const QString& chapterId) {
    ReaderAnnotationMap map;
    for (const ReaderAnnotationSnapshot& annotation : annotations) {
        if (annotation.chapterId == chapterId) map[annotation.anchor.paragraphIndex].push_back(annotation);
    }
    return map;
}

std::size_t buildAnnotationSignature(const std::vector<ReaderAnnotationSnapshot>& annotations,
                                     const QString& chapterId) {
    std::size_t signature = 0;
    for (const ReaderAnnotationSnapshot& annotation : annotations) {
        if (annotation.chapterId != chapterId) continue;
        // The has_value flag keeps a missing colour distinct from an empty one, which value_or
        // alone would merge.
        const std::size_t entry =
            qHashMulti(0, annotation.id, annotation.updatedAt, int(annotation.type), annotation.highlightColor.has_value(),
                       annotation.highlightColor.value_or(QString()), annotation.body, annotation.selectedText);
        signature = qHashMulti(0, signature, entry);
    }
    return signature;
}

std::optional<ReaderTextRange> resolveAnnotationEntryRange(const ReaderAnnotationSnapshot& annotation,
                                                           qint64 pieceStart, qint64 pieceEnd, qint64 pieceLength,
                                                           qint64 pieceParagraphOffset) {
    if (const std::optional<ReaderTextLocator>& locator = annotation.anchor.locator) {
        // Half-open overlap: a piece covering 100 to 150 and a locator of 140 to 170 give 40 to
        // 50.
        if (pieceStart < locator->endOffset && locator->startOffset < pieceEnd) {
            return ReaderTextRange{std::max(locator->startOffset, pieceStart) - pieceStart,
                                   std::min(locator->endOffset, pieceEnd) - pieceStart};
        }
        // No fallback to the selection here, or a passage outside this piece could be painted
        // inside it.
        return std::nullopt;
    }
    // With the piece 20 units into its paragraph, a selection of 10 to 25 becomes -10 to 5 and is
    // clipped to 0 to 5.
    const qint64 start = annotation.anchor.selectionStart - pieceParagraphOffset;
    const qint64 end = annotation.anchor.selectionEnd - pieceParagraphOffset;
    if (start < end && start < pieceLength && end > 0) {
        return ReaderTextRange{std::max<qint64>(start, 0), std::min(end, pieceLength)};
    }
    return std::nullopt;
}

std::optional<qint64> resolveAnnotationNavigationSourceOffset(const ReaderAnnotationSnapshot& annotation,
                                                              const QStringList& paragraphs,
                                                              const QString& sourceText) {
    const ReaderAnchor& anchor = annotation.anchor;
    if (anchor.locator) return repairReaderTextLocator(*anchor.locator, sourceText).startOffset;

    const QString quote = text::trimmed(annotation.selectedText);
    if (!quote.isEmpty()) {
        // A quote occurring twice is ambiguous, so the paragraph has to decide.
        const qsizetype first = sourceText.indexOf(quote);
        if (first >= 0 && first == sourceText.lastIndexOf(quote)) return first;
    }
    if (anchor.paragraphIndex < 0 || anchor.paragraphIndex >= paragraphs.size()) return std::nullopt;

    const QStringView paragraph = text::trimmedView(paragraphs[anchor.paragraphIndex]);
    const qint64 base = resolveReaderParagraphSourceStarts(paragraphs)[std::size_t(anchor.paragraphIndex)];
    const qint64 from = std::clamp<qint64>(anchor.selectionStart, 0, paragraph.size());
    if (quote.isEmpty()) return base + from;
    // The first match at or after the selection wins, then the paragraph's first. With base 200,
    // selection 12 and matches at 5 and 30 the result is 230; with only the match at 5, 205; with
    // none, 212.
    qsizetype found = paragraph.indexOf(quote, from);
    if (found < 0) found = paragraph.indexOf(quote);
    return found < 0 ? base + from : base + found;
}

}  // namespace quillory::reader

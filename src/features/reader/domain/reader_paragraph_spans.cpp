/*
 * Splits one line of text into consecutive styled runs by moving a cursor, c, from its start to
 * its end. Annotations are placed first, then the search hit, then the speech passage, and each
 * accepted run first fills the gap before it with plain text and then moves c to its own end.
 * Because c never moves back, whatever is placed earlier wins over what comes later. Offsets in
 * the runs are relative to the line, while locators and speech bounds are in source offsets and
 * are converted on the way.
 */
#include "features/reader/domain/reader_paragraph_spans.h"

#include "features/reader/domain/reader_annotation_index.h"
#include "features/reader/domain/reader_annotation_visuals.h"
#include "features/reader/domain/reader_positions.h"

#include <algorithm>
#include <numeric>

namespace quillory::reader {

namespace {

QColor spanAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// Emits nothing for an empty range, so adjacent styled runs have no zero-length plain run between
// them.
void emitPlainRun(std::vector<ReaderTextRun>& runs, qint64 from, qint64 to) {
    if (to > from) {
        runs.push_back({ReaderTextRunKind::plain, from, to, {}, {}, 0.0, false, {}});
    }
}

}  // namespace

std::vector<ReaderTextRun> buildReaderParagraphSpans(const QColor& baseTextColor,
                                                     const std::vector<ReaderAnnotationSnapshot>& annotations,
                                                     qint64 sourceEnd, qint64 sourceStart, qint64 textLength,
                                                     const ReaderParagraphSpanOptions& options) {
    std::vector<ReaderTextRun> runs;
    qint64 c = 0;

    // Sorts indexes rather than the annotations, so annotationIndex still refers to the caller's
    // list. An annotation without a locator sorts as if it began at the line's start, and the
    // stable sort lets the earlier in the list win a tie.
    std::vector<std::size_t> order(annotations.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    const auto startOf = [&](std::size_t i) {
        const auto& locator = annotations[i].anchor.locator;
        return locator ? locator->startOffset : sourceStart;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return startOf(a) < startOf(b); });
    for (const std::size_t i : order) {
        const ReaderAnnotationSnapshot& annotation = annotations[i];
        const auto range = resolveAnnotationEntryRange(annotation, sourceStart, sourceEnd, textLength,
                                                       options.paragraphOffset);
        // An overlapping annotation is dropped whole, not trimmed: after 2..6 is drawn, 4..9 is
        // skipped.
        if (!range || range->end <= range->start || range->start < c || range->end > textLength) {
            continue;
        }
        emitPlainRun(runs, c, range->start);
        ReaderTextRun run{ReaderTextRunKind::annotation, range->start, range->end, {}, {}, 0.0, false, i};
        const QColor color = readerAnnotationColor(annotation.type, annotation.highlightColor);
        if (annotation.type == ReaderAnnotationType::highlight) {
            run.background = spanAlpha(color, 0.32);
        } else if (options.includeDecorationSpans) {
            run.background = spanAlpha(color, 0.12);
            run.underline = color;
            run.underlineThickness = 2.0;
        }
        runs.push_back(run);
        c = range->end;
    }

    const auto hit = resolveReaderLocatorEntryRange(options.searchHighlightLocator, sourceStart, sourceEnd, textLength);
    // Here c is the end of the last annotation drawn, so a hit before that point is left out even
    // if it falls in a plain gap.
    if (hit && hit->start >= c && hit->end <= textLength && hit->end > hit->start) {
        emitPlainRun(runs, c, hit->start);
        ReaderTextRun run{ReaderTextRunKind::searchHit, hit->start, hit->end, {}, {}, 0.0,
                          options.includeEmphasisSpans, {}};
        if (baseTextColor.isValid()) {
            run.background = spanAlpha(baseTextColor, 0.12);
        }
        if (options.includeDecorationSpans) {
            run.underline = baseTextColor.isValid() ? baseTextColor : QColor(Qt::black);
            run.underlineThickness = 2.0;
        }
        runs.push_back(run);
        c = hit->end;
    }

    if (options.ttsHighlightStart && options.ttsHighlightEnd && *options.ttsHighlightStart < *options.ttsHighlightEnd &&
        c < textLength) {
        // Clips the passage to this line, then makes it relative: for a line covering 100..120,
        // speech 90..110 becomes 0..10. A passage wholly outside the line ends with h >= l and
        // draws nothing.
        const qint64 h = std::max(*options.ttsHighlightStart, sourceStart) - sourceStart;
        const qint64 l = std::min({*options.ttsHighlightEnd, sourceEnd, sourceStart + textLength}) - sourceStart;
        if (h < l && h >= c) {
            emitPlainRun(runs, c, h);
            runs.push_back({ReaderTextRunKind::speech, h, l, spanAlpha(options.ttsHighlightColor, 0.28), {}, 0.0,
                            options.includeEmphasisSpans, {}});
            c = l;
        }
    }
    // Covers the rest of the line; with nothing styled, this is the single plain run, and an empty
    // line returns no runs.
    emitPlainRun(runs, c, textLength);
    return runs;
}

}  // namespace quillory::reader

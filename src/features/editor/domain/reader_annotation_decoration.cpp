/*
 * Restyles the parts of a paragraph's span that the reader's annotations cover. Each annotation is
 * first turned into a local range of the paragraph, from its locator or from its stored offsets;
 * the ranges are then sorted by start and laid over the span's leaves by a walk that carries a
 * running text offset. The per-call function and the index differ only in how they obtain the
 * local ranges and share the rest. The cache keeps the paragraph table and the index between calls
 * and drops the index whenever the document or the annotation list it was built from changes.
 */
#include "features/editor/domain/reader_annotation_decoration.h"

#include "core/text.h"
#include "features/editor/domain/reader_text_mapping.h"
#include "features/reader/domain/reader_annotation_visuals.h"

#include <algorithm>

namespace quillory::editor {

namespace {

using reader::ReaderAnnotationSnapshot;

// Half-open offsets in the paragraph span's text; the functions below hand one out only when start
// < end.
struct AnnDecoLocalRange {
    int start = 0;
    int end = 0;
};

// The share of the paragraph in a range of the chapter text, in local offsets.
std::optional<AnnDecoLocalRange> annDecoLocalFromChapterRange(qint64 s, qint64 e,
                                                             const ReaderAnnotationParagraphAnchor& anchor,
                                                             int textLength) {
    // Ranges are half-open, so one that merely touches an edge of the paragraph does not overlap
    // it.
    if (!(e > anchor.paragraphStart && s < anchor.paragraphEnd)) return std::nullopt;
    s = std::clamp<qint64>(s, anchor.paragraphStart, anchor.paragraphEnd);
    e = std::clamp<qint64>(e, anchor.paragraphStart, anchor.paragraphEnd);
    // Adding leadingTrim moves from the trimmed chapter text to the node's own text. With a
    // paragraph at 10 to 20, a trim of 2 and a span of 12 units, the chapter range 5 to 13 is cut
    // to 10 to 13 and becomes 2 to 5.
    const qint64 start = std::clamp<qint64>(s - anchor.paragraphStart + anchor.leadingTrim, 0, textLength);
    const qint64 end = std::clamp<qint64>(e - anchor.paragraphStart + anchor.leadingTrim, start, textLength);
    if (start >= end) return std::nullopt;
    return AnnDecoLocalRange{int(start), int(end)};
}

std::optional<AnnDecoLocalRange> annDecoLocalFromIndex(const ReaderAnnotationSnapshot& annotation,
                                                      const ReaderAnnotationParagraphAnchor& anchor, int textLength) {
    const reader::ReaderAnchor& stored = annotation.anchor;
    if (stored.paragraphIndex != anchor.paragraphIndex || stored.selectionStart >= stored.selectionEnd) {
        return std::nullopt;
    }
    // The stored offsets already count in the untrimmed text, so leadingTrim is not added here.
    // Clamping keeps offsets stored for a longer text inside the present one.
    const qint64 start = std::clamp<qint64>(stored.selectionStart, 0, textLength);
    const qint64 end = std::clamp<qint64>(stored.selectionEnd, start, textLength);
    if (start >= end) return std::nullopt;
    return AnnDecoLocalRange{int(start), int(end)};
}

// located: the locator's range in the chapter text, or none.
std::optional<AnnDecoLocalRange> annDecoLocalRange(const ReaderAnnotationSnapshot& annotation,
                                                  const std::optional<reader::ReaderTextRange>& located,
                                                  const ReaderAnnotationParagraphAnchor& anchor, int textLength) {
    if (located) {
        if (auto range = annDecoLocalFromChapterRange(located->start, located->end, anchor, textLength)) return range;
    }
    return annDecoLocalFromIndex(annotation, anchor, textLength);
}

std::optional<reader::ReaderTextRange> annDecoLocate(const ReaderAnnotationSnapshot& annotation,
                                                     const QString& chapterText) {
    if (!annotation.anchor.locator) return std::nullopt;
    return annotation.anchor.locator->resolveRangeIn(chapterText);
}

// The pointer refers into the caller's annotation list, which must stay in place until the walk is
// done.
struct AnnDecoPlacement {
    int start = 0;
    int end = 0;
    const ReaderAnnotationSnapshot* annotation = nullptr;
};

// Carries the span's style into the reader's style type, merges the annotation over it and copies
// back the five merged properties. The result starts as a copy of the span's style, so whatever
// else that holds is kept.
SpanTextStyle annDecoMergedStyle(const SpanTextStyle& style, const ReaderAnnotationSnapshot& annotation) {
    reader::ReaderAnnotationTextStyle own;
    own.color = style.color;
    own.backgroundColor = style.backgroundColor;
    if (style.decoration) {
        own.decoration = reader::ReaderTextDecoration{style.decoration->underline, style.decoration->overline,
                                                      style.decoration->lineThrough};
    }
    own.decorationColor = style.decorationColor;
    own.decorationThickness = style.decorationThickness;
    const reader::ReaderAnnotationTextStyle merged =
        reader::mergeReaderAnnotationTextStyle(own, annotation.type, annotation.highlightColor);
    SpanTextStyle out = style;
    out.color = merged.color;
    out.backgroundColor = merged.backgroundColor;
    // A span without a decoration stays without one when the merge adds no line, rather than
    // gaining an explicit decoration with all three flags off.
    if (style.decoration || !merged.decoration.isNone()) {
        out.decoration =
            SpanDecoration{merged.decoration.underline, merged.decoration.overline, merged.decoration.lineThrough};
    }
    out.decorationColor = merged.decorationColor;
    out.decorationThickness = merged.decorationThickness;
    return out;
}

// Works through the leaves of one span. The cursor is the offset of the next leaf in the whole
// span's text, so leaves must arrive in text order and a walk serves for one pass only. The ranges
// must be sorted by start.
struct AnnDecoLeafWalk {
    const std::vector<AnnDecoPlacement>& ranges;
    ReaderAnnotationTaps taps;
    int cursor = 0;

    StyledTextSpan leaf(const StyledTextSpan& span) {
        const QString& text = *span.text;
        const int n = int(text.size());
        const int a = cursor;
        cursor += n;
        std::vector<StyledTextSpan> runs;
        int p = 0;
        for (const AnnDecoPlacement& range : ranges) {
            // The range is cut to this leaf and made relative to it; a range lying wholly outside
            // gives c == d and is skipped.
            const int c = std::clamp(range.start, a, a + n) - a;
            const int d = std::clamp(range.end, a, a + n) - a;
            // c < p: the range starts in text this leaf already showed.
            if (c >= d || c < p) continue;
            // p is the end of what has been emitted, so this is the plain text between two
            // annotated runs. In a leaf of 10 units at offset 0, ranges 2 to 5 and 4 to 8 give
            // plain 0 to 2, annotated 2 to 5 and plain 5 to 10: the second range is dropped for
            // the whole leaf, not shortened. It can still show in a later leaf that it reaches.
            if (p < c) runs.push_back(StyledTextSpan::run(text.mid(p, c - p), span.style));
            StyledTextSpan annotated =
                StyledTextSpan::run(text.mid(c, d - c), annDecoMergedStyle(span.style, *range.annotation));
            if (taps == ReaderAnnotationTaps::open) annotated.tapTarget = readerAnnotationTapTarget(*range.annotation);
            runs.push_back(std::move(annotated));
            p = d;
        }
        if (runs.empty()) return span;
        if (p < n) runs.push_back(StyledTextSpan::run(text.mid(p), span.style));
        StyledTextSpan out = StyledTextSpan::withChildren(std::move(runs), span.style);
        // The split leaf keeps its own tap target on the parent, while annotated runs carry theirs
        // on the child.
        out.tapTarget = span.tapTarget;
        return out;
    }
};

// Steps shared by the per-call decoration and the index.
template <typename LocalRangeOf>
StyledTextSpan annDecoDecorate(const std::vector<ReaderAnnotationSnapshot>& annotations, ReaderAnnotationTaps taps,
                               const StyledTextSpan& span, LocalRangeOf&& localRangeOf) {
    if (annotations.empty()) return span;
    const int textLength = span.textLength();
    if (textLength == 0) return span;
    std::vector<AnnDecoPlacement> ranges;
    for (std::size_t i = 0; i < annotations.size(); ++i) {
        const ReaderAnnotationSnapshot& annotation = annotations[i];
        // The index i still counts skipped annotations, because the caller uses it to look up its
        // own parallel lists.
        if (annotation.anchor.chapterId.isEmpty()) continue;
        if (const std::optional<AnnDecoLocalRange> local = localRangeOf(i, textLength)) {
            ranges.push_back(AnnDecoPlacement{local->start, local->end, &annotation});
        }
    }
    if (ranges.empty()) return span;
    // The sort must be stable: of two annotations with the same start, the one earlier in the list
    // is placed first and wins.
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const AnnDecoPlacement& x, const AnnDecoPlacement& y) { return x.start < y.start; });
    AnnDecoLeafWalk walk{ranges, taps};
    // The walk is captured by reference so that one cursor runs on through all the leaves.
    return mapStyledTextLeaves(span, [&walk](const StyledTextSpan& leaf) { return walk.leaf(leaf); });
}

}  // namespace

ReaderAnnotationParagraphAnchor ReaderAnnotationParagraphAnchor::copyWith(
    const std::optional<QString>& newChapterText) const {
    ReaderAnnotationParagraphAnchor copy = *this;
    // An empty string that is given does replace the text; only an absent value keeps it.
    if (newChapterText) copy.chapterText = *newChapterText;
    return copy;
}

std::optional<ReaderAnnotationParagraphAnchor> readerAnnotationParagraphAnchorForNode(const Document& document,
                                                                                     const Path& path) {
    return ReaderAnnotationParagraphAnchors(document).anchorFor(path);
}

// Resolves the locator in the chapter text on each call. The result is none when there is no
// locator, when it does not resolve, or when its range misses this paragraph.
std::optional<ReaderAnnotationTextRange> ReaderAnnotationTextRange::rangeFromLocator(
    const ReaderAnnotationSnapshot& annotation, const ReaderAnnotationParagraphAnchor& anchor, int textLength) {
    const std::optional<reader::ReaderTextRange> located = annDecoLocate(annotation, anchor.chapterText);
    if (!located) return std::nullopt;
    const std::optional<AnnDecoLocalRange> local =
        annDecoLocalFromChapterRange(located->start, located->end, anchor, textLength);
    if (!local) return std::nullopt;
    return ReaderAnnotationTextRange{local->start, local->end, annotation, annotation.type};
}

std::optional<ReaderAnnotationTextRange> ReaderAnnotationTextRange::fromAnnotation(
    const ReaderAnnotationSnapshot& annotation, const ReaderAnnotationParagraphAnchor& anchor, int textLength) {
    // Keep this order in step with annDecoLocalRange, or the index and the per-call function would
    // place the same annotation differently.
    if (auto range = rangeFromLocator(annotation, anchor, textLength)) return range;
    const std::optional<AnnDecoLocalRange> local = annDecoLocalFromIndex(annotation, anchor, textLength);
    if (!local) return std::nullopt;
    return ReaderAnnotationTextRange{local->start, local->end, annotation, annotation.type};
}

QString readerAnnotationTapKind() { return QStringLiteral("reader_annotation"); }

SpanTapTarget readerAnnotationTapTarget(const ReaderAnnotationSnapshot& annotation) {
    return SpanTapTarget{readerAnnotationTapKind(), annotation.id};
}

// Returns null for a target of another kind or an id not in the list. The pointer is into the
// given vector and lasts only as long as its elements stay where they are.
const ReaderAnnotationSnapshot* readerAnnotationForTapTarget(const std::vector<ReaderAnnotationSnapshot>& annotations,
                                                             const SpanTapTarget& target) {
    if (target.kind != readerAnnotationTapKind()) return nullptr;
    const auto it = std::find_if(annotations.begin(), annotations.end(),
                                 [&](const ReaderAnnotationSnapshot& a) { return a.id == target.id; });
    return it == annotations.end() ? nullptr : &*it;
}

StyledTextSpan decorateTextSpanWithReaderAnnotations(const std::vector<ReaderAnnotationSnapshot>& annotations,
                                                     ReaderAnnotationTaps taps,
                                                     const ReaderAnnotationParagraphAnchor& anchor,
                                                     const StyledTextSpan& span) {
    return annDecoDecorate(annotations, taps, span, [&](std::size_t i, int textLength) {
        const std::optional<ReaderAnnotationTextRange> range =
            ReaderAnnotationTextRange::fromAnnotation(annotations[i], anchor, textLength);
        return range ? std::optional<AnnDecoLocalRange>(AnnDecoLocalRange{range->start, range->end}) : std::nullopt;
    });
}

// The entries follow the list's order, so reordering changes the signature; that order also
// decides which of two annotations with equal starts is shown. A missing highlight colour leaves
// the last field empty.
QString buildEditorAnnotationRenderSignature(const std::vector<ReaderAnnotationSnapshot>& annotations) {
    if (annotations.empty()) return QStringLiteral("none");
    QStringList entries;
    entries.reserve(qsizetype(annotations.size()));
    for (const ReaderAnnotationSnapshot& a : annotations) {
        entries << QStringList{a.id,
                               reader::readerAnnotationTypeName(a.type),
                               QString::number(a.updatedAt),
                               a.anchor.chapterId,
                               QString::number(a.anchor.paragraphIndex),
                               QString::number(a.anchor.selectionStart),
                               QString::number(a.anchor.selectionEnd),
                               a.body,
                               a.selectedText,
                               a.highlightColor.value_or(QString())}
                       .join(u'|');
    }
    return entries.join(QStringLiteral("||"));
}

// Keeps the document so that isFor can compare revisions later. For nodes "  Hi" and "there" the
// entries are 0 to 2 with lead 2, and 4 to 9 with lead 0, the gap being the separator. Blank nodes
// get no entry.
ReaderAnnotationParagraphAnchors::ReaderAnnotationParagraphAnchors(const Document& document) : document_(document) {
    // The same text the editor's locators and the reader's offsets count in.
    ReaderTextLayout layout = layoutReaderText(document);
    chapterText_ = std::move(layout.text);
    for (const ReaderParagraph& paragraph : layout.paragraphs) {
        const int start = int(paragraph.base);
        entries_.insert(paragraph.path, Entry{paragraph.index, start, start + paragraph.length, paragraph.lead});
    }
}

std::optional<ReaderAnnotationParagraphAnchor> ReaderAnnotationParagraphAnchors::anchorFor(const Path& path) const {
    const auto it = entries_.constFind(path);
    if (it == entries_.constEnd()) return std::nullopt;
    // Each anchor carries the whole chapter text, but QString shares its data, so this copies no
    // characters.
    return ReaderAnnotationParagraphAnchor{it->index, it->start, it->end, it->lead, chapterText_};
}

// A null table is replaced by an empty one, so anchors_ can be dereferenced everywhere and
// decorate then returns spans unchanged. located_ is filled in the order of annotations_ and must
// stay parallel to it.
ReaderAnnotationDecorationIndex::ReaderAnnotationDecorationIndex(
    std::shared_ptr<const ReaderAnnotationParagraphAnchors> anchors,
    std::vector<ReaderAnnotationSnapshot> annotations)
    : anchors_(anchors ? std::move(anchors) : std::make_shared<const ReaderAnnotationParagraphAnchors>()),
      annotations_(std::move(annotations)) {
    located_.reserve(annotations_.size());
    for (const ReaderAnnotationSnapshot& annotation : annotations_) {
        located_.push_back(annDecoLocate(annotation, anchors_->chapterText()));
    }
}

StyledTextSpan ReaderAnnotationDecorationIndex::decorate(const Path& path, StyledTextSpan span,
                                                         ReaderAnnotationTaps taps) const {
    if (annotations_.empty()) return span;
    const std::optional<ReaderAnnotationParagraphAnchor> anchor = anchors_->anchorFor(path);
    if (!anchor) return span;
    return annDecoDecorate(annotations_, taps, span, [&](std::size_t i, int textLength) {
        return annDecoLocalRange(annotations_[i], located_[i], *anchor, textLength);
    });
}

void ReaderAnnotationDecorationCache::setAnnotations(std::vector<ReaderAnnotationSnapshot> annotations) {
    // An equal list keeps the index and its resolved locators. A different one drops only the
    // index, since the paragraph table does not depend on annotations.
    if (annotations == annotations_) return;
    annotations_ = std::move(annotations);
    index_.reset();
}

// The reference holds until a later call replaces the index, either here for another document
// revision or through setAnnotations with a different list.
const ReaderAnnotationDecorationIndex& ReaderAnnotationDecorationCache::indexFor(const Document& document) {
    if (!anchors_ || !anchors_->isFor(document)) {
        anchors_ = std::make_shared<const ReaderAnnotationParagraphAnchors>(document);
        // The old index shares the old table and holds ranges found in the old text, so it has to
        // go together with it.
        index_.reset();
    }
    if (!index_) index_.emplace(anchors_, annotations_);
    return *index_;
}

}  // namespace quillory::editor

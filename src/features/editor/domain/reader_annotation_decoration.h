#pragma once
// The reader's annotations shown on the chapter editor's paragraphs. A
// paragraph is placed in the chapter's reader text (every node's trimmed,
// non-blank text in pre-order, joined by "\n"), each annotation is mapped
// onto the paragraph by its locator or, failing that, by its paragraph index
// and stored offsets, and the paragraph's span is restyled run by run without
// ever showing a character twice. Offsets count UTF-16 code units.

#include "features/editor/domain/styled_text_span.h"
#include "features/reader/domain/reader_state_records.h"
#include "platform/editor/document.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillory::editor {

struct ReaderAnnotationParagraphAnchor {
    // Among the non-blank text nodes, from 0 in document order.
    int paragraphIndex = 0;
    // Where the paragraph's trimmed text lies in chapterText.
    int paragraphStart = 0;
    int paragraphEnd = 0;
    // White space trimmed from the start of the node's text.
    int leadingTrim = 0;
    QString chapterText;

    ReaderAnnotationParagraphAnchor copyWith(const std::optional<QString>& chapterText = std::nullopt) const;

    friend bool operator==(const ReaderAnnotationParagraphAnchor&, const ReaderAnnotationParagraphAnchor&) = default;
};

// None when the node at path is not in the document or its text is blank.
// Walks the whole document; ReaderAnnotationParagraphAnchors does it once.
std::optional<ReaderAnnotationParagraphAnchor> readerAnnotationParagraphAnchorForNode(const Document& document,
                                                                                     const Path& path);

// An annotation's place inside one paragraph's text: start < end.
struct ReaderAnnotationTextRange {
    int start = 0;
    int end = 0;
    reader::ReaderAnnotationSnapshot annotation;
    reader::ReaderAnnotationType type = reader::ReaderAnnotationType::note;

    // By the locator, else by the paragraph index and the stored offsets
    // (taken in the node's untrimmed text); textLength is the paragraph
    // span's.
    static std::optional<ReaderAnnotationTextRange> fromAnnotation(const reader::ReaderAnnotationSnapshot& annotation,
                                                                   const ReaderAnnotationParagraphAnchor& anchor,
                                                                   int textLength);
    static std::optional<ReaderAnnotationTextRange> rangeFromLocator(
        const reader::ReaderAnnotationSnapshot& annotation, const ReaderAnnotationParagraphAnchor& anchor,
        int textLength);
};

// Whether annotated runs open their annotation when tapped.
enum class ReaderAnnotationTaps { none, open };

// The tap target of an annotated run.
QString readerAnnotationTapKind();
SpanTapTarget readerAnnotationTapTarget(const reader::ReaderAnnotationSnapshot& annotation);
// The annotation of the list the span was decorated with that target names.
const reader::ReaderAnnotationSnapshot* readerAnnotationForTapTarget(
    const std::vector<reader::ReaderAnnotationSnapshot>& annotations, const SpanTapTarget& target);

// The span with each annotated run in mergeReaderAnnotationTextStyle over its
// own style; an annotation with an empty chapter id is never shown. Where
// annotations overlap, the earlier-starting one wins inside a run.
StyledTextSpan decorateTextSpanWithReaderAnnotations(
    const std::vector<reader::ReaderAnnotationSnapshot>& annotations, ReaderAnnotationTaps taps,
    const ReaderAnnotationParagraphAnchor& anchor, const StyledTextSpan& span);

// "none", or per annotation id|type|updatedAt|chapterId|paragraphIndex|
// selectionStart|selectionEnd|body|selectedText|highlightColor, joined by
// "||". A paragraph is decorated again only when it changes.
QString buildEditorAnnotationRenderSignature(const std::vector<reader::ReaderAnnotationSnapshot>& annotations);

// The paragraph anchors of one document revision, found in one walk; equal
// to readerAnnotationParagraphAnchorForNode for every path.
class ReaderAnnotationParagraphAnchors {
public:
    ReaderAnnotationParagraphAnchors() = default;
    explicit ReaderAnnotationParagraphAnchors(const Document& document);

    // Whether this is the table of that revision (the same root node).
    bool isFor(const Document& document) const { return document_.isSame(document); }
    std::optional<ReaderAnnotationParagraphAnchor> anchorFor(const Path& path) const;
    const QString& chapterText() const { return chapterText_; }
    int paragraphCount() const { return int(entries_.size()); }

private:
    struct Entry {
        int index = 0;
        int start = 0;
        int end = 0;
        int lead = 0;
    };
    Document document_;
    QString chapterText_;
    QHash<Path, Entry> entries_;
};

// One annotation list over one anchor table, with every locator resolved
// once in the chapter text; decorate() equals the per-call function.
class ReaderAnnotationDecorationIndex {
public:
    ReaderAnnotationDecorationIndex(std::shared_ptr<const ReaderAnnotationParagraphAnchors> anchors,
                                    std::vector<reader::ReaderAnnotationSnapshot> annotations);

    const ReaderAnnotationParagraphAnchors& anchors() const { return *anchors_; }
    const std::vector<reader::ReaderAnnotationSnapshot>& annotations() const { return annotations_; }
    // The span unchanged when the node has no anchor. Taken by value, so a
    // caller that moves its span in gets a long line's runs back uncopied.
    StyledTextSpan decorate(const Path& path, StyledTextSpan span, ReaderAnnotationTaps taps) const;

private:
    std::shared_ptr<const ReaderAnnotationParagraphAnchors> anchors_;
    std::vector<reader::ReaderAnnotationSnapshot> annotations_;
    // Per annotation: its locator's range in the chapter text, if it resolves.
    std::vector<std::optional<reader::ReaderTextRange>> located_;
};

// What the paragraph blocks of one editor share: the anchors are walked
// again only for a new document revision, the locators resolved again only
// then or for a new annotation list.
class ReaderAnnotationDecorationCache {
public:
    void setAnnotations(std::vector<reader::ReaderAnnotationSnapshot> annotations);
    const std::vector<reader::ReaderAnnotationSnapshot>& annotations() const { return annotations_; }
    const ReaderAnnotationDecorationIndex& indexFor(const Document& document);

private:
    std::vector<reader::ReaderAnnotationSnapshot> annotations_;
    std::shared_ptr<const ReaderAnnotationParagraphAnchors> anchors_;
    std::optional<ReaderAnnotationDecorationIndex> index_;
};

}  // namespace quillory::editor

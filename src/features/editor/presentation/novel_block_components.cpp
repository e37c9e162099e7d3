/*
 * Computes how three kinds of text block look without changing their stored text. For each block,
 * decorate() builds a span tree from the node's runs, passes it through the kind's applyFilter,
 * flattens it into offset ranges and turns the styles into Qt character formats. A block that
 * holds the caret or lies in the selection skips the filter and the indent, so it shows its raw
 * text while being edited. Changes therefore have to request redecoration: with a node key when
 * one block turned active or inactive, and with 0 when a setting or the annotations changed.
 */
#include "features/editor/presentation/novel_block_components.h"

#include "core/text.h"
#include "features/editor/domain/decorated_paragraph_text.h"
#include "l10n/localized_text.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/view/default_block_component.h"
#include "platform/editor/view/editor_style.h"

#include <algorithm>

namespace quillory::editor {
namespace {

constexpr int kNovelBlockMaxIndentChars = 8;

using NovelBlockLeafDecoration = StyledTextSpan (*)(const QString&, const SpanTextStyle&);

// Text children are decorated leaf by leaf; inline boxes and the parent's
// style stay, so the plain text never changes.
StyledTextSpan novelBlockDecorateLeaves(const StyledTextSpan& span, NovelBlockLeafDecoration decorate,
                                        bool (*wanted)(const QString&)) {
    // An inline box has no text to decorate and passes through as it is.
    if (!span.isTextSpan()) {
        return span;
    }
    // From here on a span carries either children or its own text, which is what the two branches
    // below depend on.
    const StyledTextSpan leaves = spanWithTextInLeaves(span);
    if (leaves.hasChildren()) {
        StyledTextSpan result = leaves;
        for (StyledTextSpan& child : result.children) {
            child = novelBlockDecorateLeaves(child, decorate, wanted);
        }
        return result;
    }
    const QString text = leaves.text.value_or(QString());
    // Leaves the filter does not want keep their style and skip the decorator.
    if (text.isEmpty() || !wanted(text)) {
        return leaves;
    }
    StyledTextSpan decorated = decorate(text, leaves.style);
    // The decorator receives only the text and the style, so the tap target has to be put back or
    // the leaf would stop being clickable.
    decorated.tapTarget = leaves.tapTarget;
    return decorated;
}

// Leaves without a size take the block's, so a heading has a size to scale.
StyledTextSpan novelBlockSizedLeaves(const StyledTextSpan& span, double size) {
    StyledTextSpan result = spanWithTextInLeaves(span);
    if (!result.isTextSpan()) return result;
    // A span's own size replaces the inherited one for everything below it. With a block size of
    // 16 and a child set to 20, a leaf without a size inside that child gets 20.
    if (result.style.fontSize) size = *result.style.fontSize;
    if (!result.hasChildren()) {
        result.style.fontSize = size;
        return result;
    }
    for (StyledTextSpan& child : result.children) child = novelBlockSizedLeaves(child, size);
    return result;
}

// A quick test that spares most plain paragraphs the mention decorator; whether a marker really
// starts a mention is left to that decorator.
bool novelBlockHasMarker(const QString& text) {
    return text.contains(u'@') || text.contains(u'#');
}

// For the kinds whose decorator should see every leaf that has text.
bool novelBlockAnyText(const QString&) {
    return true;
}

// The block's own attribute wins when it is exactly one of these four words; any other value gives
// the fallback.
Qt::Alignment novelBlockAlignment(const Attributes& attributes, Qt::Alignment fallback) {
    const QString align = attributes.text(names::align);
    if (align == QLatin1String("left")) return Qt::AlignLeft;
    if (align == QLatin1String("center")) return Qt::AlignHCenter;
    if (align == QLatin1String("right")) return Qt::AlignRight;
    if (align == QLatin1String("justify")) return Qt::AlignJustify;
    return fallback;
}

QTextCharFormat::UnderlineStyle novelBlockUnderlineStyle(const std::optional<SpanDecorationStyle>& style) {
    switch (style.value_or(SpanDecorationStyle::solid)) {
    case SpanDecorationStyle::dotted:
        return QTextCharFormat::DotLine;
    case SpanDecorationStyle::dashed:
        return QTextCharFormat::DashUnderline;
    case SpanDecorationStyle::wavy:
        return QTextCharFormat::WaveUnderline;
    // Qt has no double underline among its underline styles, so doubled is drawn as a single line,
    // as is a missing style.
    case SpanDecorationStyle::solid:
    case SpanDecorationStyle::doubled:
        break;
    }
    return QTextCharFormat::SingleUnderline;
}

QTextCharFormat novelBlockLayoutFormat(const SpanTextStyle& style, double blockFontSize) {
    // A fully transparent colour marks text that stays in the block but is to be hidden; the rest
    // of its style is ignored.
    if (style.color && style.color->alpha() == 0) {
        return layout_formats::hidden();
    }
    QTextCharFormat format;
    // Set only if the span names a size or a factor, so other text keeps the size it already has.
    // A factor of 1.5 on a block size of 16 gives 24 pixels, and the result is at least 1.
    if (style.fontSize || style.fontSizeFactor) {
        const double size = style.fontSize.value_or(blockFontSize) * style.fontSizeFactor.value_or(1.0);
        format.setProperty(QTextFormat::FontPixelSize, std::max(1, qRound(size)));
    }
    if (style.color) format.setForeground(*style.color);
    if (style.backgroundColor) format.setBackground(*style.backgroundColor);
    if (style.fontWeight) format.setFontWeight(*style.fontWeight);
    if (style.decoration) {
        const SpanDecoration& lines = *style.decoration;
        if (lines.underline) {
            format.setUnderlineStyle(novelBlockUnderlineStyle(style.decorationStyle));
            if (style.decorationColor) format.setUnderlineColor(*style.decorationColor);
        } else {
            // Written out explicitly: a decoration without an underline states that there is none,
            // while a missing decoration leaves the property unset.
            format.setUnderlineStyle(QTextCharFormat::NoUnderline);
        }
        format.setFontOverline(lines.overline);
        format.setFontStrikeOut(lines.lineThrough);
    }
    return format;
}

// Selection activity by the range alone; a collapsed one covers its node.
bool novelBlockInSelection(const std::optional<Selection>& selection, const Path& path) {
    if (!selection) return false;
    // A selection dragged backwards has its ends swapped, so they are ordered before comparing.
    // From block 4 back to block 1, blocks 1 to 4 all count, the two ends by equality and 2 and 3
    // by path order.
    const Selection ordered = selection->normalized();
    if (ordered.start.path == path || ordered.end.path == path) return true;
    return ordered.start.path < path && path < ordered.end.path;
}

}  // namespace

QString novelBlockPlaceholderText() {
    return l10n::textOr(QStringLiteral("editorParagraphPlaceholder"),
                        l10n::StandByText{QStringLiteral("请输入段落内容"), QStringLiteral("请输入段落内容")});
}

// Whitespace alone does not count, and neither does an inline box. One visible leaf anywhere in
// the tree is enough.
bool novelSpanHasVisibleText(const StyledTextSpan& span) {
    if (!span.isTextSpan()) return false;
    if (span.text && !text::trimmed(*span.text).isEmpty()) return true;
    return std::any_of(span.children.begin(), span.children.end(),
                       [](const StyledTextSpan& child) { return novelSpanHasVisibleText(child); });
}

// The width is a number of characters times the font size: 2 at 18 pixels gives 36. The count is
// clamped first, so 12 acts as 8 and a negative value gives no indent. Text with nothing visible
// is not indented.
double novelFirstLineIndentWidth(bool enabled, int chars, const StyledTextSpan& span, double editorFontSize) {
    const int clamped = std::clamp(chars, 0, kNovelBlockMaxIndentChars);
    if (!enabled || clamped == 0 || !novelSpanHasVisibleText(span)) return 0;
    double fontSize = kNovelDefaultFontSize;
    // The span's own size comes first, then a positive editor size, then the built-in default.
    if (span.style.fontSize) {
        fontSize = *span.style.fontSize;
    } else if (editorFontSize > 0) {
        fontSize = editorFontSize;
    }
    return fontSize * clamped;
}

// ---- what the three kinds share

NovelTextBlockComponent::NovelTextBlockComponent(QString nodeType, NovelBlockConfig config, QObject* parent)
    : BlockComponent(parent),
      nodeType_(std::move(nodeType)),
      config_(std::move(config)),
      base_(std::make_unique<DefaultBlockComponent>()),
      annotationSignature_(buildEditorAnnotationRenderSignature({})) {}

// QObject would drop the connection too, but only after this class's members are gone; doing it
// here keeps the handler from running on them.
NovelTextBlockComponent::~NovelTextBlockComponent() {
    disconnect(selectionConnection_);
}

// The old connection is dropped first, or the previous editor would keep triggering redecoration.
// Null detaches. Blocks are redecorated either way, because their activity depends on the state's
// selection.
void NovelTextBlockComponent::attachEditorState(EditorState* state) {
    if (state == state_) return;
    disconnect(selectionConnection_);
    state_ = state;
    if (state) {
        selectionConnection_ = connect(state, &EditorState::selectionChanged, this,
                                       [this](const SelectionChange& change) { onSelectionChange(change); });
    }
    Q_EMIT redecorationRequested(0);
}

void NovelTextBlockComponent::setAnnotationCache(std::shared_ptr<ReaderAnnotationDecorationCache> cache) {
    cache_ = std::move(cache);
    // Kept in step with the new cache, so that setReaderAnnotations compares against the list now
    // in use. No cache counts as an empty list.
    annotationSignature_ = buildEditorAnnotationRenderSignature(cache_ ? cache_->annotations()
                                                                       : std::vector<reader::ReaderAnnotationSnapshot>{});
    Q_EMIT redecorationRequested(0);
}

bool NovelTextBlockComponent::setReaderAnnotations(std::vector<reader::ReaderAnnotationSnapshot> annotations) {
    // Computed before the list is moved into the cache. An equal signature means nothing would
    // look different, so the call ends without a redraw and returns false.
    QString signature = buildEditorAnnotationRenderSignature(annotations);
    if (signature == annotationSignature_) return false;
    annotationSignature_ = std::move(signature);
    // Without an attached cache the component makes one of its own.
    if (!cache_) cache_ = std::make_shared<ReaderAnnotationDecorationCache>();
    // The cache is shared: a sibling kind may have stored this list already.
    if (buildEditorAnnotationRenderSignature(cache_->annotations()) != annotationSignature_) {
        cache_->setAnnotations(std::move(annotations));
    }
    // Sent even when a sibling had already filled the cache, since this component's blocks were
    // still drawn from the older list.
    Q_EMIT redecorationRequested(0);
    return true;
}

void NovelTextBlockComponent::setOnOpenAnnotationFromText(OpenReaderAnnotation open) {
    const bool changed = bool(open) != bool(openAnnotation_);
    openAnnotation_ = std::move(open);
    if (changed) Q_EMIT redecorationRequested(0);
}

// The caret flag in the context is enough by itself; otherwise the attached state's selection
// decides, and without a state the block is inactive.
bool NovelTextBlockComponent::isSelectionActive(const BlockContext& context) const {
    if (context.hasCaret) return true;
    return state_ && novelBlockInSelection(state_->selection(), context.path);
}

void NovelTextBlockComponent::onSelectionChange(const SelectionChange& change) {
    if (!state_) return;
    const Document& document = state_->document();
    std::vector<quint64> changed;
    // Records a block only if it is of this component's kind and its activity differs between the
    // two selections, so moving the caret within one block redraws nothing. The validity test
    // covers a previous path that no longer leads to a node.
    const auto check = [&](const Node& node, const Path& path) {
        if (node.isValid() && node.type() == nodeType_ &&
            novelBlockInSelection(change.previous, path) != novelBlockInSelection(change.selection, path) &&
            std::find(changed.begin(), changed.end(), node.key()) == changed.end()) {
            changed.push_back(node.key());
        }
        return true;
    };
    // A missing selection counts as collapsed, so gaining or losing a caret also takes the short
    // route.
    const bool collapsedOnly = (!change.selection || change.selection->isCollapsed()) &&
                               (!change.previous || change.previous->isCollapsed());
    if (collapsedOnly) {
        // Only the two caret blocks can change; no walk on a caret move.
        for (const std::optional<Selection>& selection : {change.previous, change.selection}) {
            if (selection) check(document.nodeAt(selection->start.path), selection->start.path);
        }
    } else {
        // With a range on either side, any block between its ends may have changed, so the whole
        // document is checked.
        document.walk(check);
    }
    // Requests go out after the search is finished, so receivers do not run in the middle of the
    // document walk.
    for (const quint64 key : changed) {
        Q_EMIT redecorationRequested(key);
    }
}

StyledTextSpan NovelTextBlockComponent::displaySpan(const BlockContext& context) const {
    std::vector<StyledTextSpan> runs;
    // Only the text of each run is used, in order and under the configured style. The run
    // attributes are not copied into the tree.
    for (const TextRun& run : context.node.delta().runs()) {
        runs.push_back(StyledTextSpan::run(run.text));
    }
    StyledTextSpan span = StyledTextSpan::withChildren(std::move(runs), config_.textStyle);
    // An active block stops here, which leaves markers and prefixes visible and unstyled for
    // editing.
    if (isSelectionActive(context)) return span;
    return applyFilter(span, context);
}

StyledTextSpan NovelTextBlockComponent::applyReaderAnnotationFilter(StyledTextSpan span,
                                                                    const BlockContext& context) const {
    // Returns the span untouched when there is nothing to mark, or no document to find the
    // annotations in.
    if (!cache_ || cache_->annotations().empty() || !state_) return span;
    const ReaderAnnotationTaps taps = openAnnotation_ ? ReaderAnnotationTaps::open : ReaderAnnotationTaps::none;
    return cache_->indexFor(state_->document()).decorate(context.path, std::move(span), taps);
}

// No indent by default; of the three kinds only the paragraph overrides this.
double NovelTextBlockComponent::firstLineIndent(const StyledTextSpan&, const BlockContext&) const {
    return 0;
}

QTextCharFormat NovelTextBlockComponent::characterFormat(const Attributes& attributes, const EditorStyle& style) const {
    return base_->characterFormat(attributes, style);
}

BlockDecoration NovelTextBlockComponent::decorate(const BlockContext& context) const {
    const Node& node = context.node;
    BlockDecoration decoration;
    const bool active = isSelectionActive(context);
    // The node's own alignment comes first, then the configured one, then the editor style's. It
    // is set before the early returns below, so empty blocks and blocks without text are aligned
    // too.
    Qt::Alignment alignment =
        novelBlockAlignment(node.attributes(), config_.textAlignment.value_or(context.style.paragraphAlignment));
    if (active && unjustifiesWhileActive() && alignment.testFlag(Qt::AlignJustify)) {
        alignment = Qt::AlignLeft;
    }
    decoration.blockFormat.setAlignment(alignment);
    if (!node.hasDelta()) return decoration;
    // An empty block needs only the placeholder; there are no ranges to format and nothing to
    // indent.
    if (node.textLength() == 0) {
        decoration.placeholder = novelBlockPlaceholderText();
        return decoration;
    }

    const StyledTextSpan span = displaySpan(context);
    if (!active) {
        // Applied only while inactive, so the first line moves to the margin when the block
        // becomes active.
        if (const double indent = firstLineIndent(span, context); indent > 0) {
            decoration.blockFormat.setTextIndent(indent);
        }
    }
    const FlattenedStyledText flat = flattenStyledTextSpan(span);
    // One format per distinct style, shared by its ranges.
    std::vector<QTextCharFormat> formats;
    formats.reserve(flat.styles.size());
    // formats runs parallel to flat.styles, because each range below refers to its style by index.
    for (const SpanTextStyle& style : flat.styles) formats.push_back(novelBlockLayoutFormat(style, context.style.fontPixelSize));
    decoration.formats.reserve(flat.formats.size());
    for (const SpanFormatRange& range : flat.formats) {
        decoration.formats.push_back(LayoutFormatRange{range.offset, range.length, formats[std::size_t(range.style)]});
    }
    if (openAnnotation_ && cache_) {
        for (const SpanClickRange& click : flat.clickRanges) {
            const reader::ReaderAnnotationSnapshot* annotation =
                readerAnnotationForTapTarget(cache_->annotations(), click.target);
            // Tap targets that belong to no known annotation get no click range here.
            if (!annotation) continue;
            // Converts offset and length to start and end, so offset 3 with length 4 becomes 3 to
            // 7. The annotation is copied into the handler, which therefore stays usable after the
            // cache's list is replaced.
            decoration.clickRanges.push_back(
                ClickRange{click.offset, click.offset + click.length,
                           [open = openAnnotation_, snapshot = *annotation] { open(snapshot); }});
        }
    }
    return decoration;
}

// ---- the three kinds

NovelParagraphBlockComponentBuilder::NovelParagraphBlockComponentBuilder(NovelBlockConfig config, QObject* parent)
    : NovelTextBlockComponent(names::paragraph, std::move(config), parent) {}

void NovelParagraphBlockComponentBuilder::setTextIndent(bool enabled, int chars) {
    // Equal settings cause no redraw. The count is stored as given and clamped only when the width
    // is computed.
    if (enabled == textIndentEnabled_ && chars == textIndentChars_) return;
    textIndentEnabled_ = enabled;
    textIndentChars_ = chars;
    Q_EMIT redecorationRequested(0);
}

StyledTextSpan NovelParagraphBlockComponentBuilder::applyFilter(const StyledTextSpan& span,
                                                                const BlockContext& context) const {
    StyledTextSpan result = span;
    // The order of the steps matters. The heading is styled first, over leaves that have been
    // given a size to scale; mentions then start from the heading's leaf styles, and the
    // annotation marks are laid over the result.
    if (const std::optional<NovelHeading> heading = resolveNovelHeading(context.node.plainText())) {
        const double size = config().textStyle.fontSize.value_or(context.style.fontPixelSize);
        result = decorateHeadingSpanTree(novelBlockSizedLeaves(result, size), heading->prefixLength, heading->level);
    }
    result = novelBlockDecorateLeaves(result, &buildMentionDecoratedTextSpan, &novelBlockHasMarker);
    return applyReaderAnnotationFilter(std::move(result), context);
}

double NovelParagraphBlockComponentBuilder::firstLineIndent(const StyledTextSpan& span,
                                                           const BlockContext& context) const {
    // A heading line keeps its own look.
    if (resolveNovelHeading(context.node.plainText())) return 0;
    return novelFirstLineIndentWidth(textIndentEnabled_, textIndentChars_, span, context.style.fontPixelSize);
}

SceneParagraphBlockComponentBuilder::SceneParagraphBlockComponentBuilder(NovelBlockConfig config, QObject* parent)
    : NovelTextBlockComponent(names::sceneParagraph, std::move(config), parent) {}

// Scene tags are decorated first, so the annotation marks go on top of them.
StyledTextSpan SceneParagraphBlockComponentBuilder::applyFilter(const StyledTextSpan& span,
                                                                const BlockContext& context) const {
    return applyReaderAnnotationFilter(
        novelBlockDecorateLeaves(span, &buildSceneTagDecoratedTextSpan, &novelBlockAnyText), context);
}

DialogueParagraphBlockComponentBuilder::DialogueParagraphBlockComponentBuilder(NovelBlockConfig config,
                                                                               QObject* parent)
    : NovelTextBlockComponent(names::dialogueParagraph, std::move(config), parent) {}

// Follows the same order as the scene kind: dialogue styling first, annotation marks last.
StyledTextSpan DialogueParagraphBlockComponentBuilder::applyFilter(const StyledTextSpan& span,
                                                                   const BlockContext& context) const {
    return applyReaderAnnotationFilter(
        novelBlockDecorateLeaves(span, &buildDialogueDecoratedTextSpan, &novelBlockAnyText), context);
}

// Each call creates new components with the default configuration. They have no editor state or
// annotation cache until those are attached.
std::map<QString, std::shared_ptr<BlockComponent>> defaultNovelBlockComponents() {
    return {
        {names::paragraph, std::make_shared<NovelParagraphBlockComponentBuilder>()},
        {names::sceneParagraph, std::make_shared<SceneParagraphBlockComponentBuilder>()},
        {names::dialogueParagraph, std::make_shared<DialogueParagraphBlockComponentBuilder>()},
    };
}

}  // namespace quillory::editor

#include "moc_novel_block_components.cpp"

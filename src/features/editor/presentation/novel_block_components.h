#pragma once
// The block components of the novel profile's three text blocks: plain
// paragraphs, scene paragraphs (a line of "#tag"s) and dialogue paragraphs (a
// line opened by "@speaker"). A block shows its text raw while the editor's
// selection touches it, so editing is never disturbed, and decorated
// otherwise: markers hidden, names underlined, a "# heading" line enlarged,
// reader annotations coloured, plain paragraphs indented on the first line.
// The decorations are layout formats only; the document never changes.

#include "features/editor/domain/reader_annotation_decoration.h"
#include "features/editor/domain/styled_text_span.h"
#include "features/reader/domain/reader_state_records.h"
#include "platform/editor/view/block_component.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::editor {

class DefaultBlockComponent;
class EditorState;
struct SelectionChange;

// The per-block settings of the three kinds.
struct NovelBlockConfig {
    // Applied to the block's runs before the decoration.
    SpanTextStyle textStyle;
    // For blocks without an alignment of their own; none: the editor style's.
    std::optional<Qt::Alignment> textAlignment;
    // The view's placeholder; the blocks show their own and ignore it.
    QString placeholderText = QStringLiteral(" ");
};

using OpenReaderAnnotation = std::function<void(const reader::ReaderAnnotationSnapshot&)>;

// The empty block's placeholder: the localised text, else the Chinese one.
QString novelBlockPlaceholderText();

// The first-line indent in pixels: the characters clamped to 0..8 times the
// font size (the span's, else the editor's, else 16); 0 when switched off or
// without visible text.
double novelFirstLineIndentWidth(bool enabled, int chars, const StyledTextSpan& span, double editorFontSize);
// Whether the span's own text or any text child's is not blank.
bool novelSpanHasVisibleText(const StyledTextSpan& span);

// What the three kinds share: the selection rule, the annotation list and
// the mapping of a decorated span onto the view's layout formats.
class NovelTextBlockComponent : public BlockComponent {
    Q_OBJECT

public:
    explicit NovelTextBlockComponent(QString nodeType, NovelBlockConfig config = {}, QObject* parent = nullptr);
    ~NovelTextBlockComponent() override;

    // Blocks of this kind need a text delta.
    static bool validate(const Node& node) { return node.hasDelta(); }
    const QString& nodeType() const { return nodeType_; }
    const NovelBlockConfig& config() const { return config_; }

    // The editor whose selection marks blocks active and whose document
    // places annotations; without one only the caret does and no
    // annotation is shown.
    void attachEditorState(EditorState* state);

    // One cache per editor, shared by its paragraph kinds, so the anchors are
    // walked once per document revision.
    void setAnnotationCache(std::shared_ptr<ReaderAnnotationDecorationCache> cache);
    const std::shared_ptr<ReaderAnnotationDecorationCache>& annotationCache() const { return cache_; }
    // Redecorates every block of this kind when the list's render signature
    // changed; false (and nothing happens) when it is the same.
    bool setReaderAnnotations(std::vector<reader::ReaderAnnotationSnapshot> annotations);
    const QString& annotationSignature() const { return annotationSignature_; }
    // Taps on annotated runs open the annotation instead of moving the caret;
    // none: annotated runs are not tappable.
    void setOnOpenAnnotationFromText(OpenReaderAnnotation open);

    // The caret is in the block, or the selection starts, ends or runs through it.
    bool isSelectionActive(const BlockContext& context) const;
    // The span the block shows.
    StyledTextSpan displaySpan(const BlockContext& context) const;

    QTextCharFormat characterFormat(const Attributes& attributes, const EditorStyle& style) const override;
    BlockDecoration decorate(const BlockContext& context) const override;

protected:
    // The decoration of a block outside the selection.
    virtual StyledTextSpan applyFilter(const StyledTextSpan& span, const BlockContext& context) const = 0;
    // Whether a justified block is shown left-aligned while active.
    virtual bool unjustifiesWhileActive() const { return true; }
    // The first-line indent of a block outside the selection.
    virtual double firstLineIndent(const StyledTextSpan& span, const BlockContext& context) const;

    StyledTextSpan applyReaderAnnotationFilter(StyledTextSpan span, const BlockContext& context) const;

private:
    void onSelectionChange(const SelectionChange& change);

    QString nodeType_;
    NovelBlockConfig config_;
    std::unique_ptr<DefaultBlockComponent> base_;
    QPointer<EditorState> state_;
    QMetaObject::Connection selectionConnection_;
    std::shared_ptr<ReaderAnnotationDecorationCache> cache_;
    QString annotationSignature_;
    OpenReaderAnnotation openAnnotation_;
};

// "paragraph": heading, mentions, annotations and the first-line indent.
class NovelParagraphBlockComponentBuilder : public NovelTextBlockComponent {
    Q_OBJECT

public:
    explicit NovelParagraphBlockComponentBuilder(NovelBlockConfig config = {}, QObject* parent = nullptr);

    // Redecorates every paragraph when it changes.
    void setTextIndent(bool enabled, int chars);
    bool textIndentEnabled() const { return textIndentEnabled_; }
    int textIndentChars() const { return textIndentChars_; }

protected:
    StyledTextSpan applyFilter(const StyledTextSpan& span, const BlockContext& context) const override;
    double firstLineIndent(const StyledTextSpan& span, const BlockContext& context) const override;

private:
    bool textIndentEnabled_ = false;
    int textIndentChars_ = 2;
};

// "scene_paragraph": scene tags and annotations; justification stays.
class SceneParagraphBlockComponentBuilder : public NovelTextBlockComponent {
    Q_OBJECT

public:
    explicit SceneParagraphBlockComponentBuilder(NovelBlockConfig config = {}, QObject* parent = nullptr);

protected:
    StyledTextSpan applyFilter(const StyledTextSpan& span, const BlockContext& context) const override;
    bool unjustifiesWhileActive() const override { return false; }
};

// "dialogue_paragraph": the speaker of each run that opens with "@", and
// annotations.
class DialogueParagraphBlockComponentBuilder : public NovelTextBlockComponent {
    Q_OBJECT

public:
    explicit DialogueParagraphBlockComponentBuilder(NovelBlockConfig config = {}, QObject* parent = nullptr);

protected:
    StyledTextSpan applyFilter(const StyledTextSpan& span, const BlockContext& context) const override;
};

// The novel profile's table: the three kinds by node type, indent off at 2
// characters, no annotations, no tap callback. "page" is left to the view.
std::map<QString, std::shared_ptr<BlockComponent>> defaultNovelBlockComponents();

}  // namespace quillory::editor

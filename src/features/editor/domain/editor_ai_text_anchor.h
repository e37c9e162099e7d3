#pragma once
// Safe write-back of AI results. Before the writing panel opens, the editor
// captures an anchor: where the source text or the caret was, the text
// around it and a signature of the whole document. A reviewed result is
// applied through a plan only while the anchored place is provably
// unchanged; otherwise the call refuses with a reason and the document stays
// exactly as it was. Each check and its transaction run in one step, so no
// edit can come in between.

#include "features/ai/domain/ai_writing_action.h"
#include "platform/editor/node.h"

#include <QString>

#include <optional>

namespace quillory::editor {

class Document;
class EditorState;

struct EditorAiApplyResult {
    bool ok = false;
    // Absent when ok.
    std::optional<QString> reason;

    static EditorAiApplyResult success() { return {true, std::nullopt}; }
    static EditorAiApplyResult refused(QString why) { return {false, std::move(why)}; }
};

// An immutable snapshot of an input range or a caret.
struct EditorAiTextAnchor {
    QString chapterId;
    // Empty for the chapter scope.
    Path path;
    // UTF-16 offsets into the block's plain text; the chapter text for the chapter scope.
    int start = 0;
    int end = 0;
    QString text;
    QString before;
    QString after;
    // Caret anchors only: the top-level blocks before the caret's block.
    QString priorText;
    QString signature;
    // A caret anchor has the selection scope.
    ai::AiPanelInputScope scope = ai::AiPanelInputScope::selection;

    static std::optional<EditorAiTextAnchor> capture(const QString& chapterId, const EditorState& state,
                                                     ai::AiPanelInputScope scope);
    // A collapsed caret in a plain paragraph without child blocks.
    static std::optional<EditorAiTextAnchor> captureCaret(const QString& chapterId, const EditorState& state);
    // FNV-1a (32 bit, per UTF-16 unit) over each text block's path and plain
    // text, in lower-case hexadecimal without leading zeros.
    static QString documentSignature(const Document& document);

    ai::AiSelectionLocalContext localContext() const;

    // Polish, expand, condense: replaces [start, end) with the result as given.
    EditorAiApplyResult apply(const QString& chapterId, EditorState& state, const QString& result) const;
    // Continuation: the result's paragraphs go in at the caret, splitting its paragraph.
    EditorAiApplyResult insertParagraph(const QString& chapterId, EditorState& state, const QString& result) const;
    // Next-line hint: the result without line breaks goes in at the caret.
    EditorAiApplyResult insertInline(const QString& chapterId, EditorState& state, const QString& result) const;

    friend bool operator==(const EditorAiTextAnchor&, const EditorAiTextAnchor&) = default;
};

// Where and how one reviewed result goes in; it applies at most once.
struct EditorAiApplyPlan {
    EditorAiTextAnchor anchor;
    ai::AiWritingApplyMode mode = ai::AiWritingApplyMode::replaceRange;
    // Set while and after the result is applied; cleared again by a refusal.
    bool applied = false;

    static EditorAiApplyPlan forReplacement(EditorAiTextAnchor anchor);
    static EditorAiApplyPlan forInsertion(EditorAiTextAnchor anchor, ai::AiWritingApplyMode mode);

    EditorAiApplyResult applyReplacement(const QString& chapterId, EditorState& state, const QString& result);
    EditorAiApplyResult applyParagraphInsertion(const QString& chapterId, EditorState& state, const QString& result);
    EditorAiApplyResult applyInlineInsertion(const QString& chapterId, EditorState& state, const QString& result);
};

}  // namespace quillory::editor

/*
 * Ties an AI result to the place its input came from and writes it back there if that place still
 * matches. A capture stores the block path, offsets, surrounding text and a hash of the document's
 * text. The write methods first commit pending input, then compare the stored values with the live
 * document, and only then edit. A plan adds a mode and an applied flag to one anchor, so a refused
 * or throwing attempt can be repeated but a successful one cannot.
 */
#include "features/editor/domain/editor_ai_text_anchor.h"

#include "core/text.h"
#include "platform/editor/document.h"
#include "platform/editor/editing_commands.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/transaction.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace quillory::editor {
namespace {

const QString kAiAnchorChapterChanged = QStringLiteral("The chapter changed while AI was generating.");
// Used by both insertion methods, for a failed validation and for an insertTextAt() call that
// declines.
const QString kAiAnchorCaretUnsafe = QStringLiteral("The captured caret is no longer safe to use.");
const QString kAiAnchorOtherMode = QStringLiteral("This AI result requires a different editor apply mode.");

// The standard 32-bit FNV parameters. A document without text leaves the basis untouched, so its
// signature is "811c9dc5".
constexpr quint32 kAiAnchorFnvOffsetBasis = 2166136261u;
constexpr quint32 kAiAnchorFnvPrime = 16777619u;

// FNV-1a, one step per UTF-16 unit, so the signature does not depend on an encoding.
void aiAnchorHashUnits(quint32& hash, QStringView units) {
    // Continues from the hash passed in, so hashing "ab" and then "c" equals hashing "abc" at
    // once.
    for (const QChar unit : units) {
        hash ^= unit.unicode();
        // Unsigned arithmetic wraps modulo 2^32, which FNV relies on; in a signed type the
        // overflow would be undefined.
        hash *= kAiAnchorFnvPrime;
    }
}

void aiAnchorHashUnit(quint32& hash, char16_t unit) { aiAnchorHashUnits(hash, QStringView(&unit, 1)); }

// The top-level blocks before the caret's, for the text before a continuation.
QString aiAnchorPriorText(const Document& document, const Path& path) {
    // A nested block has a longer path and gets no prior text; nor does the first top-level block.
    if (path.size() != 1 || path.first() <= 0) return {};
    QStringList texts;
    for (int i = 0; i < path.first() && i < document.blockCount(); ++i) {
        const QString text = text::trimmed(document.root().child(i).plainText());
        // Blank blocks are left out: "A", " " and "B" before the caret give "A\nB".
        if (!text.isEmpty()) texts << text;
    }
    return texts.join(u'\n');
}

// The result's paragraphs: split at blank lines and single line breaks alike.
QStringList aiAnchorNormalizeParagraphs(const QString& result) {
    QString unified = result;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList pieces;
    // "A\r\n\r\n B \nC" gives "A", "B" and "C". A result of nothing but white space gives an empty
    // list, which insertParagraph() refuses.
    for (const QString& piece : unified.split(u'\n', Qt::SkipEmptyParts)) {
        const QString trimmed = text::trimmed(piece);
        if (!trimmed.isEmpty()) pieces << trimmed;
    }
    return pieces;
}

QString aiAnchorJoinedLine(const QString& result) {
    QString joined = result;
    // Breaks are deleted with no space in their place: "one\ntwo" becomes "onetwo".
    joined.remove(u'\r');
    joined.remove(u'\n');
    return text::trimmed(joined);
}

// A split part of the caret block, or a new paragraph beside it.
Node aiAnchorParagraphLike(const Node& block, const TextDelta& delta) {
    // Attributes are copied so that the parts of a split paragraph and the new ones between them
    // share the same block settings. Children are not carried over, which is why
    // validateAiAnchorCaret() demands a block without any.
    return Node::create(names::paragraph, block.attributes(), delta);
}

// The caret block, only while the caret's place is exactly as captured.
std::optional<Node> validateAiAnchorCaret(const EditorAiTextAnchor& anchor, const QString& chapterId,
                                          const Document& document) {
    // The signature covers paths and text but not node types or styles, so the block itself still
    // has to be checked below.
    if (anchor.chapterId != chapterId || anchor.signature != EditorAiTextAnchor::documentSignature(document)) {
        return std::nullopt;
    }
    const Node block = document.nodeAt(anchor.path);
    if (!block.hasDelta() || block.type() != names::paragraph || block.childCount() > 0) return std::nullopt;
    const QString text = block.plainText();
    // An offset equal to the length is a caret at the end and is allowed.
    if (anchor.start < 0 || anchor.start > text.size()) return std::nullopt;
    // This also turns away an anchor captured from a range, because its after begins at end and
    // not at start. With 2..4 of "abcdef" captured, after is "ef" but the text from 2 on is
    // "cdef".
    if (QStringView(text).left(anchor.start) != anchor.before || QStringView(text).mid(anchor.start) != anchor.after) {
        return std::nullopt;
    }
    return block;
}

// The flag belongs to the caller. It is lowered again on a refusal or an exception, so only
// success uses up the plan.
EditorAiApplyResult aiAnchorApplyOnce(bool& applied, const std::function<EditorAiApplyResult()>& operation) {
    if (applied) return EditorAiApplyResult::refused(QStringLiteral("This reviewed AI result was already applied."));
    // Set first, so a second write while this one runs is refused too.
    applied = true;
    EditorAiApplyResult result;
    try {
        result = operation();
    } catch (...) {
        applied = false;
        throw;
    }
    if (!result.ok) applied = false;
    return result;
}

}  // namespace

std::optional<EditorAiTextAnchor> EditorAiTextAnchor::capture(const QString& chapterId, const EditorState& state,
                                                              ai::AiPanelInputScope scope) {
    const Document& document = state.document();
    if (scope == ai::AiPanelInputScope::chapter) {
        const QString chapterText = document.plainText();
        if (chapterText.isEmpty()) return std::nullopt;
        EditorAiTextAnchor anchor;
        anchor.chapterId = chapterId;
        anchor.end = int(chapterText.size());
        anchor.text = chapterText;
        anchor.signature = documentSignature(document);
        anchor.scope = scope;
        return anchor;
    }
    const std::optional<Selection>& selection = state.selection();
    // Both offsets must count within the same block, so a selection across blocks gives no anchor.
    if (!selection || !selection->isSingleNode()) return std::nullopt;
    const Node block = document.nodeAt(selection->start.path);
    if (!block.hasDelta()) return std::nullopt;
    const QString text = block.plainText();
    // The stored order: a backward selection gives no range.
    const bool wholeBlock = scope == ai::AiPanelInputScope::paragraph;
    const int start = wholeBlock ? 0 : selection->start.offset;
    const int end = wholeBlock ? int(text.size()) : selection->end.offset;
    // This drops an empty range, and also an empty block in the paragraph scope, whose range would
    // be 0..0.
    if (start < 0 || start >= end || end > text.size()) return std::nullopt;
    EditorAiTextAnchor anchor;
    anchor.chapterId = chapterId;
    anchor.path = selection->start.path;
    anchor.start = start;
    anchor.end = end;
    // The three texts together rebuild the block: 2..4 of "abcdef" gives before "ab", text "cd"
    // and after "ef".
    anchor.text = text.mid(start, end - start);
    anchor.before = text.left(start);
    anchor.after = text.mid(end);
    anchor.signature = documentSignature(document);
    anchor.scope = scope;
    return anchor;
}

std::optional<EditorAiTextAnchor> EditorAiTextAnchor::captureCaret(const QString& chapterId,
                                                                   const EditorState& state) {
    const std::optional<Selection>& selection = state.selection();
    if (!selection || !selection->isCollapsed()) return std::nullopt;
    const Document& document = state.document();
    const Node block = document.nodeAt(selection->start.path);
    // The same demands as in validateAiAnchorCaret(), so a caret that could not be written to
    // later is not captured at all.
    if (!block.hasDelta() || block.type() != names::paragraph || block.childCount() > 0) return std::nullopt;
    const QString text = block.plainText();
    const int offset = selection->start.offset;
    if (offset < 0 || offset > text.size()) return std::nullopt;
    EditorAiTextAnchor anchor;
    anchor.chapterId = chapterId;
    anchor.path = selection->start.path;
    anchor.start = offset;
    // Equal offsets mark a caret; apply() refuses such an anchor because it needs start < end.
    anchor.end = offset;
    anchor.before = text.left(offset);
    anchor.after = text.mid(offset);
    anchor.priorText = aiAnchorPriorText(document, anchor.path);
    anchor.signature = documentSignature(document);
    anchor.scope = ai::AiPanelInputScope::selection;
    return anchor;
}

QString EditorAiTextAnchor::documentSignature(const Document& document) {
    quint32 hash = kAiAnchorFnvOffsetBasis;
    // Hashed run by run: the same units as "path \u0001 text \u0002" strung together.
    document.walk([&hash](const Node& node, const Path& path) {
        // A block without text adds nothing itself. It shows only through the paths it shifts,
        // such as "0" becoming "1" for the block after it.
        if (node.textLength() == 0) return true;
        for (int i = 0; i < path.size(); ++i) {
            // The dot keeps paths with the same digits apart: [1, 12] gives "1.12" and [11, 2]
            // gives "11.2".
            if (i > 0) aiAnchorHashUnit(hash, u'.');
            aiAnchorHashUnits(hash, QString::number(path[i]));
        }
        aiAnchorHashUnit(hash, u'\u0001');
        // How the text is cut into runs makes no difference, so a pure style change keeps the
        // signature.
        for (const TextRun& run : node.delta().runs()) aiAnchorHashUnits(hash, run.text);
        aiAnchorHashUnit(hash, u'\u0002');
        return true;
    });
    return QString::number(hash, 16);
}

ai::AiSelectionLocalContext EditorAiTextAnchor::localContext() const {
    // With priorText "A\nB" and before "C", the text ahead of the caret reads "A\nB\nC". A range
    // anchor has no priorText and gives only its own block's text.
    return {priorText.isEmpty() ? before : priorText + u'\n' + before, after};
}

EditorAiApplyResult EditorAiTextAnchor::apply(const QString& chapterId, EditorState& state,
                                              const QString& result) const {
    // A chapter anchor has no block path, so the edit below would have no block to work on.
    if (scope == ai::AiPanelInputScope::chapter) {
        return EditorAiApplyResult::refused(QStringLiteral("Whole-chapter replacement is not format-safe yet."));
    }
    // Composed text goes in before the check, not between it and the edit.
    state.commitPendingInput();
    // Read after the commit: if that changed the text, the signature differs and the result is
    // refused.
    const Document& document = state.document();
    if (this->chapterId != chapterId || signature != documentSignature(document)) {
        return EditorAiApplyResult::refused(kAiAnchorChapterChanged);
    }
    const Node block = document.nodeAt(path);
    const QString current = block.plainText();
    // The order matters: the offsets must be known to lie inside the block before mid() uses them.
    if (!block.hasDelta() || start < 0 || start >= end || end > current.size() ||
        QStringView(current).mid(start, end - start) != text) {
        return EditorAiApplyResult::refused(QStringLiteral("The original text no longer matches this AI result."));
    }
    Transaction transaction(TransactionOrigin::Program);
    // Both steps use start because the insertion follows the deletion: putting "XY!" in place of
    // 2..4 in "abcdef" goes through "abef" to "abXY!ef".
    transaction.deleteText(path, start, end - start).insertText(path, start, result);
    state.apply(transaction);
    return EditorAiApplyResult::success();
}

EditorAiApplyResult EditorAiTextAnchor::insertParagraph(const QString& chapterId, EditorState& state,
                                                        const QString& result) const {
    const QStringList pieces = aiAnchorNormalizeParagraphs(result);
    state.commitPendingInput();
    const std::optional<Node> block = validateAiAnchorCaret(*this, chapterId, state.document());
    if (!block) return EditorAiApplyResult::refused(kAiAnchorCaretUnsafe);
    // This also guards pieces.last() below, which needs at least one piece.
    if (pieces.isEmpty()) {
        return EditorAiApplyResult::refused(QStringLiteral("The reviewed continuation is empty after normalization."));
    }
    const TextDelta& delta = block->delta();
    std::vector<Node> blocks;
    // An empty side gets no part, so a caret at either edge leaves no empty paragraph behind. In
    // an empty paragraph the pieces alone take its place.
    if (start > 0) blocks.push_back(aiAnchorParagraphLike(*block, delta.slice(0, start)));
    for (const QString& piece : pieces) blocks.push_back(aiAnchorParagraphLike(*block, TextDelta(piece)));
    if (start < delta.length()) blocks.push_back(aiAnchorParagraphLike(*block, delta.slice(start, delta.length())));

    const int inserted = int(blocks.size());
    Path replaced = path;
    // The new blocks go in at path and push the old one back by their number. With "abcdef" at
    // [3], start 3 and the pieces "X" and "Y", four blocks fill [3] to [6] and the old block, now
    // at [7], is deleted.
    replaced.last() += inserted;
    Path caret = path;
    // Points at the last piece. In that example it is 3 + 2 - 0 = 5; with start 0 there is no
    // leading part, so it is 3 + 2 - 1 = 4.
    caret.last() += int(pieces.size()) - (start == 0 ? 1 : 0);

    Transaction transaction(TransactionOrigin::Program);
    transaction.insertNodes(path, std::move(blocks)).deleteNode(replaced);
    transaction.selectionAfter = Selection::collapsed(caret, int(pieces.last().size()));
    state.apply(transaction);
    return EditorAiApplyResult::success();
}

EditorAiApplyResult EditorAiTextAnchor::insertInline(const QString& chapterId, EditorState& state,
                                                     const QString& result) const {
    const QString line = aiAnchorJoinedLine(result);
    state.commitPendingInput();
    if (!validateAiAnchorCaret(*this, chapterId, state.document())) {
        return EditorAiApplyResult::refused(kAiAnchorCaretUnsafe);
    }
    if (line.isEmpty()) {
        return EditorAiApplyResult::refused(QStringLiteral("The reviewed next sentence is empty after normalization."));
    }
    // The editor's own insertion picks the styles in force at the caret; it
    // needs the caret there (the author may have moved it meanwhile).
    const Position caret{path, start};
    if (state.selection() != Selection::collapsed(caret)) {
        state.setSelection(Selection::collapsed(caret), SelectionReason::Programmatic);
    }
    if (!insertTextAt(state, caret, line)) return EditorAiApplyResult::refused(kAiAnchorCaretUnsafe);
    return EditorAiApplyResult::success();
}

EditorAiApplyPlan EditorAiApplyPlan::forReplacement(EditorAiTextAnchor anchor) {
    // With this mode only applyReplacement() accepts the plan.
    return {std::move(anchor), ai::AiWritingApplyMode::replaceRange, false};
}

EditorAiApplyPlan EditorAiApplyPlan::forInsertion(EditorAiTextAnchor anchor, ai::AiWritingApplyMode mode) {
    return {std::move(anchor), mode, false};
}

EditorAiApplyResult EditorAiApplyPlan::applyReplacement(const QString& chapterId, EditorState& state,
                                                        const QString& result) {
    // A wrong mode is turned away before the flag is touched, so the plan stays usable for the
    // matching method.
    if (mode != ai::AiWritingApplyMode::replaceRange) {
        return EditorAiApplyResult::refused(
            QStringLiteral("This AI result requires an insertion plan, not a replacement."));
    }
    // Capturing by reference is enough because aiAnchorApplyOnce() runs the operation before it
    // returns.
    return aiAnchorApplyOnce(applied, [&] { return anchor.apply(chapterId, state, result); });
}

EditorAiApplyResult EditorAiApplyPlan::applyParagraphInsertion(const QString& chapterId, EditorState& state,
                                                               const QString& result) {
    if (mode != ai::AiWritingApplyMode::insertParagraph) return EditorAiApplyResult::refused(kAiAnchorOtherMode);
    return aiAnchorApplyOnce(applied, [&] { return anchor.insertParagraph(chapterId, state, result); });
}

EditorAiApplyResult EditorAiApplyPlan::applyInlineInsertion(const QString& chapterId, EditorState& state,
                                                            const QString& result) {
    if (mode != ai::AiWritingApplyMode::insertInline) return EditorAiApplyResult::refused(kAiAnchorOtherMode);
    return aiAnchorApplyOnce(applied, [&] { return anchor.insertInline(chapterId, state, result); });
}

}  // namespace quillory::editor

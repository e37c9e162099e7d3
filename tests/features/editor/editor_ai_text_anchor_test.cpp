/*
 * Pins down when an AI result may still enter a chapter and what the document looks like
 * afterwards. An anchor captured from the editor state records the chapter id, the place, the text
 * around it and a signature of the document; a plan joins an anchor with one apply mode and a flag
 * that allows a single use. The apply tests capture first, then change the state or the anchor,
 * apply, and check the reason, document, caret or undo count. That order matters: an anchor
 * captured after the change would simply match it.
 */
#include "test_registry.h"

#include "features/editor/domain/editor_ai_text_anchor.h"
#include "platform/editor/document.h"
#include "platform/editor/editing_commands.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/format_commands.h"
#include "platform/editor/node_types.h"

#include <QTest>

#include <vector>

// These macros need global scope and full names, and they come before the tests that use both
// types as data columns.
Q_DECLARE_METATYPE(quillory::editor::Document)
Q_DECLARE_METATYPE(quillory::editor::Selection)

namespace editor_ai_text_anchor_test {

namespace ai = quillory::ai;
namespace editor = quillory::editor;
using editor::Document;
using editor::EditorAiApplyPlan;
using editor::EditorAiApplyResult;
using editor::EditorAiTextAnchor;
using editor::EditorState;
using editor::Node;
using editor::Path;
using editor::Selection;
using editor::TextDelta;
namespace names = editor::names;

const QString kChapter = QStringLiteral("chapter-1");
// Refusal reasons are compared word for word. A replacement reports a changed chapter with this
// text, while both kinds of insertion report the unsafe caret below.
const QString kChapterChanged = QStringLiteral("The chapter changed while AI was generating.");
const QString kCaretUnsafe = QStringLiteral("The captured caret is no longer safe to use.");

Node paragraph(const QString& text) { return Node::text(names::paragraph, TextDelta(text)); }

// "Gamma delta." with a bold "delta" and a centred alignment: the block the tests aim at.
Node styledBlock() {
    // The text is 12 characters long: plain "Gamma " at 0 to 6, bold "delta" at 6 to 11 and the
    // full stop at 11. An offset of 5 thus has plain text before it and 8 lies inside the bold
    // run.
    return Node::text(names::paragraph,
                      TextDelta::fromRuns({{QStringLiteral("Gamma "), {}},
                                           {QStringLiteral("delta"), {{names::bold, true}}},
                                           {QStringLiteral("."), {}}}),
                      {{names::align, "center"}});
}

// [0] prose, [1] the styled block, [2] a list item with a nested paragraph.
Document chapter() {
    // The nested paragraph is reached by the path {2, 0}, which lets tests change text below the
    // top level.
    const Node item = Node::create(names::bulletedList, {}, TextDelta(QStringLiteral("Item")),
                                   {paragraph(QStringLiteral("Child"))});
    return Document::fromBlocks({paragraph(QStringLiteral("Alpha beta.")), styledBlock(), item});
}

// Moves the selection as well as the text, so a plan must be captured before this is called.
void typeAt(EditorState& state, const Path& path, int offset) {
    state.setSelection(Selection::collapsed(path, offset));
    editor::insertText(state, QStringLiteral("x"));
}

// Each mode's plan for the same place: "Gamma" for a replacement, the caret after it otherwise.
EditorAiApplyPlan planFor(const QString& mode, EditorState& state) {
    // Sets the selection itself, so whatever the state had selected before does not influence the
    // plan.
    if (mode == QLatin1String("replace")) {
        state.setSelection(Selection::single({1}, 0, 5));
        return EditorAiApplyPlan::forReplacement(
            *EditorAiTextAnchor::capture(kChapter, state, ai::AiPanelInputScope::selection));
    }
    state.setSelection(Selection::collapsed({1}, 5));
    const EditorAiTextAnchor anchor = *EditorAiTextAnchor::captureCaret(kChapter, state);
    return EditorAiApplyPlan::forInsertion(anchor, mode == QLatin1String("continue")
                                                       ? ai::AiWritingApplyMode::insertParagraph
                                                       : ai::AiWritingApplyMode::insertInline);
}

// The call is chosen apart from the plan's own mode, so a test can deliberately send a plan down
// the wrong path.
EditorAiApplyResult applyPlan(EditorAiApplyPlan& plan, const QString& call, EditorState& state,
                              const QString& result) {
    if (call == QLatin1String("replace")) return plan.applyReplacement(kChapter, state, result);
    if (call == QLatin1String("continue")) return plan.applyParagraphInsertion(kChapter, state, result);
    return plan.applyInlineInsertion(kChapter, state, result);
}

class EditorAiTextAnchorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signature_data() {
        QTest::addColumn<Document>("document");
        QTest::addColumn<QString>("expected");
        // An empty document and one holding just an image share this value, so a block without
        // text adds nothing to the signature.
        QTest::newRow("no text") << Document() << QStringLiteral("811c9dc5");
        QTest::newRow("only an image") << Document::fromBlocks({Node::create(names::image)})
                                       << QStringLiteral("811c9dc5");
        // The next row expects the same value, although its block is a bold heading and an empty
        // paragraph follows it.
        QTest::newRow("abc at [0]") << Document::fromBlocks({paragraph(QStringLiteral("abc"))})
                                    << QStringLiteral("cd2d7e94");
        // Neither formatting nor block types enter, nor a later empty block.
        QTest::newRow("bold heading abc at [0]")
            << Document::fromBlocks({Node::text(names::heading, TextDelta(QStringLiteral("abc"), {{names::bold, true}}),
                                                {{names::level, 2}}),
                                     paragraph(QString())})
            << QStringLiteral("cd2d7e94");
    }
    void signature() {
        QFETCH(Document, document);
        QFETCH(QString, expected);
        QCOMPARE(EditorAiTextAnchor::documentSignature(document), expected);
    }

    // Texts alone would not be enough for the signature: it has to change when a block moves and
    // when text below the top level differs.
    void signatureSeesPathsAndNestedText() {
        const Document base = chapter();
        const QString signature = EditorAiTextAnchor::documentSignature(base);
        // The same texts one block further down.
        const Document shifted = Document::fromBlocks(
            {paragraph(QString()), paragraph(QStringLiteral("Alpha beta.")), styledBlock(), base.nodeAt({2})});
        // The added empty block contributes nothing itself, so the difference comes from the
        // paths, such as "Alpha beta." moving from [0] to [1].
        QVERIFY(EditorAiTextAnchor::documentSignature(shifted) != signature);
        // "Child" becomes "Chilx": same length, same path, one letter changed inside the list
        // item.
        const Document nested = Document::fromBlocks(
            {base.nodeAt({0}), base.nodeAt({1}),
             base.nodeAt({2}).withChildren(editor::ChildList({paragraph(QStringLiteral("Chilx"))}))});
        QVERIFY(EditorAiTextAnchor::documentSignature(nested) != signature);
    }

    void capture_data() {
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<int>("scope");
        QTest::addColumn<bool>("captured");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");

        // The scopes travel through the data table as int and are cast back in the test, so the
        // enum needs no column type of its own.
        const auto sel = static_cast<int>(ai::AiPanelInputScope::selection);
        const auto par = static_cast<int>(ai::AiPanelInputScope::paragraph);
        const auto chap = static_cast<int>(ai::AiPanelInputScope::chapter);
        const QString all = chapter().plainText();
        const Selection forward = Selection::single({1}, 6, 11);
        // Runs from offset 11 back to 6. The selection scope refuses it, while the paragraph scope
        // accepts it because both ends lie in one block.
        const Selection backward{{{1}, 11}, {{1}, 6}};
        // Ends in different blocks, so neither the selection nor the paragraph scope has a single
        // block to anchor in; the chapter scope does not need one.
        const Selection twoBlocks{{{0}, 2}, {{1}, 3}};
        const Selection caret = Selection::collapsed({1}, 3);

        // Offsets 6 to 11 give "delta", with the rest of the same block split into "Gamma " before
        // and "." after.
        QTest::newRow("forward selection") << forward << sel << true << "delta" << "Gamma " << ".";
        QTest::newRow("forward paragraph") << forward << par << true << "Gamma delta." << "" << "";
        QTest::newRow("forward chapter") << forward << chap << true << all << "" << "";
        QTest::newRow("backward selection") << backward << sel << false << "" << "" << "";
        QTest::newRow("backward paragraph") << backward << par << true << "Gamma delta." << "" << "";
        QTest::newRow("backward chapter") << backward << chap << true << all << "" << "";
        QTest::newRow("two blocks selection") << twoBlocks << sel << false << "" << "" << "";
        QTest::newRow("two blocks paragraph") << twoBlocks << par << false << "" << "" << "";
        QTest::newRow("two blocks chapter") << twoBlocks << chap << true << all << "" << "";
        // A collapsed selection holds no text to replace, yet it still names a paragraph, as the
        // next row shows.
        QTest::newRow("caret selection") << caret << sel << false << "" << "" << "";
        QTest::newRow("caret paragraph") << caret << par << true << "Gamma delta." << "" << "";
    }
    void capture() {
        QFETCH(Selection, selection);
        QFETCH(int, scope);
        QFETCH(bool, captured);
        QFETCH(QString, text);
        QFETCH(QString, before);
        QFETCH(QString, after);

        EditorState state(chapter());
        state.setSelection(selection);
        const auto inputScope = static_cast<ai::AiPanelInputScope>(scope);
        const std::optional<EditorAiTextAnchor> anchor = EditorAiTextAnchor::capture(kChapter, state, inputScope);
        QCOMPARE(anchor.has_value(), captured);
        // Rows that expect no anchor end here; their empty strings are fillers and are not
        // compared.
        if (!anchor) return;
        QCOMPARE(anchor->chapterId, kChapter);
        QCOMPARE(anchor->scope, inputScope);
        QCOMPARE(anchor->text, text);
        QCOMPARE(anchor->before, before);
        QCOMPARE(anchor->after, after);
        // The range always spans exactly the captured text: 11 - 6 = 5 for "delta", 12 for the
        // whole paragraph and the full plain text for a chapter.
        QCOMPARE(anchor->end - anchor->start, int(text.size()));
        QCOMPARE(anchor->priorText, QString());
        QCOMPARE(anchor->signature, EditorAiTextAnchor::documentSignature(state.document()));
        // A chapter anchor belongs to no block and has an empty path; the other two scopes point
        // at block [1] in the captured rows.
        QCOMPARE(anchor->path, inputScope == ai::AiPanelInputScope::chapter ? Path() : Path{1});
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(anchor->localContext(), (ai::AiSelectionLocalContext{before, after}));
    }

    // Two spaces and a divider leave no real text, so even the chapter scope has nothing to
    // capture.
    void chapterOfBlankDocumentGivesNoAnchor() {
        EditorState state(Document::fromBlocks({paragraph(QStringLiteral("  ")), Node::create(names::divider)}));
        QVERIFY(!EditorAiTextAnchor::capture(kChapter, state, ai::AiPanelInputScope::chapter));
    }

    void captureCaret_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("withChild");
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<bool>("captured");
        const Selection caret = Selection::collapsed({2}, 3);
        QTest::newRow("paragraph") << names::paragraph << false << caret << true;
        // "Gamma." has 6 characters: a caret at 6, after the last one, is accepted, while 7 in the
        // last row is refused.
        QTest::newRow("paragraph end") << names::paragraph << false << Selection::collapsed({2}, 6) << true;
        // Only the plain paragraph type takes an insertion caret; the scene, dialogue and heading
        // rows differ from the first row in nothing but the type.
        QTest::newRow("scene paragraph") << names::sceneParagraph << false << caret << false;
        QTest::newRow("dialogue paragraph") << names::dialogueParagraph << false << caret << false;
        QTest::newRow("heading") << names::heading << false << caret << false;
        // A child block alone makes the same caret unusable, even though type and offset would
        // fit.
        QTest::newRow("paragraph with a child") << names::paragraph << true << caret << false;
        QTest::newRow("range") << names::paragraph << false << Selection::single({2}, 1, 3) << false;
        QTest::newRow("past the end") << names::paragraph << false << Selection::collapsed({2}, 7) << false;
    }
    void captureCaret() {
        QFETCH(QString, type);
        QFETCH(bool, withChild);
        QFETCH(Selection, selection);
        QFETCH(bool, captured);

        const std::vector<Node> children = withChild ? std::vector<Node>{paragraph(QStringLiteral("c"))}
                                                     : std::vector<Node>{};
        const Node target = Node::create(type, {}, TextDelta(QStringLiteral("Gamma.")), children);
        // Blank and empty top-level blocks stay out of the prior text; the rest are trimmed.
        EditorState state(Document::fromBlocks({paragraph(QStringLiteral("  Alpha  ")), paragraph(QString()), target,
                                                paragraph(QStringLiteral("Later"))}));
        state.setSelection(selection);
        const std::optional<EditorAiTextAnchor> anchor = EditorAiTextAnchor::captureCaret(kChapter, state);
        QCOMPARE(anchor.has_value(), captured);
        if (!anchor) return;
        // For the caret at 3 this gives "Gam" before and "ma." after, with start and end both 3
        // and no captured text.
        const int offset = selection.start.offset;
        QCOMPARE(anchor->path, (Path{2}));
        QCOMPARE(anchor->start, offset);
        QCOMPARE(anchor->end, offset);
        QCOMPARE(anchor->text, QString());
        QCOMPARE(anchor->before, QStringLiteral("Gamma.").left(offset));
        QCOMPARE(anchor->after, QStringLiteral("Gamma.").mid(offset));
        // "  Alpha  " arrives trimmed, the empty block leaves no line, and "Later" is missing
        // because it stands after the caret.
        QCOMPARE(anchor->priorText, QStringLiteral("Alpha"));
        QCOMPARE(anchor->scope, ai::AiPanelInputScope::selection);
        // The local context puts the prior text on a line of its own ahead of the block's text,
        // here "Alpha\nGam" for offset 3.
        QCOMPARE(anchor->localContext().before, QStringLiteral("Alpha\n") + anchor->before);
        QCOMPARE(anchor->localContext().after, anchor->after);
    }

    // A caret in a nested block gets no prior text although "Alpha" stands above it, and a caret
    // in the first block has nothing above it. With no prior text the context is just "Ch",
    // without a leading line break.
    void priorTextOnlyForTopLevelCarets() {
        const Node item = Node::create(names::bulletedList, {}, TextDelta(QStringLiteral("Item")),
                                       {paragraph(QStringLiteral("Child"))});
        EditorState state(Document::fromBlocks({paragraph(QStringLiteral("Alpha")), item}));
        state.setSelection(Selection::collapsed({1, 0}, 2));
        const std::optional<EditorAiTextAnchor> nested = EditorAiTextAnchor::captureCaret(kChapter, state);
        QVERIFY(nested);
        QCOMPARE(nested->priorText, QString());
        QCOMPARE(nested->localContext().before, QStringLiteral("Ch"));
        state.setSelection(Selection::collapsed({0}, 2));
        QCOMPARE(EditorAiTextAnchor::captureCaret(kChapter, state)->priorText, QString());
    }

    // One typed character anywhere in the chapter refuses every kind of result.
    void typedCharacterRefuses_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Path>("typedPath");
        QTest::addColumn<int>("typedOffset");
        QTest::addColumn<QString>("reason");
        // The character goes in at 12, behind the range 0 to 5 that would be replaced. The source
        // text still fits, but the change refuses the result anyway.
        QTest::newRow("replace, same block") << "replace" << Path{1} << 12 << kChapterChanged;
        QTest::newRow("replace, other block") << "replace" << Path{0} << 0 << kChapterChanged;
        QTest::newRow("replace, nested block") << "replace" << Path{2, 0} << 5 << kChapterChanged;
        QTest::newRow("continue, same block") << "continue" << Path{1} << 8 << kCaretUnsafe;
        QTest::newRow("continue, other block") << "continue" << Path{2} << 4 << kCaretUnsafe;
        QTest::newRow("hint, other block") << "hint" << Path{0} << 3 << kCaretUnsafe;
        QTest::newRow("hint, nested block") << "hint" << Path{2, 0} << 0 << kCaretUnsafe;
    }
    void typedCharacterRefuses() {
        QFETCH(QString, mode);
        QFETCH(Path, typedPath);
        QFETCH(int, typedOffset);
        QFETCH(QString, reason);

        EditorState state(chapter());
        EditorAiApplyPlan plan = planFor(mode, state);
        typeAt(state, typedPath, typedOffset);
        const Document typed = state.document();
        // Taken after the typing, so the typed character's own undo step is already included and a
        // refusal must add none.
        const int undoSteps = state.undoManager().undoCount();

        const EditorAiApplyResult result = applyPlan(plan, mode, state, QStringLiteral("New words"));
        QVERIFY(!result.ok);
        QCOMPARE(result.reason, std::optional<QString>(reason));
        QVERIFY(state.document().isSame(typed));
        QCOMPARE(state.undoManager().undoCount(), undoSteps);
        QVERIFY(!plan.applied);
    }

    // A view commits an open composition when asked before the check: the
    // composed text counts as a change and is never overwritten.
    void textComposedWhileApplyingRefuses_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("reason");
        QTest::newRow("replace") << "replace" << kChapterChanged;
        QTest::newRow("continue") << "continue" << kCaretUnsafe;
        QTest::newRow("hint") << "hint" << kCaretUnsafe;
    }
    void textComposedWhileApplyingRefuses() {
        QFETCH(QString, mode);
        QFETCH(QString, reason);
        EditorState state(chapter());
        EditorAiApplyPlan plan = planFor(mode, state);
        bool composing = true;
        QObject::connect(&state, &EditorState::aboutToApply, &state, [&](const Transaction&) {
            // The flag is cleared before the nested apply, so if the signal fires again for the
            // commit, this handler returns instead of inserting a second time.
            if (!std::exchange(composing, false)) return;
            Transaction commit;
            // Goes in at the front of the target block and pushes "Gamma" from 0 to 5 along to 8
            // to 13. A replacement that trusted the old offsets would cut into the composed word,
            // turning its "compo" into the result.
            commit.insertText(Path{1}, 0, QStringLiteral("composed"));
            state.apply(commit);
        });
        const EditorAiApplyResult result = applyPlan(plan, mode, state, QStringLiteral("New words"));
        QVERIFY(!result.ok);
        QCOMPARE(result.reason, std::optional<QString>(reason));
        QVERIFY(state.document().nodeAt(Path{1}).plainText().startsWith(QStringLiteral("composed")));
        QVERIFY(!state.document().plainText().contains(QStringLiteral("New words")));
    }

    // A caret move or bold text leaves the texts and paths, so the result still goes in.
    void unrelatedChangeStillApplies_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("replace after a caret move") << "replace" << "caret" << "Polished delta.";
        QTest::newRow("replace after bold on its range") << "replace" << "bold source" << "Polished delta.";
        QTest::newRow("replace after bold elsewhere") << "replace" << "bold other" << "Polished delta.";
        // The paragraph is split at offset 5, so block [1] keeps the left part, "Gamma", and the
        // new text stands in the block after it.
        QTest::newRow("continue after a caret move") << "continue" << "caret" << "Gamma";
        QTest::newRow("continue after bold elsewhere") << "continue" << "bold other" << "Gamma";
        QTest::newRow("hint after a caret move") << "hint" << "caret" << "GammaPolished delta.";
        // Bold on 0 to 5 changes formatting right up to the caret without moving any character, so
        // offset 5 still marks the same place.
        QTest::newRow("hint after bold before the caret") << "hint" << "bold source" << "GammaPolished delta.";
    }
    void unrelatedChangeStillApplies() {
        QFETCH(QString, mode);
        QFETCH(QString, change);
        QFETCH(QString, expected);

        EditorState state(chapter());
        EditorAiApplyPlan plan = planFor(mode, state);
        if (change == QLatin1String("caret")) {
            // The plan writes to the place it captured, not to wherever the selection is now; this
            // caret in block [0] must not attract the result.
            state.setSelection(Selection::collapsed({0}, 4));
        } else {
            const Selection range = change == QLatin1String("bold source") ? Selection::single({1}, 0, 5)
                                                                           : Selection::single({0}, 0, 5);
            QVERIFY(editor::formatText(state, range, {{names::bold, true}}));
        }
        const EditorAiApplyResult result = applyPlan(plan, mode, state, QStringLiteral("Polished"));
        // Prints the refusal reason when the result was not accepted, which the bare flag would
        // hide.
        QVERIFY2(result.ok, qPrintable(result.reason.value_or(QString())));
        QVERIFY(plan.applied);
        QCOMPARE(state.document().nodeAt({1}).plainText(), expected);
    }

    // Unlike both insertions, a replacement neither trims nor splits: the outer spaces and the
    // line break end up inside the one block.
    void replacementTakesTheResultAsGiven() {
        EditorState state(chapter());
        EditorAiApplyPlan plan = planFor(QStringLiteral("replace"), state);
        const Document before = state.document();
        const int undoSteps = state.undoManager().undoCount();
        const QString result = QStringLiteral("  Two\nlines  ");
        QVERIFY(plan.applyReplacement(kChapter, state, result).ok);
        QCOMPARE(state.document().nodeAt({1}).plainText(), result + QStringLiteral(" delta."));
        // The centred alignment belongs to the block and has to survive the exchange of its text.
        QCOMPARE(state.document().nodeAt({1}).attributes(), before.nodeAt({1}).attributes());
        QVERIFY(state.document().nodeAt({0}).isSame(before.nodeAt({0})));
        // One transaction: one undo step brings the chapter back.
        QCOMPARE(state.undoManager().undoCount(), undoSteps + 1);
        QVERIFY(state.undo());
        // Undo has to restore equal content, so this uses sameContent; the checks that nothing was
        // touched use isSame.
        QVERIFY(state.document().sameContent(before));
    }

    void continuation_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("caretIndex");
        // The caret index follows from the pieces: at 12 they are left part [1], "First new." [2]
        // and "Second new." [3]. At 0 there is no left part, so the last new paragraph sits at
        // [2].
        QTest::newRow("at the end") << 12 << 3;
        QTest::newRow("at offset 0") << 0 << 2;
        QTest::newRow("inside the bold run") << 8 << 3;
    }
    // Splits the paragraph at the caret and puts the new paragraphs between the halves. The
    // expected blocks are built from the original delta, so the halves have to keep their
    // formatting, not just their letters.
    void continuation() {
        QFETCH(int, offset);
        QFETCH(int, caretIndex);

        EditorState state(chapter());
        const Document before = state.document();
        const Node block = before.nodeAt({1});
        state.setSelection(Selection::collapsed({1}, offset));
        EditorAiApplyPlan plan = EditorAiApplyPlan::forInsertion(*EditorAiTextAnchor::captureCaret(kChapter, state),
                                                                 ai::AiWritingApplyMode::insertParagraph);
        const int undoSteps = state.undoManager().undoCount();
        // Mixed line endings and surplus empty lines separate just two paragraphs, and the spaces
        // around each are dropped.
        QVERIFY(plan.applyParagraphInsertion(kChapter, state, QStringLiteral("  First new.\r\n\r\n\n Second new.\n"))
                    .ok);

        std::vector<TextDelta> expected;
        // An empty half is left out. At 8 both halves exist, "Gamma de" and "lta.", and each keeps
        // its share of the bold run.
        if (offset > 0) expected.push_back(block.delta().slice(0, offset));
        expected.push_back(TextDelta(QStringLiteral("First new.")));
        expected.push_back(TextDelta(QStringLiteral("Second new.")));
        if (offset < block.textLength()) expected.push_back(block.delta().slice(offset, block.textLength()));

        const Document& after = state.document();
        // One block gives way to all the pieces: 3 - 1 + 3 = 5 for the caret at either end and 3 -
        // 1 + 4 = 6 inside the bold run.
        QCOMPARE(after.blockCount(), before.blockCount() - 1 + int(expected.size()));
        QVERIFY(after.nodeAt({0}).isSame(before.nodeAt({0})));
        QVERIFY(after.nodeAt({after.blockCount() - 1}).isSame(before.nodeAt({2})));
        for (int i = 0; i < int(expected.size()); ++i) {
            const Node node = after.nodeAt({1 + i});
            QCOMPARE(node.type(), names::paragraph);
            // New paragraphs take over the block's alignment as well, but their text stays plain
            // even when the split falls inside bold text.
            QCOMPARE(node.attributes(), block.attributes());
            QCOMPARE(node.delta(), expected[i]);
        }
        // The caret ends behind the last new paragraph, "Second new." with 11 characters, and not
        // behind the right half that may follow.
        QCOMPARE(state.selection(), std::optional<Selection>(Selection::collapsed({caretIndex}, 11)));
        QCOMPARE(after.nodeAt({caretIndex}).plainText(), QStringLiteral("Second new."));
        QCOMPARE(state.undoManager().undoCount(), undoSteps + 1);
        QVERIFY(state.undo());
        QVERIFY(state.document().sameContent(before));
    }

    // With nothing on either side of the caret the empty paragraph is used up, leaving three
    // blocks rather than four. The call goes straight to the anchor, without a plan.
    void continuationIntoEmptyParagraph() {
        EditorState state(Document::fromBlocks({paragraph(QStringLiteral("Alpha")), paragraph(QString())}));
        state.setSelection(Selection::collapsed({1}, 0));
        const EditorAiTextAnchor anchor = *EditorAiTextAnchor::captureCaret(kChapter, state);
        QVERIFY(anchor.insertParagraph(kChapter, state, QStringLiteral("One.\n\nTwo.")).ok);
        QCOMPARE(state.document().plainText(), QStringLiteral("Alpha\n\nOne.\n\nTwo."));
        QCOMPARE(state.document().blockCount(), 3);
        QCOMPARE(state.selection(), std::optional<Selection>(Selection::collapsed({2}, 4)));
    }

    // A two-line hint goes in as one line, styled like the text before the caret.
    void inlineHint_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<bool>("bold");
        // The blank edges and the line break vanish without a space in between, so 9 characters go
        // in and the caret moves from 5 to 14.
        QTest::newRow("two lines after plain text") << 5 << QStringLiteral(" 雨停了，\r\n她走出门。\n") << "雨停了，她走出门。"
                                                    << false;
        // The character before offset 8 is bold, so "abcd" becomes bold too; at 12 the plain full
        // stop comes before the caret and the hint stays plain.
        QTest::newRow("inside the bold run") << 8 << QStringLiteral("ab\n\ncd") << "abcd" << true;
        QTest::newRow("at the end") << 12 << QStringLiteral("Then") << "Then" << false;
    }
    void inlineHint() {
        QFETCH(int, offset);
        QFETCH(QString, result);
        QFETCH(QString, inserted);
        QFETCH(bool, bold);

        EditorState state(chapter());
        const Document before = state.document();
        state.setSelection(Selection::collapsed({1}, offset));
        EditorAiApplyPlan plan = EditorAiApplyPlan::forInsertion(*EditorAiTextAnchor::captureCaret(kChapter, state),
                                                                 ai::AiWritingApplyMode::insertInline);
        // The author moved on meanwhile; the hint still goes to the captured caret.
        state.setSelection(Selection::single({0}, 0, 3));
        const int undoSteps = state.undoManager().undoCount();
        QVERIFY(plan.applyInlineInsertion(kChapter, state, result).ok);

        const Node node = state.document().nodeAt({1});
        QCOMPARE(node.plainText(), before.nodeAt({1}).plainText().insert(offset, inserted));
        // Reads the formatting at the insertion point, where the hint now begins.
        QCOMPARE(node.delta().attributesAt(offset).isTrue(names::bold), bold);
        QCOMPARE(node.attributes(), before.nodeAt({1}).attributes());
        QCOMPARE(state.selection(), std::optional<Selection>(Selection::collapsed({1}, offset + int(inserted.size()))));
        QCOMPARE(state.undoManager().undoCount(), undoSteps + 1);
    }

    void refusals_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("tamper");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("reason");
        QTest::newRow("chapter scope replacement")
            << "replace" << "chapter scope" << "x" << "Whole-chapter replacement is not format-safe yet.";
        QTest::newRow("replacement in another chapter") << "replace" << "chapter id" << "x" << kChapterChanged;
        // Each tampered row upsets one condition and leaves the others intact, so the expected
        // reason shows which check refused.
        QTest::newRow("source text no longer there")
            << "replace" << "text" << "x" << "The original text no longer matches this AI result.";
        QTest::newRow("continuation in another chapter") << "continue" << "chapter id" << "x" << kCaretUnsafe;
        QTest::newRow("continuation after a type change") << "continue" << "scene" << "x" << kCaretUnsafe;
        QTest::newRow("hint after a type change") << "hint" << "scene" << "x" << kCaretUnsafe;
        QTest::newRow("blank continuation")
            << "continue" << "" << " \r\n\n  \n" << "The reviewed continuation is empty after normalization.";
        // A hint of blanks and line breaks is empty once it is cleaned up, and its message differs
        // from the one for a continuation.
        QTest::newRow("blank hint") << "hint" << "" << "\r\n \n" << "The reviewed next sentence is empty after normalization.";
    }
    void refusals() {
        QFETCH(QString, mode);
        QFETCH(QString, tamper);
        QFETCH(QString, result);
        QFETCH(QString, reason);

        EditorState state(chapter());
        // Works on a copy of the plan's anchor and calls it directly further down, which keeps the
        // plan's mode and single-use checks out of the way.
        EditorAiTextAnchor anchor = planFor(mode, state).anchor;
        if (tamper == QLatin1String("chapter scope")) {
            state.setSelection(Selection::collapsed({1}, 0));
            // Capturing a whole chapter succeeds, so the refusal comes from applying it as a
            // replacement.
            anchor = *EditorAiTextAnchor::capture(kChapter, state, ai::AiPanelInputScope::chapter);
        } else if (tamper == QLatin1String("chapter id")) {
            anchor.chapterId = QStringLiteral("chapter-2");
        } else if (tamper == QLatin1String("text")) {
            // The same length as "Gamma" and with a still valid signature, so the comparison of
            // the text itself has to notice the difference.
            anchor.text = QStringLiteral("Gamme");
        } else if (tamper == QLatin1String("scene")) {
            // A block type is outside the signature; the caret check sees it.
            QVERIFY(editor::formatNodes(state, Selection::collapsed({1}, 5),
                                        [](const Node& node) { return node.withType(names::sceneParagraph); }));
            // Proves that the signature did not move, so the refusal below can be put down to the
            // block's type.
            QCOMPARE(EditorAiTextAnchor::documentSignature(state.document()), anchor.signature);
        }
        const Document before = state.document();
        const EditorAiApplyResult outcome =
            mode == QLatin1String("replace")    ? anchor.apply(kChapter, state, result)
            : mode == QLatin1String("continue") ? anchor.insertParagraph(kChapter, state, result)
                                                : anchor.insertInline(kChapter, state, result);
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.reason, std::optional<QString>(reason));
        QVERIFY(state.document().isSame(before));
    }

    void wrongModeRefuses_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("reason");
        const QString other = QStringLiteral("This AI result requires a different editor apply mode.");
        // An insertion plan used as a replacement gets its own wording; the other mismatches share
        // the general one.
        const QString insertion = QStringLiteral("This AI result requires an insertion plan, not a replacement.");
        QTest::newRow("replacement plan as continuation") << "replace" << "continue" << other;
        QTest::newRow("replacement plan as hint") << "replace" << "hint" << other;
        QTest::newRow("continuation plan as replacement") << "continue" << "replace" << insertion;
        QTest::newRow("hint plan as replacement") << "hint" << "replace" << insertion;
        QTest::newRow("continuation plan as hint") << "continue" << "hint" << other;
        QTest::newRow("hint plan as continuation") << "hint" << "continue" << other;
    }
    // The plan and the document still fit each other, so the mode is the sole ground for refusal.
    // The flag stays false, which means a wrong call does not use up the plan.
    void wrongModeRefuses() {
        QFETCH(QString, mode);
        QFETCH(QString, call);
        QFETCH(QString, reason);
        EditorState state(chapter());
        EditorAiApplyPlan plan = planFor(mode, state);
        const Document before = state.document();
        const EditorAiApplyResult result = applyPlan(plan, call, state, QStringLiteral("Words"));
        QVERIFY(!result.ok);
        QCOMPARE(result.reason, std::optional<QString>(reason));
        QVERIFY(!plan.applied);
        QVERIFY(state.document().isSame(before));
    }

    void planAppliesOnce_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("replace") << "replace";
        QTest::newRow("continue") << "continue";
        QTest::newRow("hint") << "hint";
    }
    void planAppliesOnce() {
        QFETCH(QString, mode);
        EditorState state(chapter());
        EditorAiApplyPlan plan = planFor(mode, state);
        QVERIFY(applyPlan(plan, mode, state, QStringLiteral("Words")).ok);
        QVERIFY(plan.applied);
        // Kept so that the last check can show the undo really changed the document; otherwise
        // comparing with the undone state would prove little.
        const Document once = state.document();
        // Undone, the place fits again; the plan still refuses.
        QVERIFY(state.undo());
        const Document undone = state.document();
        // After the undo, chapter text and paths are as captured, so the anchor would accept the
        // result again. The applied flag alone stops it, and undoing does not reset that flag.
        const EditorAiApplyResult again = applyPlan(plan, mode, state, QStringLiteral("Words"));
        QVERIFY(!again.ok);
        QCOMPARE(again.reason, std::optional<QString>(QStringLiteral("This reviewed AI result was already applied.")));
        QVERIFY(plan.applied);
        QVERIFY(state.document().isSame(undone));
        QVERIFY(!once.sameContent(undone));
    }
};

}  // namespace editor_ai_text_anchor_test

using editor_ai_text_anchor_test::EditorAiTextAnchorTest;
QUILLORY_TEST_CLASS(EditorAiTextAnchorTest)

#include "editor_ai_text_anchor_test.moc"

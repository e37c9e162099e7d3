/*
 * Checks rules that must hold for whatever document and edits a seed happens to produce. A seeded
 * generator builds a block tree, then draws operations that fit the current tree, deliberately
 * misaimed ones, or user commands run on an editor state. The tests apply them one after another,
 * so later draws depend on what earlier ones left behind, and compare whole documents rather than
 * expected texts. The order of draws is part of a seed's meaning: adding, removing or moving one
 * changes what later draws of that seed give.
 */
#include "test_registry.h"

#include "editor_notation.h"

#include "platform/editor/document_draft.h"
#include "platform/editor/editing_commands.h"
#include "platform/editor/editor_error.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/format_commands.h"
#include "platform/editor/node_types.h"

#include <QRandomGenerator>
#include <QTest>

using namespace quillory::editor;
using quillory::editor::test::renderSample;

namespace {

// Random documents, operations and commands from one seed, so a failure
// names the seed that reproduces it.
class Random {
public:
    // The seed alone sets the sequence of numbers, so two objects made from the same seed give the
    // same draws when asked in the same order.
    explicit Random(quint32 seed) : generator_(seed) {}

    // Gives 0 to bound - 1, and 0 for an empty range without taking a number from the generator.
    // The guard lets callers pass a computed size that may be zero.
    int below(int bound) { return bound <= 0 ? 0 : static_cast<int>(generator_.bounded(bound)); }
    // below(100) gives 0 to 99, so chance(0) is false, chance(100) is true, and chance(30) is true
    // for the 30 values 0 to 29.
    bool chance(int percent) { return below(100) < percent; }

    QString text() {
        // Some pieces are one visible character made of several UTF-16 units: the thumb with a
        // skin tone takes four and the e with a combining accent two. They exercise grapheme and
        // word deletion, while "\n" puts a line break inside a block's text.
        static const QStringList pieces = {"a", "b", "Z", " ", "x y", QString::fromUtf8("夜"), QString::fromUtf8("，"),
                                           QString::fromUtf8("\U0001F44D\U0001F3FD"), QString::fromUtf8("e\u0301"), "\n"};
        QString result;
        // Zero to four pieces, so an empty string comes up regularly.
        const int count = below(5);
        for (int i = 0; i < count; ++i) {
            result += pieces[below(static_cast<int>(pieces.size()))];
        }
        return result;
    }

    Attributes style() {
        static const QStringList keys = {names::bold, names::italic, names::href, names::inlineCode};
        Attributes attributes;
        const int count = below(3);
        for (int i = 0; i < count; ++i) {
            // Keys are drawn with repetition. Two draws of the same key leave one attribute, since
            // with() gets the same key and value again.
            const QString& key = keys[below(static_cast<int>(keys.size()))];
            // The link takes a string while the other styles are plain flags.
            attributes = attributes.with(key, key == names::href ? quillory::json::Json("u") : quillory::json::Json(true));
        }
        return attributes;
    }

    TextDelta delta() {
        std::vector<TextRun> runs;
        const int count = below(3);
        for (int i = 0; i < count; ++i) {
            // Braces evaluate their items from left to right, so the text is drawn before the
            // style. A call with ordinary parentheses would leave that order to the compiler and
            // could make a seed mean different things.
            runs.push_back(TextRun{text(), style()});
        }
        return TextDelta::fromRuns(std::move(runs));
    }

    // Builds a block and, by recursion, its children. Children appear below depth 2, so node(0)
    // gives at most three levels and node(1), used for inserted and replacing nodes, at most two.
    Node node(int depth) {
        static const QStringList textTypes = {names::paragraph, names::heading, names::bulletedList, names::todoList,
                                              names::quote, names::sceneParagraph, names::code};
        // About one block in eight carries no text, so the tests also meet documents where a text
        // operation has no target.
        if (chance(12)) {
            return Node::create(chance(50) ? names::image : names::divider, {{names::url, "x"}});
        }
        const QString& type = textTypes[below(static_cast<int>(textTypes.size()))];
        Attributes attributes;
        if (type == names::heading) {
            // Levels run from 1 to 3, as below(3) gives 0 to 2.
            attributes = {{names::level, 1 + below(3)}};
        } else if (type == names::todoList) {
            attributes = {{names::checked, chance(50)}};
        }
        std::vector<Node> children;
        if (depth < 2 && chance(25)) {
            const int count = 1 + below(2);
            for (int i = 0; i < count; ++i) {
                children.push_back(node(depth + 1));
            }
        }
        return Node::create(type, attributes, delta(), children);
    }

    Document document() {
        std::vector<Node> blocks;
        const int count = 1 + below(6);
        for (int i = 0; i < count; ++i) {
            blocks.push_back(node(0));
        }
        return Document::fromBlocks(blocks);
    }

    // Picks one path out of those in the tree, with equal weight for deep and shallow blocks. The
    // empty path is the root, which comes back when allowRoot puts it in the list or when there
    // are no blocks. Callers that can't work on the root therefore check blockCount() first.
    Path anyPath(const Document& document, bool allowRoot) {
        std::vector<Path> all;
        if (allowRoot) {
            all.push_back({});
        }
        document.walk([&](const Node&, const Path& path) {
            all.push_back(path);
            // Returning true lets the walk go on, so blocks at every depth are collected.
            return true;
        });
        return all.empty() ? Path() : all[static_cast<std::size_t>(below(static_cast<int>(all.size())))];
    }

    // Empty when no block has text, for example when the document holds just an image. Callers
    // have to handle that before they read the path.
    std::optional<Path> textPath(const Document& document) {
        const std::vector<Path> texts = document.textNodePaths();
        if (texts.empty()) {
            return std::nullopt;
        }
        return texts[static_cast<std::size_t>(below(static_cast<int>(texts.size())))];
    }

    // An operation that fits the document.
    std::optional<Operation> operation(const Document& document) {
        switch (below(6)) {
        case 0: {
            const Path parent = anyPath(document, true);
            // The range includes childCount() itself, so a parent with three children can get the
            // new node at 0 to 3, where 3 appends.
            const int index = below(document.nodeAt(parent).childCount() + 1);
            return InsertNodes{paths::child(parent, index), {node(1)}};
        }
        case 1: {
            // Earlier deletions may have emptied the document, and anyPath would then return the
            // root, which can't be deleted.
            if (document.blockCount() == 0) {
                return std::nullopt;
            }
            const Path path = anyPath(document, false);
            const int siblings = document.nodeAt(paths::parent(path)).childCount();
            // Keeps the deleted run inside the parent. With five siblings and a path ending in 3,
            // the count is 1 or 2.
            return DeleteNodes{path, 1 + below(siblings - path.last())};
        }
        case 2:
            // The root is a valid target here, unlike for deleting and replacing. A null value
            // stands for an absent attribute, and x_extra is drawn from few values so that
            // repeated updates can also change nothing.
            return UpdateAttributes{anyPath(document, true),
                                    {{names::align, chance(30) ? quillory::json::Json() : quillory::json::Json("center")},
                                     {"x_extra", below(3)}},
                                    chance(30)};
        case 3:
            if (document.blockCount() == 0) {
                return std::nullopt;
            }
            return ReplaceNode{anyPath(document, false), node(1)};
        case 4: {
            const std::optional<Path> path = textPath(document);
            if (!path) {
                return std::nullopt;
            }
            const int length = document.nodeAt(*path).textLength();
            const int offset = below(length + 1);
            // Offset and length stay inside the text. For length 5 and offset 3 the removed part
            // is 0 to 2 long, so pure insertions and edits at the very end occur too.
            return EditText{*path, offset, below(length - offset + 1), delta()};
        }
        default: {
            const std::optional<Path> path = textPath(document);
            if (!path) {
                return std::nullopt;
            }
            const int length = document.nodeAt(*path).textLength();
            const int offset = below(length + 1);
            // The null for italic makes the format take a style away as well as set some. The runs
            // drawn by delta() supply the italic text it can act on.
            return FormatText{*path, offset, below(length - offset + 1), style().merged({{names::italic, nullptr}})};
        }
        }
    }

    // The same operation aimed where no node (or no such text) is.
    Operation broken(const Document& document, Operation operation) {
        std::visit(
            [&](auto& op) {
                if constexpr (std::is_same_v<std::decay_t<decltype(op)>, EditText> ||
                              std::is_same_v<std::decay_t<decltype(op)>, FormatText>) {
                    if (chance(50)) {
                        // Starts one to three places after the end of the text, so a text of
                        // length 4 gives offset 5 to 7. That is out of range even if the operation
                        // covers no characters.
                        op.offset = document.nodeAt(op.path).textLength() + 1 + below(3);
                        return;
                    }
                }
                // Two steps are added so that the parent is missing too. With two children the
                // path goes on with 5 and then 0, and even an insertion, whose own target need not
                // exist yet, has nowhere to go.
                op.path.append(document.nodeAt(op.path).childCount() + 3);
                op.path.append(0);
            },
            operation);
        return operation;
    }

    std::optional<Selection> selection(const Document& document) {
        const std::optional<Path> first = textPath(document);
        // Having no selection is also a case the commands must take.
        if (!first || chance(5)) {
            return std::nullopt;
        }
        const Position start{*first, below(document.nodeAt(*first).textLength() + 1)};
        if (chance(50)) {
            return Selection::collapsed(start);
        }
        // Drawn independently of the first path, so it may be the same block or an earlier one,
        // which gives backward selections. Reading it unchecked is fine because first has shown
        // that a text block exists.
        const Path second = *textPath(document);
        return Selection{start, Position{second, below(document.nodeAt(second).textLength() + 1)}};
    }

    void command(EditorState& state) {
        // A fresh selection is set before the command, so it doesn't depend on where the previous
        // one left the caret.
        state.setSelection(selection(state.document()));
        switch (below(9)) {
        case 0: insertText(state, text()); break;
        case 1: deleteBackward(state, chance(30) ? DeleteUnit::Word : DeleteUnit::Grapheme); break;
        case 2: deleteForward(state, chance(30) ? DeleteUnit::Word : DeleteUnit::Grapheme); break;
        case 3: insertNewLine(state); break;
        // A paste with a Windows line ending, next to the bare "\n" that text() can contain.
        case 4: pastePlainText(state, text() + "\r\n" + text()); break;
        case 5: toggleAttribute(state, names::bold); insertText(state, "t"); break;
        case 6: cutSelection(state); break;
        case 7: insertSoftBreak(state); break;
        default:
            // This case reads the selection itself, so it has to make sure there is one.
            if (state.selection()) {
                formatNodes(state, *state.selection(), [](const Node& node) { return node.withType(names::quote); });
            }
            break;
        }
    }

private:
    QRandomGenerator generator_;
};

// With 40 steps per seed this gives up to 12,000 steps in each of the first two tests. The third
// takes a quarter of the steps.
constexpr quint32 kSeeds = 300;
constexpr int kSteps = 40;

}  // namespace

class EditorPropertyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachInverseUndoesItsOperation() {
        for (quint32 seed = 0; seed < kSeeds; ++seed) {
            Random random(seed);
            Node root = random.document().root();
            for (int step = 0; step < kSteps; ++step) {
                const std::optional<Operation> operation = random.operation(Document(root));
                if (!operation) {
                    // Nothing fits the document at this step, and the next step draws again.
                    continue;
                }
                const OperationResult applied = applyOperation(root, *operation);
                if (applied.changed) {
                    const OperationResult undone = applyOperation(applied.root, *applied.inverse);
                    // The undone tree is compared by content, as applying an inverse may build new
                    // nodes. The test below for an unchanged result is stricter and wants the very
                    // same root.
                    QVERIFY2(undone.root.sameContent(root), qPrintable(QString("seed %1 step %2").arg(seed).arg(step)));
                    // Goes on from the edited tree, so later operations meet shapes that
                    // document() alone would not give.
                    root = applied.root;
                } else {
                    QVERIFY2(applied.root.isSame(root), qPrintable(QString("seed %1 step %2").arg(seed).arg(step)));
                }
            }
        }
    }

    void undoRestoresAndRedoRepeats() {
        for (quint32 seed = 0; seed < kSeeds; ++seed) {
            Random random(seed);
            EditorState state(random.document());
            const Document original = state.document();
            for (int step = 0; step < kSteps; ++step) {
                if (random.chance(50)) {
                    // Rendered before the command runs, because a failure message needs the state
                    // that led to it.
                    const QString before = renderSample(state.document(), state.selection());
                    try {
                        random.command(state);
                    } catch (const EditorError& error) {
                        // The strings go in through a single arg call, so a percent sign inside
                        // one isn't taken for a place marker.
                        QFAIL(qPrintable(QString("seed %1 step %2: %3\nbefore:\n%4\nselection now:\n%5")
                                             .arg(seed).arg(step).arg(error.message(), before,
                                                                      renderSample(state.document(), state.selection()))));
                    }
                    continue;
                }
                // One to three operations in one transaction.
                DocumentDraft draft(state.document(), TransactionOrigin::Program);
                const int count = 1 + random.below(3);
                for (int i = 0; i < count; ++i) {
                    // Drawn against the draft's document, which already contains the operations
                    // added so far. Paths taken from state.document() could be stale after the
                    // first insertion or deletion.
                    if (const std::optional<Operation> operation = random.operation(draft.document())) {
                        draft.add(*operation);
                    }
                }
                state.apply(draft.take());
            }
            const Document edited = state.document();
            // Rendered while the document is still in its edited form, before the undo loop takes
            // it back.
            const QString context = QString("seed %1:\n%2").arg(seed).arg(renderSample(edited, std::nullopt));
            int undone = 0;
            // Undoes until nothing is left. The content can match the original only if the history
            // still holds the whole run.
            while (state.undo()) {
                ++undone;
            }
            QVERIFY2(state.document().sameContent(original), qPrintable(context));
            int redone = 0;
            while (state.redo()) {
                ++redone;
            }
            // Compared with the number undone and not with kSteps, since typing may join into one
            // step and some steps change nothing.
            QCOMPARE(redone, undone);
            QVERIFY2(state.document().sameContent(edited), qPrintable(context));
        }
    }

    void anInvalidPathLeavesTheDocumentUntouched() {
        for (quint32 seed = 0; seed < kSeeds; ++seed) {
            Random random(seed);
            EditorState state(random.document());
            int applied = 0;
            connect(&state, &EditorState::transactionApplied, this, [&](const AppliedTransaction&) { ++applied; });
            for (int step = 0; step < kSteps / 4; ++step) {
                const Document before = state.document();
                DocumentDraft draft(before);
                // A valid operation goes first where one fits, so a transaction applied halfway
                // would show up as a changed document.
                if (const std::optional<Operation> valid = random.operation(before)) {
                    draft.add(*valid);
                }
                const std::optional<Operation> target = random.operation(draft.document());
                if (!target) {
                    continue;
                }
                Transaction transaction = draft.take();
                // Added to the finished transaction and not through the draft, whose document
                // follows its operations. The refusal has to come from state.apply().
                transaction.add(random.broken(draft.document(), *target));
                bool refused = false;
                try {
                    state.apply(transaction);
                } catch (const EditorError&) {
                    refused = true;
                }
                QVERIFY2(refused, qPrintable(QString("seed %1 step %2").arg(seed).arg(step)));
                // Asks for the same document, not just equal content, so rolling back by
                // rebuilding it would not pass.
                QVERIFY(state.document().isSame(before));
            }
            QCOMPARE(applied, 0);
        }
    }
};

QUILLORY_TEST_CLASS(EditorPropertyTest)

#include "editor_property_test.moc"

/*
 * Tests text search and replacement on the editor state without any widgets. Samples written in
 * notation give the document and caret, findTextMatches lists the hits, and FindReplaceSearch
 * keeps a current hit that it moves, selects and replaces. Results are compared as short strings
 * of paths, offsets or indexes, or as the document rendered back to notation.
 */
#include "test_registry.h"

#include "editor_notation.h"

#include "platform/editor/editor_state.h"
#include "platform/editor/find_replace_search.h"

#include <QTest>

using namespace quillory::editor;
using quillory::editor::test::parseSample;
using quillory::editor::test::renderSample;

namespace find_replace_search_test {

// "cat" matches at offsets 4 and 14 of the first block and at offset 0 of the heading, so the
// match indexes run from 0 to 2. The last block has none. The caret stands before all of them.
const QString kSample = QStringLiteral("paragraph: |The cat saw a CAT.\nheading: Cats\nparagraph: no match here");

}  // namespace find_replace_search_test

class FindReplaceSearchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findsMatchesCaseInsensitivelyInsideBlocks_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("matches");
        QTest::newRow("any case") << find_replace_search_test::kSample << "cat" << "[0]4 [0]14 [1]0";
        QTest::newRow("upper-case query") << find_replace_search_test::kSample << "CaT" << "[0]4 [0]14 [1]0";
        // The blocks end in b and begin with c, so joining their texts before searching would
        // produce a false hit.
        QTest::newRow("never across blocks") << "paragraph: ab\nparagraph: cd" << "bc" << "";
        // The search resumes after the end of a hit: offsets 0 and 2 are found, and 1 is skipped
        // because it overlaps the first.
        QTest::newRow("non-overlapping") << "paragraph: aaaa" << "aa" << "[0]0 [0]2";
        // A parent comes before its children, and they come before the next sibling.
        QTest::newRow("nested blocks in order")
            << "bulleted_list: x\n  bulleted_list: x\nparagraph: x" << "X" << "[0]0 [0,0]0 [1]0";
        QTest::newRow("empty query") << "paragraph: abc" << "" << "";
    }
    void findsMatchesCaseInsensitivelyInsideBlocks() {
        QFETCH(QString, document);
        QFETCH(QString, query);
        QFETCH(QString, matches);
        QStringList found;
        for (const SearchMatch& match : findTextMatches(parseSample(document).document, query)) {
            // The offset string below leaves out the length, so it is checked here for each match.
            QCOMPARE(match.length, query.size());
            // Writes a match as its path followed by its offset, so offset 4 in the first block is
            // "[0]4".
            found.append(paths::toText(match.path) + QString::number(match.offset));
        }
        QCOMPARE(found.join(QLatin1Char(' ')), matches);
    }

    void nextAndPreviousWrapAround_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("selections");
        // n = next, p = previous; each step's selection in notation.
        QTest::newRow("next from the caret lands on the first match") << "n" << "0";
        // There are three matches, so the fourth step returns to index 0.
        QTest::newRow("next walks and wraps") << "nnnn" << "0 1 2 0";
        QTest::newRow("previous from the start wraps to the last") << "p" << "2";
        // The second "p" leaves index 0 backwards and arrives at 2, the last match.
        QTest::newRow("back and forth") << "nnpp" << "0 1 0 2";
    }
    void nextAndPreviousWrapAround() {
        QFETCH(QString, steps);
        QFETCH(QString, selections);
        const auto sample = parseSample(find_replace_search_test::kSample);
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        FindReplaceSearch search(state);
        search.setQuery(QStringLiteral("cat"));
        QStringList seen;
        for (const QChar step : steps) {
            // Both calls return true when there was a match to go to, wrapping included.
            QVERIFY(step == QLatin1Char('n') ? search.next() : search.previous());
            // Each step must also select the match in the editor state, not merely change the
            // index.
            QCOMPARE(state.selection(), std::optional<Selection>(search.matches()[search.currentIndex()].selection()));
            seen.append(QString::number(search.currentIndex()));
        }
        QCOMPARE(seen.join(QLatin1Char(' ')), selections);
    }

    void startsAtTheFirstMatchAfterTheCaret() {
        const auto sample = parseSample(QStringLiteral("paragraph: cat cat |cat"));
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        FindReplaceSearch search(state);
        search.setQuery(QStringLiteral("cat"));
        // The caret is at offset 8, exactly where the third "cat" begins, and a match starting at
        // the caret counts as after it.
        QCOMPARE(search.currentIndex(), 2);
        // A search without a query has no matches, so next() reports false.
        QVERIFY(!FindReplaceSearch(state).next());
    }

    void replacesTheCurrentMatchAndMovesOn() {
        const auto sample = parseSample(QStringLiteral("paragraph: |<Cat>{\"bold\":true} and cat"));
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        FindReplaceSearch search(state);
        search.setQuery(QStringLiteral("cat"));
        // Works without a next() first, because setting the query already made the match at the
        // caret current.
        QVERIFY(search.replaceCurrent(QStringLiteral("dog")));
        // The replacement takes over the bold of the text it replaces, but is inserted with its
        // own letter case.
        QCOMPARE(renderSample(state.document(), std::nullopt), QStringLiteral("paragraph: <dog>{\"bold\":true} and cat"));
        QCOMPARE(search.matches().size(), std::size_t(1));
        // In "dog and cat" the remaining match covers offsets 8 to 11. It is selected at once,
        // ready for the next replacement.
        QCOMPARE(state.selection(), std::optional<Selection>(Selection::single({0}, 8, 11)));
    }

    void replaceAllIsOneUndoStep_data() {
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("after");
        // Inserted text is not searched again, or "cats" would keep matching. The heading "Cats"
        // becomes "catss" because its own s remains.
        QTest::newRow("longer text containing the query")
            << "cats" << "paragraph: The cats saw a cats.\nheading: catss\nparagraph: no match here";
        QTest::newRow("removal") << "" << "paragraph: The  saw a .\nheading: s\nparagraph: no match here";
    }
    void replaceAllIsOneUndoStep() {
        QFETCH(QString, replacement);
        QFETCH(QString, after);
        const auto sample = parseSample(find_replace_search_test::kSample);
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        FindReplaceSearch search(state);
        search.setQuery(QStringLiteral("cat"));
        // Taken after the setup, so the difference below counts only what replaceAll adds.
        const int stepsBefore = state.undoManager().undoCount();
        // Returns the number of replacements made, over all blocks.
        QCOMPARE(search.replaceAll(replacement), 3);
        QCOMPARE(renderSample(state.document(), std::nullopt), after);
        QCOMPARE(state.undoManager().undoCount(), stepsBefore + 1);
        QVERIFY(state.undo());
        QVERIFY(state.document().sameContent(sample.document));
        // Setting the selection and the query left nothing to undo either, so the history is empty
        // again.
        QVERIFY(!state.canUndo());
        // The match list follows the document: undoing brings the three hits back without setting
        // the query again.
        QCOMPARE(search.matches().size(), std::size_t(3));
    }
};

QUILLORY_TEST_CLASS(FindReplaceSearchTest)

#include "find_replace_search_test.moc"

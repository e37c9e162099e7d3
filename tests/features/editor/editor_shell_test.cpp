/*
 * Tests the editor shell, which wraps the editor view and adds focus rules, caret placement, the
 * floating toolbar and the watching of typed text. Most tests call open() to build a state, a host
 * window and a shell on them, then send real mouse, touch or key events and read the results from
 * the state or the view. Focus, selection and the typing interceptor can change a little after the
 * event that causes them, so many checks wait with QTRY macros. The counting rules of the
 * interceptor are tested on their own, without a shell.
 */
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "features/editor/presentation/editor_desktop_toolbar_items.h"
#include "features/editor/presentation/editor_floating_toolbar_style.h"

#include "features/editor/presentation/editor_focus_request.h"
#include "features/editor/presentation/editor_shell.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "shared/appearance/app_theme.h"
#include "platform/editor/view/editor_view.h"

#include <QPointingDevice>
#include <QTest>

#include <memory>

using namespace quillory::editor;

// Lets the enum be a column type in the test data. The macro has to stand at global scope, outside
// the namespaces.
Q_DECLARE_METATYPE(TextInputDelta::Kind)

namespace editor_shell_test {

// The numbers in the text start at 1 but paths start at 0, so Path{2} is "Paragraph 3 of the
// chapter."
Document paragraphs(int count) {
    std::vector<Node> blocks;
    for (int i = 0; i < count; ++i) {
        blocks.push_back(Node::paragraph(QStringLiteral("Paragraph %1 of the chapter.").arg(i + 1)));
    }
    return Document::fromBlocks(blocks);
}

// Records what the typing callbacks report: the count and composing flag of each commit, and how
// many resets and keystrokes there were.
struct Typing {
    QList<QPair<int, bool>> committed;
    int resets = 0;
    int keystrokes = 0;

    // The lambdas capture this, so the Typing must stay where it is for as long as they can be
    // called.
    ShellCommittedTextInterceptor::Callbacks callbacks() {
        return {[this](int count, bool composing) { committed.append({count, composing}); },
                [this] { ++resets; }, [this] { ++keystrokes; }};
    }
};

}  // namespace editor_shell_test

using namespace editor_shell_test;

class EditorShellTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row. The shell goes first because
    // it was built on the state. It is also a child of the host, and deleting it here takes it out
    // of the host's children before open() replaces the host.
    void cleanup() {
        shell_.reset();
        state_.reset();
    }

    // A mouse press focuses the view at once, but a touch waits for the release, so that a drag
    // does not take the focus. A finger that moved 18 pixels still counts as a tap; 19 is a drag.
    void pointerFocusRules_data() {
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<int>("moveBy");
        QTest::addColumn<bool>("focusedOnPress");
        QTest::addColumn<bool>("focusedAfter");
        QTest::newRow("mouse focuses on press") << "mouse" << 0 << true << true;
        QTest::newRow("touch focuses on release") << "touch" << 0 << false << true;
        QTest::newRow("touch moved a little") << "touch" << 18 << false << true;
        QTest::newRow("touch dragged") << "touch" << 19 << false << false;
    }
    void pointerFocusRules() {
        QFETCH(QString, pointer);
        QFETCH(int, moveBy);
        QFETCH(bool, focusedOnPress);
        QFETCH(bool, focusedAfter);
        open(paragraphs(3));
        QWidget* viewport = shell_->view().viewport();
        const QPoint point(40, 10);
        if (pointer == QLatin1String("mouse")) {
            QTest::mousePress(viewport, Qt::LeftButton, {}, point);
            QCOMPARE(shell_->view().hasFocus(), focusedOnPress);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, point);
        } else {
            // Static, so that the touch rows share one device and do not register a new one each
            // time.
            static QPointingDevice* device = QTest::createTouchDevice();
            // The sequence is a temporary that sends its event when it is destroyed at the end of
            // the statement. The press has therefore been delivered before the focus check below.
            QTest::touchEvent(viewport, device).press(0, point, viewport);
            QCOMPARE(shell_->view().hasFocus(), focusedOnPress);
            if (moveBy > 0) {
                QTest::touchEvent(viewport, device).move(0, point + QPoint(0, moveBy), viewport);
            }
            // Released at the moved point, so press and release are moveBy pixels apart.
            QTest::touchEvent(viewport, device).release(0, point + QPoint(0, moveBy), viewport);
        }
        QCOMPARE(shell_->view().hasFocus(), focusedAfter);
    }

    void clickBelowTheTextGoesToTheNearestLineEnd() {
        open(paragraphs(3));
        const QRectF last = *shell_->view().selectionGeometry().nodeRect(Path{2});
        // Empty space below the last paragraph: no direct hit.
        const QPointF below(last.left() + 5, last.bottom() + 60);
        // Makes sure the point really misses the text; otherwise an ordinary hit would place the
        // caret and the fallback would go untested.
        QVERIFY(!shell_->view().selectionGeometry().hitTest(below));
        QTest::mouseClick(shell_->view().viewport(), Qt::LeftButton, {}, below.toPoint());
        // Waits for a selection to exist first, since the next line dereferences the optional.
        QTRY_VERIFY(state_->selection().has_value());
        QTRY_COMPARE(*state_->selection(), Selection::collapsed(Path{2}, state_->document().nodeAt({2}).textLength()));
    }

    // The dividers hold no text and push the only paragraph out of sight, so a click finds no line
    // nearby to go to. The caret then goes to the end of the document and the view scrolls there.
    void noVisibleTextGoesToTheDocumentTail() {
        std::vector<Node> blocks;
        for (int i = 0; i < 120; ++i) {
            blocks.push_back(Node::create(QStringLiteral("divider")));
        }
        blocks.push_back(Node::paragraph(QStringLiteral("The only words.")));
        open(Document::fromBlocks(blocks));
        QCOMPARE(shell_->view().scrollService().offset(), 0.0);
        QTest::mouseClick(shell_->view().viewport(), Qt::LeftButton, {}, QPoint(30, 20));
        // The 120 dividers take paths 0 to 119, so the paragraph is at 120, and "The only words."
        // is 15 characters long.
        QTRY_COMPARE(*state_->selection(), Selection::collapsed(Path{120}, 15));
        QTRY_VERIFY(shell_->view().scrollService().offset() > 0);
    }

    // The placing of the caret after a click is meant for a view that gains the focus by it. With
    // the focus already there, the selection left by the press and release must not change
    // afterwards.
    void whileFocusedTheShellAddsNothing() {
        open(paragraphs(3));
        shell_->view().setFocus();
        QTRY_VERIFY(shell_->view().hasFocus());
        state_->setSelection(Selection::collapsed(Path{0}, 3));
        // Far below the text: the view's own press handling alone decides.
        QTest::mousePress(shell_->view().viewport(), Qt::LeftButton, {}, QPoint(30, 390));
        QTest::mouseRelease(shell_->view().viewport(), Qt::LeftButton, {}, QPoint(30, 390));
        const std::optional<Selection> afterPress = state_->selection();
        // Gives deferred work time to run; without the wait a late change of the selection would
        // go unnoticed.
        QTest::qWait(20);
        QCOMPARE(state_->selection(), afterPress);
    }

    void focusRequestTakesTheFocus() {
        EditorFocusRequest request;
        open(paragraphs(2), &request);
        // open() leaves the focus on the host, so the focus seen below can only come from the
        // request.
        QVERIFY(!shell_->view().hasFocus());
        request.request();
        QTRY_VERIFY(shell_->view().hasFocus());
    }

    // A focus loss is kept quiet only when both hold: the state was told to keep the focus and a
    // committed-text callback is set. With either one missing, the loss is reported.
    void focusLossToOwnMenus_data() {
        QTest::addColumn<bool>("committedCallback");
        QTest::addColumn<bool>("keepFocus");
        QTest::addColumn<bool>("reported");
        QTest::newRow("menu holds the focus, typing watched") << true << true << false;
        QTest::newRow("menu holds the focus, typing not watched") << false << true << true;
        QTest::newRow("no menu") << true << false << true;
    }
    void focusLossToOwnMenus() {
        QFETCH(bool, committedCallback);
        QFETCH(bool, keepFocus);
        QFETCH(bool, reported);
        QList<bool> reports;
        EditorShellOptions options;
        options.onEditorFocusChanged = [&reports](bool focused) { reports.append(focused); };
        if (committedCallback) {
            // An empty callback is enough: what counts is that it is set, not what it does.
            options.typing.onTextCommitted = [](int, bool) {};
        }
        open(paragraphs(2), nullptr, std::move(options));
        // Stands in for a menu that takes the focus. The host owns it, and it sits in the strip of
        // 20 pixels above the shell, so the two do not overlap.
        auto* other = new QWidget(host_.get());
        other->setFocusPolicy(Qt::StrongFocus);
        other->setGeometry(0, 0, 10, 10);
        other->show();
        shell_->view().setFocus();
        QTRY_VERIFY(shell_->view().hasFocus());
        QCOMPARE(reports.last(), true);
        // Drops the report of gaining the focus, so the list ends up holding only what the loss
        // caused.
        reports.clear();
        if (keepFocus) {
            // Must come before the focus moves, because the loss is judged when it happens.
            state_->raiseKeepFocus();
        }
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(reports, reported ? QList<bool>{false} : QList<bool>{});
    }

    void interceptorFollowsTheTypingCallbacks() {
        open(paragraphs(1));
        // Lets deferred work run first, so the checks below show that nothing gets registered
        // without callbacks, and not merely that it has not happened yet.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QVERIFY(!shell_->watchesTyping());
        QVERIFY(state_->textInputInterceptors().isEmpty());
        Typing typing;
        shell_->setTypingCallbacks(typing.callbacks());
        // Registered only after the next frame.
        QVERIFY(!shell_->watchesTyping());
        QTRY_VERIFY(shell_->watchesTyping());
        QCOMPARE(state_->textInputInterceptors().size(), 1);
        // Empty callbacks take the interceptor out of the state again, so an unwatched shell
        // leaves nothing behind in the input path.
        shell_->setTypingCallbacks({});
        QTRY_VERIFY(!shell_->watchesTyping());
        QVERIFY(state_->textInputInterceptors().isEmpty());
    }

    void typingThroughTheView() {
        Typing typing;
        EditorShellOptions options;
        options.typing = typing.callbacks();
        open(paragraphs(1), nullptr, std::move(options));
        // Registration comes late, so typing before this point could go uncounted.
        QTRY_VERIFY(shell_->watchesTyping());
        shell_->view().setFocus();
        state_->setSelection(Selection::collapsed(Path{0}, 0));
        QTest::keyClicks(&shell_->view(), QStringLiteral("ab"));
        QCOMPARE(typing.keystrokes, 2);
        // Each key makes its own commit of one character, not composing. The extra parentheses
        // keep the commas of the type and the list from splitting the macro's arguments.
        QCOMPARE(typing.committed, (QList<QPair<int, bool>>{{1, false}, {1, false}}));
        QVERIFY(state_->document().nodeAt({0}).plainText().startsWith(QStringLiteral("ab")));
    }

    // Each row gives one input delta and what it must report. Text that goes in reports a commit
    // and a keystroke, a delete reports a reset and a keystroke, and a delta without text reports
    // a reset only while composing.
    void committedTextCounts_data() {
        QTest::addColumn<TextInputDelta::Kind>("kind");
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("composing");
        QTest::addColumn<QList<QPair<int, bool>>>("committed");
        QTest::addColumn<int>("resets");
        QTest::addColumn<int>("keystrokes");
        using Counts = QList<QPair<int, bool>>;
        QTest::newRow("insert") << TextInputDelta::Kind::Insert << "ab" << "c" << false << Counts{{1, false}} << 0 << 1;
        // U+1F600 takes two UTF-16 units in a QString, so its size() would give 2; the count must
        // be 1.
        QTest::newRow("an emoji counts once")
            << TextInputDelta::Kind::Insert << "" << QStringLiteral("\U0001F600") << false << Counts{{1, false}} << 0
            << 1;
        QTest::newRow("composing insert") << TextInputDelta::Kind::Insert << "" << "ni" << true << Counts{{2, true}}
                                          << 0 << 1;
        // A replacement counts only what it adds. Old and new text are both 2 characters long
        // here, so the count is 0, yet the commit is still reported.
        QTest::newRow("replacement grows") << TextInputDelta::Kind::Replace << "ni" << QStringLiteral("你好") << true
                                           << Counts{{0, true}} << 0 << 1;
        // "nih" is 3 characters and replaces 1, so 2 are counted.
        QTest::newRow("replacement longer than the old text")
            << TextInputDelta::Kind::Replace << "n" << "nih" << true << Counts{{2, true}} << 0 << 1;
        QTest::newRow("delete") << TextInputDelta::Kind::Delete << "ab" << "" << false << Counts{} << 1 << 1;
        QTest::newRow("composing range moved")
            << TextInputDelta::Kind::NonText << "ni" << "" << true << Counts{} << 1 << 0;
        QTest::newRow("selection moved") << TextInputDelta::Kind::NonText << "ab" << "" << false << Counts{} << 0 << 0;
    }
    void committedTextCounts() {
        QFETCH(TextInputDelta::Kind, kind);
        QFETCH(QString, oldText);
        QFETCH(QString, text);
        QFETCH(bool, composing);
        using Counts = QList<QPair<int, bool>>;
        // The alias is needed because QFETCH is a macro, and the comma inside QPair<int, bool>
        // would split its arguments.
        QFETCH(Counts, committed);
        QFETCH(int, resets);
        QFETCH(int, keystrokes);
        Typing typing;
        const ShellCommittedTextInterceptor::Callbacks callbacks = typing.callbacks();
        // The interceptor gets a function that returns the callbacks, not the callbacks
        // themselves. The written return type matters: without it the lambda would return a copy
        // and not a reference to the local above.
        ShellCommittedTextInterceptor interceptor(
            [&callbacks]() -> const ShellCommittedTextInterceptor::Callbacks& { return callbacks; });
        TextInputDelta delta;
        delta.kind = kind;
        delta.oldText = oldText;
        delta.text = text;
        // A set composing range is what marks a delta as composing. Rows that are not composing
        // leave both ends at their defaults.
        if (composing) {
            delta.composingStart = 0;
            delta.composingEnd = 2;
        }
        bool consumed = false;
        switch (kind) {
            case TextInputDelta::Kind::Insert:
                consumed = interceptor.interceptInsert(delta);
                break;
            case TextInputDelta::Kind::Replace:
                consumed = interceptor.interceptReplace(delta);
                break;
            case TextInputDelta::Kind::Delete:
                consumed = interceptor.interceptDelete(delta);
                break;
            case TextInputDelta::Kind::NonText:
                consumed = interceptor.interceptNonTextUpdate(delta);
                break;
        }
        // The interceptor only watches. For every kind it must report the delta as not consumed,
        // so that the edit still goes on to the document.
        QVERIFY(!consumed);
        QCOMPARE(typing.committed, committed);
        QCOMPARE(typing.resets, resets);
        QCOMPARE(typing.keystrokes, keystrokes);
    }

    void styledParagraphsWithTheToolbar() {
        quillory::test::ScopedProductLook look;
        const auto* theme = quillory::appearance::AppTheme::current();
        QVERIFY(theme);
        const Node styled = Node::text(
            names::paragraph,
            TextDelta::fromRuns({{QStringLiteral("The storm "), {}},
                                 {QStringLiteral("broke at dawn"), {{names::bold, true}}},
                                 {QStringLiteral(", and the river "), {}},
                                 {QStringLiteral("rose"), {{names::italic, true}}},
                                 {QStringLiteral(" over the old stone bridge."), {}}}));
        EditorShellOptions options;
        options.style.textColor = theme->scheme().onSurface;
        options.style.maxBodyWidth = 640;
        options.toolbarItems = defaultEditorDesktopToolbarItems();
        options.toolbarStyle = defaultEditorFloatingToolbarStyle(theme->scheme());
        open(Document::fromBlocks({Node::paragraph(QStringLiteral("Chapter one opens on a wet morning.")), styled,
                                   Node::paragraph(QStringLiteral("Nobody in the village slept that night."))}),
             nullptr, std::move(options));
        // Larger than the size open() gives, and the shell now fills the host, leaving room on
        // both sides of a text body at most 640 wide.
        host_->resize(760, 420);
        shell_->setGeometry(0, 0, 760, 420);
        shell_->view().setFocus();
        // The first two runs end at 23 and ", and " takes 6 more, so 29 to 38 is "the river",
        // plain text between the bold and the italic words.
        state_->setSelection(Selection::single(Path{1}, 29, 38));
        QTRY_VERIFY(shell_->toolbar().isVisible());
        // Compared with the first rectangle, the top line of the selection, so the panel must
        // clear the selected text even if it wraps.
        QVERIFY(shell_->toolbar().panelGeometry().bottom() <
                shell_->view().selectionGeometry().selectionRects().first().top());
        QVERIFY(!quillory::test::saveProductScreenshot(*host_, QStringLiteral("editor_shell_toolbar")).isEmpty());
    }

private:
    // Builds the state, then the host, then the shell that refers to both. The state of an earlier
    // open() is replaced first, so its shell must already be gone, which cleanup() sees to between
    // tests.
    void open(Document document, EditorFocusRequest* request = nullptr, EditorShellOptions options = {}) {
        state_ = std::make_unique<EditorState>(std::move(document));
        host_ = std::make_unique<QWidget>();
        host_->resize(520, 420);
        shell_ = std::make_unique<EditorShell>(*state_, request, std::move(options), host_.get());
        shell_->setGeometry(0, 20, 520, 400);
        host_->show();
        // Widgets get the focus only in an active window, so this has to come before focus is set.
        // The host then takes it, so that each test starts with the view unfocused.
        QVERIFY(QTest::qWaitForWindowActive(host_.get()));
        host_->setFocus();
    }

    // Declared in the order they depend on each other, so the shell is destroyed first and the
    // state last.
    std::unique_ptr<EditorState> state_;
    std::unique_ptr<QWidget> host_;
    std::unique_ptr<EditorShell> shell_;
};

QUILLORY_TEST_CLASS(EditorShellTest)
#include "editor_shell_test.moc"

/*
 * Tests the chapter editor widget at two levels: tables of numbers for the functions that pick a
 * typewriter scroll target and a bar opacity, and live widgets for the rest. Live tests put
 * chapters in a library, build the widget in a shown window, attach it and wait until it has a
 * shell or shows its failure label. They then change one input, such as the width, the body, the
 * selection or a writing mode, and read the result back from the shell's view. Fades, scrolls and
 * focus changes take time, so those results are polled for rather than read once.
 */
#include "test_registry.h"

#include "chapter_editor_fixture.h"

#include "features/chapter_page/application/desktop_writing_mode_controller.h"
#include "features/editor/presentation/editor_shell.h"
#include "features/chapter_page/presentation/chapter_editor_content.h"
#include "platform/editor/editor_services.h"
#include "platform/editor/view/block_decorator.h"
#include "platform/editor/view/editor_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::chapter_page_test;
using chapter_page::ChapterEditorContent;

namespace {

// A body over the real library, in a window of the given width.
struct BodySpace {
    // Members are destroyed in reverse order, so the library declared first outlives the window
    // and any widget still in it.
    EditorSpace space;
    QWidget window;
    std::unique_ptr<ChapterEditorContent> content;

    // The controller is kept as a raw pointer in the body, so a test has to declare it before the
    // returned content for it to live longer.
    std::unique_ptr<ChapterEditorContent> open(const QString& chapterId, int width,
                                               desktop::DesktopWritingModeController* controller = nullptr) {
        chapter_page::LibraryChapterEditorBody body;
        body.repository = space.workspace;
        body.chapterId = chapterId;
        body.sessions = space.sessions;
        body.autosaveEnabled = false;
        body.writingModeController = controller;
        body.timers = chapter_page::ChapterEditorTimers{.debounce = &space.time, .delays = &space.time,
                                                   .clock = &space.time.clock};
        // The widget has two owners, this pointer and its parent window. That works as long as the
        // pointer goes first, because a deleted child takes itself off its parent's list; the
        // window going first would lead to a second delete. Callers therefore declare the
        // BodySpace before the content.
        auto built = std::make_unique<ChapterEditorContent>(body, &window);
        built->resize(width, 600);
        window.resize(width, 600);
        // A label counts as visible only when its window is shown too, so without this the wait
        // below could not notice a failed load.
        window.show();
        built->show();
        built->attach();
        auto* failed = built->findChild<QLabel*>(QStringLiteral("chapterEditorLoadFailed"));
        // Loading ends in one of two ways, and waiting for either lets a failed load return early
        // instead of using up the 20 seconds. The outcome is not reported, so a caller that needs
        // the shell has to check for it.
        [[maybe_unused]] const bool settled =
            QTest::qWaitFor([&] { return built->shell() != nullptr || failed->isVisible(); }, 20000);
        return built;
    }
};

// Fades end on their value only up to rounding.
bool isAbout(double value, double expected) { return std::abs(value - expected) < 1e-6; }

// Numbers start at 0 and match the block index the tests select by: paragraphs(5) gives blocks 0
// to 4. The blank line between entries is what separates the paragraphs.
QString paragraphs(int count) {
    QStringList blocks;
    for (int i = 0; i < count; ++i) blocks << QStringLiteral("第%1段，雪下了一整夜。").arg(i);
    return blocks.join(QStringLiteral("\n\n"));
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class ChapterEditorContentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theTypewriterLineToleratesTwentyOnePixels_data() {
        QTest::addColumn<double>("caretY");
        QTest::addColumn<double>("offset");
        // An empty target means the view stays where it is.
        QTest::addColumn<std::optional<double>>("target");
        // The line sits at 0.48 × 500 = 240 in a box from 0 to 500.
        QTest::newRow("21 below") << 261.0 << 100.0 << std::optional<double>();
        QTest::newRow("21 above") << 219.0 << 100.0 << std::optional<double>();
        // The caret is 262 - 240 = 22 too low, one pixel past the tolerance, so the offset grows
        // by the whole distance: 100 + 22 = 122.
        QTest::newRow("22 below") << 262.0 << 100.0 << std::optional<double>(122);
        QTest::newRow("22 above") << 218.0 << 100.0 << std::optional<double>(78);
        // The plain sum would be 100 + 10 - 240 = -130, and a scroll offset cannot go below 0.
        QTest::newRow("above the top scrolls to 0") << 10.0 << 100.0 << std::optional<double>(0);
    }
    void theTypewriterLineToleratesTwentyOnePixels() {
        QFETCH(double, caretY);
        QFETCH(double, offset);
        QFETCH(std::optional<double>, target);
        QCOMPARE(chapter_page::typewriterScrollTarget(caretY, 0, 500, offset), target);
    }

    void barOpacityMovesInSteps_data() {
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("offset");
        QTest::addColumn<std::optional<double>>("next");
        // Held as a double so that the divisions below keep their fractions.
        const double bar = chapter_page::kEditorBarHeight;
        // The wanted opacity is offset / bar, here 0.05, which is just enough of a change to be
        // reported. The next row gives 0.04 and reports nothing.
        QTest::newRow("a twentieth of the bar") << 0.0 << bar / 20 << std::optional<double>(0.05);
        QTest::newRow("less than a twentieth") << 0.0 << bar / 25 << std::optional<double>();
        // The change is only 0.02, but reaching an end value is reported anyway; otherwise the bar
        // would stay at 0.98. The same holds for 0 two rows down.
        QTest::newRow("a small step to the top") << 0.98 << bar << std::optional<double>(1.0);
        QTest::newRow("past the bar stays 1") << 1.0 << bar * 3 << std::optional<double>();
        QTest::newRow("a small step back to 0") << 0.02 << 0.0 << std::optional<double>(0.0);
        // The same 0.02 change as in the rows that reach an end, from 0.5 to 0.52, is dropped
        // here.
        QTest::newRow("a small step in between") << 0.5 << bar * 0.52 << std::optional<double>();
    }
    void barOpacityMovesInSteps() {
        QFETCH(double, current);
        QFETCH(double, offset);
        QFETCH(std::optional<double>, next);
        const std::optional<double> got = chapter_page::nextEditorBarOpacity(current, offset, chapter_page::kEditorBarHeight);
        // Comparing presence first makes the dereference of both values below safe, since a failed
        // QCOMPARE leaves the function.
        QCOMPARE(got.has_value(), next.has_value());
        if (next) QVERIFY(std::abs(*got - *next) < 1e-9);
    }

    void sevenHundredSixtyPixelsIsWide_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::newRow("760") << 760 << false;
        QTest::newRow("759") << 759 << true;
    }
    void sevenHundredSixtyPixelsIsWide() {
        QFETCH(int, width);
        QFETCH(bool, compact);
        BodySpace body;
        const QString id = body.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        auto content = body.open(id, width);
        QVERIFY(content->shell());
        QCOMPARE(content->isCompact(), compact);
        // The body width is capped only in the wide layout.
        QCOMPARE(content->shell()->view().editorStyle().maxBodyWidth.has_value(), !compact);
        // Crossing the width restyles in place: the same shell.
        editor::EditorShell* shell = content->shell();
        // Each row crosses to the other side of 760: the compact one grows to 900, the wide one
        // shrinks to 700. The expectations below are therefore the first ones inverted.
        content->resize(compact ? 900 : 700, 600);
        QCOMPARE(content->isCompact(), !compact);
        QCOMPARE(content->shell(), shell);
        QCOMPARE(content->shell()->view().editorStyle().maxBodyWidth.has_value(), compact);
    }

    void onlyAShapingStyleChangeReplacesTheShell() {
        BodySpace body;
        const QString id = body.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        auto content = body.open(id, 900);
        // A QPointer turns null when its object is deleted. That proves the old shell is gone,
        // where comparing addresses could be fooled by a new shell allocated in the same place.
        const QPointer<editor::EditorShell> shell = content->shell();
        chapter_page::LibraryChapterEditorBody next = content->body();
        next.readerStyle.pageBrightness = 0.5;
        content->setBody(next);
        QCOMPARE(content->shell(), shell.data());
        // The brightness set above stays in this copy, so the font size is the only difference
        // between the two bodies.
        next.readerStyle.fontSize = 30;
        content->setBody(next);
        QVERIFY(content->shell() != nullptr);
        QVERIFY(shell.isNull());
        QCOMPARE(content->shell()->view().editorStyle().fontPixelSize, 30.0);
    }

    void focusChangesAreReportedOncePerChange() {
        BodySpace body;
        const QString id = body.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        auto content = body.open(id, 900);
        // A second focus target in the same window lets the editor lose focus without the window
        // losing activation.
        QLineEdit elsewhere(&body.window);
        elsewhere.show();
        QSignalSpy reports(content.get(), &ChapterEditorContent::focusChanged);
        body.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&body.window));
        // A loaded machine may take the activation back before the focus lands
        // (each loss and return reported): ask again until the editor holds it,
        // then count from there.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                if (!content->isEditorFocused()) {
                    body.window.activateWindow();
                    content->shell()->view().setFocus();
                }
                return content->isEditorFocused() && !reports.isEmpty() && reports.last().first().toBool();
            }(),
            15000);
        // Drops however many reports the retries above produced, so the counts below start from a
        // focused editor.
        reports.clear();
        elsewhere.setFocus();
        QTRY_COMPARE(reports.count(), 1);
        elsewhere.clearFocus();
        // Gives a stray second report the chance to arrive before the count is checked again.
        // Focus leaving another field must not be reported as a change of the editor's.
        QCoreApplication::processEvents();
        QCOMPARE(reports.count(), 1);
        QCOMPARE(reports.at(0).first().toBool(), false);
        QVERIFY(!content->isEditorFocused());
    }

    void typewriterModeBringsTheCaretToItsLine() {
        BodySpace body;
        // With 300 paragraphs, block 150 has plenty of text on both sides, so the view can scroll
        // far enough to put it on the line.
        const QString id = body.space.addChapter(QStringLiteral("一"), paragraphs(300));
        desktop::DesktopWritingModeController controller;
        controller.setTypewriterMode(true);
        auto content = body.open(id, 900, &controller);
        editor::EditorView& view = content->shell()->view();
        QCOMPARE(view.scrollService().offset(), 0.0);
        content->state().editorState()->setSelection(editor::Selection::collapsed({150}, 2));
        QTRY_VERIFY(view.scrollService().offset() > 0);
        // The caret ends up near the line 48 % down the view.
        QTRY_VERIFY([&] {
            const QList<QRectF> rects = view.selectionGeometry().selectionRects();
            return !rects.isEmpty() &&
                   std::abs(rects.first().center().y() - 0.48 * view.viewport()->height()) < chapter_page::kTypewriterTolerance;
        }());
        // A range never scrolls.
        QTest::qWait(chapter_page::kTypewriterScrollMs + 50);
        const double settled = view.scrollService().offset();
        content->state().editorState()->setSelection(editor::Selection{{{150}, 0}, {{151}, 1}});
        // Long enough for the follow delay and a full scroll, so a scroll wrongly started by the
        // range would show in the offset.
        QTest::qWait(chapter_page::kTypewriterFollowDelayMs + chapter_page::kTypewriterScrollMs + 50);
        QCOMPARE(view.scrollService().offset(), settled);
    }

    void clickingAnAnnotatedPassageOpensItAndKeepsTheCaret() {
        BodySpace space;
        const QString chapterId = space.space.addChapter(QStringLiteral("一"), QStringLiteral("风起长安\n\n雨落江南"));
        reader::ReaderAnnotationSnapshot annotation;
        annotation.id = QStringLiteral("a1");
        annotation.chapterId = annotation.anchor.chapterId = chapterId;
        annotation.anchor.paragraphIndex = 0;
        // Covers offsets 2 up to 4 of the first paragraph, its last two characters.
        annotation.anchor.selectionStart = 2;
        annotation.anchor.selectionEnd = 4;
        annotation.type = reader::ReaderAnnotationType::highlight;
        QStringList opened;
        chapter_page::LibraryChapterEditorBody body;
        body.repository = space.space.workspace;
        body.chapterId = chapterId;
        body.sessions = space.space.sessions;
        body.autosaveEnabled = false;
        body.readerAnnotations = {annotation};
        body.openAnnotation = [&opened](const reader::ReaderAnnotationSnapshot& a) { opened << a.id; };
        body.timers = chapter_page::ChapterEditorTimers{.debounce = &space.space.time, .delays = &space.space.time,
                                                   .clock = &space.space.time.clock};
        // Built by hand because open() takes no annotations. The content sits on the stack with
        // the window as parent, so it must be declared after the space and be destroyed before it.
        ChapterEditorContent content(body, &space.window);
        content.resize(800, 500);
        space.window.resize(800, 500);
        space.window.show();
        content.show();
        content.attach();
        QVERIFY(QTest::qWaitFor([&] { return content.shell() != nullptr; }, 20000));
        editor::EditorView& view = content.shell()->view();
        editor::EditorState& state = *content.state().editorState();
        // Where the third character starts, measured with the caret there; the
        // passage's colours do not move the text.
        state.setSelection(editor::Selection::collapsed({0}, 2));
        QTest::qWait(30);
        const QList<QRectF> caret = view.selectionGeometry().selectionRects();
        QVERIFY(!caret.isEmpty());
        // A caret in the other paragraph makes any move caused by the click show up in the final
        // comparison.
        const editor::Selection away = editor::Selection::collapsed({1}, 1);
        state.setSelection(away);
        QTest::qWait(30);
        // Six pixels right of the caret's left edge lands inside the third character, and so
        // inside the passage, rather than on its border.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          QPointF(caret.front().left() + 6, caret.front().center().y()).toPoint());
        // Comparing the whole list also checks that one click opens the annotation just once.
        QCOMPARE(opened, QStringList{QStringLiteral("a1")});
        QCOMPARE(state.selection(), std::optional<editor::Selection>(away));
    }

    void focusModeDimsTheBlocksAwayFromTheCaret() {
        BodySpace body;
        const QString id = body.space.addChapter(QStringLiteral("一"), paragraphs(5));
        desktop::DesktopWritingModeController controller;
        auto content = body.open(id, 900, &controller);
        editor::EditorView& view = content->shell()->view();
        const auto opacityOf = [&](int block) {
            return editor::BlockDecorator::shownOpacity(view.document()->findBlockByNumber(block));
        };
        content->state().editorState()->setSelection(editor::Selection::collapsed({2}, 1));
        // With focus mode still off, a block away from the caret keeps full opacity.
        QCOMPARE(opacityOf(0), 1.0);
        controller.setFocusMode(true);
        QTRY_VERIFY(isAbout(opacityOf(0), chapter_page::kFocusDimOpacity));
        QVERIFY(isAbout(opacityOf(2), 1.0));
        // The caret moves on: the old block fades out, the new one lights up.
        content->state().editorState()->setSelection(editor::Selection::collapsed({4}, 0));
        QTRY_VERIFY(isAbout(opacityOf(4), 1.0));
        QTRY_VERIFY(isAbout(opacityOf(2), chapter_page::kFocusDimOpacity));
        // A range lights every block it covers.
        content->state().editorState()->setSelection(editor::Selection{{{1}, 0}, {{3}, 2}});
        QTRY_VERIFY(isAbout(opacityOf(1), 1.0) && isAbout(opacityOf(2), 1.0) && isAbout(opacityOf(3), 1.0));
        QTRY_VERIFY(isAbout(opacityOf(0), chapter_page::kFocusDimOpacity));
        controller.setFocusMode(false);
        QTRY_VERIFY(isAbout(opacityOf(0), 1.0) && isAbout(opacityOf(4), 1.0));
    }

    void aFailedLoadShowsTheMessage() {
        BodySpace body;
        // No chapter with this id was added, so the load fails and open() returns once the label
        // shows.
        auto content = body.open(QStringLiteral("missing"), 900);
        QTRY_VERIFY(content->findChild<QLabel*>(QStringLiteral("chapterEditorLoadFailed"))->isVisible());
        QVERIFY(!content->shell());
        QCOMPARE(content->findChild<QLabel*>(QStringLiteral("chapterEditorLoadFailed"))->text(),
                 chapter_page::ChapterEditorContentState::loadFailedText());
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
QUILLORY_TEST_CLASS(ChapterEditorContentTest)
#include "chapter_editor_content_test.moc"

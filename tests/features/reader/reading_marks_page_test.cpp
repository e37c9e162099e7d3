/*
 * Drives a reader page with synthetic mouse events and checks that text selections turn into
 * stored annotations. A fake source supplies one chapter, a fixture shows the page in a window
 * over a database in a temporary directory, and the tests drag over characters, press toolbar
 * buttons and fill in the composer. Results are read in two places: the controller's list, which
 * the tests wait for, and the repository, which shows what was saved. Pixel positions come from
 * the page's measured lines, so size, style and pagination must be settled before a drag.
 */
#include "test_registry.h"

#include "open_panel.h"
#include "product_look.h"

#include "core/spawn_logged.h"
#include "data/database/app_database.h"
#include "features/reader/application/reader_content_source.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/domain/reader_positions.h"
#include "features/reader/presentation/reader_annotation_composer_sheet.h"
#include "features/reader/presentation/reader_content_view.h"
#include "features/reader/presentation/reader_page.h"
#include "features/reader/presentation/reader_paged_chapter_view.h"
#include "features/reader/presentation/reader_selection_toolbar.h"
#include "shell/app_panel.h"
#include "task_runner.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

using namespace quillory;
using namespace quillory::reader;
using quillory::test::run;

namespace readermarkingtest {

const QString kOpening = QStringLiteral("城门外的风裹着细雪。");
// 31 characters four times over, 124 in all, to give the paragraph the third line that the drags
// aim at.
const QString kLong = QStringLiteral("夜色沉沉，长街尽头那间茶馆的灯笼一直亮着，掌柜的低头拨着算盘，").repeated(4);
const QString kClosing = QStringLiteral("天亮以后，雪停了。");

// Answers without waiting and with the chapter text already loaded. The requested ids are passed
// through unchecked, while the only chapter is "c7", so the fixture has to ask for that one.
class MarkingSource final : public ReaderContentSource {
public:
    QCoro::Task<ReaderBookSnapshot> loadBook(QString initialChapterId, QString workId) override {
        ReaderBookSnapshot book;
        book.workId = workId;
        book.title = QStringLiteral("雪夜");
        book.initialChapterId = initialChapterId;
        ReaderChapterSnapshot chapter;
        chapter.id = QStringLiteral("c7");
        chapter.title = QStringLiteral("第7章 雪夜");
        // The blank lines split the text into paragraphs 0, 1 and 2: the opening, the long text
        // and the closing.
        chapter.content = kOpening + QStringLiteral("\n\n") + kLong + QStringLiteral("\n\n") + kClosing;
        chapter.contentLoaded = true;
        book.chapters.push_back(chapter);
        co_return book;
    }
};

struct MarkingReader {
    MarkingReader() {
        ReaderPageInputs inputs;
        inputs.source = std::make_shared<MarkingSource>();
        inputs.store = store;
        inputs.workId = QStringLiteral("w1");
        inputs.chapterId = QStringLiteral("c7");
        window.resize(540, 720);
        page = new ReaderPage(inputs, {}, &window);
        page->resize(540, 720);
        window.show();
        // Loading is a coroutine, so the page reaches the reading state only after some turns of
        // the event loop, which this macro keeps running.
        QTRY_COMPARE_WITH_TIMEOUT(page->controller().screenState(), ReaderScreenState::reading, 5000);
        ReaderStyleState style = page->controller().styleState();
        // Pins the settings that affect line breaks and screenshots, so that neither depends on
        // the reader's default style.
        style.themePreset = ReaderThemePreset::warmPaper;
        style.customFontFamily = std::nullopt;
        style.backgroundImagePath = std::nullopt;
        style.fontSize = 20;
        page->controller().style().updateState(style);
        // A new font size means new line breaks, and drag() reads the measured lines, so it must
        // not run before pagination has settled.
        QTRY_VERIFY(page->contentView().paginationSettled());
    }

    ReaderPageView& pageView() { return page->contentView().pagedView().currentPageView(); }
    app::AppPanelLayer* layer() const { return quillory::test::openPanel(window); }
    // Goes to the repository and not to the controller's list, so it tells what was saved.
    std::vector<ReaderAnnotationSnapshot> stored() { return run(store->loadAnnotations(QStringLiteral("w1"))); }

    // Drags over characters first..last (within the line) of the paragraph's
    // line, counted from 0.
    void drag(qint64 paragraph, int lineOfParagraph, int first, int last) {
        ReaderPageView& view = pageView();
        const ReaderMeasuredPage& shown = (*view.content().pages)[std::size_t(view.content().pageIndex)];
        const ReaderPageGeometry geometry = readerPageGeometry(view.content().style, shown, QSizeF(view.size()));
        int seen = 0;
        for (std::size_t index = 0; index < shown.lines.size(); ++index) {
            const ReaderLineEntry& line = shown.lines[index];
            // The first condition short-circuits, so seen counts only lines of the wanted
            // paragraph: for lineOfParagraph 2 it passes over two of them and stops at the third.
            if (line.paragraphIndex != paragraph || seen++ != lineOfParagraph) continue;
            const QTextLine textLine = line.layout->lineAt(line.lineNumber);
            const double y = geometry.lineTops[index] + 10;
            // The halves cancel out and leave x1 + 1, one pixel right of the character's left
            // edge, so the nearest cursor position is the one before that character.
            const auto xOf = [&](int character) {
                const double x1 = textLine.cursorToX(line.layoutStart + character);
                const double x2 = textLine.cursorToX(line.layoutStart + character + 1);
                return int(geometry.body.left() + (x1 + x2) / 2 - (x2 - x1) / 2 + 1);
            };
            // Both source offsets share one origin, so their difference is the line's place in its
            // paragraph. Adding first gives the offset the stored anchor should have.
            dragStart = line.sourceStart + first - line.paragraphSourceStart;
            QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(xOf(first), int(y)));
            // Ending just inside the character after last makes last part of the selection: 2 to 5
            // selects four characters.
            QTest::mouseMove(&view, QPoint(xOf(last + 1), int(y)));
            QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(xOf(last + 1), int(y)));
            return;
        }
        QFAIL("no such line on the page");
    }

    // Null when no panel is open and also when the open one holds no composer, so tests can poll
    // it.
    ReaderAnnotationComposerSheet* composer() const {
        app::AppPanelLayer* shown = layer();
        return shown ? shown->findChild<ReaderAnnotationComposerSheet*>() : nullptr;
    }

    // Declaration order matters: the directory must exist before the database puts its file there,
    // and destruction in reverse takes the window down before the store, the database and the
    // directory.
    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<DatabaseReaderLocalStateRepository> store = std::make_shared<DatabaseReaderLocalStateRepository>(db);
    QWidget window;
    // Created with the window as its parent, which deletes it.
    ReaderPage* page = nullptr;
    qint64 dragStart = 0;
};

}  // namespace readermarkingtest

using namespace readermarkingtest;

class ReaderPageMarkingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { quillory::test::applyProductLook(); }

    // The whole road: a selection on a paragraph's third line, its toolbar,
    // a highlight, a note and a foreshadowing underline through the reader's
    // composer, each stored with offsets in the paragraph.
    void selectionsBecomeMarksOnThePage() {
        MarkingReader reader;
        reader.drag(1, 2, 2, 5);
        ReaderSelectionToolbar* toolbar = nullptr;
        QTRY_VERIFY((toolbar = reader.page->selectionToolbar()) != nullptr && toolbar->isVisible());
        QCOMPARE(toolbar->buttons().size(), 5);
        QVERIFY(!quillory::test::saveProductScreenshot(reader.window, u"reader_selection_toolbar"_qs).isEmpty());
        // Read before the click, because making the highlight clears the selection.
        const QString highlighted = reader.pageView().selectedText();
        QCOMPARE(highlighted.size(), 4);
        const qint64 highlightStart = reader.dragStart;
        // Two full lines come before the selection, so an offset wrongly counted from the line's
        // start would be far smaller.
        QVERIFY(highlightStart > 40);
        toolbar->findChild<QToolButton*>(u"reader-selection-highlight"_qs)->click();
        // The save is asynchronous, so wait for the controller before calling front() on the
        // stored list, which must not be empty.
        QTRY_COMPARE(reader.page->controller().annotations().size(), std::size_t(1));
        const ReaderAnnotationSnapshot highlight = reader.stored().front();
        QCOMPARE(highlight.type, ReaderAnnotationType::highlight);
        QCOMPARE(highlight.selectedText, highlighted);
        QCOMPARE(highlight.anchor.paragraphIndex, 1);
        QCOMPARE(highlight.anchor.selectionStart, highlightStart);
        QCOMPARE(highlight.anchor.selectionEnd, highlightStart + 4);
        // The phrase repeats every 31 characters, so a start of 44 would read the same as 13, 75
        // or 106. Only the comparison with dragStart above tells the occurrences apart.
        QCOMPARE(kLong.mid(highlightStart, 4), highlighted);
        QVERIFY(reader.pageView().selectedText().isEmpty());

        // A note: the reader's composer in its own labels, refusing spaces.
        reader.drag(1, 0, 0, 3);
        QTRY_VERIFY(reader.page->selectionToolbar() && reader.page->selectionToolbar()->isVisible());
        reader.page->selectionToolbar()->findChild<QToolButton*>(u"reader-selection-note"_qs)->click();
        ReaderAnnotationComposerSheet* composer = nullptr;
        QTRY_VERIFY((composer = reader.composer()) != nullptr);
        QStringList labels;
        for (QPushButton* segment : composer->segments()) labels << segment->text();
        QCOMPARE(labels, (QStringList{u"批注"_qs, u"灵感"_qs, u"伏笔"_qs}));
        QCOMPARE(composer->type(), ReaderAnnotationType::note);
        QVERIFY(composer->removeButton() == nullptr);
        QVERIFY(!quillory::test::saveProductScreenshot(reader.window, u"reader_annotation_composer"_qs).isEmpty());
        composer->field()->setPlainText(u"   "_qs);
        composer->save();
        QVERIFY(reader.composer() == composer);
        composer->field()->setPlainText(u"灯笼要在第九章回收"_qs);
        composer->save();
        QTRY_COMPARE(reader.page->controller().annotations().size(), std::size_t(2));

        // Foreshadowing saved without a text closes.
        reader.drag(2, 0, 0, 1);
        QTRY_VERIFY(reader.page->selectionToolbar() && reader.page->selectionToolbar()->isVisible());
        reader.page->selectionToolbar()->findChild<QToolButton*>(u"reader-selection-foreshadow"_qs)->click();
        QTRY_VERIFY((composer = reader.composer()) != nullptr);
        QCOMPARE(composer->type(), ReaderAnnotationType::underline);
        composer->save();
        QTRY_COMPARE(reader.page->controller().annotations().size(), std::size_t(3));
        QTRY_VERIFY(reader.layer() == nullptr);
        QStringList kinds;
        for (const ReaderAnnotationSnapshot& annotation : reader.stored()) {
            // A missing colour would leave nothing after the colon and fail the comparison.
            // Sorting then makes the result independent of the order in which the store lists the
            // marks.
            kinds << readerAnnotationTypeName(annotation.type) + u':' + annotation.highlightColor.value_or(QString());
        }
        kinds.sort();
        QCOMPARE(kinds, (QStringList{u"highlight:#F0C94A"_qs, u"note:#D97745"_qs, u"underline:#8B6AD9"_qs}));
        QVERIFY(!quillory::test::saveProductScreenshot(reader.window, u"reader_page_marks"_qs).isEmpty());
    }

    // An annotated run opens the composer with remove; the tap neither turns
    // the page nor toggles the bars. An edited highlight stays a highlight.
    void tappingAMarkEditsOrRemovesIt() {
        MarkingReader reader;
        reader.drag(1, 2, 2, 5);
        QTRY_VERIFY(reader.page->selectionToolbar() && reader.page->selectionToolbar()->isVisible());
        reader.page->selectionToolbar()->findChild<QToolButton*>(u"reader-selection-highlight"_qs)->click();
        QTRY_COMPARE(reader.page->controller().annotations().size(), std::size_t(1));
        const bool chrome = reader.page->controller().chromeVisible();
        const int rawPage = reader.page->contentView().pagedView().rawPage();
        // repaint() draws immediately where update() would only schedule it, so the new highlight
        // is painted before the tap.
        reader.pageView().repaint();
        ReaderPageView& view = reader.pageView();
        const ReaderMeasuredPage& shown = (*view.content().pages)[std::size_t(view.content().pageIndex)];
        const ReaderPageGeometry geometry = readerPageGeometry(view.content().style, shown, QSizeF(view.size()));
        int seen = 0;
        QPoint inside;
        for (std::size_t index = 0; index < shown.lines.size(); ++index) {
            const ReaderLineEntry& line = shown.lines[index];
            if (line.paragraphIndex != 1 || seen++ != 2) continue;
            const QTextLine textLine = line.layout->lineAt(line.lineNumber);
            // Character 3 lies within the highlighted 2 to 5, and two pixels past its left edge
            // keeps the point on it.
            inside = QPoint(int(geometry.body.left() + textLine.cursorToX(line.layoutStart + 3)) + 2,
                            int(geometry.lineTops[index] + 10));
        }
        QTest::mouseClick(&view, Qt::LeftButton, {}, inside);
        ReaderAnnotationComposerSheet* composer = nullptr;
        QTRY_VERIFY((composer = reader.composer()) != nullptr);
        QVERIFY(composer->removeButton() != nullptr);
        QCOMPARE(composer->type(), ReaderAnnotationType::highlight);
        composer->field()->setPlainText(u"亮处"_qs);
        composer->save();
        // Waits on the body because the list already held one annotation, so its size would not
        // show that the edit has arrived.
        QTRY_COMPARE(reader.page->controller().annotations().front().body, u"亮处"_qs);
        QCOMPARE(reader.stored().front().type, ReaderAnnotationType::highlight);
        QCOMPARE(reader.page->contentView().pagedView().rawPage(), rawPage);
        QCOMPARE(reader.page->controller().chromeVisible(), chrome);

        // The same point still hits the mark, since the page has not turned and the edit left the
        // anchor's text alone.
        QTest::mouseClick(&reader.pageView(), Qt::LeftButton, {}, inside);
        QTRY_VERIFY((composer = reader.composer()) != nullptr);
        composer->removeButton()->click();
        QTRY_VERIFY(reader.page->controller().annotations().empty());
        QVERIFY(reader.stored().empty());
    }

    // Spaces alone, or a selection over two paragraphs, are only copied.
    void someSelectionsGetNoToolbar() {
        MarkingReader reader;
        reader.drag(1, 0, 0, 3);
        QTRY_VERIFY(reader.page->selectionToolbar() != nullptr);
        // The selection is gone at once, while the toolbar's going is polled for.
        QTest::keyClick(&reader.pageView(), Qt::Key_Escape);
        QVERIFY(reader.pageView().selectedText().isEmpty());
        QTRY_VERIFY(reader.page->selectionToolbar() == nullptr);

        ReaderPageView& view = reader.pageView();
        const ReaderMeasuredPage& shown = (*view.content().pages)[std::size_t(view.content().pageIndex)];
        const ReaderPageGeometry geometry = readerPageGeometry(view.content().style, shown, QSizeF(view.size()));
        // From the first paragraph into the second.
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(int(geometry.body.left()) + 30, int(geometry.lineTops[0]) + 10));
        QTest::mouseMove(&view, QPoint(int(geometry.body.left()) + 30, int(geometry.lineTops[1]) + 10));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(int(geometry.body.left()) + 30, int(geometry.lineTops[1]) + 10));
        // The line break proves that the selection crossed into the next paragraph; without it the
        // absent toolbar would mean nothing.
        QVERIFY(reader.pageView().selectedText().contains(u'\n'));
        // A QTRY check would pass at its first look, as the toolbar is already absent. The wait
        // gives one that should not come the time to appear.
        QTest::qWait(50);
        QVERIFY(reader.page->selectionToolbar() == nullptr);
    }
};

// Q_OBJECT is used in a .cpp here, so the moc output has to be included below for the class to
// link.
QUILLORY_TEST_CLASS(ReaderPageMarkingTest)
#include "reading_marks_page_test.moc"

/*
 * Follows one highlight from the reader to the chapter editor. The mark is made through the reader
 * page's own toolbar and saved in the database, and the editor then has to list it, draw it and
 * select the same words when its row is tapped. Reader and editor share the workspace and database
 * but no state in memory, so the stored row is what links them. The test runs once with the stored
 * locator and once with it removed, which makes the editor find the text by paragraph and offsets.
 */
#include "test_registry.h"

#include "chapter_editor_page_fixture.h"

#include "features/chapter_page/presentation/reader_editor_drawer_panel.h"
#include "features/chapter_page/presentation/reader_editor_drawer_tabs.h"
#include "features/chapter_page/presentation/reader_editor_modal_drawer.h"
#include "features/reader/application/story_reader_content_source.h"
#include "features/reader/domain/reader_positions.h"
#include "features/reader/presentation/reader_content_view.h"
#include "features/reader/presentation/reader_page.h"
#include "features/reader/presentation/reader_paged_chapter_view.h"
#include "features/reader/presentation/reader_selection_toolbar.h"
#include "shared/cards/elided_label.h"
#include "shared/panels/shared_drawer_record_tile.h"

#include <QToolButton>

using namespace quillory;
using namespace quillory::chapter_page_test;

namespace readermarksineditortest {

// The marked word stands in the middle paragraph, index 1, so taking the wrong paragraph or
// ignoring the paragraph's start would select something else.
const QString kSharedMarkChapter = QStringLiteral(
    "城门外的风裹着细雪。\n\n夜色沉沉，长街尽头那间茶馆的灯笼一直亮着。\n\n天亮以后，雪停了。");
const QString kSharedMarkText = QStringLiteral("灯笼");

// The reader over the same work and database as the editor, with a store of its own.
struct WorkReader {
    // The window is a member and the page is its child, so destroying this struct closes the
    // reader and deletes the page; the page pointer does not own it.
    explicit WorkReader(EditorSpace& space, const QString& chapterId) {
        reader::ReaderPageInputs inputs;
        auto source = std::make_shared<reader::StoryReaderContentSource>(space.workspace, QStringLiteral("zh"));
        inputs.source = source;
        inputs.store = std::make_shared<reader::DatabaseReaderLocalStateRepository>(space.db);
        inputs.workId = QStringLiteral("w");
        inputs.chapterId = chapterId;
        // The callback captures the source by shared pointer, since it may run long after the
        // constructor has returned.
        inputs.loadChapterContent = [source](QString chapter, QString work) {
            return source->loadChapterContent(std::move(chapter), std::move(work));
        };
        window.resize(540, 720);
        page = new reader::ReaderPage(inputs, {}, &window);
        page->resize(540, 720);
        window.show();
    }

    // The painter's selection of the text in the paragraph, in chapter source offsets.
    reader::ReaderPageSelection selectionOf(qint64 paragraph, const QString& text) const {
        // The chapter's content must be resolved before this is called, because the pointer is
        // used unchecked; the test waits for the reading state first.
        const reader::ReaderResolvedChapterContent* resolved =
            page->controller().resolvedContent(page->controller().chapterIndex());
        const std::vector<qint64> starts = reader::resolveReaderParagraphSourceStarts(resolved->paragraphs);
        // The text must occur in the paragraph, as a result of -1 would shift the start unnoticed.
        // The marked word begins 14 characters into its paragraph and is 2 long, so the range runs
        // from the paragraph's start + 14 to + 16.
        const qint64 start = starts[std::size_t(paragraph)] + resolved->paragraphs[qsizetype(paragraph)].indexOf(text);
        return {.text = text, .sourceStart = start, .sourceEnd = start + text.size(), .paragraphIndex = paragraph};
    }

    QWidget window;
    reader::ReaderPage* page = nullptr;
};

}  // namespace readermarksineditortest

using namespace readermarksineditortest;

class ReaderMarksInEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A highlight made on the reader's page is listed by the editor's
    // annotations tab of its chapter and selects the same text there, by its
    // locator or, for a row stored without one, by its paragraph and offsets.
    void aReaderHighlightIsLocatedInTheEditor_data() {
        QTest::addColumn<bool>("keepLocator");
        QTest::newRow("by its locator") << true;
        QTest::newRow("by its paragraph") << false;
    }
    void aReaderHighlightIsLocatedInTheEditor() {
        QFETCH(bool, keepLocator);
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), kSharedMarkChapter);
        {
            // The reader lives only in this block. It is gone before the editor opens, so the
            // editor can learn of the mark from the database alone.
            WorkReader reader(fixture.space, id);
            QTRY_COMPARE_WITH_TIMEOUT(reader.page->controller().screenState(), reader::ReaderScreenState::reading, 5000);
            QTRY_VERIFY(reader.page->contentView().paginationSettled());
            // Sends the painter's signal directly instead of dragging the mouse, which keeps the
            // selection independent of fonts and line breaks. Pagination has to be settled first,
            // so that the current page view is the final one.
            Q_EMIT reader.page->contentView().pagedView().currentPageView().selectionFinished(
                reader.selectionOf(1, kSharedMarkText));
            reader::ReaderSelectionToolbar* toolbar = nullptr;
            // The pointer is fetched again on each try, because the toolbar may not exist yet on
            // the first.
            QTRY_VERIFY((toolbar = reader.page->selectionToolbar()) != nullptr && toolbar->isVisible());
            toolbar->findChild<QToolButton*>(QStringLiteral("reader-selection-highlight"))->click();
            QTRY_COMPARE(reader.page->controller().annotations().size(), std::size_t(1));
        }
        std::vector<reader::ReaderAnnotationSnapshot> stored = run(fixture.readerState->loadAnnotations("w"));
        QCOMPARE(int(stored.size()), 1);
        QVERIFY(stored.front().anchor.locator.has_value());
        // The reader has just stored a locator, so the second case takes it off and saves the row
        // under the same id. The paragraph and offsets stay as the reader wrote them.
        if (!keepLocator) {
            reader::ReaderAnnotationSnapshot bare = stored.front();
            bare.anchor.locator.reset();
            run(fixture.readerState->upsertAnnotation(bare));
        }

        chapter_page::LibraryChapterEditorPageArguments arguments = fixture.arguments(id);
        arguments.desktopMode = false;
        fixture.open(arguments);
        QVERIFY(fixture.waitForEditor());
        // The body draws it on its paragraph.
        QTRY_COMPARE(int(fixture.page->chapterAnnotations().size()), 1);
        QCOMPARE(int(fixture.page->content()->body().readerAnnotations.size()), 1);

        fixture.page->openReaderEditorDrawer(chapter_page::kDrawerAnnotationsTab);
        QVERIFY(fixture.page->modalDrawer() != nullptr);
        auto* tab = fixture.page->modalDrawer()->findChild<chapter_page::ReaderEditorAnnotationsTab*>();
        QVERIFY(tab != nullptr);
        QTRY_VERIFY(!tab->isLoading());
        QCOMPARE(int(tab->annotations().size()), 1);
        QCOMPARE(tab->annotations().front().id, stored.front().id);
        const QList<panels::SharedDrawerRecordTile*> rows =
            tab->findChildren<panels::SharedDrawerRecordTile*>(QStringLiteral("reader-editor-annotation-row"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.front()->titleLabel()->text(), kSharedMarkText);
        // The open chapter's row, which locates rather than opens.
        QVERIFY(rows.front()->isSelected());

        QTest::mouseClick(rows.front(), Qt::LeftButton);
        QTRY_VERIFY(!fixture.page->modalDrawer());
        // The reveal after a tap is timed by the fixture's own clock, so the test has to move that
        // clock past the layout delay and the scroll.
        const qint64 revealMs = (chapter_page::ChapterEditorContentState::kRevealLayoutDelay +
                                 chapter_page::ChapterEditorContentState::kRevealScrollDuration).count();
        std::optional<editor::Selection> selection;
        // The comma expression advances the clock and reads the selection anew on each try; its
        // last part decides. Advancing just once could come too early, before the reveal has been
        // scheduled.
        QTRY_VERIFY((fixture.space.time.advance(revealMs), selection = fixture.editorState().selection(),
                     selection && !selection->isCollapsed()));
        QCOMPARE(selection->start.path, selection->end.path);
        const QString paragraph = fixture.editorState().document().nodeAt(selection->start.path).plainText();
        QCOMPARE(paragraph, QStringLiteral("夜色沉沉，长街尽头那间茶馆的灯笼一直亮着。"));
        // The offsets count from the start of the selected node, not of the chapter, so the words
        // are cut out of that paragraph's text.
        QCOMPARE(paragraph.mid(selection->start.offset, selection->end.offset - selection->start.offset), kSharedMarkText);
        // An empty list of locations shows that the tap stayed on this page and did not open the
        // chapter again.
        QCOMPARE(fixture.navigator.locations, QStringList());
    }
};

QUILLORY_TEST_CLASS(ReaderMarksInEditorTest)
#include "reader_marks_in_editor_test.moc"

/*
 * Drives a real editor page on top of the same store the reader uses, and checks that bookmarks
 * and annotations stay in step between the page, the drawer tabs and the store. A test usually
 * seeds the store or the story data first, opens the page on a chapter, acts through the page or a
 * tab, then reads the store back instead of trusting the page's own copy. Seeding has to come
 * before the opening, because that is when the page picks the records up. Work is asynchronous:
 * run() waits for a task to end, while the QTRY macros poll for effects that may land later.
 */
#include "test_registry.h"

#include "chapter_editor_page_fixture.h"

#include "features/chapter_page/domain/foreshadowing_marks.h"
#include "features/chapter_page/presentation/reader_editor_drawer_tabs.h"
#include "features/reader/presentation/reader_annotation_composer_sheet.h"
#include "features/story/data/story_repository.h"
#include "l10n/app_localizations.h"
#include "shared/cards/elided_label.h"
#include "shared/panels/shared_drawer_record_tile.h"

#include <QPushButton>

using namespace quillory;
using namespace quillory::chapter_page_test;
using chapter_page::LibraryChapterEditorPage;
using chapter_page::ReaderAnnotationEditResult;
using reader::ReaderAnnotationType;

namespace {

// Leaves the locator unset and takes an id that does not follow the page's own "w::chapter"
// pattern, so a test can tell a reader's bookmark from one the page made.
reader::ReaderBookmarkSnapshot readerBookmark(const QString& id, const QString& chapterId, qint64 createdAt) {
    return {.id = id, .workId = QStringLiteral("w"), .chapterId = chapterId,
            .chapterTitle = QStringLiteral("读者的书签"), .scrollOffset = 40, .createdAt = createdAt};
}

// The anchor covers characters 0 to 2 of the first paragraph, matching the selected text. Both
// times are 10, so a later edit stamped 99 shows which of the two it moved.
reader::ReaderAnnotationSnapshot storedAnnotation(const QString& id, const QString& chapterId, ReaderAnnotationType type,
                                                  std::optional<QString> colour = std::nullopt) {
    reader::ReaderAnnotationSnapshot annotation;
    annotation.id = id;
    annotation.workId = QStringLiteral("w");
    annotation.chapterId = chapterId;
    annotation.chapterTitle = QStringLiteral("第一章");
    annotation.anchor = {.chapterId = chapterId, .paragraphIndex = 0, .selectionStart = 0, .selectionEnd = 2};
    annotation.selectedText = QStringLiteral("他推");
    annotation.body = QStringLiteral("旧的");
    annotation.type = type;
    annotation.highlightColor = std::move(colour);
    annotation.createdAt = 10;
    annotation.updatedAt = 10;
    return annotation;
}

// Carries no colour and no body; the colour a test later finds in the store was therefore filled
// in on saving.
chapter_page::EditorReaderAnnotationDraft highlightDraft() {
    return {.type = ReaderAnnotationType::highlight,
            .selectedText = QStringLiteral("他推"),
            .anchor = {.chapterId = QStringLiteral("c"), .paragraphIndex = 0, .selectionStart = 0, .selectionEnd = 2}};
}

}  // namespace

class ChapterEditorReadingStateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- bookmarks

    void theBookmarkTogglesAndIsSharedWithTheReader() {
        // Each test builds its own space, so no bookmark or annotation carries over and the tests
        // can run in any order.
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("他推开门，雪已经积了很厚。"));
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.waitForEditor());
        QVERIFY(!fixture.page->isChapterBookmarked());

        // The toggle decides by the current state: with no bookmark on the chapter it adds one,
        // otherwise it removes.
        run(fixture.page->toggleChapterBookmark());
        QVERIFY(fixture.page->isChapterBookmarked());
        const std::vector<reader::ReaderBookmarkSnapshot> stored = run(fixture.readerState->loadBookmarks("w"));
        QCOMPARE(int(stored.size()), 1);
        // The id is made of the work and the chapter alone, with no time or counter in it, so the
        // page's bookmark of a chapter has the same id whenever it is made.
        QCOMPARE(stored.front().id, QStringLiteral("w::") + id);
        QCOMPARE(stored.front().chapterTitle, fixture.page->buildCurrentDisplayChapterTitle());
        // Where the editor stands, as the reader finds it again.
        QVERIFY(stored.front().locator.has_value());
        QCOMPARE(stored.front().locator->chapterId, id);
        QVERIFY(stored.front().locator->quote.startsWith(QStringLiteral("他推开门")));
        // Looks beneath the store at the settings table: the work's bookmarks sit in one row whose
        // key ends in the work id. Renaming that key would cut off bookmarks already saved.
        const std::vector<database::AppSettingsEntry> rows = run(fixture.space.db->selectRows<database::AppSettingsEntry>(
            QStringLiteral("WHERE key = ?"), database::sqlArgs(QStringLiteral("reader.bookmarks.w"))));
        QCOMPARE(int(rows.size()), 1);
        QTRY_VERIFY(fixture.toasts(app::ToastKind::Info).contains(l10n::AppLocalizations::of().writerBookmarkAdded()));

        run(fixture.page->toggleChapterBookmark());
        QVERIFY(!fixture.page->isChapterBookmarked());
        QVERIFY(run(fixture.readerState->loadBookmarks("w")).empty());
    }

    void theReadersOwnBookmarksOfTheChapterGoToo() {
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        const QString other = fixture.space.addChapter(QStringLiteral("二"), QStringLiteral("承"));
        // Two bookmarks on the open chapter and one elsewhere, none with the page's own id.
        // Removal must therefore match on the chapter; matching on "w::chapter" would leave both
        // of the reader's behind.
        run(fixture.readerState->upsertBookmark(readerBookmark(QStringLiteral("reader-1"), id, 5)));
        run(fixture.readerState->upsertBookmark(readerBookmark(QStringLiteral("reader-2"), id, 6)));
        run(fixture.readerState->upsertBookmark(readerBookmark(QStringLiteral("elsewhere"), other, 7)));
        fixture.open(fixture.arguments(id));
        QTRY_VERIFY(fixture.page->isChapterBookmarked());
        // The page holds the bookmarks of the whole work, 3 here, though only 2 belong to its
        // chapter. Code that wants the chapter's own has to filter.
        QCOMPARE(int(fixture.page->readerBookmarks().size()), 3);

        // The page already counts as bookmarked through the reader's records, so this one toggle
        // removes instead of adding: 3 stored, 2 of this chapter go, 1 is left.
        run(fixture.page->toggleChapterBookmark());
        const std::vector<reader::ReaderBookmarkSnapshot> left = run(fixture.readerState->loadBookmarks("w"));
        QCOMPARE(int(left.size()), 1);
        QCOMPARE(left.front().id, QStringLiteral("elsewhere"));
        QVERIFY(!fixture.page->isChapterBookmarked());
    }

    void theBookmarksTabListsTheWork() {
        PageSpace fixture;
        run(fixture.readerState->upsertBookmark(readerBookmark(QStringLiteral("here"), QStringLiteral("c1"), 5)));
        run(fixture.readerState->upsertBookmark(readerBookmark(QStringLiteral("there"), QStringLiteral("c2"), 9)));
        QStringList calls;
        // The callbacks write into one list, so the order of the calls can be checked as well as
        // the calls themselves. The list is declared before the tab and so outlives the callbacks
        // that refer to it.
        chapter_page::ReaderEditorBookmarksTab tab({.store = fixture.readerState,
                                               .workId = QStringLiteral("w"),
                                               .chapterId = QStringLiteral("c1"),
                                               .colors = {Qt::black, Qt::gray, Qt::blue},
                                               .revealBookmark = [&](auto b) { calls << "reveal:" + b.id; },
                                               .openBookmarkChapter = [&](auto b) { calls << "open:" + b.id; },
                                               .closeDrawerIfNeeded = [&] { calls << "close"; }});
        // The tab loads its records by itself after construction, so the rows can be looked up
        // only once both are in.
        QTRY_VERIFY(tab.isLoaded() && tab.bookmarks().size() == 2);
        const QList<panels::SharedDrawerRecordTile*> rows = tab.findChildren<panels::SharedDrawerRecordTile*>(
            QStringLiteral("reader-editor-bookmark-row"));
        QCOMPARE(rows.size(), 2);
        // Newest first; the open chapter's row is the selected one.
        QVERIFY(!rows[0]->isSelected());
        // Created at 5 against 9 for the other one, so the open chapter's bookmark comes second.
        QVERIFY(rows[1]->isSelected());
        QCOMPARE(rows[1]->metaLabel()->text(), chapter_page::readerEditorRecordDate(5));
        tab.show();
        QTest::mouseClick(rows[1], Qt::LeftButton);
        QTest::mouseClick(rows[0], Qt::LeftButton);
        // The open chapter's row closes the drawer first and then reveals the place. The other
        // chapter's row only asks for that chapter to be opened and does not call the close hook.
        QCOMPARE(calls, (QStringList{"close", "reveal:here", "open:there"}));
    }

    // ---- annotations

    void aHighlightFromTheEditorIsStored() {
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("他推开门。"));
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.waitForEditor());
        run(fixture.page->saveReaderAnnotationDraft(highlightDraft()));
        // Two in one millisecond still get ids of their own.
        run(fixture.page->saveReaderAnnotationDraft(highlightDraft()));
        const std::vector<reader::ReaderAnnotationSnapshot> stored = run(fixture.readerState->loadAnnotations("w"));
        QCOMPARE(int(stored.size()), 2);
        QVERIFY(stored[0].id != stored[1].id);
        // The chapter id is followed by a dash and a further part, and it is that last part which
        // has to differ between two saves.
        QVERIFY(stored[0].id.startsWith(QStringLiteral("editor-annotation-") + id + u'-'));
        QCOMPARE(stored[0].highlightColor, std::optional<QString>(QStringLiteral("#FFF1A8")));
        // The page's own list has to follow the store without being reopened, and begin with the
        // same record.
        QCOMPARE(int(fixture.page->chapterAnnotations().size()), 2);
        QCOMPARE(fixture.page->chapterAnnotations().front().id, stored[0].id);
    }

    // The types travel as int and are cast back in the test body. An empty optional means that no
    // colour is stored.
    void anEditKeepsOrSetsTheHighlightColour_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<int>("to");
        QTest::addColumn<std::optional<QString>>("expected");
        const auto none = std::optional<QString>();
        const auto yellow = std::optional<QString>(QStringLiteral("#FFF1A8"));
        const auto own = std::optional<QString>(QStringLiteral("#AA3300"));
        QTest::newRow("highlight into note clears") << int(ReaderAnnotationType::highlight) << yellow
                                                    << int(ReaderAnnotationType::note) << none;
        QTest::newRow("note into highlight sets") << int(ReaderAnnotationType::note) << none
                                                  << int(ReaderAnnotationType::highlight) << yellow;
        // A colour other than the default survives an edit that keeps the type, so the default
        // only fills a colour that is missing and does not overwrite one that is there.
        QTest::newRow("own colour stays") << int(ReaderAnnotationType::highlight) << own
                                          << int(ReaderAnnotationType::highlight) << own;
    }
    void anEditKeepsOrSetsTheHighlightColour() {
        QFETCH(int, from);
        QFETCH(std::optional<QString>, stored);
        QFETCH(int, to);
        QFETCH(std::optional<QString>, expected);
        const reader::ReaderAnnotationSnapshot before =
            storedAnnotation(QStringLiteral("a"), QStringLiteral("c"), ReaderAnnotationType(from), stored);
        // Works on plain values without a page. The last argument is the time of the edit: it
        // becomes updatedAt, while createdAt stays at 10 and the anchor is carried over unchanged.
        const reader::ReaderAnnotationSnapshot after = LibraryChapterEditorPage::copyReaderAnnotationWithEditResult(
            before, {.action = ReaderAnnotationEditResult::Action::save, .type = ReaderAnnotationType(to),
                     .text = QStringLiteral("新的")},
            99);
        QCOMPARE(after.highlightColor, expected);
        QCOMPARE(after.body, QStringLiteral("新的"));
        QCOMPARE(after.updatedAt, 99);
        QCOMPARE(after.createdAt, before.createdAt);
        QCOMPARE(after.anchor, before.anchor);
    }

    void deletingFromTheDrawerRemovesTheDecorationToo() {
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("他推开门。"));
        run(fixture.readerState->upsertAnnotation(storedAnnotation(QStringLiteral("a1"), id, ReaderAnnotationType::note)));
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.waitForEditor());
        QTRY_COMPARE(int(fixture.page->chapterAnnotations().size()), 1);
        // The body draws them on its paragraphs.
        QCOMPARE(int(fixture.page->content()->body().readerAnnotations.size()), 1);

        // The callback below may run after the page is gone; a QPointer turns null then, where a
        // plain pointer would dangle.
        const QPointer<LibraryChapterEditorPage> page = fixture.page;
        auto* tab = new chapter_page::ReaderEditorAnnotationsTab(
            {.store = fixture.readerState,
             .workId = QStringLiteral("w"),
             .chapterId = id,
             .colors = {Qt::black, Qt::gray, Qt::blue},
             .editAnnotation = [page](reader::ReaderAnnotationSnapshot annotation) {
                 return editOnPage(page, std::move(annotation));
             }},
            &fixture.window);
        QTRY_COMPARE(int(tab->annotations().size()), 1);
        // The task is kept and not waited for here, since it ends only when the composer is
        // answered. Waiting now would block before the click that answers it.
        QCoro::Task<void> editing = tab->editAnnotation(tab->annotations().front());
        QPushButton* remove = nullptr;
        // The macro evaluates its condition again on every poll, so the assignment inside it
        // repeats the search until the composer has been built and its button is visible.
        QTRY_VERIFY((remove = fixture.window.findChild<QPushButton*>(
                         QString(reader::kReaderAnnotationComposerRemoveName))) != nullptr &&
                    remove->isVisible());
        remove->click();
        QTRY_VERIFY(editing.isReady());
        // The removal has to reach four places: the tab's list, the page's list, the body that
        // draws the decoration, and the store.
        QTRY_VERIFY(!tab->isLoading() && tab->annotations().empty());
        QVERIFY(fixture.page->chapterAnnotations().empty());
        QVERIFY(fixture.page->content()->body().readerAnnotations.empty());
        QVERIFY(run(fixture.readerState->loadAnnotations("w")).empty());
    }

    void foreshadowingMarksJoinTheChaptersAnnotations() {
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("他推开门。"));
        story::ForeshadowingDraft draft;
        draft.workId = QStringLiteral("w");
        draft.description = QStringLiteral("门后的人");
        // The range 0 to 2 of the first paragraph is exactly the excerpt, so the mark has real
        // text to sit on.
        draft.plant = {.chapterId = id, .paragraphIndex = 0, .startOffset = 0, .endOffset = 2,
                       .excerpt = QStringLiteral("他推")};
        run(fixture.space.story->foreshadowings().createForeshadowingBlock(draft));
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.waitForEditor());
        // Nothing was put in the reader's store, so the one annotation here comes from the story
        // data. The page merges both sources into a single list.
        QTRY_COMPARE(int(fixture.page->chapterAnnotations().size()), 1);
        const reader::ReaderAnnotationSnapshot mark = fixture.page->chapterAnnotations().front();
        // The id is what tells a mark from a stored annotation once both are in the same list.
        QVERIFY(chapter_page::isForeshadowingMarkId(mark.id));
        // Reloading never doubles them.
        run(fixture.page->loadReaderAnnotations());
        QCOMPARE(int(fixture.page->chapterAnnotations().size()), 1);

        // A tap on the mark says what it marks and opens nothing.
        run(fixture.page->openReaderAnnotationEditorFromText(mark));
        QTRY_VERIFY(fixture.toasts(app::ToastKind::Info).contains(mark.body));
        QVERIFY(mark.body.startsWith(QStringLiteral("伏笔：")));
        // An ordinary annotation would open the composer here; a mark is no reader record that
        // could be edited there.
        QVERIFY(!fixture.openPanel());
    }

private:
    // Both arguments are taken by value, so they live in the coroutine's own frame and outlast the
    // callback that started it.
    static QCoro::Task<void> editOnPage(QPointer<LibraryChapterEditorPage> page,
                                        reader::ReaderAnnotationSnapshot annotation) {
        if (!page) co_return;
        QCoro::Task<std::optional<ReaderAnnotationEditResult>> asking = page->showSharedAnnotationComposer(annotation);
        const std::optional<ReaderAnnotationEditResult> result = co_await asking;
        // The page may have been destroyed while the composer was open, so the pointer is checked
        // again after the wait. An empty result is a cancelled composer and leaves the annotation
        // as it was.
        if (!page || !result) co_return;
        // The annotation is moved only now, after the composer that was given it has finished.
        QCoro::Task<void> applying = page->applyReaderAnnotationEditResult(std::move(annotation), *result);
        co_await applying;
    }
};

// Puts the class on the list of tests to run. The moc include after it is needed because a class
// with Q_OBJECT is declared in a .cpp file.
QUILLORY_TEST_CLASS(ChapterEditorReadingStateTest)
#include "chapter_editor_reading_state_test.moc"

/*
 * Tests bookmarks and annotations at the level of the page controller, without any widgets. A
 * fixture joins a controller, the marks object under test and a repository on a temporary
 * database, with a hand-set clock, a fixed book and a composer that gives prepared answers. Each
 * test waits until the controller is reading, passes in a selection or a toggle, runs the returned
 * coroutine to its end and then compares the repository with the controller. The last test also
 * follows a stored annotation into the span builder and the navigation lookup.
 */
#include "test_registry.h"

#include "core/clock.h"
#include "core/restartable_timer.h"
#include "data/database/app_database.h"
#include "features/reader/application/reader_content_source.h"
#include "features/reader/application/reader_page_controller.h"
#include "features/reader/application/reader_page_marks.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/domain/reader_annotation_index.h"
#include "features/reader/domain/reader_paragraph_spans.h"
#include "features/reader/domain/reader_positions.h"
#include "held_database.h"
#include "task_runner.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::reader;
using quillory::test::run;

namespace readermarkstest {

// One object serves as both clock and timer factory. Time stands still until a test changes now,
// so timestamps and the ids built from them can be compared exactly.
class MarksTime final : public Clock, public RestartableTimerFactory {
public:
    class Timer final : public RestartableTimer {
    public:
        void start(std::chrono::milliseconds) override { active_ = true; }
        void stop() override { active_ = false; }
        bool isActive() const override { return active_; }

    private:
        bool active_ = false;
    };
    qint64 nowMs() const override { return now; }
    // The callback is dropped, so a timer made here only remembers whether it is active and never
    // fires. Work the controller leaves to a timer will not run by itself.
    std::unique_ptr<RestartableTimer> create(QObject*, std::function<void()>) override {
        return std::make_unique<Timer>();
    }
    qint64 now = 1'700'000'000'000;
};

// Chapters "c7" (three paragraphs, the second long) and "c8"; "c9" is empty.
class MarksSource final : public ReaderContentSource {
public:
    QCoro::Task<ReaderBookSnapshot> loadBook(QString initialChapterId, QString workId) override {
        ReaderBookSnapshot book;
        book.workId = workId;
        book.title = QStringLiteral("雪夜");
        book.initialChapterId = initialChapterId;
        // Copied when the book is loaded, so the fixture has to set the mode before it starts the
        // controller.
        book.accessMode = accessMode;
        const QStringList ids{QStringLiteral("c7"), QStringLiteral("c8"), QStringLiteral("c9")};
        for (const QString& id : ids) {
            ReaderChapterSnapshot chapter;
            chapter.id = id;
            // mid(1) cuts the "c", so "c7" becomes the title "第7章 雨". The display title below
            // differs on purpose from it, which lets a test see which of the two a mark stores.
            chapter.title = QStringLiteral("第%1章 雨").arg(id.mid(1));
            chapter.displayTitle = QStringLiteral("显示 ") + id;
            // The empty chapter still counts as loaded, so it stands for a chapter without text
            // and not for one yet to be fetched.
            chapter.content = id == u"c9" ? QString() : chapterText();
            chapter.contentLoaded = true;
            book.chapters.push_back(chapter);
        }
        co_return book;
    }

    static QString chapterText() {
        // In the last paragraph "灯笼" stands at offsets 2 to 4, the numbers that appear in the
        // highlight's id below.
        return QStringLiteral("开头一段。\n\n") + longParagraph() + QStringLiteral("\n\n末尾灯笼又亮了。");
    }
    // The same phrase on every line of a long paragraph, "灯笼" once more at its end.
    static QString longParagraph() { return QStringLiteral("风吹过长街，").repeated(20) + QStringLiteral("灯笼"); }

    // Read by loadBook at the time of loading; a later change does not reach a book already handed
    // out.
    ReaderAccessMode accessMode = ReaderAccessMode::authoring;
};

// What the composer was asked and what it answers.
struct ScriptedComposer {
    std::vector<ReaderAnnotationComposerRequest> requests;
    // No value means that the user cancelled. The answer is not used up by a request, so it holds
    // until a test replaces it.
    std::optional<ReaderAnnotationDraft> answer;

    // The returned function captures this object by pointer, so the composer must outlive the
    // marks that call it.
    ReaderPageMarks::Composer function() {
        return [this](ReaderAnnotationComposerRequest request) -> QCoro::Task<std::optional<ReaderAnnotationDraft>> {
            // Recorded before the answer is given, so a cancelled request is counted too.
            requests.push_back(request);
            std::optional<ReaderAnnotationDraft> draft = answer;
            co_return draft;
        };
    }
};

// Wires the parts together and starts loading, but does not wait: a test must see ready() before
// it uses the content or the marks.
struct MarksFixture {
    explicit MarksFixture(ReaderAccessMode mode = ReaderAccessMode::authoring, QString chapterId = QStringLiteral("c7")) {
        source->accessMode = mode;
        ReaderPageInputs inputs;
        inputs.source = source;
        inputs.store = store;
        inputs.workId = QStringLiteral("w1");
        inputs.chapterId = std::move(chapterId);
        ReaderPageServices services;
        // The controller gets bare pointers to the fixture's own time object, which is declared
        // earlier and so outlives it.
        services.clock = &time;
        services.timers = &time;
        controller = std::make_unique<ReaderPageController>(std::move(inputs), services);
        controller->start();
        marks = std::make_unique<ReaderPageMarks>(*controller, composer.function());
    }

    bool ready() const { return controller->screenState() == ReaderScreenState::reading; }
    std::vector<ReaderAnnotationSnapshot> stored() { return run(store->loadAnnotations(QStringLiteral("w1"))); }
    std::vector<ReaderBookmarkSnapshot> bookmarks() { return run(store->loadBookmarks(QStringLiteral("w1"))); }

    // A selection of `quote`'s occurrence in the paragraph, from the given offset on.
    ReaderSelectionAction select(const QString& action, qint64 paragraph, qint64 from, const QString& quote) {
        // Needs a finished load, since the result is used without a null check.
        const ReaderResolvedChapterContent* resolved = controller->resolvedContent(controller->chapterIndex());
        const std::vector<qint64> starts = resolveReaderParagraphSourceStarts(resolved->paragraphs);
        // The quote must occur at or after from; otherwise indexOf gives -1 and the selection
        // makes no sense.
        const qint64 start = resolved->paragraphs[qsizetype(paragraph)].indexOf(quote, from);
        // Start and end count from the paragraph and the end is exclusive, while the paragraph's
        // own start in the chapter travels separately. "灯笼" in paragraph 2 gives 2 and 4.
        return {action, paragraph, starts[std::size_t(paragraph)], quote, start, start + quote.size()};
    }

    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    MarksTime time;
    // The store shares the fixture's clock, so nothing in a test depends on real time.
    std::shared_ptr<DatabaseReaderLocalStateRepository> store = std::make_shared<DatabaseReaderLocalStateRepository>(db, time);
    std::shared_ptr<MarksSource> source = std::make_shared<MarksSource>();
    ScriptedComposer composer;
    std::unique_ptr<ReaderPageController> controller;
    // Holds a reference to the controller, so it is declared after it and destroyed before it.
    std::unique_ptr<ReaderPageMarks> marks;
};

// Keeps the order of the list, so comparing the ids checks the sorting as well.
QStringList bookmarkIds(const std::vector<ReaderBookmarkSnapshot>& bookmarks) {
    QStringList list;
    for (const ReaderBookmarkSnapshot& bookmark : bookmarks) list << bookmark.id;
    return list;
}

}  // namespace readermarkstest

using namespace readermarkstest;

class ReaderPageMarksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bookmarksToggleOnePerChapter() {
        MarksFixture fixture;
        QTRY_VERIFY(fixture.ready());
        // The id is made of work and chapter alone, which is why a chapter can have only one
        // bookmark and a second toggle finds the first one.
        QCOMPARE(buildReaderBookmarkId(u"w1"_qs, u"c7"_qs), u"w1::c7"_qs);
        run(fixture.marks->toggleBookmark());
        QCOMPARE(bookmarkIds(fixture.bookmarks()), QStringList{u"w1::c7"_qs});
        QVERIFY(fixture.controller->chapterBookmarked());
        const ReaderBookmarkSnapshot made = fixture.bookmarks().front();
        // The chapter's title is stored, not its display title.
        QCOMPARE(made.chapterTitle, u"第7章 雨"_qs);
        QCOMPARE(made.createdAt, fixture.time.now);
        QVERIFY(made.locator.has_value());
        run(fixture.marks->toggleBookmark());
        QVERIFY(fixture.bookmarks().empty());
        QVERIFY(!fixture.controller->chapterBookmarked());

        run(fixture.marks->toggleBookmark());
        fixture.controller->goToChapter(1);
        // Moves time on so that the two bookmarks differ in age. The newer one, for "c8", must
        // then come first in both the store and the controller.
        fixture.time.now += 10;
        run(fixture.marks->toggleBookmark());
        QCOMPARE(bookmarkIds(fixture.bookmarks()), (QStringList{u"w1::c8"_qs, u"w1::c7"_qs}));
        QCOMPARE(bookmarkIds(fixture.controller->bookmarks()), (QStringList{u"w1::c8"_qs, u"w1::c7"_qs}));
    }

    // The page also drops a second toggle while the first one runs.
    void aSecondToggleWhileOneRunsIsIgnored() {
        MarksFixture fixture;
        QTRY_VERIFY(fixture.ready());
        // The first toggle's write waits behind the held database, so it is still
        // running when the second comes, however fast the database is.
        quillory::test::HeldDatabase held(*fixture.db);
        // A QCoro task starts running when it is called, so the toggle is already under way on
        // return. The task is kept so that its end can be awaited after the release.
        QCoro::Task<void> first = fixture.marks->toggleBookmark();
        QVERIFY(fixture.marks->togglingBookmark());
        QCoro::Task<void> second = fixture.marks->toggleBookmark();
        // Must come before the runs below, as the first toggle cannot finish while the database is
        // held.
        held.release();
        run(std::move(first));
        run(std::move(second));
        // Had the second toggle merely waited its turn, it would have removed the bookmark again
        // and left the list empty.
        QCOMPARE(bookmarkIds(fixture.bookmarks()), QStringList{u"w1::c7"_qs});
        QVERIFY(!fixture.marks->togglingBookmark());
    }

    void anEmptyChaptersBookmarkHasNoLocator() {
        MarksFixture fixture(ReaderAccessMode::authoring, u"c9"_qs);
        QTRY_VERIFY(fixture.ready());
        // With no text to point at, the bookmark keeps the reported position: the 3 given here
        // comes back as the scroll offset.
        fixture.controller->reportPage(0, 1, 3);
        run(fixture.marks->toggleBookmark());
        const std::vector<ReaderBookmarkSnapshot> stored = fixture.bookmarks();
        QCOMPARE(stored.size(), std::size_t(1));
        QCOMPARE(stored.front().locator, std::nullopt);
        QCOMPARE(stored.front().scrollOffset, 3.0);
    }

    void aHighlightIsStoredAtOnceAndACancelledNoteStoresNothing() {
        MarksFixture fixture;
        QTRY_VERIFY(fixture.ready());
        // Hides the bars whatever their initial state, so that finding them visible after the
        // highlight shows that storing it brought them back.
        if (fixture.controller->chromeVisible()) fixture.controller->toggleChrome();
        QVERIFY(!fixture.controller->chromeVisible());
        run(fixture.marks->handleSelection(fixture.select(u"highlight"_qs, 2, 0, u"灯笼"_qs)));
        QVERIFY(fixture.composer.requests.empty());
        std::vector<ReaderAnnotationSnapshot> stored = fixture.stored();
        QCOMPARE(stored.size(), std::size_t(1));
        const ReaderAnnotationSnapshot& highlight = stored.front();
        // The id spells out work, chapter, paragraph, the selected range, a letter and the
        // creation time. The letter is h for a direct highlight and n for an annotation from the
        // composer.
        QCOMPARE(highlight.id, QStringLiteral("w1::c7::p2::s2-4::h::%1").arg(fixture.time.now));
        QCOMPARE(highlight.type, ReaderAnnotationType::highlight);
        QCOMPARE(highlight.highlightColor, std::optional<QString>(u"#F0C94A"_qs));
        QCOMPARE(highlight.body, QString());
        QCOMPARE(highlight.chapterTitle, u"第7章 雨"_qs);
        QCOMPARE(highlight.createdAt, highlight.updatedAt);
        // This stays 0 although the selection starts at 2; the place in the paragraph is kept in
        // the anchor's selection offsets.
        QCOMPARE(highlight.anchor.textOffset, 0);
        QCOMPARE(highlight.anchor.locator->quote, u"灯笼"_qs);
        QCOMPARE(fixture.controller->annotations().size(), std::size_t(1));
        QVERIFY(fixture.controller->chromeVisible());

        fixture.composer.answer.reset();
        run(fixture.marks->handleSelection(fixture.select(u"annotate"_qs, 0, 0, u"开头"_qs)));
        QCOMPARE(fixture.composer.requests.size(), std::size_t(1));
        QCOMPARE(fixture.composer.requests.front().initialType, ReaderAnnotationType::note);
        // There is no stored annotation behind a new note, so the composer must not offer to
        // delete one.
        QVERIFY(!fixture.composer.requests.front().allowDelete);
        QCOMPARE(fixture.stored().size(), std::size_t(1));
    }

    void composedAnnotationsTakeTheirTypesColour_data() {
        QTest::addColumn<QString>("action");
        // The type the composer is opened with, as opposed to the type it answers with in the next
        // column.
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("colour");
        QTest::newRow("foreshadow gives an underline") << u"foreshadow"_qs << int(ReaderAnnotationType::underline)
                                                      << int(ReaderAnnotationType::underline) << u"#8B6AD9"_qs;
        QTest::newRow("thought") << u"thought"_qs << int(ReaderAnnotationType::thought)
                                 << int(ReaderAnnotationType::thought) << u"#4F8F6F"_qs;
        // The only row where the two types differ. A colour picked by the action would give the
        // note's #D97745 here.
        QTest::newRow("a note chosen as a thought takes the thought's colour")
            << u"annotate"_qs << int(ReaderAnnotationType::note) << int(ReaderAnnotationType::thought) << u"#4F8F6F"_qs;
    }
    void composedAnnotationsTakeTheirTypesColour() {
        QFETCH(QString, action);
        QFETCH(int, asked);
        QFETCH(int, chosen);
        QFETCH(QString, colour);
        MarksFixture fixture;
        QTRY_VERIFY(fixture.ready());
        // The spaces around the body must be trimmed before it is stored. The leading false means
        // that the draft is not a deletion.
        fixture.composer.answer = ReaderAnnotationDraft{false, ReaderAnnotationType(chosen), u"  伏线  "_qs};
        run(fixture.marks->handleSelection(fixture.select(action, 2, 0, u"灯笼"_qs)));
        QCOMPARE(int(fixture.composer.requests.front().initialType), asked);
        const std::vector<ReaderAnnotationSnapshot> stored = fixture.stored();
        QCOMPARE(stored.size(), std::size_t(1));
        QCOMPARE(int(stored.front().type), chosen);
        QCOMPARE(stored.front().highlightColor, std::optional<QString>(colour));
        QCOMPARE(stored.front().body, u"伏线"_qs);
        QVERIFY(stored.front().id.contains(u"::n::"_qs));
    }

    void aNoteEditedIntoAnUnderlineKeepsItsColourAndCreation() {
        MarksFixture fixture;
        QTRY_VERIFY(fixture.ready());
        fixture.composer.answer = ReaderAnnotationDraft{false, ReaderAnnotationType::note, u"记下"_qs};
        run(fixture.marks->handleSelection(fixture.select(u"annotate"_qs, 2, 0, u"灯笼"_qs)));
        const ReaderAnnotationSnapshot note = fixture.stored().front();
        // Separates the time of the edit from that of the creation, so a createdAt overwritten by
        // mistake would show.
        fixture.time.now += 5000;
        fixture.composer.answer = ReaderAnnotationDraft{false, ReaderAnnotationType::underline, u"改成伏笔 "_qs};
        run(fixture.marks->openAnnotationEditor(note));
        QVERIFY(fixture.composer.requests.back().allowDelete);
        QCOMPARE(fixture.composer.requests.back().initialBody, std::optional<QString>(u"记下"_qs));
        const std::vector<ReaderAnnotationSnapshot> stored = fixture.stored();
        QCOMPARE(stored.size(), std::size_t(1));
        QCOMPARE(stored.front().id, note.id);
        QCOMPARE(stored.front().type, ReaderAnnotationType::underline);
        // A new underline would get #8B6AD9, but an edit changes the type and keeps the colour the
        // note was made with.
        QCOMPARE(stored.front().highlightColor, std::optional<QString>(u"#D97745"_qs));
        QCOMPARE(stored.front().createdAt, note.createdAt);
        QCOMPARE(stored.front().updatedAt, fixture.time.now);
        QCOMPARE(stored.front().body, u"改成伏笔"_qs);
        QVERIFY(stored.front().anchor == note.anchor);

        // The first field asks for deletion, so the type and the empty body of this draft do not
        // matter.
        fixture.composer.answer = ReaderAnnotationDraft{true, ReaderAnnotationType::note, QString()};
        run(fixture.marks->openAnnotationEditor(stored.front()));
        QVERIFY(fixture.stored().empty());
        QVERIFY(fixture.controller->annotations().empty());
    }

    void aPublishedPreviewMakesNoAnnotations() {
        MarksFixture fixture(ReaderAccessMode::publishedPreview);
        QTRY_VERIFY(fixture.ready());
        // A usable answer is ready, so an empty store cannot be put down to a cancelled composer.
        fixture.composer.answer = ReaderAnnotationDraft{false, ReaderAnnotationType::note, u"x"_qs};
        for (const QString& action : {u"highlight"_qs, u"annotate"_qs, u"thought"_qs, u"foreshadow"_qs, u"comment"_qs}) {
            run(fixture.marks->handleSelection(fixture.select(action, 2, 0, u"灯笼"_qs)));
        }
        ReaderAnnotationSnapshot annotation;
        annotation.id = u"a"_qs;
        // The editor has to refuse before it asks the composer, which the empty request list below
        // confirms.
        run(fixture.marks->openAnnotationEditor(annotation));
        QVERIFY(fixture.composer.requests.empty());
        QVERIFY(fixture.stored().empty());
        // Bookmarks belong to every book.
        run(fixture.marks->toggleBookmark());
        QCOMPARE(fixture.bookmarks().size(), std::size_t(1));
    }

    // A selection on a later line of a paragraph stores offsets in the
    // paragraph; without its locator the annotation still marks that text
    // on its line and leads to it.
    void aSelectionDeepInAParagraphStoresParagraphOffsets() {
        MarksFixture fixture;
        QTRY_VERIFY(fixture.ready());
        const QString paragraph = MarksSource::longParagraph();
        // Twenty phrases of six characters come first, so at is 120 and the selection runs from
        // 120 to 122.
        const qint64 at = paragraph.indexOf(u"灯笼"_qs);
        run(fixture.marks->handleSelection(fixture.select(u"highlight"_qs, 1, 0, u"灯笼"_qs)));
        ReaderAnnotationSnapshot stored = fixture.stored().front();
        QCOMPARE(stored.anchor.selectionStart, at);
        QCOMPARE(stored.anchor.selectionEnd, at + 2);
        QVERIFY(stored.id.contains(QStringLiteral("::p1::s%1-%2::").arg(at).arg(at + 2)));
        const ReaderResolvedChapterContent* resolved = fixture.controller->resolvedContent(0);
        const qint64 paragraphStart = resolveReaderParagraphSourceStarts(resolved->paragraphs)[1];
        // The locator counts from the start of the chapter's source text, unlike the selection
        // offsets, so the paragraph's start is added.
        QCOMPARE(stored.anchor.locator->startOffset, paragraphStart + at);

        // Without the locator, the selection offsets and the quote are all that is left for
        // finding the text. The change touches only this local copy.
        stored.anchor.locator.reset();
        // The paragraph's third line, as the pages cut it: its own piece of the text.
        const qint64 lineStart = at - 6;
        ReaderParagraphSpanOptions options;
        // Tells the builder that the piece begins 114 characters into the paragraph, so the stored
        // 120 to 122 becomes 6 to 8 within it.
        options.paragraphOffset = lineStart;
        const std::vector<ReaderTextRun> runs = buildReaderParagraphSpans(
            Qt::black, {stored}, paragraphStart + at + 2, paragraphStart + lineStart, 8, options);
        // The eight characters split into an unmarked run from 0 to 6 and the marked "灯笼" from 6
        // to 8.
        QCOMPARE(runs.size(), std::size_t(2));
        QCOMPARE(runs[1].start, 6);
        QCOMPARE(runs[1].end, 8);
        QCOMPARE(runs[1].annotationIndex, std::optional<std::size_t>(0));
        // "灯笼" also ends the chapter, so the paragraph search finds it.
        QCOMPARE(resolveAnnotationNavigationSourceOffset(stored, resolved->paragraphs, resolved->sourceText),
                 std::optional<qint64>(paragraphStart + at));
    }
};

QUILLORY_TEST_CLASS(ReaderPageMarksTest)
#include "reading_marks_test.moc"

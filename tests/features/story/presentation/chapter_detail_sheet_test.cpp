/*
 * Drives the chapter detail sheet and the chapter meta editor against a story repository in a
 * temporary database. DetailSpace makes the work and its chapters, and DetailHost shows a sheet in
 * an active window beside a second field. Typing and then moving the focus to that field ends the
 * summary edit and sets off a save. Tests judge the outcome by the recorded events, the count of
 * saves started and the row read back from the repository. Loading and saving finish through the
 * event loop, so their results are polled with the QTRY macros and not read straight after the
 * action.
 */
#include "rhythm_sheet_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_registry.h"

// After the QCoro headers: moc cannot read <coroutine> first.
#include "latch.h"

#include "data/database/app_database.h"
#include "features/story/domain/chapter_number_style.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/presentation/chapter_detail_sheet.h"
#include "features/story/presentation/chapter_meta_editor_sheet.h"
#include "l10n/localized_text.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using library::ChapterNumberStyle;

namespace {

// A work in a temporary database, with its chapters.
struct DetailSpace {
    // Tags carry the work's numbering settings, for example "config:auto_chapter_numbering". The
    // member initialisers have already built the repository when this body runs.
    explicit DetailSpace(QStringList tags = {}) {
        story::StoryWorkDraft draft;
        draft.title = QStringLiteral("山海书");
        draft.tags = std::move(tags);
        work = test::run(repository->createWork(draft));
    }
    // Closes the database explicitly while its directory still exists, without waiting for the
    // last shared owner to let go.
    ~DetailSpace() { db->close(); }

    database::StoryChapter add(const QString& title, library::NouvraChapterKind kind = library::NouvraChapterKind::Chapter) {
        return test::run(repository->addChapter({title, kind}, work.id));
    }
    database::StoryChapter reread(const QString& id) { return test::run(repository->getChapterOrThrow(id)); }

    // Declared first because the paths of the database and the document store come from it; for
    // the same reason it is destroyed last, after everything that has files inside it.
    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<story::ChapterDocumentFileStore> store = std::make_shared<story::ChapterDocumentFileStore>(
        [root = dir.filePath(QStringLiteral("nouvra_workspace"))] { return root; });
    std::shared_ptr<story::StoryRepository> repository = std::make_shared<story::StoryRepository>(db, store);
    database::StoryWork work;
};

// A detail sheet standing in an active window beside a field that takes the focus from it.
struct DetailHost {
    // The callback given to the sheet holds this, so a host must stay where it was built.
    DetailHost(DetailSpace& space, const database::StoryChapter& chapter, std::function<void(story::ChapterDetailSheetInputs&)> adjust = {},
               std::function<bool()> close = {}) {
        story::ChapterDetailSheetInputs inputs;
        inputs.repository = space.repository;
        inputs.workId = space.work.id;
        inputs.chapter = chapter;
        inputs.onChanged = [this] { events << QStringLiteral("changed"); };
        inputs.showEditProseAction = false;
        // Runs after the defaults are set and before the sheet exists, so a test can replace any
        // of them.
        if (adjust) adjust(inputs);
        auto* column = new QVBoxLayout(&host.window);
        elsewhere = new QLineEdit(&host.window);
        column->addWidget(elsewhere);
        sheet = new story::ChapterDetailSheet(std::move(inputs), std::move(close), &host.window);
        column->addWidget(sheet, 1);
        elsewhere->show();
        sheet->show();
        // Focus is only given inside an active window, and both type() and leave() work through
        // focus.
        host.window.activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&host.window);
    }
    // Starts editing and types text into the summary field.
    void type(const QString& text) {
        sheet->startSummaryEditing();
        // The text goes in only once the field has the focus; otherwise leave() would have no
        // focus to take away and the edit would not end.
        QTRY_VERIFY(sheet->summaryField()->hasFocus());
        sheet->summaryField()->setPlainText(text);
    }
    // Ends the edit as an author would, by moving to another field; no save is called directly.
    void leave() { elsewhere->setFocus(Qt::MouseFocusReason); }

    test::rhythm_sheets::SheetHost host;
    QLineEdit* elsewhere = nullptr;
    story::ChapterDetailSheet* sheet = nullptr;
    QStringList events;
};

// The id is made from the sort order, so it matches the rows of the numbering under test: order 2
// gives "c2". An order without such a row, like 9, gives a chapter that has no display number.
database::StoryChapter headingChapter(const QString& title, int sortOrder, const QString& kind) {
    database::StoryChapter chapter;
    chapter.id = QStringLiteral("c%1").arg(sortOrder);
    chapter.title = title;
    chapter.sortOrder = sortOrder;
    chapter.kind = kind;
    return chapter;
}

}  // namespace

class ChapterDetailSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theHeadingNumbersBodyChapters_data() {
        QTest::addColumn<bool>("autoNumbering");
        // The style travels as an int, which needs no meta type registration, and is cast back to
        // the enum in the test.
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("sortOrder");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("heading");
        const int arabic = int(ChapterNumberStyle::ChapterArabic);
        // The spaces around the title are dropped even when no number is put in front.
        QTest::newRow("numbering off") << false << arabic << "zh" << " 起 " << 1 << "chapter" << "起";
        QTest::newRow("a preface") << true << arabic << "zh" << "序言" << 0 << "preface" << "序言";
        QTest::newRow("no display number") << true << arabic << "zh" << "孤章" << 9 << "chapter" << "孤章";
        // A blank title leaves the number alone, with no separator after it.
        QTest::newRow("an empty title") << true << arabic << "en" << "  " << 1 << "chapter" << "Chapter 1";
        // The chapter is third in the rows but second among body chapters, since the preface is
        // not counted; hence 第二回 and not 第三回.
        QTest::newRow("hui in Chinese") << true << int(ChapterNumberStyle::HuiCn) << "zh" << "起" << 2 << "chapter"
                                        << "第二回 · 起";
        // The same style and chapter: English has its own word for the unit and writes the number
        // in digits, although the style asks for Chinese numerals.
        QTest::newRow("hui in English") << true << int(ChapterNumberStyle::HuiCn) << "en" << "起" << 2 << "chapter"
                                        << "Part 2 · 起";
        // A language code with a script suffix, "zh-Hans", still counts as Chinese.
        QTest::newRow("ke in Chinese") << true << int(ChapterNumberStyle::KeArabic) << "zh-Hans" << "起" << 1
                                       << "chapter" << "第1课 · 起";
        QTest::newRow("ke in English") << true << int(ChapterNumberStyle::KeCn) << "en" << "起" << 1 << "chapter"
                                       << "Lesson 1 · 起";
    }
    void theHeadingNumbersBodyChapters() {
        QFETCH(bool, autoNumbering);
        QFETCH(int, style);
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(int, sortOrder);
        QFETCH(QString, kind);
        QFETCH(QString, heading);
        // A preface first, then two body chapters.
        const story::ChapterNumbering numbering = story::ChapterNumbering::fromRows(
            {{QStringLiteral("c0"), 0, QStringLiteral("preface")},
             {QStringLiteral("c1"), 1, QStringLiteral("chapter")},
             {QStringLiteral("c2"), 2, QStringLiteral("chapter")}});
        QCOMPARE(story::chapterDetailHeading(headingChapter(title, sortOrder, kind), autoNumbering,
                                             ChapterNumberStyle(style), numbering, language),
                 heading);
    }

    // Here the sheet gets no numbering from the test and has to work it out from the repository.
    // The work's tags turn numbering on and choose the hui style; the preface takes no number, so
    // the third chapter added reads as the second.
    void theSheetLoadsItsNumbering() {
        const test::ScopedLanguage chinese(QStringLiteral("zh"));
        DetailSpace space({QStringLiteral("config:auto_chapter_numbering"),
                           QStringLiteral("config:chapter_number_style:hui-cn")});
        space.add(QStringLiteral("序"), library::NouvraChapterKind::Preface);
        space.add(QStringLiteral("起"));
        const database::StoryChapter second = space.add(QStringLiteral("承"));
        DetailHost host(space, second);
        // The label is compared only after the load, because the heading depends on the numbering
        // it brings.
        QTRY_VERIFY(host.sheet->isNumberingLoaded());
        QCOMPARE(host.sheet->findChild<QLabel*>(QStringLiteral("chapter-detail-title"))->text(),
                 QStringLiteral("第二回 · 承"));
    }

    // Text that differs from the stored summary only in outer white space counts as unchanged. A
    // save would mark the summary as "manual", so the source still being "ai" at the end shows
    // that the row was left alone.
    void spacesAloneSaveNothing() {
        DetailSpace space;
        database::StoryChapter chapter = space.add(QStringLiteral("起"));
        // Gives the chapter a stored summary with the source "ai", the state that a needless save
        // would overwrite.
        chapter = test::run(space.repository->updateChapterOutline(chapter.id, QStringLiteral("出门"), chapter.title,
                                                                    QStringLiteral("ai")));
        DetailHost host(space, chapter);
        host.type(QStringLiteral("  出门 \n"));
        host.leave();
        // The zero below means something only after the edit has ended; before that no save could
        // be expected anyway.
        QTRY_VERIFY(!host.sheet->isEditingSummary());
        QCOMPARE(host.sheet->savesStarted(), 0);
        QCOMPARE(host.events, QStringList());
        QCOMPARE(space.reread(chapter.id).summarySource, QStringLiteral("ai"));
    }

    void anEditIsStoredOnceOnFocusLoss() {
        DetailSpace space;
        const database::StoryChapter chapter = space.add(QStringLiteral("起"));
        DetailHost host(space, chapter);
        // The summary card is there to click even while the chapter has no summary.
        QVERIFY(host.sheet->findChild<QWidget*>(QStringLiteral("chapter-detail-summary-card"))->isVisible());
        host.type(QStringLiteral(" 雪夜出门 "));
        host.leave();
        QTRY_VERIFY(!host.sheet->isEditingSummary());
        // The event comes after the save, so waiting for it makes the reads below see the stored
        // row.
        QTRY_COMPARE(host.events, QStringList{QStringLiteral("changed")});
        QCOMPARE(host.sheet->savesStarted(), 1);
        const database::StoryChapter stored = space.reread(chapter.id);
        QCOMPARE(stored.summary, QStringLiteral("雪夜出门"));
        QCOMPARE(stored.summarySource, QStringLiteral("manual"));
        // The sheet's own copy must follow the database too, since its later comparisons and
        // labels would otherwise rest on the old summary.
        QCOMPARE(host.sheet->chapter().summary, QStringLiteral("雪夜出门"));
        QCOMPARE(host.sheet->findChild<QLabel*>(QStringLiteral("chapter-detail-summary-text"))->text(),
                 QStringLiteral("雪夜出门"));
    }

    // Focus loss and a button press can both end one edit. The two calls are made back to back,
    // with no event loop turn between them, so the second arrives while the first may still be
    // saving; it must not start another save or report a second change.
    void twoQuickEndsStartOneSave() {
        DetailSpace space;
        const database::StoryChapter chapter = space.add(QStringLiteral("起"));
        DetailHost host(space, chapter);
        host.type(QStringLiteral("雪夜"));
        QCoro::Task<void> first = host.sheet->saveSummary();
        QCoro::Task<void> second = host.sheet->saveSummary();
        // Both tasks have to finish, so the second caller is not left waiting by the save it did
        // not start.
        QTRY_VERIFY(first.isReady() && second.isReady());
        QCOMPARE(host.sheet->savesStarted(), 1);
        QCOMPARE(host.events, QStringList{QStringLiteral("changed")});
    }

    void aFailedSaveKeepsTheText() {
        DetailSpace space;
        const database::StoryChapter chapter = space.add(QStringLiteral("起"));
        DetailHost host(space, chapter);
        // Deletes the row while the sheet still shows the chapter, which makes the coming save
        // fail.
        test::run(space.repository->deleteChapter(chapter.id));
        host.type(QStringLiteral("雪夜"));
        host.leave();
        QTRY_VERIFY(!host.sheet->error().isEmpty());
        auto* error = host.sheet->findChild<QLabel*>(QStringLiteral("chapter-detail-error"));
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), host.sheet->error());
        // A failure must not cost the author the text, and since nothing was stored no change is
        // reported.
        QCOMPARE(host.sheet->summaryField()->toPlainText(), QStringLiteral("雪夜"));
        QCOMPARE(host.events, QStringList());
        // The next end of editing tries again.
        host.type(QStringLiteral("雪夜"));
        host.leave();
        QTRY_COMPARE(host.sheet->savesStarted(), 2);
    }

    // The edit is still open when the draft button is clicked. Three steps must follow in order:
    // the summary is stored, the sheet closes, and the prose generation opens.
    void aDraftWhileEditingStoresTheSummaryFirst() {
        DetailSpace space;
        const database::StoryChapter chapter = space.add(QStringLiteral("起"));
        QStringList order;
        DetailHost host(
            space, chapter,
            [&order, &space](story::ChapterDetailSheetInputs& inputs) {
                // The row is read inside the callback, so "draft:雪夜出门" can only appear if the save
                // was complete before the generation opened.
                inputs.onOpenProseGeneration = [&order, &space](QString id) {
                    order << QStringLiteral("draft:") + space.reread(id).summary;
                };
            },
            [&order] {
                order << QStringLiteral("closed");
                return true;
            });
        host.type(QStringLiteral("雪夜出门"));
        QTest::mouseClick(host.sheet->findChild<QPushButton*>(QStringLiteral("chapter-detail-draft")), Qt::LeftButton);
        QTRY_COMPARE(order, (QStringList{QStringLiteral("closed"), QStringLiteral("draft:雪夜出门")}));
    }

    // DetailHost sets none of the action callbacks. The buttons for prose, title and summary are
    // then left out, while the draft button stays and answers a click with an explanation.
    void thePanelFormOnlyExplainsTheDraft() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        DetailSpace space;
        const database::StoryChapter chapter = space.add(QStringLiteral("起"));
        DetailHost host(space, chapter);
        QVERIFY(host.sheet->findChild<QWidget*>(QStringLiteral("chapter-detail-open-prose")) == nullptr);
        QVERIFY(host.sheet->findChild<QWidget*>(QStringLiteral("chapter-detail-generate-title")) == nullptr);
        // Without the AI panel there is no summarise button that does nothing.
        QVERIFY(host.sheet->findChild<QWidget*>(QStringLiteral("chapter-detail-summarize")) == nullptr);
        QTest::mouseClick(host.sheet->findChild<QPushButton*>(QStringLiteral("chapter-detail-draft")), Qt::LeftButton);
        // Compared through the text key, so a change of wording does not break the test.
        QTRY_COMPARE(host.sheet->error(), l10n::textOf(QStringLiteral("chapterDetail.draftEntryMissing")));
        QVERIFY(host.sheet->findChild<QLabel*>(QStringLiteral("chapter-detail-error"))->isVisible());
    }

    // The sheet must wait for the panel's task to end and then read the chapter again, exactly
    // once. The repository is changed while the panel is open, so that the reload has something to
    // bring in.
    void theAiPanelIsFollowedByOneReload() {
        DetailSpace space;
        const database::StoryChapter chapter = space.add(QStringLiteral("起"));
        QStringList panels;
        // The panel stays open until the author closes it.
        test::Latch closing;
        DetailHost host(space, chapter, [&](story::ChapterDetailSheetInputs& inputs) {
            // A coroutine that stays suspended at the latch, so the test decides when the panel
            // closes.
            inputs.openAiPanel = [&panels, &space, &closing](QString id) -> QCoro::Task<void> {
                panels << id;
                // The analysis fills the summary while the panel is open.
                QCoro::Task<database::StoryChapter> filling = space.repository->updateChapterOutline(
                    id, QStringLiteral("分析所得"), QStringLiteral("起"), QStringLiteral("ai"));
                co_await filling;
                co_await closing.wait();
            };
        });
        QTest::mouseClick(host.sheet->findChild<QPushButton*>(QStringLiteral("chapter-detail-summarize")),
                          Qt::LeftButton);
        QTRY_COMPARE(panels, QStringList{chapter.id});
        // Nothing is read again while the panel is open.
        QTest::qWait(50);
        QCOMPARE(host.events, QStringList());
        closing.release();
        QTRY_COMPARE(host.events, QStringList{QStringLiteral("changed")});
        // The first event alone would not reveal a second reload, so the list is compared again
        // after a pause.
        QTest::qWait(50);
        QCOMPARE(host.events, QStringList{QStringLiteral("changed")});
        QCOMPARE(host.sheet->summaryField()->toPlainText(), QStringLiteral("分析所得"));
    }

    // Covers both ways out of the editor: saving, which returns the trimmed values, and
    // dismissing, which returns an empty optional.
    void theMetaEditorNeedsATitle() {
        test::rhythm_sheets::SheetHost host;
        QCoro::Task<std::optional<story::ChapterMetaEdit>> editing =
            story::showChapterMetaEditorSheet(&host.window, QStringLiteral("旧概要"), QStringLiteral("起"));
        app::AppPanelLayer* panel = nullptr;
        // The assignment sits inside the macro because the panel appears later: each retry asks
        // the host again until there is one.
        QTRY_VERIFY((panel = host.panel()) != nullptr);
        QCOMPARE(panel->options().contentKey, QStringLiteral("chapter-meta-sheet"));
        auto* title = panel->findChild<QLineEdit*>(QStringLiteral("chapter-meta-title-field"));
        auto* ok = panel->findChild<QPushButton*>(QStringLiteral("chapter-meta-save"));
        // Spaces alone do not make a title, so saving is blocked.
        title->setText(QStringLiteral("  "));
        QVERIFY(!ok->isEnabled());
        title->setText(QStringLiteral(" 雪夜 "));
        // The summary, unlike the title, may be emptied: a single space is accepted and comes back
        // as an empty string.
        panel->findChild<QPlainTextEdit*>(QStringLiteral("chapter-meta-summary-field"))->setPlainText(QStringLiteral(" "));
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(editing.isReady());
        // The edit holds the summary first and the title second, so " " and " 雪夜 " come back as
        // {"", "雪夜"}.
        QCOMPARE(test::run(std::move(editing)),
                 (std::optional<story::ChapterMetaEdit>{{QString(), QStringLiteral("雪夜")}}));

        QCoro::Task<std::optional<story::ChapterMetaEdit>> dismissed =
            story::showChapterMetaEditorSheet(&host.window, QString(), QStringLiteral("起"));
        QTRY_VERIFY((panel = host.panel()) != nullptr);
        panel->dismiss();
        QTRY_VERIFY(dismissed.isReady());
        // An empty optional tells a dismissed editor from one that was saved with an empty
        // summary.
        QVERIFY(!test::run(std::move(dismissed)).has_value());
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }
    // Takes three pictures in each language: the sheet with all its actions, the bare form at
    // panel width, and the meta editor. Each file must exist, and the two shots of the host window
    // must also show no illegible button.
    void screenshots() {
        QFETCH(QString, language);
        const test::ScopedProductLook look;
        const test::ScopedLanguage scoped(language);
        DetailSpace space({QStringLiteral("config:auto_chapter_numbering")});
        space.add(QStringLiteral("序"), library::NouvraChapterKind::Preface);
        database::StoryChapter chapter = space.add(QStringLiteral("雪夜"));
        chapter = test::run(space.repository->updateChapterOutline(
            chapter.id, QStringLiteral("他推开门，雪已经积了很厚。村口的灯还亮着，他回头看了一眼，便走进了风里。"),
            chapter.title));

        // As a sheet, with every action a rhythm workspace offers.
        test::rhythm_sheets::SheetHost host;
        story::ChapterDetailSheetInputs inputs;
        inputs.repository = space.repository;
        inputs.workId = space.work.id;
        inputs.chapter = chapter;
        // The callbacks do nothing; they are set because the sheet shows some of its buttons only
        // when there is a callback behind them.
        inputs.onChanged = [] {};
        inputs.onOpenProse = [](QString) {};
        inputs.onOpenProseGeneration = [](QString) {};
        inputs.onGenerateTitle = [] {};
        inputs.openAiPanel = [](QString) -> QCoro::Task<void> { co_return; };
        QCoro::Task<void> shown = story::showChapterDetailSheet(&host.window, inputs);
        app::AppPanelLayer* panel = nullptr;
        QTRY_VERIFY((panel = host.panel()) != nullptr);
        auto* sheet = panel->findChild<story::ChapterDetailSheet*>();
        QTRY_VERIFY(sheet->isNumberingLoaded());
        // Waits until neither the panel nor its card has a graphics effect, so the picture shows
        // the settled sheet.
        QTRY_VERIFY(panel->graphicsEffect() == nullptr && panel->card()->graphicsEffect() == nullptr);
        QString path = test::saveProductScreenshot(host.window, QStringLiteral("story/chapter-detail-sheet-%1").arg(language));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(test::illegibleButtons(host.window), QStringList());
        // The sheet's task must end before the same window opens the meta editor further down.
        panel->dismiss();
        QTRY_VERIFY(shown.isReady());

        // In the desktop panel's width, as the analysis panel hosts it.
        QWidget side;
        side.resize(380, 620);
        auto* column = new QVBoxLayout(&side);
        // Copied from the full inputs and then stripped, so the two forms show the same chapter
        // and differ only in their actions.
        story::ChapterDetailSheetInputs bare = inputs;
        bare.onOpenProse = nullptr;
        bare.onOpenProseGeneration = nullptr;
        bare.onGenerateTitle = nullptr;
        bare.openAiPanel = nullptr;
        bare.showEditProseAction = false;
        auto* inPanel = new story::ChapterDetailSheet(bare, {}, &side);
        column->addWidget(inPanel);
        side.show();
        QTRY_VERIFY(inPanel->isNumberingLoaded());
        // With no draft callback the click brings up the explanation, which puts the error text
        // into the picture as well.
        QTest::mouseClick(inPanel->findChild<QPushButton*>(QStringLiteral("chapter-detail-draft")), Qt::LeftButton);
        QTRY_VERIFY(!inPanel->error().isEmpty());
        path = test::saveProductScreenshot(side, QStringLiteral("story/chapter-detail-panel-%1").arg(language));
        QVERIFY(QFileInfo::exists(path));

        QCoro::Task<std::optional<story::ChapterMetaEdit>> meta =
            story::showChapterMetaEditorSheet(&host.window, chapter.summary, chapter.title);
        QTRY_VERIFY((panel = host.panel()) != nullptr);
        QTRY_VERIFY(panel->graphicsEffect() == nullptr && panel->card()->graphicsEffect() == nullptr);
        path = test::saveProductScreenshot(host.window, QStringLiteral("story/chapter-meta-sheet-%1").arg(language));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(test::illegibleButtons(host.window), QStringList());
        // Dismissing lets the task finish, so it is not still pending when the window goes away.
        panel->dismiss();
        QTRY_VERIFY(meta.isReady());
    }
};

// The moc file is included below because a Q_OBJECT class declared in a .cpp needs its generated
// code in the same translation unit.
QUILLORY_TEST_CLASS(ChapterDetailSheetTest)
#include "chapter_detail_sheet_test.moc"

/*
 * Plays a user through the chapter generation flow on a shown window with a fake gateway, and
 * calls two of its helper functions directly. ChapterSpace stores chapters and an outline, starts
 * the flow as a coroutine and keeps its outcome in `result`. A test queues the AI reply, starts
 * the flow, waits for a panel by name, clicks in it, and reads `result` once finished() has
 * returned true. The full path runs from the count sheet through the AI call and the review to the
 * confirmation, after which the stored chapters are compared.
 */
#include "test_registry.h"
#include "rhythm_generation_space.h"
#include "scoped_language.h"
#include "scoped_product_look.h"

#include "features/ai/presentation/rhythm_chapter_generation_flow.h"
#include "features/ai/presentation/rhythm_chapter_generation_sheets.h"
#include "features/story/data/story_block_store.h"

#include <QTest>

namespace quillory::ai::test {

namespace {

using story::RhythmChapterSlot;
using story::RhythmChapterSlotStatus;

// One line per chapter: number, title and summary between full-width bars. The numbers 4 to 6 have
// to match the range of beat "b" in the default outline.
const QString kThreePlans = u"4｜Chapter｜林照夜巡。\n5｜离城｜林照离开边城。\n6｜暗潮｜旧敌现身。"_qs;

// Chapters 1 to `chapters`, all summarised but the last; the rows of the
// outline; beat "b" and its stage "s" are the flow's.
struct ChapterSpace : RhythmGenerationSpace {
    // Empty while the flow runs. Tests dereference it after finished() has returned true, since
    // reading an empty optional is undefined.
    std::optional<bool> result;
    // Holds the task beyond start(), which returns while the flow still waits for clicks.
    std::optional<QCoro::Task<void>> flow;

    // With the defaults beat "b" covers 4 to 6: chapter 4 exists without a summary, 5 and 6 do not
    // exist. One batch therefore has both a summary to fill and chapters to create.
    ChapterSpace(int chapters = 4, QStringList rows = {u"=book 1-6"_qs, u"+s 1-6"_qs, u"-a 1-3"_qs, u"-b 4-6"_qs}) {
        summarisedChapters(chapters);
        // The guard is for the row "7 slots", which asks for 0 chapters, where last() would have
        // no element to return.
        if (chapters > 0) summarise(chapterIds.last(), QString());
        outline(rows);
        // This is the text the reference falls back to when no chapter has a summary. An outline
        // passed in needs a row "b" for it.
        summariseNode(u"b"_qs, u"林照离城，旧敌现身。"_qs);
    }
    // Takes the nodes as given, so a test can pass one that was altered or has gone stale since it
    // was read.
    void start(story::RhythmTreeOutlineNode beat, story::RhythmTreeOutlineNode parent) {
        // The lambda captures nothing on purpose: a coroutine reads captures from the closure,
        // which dies when start() returns, while parameters are moved into the coroutine's own
        // frame.
        auto body = [](ChapterSpace* space, AiAccessTokenReader reader, story::RhythmTreeOutlineNode chosen,
                       story::RhythmTreeOutlineNode stage, RhythmGenerationFlowServices given) -> QCoro::Task<void> {
            QCoro::Task<bool> shown = showRhythmChapterGenerationFlow(std::move(reader), std::move(chosen), space->page.data(),
                                                                      {}, std::move(stage), space->repository, kWork,
                                                                      std::move(given));
            space->result = co_await shown;
        };
        // A QCoro task runs at once up to its first suspension, so a flow that ends early may have
        // set `result` before emplace returns.
        flow.emplace(body(this, tokens(), std::move(beat), std::move(parent), services()));
    }
    void start() { start(node(u"b"_qs), node(u"s"_qs)); }
    // Runs the event loop until the flow has ended, for at most 10 seconds, and returns false on a
    // timeout.
    bool finished() { return QTest::qWaitFor([this] { return result.has_value(); }, 10000); }
    // "<number> <title> <summary>" of every chapter.
    QStringList rows() {
        QStringList lines;
        // sortOrder counts from 0: the chapter with sortOrder 3 gives "4 Chapter 林照夜巡。". Without a
        // summary the line ends in a space.
        for (const database::StoryChapter& chapter : run(repository.listChapters(kWork))) {
            lines << QString::number(chapter.sortOrder + 1) + u' ' + chapter.title + u' ' + chapter.summary;
        }
        return lines;
    }
    // Accepts the count sheet with its preselected number, which is 3 for the default space. The
    // result is null if the review never appears, so callers check it first.
    QWidget* reachReview() {
        // Queued before the start so that the reply is in place when accepting the count sends the
        // request.
        answer(kThreePlans);
        start();
        QWidget* sheet = showing(u"rhythm-chapter-count"_qs);
        click(sheet, u"rhythm-chapter-count-accept"_qs);
        return showing(u"rhythm-chapter-review"_qs);
    }
};

// Builds a slot without a database. A missing slot has no snapshot and ignores `title`; an
// existing one carries its number and title there, and the other snapshot fields keep their
// defaults.
RhythmChapterSlot slotOf(int number, bool missing, const QString& title = u"Chapter"_qs) {
    RhythmChapterSlot slot;
    slot.chapterNumber = number;
    slot.status = missing ? RhythmChapterSlotStatus::missing : RhythmChapterSlotStatus::existingEmptySummary;
    if (!missing) slot.snapshot = story::RhythmChapterSnapshot{.chapterNumber = number, .title = title};
    return slot;
}

}  // namespace

// Qt Test runs a slot once per row of its "_data" partner. Tests that drive the flow build their
// own ChapterSpace, so no chapters or messages pass between rows. Because Q_OBJECT stands in a
// .cpp, the moc output has to be included at the end of the file.
class RhythmChapterGenerationFlowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A node without a block id and a node whose block was deleted after it was read give the same
    // message, since neither leads to a stored beat.
    void nodeChecksEndAtOnce_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("message");
        QTest::newRow("a stage") << u"stage"_qs << u"只有小节奏可以生成章节"_qs;
        QTest::newRow("no block id") << u"unbacked"_qs << u"当前小节奏缺少章节来源"_qs;
        QTest::newRow("the block is gone") << u"deleted"_qs << u"当前小节奏缺少章节来源"_qs;
    }
    // A refused node ends the flow with false and exactly one message, and no sheet is left open.
    void nodeChecksEndAtOnce() {
        QFETCH(QString, which);
        QFETCH(QString, message);
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        ChapterSpace space;
        // A copy read before anything is deleted. In the row "deleted" it still carries the id of
        // a block that no longer exists, which is the case under test.
        story::RhythmTreeOutlineNode beat = space.node(u"b"_qs);
        if (which == u"stage"_qs) beat = space.node(u"s"_qs);
        if (which == u"unbacked"_qs) beat.blockId.reset();
        // Has to come after the node was read, because node() could not find "b" any more. The
        // stage "s" is its parent and survives the cascade, so it can still be read for start().
        if (which == u"deleted"_qs) run(space.repository.blocks().deleteBlockCascade(space.blocks[u"b"_qs]));
        space.start(beat, space.node(u"s"_qs));
        QVERIFY(space.finished());
        QCOMPARE(*space.result, false);
        QCOMPARE(space.messages, QStringList{message});
        QVERIFY(space.noPanel());
    }

    // In the first row 4-6 lies outside the stage's 1-3, and the expected counts are all 0 with an
    // empty range label, though chapter 4 exists. In the second the chapter without a summary is
    // 4, outside the beat's 1-3, which leaves 3 complete and nothing to do. The range label stays
    // Chinese in the English text.
    void aBlockedPlanSaysWhy_data() {
        QTest::addColumn<QStringList>("outline");
        QTest::addColumn<int>("chapters");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("counts");
        QTest::newRow("outside its stage") << QStringList{u"=book 1-6"_qs, u"+s 1-3"_qs, u"-b 4-6"_qs} << 4 << u"zh"_qs
                                           << u"小节奏范围超出父级大节奏范围，请先调整范围。"_qs
                                           << u"范围 ：已有 0 章，待补概要 0 章，缺失 0 章。"_qs;
        QTest::newRow("all complete") << QStringList{u"=book 1-4"_qs, u"+s 1-4"_qs, u"-b 1-3"_qs} << 4 << u"en"_qs
                                      << u"All chapters in this rhythm range already have summaries."_qs
                                      << u"Range 第1-3章: 3 complete, 0 need summaries, 0 missing."_qs;
    }
    // A plan with nothing to generate shows its own panel in place of the count sheet. Closing it
    // gives false, and the gateway is never called.
    void aBlockedPlanSaysWhy() {
        QFETCH(QStringList, outline);
        QFETCH(int, chapters);
        QFETCH(QString, language);
        QFETCH(QString, reason);
        QFETCH(QString, counts);
        const quillory::test::ScopedLanguage scoped(language);
        const quillory::test::ScopedProductLook look;
        ChapterSpace space(chapters, outline);
        space.start();
        QWidget* blocked = space.showing(u"rhythm-chapter-blocked"_qs);
        QVERIFY(blocked);
        QCOMPARE(space.textOf(blocked, u"rhythm-chapter-blocked-reason"_qs), reason);
        QCOMPARE(space.textOf(blocked, u"rhythm-chapter-blocked-counts"_qs), counts);
        // Takes the row's name into the file name, so that rows do not overwrite each other: "all
        // complete" becomes chapter_blocked_all_complete.
        space.shoot(u"chapter_blocked_"_qs + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        space.click(blocked, u"rhythm-chapter-blocked-close"_qs);
        QVERIFY(space.finished());
        QCOMPARE(*space.result, false);
        QCOMPARE(space.calls(), 0);
    }

    // Seven missing chapters are offered as at most 5, with 3 preselected. With two slots the
    // preselection drops to 2, and the batch mixes a summary to fill (4) with a new chapter (5).
    // The batch lists as many lines as are selected.
    void theCountSheetOffersTheGeneratableSlots_data() {
        QTest::addColumn<int>("chapters");
        QTest::addColumn<QStringList>("outline");
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("batch");
        QTest::newRow("7 slots") << 0 << QStringList{u"=book 1-7"_qs, u"+s 1-7"_qs, u"-b 1-7"_qs} << 5 << 3
                                 << QStringList{u"第1章 · 新建章节"_qs, u"第2章 · 新建章节"_qs, u"第3章 · 新建章节"_qs};
        QTest::newRow("2 slots") << 4 << QStringList{u"=book 1-5"_qs, u"+s 1-5"_qs, u"-b 4-5"_qs} << 2 << 2
                                 << QStringList{u"第4章 · 补齐概要"_qs, u"第5章 · 新建章节"_qs};
    }
    void theCountSheetOffersTheGeneratableSlots() {
        QFETCH(int, chapters);
        QFETCH(QStringList, outline);
        QFETCH(int, offered);
        QFETCH(int, selected);
        QFETCH(QStringList, batch);
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        ChapterSpace space(chapters, outline);
        space.start();
        QWidget* sheet = space.showing(u"rhythm-chapter-count"_qs);
        QVERIFY(sheet);
        // Looks beyond the offer as well: with 2 offered, chips 1 and 2 must exist and 3 to 5 must
        // not. Exactly the expected chip is checked.
        for (int n = 1; n <= 5; ++n) {
            controls::AppChip* chip = space.in<controls::AppChip>(sheet, u"rhythm-chapter-count-"_qs + QString::number(n));
            QCOMPARE(chip != nullptr, n <= offered);
            if (chip) QCOMPARE(chip->isChecked(), n == selected);
        }
        QStringList listed;
        // Line names count from 0 and absent ones are skipped, so comparing the list with `batch`
        // checks the number of lines as well as their text.
        for (int i = 0; i < 5; ++i) {
            if (QLabel* line = space.in<QLabel>(sheet, u"rhythm-chapter-batch-text-"_qs + QString::number(i))) listed << line->text();
        }
        QCOMPARE(listed, batch);
        space.click(sheet, u"rhythm-chapter-count-1"_qs);
        // Index 1 is the second line, which must go once a single chapter is chosen. The check
        // retries because the line may be removed on a later turn of the event loop.
        QTRY_VERIFY(space.in<QLabel>(sheet, u"rhythm-chapter-batch-text-1"_qs) == nullptr);
        space.click(sheet, u"rhythm-chapter-count-cancel"_qs);
        QVERIFY(space.finished());
        QCOMPARE(*space.result, false);
    }

    // Calls the function without a flow. The stage's 2-7 drops chapter 1 and the blank summary
    // drops 7, which leaves 2, 3, 4, 5 and 6; the text stops after four of them, at 5.
    void theReferenceHoldsSummarisedChaptersOfTheParent() {
        // Chapter 1 lies outside the stage, chapter 7 has no summary, and 6 is the fifth.
        ChapterSpace space(7, {u"=book 1-7"_qs, u"+s 2-7"_qs, u"-b 6-7"_qs});
        const std::vector<database::StoryChapter> chapters = run(space.repository.listChapters(kWork));
        QCOMPARE(rhythmChapterAdjacentContext(space.node(u"b"_qs), chapters, space.node(u"s"_qs)),
                 u"第2章 Chapter：第2章概要。\n第3章 Chapter：第3章概要。\n第4章 Chapter：第4章概要。\n第5章 Chapter：第5章概要。"_qs);
        // With no summary left the text falls back to the beat's own title and summary. The
        // chapters are read again because the first vector still holds the old summaries.
        for (const QString& id : space.chapterIds) space.summarise(id, QString());
        const std::vector<database::StoryChapter> bare = run(space.repository.listChapters(kWork));
        QCOMPARE(rhythmChapterAdjacentContext(space.node(u"b"_qs), bare, space.node(u"s"_qs)),
                 u"本小节奏《b》：林照离城，旧敌现身。"_qs);
    }

    void selectionsFollowTheSheetsRules_data() {
        QTest::addColumn<QStringList>("drafts");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("written");
        // Slots 4 (a chapter titled as given by the row "4"), 5, 6 and 7
        // missing; "<selected>|<title>|<summary>" per slot.
        const QStringList all{u"1|x|四"_qs, u"1|五|五"_qs, u"1|六|六"_qs, u"1|七|七"_qs};
        // The draft for slot 4 is titled "x", yet "4 Chapter" is expected: an existing chapter
        // keeps its stored title whatever the card says.
        QTest::newRow("all") << all << QString() << QStringList{u"4 Chapter"_qs, u"5 五"_qs, u"6 六"_qs, u"7 七"_qs};
        // Keeping 7 without 6 would leave a gap in the numbering, so the whole selection is
        // refused. The next row drops the last slot instead, and 5 and 6 still follow on from 4.
        QTest::newRow("6 left out, 7 kept")
            << QStringList{all[0], all[1], u"0|六|六"_qs, all[3]} << u"缺失章节需要按顺序生成"_qs << QStringList{};
        QTest::newRow("7 left out") << QStringList{all[0], all[1], all[2], u"0|七|七"_qs} << QString()
                                    << QStringList{u"4 Chapter"_qs, u"5 五"_qs, u"6 六"_qs};
        // 600 characters is the longest summary accepted; 601 is refused.
        QTest::newRow("600") << QStringList{u"1|x|"_qs + QString(600, u'要')} << QString() << QStringList{u"4 Chapter"_qs};
        QTest::newRow("601") << QStringList{u"1|x|"_qs + QString(601, u'要')} << u"标题最多 80 字，概要最多 600 字"_qs
                             << QStringList{};
        // The new title collides with the stored title of slot 4, not with that slot's draft title
        // "x".
        QTest::newRow("a repeated title") << QStringList{all[0], u"1|Chapter|五"_qs} << u"章节标题不能重复"_qs << QStringList{};
        // The summary is a single space, which counts as empty.
        QTest::newRow("a blank summary") << QStringList{all[0], u"1|五| "_qs} << u"标题和概要不能为空"_qs << QStringList{};
    }
    // Feeds the selection function directly. A row either names the refusal it expects in `error`
    // or lists the selected chapters in `written`.
    void selectionsFollowTheSheetsRules() {
        QFETCH(QStringList, drafts);
        QFETCH(QString, error);
        QFETCH(QStringList, written);
        const std::vector<RhythmChapterSlot> slots{slotOf(4, false), slotOf(5, true), slotOf(6, true), slotOf(7, true)};
        std::vector<RhythmChapterDraft> cards;
        std::vector<story::RhythmChapterGenerationCandidate> candidates;
        std::vector<int> numbers;
        for (qsizetype i = 0; i < drafts.size(); ++i) {
            // The last section runs to the end of the string. Card and candidate get the same
            // text, as if the user had edited nothing.
            cards.push_back({drafts[i].section(u'|', 0, 0) == u"1"_qs, drafts[i].section(u'|', 1, 1), drafts[i].section(u'|', 2)});
            candidates.push_back({slots[i].chapterNumber, drafts[i].section(u'|', 1, 1), drafts[i].section(u'|', 2)});
            numbers.push_back(slots[i].chapterNumber);
        }
        // Cut to the number of drafts so that cards, candidates, numbers and batch run in
        // parallel; the row "600" has slot 4 alone.
        const std::vector<RhythmChapterSlot> batch(slots.begin(), slots.begin() + drafts.size());
        try {
            QStringList lines;
            for (const auto& selection : selectedRhythmChapterSelections(cards, candidates, numbers, batch)) {
                lines << QString::number(selection.candidate.chapterNumber) + u' ' + selection.candidate.title;
            }
            // Reached when nothing was thrown, so a row that expects a refusal fails here and
            // prints the message it waited for.
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(lines, written);
        } catch (const story::RhythmAiFormatError& refusal) {
            // A row that should succeed has an empty `error`, so an unexpected refusal fails this
            // comparison.
            QCOMPARE(refusal.message(), error);
        }
    }

    // The stored title is just spaces. Since an existing chapter keeps its stored title, the new
    // title on the card cannot make up for it. The second call also returns number 5 where 4 was
    // asked for. Here the exception type is checked, not its text.
    void anUntitledChapterCannotBeAccepted() {
        const std::vector<RhythmChapterSlot> slots{slotOf(4, false, u"  "_qs)};
        QVERIFY_THROWS_EXCEPTION(story::RhythmAiFormatError,
                                 selectedRhythmChapterSelections({{true, u"新题"_qs, u"概要"_qs}}, {{4, u"新题"_qs, u"概要"_qs}},
                                                                 {4}, slots));
        QVERIFY_THROWS_EXCEPTION(story::RhythmAiFormatError,
                                 selectedRhythmChapterSelections({{true, u"题"_qs, u"概要"_qs}}, {{5, u"题"_qs, u"概要"_qs}},
                                                                 {4}, slots));
    }

    void twoAreCreatedAndOneFilled_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("zh") << u"zh"_qs;
        QTest::newRow("en") << u"en"_qs;
    }
    // The whole path in both languages, with three chapters planned in a single AI call.
    void twoAreCreatedAndOneFilled() {
        QFETCH(QString, language);
        const quillory::test::ScopedLanguage scoped(language);
        const quillory::test::ScopedProductLook look;
        const bool zh = language == u"zh"_qs;
        ChapterSpace space;
        space.answer(kThreePlans);
        space.start();
        QWidget* count = space.showing(u"rhythm-chapter-count"_qs);
        QVERIFY(count);
        space.shoot(u"chapter_count_"_qs + language);
        space.click(count, u"rhythm-chapter-count-accept"_qs);
        QWidget* review = space.showing(u"rhythm-chapter-review"_qs);
        QVERIFY(review);
        // Card 0 is chapter 4, which exists, so its title is locked. Card 1 is the missing chapter
        // 5, whose title may be edited.
        QVERIFY(!space.in<QPlainTextEdit>(review, u"rhythm-chapter-title-0"_qs)->isEnabled());
        QVERIFY(space.in<QPlainTextEdit>(review, u"rhythm-chapter-title-1"_qs)->isEnabled());
        QCOMPARE(space.textOf(review, u"rhythm-chapter-check-0-tag"_qs), zh ? u"补概要"_qs : u"Fill summary"_qs);
        QCOMPARE(space.textOf(review, u"rhythm-chapter-title-0-hint"_qs), zh ? u"已有章节保留原标题"_qs : u"Existing title is kept"_qs);
        space.shoot(u"chapter_review_"_qs + language);
        space.click(review, u"rhythm-chapter-review-accept"_qs);
        QWidget* confirm = space.showing(u"rhythm-chapter-confirm"_qs);
        QVERIFY(confirm);
        QCOMPARE(space.textOf(confirm, u"rhythm-chapter-confirm-line-1"_qs), u"第5章 · 离城"_qs);
        space.shoot(u"chapter_confirm_"_qs + language);
        space.click(confirm, u"rhythm-chapter-confirm-accept"_qs);
        QVERIFY(space.finished());
        QCOMPARE(*space.result, true);
        // Chapters 5 and 6 are created and 4 is filled, hence 2 and 1.
        QCOMPARE(space.messages, QStringList{zh ? u"已生成 2 章、补齐 1 章概要"_qs : u"Created 2 chapters and filled 1 summary"_qs});
        // mid(3) skips chapters 1 to 3, and the exact list also proves that nothing was added
        // after chapter 6.
        QCOMPARE(space.rows().mid(3), (QStringList{u"4 Chapter 林照夜巡。"_qs, u"5 离城 林照离开边城。"_qs, u"6 暗潮 旧敌现身。"_qs}));
        QCOMPARE(space.calls(), 1);
    }

    // The write is all or nothing: just chapter 4 has changed, yet 5 and 6 are not created either.
    void aChapterEditedDuringTheReviewRefusesTheWrite() {
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        ChapterSpace space;
        QWidget* review = space.reachReview();
        QVERIFY(review);
        // Changes the chapter's text after the flow has planned with it and before it writes.
        run(space.repository.saveChapterMarkdown(space.chapterIds.last(), u"改过的正文。"_qs));
        // Taken after the edit, so a difference at the end could come from the flow alone.
        const QStringList before = space.rows();
        space.click(review, u"rhythm-chapter-review-accept"_qs);
        space.click(space.showing(u"rhythm-chapter-confirm"_qs), u"rhythm-chapter-confirm-accept"_qs);
        QVERIFY(space.finished());
        QCOMPARE(*space.result, false);
        QCOMPARE(space.messages.size(), 1);
        // Matches a fragment, so the rest of the wording may change without breaking the test.
        QVERIFY2(space.messages[0].contains(u"请重新"_qs), qPrintable(space.messages[0]));
        QCOMPARE(space.rows(), before);
    }

    // The limit is reached by firing the fake timers, not by waiting. The panel shows the bare
    // code "upstream_timeout", and closing it ends the flow with false.
    void aGatewayThatNeverAnswersIsCutOff() {
        ChapterSpace space;
        space.reply(FakeQuilloryServer::neverAnswered());
        space.start();
        space.click(space.showing(u"rhythm-chapter-count"_qs), u"rhythm-chapter-count-accept"_qs);
        space.runOutOfTime();
        QWidget* error = space.showing(u"rhythm-generation-error"_qs);
        QVERIFY(error);
        QCOMPARE(space.textOf(error, u"rhythm-generation-error-text"_qs), u"upstream_timeout"_qs);
        space.click(error, u"rhythm-generation-error-close"_qs);
        QVERIFY(space.finished());
        QCOMPARE(*space.result, false);
    }
};

QUILLORY_TEST_CLASS(RhythmChapterGenerationFlowTest)

}  // namespace quillory::ai::test

#include "rhythm_chapter_generation_flow_test.moc"

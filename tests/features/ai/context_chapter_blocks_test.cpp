/*
 * Pins the exact text and bookkeeping of the context blocks built from the work, its chapters,
 * outline suggestions, outline targets and foreshadowing. Small helpers make database rows, a
 * builder turns them into a ContextBlock, and the tests compare the content along with loaded,
 * count, tokens and priority. Length limits are tested at or just past their edge, and missing
 * input is checked to give either an explanatory note or a plain empty block. The last test runs
 * the builders again for an English book.
 */
#include "test_registry.h"

#include "features/ai/application/context_chapter_blocks.h"
#include "features/ai/domain/token_estimate.h"
#include "features/story/domain/foreshadowing_entry.h"
#include "core/json.h"

#include <QTest>

#include <algorithm>

using namespace quillory;
using namespace quillory::ai;

namespace context_chapter_blocks_test {

// sortOrder counts from zero while the blocks print a number from one, so sortOrder 4 appears as
// chapter 5. The title is Chinese text plus the id, which lets expected strings be written from
// the id alone.
database::StoryChapter chapterRow(const QString& id, qint64 sortOrder, const QString& summary = QString(),
                                  const QString& kind = QStringLiteral("chapter")) {
    database::StoryChapter chapter;
    chapter.id = id;
    chapter.kind = kind;
    chapter.title = QStringLiteral("标题") + id;
    chapter.sortOrder = sortOrder;
    chapter.summary = summary;
    return chapter;
}

// Builds a suggestion whose prompt, node id and node label sit in the JSON payload, while status
// and context hash are fields of the row. The defaults describe a usable row, so a test overrides
// just the value that should disqualify it.
database::StorySuggestion outlineRow(const QString& prompt, const std::optional<QString>& contextHash,
                                     const QString& status = QStringLiteral("proposed"),
                                     const QString& label = QStringLiteral("节点"), const QString& nodeId = QStringLiteral("n1")) {
    database::StorySuggestion suggestion;
    suggestion.status = status;
    suggestion.contextHash = contextHash;
    json::Json payload = json::Json::object();
    payload["prompt"] = json::toUtf8(prompt);
    payload["nodeId"] = json::toUtf8(nodeId);
    payload["nodeLabel"] = json::toUtf8(label);
    suggestion.payloadJson = json::dumpCompactText(payload);
    return suggestion;
}

QStringList chapterIds(const std::vector<database::StoryChapter>& chapters) {
    QStringList ids;
    for (const database::StoryChapter& chapter : chapters) ids << chapter.id;
    return ids;
}

}  // namespace context_chapter_blocks_test

using namespace context_chapter_blocks_test;

class ContextChapterBlocksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void workInfoIsCutAt300() {
        database::StoryWork work;
        work.title = QStringLiteral("长夜");
        // With no summary set, its line is left out entirely instead of printed with an empty
        // value.
        const ContextBlock bare = workInfoBlock(work);
        QCOMPARE(bare.content, QStringLiteral("作品：《长夜》"));
        QCOMPARE(bare.loaded, 1);
        QCOMPARE(bare.tokens, estimateTokens(bare.content));
        QCOMPARE(bare.priority, 100);
        QVERIFY(bare.required);

        work.summary = QString(400, u'夜');
        work.primaryGenre = QStringLiteral("long-novel");
        const ContextBlock cut = workInfoBlock(work);
        // The limit covers the whole text, not the summary alone: 300 characters plus three dots.
        // The title line, its newline and the summary label take 11, so 289 of the 400 summary
        // characters remain.
        QCOMPARE(cut.content.size(), 303);
        QVERIFY(cut.content.startsWith(QStringLiteral("作品：《长夜》\n摘要：夜")));
        QVERIFY(cut.content.endsWith(QStringLiteral("夜...")));
    }

    void currentChapterAndItsText() {
        const database::StoryChapter chapter = chapterRow(QStringLiteral("c"), 4, QStringLiteral("雨夜"));
        QCOMPARE(currentChapterBlock(chapter).content, QStringLiteral("当前章节：第5章·标题c\n章节摘要：雨夜"));
        QCOMPARE(currentChapterBlock(chapterRow(QStringLiteral("c"), 0)).content, QStringLiteral("当前章节：第1章·标题c"));

        // Cleaning removes the @ mark but keeps the name, and reduces the two spaces to one.
        const ContextBlock text = currentChapterFulltextBlock(chapter, QStringLiteral("@林远  走了。"), 1);
        QCOMPARE(text.content, QStringLiteral("第5章 标题c\n林远 走了。"));
        QCOMPARE(text.loaded, 1);
        QCOMPARE(text.priority, 99);
        QCOMPARE(text.count, 1);

        // Only the chapter text counts toward the 12,000 limit. The heading line stands outside
        // it, and the one character too many is replaced by three dots.
        const ContextBlock longText = currentChapterFulltextBlock(chapter, QString(12'001, u'字'), 1);
        QCOMPARE(longText.content, QStringLiteral("第5章 标题c\n") + QString(12'000, u'字') + QStringLiteral("..."));

        // A missing text and a blank one are treated alike. The block carries a note at zero
        // tokens but stays required with priority 99, so a budget does not remove it.
        for (const std::optional<QString>& markdown : {std::optional<QString>(), std::optional<QString>(QStringLiteral(" \n "))}) {
            const ContextBlock empty = currentChapterFulltextBlock(chapter, markdown, 1);
            QCOMPARE(empty.content, QStringLiteral("（本章正文为空）"));
            QCOMPARE(empty.tokens, 0);
            QCOMPARE(empty.loaded, 0);
            QVERIFY(empty.required);
            QCOMPARE(empty.priority, 99);
        }
    }

    void previousChaptersStandBeforeTheCurrentOne_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("previous");
        QTest::newRow("first chapter") << "a" << 5 << QStringList();
        // The count picks the chapters nearest to the current one, yet the result runs in reading
        // order. c is an appendix and is still returned, so the kind of a chapter plays no part
        // here, unlike in sameKindNeighbour.
        QTest::newRow("nearest two, oldest first") << "d" << 2 << QStringList{"b", "c"};
        QTest::newRow("fewer than the count") << "c" << 5 << QStringList{"a", "b"};
        QTest::newRow("count 0") << "d" << 0 << QStringList();
        // An id that is not in the list gives an empty result, not an error and not the last
        // chapters.
        QTest::newRow("not listed") << "x" << 5 << QStringList();
    }
    void previousChaptersStandBeforeTheCurrentOne() {
        QFETCH(QString, current);
        QFETCH(int, count);
        QFETCH(QStringList, previous);
        // Sort orders with a gap where a chapter was deleted, and another kind between.
        const std::vector<database::StoryChapter> chapters{
            chapterRow(QStringLiteral("a"), 0), chapterRow(QStringLiteral("b"), 2),
            chapterRow(QStringLiteral("c"), 3, QString(), QStringLiteral("appendix")), chapterRow(QStringLiteral("d"), 5)};
        QCOMPARE(chapterIds(previousChapters(chapters, current, count)), previous);
    }

    void summariesOfPreviousChapters() {
        // The summaries sit on both sides of the limit: 200 characters stay whole, 201 are cut to
        // 200 with dots. The third chapter has none and still gets its line, so the heading's
        // number matches the lines below it.
        const std::vector<database::StoryChapter> previous{chapterRow(QStringLiteral("a"), 0, QString(200, u'甲')),
                                                           chapterRow(QStringLiteral("b"), 1, QString(201, u'乙')),
                                                           chapterRow(QStringLiteral("c"), 2)};
        const ContextBlock block = chapterSummariesBlock(previous);
        QCOMPARE(block.content, QStringLiteral("前 3 章摘要：\n- 第1章·标题a：") + QString(200, u'甲') +
                                    QStringLiteral("\n- 第2章·标题b：") + QString(200, u'乙') +
                                    QStringLiteral("...\n- 第3章·标题c：\n"));
        QCOMPARE(block.loaded, 3);
        // No count is passed to this builder, so the block keeps -1.
        QCOMPARE(block.count, -1);
        QCOMPARE(block.priority, 95);
        // With no previous chapters the result equals the plain empty block in full, with no
        // heading over an empty list.
        QCOMPARE(chapterSummariesBlock({}), ContextBlock::empty(contextkey::chapterSummaries));
        QCOMPARE(chapterFulltextBlock({}), ContextBlock::empty(contextkey::chapterFulltext));
    }

    void textsOfPreviousChapters() {
        // The limit is 4,000 characters for each chapter. The second chapter has no text, yet its
        // heading is written and it counts as loaded. Each entry ends in a blank line, hence the
        // three newlines after the last heading.
        const std::vector<ChapterCleanedText> previous{{chapterRow(QStringLiteral("a"), 0), QString(4'001, u'字')},
                                                       {chapterRow(QStringLiteral("b"), 1), QString()}};
        const ContextBlock block = chapterFulltextBlock(previous);
        QCOMPARE(block.content, QStringLiteral("前 2 章全文（续写上下文）：\n--- 第1章·标题a ---\n") + QString(4'000, u'字') +
                                    QStringLiteral("...\n\n--- 第2章·标题b ---\n\n\n"));
        QCOMPARE(block.loaded, 2);
        QCOMPARE(block.priority, 90);
    }

    void neighboursOfTheSameKind() {
        const std::vector<database::StoryChapter> chapters{
            chapterRow(QStringLiteral("p"), 0, QString(), QStringLiteral("preface")), chapterRow(QStringLiteral("a"), 1),
            chapterRow(QStringLiteral("b"), 3), chapterRow(QStringLiteral("x"), 4, QString(), QStringLiteral("appendix"))};
        // The preface stands directly before this chapter but is of another kind, so there is no
        // neighbour and the result is null. Callers have to expect null at both ends of a run.
        QCOMPARE(sameKindNeighbour(chapters, chapters[1], -1), nullptr);
        // The result is compared by address: it points into the vector that was passed in, so it
        // is valid only as long as that vector is alive and unchanged.
        QCOMPARE(sameKindNeighbour(chapters, chapters[1], 1), &chapters[2]);
        QCOMPARE(sameKindNeighbour(chapters, chapters[2], -1), &chapters[1]);
        QCOMPARE(sameKindNeighbour(chapters, chapters[2], 1), nullptr);
    }

    void tailOfThePreviousChapter_data() {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("tail");
        // Blanks around the text are trimmed before measuring, so 1,500 characters with blanks
        // around them still count as exactly 1,500.
        QTest::newRow("1,500 whole") << QStringLiteral("\n ") + QString(1'500, u'甲') + QStringLiteral("\n") << QString(1'500, u'甲');
        // The cut removes the start, since the end of the chapter is what is wanted. No dots mark
        // the missing part.
        QTest::newRow("1,501 from the second") << u'乙' + QString(1'500, u'甲') << QString(1'500, u'甲');
        QTest::newRow("marks removed") << QStringLiteral("见@林远。 ") << QStringLiteral("见林远。");
    }
    void tailOfThePreviousChapter() {
        QFETCH(QString, markdown);
        QFETCH(QString, tail);
        const ContextBlock block = prevChapterTailBlock(chapterRow(QStringLiteral("a"), 2), markdown);
        // The heading comes on top of the 1,500 characters, and sortOrder 2 is printed as chapter
        // 3.
        QCOMPARE(block.content, QStringLiteral("前一章（第3章·标题a）末尾原文：\n") + tail);
        QCOMPARE(block.loaded, 1);
        QCOMPARE(block.priority, 93);
        QVERIFY(!block.required);
    }
    // Blank and missing text both give the plain empty block. This differs from the current
    // chapter's text, which leaves a note and stays required.
    void blankTailsAreEmptyBlocks() {
        QCOMPARE(prevChapterTailBlock(chapterRow(QStringLiteral("a"), 2), QStringLiteral("  ")),
                 ContextBlock::empty(contextkey::prevChapterTail));
        QCOMPARE(prevChapterTailBlock(chapterRow(QStringLiteral("a"), 2), std::nullopt),
                 ContextBlock::empty(contextkey::prevChapterTail));
    }

    void nextChapterSummary() {
        // The summary is trimmed first and then cut, so the outer blanks do not use up the limit:
        // 401 characters become 400 with dots. The closing line, which forbids writing as far as
        // these events, follows the cut and is not shortened by it.
        const ContextBlock block = nextChapterSummaryBlock(chapterRow(QStringLiteral("n"), 6, QStringLiteral(" ") + QString(401, u'后') + QStringLiteral(" ")));
        QCOMPARE(block.content, QStringLiteral("后一章（第7章·标题n）概要：\n") + QString(400, u'后') +
                                    QStringLiteral("...\n本章不得写到以上事件。"));
        QCOMPARE(block.priority, 72);
        // A summary of blanks must not leave the heading and the warning standing around nothing,
        // so the block is empty.
        QCOMPARE(nextChapterSummaryBlock(chapterRow(QStringLiteral("n"), 6, QStringLiteral(" "))),
                 ContextBlock::empty(contextkey::nextChapterSummary));
    }

    void graphConstraints_data() {
        QTest::addColumn<std::optional<QString>>("contentHash");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("loaded");
        // Hashes are compared after trimming on both sides: the padded value asked for here
        // matches both "h2" and the row stored as "h2 ".
        QTest::newRow("the chapter's hash") << std::optional<QString>(QStringLiteral(" h2 ")) << 5
                                            << QStringLiteral("请优先遵守以下图谱创作约束：\n- 新约束\n- [节点] 再一条\n") << 2;
        QTest::newRow("no hash takes every hash") << std::optional<QString>() << 5
                                                  << QStringLiteral("请优先遵守以下图谱创作约束：\n- [节点] 旧约束\n- 新约束\n- [节点] 再一条\n")
                                                  << 3;
        // The limit takes the newest usable row. When several are taken, they are written oldest
        // first, so the latest constraint stands last.
        QTest::newRow("the newest only") << std::optional<QString>() << 1
                                         << QStringLiteral("请优先遵守以下图谱创作约束：\n- [节点] 再一条\n") << 1;
        QTest::newRow("count 0") << std::optional<QString>(QStringLiteral("h2")) << 0
                                 << QStringLiteral("（当前章节暂无图谱创作约束）") << 0;
        QTest::newRow("none for this hash") << std::optional<QString>(QStringLiteral("h3")) << 5
                                            << QStringLiteral("（当前章节暂无图谱创作约束）") << 0;
    }
    void graphConstraints() {
        QFETCH(std::optional<QString>, contentHash);
        QFETCH(int, count);
        QFETCH(QString, content);
        QFETCH(int, loaded);
        // Newest first.
        const std::vector<database::StorySuggestion> rows{
            outlineRow(QStringLiteral(" 再一条 "), QStringLiteral("h2")),
            outlineRow(QStringLiteral("被拒"), QStringLiteral("h2"), QStringLiteral("rejected")),
            outlineRow(QStringLiteral("无节点"), QStringLiteral("h2"), QStringLiteral("proposed"), QStringLiteral("节点"), QStringLiteral(" ")),
            outlineRow(QStringLiteral("  "), QStringLiteral("h2")),
            outlineRow(QStringLiteral("新约束"), QStringLiteral("h2 "), QStringLiteral("accepted"), QString()),
            outlineRow(QStringLiteral("旧约束"), QStringLiteral("h1"))};
        const ContextBlock block = chapterPromptBlock(contentHash, rows, count);
        QCOMPARE(block.content, content);
        QCOMPARE(block.loaded, loaded);
        // The note that there are no constraints is free: tokens are 0, while count still shows
        // the requested number.
        QCOMPARE(block.tokens, loaded == 0 ? 0 : estimateTokens(content));
        QCOMPARE(block.count, count);
        QCOMPARE(block.priority, 88);
    }

    void outlineTargets() {
        // With no targets the block is still an instruction, telling the model not to invent a
        // nodeId. It is therefore required and its tokens are counted although loaded is 0.
        const ContextBlock none = outlineTargetsBlock({});
        QCOMPARE(none.content, QStringLiteral("【已存在的关联大纲节点】无。不要虚构 nodeId；若需要新增大纲，请只提供文字建议。"));
        QCOMPARE(none.loaded, 0);
        QCOMPARE(none.tokens, estimateTokens(none.content));
        QVERIFY(none.required);

        // The values stand for node id, block id, revision, title and current summary, in that
        // order. An empty summary keeps its label, so each line has the same fields.
        const ContextBlock two = outlineTargetsBlock(
            {{QStringLiteral("n1"), QStringLiteral("b1"), 3, QStringLiteral("初遇"), QStringLiteral("两人相识")},
             {QStringLiteral("n2"), QStringLiteral("b2"), 1, QStringLiteral("别离"), QString()}});
        QCOMPARE(two.content,
                 QStringLiteral("【已存在的关联大纲节点】\n"
                                "- nodeId: n1; blockId: b1; revision: 3; title: 初遇; currentSummary: 两人相识\n"
                                "- nodeId: n2; blockId: b2; revision: 1; title: 别离; currentSummary: \n"
                                "仅在本章正文证据确实要求修订节点时使用对应 nodeId 输出 outlineUpdates；不要按预期剧情覆盖正文。"));
        QCOMPARE(two.loaded, 2);
        QCOMPARE(two.priority, 100);
    }

    void openForeshadowing() {
        std::vector<story::ForeshadowingEntry> entries;
        // Entry 0 is paid off and is skipped, which leaves 13 open ones. The block takes at most
        // 12, so entry 13 is missing and the text ends with number 12. Only entry 1 has a payoff
        // hint, and the other lines leave that part out.
        for (int i = 0; i < 14; ++i) {
            story::ForeshadowingEntry entry;
            entry.title = QStringLiteral("伏笔%1").arg(i);
            entry.summary = QStringLiteral("描述");
            entry.status = i == 0 ? story::ForeshadowingStatus::PaidOff : story::ForeshadowingStatus::Planted;
            entry.payoffHint = i == 1 ? QStringLiteral("终章") : QString();
            entries.push_back(entry);
        }
        const ContextBlock block = unresolvedForeshadowingBlock(entries);
        QVERIFY(block.content.startsWith(QStringLiteral("尚未回收的伏笔（不要在本章提前点破，除非本章正文确实兑现）：\n"
                                                        "- 伏笔1：描述，预期回收：终章\n- 伏笔2：描述\n")));
        QVERIFY(block.content.endsWith(QStringLiteral("- 伏笔12：描述\n")));
        QCOMPARE(block.loaded, 12);
        QCOMPARE(block.count, 12);
        QCOMPARE(block.priority, 86);

        // Only the paid-off entry is left. The block turns into a note with count -1 instead of
        // 12, and analysis mode can drop it as a placeholder.
        entries.resize(1);
        const ContextBlock none = unresolvedForeshadowingBlock(entries);
        QCOMPARE(none.content, QStringLiteral("（暂无未回收伏笔）"));
        QCOMPARE(none.count, -1);
        QCOMPARE(none.tokens, 0);
        QVERIFY(isPlaceholderBlock(none));
    }

    void anEnglishBookGetsEnglishFrames() {
        const WritingOutputLanguage english = WritingOutputLanguage::english;
        database::StoryWork work;
        work.title = QStringLiteral("The Lamp-Keeper");
        work.summary = QStringLiteral("A keeper waits for a ship.");
        database::StoryChapter current =
            chapterRow(QStringLiteral("c3"), 2, QStringLiteral("The storm comes."));
        // chapterRow writes a Chinese title. It has to be replaced here and below, or the
        // character scan at the end would fail on the test's own data instead of on a frame.
        current.title = QStringLiteral("Rain");
        database::StoryChapter previous =
            chapterRow(QStringLiteral("c2"), 1, QStringLiteral("The keeper climbs."));
        previous.title = QStringLiteral("Stairs");
        std::vector<story::ForeshadowingEntry> planted(1);
        planted[0].title = QStringLiteral("The bell");
        planted[0].summary = QStringLiteral("It rings alone.");
        planted[0].status = story::ForeshadowingStatus::Planted;
        planted[0].payoffHint = QStringLiteral("the last chapter");

        QCOMPARE(workInfoBlock(work, english).content,
                 QStringLiteral("Work: \u201CThe Lamp-Keeper\u201D\nSummary: A keeper waits for a ship."));
        QCOMPARE(currentChapterBlock(current, english).content,
                 QStringLiteral("Current chapter: Chapter 3 · Rain\nChapter summary: The storm comes."));
        QCOMPARE(chapterSummariesBlock({previous}, english).content,
                 QStringLiteral(
                     "Summaries of the 1 chapters before:\n- Chapter 2 · Stairs: The keeper climbs.\n"));
        QCOMPARE(unresolvedForeshadowingBlock(planted, english).content,
                 QStringLiteral(
                     "Open foreshadowing (do not reveal it early unless this chapter's text really pays it "
                     "off):\n- The bell: It rings alone.; expected payoff: the last chapter\n"));
        // Filled and empty input both appear, because notes such as the one for a blank chapter
        // text are separate strings that also need an English form. outlineRow gets an English
        // label for the same reason as the titles above.
        const std::vector<ContextBlock> blocks{
            currentChapterFulltextBlock(current, QStringLiteral("The rain fell."), 1, english),
            currentChapterFulltextBlock(current, QString(), 1, english),
            outlineTargetsBlock({}, english),
            outlineTargetsBlock({{QStringLiteral("n1"), QStringLiteral("b1"), 2, QStringLiteral("Beat"),
                                  QStringLiteral("Sum")}},
                                english),
            chapterFulltextBlock({{previous, QStringLiteral("He climbed.")}}, english),
            prevChapterTailBlock(previous, QStringLiteral("He climbed."), english),
            nextChapterSummaryBlock(previous, english),
            chapterPromptBlock(std::nullopt,
                               {outlineRow(QStringLiteral("Keep the bell quiet."), std::nullopt,
                                           QStringLiteral("proposed"), QStringLiteral("Beat"))},
                               3, english),
            chapterPromptBlock(std::nullopt, {}, 3, english)};
        for (const ContextBlock& block : blocks) {
            // An empty string would pass the scan below without proving anything, so content is
            // demanded first.
            QVERIFY2(!block.content.isEmpty(), qPrintable(block.key));
            // No Chinese frame word or punctuation is left in an English book's block.
            QVERIFY2(std::none_of(block.content.cbegin(), block.content.cend(),
                                  [](QChar c) { return c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF; }),
                     qPrintable(block.content));
        }
        // An English note of nothing is a placeholder as the Chinese one is.
        QVERIFY(isPlaceholderBlock(unresolvedForeshadowingBlock({}, english)));
        QVERIFY(isPlaceholderBlock(chapterPromptBlock(std::nullopt, {}, 3, english)));
    }
};

QUILLORY_TEST_CLASS(ContextChapterBlocksTest)
#include "context_chapter_blocks_test.moc"

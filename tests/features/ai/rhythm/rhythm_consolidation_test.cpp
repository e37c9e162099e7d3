/*
 * Tests how runs of automatic one-chapter beats are merged and how crowded stages are split. The
 * first group calls planScaffoldBeatMerges and planAutoStageSplit with hand-built values and no
 * database. The second runs RhythmConsolidationService over a stored work and compares its result
 * with the hierarchy loaded afterwards. ScaffoldSpace serves that group: its constructor lays down
 * the beats, card signals then mark where an arc closes, and merges() or split() come last because
 * they work from what is stored at that moment. A consolidation is either applied at once or left
 * as a proposed suggestion.
 */
#include "test_registry.h"
#include "scoped_language.h"

#include "rhythm_space.h"

#include "features/ai/application/rhythm_consolidation_service.h"
#include "features/ai/domain/scaffold_beat_merge.h"
#include "features/ai/domain/stage_split_plan.h"

#include <QTest>

#include <algorithm>

namespace quillory::ai::test {

namespace {

// A scaffold of one automatic beat per chapter, made by applying the
// chapter analyses' "outline_beat_create" suggestions.
struct ScaffoldSpace : RhythmSpace {
    // Beats are made through the same suggestion path the service reads from, so they count as
    // automatic. A count of 9 gives beats 第1章 to 第9章, all in one stage.
    explicit ScaffoldSpace(int count) {
        chapters(count);
        for (int i = 0; i < count; ++i) {
            const QString id = chapterIds[i];
            // Titles and summaries carry the chapter number so that later checks can trace them: a
            // merge of chapters 1 to 6 must join 摘要1 to 摘要6.
            Json payload = {{"mode", "outline_beat_create"},
                            {"title", QStringLiteral("第%1章").arg(i + 1).toStdString()},
                            {"summary", QStringLiteral("摘要%1").arg(i + 1).toStdString()},
                            {"evidence", {{"sourceId", id.toStdString()}, {"sourceVersion", chapterHash(id).toStdString()}}}};
            const QString suggestionId = accepted(analysisDraft(id, payload, u"graph"_qs));
            run(suggestions().applySuggestion(suggestionId));
        }
    }
    // The base struct is built before this member, so the repository already exists here. The
    // beats do not yet, as the constructor body runs later.
    RhythmConsolidationService service{repository};
    RhythmConsolidationResult merges() { return run(service.proposeBeatMerges(kWork)); }
    RhythmConsolidationResult split() { return run(service.proposeStageSplit(kWork)); }
    RhythmHierarchy hierarchy() { return run(RhythmHierarchyReader(repository).load(kWork)); }
    // A card whose signals column holds exactly this text.
    void rawCard(int chapter, const QString& functionKind, const QString& signalsText) {
        // card() has to run first: it creates the row with the current content hash, and the
        // UPDATE would otherwise match nothing. The text is then written directly because passing
        // it through Json would not preserve its spacing. The chapter argument counts from 1.
        card(chapterIds[chapter - 1], Json::object(), functionKind);
        sql(u"UPDATE story_chapter_cards SET signals_json = ? WHERE chapter_id = ?"_qs,
            database::sqlArgs(signalsText, chapterIds[chapter - 1]));
    }
    // Gives both a climax and a resolved goal, the pair that closes an arc in these tests.
    void closeArcAt(int chapter) { rawCard(chapter, u"climax"_qs, uR"({"goalResolved":true})"_qs); }
    // Stores a suggestion of the service's own kind and stops there, neither accepting nor
    // applying it, so it is still waiting when the service runs.
    QString pending(const Json& payload) {
        return RhythmSpace::propose(story::StorySuggestionDraft{.workId = kWork,
                                                                .kind = u"ai_rhythm_consolidation"_qs,
                                                                .targetType = u"graph"_qs,
                                                                .payload = payload});
    }
};

// All ids derive from the chapter number: chapter 6 becomes block b6, node n6 and source chapter
// c6, with summary 摘要6.
std::vector<ScaffoldBeat> beatsFor(const QList<int>& chapters) {
    std::vector<ScaffoldBeat> beats;
    for (int chapter : chapters) {
        const QString n = QString::number(chapter);
        beats.push_back({.blockId = u"b"_qs + n, .nodeId = u"n"_qs + n, .sourceChapterId = u"c"_qs + n,
                         .chapter = chapter, .title = u"第"_qs + n + u"章"_qs, .summary = u"摘要"_qs + n});
    }
    return beats;
}

// The map is keyed by chapter number. Passing 0 gives a signal that belongs to no beat, which is
// how the "no signal" row is made.
QHash<int, ChapterArcSignal> closingAt(int chapter) {
    ChapterArcSignal signal{.chapterId = u"c"_qs + QString::number(chapter), .chapterNumber = chapter,
                            .functionKind = u"climax"_qs, .goalResolved = true};
    return {{chapter, signal}};
}

// Both ends are included, so range(1, 3) is 1, 2, 3. A first above last gives an empty list.
QList<int> range(int first, int last) {
    QList<int> numbers;
    for (int n = first; n <= last; ++n) numbers << n;
    return numbers;
}

// The position of a score is its chapter: {0, 0.8, 0, 0} puts 0.8 on b2, chapter 2. Only positive
// scores carry reasons. The list comes back in reverse, b4 to b1, so that a plan relying on input
// order would fail.
std::vector<StageBeatRef> stageBeats(const QList<double>& scores) {
    std::vector<StageBeatRef> beats;
    for (qsizetype i = 0; i < scores.size(); ++i) {
        const int n = int(i) + 1;
        beats.push_back({.blockId = QStringLiteral("b%1").arg(n), .nodeId = QStringLiteral("n%1").arg(n),
                         .startChapter = n, .endChapter = n, .title = QStringLiteral("b%1").arg(n),
                         .score = scores[i], .reasons = scores[i] > 0 ? QStringList{u"阶段目标已解决"_qs, u"章功能为高潮"_qs}
                                                                      : QStringList{}});
    }
    // The plan sorts them by start chapter itself.
    std::reverse(beats.begin(), beats.end());
    return beats;
}

// No merges give an empty string, so an empty expectation in the table means that nothing may be
// merged.
QString mergeRanges(const std::vector<ScaffoldBeatMerge>& merges) {
    QStringList ranges;
    for (const ScaffoldBeatMerge& merge : merges) ranges << merge.title();
    return ranges.join(u' ');
}

}  // namespace

// Slots ending in _data feed the slot of the same name, one run for each row. Every test builds
// its own values or space, so none depends on another having run.
class RhythmConsolidationTest : public QObject {
    Q_OBJECT

    // The progress and warning texts compared here are the Chinese interface's.
    const quillory::test::ScopedLanguage chinese_{QStringLiteral("zh")};

private Q_SLOTS:
    // A merge covers consecutive chapters up to the closing one. With chapter 4 missing the runs
    // are 1-3 and 5-10: the signal at 7 closes 5-7, while 1-3 has no signal of its own and 8-10
    // remains an open tail.
    void scaffoldMerges_data() {
        QTest::addColumn<QList<int>>("chapters");
        QTest::addColumn<int>("closing");
        QTest::addColumn<QString>("merges");
        QTest::newRow("1-9 closing at 6") << range(1, 9) << 6 << u"第1-6章"_qs;
        // As one run chapters 1-3 and 5-7 would close at 7 as 1-7.
        QTest::newRow("chapter 4 missing") << (range(1, 3) + range(5, 10)) << 7 << u"第5-7章"_qs;
        // Chapter 6 has the signal here too, but no chapter 7 follows it in the run, so the arc is
        // not yet treated as closed.
        QTest::newRow("the last chapter of a run stays open") << range(1, 6) << 6 << QString();
        // The lone beat carries the signal itself and still has nothing to be merged with.
        QTest::newRow("one beat") << QList<int>{4} << 4 << QString();
        QTest::newRow("no signal") << range(1, 9) << 0 << QString();
    }
    void scaffoldMerges() {
        QFETCH(QList<int>, chapters);
        QFETCH(int, closing);
        QFETCH(QString, merges);
        QCOMPARE(mergeRanges(planScaffoldBeatMerges(beatsFor(chapters), closingAt(closing))), merges);
    }

    void aMergeNamesItsBeatsAndReasons() {
        const std::vector<ScaffoldBeatMerge> merges = planScaffoldBeatMerges(beatsFor(range(1, 9)), closingAt(6));
        QCOMPARE(merges.size(), std::size_t(1));
        const ScaffoldBeatMerge& merge = merges.front();
        QCOMPARE(merge.chapterIds(), (QStringList{u"c1"_qs, u"c2"_qs, u"c3"_qs, u"c4"_qs, u"c5"_qs, u"c6"_qs}));
        QCOMPARE(merge.nodeIds().front(), u"n1"_qs);
        QCOMPARE(merge.blockIds().back(), u"b6"_qs);
        // The signal's own reasons come first and the range with its count last, here chapters 1
        // to 6 and therefore 6 chapters.
        QCOMPARE(merge.reasons, (QStringList{u"阶段目标已解决"_qs, u"章功能为高潮"_qs, u"按本章节奏信号封弧（第1-6章，共 6 章）"_qs}));
        QCOMPARE(merge.seedSummary(), u"摘要1 摘要2 摘要3 摘要4 摘要5 摘要6"_qs);
    }

    void seedSummaries_data() {
        QTest::addColumn<QStringList>("summaries");
        QTest::addColumn<QString>("seed");
        // Each summary is trimmed, those left empty are dropped, and the rest are joined by one
        // space.
        QTest::newRow("blank ones dropped") << QStringList{u" 甲 "_qs, u" "_qs, u"乙"_qs} << u"甲 乙"_qs;
        // With no summary left, the seed falls back to a text made from the chapter range instead
        // of being empty.
        QTest::newRow("none") << QStringList{u""_qs, u" "_qs, u""_qs} << u"第1-3章的合并小节奏"_qs;
        // Joined, the text has 400 + 1 + 400 = 801 characters. The first 600 are kept, that is 400
        // + 1 + 199, and the ellipsis is added as character 601.
        QTest::newRow("cut at 600") << QStringList{QString(400, u'甲'), QString(400, u'乙'), QString()}
                                    << QString(400, u'甲') + u' ' + QString(199, u'乙') + u"…"_qs;
    }
    void seedSummaries() {
        QFETCH(QStringList, summaries);
        QFETCH(QString, seed);
        ScaffoldBeatMerge merge{.beats = beatsFor(range(1, 3))};
        // Reads exactly three entries, so each row must supply three summaries, blank ones
        // included.
        for (int i = 0; i < 3; ++i) merge.beats[std::size_t(i)].summary = summaries[i];
        QCOMPARE(merge.seedSummary(), seed);
        // A single beat is titled with one number, not as a range 5-5.
        QCOMPARE(ScaffoldBeatMerge{.beats = beatsFor({5})}.title(), u"第5章"_qs);
    }

    void stageSplits_data() {
        QTest::addColumn<QList<double>>("scores");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QStringList>("reasons");
        // A kept count of 0 stands for "no plan". Seven beats do not trigger the fallback for a
        // crowded stage, and 0.69 is not strong enough to count as an act ending.
        QTest::newRow("7 beats at 0.69") << QList<double>{0, 0.69, 0.3, 0.69, 0.1, 0, 0} << 0 << QStringList{};
        // At eight beats a split happens even without a signal. With all scores equal the cut
        // falls after the second beat: b1 and b2 stay, b3 to b8 move.
        QTest::newRow("8 beats at 0") << QList<double>(8, 0.0) << 2
                                      << QStringList{u"阶段已堆积 8 条小节奏但无明确幕末信号，按最强切点兜底拆分"_qs,
                                                     u"把第3章及之后划入新阶段"_qs};
        // Four beats are enough when the signal is strong. The reason names the beat that ends the
        // kept part and prints its score with two decimals.
        QTest::newRow("4 beats, 0.8 at the second") << QList<double>{0, 0.8, 0, 0} << 2
                                                    << QStringList{u"「b2」结尾出现幕末信号（强度 0.80）：阶段目标已解决、章功能为高潮"_qs,
                                                                   u"把第3章及之后划入新阶段"_qs};
        // A cut after the last beat would leave nothing to move, so even 0.9 there gives no plan.
        QTest::newRow("the last beat never cuts") << QList<double>{0, 0, 0, 0.9} << 0 << QStringList{};
        // The stage is too short to divide: 0.9 on the second of three beats does nothing, while
        // 0.8 in the same place of four does.
        QTest::newRow("3 beats") << QList<double>{0, 0.9, 0} << 0 << QStringList{};
    }
    void stageSplits() {
        QFETCH(QList<double>, scores);
        QFETCH(int, kept);
        QFETCH(QStringList, reasons);
        const std::optional<StageSplitPlan> plan = planAutoStageSplit(stageBeats(scores));
        QCOMPARE(plan.has_value(), kept > 0);
        // A failed comparison has already left the slot, so reaching this with no plan means that
        // none was expected.
        if (!plan) return;
        QCOMPARE(int(plan->keep.size()), kept);
        // The beats went in reversed, so n1 at the front shows that the plan sorted them.
        QCOMPARE(plan->keep.front().nodeId, u"n1"_qs);
        QCOMPARE(plan->movingNodeIds().front(), QStringLiteral("n%1").arg(kept + 1));
        // The title spans the moved beats only: 2 kept of 8 gives 第3-8章.
        QCOMPARE(plan->title, QStringLiteral("第%1-%2章").arg(kept + 1).arg(scores.size()));
        QCOMPARE(plan->reasons, reasons);
    }

    void withoutOutlineNothingIsProposed() {
        RhythmSpace space;
        space.chapters(2);
        RhythmConsolidationService service(space.repository);
        // Chapters exist but no tree does. The service reports this as a message and does not
        // throw.
        QCOMPARE(run(service.proposeBeatMerges(kWork)).messages, QStringList{u"作品还没有正式大纲，暂不整合小节奏"_qs});
        QCOMPARE(run(service.proposeStageSplit(kWork)).messages, QStringList{u"作品还没有正式大纲，暂不拆分阶段"_qs});
    }

    void aClosedArcOfTheScaffoldIsMergedAtOnce() {
        ScaffoldSpace space(9);
        space.closeArcAt(6);
        const RhythmConsolidationResult result = space.merges();
        QCOMPARE(result.autoApplied, 1);
        QCOMPARE(result.proposed, 0);
        // suggestionIds lists what still waits for a decision. An applied merge is stored as well
        // but shows only in autoApplied.
        QVERIFY(result.suggestionIds.isEmpty());
        QVERIFY(result.messages.isEmpty());
        const RhythmHierarchy hierarchy = space.hierarchy();
        // Six of the nine beats become one, and 7, 8 and 9 remain, which makes 4. Those three are
        // also the automatic beats the second call counts.
        QCOMPARE(hierarchy.beatCount(), 4);
        QCOMPARE(hierarchy.beatCovering(3)->title, u"第1-6章"_qs);
        QCOMPARE(hierarchy.beatCovering(8)->title, u"第8章"_qs);
        QVERIFY(hierarchy.uncoveredChapterIds.isEmpty());

        // The merged beat is no scaffold beat any more; the open tail stays.
        QCOMPARE(space.merges().messages,
                 QStringList{u"自动小节奏 3 条，暂无已收束的剧情段可以合并（弧按章节节奏信号封口，未收束的尾部保持一章一节奏）"_qs});
    }

    void theMergeSuggestionHasItsShape() {
        ScaffoldSpace space(9);
        space.closeArcAt(6);
        space.merges();
        const std::vector<database::StorySuggestion> all = run(space.suggestions().listStorySuggestions(kWork));
        // An applied merge returns no id, so it has to be looked up. The scaffold's own analysis
        // suggestions are in the same list, hence the filter by kind.
        const auto merge = std::find_if(all.begin(), all.end(), [](const database::StorySuggestion& suggestion) {
            return suggestion.kind == u"ai_rhythm_consolidation";
        });
        QVERIFY(merge != all.end());
        QCOMPARE(merge->status, u"applied"_qs);
        QCOMPARE(merge->targetType, u"graph"_qs);
        QCOMPARE(merge->promptJson,
                 uR"({"prompt":"连载写作：按章分析的节奏信号把相邻的自动小节奏整合成真实剧情段","subType":"beat_merge"})"_qs);
        const Json payload = *json::parse(merge->payloadJson);
        // The order of the keys is compared along with their names, and it is not alphabetical.
        // Writing the payload's fields in another order fails here.
        QStringList keys;
        for (auto it = payload.begin(); it != payload.end(); ++it) keys << QString::fromStdString(it.key());
        QCOMPARE(keys, (QStringList{u"mode"_qs, u"title"_qs, u"summary"_qs, u"startChapter"_qs, u"endChapter"_qs,
                                    u"chapterIds"_qs, u"beatBlockIds"_qs, u"beatNodeIds"_qs, u"reasons"_qs, u"autoApply"_qs}));
        QVERIFY(payload.at("autoApply") == Json(true));
        QVERIFY(payload.at("summary") == Json("摘要1 摘要2 摘要3 摘要4 摘要5 摘要6"));
    }

    void aPendingPairIsSkipped() {
        ScaffoldSpace space(9);
        space.closeArcAt(6);
        // Mode and chapter range are enough for the service to recognise the merge it would
        // propose; the waiting payload has no beat ids.
        space.pending({{"mode", "rhythm_beat_merge"}, {"startChapter", 1}, {"endChapter", 6}});
        const RhythmConsolidationResult result = space.merges();
        QCOMPARE(result.messages, QStringList{u"第1-6章已有待审合并建议"_qs});
        QCOMPARE(result.autoApplied, 0);
        QCOMPARE(result.proposed, 0);
        QCOMPARE(space.hierarchy().beatCount(), 9);
    }

    void aFailedAutomaticMergeWaitsAsProposed() {
        ScaffoldSpace space(9);
        space.closeArcAt(6);
        // The engine merges only in a work with one rhythm tree.
        space.clock.now += 1000;
        // Adds a second, empty tree. The clock was moved first so that the scaffold's tree is
        // clearly the older one and stays in use: the arc 1-6 is still found, and only applying
        // its merge fails.
        space.rhythmGraph();
        const RhythmConsolidationResult result = space.merges();
        QCOMPARE(result.autoApplied, 0);
        QCOMPARE(result.proposed, 1);
        QCOMPARE(result.suggestionIds.size(), 1);
        QCOMPARE(result.messages.size(), 2);
        // The warning about the tree comes before the failure, so messages[0] and messages[1]
        // depend on that order.
        QCOMPARE(result.messages[0], u"存在 2 个节奏树，已使用最早创建的一个"_qs);
        QVERIFY(result.messages[1].startsWith(u"第1-6章自动合并失败："_qs));
        // Being longer than the prefix proves that the cause of the failure follows it.
        QVERIFY(result.messages[1].size() > u"第1-6章自动合并失败："_qs.size());
        QCOMPARE(space.status(result.suggestionIds[0]), u"proposed"_qs);
        // Waiting as proposed, it keeps the next call from proposing it again.
        QVERIFY(space.merges().messages.contains(u"第1-6章已有待审合并建议"_qs));
    }

    // Both texts mean the same as JSON and differ by one space after the colon. The spaced row
    // also shows that a climax alone, with no resolved goal read, does not close an arc.
    void cardSignalsAreReadWithoutSpaces_data() {
        QTest::addColumn<QString>("signalsText");
        QTest::addColumn<int>("merged");
        QTest::newRow("compact") << uR"({"goalResolved":true})"_qs << 1;
        QTest::newRow("spaced") << uR"({"goalResolved": true})"_qs << 0;
    }
    void cardSignalsAreReadWithoutSpaces() {
        QFETCH(QString, signalsText);
        QFETCH(int, merged);
        ScaffoldSpace space(9);
        space.rawCard(6, u"climax"_qs, signalsText);
        QCOMPARE(space.merges().autoApplied, merged);
    }

    void aStaleCardGivesNoSignal() {
        ScaffoldSpace space(9);
        space.closeArcAt(6);
        // The row still says that the goal is resolved, but its hash no longer matches the
        // chapter's text, so the signal is ignored.
        space.sql(u"UPDATE story_chapter_cards SET content_hash = 'old'"_qs);
        QCOMPARE(space.merges().autoApplied, 0);
    }

    void anOverfullScaffoldStageIsSplitAtOnce() {
        ScaffoldSpace space(8);
        // Without any cards no arc closes, so all eight beats are still there for the split.
        QCOMPARE(space.merges().autoApplied, 0);
        const RhythmConsolidationResult result = space.split();
        QCOMPARE(result.autoApplied, 1);
        QCOMPARE(result.proposed, 0);
        QCOMPARE(result.messages, (QStringList{u"阶段已堆积 8 条小节奏但无明确幕末信号，按最强切点兜底拆分"_qs,
                                               u"把第3章及之后划入新阶段"_qs}));
        const RhythmHierarchy hierarchy = space.hierarchy();
        QCOMPARE(hierarchy.stageCount(), 2);
        // A split moves beats and neither creates nor removes any, so the count stays at 8.
        QCOMPARE(hierarchy.beatCount(), 8);
        QStringList stages;
        // Pre-order lists the old stage before the new one, and the number after each title is its
        // count of beats: 2 kept and 6 moved.
        for (const story::RhythmTreeOutlineNode* node : hierarchy.nodesInPreOrder()) {
            if (node->level == story::RhythmTreeOutlineLevel::stage) {
                stages << node->title + QStringLiteral(" %1").arg(node->children.size());
            }
        }
        QCOMPARE(stages, (QStringList{u"已写章节 2"_qs, u"第3-8章 6"_qs}));
    }

    void anAuthorOwnedStageIsLeftForReview() {
        ScaffoldSpace space(8);
        // Only the stage's block is changed; the beats stay automatic. The same cut is planned,
        // but the source of the stage decides that it must wait.
        space.sql(u"UPDATE story_blocks SET source_type = 'manual' WHERE kind = 'rhythm_major'"_qs);
        const RhythmConsolidationResult result = space.split();
        QCOMPARE(result.autoApplied, 0);
        QCOMPARE(result.proposed, 1);
        QCOMPARE(space.status(result.suggestionIds[0]), u"proposed"_qs);
        const Json payload = space.payloadOf(result.suggestionIds[0]);
        QVERIFY(payload.at("autoApply") == Json(false));
        QVERIFY(payload.at("summary") == Json("第3-8章：从原阶段拆出的新阶段。"));
        QCOMPARE(payload.at("keepBeatNodeIds").size(), std::size_t(2));
        // The proposal alone changes nothing: there is still one stage until it is applied.
        QCOMPARE(space.hierarchy().stageCount(), 1);
    }

    void aProposedConsolidationBlocksEverySplit_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("beat merge") << u"rhythm_beat_merge"_qs;
        QTest::newRow("stage split") << u"rhythm_stage_split"_qs;
    }
    void aProposedConsolidationBlocksEverySplit() {
        QFETCH(QString, mode);
        ScaffoldSpace space(8);
        // The mode alone is enough to block. Eight beats would otherwise be split, so the single
        // remaining stage shows that the waiting suggestion was respected.
        space.pending({{"mode", mode.toStdString()}});
        const RhythmConsolidationResult result = space.split();
        QCOMPARE(result.messages, QStringList{u"已有待审的大纲整合建议，先处理后才会再提新建议"_qs});
        QCOMPARE(space.hierarchy().stageCount(), 1);
    }

    void aFailedAutomaticSplitWaitsAsProposed() {
        ScaffoldSpace space(8);
        space.clock.now += 1000;
        // The second tree makes applying fail after the plan has been made, as in the merge test
        // above.
        space.rhythmGraph();
        const RhythmConsolidationResult result = space.split();
        QCOMPARE(result.autoApplied, 0);
        QCOMPARE(result.proposed, 1);
        // value(1) gives an empty string if the message is absent, so the check fails cleanly
        // instead of reading past the list.
        QVERIFY(result.messages.value(1).startsWith(u"阶段拆分自动落库失败："_qs));
        QCOMPARE(space.status(result.suggestionIds[0]), u"proposed"_qs);
    }
};

QUILLORY_TEST_CLASS(RhythmConsolidationTest)

}  // namespace quillory::ai::test

#include "rhythm_consolidation_test.moc"

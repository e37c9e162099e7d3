/*
 * Checks the report made before a rhythm node is summarised: the state of its children, what
 * blocks a run, what is only a warning, and the expected calls and cost. PreflightSpace joins the
 * service to a test repository and to chapter states that a test picks, so a state needs no real
 * analysis behind it. Each test creates chapters, lays an outline over them, builds the report for
 * a node and compares its fields.
 */
#include "test_registry.h"
#include "ladder_space.h"

#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/application/rhythm_node_analysis_preflight_service.h"
#include "features/story/domain/rhythm_tree_schema.h"

#include <QTest>

namespace quillory::ai::test {

namespace {

using story::ChapterAnalysisState;

// The reader stands before the service that is handed it, because members are built in the order
// of their declaration.
struct PreflightSpace : LadderSpace {
    RhythmHierarchyReader reader{repository};
    // States by chapter index, for the chapters named; the others read as analysed.
    QHash<int, ChapterAnalysisState> states;
    // The lambda looks into the states when a report is built, so a test may fill them after the
    // space exists. It holds this, so the space must stay where it was created.
    RhythmNodeAnalysisPreflightService preflights{
        repository, runs, reader, [this](QStringList ids) { return statesOf(std::move(ids)); }};

    // The ids come by value because this is a coroutine: its frame then owns the list, whatever
    // happens to the caller's copy.
    QCoro::Task<std::map<QString, story::ChapterAnalysisStatusSnapshot>> statesOf(QStringList ids) {
        std::map<QString, story::ChapterAnalysisStatusSnapshot> found;
        for (const QString& id : ids) {
            // Keys count from zero, so key 0 is chapter 1. An id that is not among the chapters
            // gives index -1, for which no test sets a state, and so reads as analysed.
            const ChapterAnalysisState state = states.value(int(chapterIds.indexOf(id)), ChapterAnalysisState::Analyzed);
            found.emplace(id, story::ChapterAnalysisStatusSnapshot(id, state, 2000));
        }
        co_return found;
    }
    // A label the outline does not know is passed on as the node id itself. That lets a test ask
    // for an unknown node or for the fixed placeholder id through the same call.
    RhythmNodeAnalysisPreflight build(const QString& label, bool allowOverwrite = false) {
        return run(preflights.build(nodes.value(label, label), kWork, allowOverwrite));
    }
    // A derived summary whose stored fingerprint no longer matches.
    void markDerived(const QString& label, const QString& summary) {
        // The stored payload is edited rather than replaced, so its other fields survive. With a
        // summary present and a fingerprint that cannot match, the node counts as stale, not as
        // missing.
        Json payload = payloadOf(label);
        payload["summaryOrigin"] = "aiDerived";
        payload["summaryFingerprint"] = "placeholder";
        setBlock(label, payload, u"ai"_qs, summary);
    }
};

// Joins the statuses in report order, so one string comparison checks the number of children,
// their order and their states.
QString statuses(const RhythmNodeAnalysisPreflight& report) {
    QStringList parts;
    for (const RhythmNodeAnalysisChild& child : report.children) {
        parts << rhythmNodeAnalysisChildStatusName(child.status);
    }
    return parts.join(u", "_qs);
}

}  // namespace

class RhythmNodePreflightTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Without a tree, and with a tree that lacks the node, the message is the same, and the level
    // falls back to book. The placeholder node has a message of its own, and its report already
    // carries the graph id.
    void aMissingTreeOrNodeIsBlocked() {
        PreflightSpace space;
        space.summarisedChapters(2);
        RhythmNodeAnalysisPreflight report = space.build(u"nowhere"_qs);
        QCOMPARE(report.hardBlocks, QStringList{RhythmNodeAnalysisPreflightService::kMissingTreeMessage});
        QCOMPARE(report.level, RhythmNodeAnalysisLevel::book);
        // Outline entries give the level by their sign (= book, + stage, - beat), then the label
        // and the chapter range. This outline has no book entry, unlike the others in these tests.
        space.outline({u"+s 1-2"_qs, u"-a 1-2"_qs}, u"ai"_qs);
        report = space.build(u"nowhere"_qs);
        QCOMPARE(report.hardBlocks, QStringList{RhythmNodeAnalysisPreflightService::kMissingTreeMessage});
        QVERIFY(!report.canRunDirectly && !report.canCompleteDescendants);

        report = space.build(story::kRhythmPlaceholderBookNodeId);
        QCOMPARE(report.hardBlocks, QStringList{RhythmNodeAnalysisPreflightService::kPlaceholderMessage});
        QCOMPARE(report.graphId, space.graphId);
        QCOMPARE(report.estimatedCalls, 0);
        QVERIFY(report.children.empty());
    }

    void aBeatOverAMissingChapterIsBlocked() {
        PreflightSpace space;
        space.summarisedChapters(4);
        // The ranges reach chapter 5 while only four chapters exist. Beat a covers 3 to 5, so it
        // gets three children, and the last stands for a chapter that is not there.
        space.outline({u"=book 1-5"_qs, u"+s 1-5"_qs, u"-x 1-2"_qs, u"-a 3-5"_qs}, u"ai"_qs);
        const RhythmNodeAnalysisPreflight report = space.build(u"a"_qs);
        QCOMPARE(report.children.size(), std::size_t(3));
        QCOMPARE(report.children[0].title, u"第3章 Chapter"_qs);
        // With no chapter to take an id from, the child's id is made from the chapter number.
        QCOMPARE(report.children[2], (RhythmNodeAnalysisChild{u"missing-chapter-5"_qs, u"第5章（缺失）"_qs,
                                                              RhythmNodeAnalysisChildStatus::blocked, 5}));
        QCOMPARE(report.hardBlocks, QStringList{u"范围内有 1 章缺失或正在分析，请先处理"_qs});
        QVERIFY(!report.canRunDirectly);
        QVERIFY(!report.canCompleteDescendants);
        const QString chapter3 = space.chapterIds[2];
        const QString chapter4 = space.chapterIds[3];
        // The full text is compared, so key order counts, and an unknown cost must appear as null
        // instead of being left out. The blocked report also estimates 0 calls.
        QCOMPARE(json::dumpCompactText(report.toJson()),
                 u"{\"workId\":\"w\",\"graphId\":\""_qs + space.graphId + u"\",\"nodeId\":\""_qs + space.nodes[u"a"_qs] +
                     u"\",\"blockId\":\""_qs + space.blocks[u"a"_qs] +
                     u"\",\"level\":\"beat\",\"title\":\"a\",\"targetStatus\":\"missing\",\"children\":[{\"id\":\""_qs + chapter3 +
                     u"\",\"title\":\"第3章 Chapter\",\"status\":\"ready\",\"chapterNumber\":3},{\"id\":\""_qs + chapter4 +
                     u"\",\"title\":\"第4章 Chapter\",\"status\":\"ready\",\"chapterNumber\":4},{\"id\":\"missing-chapter-5\",\"title\":\"第5章（缺失）\",\"status\":\"blocked\",\"chapterNumber\":5}],\"hardBlocks\":[\"范围内有 1 章缺失或正在分析，请先处理\"],\"warnings\":[],\"canRunDirectly\":false,\"canRunDirectlyAfterManualOverride\":false,\"canCompleteDescendants\":false,\"targetIsManual\":false,\"estimatedCalls\":0,\"estimatedCost\":null,\"completePlanTitles\":[]}"_qs);
    }

    // A chapter being analysed or out of date blocks the run. One never fully analysed, or too
    // short for it, only warns and stays ready, because its summary can still be used.
    void chapterAnalysisStates_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("children");
        QTest::addColumn<QStringList>("hardBlocks");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("being analysed") << int(ChapterAnalysisState::Analyzing) << u"blocked, ready"_qs
                                        << QStringList{u"范围内有 1 章缺失或正在分析，请先处理"_qs} << QStringList{};
        QTest::newRow("stale") << int(ChapterAnalysisState::Stale) << u"stale, ready"_qs
                               << QStringList{u"范围内有 1 章的概要已过期，请先重新分析章节"_qs} << QStringList{};
        QTest::newRow("unanalysed") << int(ChapterAnalysisState::Unanalyzed) << u"ready, ready"_qs << QStringList{}
                                    << QStringList{u"有 1 章尚未做完整分析，本次只使用已有章节概要"_qs};
        QTest::newRow("too short") << int(ChapterAnalysisState::Insufficient) << u"ready, ready"_qs
                                   << QStringList{} << QStringList{u"有 1 章字数不足，本次只使用已有章节概要"_qs};
    }

    void chapterAnalysisStates() {
        QFETCH(int, state);
        QFETCH(QString, children);
        QFETCH(QStringList, hardBlocks);
        QFETCH(QStringList, warnings);
        PreflightSpace space;
        space.summarisedChapters(2);
        space.outline({u"=book 1-2"_qs, u"+s 1-2"_qs, u"-a 1-2"_qs}, u"ai"_qs);
        // Only the first chapter gets the state, so the second child is ready in each row.
        space.states.insert(0, ChapterAnalysisState(state));
        const RhythmNodeAnalysisPreflight report = space.build(u"a"_qs);
        QCOMPARE(statuses(report), children);
        QCOMPARE(report.hardBlocks, hardBlocks);
        QCOMPARE(report.warnings, warnings);
        QCOMPARE(report.canRunDirectly, hardBlocks.isEmpty());
        // Two ready chapters need one call; a blocked report promises none.
        QCOMPARE(report.estimatedCalls, hardBlocks.isEmpty() ? 1 : 0);
    }

    // The stage and its beat both have the author's text. The beat is therefore no obstacle, and
    // the stage's own summary is the only thing in the way.
    void anAuthorWrittenStageRunsOnlyWithTheOverride() {
        PreflightSpace space;
        space.summarisedChapters(2);
        space.outline({u"=book 1-2"_qs, u"+s 1-2"_qs, u"-a 1-2"_qs});
        space.setBlock(u"a"_qs, std::nullopt, std::nullopt, u"作者的小节奏。"_qs);
        space.setBlock(u"s"_qs, std::nullopt, std::nullopt, u"作者的大节奏。"_qs);
        RhythmNodeAnalysisPreflight report = space.build(u"s"_qs);
        QVERIFY(report.targetIsManual);
        QVERIFY(!report.canRunDirectly);
        // This flag tells a caller that the override alone would open the run. The estimate stays
        // at 0 until the report is built again with it.
        QVERIFY(report.canRunDirectlyAfterManualOverride);
        QCOMPARE(report.hardBlocks, QStringList{u"当前概要是人工撰写，AI 默认不覆盖；如需覆盖请显式开启"_qs});
        QCOMPARE(report.estimatedCalls, 0);
        // With the override the same finding moves from the blocks to the warnings.
        report = space.build(u"s"_qs, true);
        QVERIFY(report.canRunDirectly);
        QVERIFY(report.hardBlocks.isEmpty());
        QCOMPARE(report.warnings, QStringList{u"本次会用 AI 总结覆盖人工概要"_qs});
        QCOMPARE(report.estimatedCalls, 1);
    }

    void aMissingBeatIsCompletedFirst_data() {
        QTest::addColumn<bool>("chapterSummarised");
        QTest::newRow("chapters summarised") << true;
        QTest::newRow("a chapter without summary") << false;
    }

    void aMissingBeatIsCompletedFirst() {
        QFETCH(bool, chapterSummarised);
        PreflightSpace space;
        space.summarisedChapters(4);
        space.outline({u"=book 1-4"_qs, u"+s 1-4"_qs, u"-a 1-2"_qs, u"-b 3-4"_qs}, u"ai"_qs);
        // Beat b has an outdated summary while a has none at all, so the two must be told apart in
        // the report.
        space.markDerived(u"b"_qs, u"乙的概要。"_qs);
        // Chapter 2 lies in the range of a. Emptying its summary leaves a without full material,
        // so a cannot be filled in before the stage.
        if (!chapterSummarised) space.summarise(space.chapterIds[1], QString());
        const RhythmNodeAnalysisPreflight report = space.build(u"s"_qs);
        QCOMPARE(statuses(report), u"missing, stale"_qs);
        QVERIFY(!report.canRunDirectly);
        QCOMPARE(report.canCompleteDescendants, chapterSummarised);
        if (chapterSummarised) {
            QCOMPARE(report.completePlanTitles, QStringList{u"a"_qs});
            // One call for the missing a and one for the stage itself. The stale b is only warned
            // about and is not in the plan.
            QCOMPARE(report.estimatedCalls, 2);
            QCOMPARE(report.warnings, (QStringList{u"将先总结 1 个下级，再总结当前节点"_qs,
                                                   u"有 1 个下级的概要已过期，本次结果可能基于旧概要"_qs}));
        } else {
            QCOMPARE(report.hardBlocks, QStringList{u"下级「a」缺少可用素材，无法先补齐"_qs});
            QCOMPARE(report.estimatedCalls, 0);
        }
    }

    // Up to ten inputs fit one call. The other rows agree with groups of ten and one closing call:
    // 11 inputs make 2 + 1 = 3, and 25 make 3 + 1 = 4. A cost of -1 marks a row without an earlier
    // run.
    void callsAndCostAreEstimated_data() {
        QTest::addColumn<int>("chapters");
        QTest::addColumn<int>("calls");
        QTest::addColumn<double>("earlierCost");
        QTest::addColumn<std::optional<double>>("estimate");
        QTest::newRow("10 inputs, no earlier run") << 10 << 1 << -1.0 << std::optional<double>();
        QTest::newRow("11 inputs") << 11 << 3 << 5.0 << std::optional<double>(3.75);
        QTest::newRow("25 inputs") << 25 << 4 << 1.0 << std::optional<double>(1.0);
        QTest::newRow("zero cost") << 10 << 1 << 0.0 << std::optional<double>();
    }

    void callsAndCostAreEstimated() {
        QFETCH(int, chapters);
        QFETCH(int, calls);
        QFETCH(double, earlierCost);
        QFETCH(std::optional<double>, estimate);
        PreflightSpace space;
        space.summarisedChapters(chapters);
        // Book, stage and beat share one range, so beat a has as many inputs as there are
        // chapters.
        const QString range = u"1-"_qs + QString::number(chapters);
        space.outline({u"=book "_qs + range, u"+s "_qs + range, u"-a "_qs + range}, u"ai"_qs);
        // The earlier run did 3 chapters and 1 beat, four units of work. A cost of 5 is 1.25 a
        // unit, and three calls give 3.75. A cost of 0 does record a run, yet yields no estimate.
        if (earlierCost >= 0) {
            const WholeBookAnalysisPreflight earlier{.workId = kWork, .totalChapters = 4};
            const QString earlierRun = run(space.runs.createRun(earlier, kWork)).id;
            WholeBookAnalysisMetrics metrics;
            metrics.analyzedChapters = 3;
            metrics.beatSummariesWritten = 1;
            metrics.cost = earlierCost;
            run(space.runs.markStatus(earlierRun, WholeBookAnalysisRunStatus::completed, std::nullopt, metrics));
        }
        const RhythmNodeAnalysisPreflight report = space.build(u"a"_qs);
        QCOMPARE(report.estimatedCalls, calls);
        // A missing estimate is printed as -1 on failure, which no row expects as a real value.
        QVERIFY2(report.estimatedCost == estimate, qPrintable(QString::number(report.estimatedCost.value_or(-1))));
    }
};

QUILLORY_TEST_CLASS(RhythmNodePreflightTest)

}  // namespace quillory::ai::test

#include "rhythm_node_preflight_test.moc"

/*
 * Checks the values a ladder summary is built from: prompt text, fan-in chunks, length targets,
 * trimming, fingerprints, range visits and payload reading. Full prompts and fingerprints are
 * compared with literals, so a deliberate change to their wording or hashed input means updating
 * the literal too. The tests build their inputs locally and share no state with each other. Within
 * the payload cache test the order of calls matters, because one cache sees the same block id with
 * three payloads in turn. A slot ending in _data supplies the rows, and the slot of the same name
 * runs once per row.
 */
#include "test_registry.h"

#include "data/database/tables.h"
#include "features/ai/application/summary_ladder_material.h"
#include "features/ai/domain/summary_ladder.h"
#include "features/story/domain/chapter_fact_snapshot.h"

#include <QTest>

namespace quillory::ai::test {

using story::ChapterFact;
using story::ChapterFactCertainty;
using story::ChapterFactKind;
using story::ChapterFactSnapshot;

namespace {

SummaryChildInput child(const QString& id, const QString& summary) {
    return SummaryChildInput{.id = id, .summary = summary};
}

// The digest expected for these facts covers untidy input: one statement ends in a space, one name
// starts with one, and the importance signals are listed as b before a. Tidying these values can
// change what the digest test exercises. Only sourceHash varies, so a caller can make the snapshot
// match or miss a given hash.
ChapterFactSnapshot snapshotOf(const QString& sourceHash) {
    ChapterFactSnapshot snapshot;
    snapshot.chapterId = u"c1"_qs;
    snapshot.sourceHash = sourceHash;
    snapshot.facts.push_back(ChapterFact{.localKey = u"f1"_qs,
                                         .kind = ChapterFactKind::Event,
                                         .canonicalName = u"战"_qs,
                                         .statement = u"开始 "_qs,
                                         .certainty = ChapterFactCertainty::Inferred});
    snapshot.facts.push_back(ChapterFact{.localKey = u"f2"_qs,
                                         .kind = ChapterFactKind::Character,
                                         .canonicalName = u" 林"_qs,
                                         .statement = u"到达城门"_qs,
                                         .importanceSignals = {u"b"_qs, u"a"_qs}});
    return snapshot;
}

}  // namespace

// Q_OBJECT in a .cpp file needs the generated .moc included after the class, as the last line
// does; without it the meta-object code is not built and linking fails.
class SummaryLadderValuesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void beatPromptIsExact() {
        // The summary and function kind carry outer spaces that must be gone from the prompt,
        // where the line reads "1. [铺垫] 林抵达城门。".
        SummaryChildInput first = child(u"c1"_qs, u" 林抵达城门。 "_qs);
        first.functionKind = u" 铺垫 "_qs;
        first.arcOpenThreads = {u"x"_qs, u"y"_qs};
        first.facts = {u"character·林：到达城门"_qs, u"event·战：开始"_qs};
        const story::SummaryAiPrompt prompt =
            buildSummaryLadderPrompt({first, child(u"c2"_qs, QString())}, SummaryLadderLevel::beat, 400, u"入城"_qs);
        QCOMPARE(prompt.system,
                 u"你是长篇小说小节奏摘要专家。\n"
                 R"(仅输出JSON对象：{"summary":"概要正文","turn":"最关键的转折（一句话）","openThreads":["仍未收束的线索"],"entityChanges":["人物/关系/规则状态变化"]}，不要输出其它字段。)"
                 "\n【要求】\n"
                 "1. 只使用给定下级摘要与节奏信号中的信息，不要补充未出现的情节或设定；\n"
                 "2. 综合剧情概要、重点事实、人物关系与世界规则变化，保留重要因果；\n"
                 "3. summary 目标约 400 字；素材不足以支撑该长度时，以「覆盖全部下级、写清变化」为先，不要注水凑字；\n"
                 "4. 必须做跨下级归纳：不得直接复用任何一个下级摘要的开头句或整句，summary 要写出本层特有的推进与结果；\n"
                 "5. turn 写本层最关键的一次转折或决定，没有则留空字符串；\n"
                 "6. openThreads 最多 3 条，只写本层结束时仍未收束的线索，已解决的不写；\n"
                 "7. summary 只写概要正文，不要标题、列表、编号、解释或 Markdown。\n"
                 "8. entityChanges 最多5条：明确「谁/什么：从何状态→何状态」；没有证据则为空；不把规划视作事实。"_qs);
        // Threads and facts are joined with a full-width semicolon on indented lines, and appear
        // only for the child that has them. The second child has an empty summary but keeps its
        // number, so the count of 2 still agrees with the list; its line ends right after "2."
        // with no trailing space.
        QCOMPARE(prompt.user, u"请把下面 2 段下级摘要归纳成「入城」的概要。\n\n【下级摘要】\n"
                              "1. [铺垫] 林抵达城门。\n"
                              "   未收线：x；y\n"
                              "   重点事实：character·林：到达城门；event·战：开始\n"
                              "2."_qs);
    }

    void stagePromptNamesItsLevel() {
        const story::SummaryAiPrompt prompt =
            buildSummaryLadderPrompt({child(u"b1"_qs, u"第一段"_qs)}, SummaryLadderLevel::stage, 800, u"卷一"_qs);
        QVERIFY(prompt.system.startsWith(u"你是长篇小说大节奏摘要专家。\n"_qs));
        QVERIFY(prompt.system.contains(u"summary 目标约 800 字"_qs));
        QCOMPARE(prompt.user, u"请把下面 1 段下级摘要归纳成「卷一」的概要。\n\n【下级摘要】\n1. 第一段"_qs);
        // An empty child list still yields a system prompt for the requested level.
        QVERIFY(buildSummaryLadderPrompt({}, SummaryLadderLevel::book, 1200, u"书"_qs)
                    .system.startsWith(u"你是长篇小说书摘要专家。"_qs));
    }

    void chunksOfTen() {
        // 21 items split into 10, 10 and 1: the last chunk holds the remainder and is not merged
        // into the one before. Empty input gives no chunks, not one empty chunk.
        std::vector<int> items(21);
        const auto chunks = chunkForFanIn(items);
        QCOMPARE(chunks.size(), std::size_t{3});
        QCOMPARE(chunks[0].size(), std::size_t{10});
        QCOMPARE(chunks[2].size(), std::size_t{1});
        QVERIFY(chunkForFanIn(std::vector<int>{}).empty());
    }

    void levelTable() {
        // Where both numbers are checked, the budget is 1.2 times the target: 400 gives 480 and
        // 1200 gives 1440. The target is the length asked for, while the budget leaves room above
        // it before trimming.
        QCOMPARE(summaryLevelSpecs(SummaryLadderLevel::beat).targetChars, 400);
        QCOMPARE(summaryLevelSpecs(SummaryLadderLevel::beat).budgetChars, 480);
        QCOMPARE(summaryLevelSpecs(SummaryLadderLevel::stage).budgetChars, 960);
        QCOMPARE(summaryLevelSpecs(SummaryLadderLevel::book).targetChars, 1200);
        QCOMPARE(summaryLevelSpecs(SummaryLadderLevel::book).budgetChars, 1440);
    }

    void effectiveTarget_data() {
        QTest::addColumn<int>("material");
        QTest::addColumn<int>("target");
        // The target is 0.8 of the material, held between 150 and the level's own target. 100
        // gives 80 and is raised to 150, 300 gives 240 unchanged, and 500 gives exactly the 400 of
        // the beat level.
        QTest::newRow("short material is raised to 150") << 100 << 150;
        QTest::newRow("0.8 of the material") << 300 << 240;
        QTest::newRow("long material is capped") << 500 << 400;
    }

    void effectiveTarget() {
        QFETCH(int, material);
        QFETCH(int, target);
        // The second child always supplies 40 characters, so a row needs a material of at least
        // 40. The two leading spaces and the newline must not count: with them the 300 row would
        // measure 303 and miss 240.
        const std::vector<SummaryChildInput> children{child(u"a"_qs, u"  "_qs + QString(material - 40, u'甲')),
                                                      child(u"b"_qs, QString(40, u'乙') + u"\n"_qs)};
        QCOMPARE(effectiveSummaryTarget(children, summaryLevelSpecs(SummaryLadderLevel::beat)), target);
    }

    void trimToBudget_data() {
        QTest::addColumn<int>("sentenceEnd");
        QTest::addColumn<int>("length");
        QTest::newRow("cut after the last sentence") << 300 << 300;
        QTest::newRow("too early a sentence end cuts hard") << 100 << 480;
    }

    void trimToBudget() {
        QFETCH(int, sentenceEnd);
        QFETCH(int, length);
        QString text(600, u'字');
        // sentenceEnd is a length, so the full stop sits one index lower; cutting after it at 300
        // keeps 300 characters. With the stop at 100, too much of the 480 budget would be lost, so
        // the text is cut at 480 in mid-sentence instead.
        text[sentenceEnd - 1] = u'。';
        const TrimmedSummary result = trimSummaryToBudget(text, 480);
        QVERIFY(result.trimmed);
        QCOMPARE(result.text.size(), length);
    }

    void trimKeepsShortTextAndPairs() {
        const TrimmedSummary shortText = trimSummaryToBudget(u"  短。 "_qs, 480);
        QCOMPARE(shortText.text, u"短。"_qs);
        // Outer whitespace is removed here as well, yet the flag stays false: it reports a cut for
        // length, not the stripping.
        QVERIFY(!shortText.trimmed);
        QString text(9, u'字');
        // The emoji takes two UTF-16 units, at indexes 9 and 10, so a budget of 10 would split the
        // pair. The cut steps back to 9 units and leaves no lone surrogate.
        text += QString::fromUcs4(U"\U0001F600") + u"尾"_qs;
        QCOMPARE(trimSummaryToBudget(text, 10).text, QString(9, u'字'));
    }

    void nodeFingerprintIsStable() {
        SummaryChildInput first = child(u"c1"_qs, u" 甲乙 "_qs);
        first.summaryFingerprint = u"h#2"_qs;
        first.functionKind = u"转折"_qs;
        first.arcOpenThreads = {u"x"_qs, u"y"_qs};
        first.facts = {u"f1"_qs};
        // Changing the hashed fields, their order or their separators breaks this literal, and
        // fingerprints computed before such a change would no longer match.
        QCOMPARE(computeSummaryFingerprint({first, child(u"c2"_qs, u"丙"_qs)}, SummaryLadderLevel::beat, 400),
                 u"a3543fc0"_qs);
        // Child and target are the same on both sides, so the level itself has to be part of the
        // hash.
        QVERIFY(computeSummaryFingerprint({first}, SummaryLadderLevel::stage, 400) !=
                computeSummaryFingerprint({first}, SummaryLadderLevel::beat, 400));
    }

    void chapterFingerprint() {
        const ChapterFactSnapshot fresh = snapshotOf(u"abc"_qs);
        // Facts are used only when the snapshot's source hash equals the hash passed in.
        // Otherwise, or with no facts or no snapshot, the result falls back to hash, "#" and
        // number: the stale snapshot gives "abc#3", not "old#3".
        QCOMPARE(chapterSummaryDependencyFingerprint(&fresh, 3, u"abc"_qs), u"facts-v1:9e05b1d5"_qs);
        const ChapterFactSnapshot stale = snapshotOf(u"old"_qs);
        QCOMPARE(chapterSummaryDependencyFingerprint(&stale, 3, u"abc"_qs), u"abc#3"_qs);
        ChapterFactSnapshot empty = snapshotOf(u"abc"_qs);
        empty.facts.clear();
        QCOMPARE(chapterSummaryDependencyFingerprint(&empty, 4, u"abc"_qs), u"abc#4"_qs);
        QCOMPARE(chapterSummaryDependencyFingerprint(nullptr, 0, QString()), u"#0"_qs);
    }

    void scope_data() {
        QTest::addColumn<QSet<int>>("scope");
        QTest::addColumn<bool>("visit");
        QTest::newRow("empty") << QSet<int>{} << false;
        // Both ends of the range 3 to 7 count as inside, and one member in it is enough: {1, 7}
        // visits because of the 7. {2, 8} lies on both sides of the range with nothing in it, so
        // there is no visit.
        QTest::newRow("at the start") << QSet<int>{3} << true;
        QTest::newRow("at the end") << QSet<int>{1, 7} << true;
        QTest::newRow("outside") << QSet<int>{2, 8} << false;
    }

    void scope() {
        QFETCH(QSet<int>, scope);
        QFETCH(bool, visit);
        QCOMPARE(shouldVisitSummaryRange(scope, 3, 7), visit);
    }

    // A run reads each payload once across its loads, and again once it changed.
    void thePayloadCacheReadsAChangedPayloadAgain() {
        SummaryPayloadCache payloads;
        database::StoryBlock block{.id = u"b"_qs,
                                   .payloadJson = uR"({"summaryFingerprint":"f1","bookFactCandidates":[{"x":1}]})"_qs};
        QCOMPARE(payloads.of(block).members["summaryFingerprint"].get<std::string>(), std::string("f1"));
        // The candidates are left out of the kept members; only the fact that the payload had them
        // survives, as a flag.
        QVERIFY(payloads.of(block).storesFactCandidates);
        QVERIFY(!payloads.of(block).members.contains("bookFactCandidates"));
        // The id stays "b", so an entry found by id alone would return the old members. The
        // payload text has to decide whether the entry is still current.
        block.payloadJson = uR"({"summaryFingerprint":"f2","arcOpenThreads":["线"]})"_qs;
        const SummaryPayloadCache::Entry& changed = payloads.of(block);
        QCOMPARE(json::dumpCompactText(changed.members), uR"({"summaryFingerprint":"f2","arcOpenThreads":["线"]})"_qs);
        QVERIFY(!changed.storesFactCandidates);
        // Unparsable text gives an empty object, so a reader can look up members without handling
        // a parse error first.
        block.payloadJson = u"not json"_qs;
        QCOMPARE(json::dumpCompactText(payloads.of(block).members), u"{}"_qs);
    }
};

QUILLORY_TEST_CLASS(SummaryLadderValuesTest)

}  // namespace quillory::ai::test

#include "summary_ladder_values_test.moc"

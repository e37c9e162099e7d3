/*
 * Checks that SummaryLadderMaterial gives the same answers whether prepare() has decoded a level
 * beforehand or each part is decoded on request. MaterialSpace first runs the whole ladder, so
 * that the nodes have stored summaries to be compared and classified. The test then damages one
 * chapter's stored facts, loads the hierarchy and walks beats, stages and book through two
 * materials with separate caches. The damage has to come before hierarchy(), which reads the
 * stored state.
 */
#include "ladder_space.h"
#include "test_registry.h"

#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/application/summary_ladder_material.h"
#include "features/ai/application/whole_book_summary_ladder_runner.h"
#include "features/story/data/story_repository_errors.h"

#include <QTest>

namespace quillory::ai::test {

namespace {

constexpr int kMsChapters = 72;
constexpr int kMsBeatLength = 9;

// Enough chapters and blocks that decoding ahead is shared out over the
// pool: two stages of four beats, every chapter with facts of its own.
struct MaterialSpace : LadderSpace {
    WholeBookSummaryLadderRunner ladder{repository, runs, *gateway.service, gateway.timers};

    MaterialSpace() {
        summarisedChapters(kMsChapters);
        QStringList rows{QStringLiteral("=book 1-%1").arg(kMsChapters)};
        for (int beat = 0; beat < kMsChapters / kMsBeatLength; ++beat) {
            const int first = beat * kMsBeatLength + 1;
            // A stage row goes in ahead of its four beats. Beat 4 starts at chapter 4 * 9 + 1 =
            // 37, so stage 1 covers chapters 37 to 72; the 72 chapters make eight beats and two
            // stages.
            if (beat % 4 == 0)
                rows << QStringLiteral("+s%1 %2-%3")
                            .arg(beat / 4)
                            .arg(first)
                            .arg(first + 4 * kMsBeatLength - 1);
            rows << QStringLiteral("-a%1 %2-%3").arg(beat).arg(first).arg(first + kMsBeatLength - 1);
        }
        outline(rows, QStringLiteral("ai"));
        for (int i = 0; i < kMsChapters; ++i) {
            // Names repeat across chapters while the texts differ: index 7 gets 人物2 and 地点1, so
            // facts about one name come from many chapters.
            facts(chapterIds[i],
                  {fact(u"k1"_qs, QStringLiteral("人物%1").arg(i % 5), QStringLiteral("第%1章的事").arg(i)),
                   fact(u"k2"_qs, QStringLiteral("地点%1").arg(i % 3), QStringLiteral("地点在第%1章").arg(i),
                        std::nullopt, story::ChapterFactKind::WorldEntry)});
        }
        // One reply for each outline row: the book, two stages and eight beats, which are the 11
        // calls the test counts.
        for (int node = 0; node < rows.size(); ++node) reply(ladderReply(QStringLiteral("概要%1").arg(node)));
        run(ladder.run(everyChapter(), runId, kWork));
    }
    static QSet<int> everyChapter() {
        QSet<int> scope;
        for (int n = 1; n <= kMsChapters; ++n) scope.insert(n);
        return scope;
    }
    RhythmHierarchy hierarchy() { return run(RhythmHierarchyReader(repository).load(kWork)); }
};

}  // namespace

class SummaryLadderMaterialTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Decoding a level ahead, side by side, answers as reading each part
    // when first asked for; a chapter whose facts cannot be read fails its
    // beat when the beat is read, either way.
    void decodingAheadAnswersAsReadingOnDemand() {
        MaterialSpace space;
        QCOMPARE(space.calls(), qsizetype(11));
        // Index 12 is chapter 13, in the beat of chapters 10 to 18. The new text is not valid
        // JSON, and it is written after the ladder ran, so the summaries were made from intact
        // facts.
        space.sql(u"UPDATE story_chapter_cards SET signals_json = '{broken' WHERE chapter_id = ?"_qs,
                  database::sqlArgs(space.chapterIds[12]));
        const RhythmHierarchy hierarchy = space.hierarchy();
        int compared = 0;
        for (const SummaryLadderLevel level :
             {SummaryLadderLevel::beat, SummaryLadderLevel::stage, SummaryLadderLevel::book}) {
            // With a shared cache, one material could answer from what the other had decoded, and
            // the comparison would prove nothing.
            SummaryPayloadCache onDemandPayloads;
            SummaryPayloadCache aheadPayloads;
            const SummaryLadderMaterial onDemand(hierarchy, onDemandPayloads);
            SummaryLadderMaterial ahead(hierarchy, aheadPayloads);
            const auto nodes = SummaryLadderMaterial::nodesAtLevel(*hierarchy.outline, level);
            // Has to return normally even with the damaged chapter in range; the error belongs to
            // the later read of that beat.
            ahead.prepare(level, nodes);
            for (const story::RhythmTreeOutlineNode* node : nodes) {
                // Limited to the beat level: the stage and the book that also span chapter 13 are
                // expected to read normally.
                if (node->startChapter <= 13 && 13 <= node->endChapter && level == SummaryLadderLevel::beat) {
                    QVERIFY_THROWS_EXCEPTION(story::StoryJsonFormatError, onDemand.childrenOf(level, *node));
                    QVERIFY_THROWS_EXCEPTION(story::StoryJsonFormatError, ahead.childrenOf(level, *node));
                    QVERIFY_THROWS_EXCEPTION(story::StoryJsonFormatError,
                                             ahead.nodeFactCandidates(level, *node));
                    continue;
                }
                const std::vector<SummaryChildInput> children = ahead.childrenOf(level, *node);
                QVERIFY(!children.empty());
                QCOMPARE(children, onDemand.childrenOf(level, *node));
                const database::StoryBlock block = hierarchy.blocksByNodeId.value(node->id());
                const QString fingerprint = computeSummaryFingerprint(
                    children, level, effectiveSummaryTarget(children, summaryLevelSpecs(level)));
                bool aheadStores = false;
                bool onDemandStores = false;
                // The ladder has just stored these summaries, so a fingerprint recomputed from the
                // children has to classify as fresh in both materials.
                QCOMPARE(ahead.classify(block, fingerprint, &aheadStores), SummaryNodeState::fresh);
                QCOMPARE(onDemand.classify(block, fingerprint, &onDemandStores), SummaryNodeState::fresh);
                QVERIFY(aheadStores && onDemandStores);
                const std::vector<BookFactCandidate> candidates = ahead.nodeFactCandidates(level, *node);
                QVERIFY(!candidates.empty());
                QCOMPARE(candidates, onDemand.nodeFactCandidates(level, *node));
                ++compared;
            }
        }
        // Seven beats, two stages and the book.
        QCOMPARE(compared, 10);
    }
};

QUILLORY_TEST_CLASS(SummaryLadderMaterialTest)

}  // namespace quillory::ai::test

#include "summary_ladder_material_test.moc"

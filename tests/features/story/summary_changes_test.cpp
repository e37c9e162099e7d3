/*
 * Checks how summaries of rhythm nodes and chapters are changed, from preparing a proposal to
 * storing it. A target snapshot and a new text go into prepareSummaryChange, which yields a
 * proposal with a state; the accept calls compare the proposal's base with the stored row before
 * they write. SummarySpace supplies a work with six chapters and a small tree, and its setters
 * change rows behind the repository's back to create stale states. Other tests cover the impact
 * plan over such a tree, and the filling and restoring of chapter summaries.
 */
#include "test_registry.h"

#include "rhythm_tree_fixture.h"
#include "story_test_helpers.h"

#include "features/story/domain/summary_change.h"
#include "features/story/domain/summary_impact_plan.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;

// Lets the enum travel in a QVariant, which addColumn and QFETCH need. The macro has to stand
// outside every namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(quillory::story::SummarySyncDirection)

namespace summary_changes_test {

// Three chapters under beat a, two under b, a sixth under none.
const QString kTree = QStringLiteral("book:1-6 | s1:1-5 a:1-3 b:4-5");

// A work whose six chapters and tree follow kTree. Tree nodes are addressed as "n-" plus the block
// id, so block "a" sits on node "n-a" of graph "g".
struct SummarySpace : RhythmSpace {
    SummarySpace() {
        createWork(6);
        buildTree(kTree);
        // Comes last, since createWork has to make the chapters before their ids can be collected.
        for (const database::StoryChapter& chapter : run(repository.listChapters(kWork))) chapters << chapter.id;
    }
    // Writes the column directly, so revision and source stay as they were. A block changed this
    // way still has revision 1.
    void setBlockSummary(const QString& blockId, const QString& summary) {
        sql(QStringLiteral("UPDATE story_blocks SET summary = ? WHERE id = ?"), database::sqlArgs(summary, blockId));
    }
    // Leaves the summary source and time untouched too, which the restore test relies on.
    void setChapterSummary(const QString& chapterId, const QString& summary) {
        sql(QStringLiteral("UPDATE story_chapters SET summary = ? WHERE id = ?"), database::sqlArgs(summary, chapterId));
    }
    // Accepts a node, block or chapter id; an unknown id throws.
    SummaryTargetSnapshot target(const QString& id) {
        return run(repository.readSummaryTarget(QStringLiteral("g"), id, kWork));
    }
    // The result is dereferenced unchecked, so the id must name an existing block.
    database::StoryBlock block(const QString& id) { return *run(repository.blocks().getBlock(id)); }
    database::StoryChapter chapter(int index) { return run(repository.getChapterOrThrow(chapters.at(index))); }
    // Takes a node id such as "n-a" or a chapter id.
    SummaryImpactPlan preview(const QString& id) {
        return run(repository.previewRhythmSummaryImpact(id, QStringLiteral("g"), kWork));
    }
    // Chapter ids in story order, counted from 0: index 3 is the fourth chapter, the first under
    // beat b, and index 5 is the one outside every beat.
    QStringList chapters;
};

// Drops the prepared state and hands out the proposal even when it needs review, so a test can
// submit an unapproved cross-layer change directly.
SummaryChangeProposal proposalFor(const SummaryTargetSnapshot& snapshot, const QString& summary,
                                  SummarySyncDirection direction = SummarySyncDirection::none, bool approved = false) {
    return prepareSummaryChange(direction, summary, snapshot, approved).proposal;
}

std::vector<SummaryDependencyNode> dependencyNodes(const QString& spec) {
    // "a b:a c:b": an id, optionally ":" and its parent.
    std::vector<SummaryDependencyNode> nodes;
    // Keeps order and repeated ids as written; the planning rows for duplicates and sibling order
    // depend on that.
    for (const QString& item : spec.split(u' ', Qt::SkipEmptyParts)) {
        // Without a colon this section is empty and the node becomes a root. "a b:a" gives a
        // without a parent and b under a.
        const QString parent = item.section(u':', 1);
        nodes.push_back({item.section(u':', 0, 0), parent.isEmpty() ? std::nullopt : std::optional<QString>(parent)});
    }
    return nodes;
}

}  // namespace summary_changes_test

using namespace summary_changes_test;

class SummaryChangesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The state column holds either the name of the expected state or, for a text that is refused,
    // the error message.
    void preparingClassifiesTheChange_data() {
        QTest::addColumn<SummarySyncDirection>("direction");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("approved");
        QTest::addColumn<QString>("state");
        const auto none = SummarySyncDirection::none;
        const auto up = SummarySyncDirection::fromChapterToRhythm;
        const auto down = SummarySyncDirection::fromRhythmToChapter;
        QTest::newRow("same after trimming, none") << none << QStringLiteral(" 旧概要\n") << false << "unchanged";
        QTest::newRow("same after trimming, up") << up << QStringLiteral("旧概要 ") << false << "unchanged";
        // Equality is decided before direction and approval: even an approved cross-layer text
        // counts as unchanged when it says the same.
        QTest::newRow("same after trimming, down, approved") << down << QStringLiteral("旧概要") << true << "unchanged";
        QTest::newRow("other text, none") << none << QStringLiteral("新概要") << false << "ready";
        // Either cross-layer direction needs the author's approval, while a change without a
        // direction is ready at once.
        QTest::newRow("other text, up") << up << QStringLiteral("新概要") << false << "needsReview";
        QTest::newRow("other text, down") << down << QStringLiteral("新概要") << false << "needsReview";
        QTest::newRow("other text, down, approved") << down << QStringLiteral("新概要") << true << "ready";
        // The ideographic space U+3000 counts as whitespace for trimmed(), so nothing is left of
        // this text and preparing throws.
        QTest::newRow("empty") << none << QStringLiteral(" \u3000") << false << "AI 未生成有效概要";
    }
    void preparingClassifiesTheChange() {
        QFETCH(SummarySyncDirection, direction);
        QFETCH(QString, text);
        QFETCH(bool, approved);
        QFETCH(QString, state);
        // The leading space shows that the stored text is trimmed for the comparison as well,
        // while baseSummary must carry it over unchanged.
        const SummaryTargetSnapshot snapshot{QStringLiteral("t"), QStringLiteral(" 旧概要"), 7, true};
        // A failing QCOMPARE leaves only this lambda, but Qt Test still records the failure, so an
        // empty outcome alone does not mean success.
        QString outcome = stateErrorOf([&] {
            const SummaryPreparedChange change = prepareSummaryChange(direction, text, snapshot, approved);
            QCOMPARE(change.proposal.summary, text.trimmed());
            QCOMPARE(change.proposal.baseSummary, snapshot.summary);
            QCOMPARE(change.proposal.expectedRevision, qint64(7));
            // Holds for each row that yields a change, those without a direction included.
            QVERIFY(change.proposal.syncGenerated);
            // Indexed by the enum's value, so the names must stay in the enum's order: 0
            // needsReview, 1 ready, 2 unchanged.
            const char* names[] = {"needsReview", "ready", "unchanged"};
            QCOMPARE(QString::fromLatin1(names[int(change.state)]), state);
        });
        // Reached with text only when preparing threw. If a row expects an error and none comes,
        // the name comparison above fails instead, as no state bears that message.
        if (!outcome.isEmpty()) QCOMPARE(outcome, state);
    }

    void aTargetReadByNodeOrBlockIdIsTheBlock() {
        SummarySpace space;
        space.setBlockSummary(QStringLiteral("a"), QStringLiteral("节拍"));
        const SummaryTargetSnapshot byNode = space.target(QStringLiteral("n-a"));
        // Both ids lead to one snapshot whose target id is the block's, so a proposal made from a
        // node id is written to the block.
        QCOMPARE(byNode, space.target(QStringLiteral("a")));
        QCOMPARE(byNode, (SummaryTargetSnapshot{QStringLiteral("a"), QStringLiteral("节拍"), 1, false}));
        QVERIFY(space.target(space.chapters.front()).isChapter);
        QCOMPARE(stateErrorOf([&] { space.target(QStringLiteral("missing")); }), QStringLiteral("未找到概要同步目标"));
    }

    void staleOrUnapprovedProposalsAreRefused() {
        SummarySpace space;
        space.setBlockSummary(QStringLiteral("a"), QStringLiteral("旧"));
        space.setChapterSummary(space.chapters.front(), QStringLiteral("旧"));
        // One pass for a block and one for a chapter. The two have separate accept calls and stale
        // messages but share the other refusals.
        for (const QString& id : {QStringLiteral("a"), space.chapters.front()}) {
            const SummaryTargetSnapshot snapshot = space.target(id);
            const QString stale = snapshot.isChapter ? QStringLiteral("章节概要已变化，请重新检查后提交")
                                                     : QStringLiteral("概要已被其他修改更新，请重新检查后提交");
            // The same revision with another summary: a chapter's summary write keeps its revision.
            SummaryChangeProposal differentBase = proposalFor(snapshot, QStringLiteral("新"));
            // Only a trailing space differs: the base is compared exactly here, unlike the trimmed
            // comparison made when preparing.
            differentBase.baseSummary = QStringLiteral("旧 ");
            const SummaryChangeProposal crossLayer =
                proposalFor(snapshot, QStringLiteral("新"), SummarySyncDirection::fromChapterToRhythm);
            SummaryChangeProposal empty = proposalFor(snapshot, QStringLiteral("新"));
            // Emptied after preparing, because prepareSummaryChange itself refuses a blank text
            // and the check in the accept call would never be reached.
            empty.summary = QStringLiteral(" ");
            if (snapshot.isChapter) {
                QCOMPARE(stateErrorOf([&] { run(space.repository.acceptChapterSummaryChange(differentBase)); }), stale);
                QCOMPARE(stateErrorOf([&] { run(space.repository.acceptChapterSummaryChange(crossLayer)); }),
                         QStringLiteral("跨层 AI 同步需要作者确认"));
                QCOMPARE(stateErrorOf([&] { run(space.repository.acceptChapterSummaryChange(empty)); }),
                         QStringLiteral("概要不能为空"));
            } else {
                QCOMPARE(stateErrorOf([&] { run(space.repository.acceptRhythmSummaryChange(differentBase)); }), stale);
                QCOMPARE(stateErrorOf([&] { run(space.repository.acceptRhythmSummaryChange(crossLayer)); }),
                         QStringLiteral("跨层 AI 同步需要作者确认"));
                QCOMPARE(stateErrorOf([&] { run(space.repository.acceptRhythmSummaryChange(empty)); }),
                         QStringLiteral("概要不能为空"));
            }
            // Compares summary and revision after all three refusals, so none of them may have
            // written anything.
            QCOMPARE(space.target(id), snapshot);
        }
        QCOMPARE(stateErrorOf([&] {
                     SummaryChangeProposal gone = proposalFor(space.target(QStringLiteral("a")), QStringLiteral("新"));
                     // All else in the proposal still fits block a, so the unknown id is the only
                     // reason left to refuse it.
                     gone.targetId = QStringLiteral("gone");
                     run(space.repository.acceptRhythmSummaryChange(gone));
                 }),
                 QStringLiteral("节奏节点不存在"));
    }

    void acceptingWritesPatchAndSource() {
        SummarySpace space;
        const SummaryTargetSnapshot snapshot = space.target(QStringLiteral("a"));
        json::Json patch = json::Json::object();
        patch["summaryOrigin"] = "aiDerived";
        // The patch is merged into the payload, not put in its place. Beat a spans 1-3 at first;
        // afterwards the start is 2 and the end, which the patch does not name, is still 3.
        patch["startChapter"] = 2;
        // The last argument marks the block's source as "ai"; by default the source is kept.
        run(space.repository.acceptRhythmSummaryChange(proposalFor(snapshot, QStringLiteral(" 新概要 ")), patch, true));
        const database::StoryBlock block = space.block(QStringLiteral("a"));
        QCOMPARE(block.summary, QStringLiteral("新概要"));
        QCOMPARE(block.sourceType, QStringLiteral("ai"));
        // Summary, payload and source change together under a single step of the revision.
        QCOMPARE(block.revision, snapshot.revision + 1);
        const json::Json payload = space.payloadOf(QStringLiteral("a"));
        QCOMPARE(payload.value("summaryOrigin", ""), std::string("aiDerived"));
        QCOMPARE(payload.value("startChapter", 0), 2);
        QCOMPARE(payload.value("endChapter", 0), 3);
        // Without a patch or the mark, payload and source stay.
        run(space.repository.acceptRhythmSummaryChange(proposalFor(space.target(QStringLiteral("b")), QStringLiteral("乙"))));
        QCOMPARE(space.block(QStringLiteral("b")).sourceType, QStringLiteral("manual"));

        const SummaryTargetSnapshot chapterBefore = space.target(space.chapters.front());
        // Unlike the block call, this one takes no flag: accepting a chapter summary sets its
        // source to "ai" by itself.
        run(space.repository.acceptChapterSummaryChange(proposalFor(chapterBefore, QStringLiteral("章概要"))));
        const database::StoryChapter chapter = space.chapter(0);
        QCOMPARE(chapter.summary, QStringLiteral("章概要"));
        QCOMPARE(chapter.summarySource, QStringLiteral("ai"));
        QCOMPARE(chapter.title, QStringLiteral("c1"));
    }

    void approvalReadsTheTargetAgain() {
        SummarySpace space;
        space.setBlockSummary(QStringLiteral("a"), QStringLiteral("旧"));
        const auto up = SummarySyncDirection::fromChapterToRhythm;
        // Prepared without approval, so its state is needsReview; the next one has no direction
        // and is ready. Each is then passed to the call meant for the other state.
        const SummaryPreparedChange pending = prepareSummaryChange(up, QStringLiteral("新"), space.target(QStringLiteral("a")));
        const SummaryPreparedChange ready =
            prepareSummaryChange(SummarySyncDirection::none, QStringLiteral("新"), space.target(QStringLiteral("a")));
        QCOMPARE(stateErrorOf([&] { run(space.repository.approvePendingSummary(QStringLiteral("g"), ready, kWork)); }),
                 QStringLiteral("该概要变更不需要确认"));
        QCOMPARE(stateErrorOf([&] { run(space.repository.applySummaryProposal(pending, space.target(QStringLiteral("a")))); }),
                 QStringLiteral("概要尚未达到自动提交条件"));
        // The proposal was prepared for a and may not be applied to the snapshot of b, although
        // its state is ready.
        QCOMPARE(stateErrorOf([&] { run(space.repository.applySummaryProposal(ready, space.target(QStringLiteral("b")))); }),
                 QStringLiteral("概要目标与变更不一致"));

        // The stored summary meanwhile equals the proposal's text: prepared
        // again it is unchanged, and applying refuses it.
        SummaryPreparedChange caughtUp = pending;
        // The base summary still matches the stored text, so this gets past the check for a
        // changed target. Only the second preparation, which compares equal texts, stops it.
        caughtUp.proposal.summary = QStringLiteral("旧");
        QCOMPARE(stateErrorOf([&] { run(space.repository.approvePendingSummary(QStringLiteral("g"), caughtUp, kWork)); }),
                 QStringLiteral("概要尚未达到自动提交条件"));

        // Succeeds only because the refusals above wrote nothing: approval compares the target
        // read now with the base that pending was prepared from.
        run(space.repository.approvePendingSummary(QStringLiteral("g"), pending, kWork));
        QCOMPARE(space.block(QStringLiteral("a")).summary, QStringLiteral("新"));
        // Once written, the same approval finds the target changed.
        QCOMPARE(stateErrorOf([&] { run(space.repository.approvePendingSummary(QStringLiteral("g"), pending, kWork)); }),
                 QStringLiteral("概要在等待确认期间已变化，请重新生成"));
    }

    void aFailedWriteLeavesTheTargetAsBefore() {
        for (const bool chapter : {false, true}) {
            SummarySpace space;
            // The snapshot is taken once, before the sweep. Each repeated run uses the same
            // proposal, so a failed run that left the summary or revision changed would have the
            // next one refused as stale.
            const SummaryTargetSnapshot snapshot = space.target(chapter ? space.chapters.front() : QStringLiteral("a"));
            const SummaryChangeProposal proposal = proposalFor(snapshot, QStringLiteral("新概要"));
            json::Json patch = json::Json::object();
            patch["summaryOrigin"] = "aiDerived";
            const int writes = sweepFaults(space, [&]() -> QCoro::Task<void> {
                return chapter ? space.repository.acceptChapterSummaryChange(proposal)
                               : space.repository.acceptRhythmSummaryChange(proposal, patch, true);
            });
            // Rejects a negative result as well as 0, with which no write would have been put to
            // the test.
            QVERIFY2(writes > 0, chapter ? "chapter" : "rhythm node");
            QCOMPARE(space.target(snapshot.targetId).summary, QStringLiteral("新概要"));
        }
    }

    // Node lists use the notation of dependencyNodes.
    void planningFollowsTheForest_data() {
        QTest::addColumn<QString>("nodes");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QString>("outcome");  // "ancestors / descendants" or the error
        // Descendants come depth first with siblings in list order: a, its chapters c1 and c2,
        // then b and c3. Level by level it would be a b c1 c2 c3. The sibling s2 belongs to
        // neither list.
        QTest::newRow("tree") << "book s1:book s2:book a:s1 b:s1 c1:a c2:a c3:b" << "s1" << "book / a c1 c2 b c3";
        // A node without parent and children is valid and gives two empty lists, which leaves only
        // the separator.
        QTest::newRow("root chapter") << "book a:book c1:a c9" << "c9" << " / ";
        QTest::newRow("every node once") << "r x:r y:x z:y w:r" << "r" << " / x y z w";
        QTest::newRow("duplicate id") << "a b:a a" << "a" << "Bad state: 重复的概要节点：a";
        QTest::newRow("unknown changed id") << "a b:a" << "q" << "Bad state: 概要节点不存在：q";
        // The missing parents concern nodes unrelated to the changed one, so the whole list is
        // checked. Of x and y, the first in list order is reported.
        QTest::newRow("missing parent") << "a b:x c:y" << "a" << "Bad state: 缺少父节点：x";
        QTest::newRow("cycle through the changed node") << "a:c b:a c:b" << "a" << "Bad state: 概要依赖存在循环";
        // Climbing from c goes p, q and back to p, so the walk upwards has to detect the repeat
        // although c itself is not in the cycle.
        QTest::newRow("cycle above the changed node") << "c:p p:q q:p" << "c" << "Bad state: 概要依赖存在循环";
        // Cycles are found only while walking from the changed node, unlike duplicates and missing
        // parents.
        QTest::newRow("a cycle elsewhere is not reached") << "r s:r p:q q:p" << "r" << " / s";
    }
    void planningFollowsTheForest() {
        QFETCH(QString, nodes);
        QFETCH(QString, changed);
        QFETCH(QString, outcome);
        QString seen;
        const QString error = stateErrorOf([&] {
            const SummaryImpactPlan plan = planSummaryImpact(changed, dependencyNodes(nodes));
            seen = plan.ancestors.join(u' ') + QStringLiteral(" / ") + plan.descendants.join(u' ');
        });
        // The prefix is added here and keeps an error apart from a plan. When planning throws,
        // seen is still empty and is not compared.
        QCOMPARE(error.isEmpty() ? seen : QStringLiteral("Bad state: ") + error, outcome);
    }

    void previewReadsTheTree() {
        SummarySpace space;
        const SummaryImpactPlan fromBeat = space.preview(QStringLiteral("n-a"));
        // Ancestors run from the nearest upwards and are node ids, while the descendants of a beat
        // are chapter ids.
        QCOMPARE(fromBeat.ancestors, (QStringList{QStringLiteral("n-s1"), QStringLiteral("n-book")}));
        // Beat a covers chapters 1-3, which are indexes 0 to 2 in the list.
        QCOMPARE(fromBeat.descendants, space.chapters.mid(0, 3));
        // The sixth chapter lies in no beat: a root without ancestors.
        QCOMPARE(space.preview(space.chapters.at(5)), SummaryImpactPlan{});
        QCOMPARE(space.preview(space.chapters.at(3)).ancestors,
                 (QStringList{QStringLiteral("n-b"), QStringLiteral("n-s1"), QStringLiteral("n-book")}));

        // A beat starting at 0 covers nothing.
        space.sql(QStringLiteral("UPDATE story_blocks SET payload_json = json_set(payload_json, '$.startChapter', 0) WHERE id = 'b'"));
        QVERIFY(space.preview(QStringLiteral("n-b")).descendants.isEmpty());
        // With beat b covering nothing, the fourth chapter has lost its only parent and counts as
        // a root.
        QVERIFY(space.preview(space.chapters.at(3)).ancestors.isEmpty());

        // Two beats over one chapter stop every preview with its id.
        space.sql(QStringLiteral("UPDATE story_blocks SET payload_json = json_set(payload_json, '$.startChapter', 3) WHERE id = 'b'"));
        // Beat b now spans 3-5 and beat a still 1-3, so both claim chapter 3, index 2. The preview
        // starts at the book, which shows that the overlap is found without asking for that
        // chapter.
        QCOMPARE(stateErrorOf([&] { space.preview(QStringLiteral("n-book")); }),
                 QStringLiteral("章节归属多个小节奏：") + space.chapters.at(2));

        space.sql(QStringLiteral("UPDATE story_graphs SET kind = 'bond' WHERE id = 'g'"));
        // The overlap from the step above is still stored, so this message also shows that the
        // graph is checked before the chapters are assigned to beats.
        QCOMPARE(stateErrorOf([&] { space.preview(QStringLiteral("n-book")); }), QStringLiteral("节奏树不属于当前作品"));
    }

    void fillingWritesOnlyAnEmptySummary() {
        SummarySpace space;
        const QString id = space.chapters.front();
        // Saving text gives the chapter the content hash that is dereferenced below and that
        // filling compares with.
        run(space.repository.saveChapterMarkdown(id, QStringLiteral("正文")));
        const database::StoryChapter saved = space.chapter(0);
        const QString hash = *saved.contentHash;
        json::Json arcSignals = json::Json::object();
        arcSignals["turn"] = "转折";
        // Only the hash and the summary vary between the calls, so each refusal below has a single
        // cause.
        const auto fill = [&](const QString& contentHash, const QString& summary) {
            return run(space.repository.fillMissingChapterSummaryFromAnalysis(
                id, QStringLiteral(" 铺垫 "), {QStringLiteral("线索")}, arcSignals, contentHash, summary));
        };
        // Three refusals in turn: a blank summary, an empty hash, and a hash that is not the one
        // of the stored text.
        QVERIFY(!fill(hash, QStringLiteral("  ")));
        QVERIFY(!fill(QString(), QStringLiteral("概要")));
        QVERIFY(!fill(QStringLiteral("other"), QStringLiteral("概要")));
        // Spaces pass the trimmed check, but the write wants an exactly empty summary.
        space.setChapterSummary(id, QStringLiteral("   "));
        const QStringList before = space.snapshot();
        QVERIFY(!fill(hash, QStringLiteral("概要")));
        QCOMPARE(space.snapshot(), before);
        // Summary and card are written together or not at all, so the refused fill must not leave
        // a card behind.
        QVERIFY(!run(space.repository.cards().getChapterCard(id)));

        space.setChapterSummary(id, QString());
        // Separates the fill's timestamps from those of saving the text.
        space.clock.now += 5000;
        QVERIFY(fill(hash, QStringLiteral(" 概要 ")));
        const database::StoryChapter filled = space.chapter(0);
        QCOMPARE(filled.summary, QStringLiteral("概要"));
        QCOMPARE(filled.summarySource, QStringLiteral("ai"));
        QCOMPARE(filled.summaryUpdatedAt, std::optional<qint64>(space.clock.now));
        // Filling a summary does not advance the chapter's revision, so the revision alone cannot
        // reveal that the summary has changed.
        QCOMPARE(filled.revision, saved.revision);
        const database::StoryChapterCard card = *run(space.repository.cards().getChapterCard(id));
        QCOMPARE(card.functionKind, QStringLiteral("铺垫"));
        QCOMPARE(card.contentHash, hash);
        QCOMPARE(card.openThreadsJson, QStringLiteral("[\"线索\"]"));
        QVERIFY(card.signalsJson.contains(QStringLiteral("转折")));
        // The work's time moves along with the chapter's.
        QCOMPARE(run(space.repository.getWorkOrThrow(kWork)).updatedAt, space.clock.now);
        // The first fill left a summary in place, so the same call is now refused although the
        // hash still matches.
        QVERIFY(!fill(hash, QStringLiteral("再一次")));
    }

    void restoringGuardsANewerEdit() {
        SummarySpace space;
        const QString id = space.chapters.front();
        space.setChapterSummary(id, QStringLiteral("之后"));
        // The state a restore expects to find. Text and source must both match; here the text does
        // and the source, still "manual", does not.
        const ExpectedChapterSummary after{QStringLiteral("之后"), QStringLiteral("ai")};
        // The author edited it meanwhile (source "manual"): nothing is restored.
        const QStringList before = space.snapshot();
        QVERIFY(!run(space.repository.restoreChapterSummary(id, QStringLiteral("manual"), QStringLiteral("之前"), 10, after)));
        QCOMPARE(space.snapshot(), before);

        space.sql(QStringLiteral("UPDATE story_chapters SET summary_source = 'ai' WHERE id = ?"), database::sqlArgs(id));
        space.clock.now += 1000;
        // The 10 is the summary's earlier time and is put back as given, while the row's own
        // update time becomes the current one.
        QVERIFY(run(space.repository.restoreChapterSummary(id, QStringLiteral("manual"), QStringLiteral("之前"), 10, after)));
        database::StoryChapter restored = space.chapter(0);
        QCOMPARE(restored.summary, QStringLiteral("之前"));
        QCOMPARE(restored.summarySource, QStringLiteral("manual"));
        QCOMPARE(restored.summaryUpdatedAt, std::optional<qint64>(10));
        QCOMPARE(restored.updatedAt, space.clock.now);
        // Without an expectation it writes, the time defaulting to now.
        QVERIFY(run(space.repository.restoreChapterSummary(id, QStringLiteral("ai"), QStringLiteral("再"))));
        QCOMPARE(space.chapter(0).summaryUpdatedAt, std::optional<qint64>(space.clock.now));
        // A missing chapter throws, whereas an unmet expectation only yields false.
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError,
                                 run(space.repository.restoreChapterSummary(QStringLiteral("gone"), QStringLiteral("ai"),
                                                                            QStringLiteral("x"))));
    }
};

// The moc include after this line is required because the Q_OBJECT class is defined in a source
// file.
QUILLORY_TEST_CLASS(SummaryChangesTest)
#include "summary_changes_test.moc"

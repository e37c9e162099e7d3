/*
 * Checks how summaries travel through a tree of book, stages, beats and chapters when one node is
 * synchronised upward or downward. SyncSpace seeds a database with known summaries, and its sync
 * runs a batch against ScriptedRelay, which answers in place of the AI and keeps the prompts. The
 * tests then compare the lists in SummaryBatchResult, the recorded prompts and the stored rows.
 * Two tests need no tree: one hands the batch executor its own generator and loader, the other
 * calls the prompt builders directly.
 */
#include "test_registry.h"

#include "rhythm_tree_fixture.h"
#include "story_test_helpers.h"

#include "features/story/data/summary_synchronisation.h"
#include "features/story/domain/summary_prompt_relay.h"
#include "features/story/domain/summary_prompts.h"

#include <QTest>

#include <functional>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;

namespace summary_synchronisation_test {

// Book over stages s1 (beats a, b) and s2 (beat c); chapter 6 in no beat.
const QString kTree = QStringLiteral("book:1-6 | s1:1-4 a:1-2 b:3-4 | s2:5-5 c:5-5");

// Answers every prompt with `answer` (the prompt's own current summary
// when empty) and records what it was sent.
class ScriptedRelay final : public SummaryPromptRelay {
public:
    // The prompt is recorded before the hook runs, so call numbers start at 1 and an edit made in
    // the hook lands after the prompt was built but before its answer is returned.
    QCoro::Task<QString> generate(SummaryAiPrompt prompt) override {
        prompts.push_back(prompt);
        if (duringCall) duringCall(int(prompts.size()));
        QString text = answer;
        co_return text;
    }
    QString answer = QStringLiteral("新的概要");
    std::function<void(int call)> duringCall;
    std::vector<SummaryAiPrompt> prompts;
};

// Gives each text a recognisable origin: block a holds a概要, chapter 3 holds 章3概要. Blocks are
// stored under the plain id, such as a, while sync takes the tree node id, such as n-a.
struct SyncSpace : RhythmSpace {
    SyncSpace() {
        createWork(6);
        buildTree(kTree);
        // The list counts from 0 and kTree from 1, so beat b:3-4 covers chapters.at(2) and
        // chapters.at(3).
        for (const database::StoryChapter& chapter : run(repository.listChapters(kWork))) chapters << chapter.id;
        for (int i = 0; i < chapters.size(); ++i) {
            setChapterSummary(chapters.at(i), QStringLiteral("章%1概要").arg(i + 1));
        }
        for (const char* block : {"book", "s1", "s2", "a", "b", "c"}) {
            setBlockSummary(QString::fromLatin1(block), QString::fromLatin1(block) + QStringLiteral("概要"));
        }
    }
    // Writes to the table directly, so a test can store a blank summary or change a source in the
    // middle of a batch.
    void setBlockSummary(const QString& blockId, const QString& summary) {
        sql(QStringLiteral("UPDATE story_blocks SET summary = ? WHERE id = ?"), database::sqlArgs(summary, blockId));
    }
    void setChapterSummary(const QString& chapterId, const QString& summary) {
        sql(QStringLiteral("UPDATE story_chapters SET summary = ? WHERE id = ?"), database::sqlArgs(summary, chapterId));
    }
    SummaryBatchResult sync(const QString& sourceId, SummaryPropagationIntent intent) {
        return run(synchronizeSummariesViaRelay(repository, sourceId, QStringLiteral("g"), intent, relay, kWork));
    }
    QStringList chapters;
    ScriptedRelay relay;
};

// Keeps batch order, so comparisons also pin the order of processing. Proposals name a block by
// its block id, such as a; the unchanged and failed lists use the node id, such as n-c.
QStringList pendingIds(const SummaryBatchResult& result) {
    QStringList ids;
    for (const SummaryPreparedChange& change : result.pending) ids << change.proposal.targetId;
    return ids;
}

QStringList failures(const SummaryBatchResult& result) {
    QStringList texts;
    for (const auto& [id, text] : result.failed) texts << id + QStringLiteral(" ") + text;
    return texts;
}

}  // namespace summary_synchronisation_test

using namespace summary_synchronisation_test;

class SummarySynchronisationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Chapter 3 lies in beat b, so b is the one target and s1 and the book get no proposal. It
    // takes the later sync from n-a to reach s1.
    void upwardHandlesOnlyTheDirectParent() {
        SyncSpace space;
        const QStringList before = space.snapshot();
        const SummaryBatchResult result = space.sync(space.chapters.at(2), SummaryPropagationIntent::summarizeUpward);
        QCOMPARE(pendingIds(result), QStringList{QStringLiteral("b")});
        QVERIFY(result.applied.isEmpty() && result.unchanged.isEmpty() && result.failed.empty());
        const SummaryChangeProposal& proposal = result.pending.front().proposal;
        QCOMPARE(result.pending.front().state, SummaryProposalState::needsReview);
        QCOMPARE(proposal.direction, SummarySyncDirection::fromChapterToRhythm);
        QCOMPARE(proposal.baseSummary, QStringLiteral("b概要"));
        // The beat is summarised from all of its chapters.
        QCOMPARE(space.relay.prompts.size(), std::size_t(1));
        // Beat b covers chapters 3 and 4, so both go into the source text although chapter 3 alone
        // started the sync.
        QCOMPARE(space.relay.prompts.front(),
                 buildSummaryGenerationPrompt(QStringLiteral("summarizeUpward"),
                                              QStringLiteral("第3章 c3：章3概要\n第4章 c4：章4概要"),
                                              {QStringLiteral("b"), QStringLiteral("b概要"), 1, false}));
        QCOMPARE(space.snapshot(), before);

        // A stage is summarised from its beats, in node order.
        space.sync(QStringLiteral("n-a"), SummaryPropagationIntent::summarizeUpward);
        QVERIFY(space.relay.prompts.back().user.contains(QStringLiteral("来源概要：a：a概要\nb：b概要\n")));
    }

    void downwardRevisesEveryDescendantAgainstTheStartingSource() {
        SyncSpace space;
        const SummaryBatchResult result = space.sync(QStringLiteral("n-s1"), SummaryPropagationIntent::reviseDownward);
        // Depth-first order: beat a, its chapters 1 and 2, then beat b with chapters 3 and 4. The
        // approval below relies on it when it takes index 1 as chapter 1.
        QCOMPARE(pendingIds(result), (QStringList{QStringLiteral("a"), space.chapters.at(0), space.chapters.at(1),
                                                  QStringLiteral("b"), space.chapters.at(2), space.chapters.at(3)}));
        for (const SummaryPreparedChange& change : result.pending) {
            QCOMPARE(change.state, SummaryProposalState::needsReview);
            QCOMPARE(change.proposal.direction, SummarySyncDirection::fromRhythmToChapter);
        }
        // Chapters 1 and 2 are revised from s1概要, not from the text just proposed for beat a,
        // which is still unapproved.
        for (const SummaryAiPrompt& prompt : space.relay.prompts) {
            QVERIFY(prompt.user.contains(QStringLiteral("\n来源概要：s1概要\n")));
        }
        // An approved change is written; the others wait.
        run(space.repository.approvePendingSummary(QStringLiteral("g"), result.pending.at(1), kWork));
        QCOMPARE(run(space.repository.getChapterOrThrow(space.chapters.at(0))).summary, QStringLiteral("新的概要"));
    }

    void aTextEqualUpToSpacesIsUnchanged() {
        SyncSpace space;
        // Both targets get this answer. Trimmed, it equals the summary of beat c, so c needs no
        // proposal; it differs from 章5概要, so chapter 5 gets one.
        space.relay.answer = QStringLiteral("  c概要 ");
        const SummaryBatchResult result = space.sync(QStringLiteral("n-s2"), SummaryPropagationIntent::reviseDownward);
        QCOMPARE(result.unchanged, QStringList{QStringLiteral("n-c")});
        QCOMPARE(pendingIds(result), QStringList{space.chapters.at(4)});
    }

    void aParentWithABlankChildFails() {
        SyncSpace space;
        // A single space counts as blank. Stage s1 is built from a and b together, so the gap in b
        // fails it before the relay is asked, even though the sync starts from a.
        space.setBlockSummary(QStringLiteral("b"), QStringLiteral(" "));
        const SummaryBatchResult result = space.sync(QStringLiteral("n-a"), SummaryPropagationIntent::summarizeUpward);
        QCOMPARE(failures(result),
                 QStringList{QStringLiteral("n-s1 Bad state: 下级节奏「b」概要为空，无法完整归纳")});
        QVERIFY(space.relay.prompts.empty());
        space.setChapterSummary(space.chapters.at(0), QString());
        QCOMPARE(failures(space.sync(space.chapters.at(1), SummaryPropagationIntent::summarizeUpward)),
                 QStringList{QStringLiteral("n-a Bad state: 章节「c1」概要为空，无法完整归纳")});
    }

    void aSourceEditedDuringTheBatchFailsEveryLaterTarget() {
        SyncSpace space;
        // The edit falls in the second call, made for chapter 1. Beat a is already proposed, the
        // answer for chapter 1 is discarded, and the other four targets fail without a prompt: of
        // 6 targets, 1 is pending and 5 failed, after 2 prompts.
        space.relay.duringCall = [&](int call) {
            if (call == 2) space.setBlockSummary(QStringLiteral("s1"), QStringLiteral("作者改了"));
        };
        const SummaryBatchResult result = space.sync(QStringLiteral("n-s1"), SummaryPropagationIntent::reviseDownward);
        QCOMPARE(pendingIds(result), QStringList{QStringLiteral("a")});
        QCOMPARE(result.failed.size(), std::size_t(5));
        QCOMPARE(result.failed.front().first, space.chapters.at(0));
        for (const auto& [id, text] : result.failed) {
            QCOMPARE(text, QStringLiteral("Bad state: 来源概要已变化，请重新生成建议"));
        }
        QCOMPARE(space.relay.prompts.size(), std::size_t(2));
    }

    // Neither case leaves a failed entry: without a target the result is simply empty, while a
    // blank source throws out of sync.
    void failuresBeforeTheLoopEndTheCall() {
        SyncSpace space;
        // A chapter that no beat covers has no ancestor.
        const SummaryBatchResult uncovered = space.sync(space.chapters.at(5), SummaryPropagationIntent::summarizeUpward);
        QVERIFY(uncovered.applied.isEmpty() && uncovered.unchanged.isEmpty() && uncovered.pending.empty() &&
                uncovered.failed.empty());
        space.setBlockSummary(QStringLiteral("s2"), QStringLiteral("  "));
        QCOMPARE(stateErrorOf([&] { space.sync(QStringLiteral("n-s2"), SummaryPropagationIntent::reviseDownward); }),
                 QStringLiteral("来源概要为空，无法进行同步"));
        QVERIFY(space.relay.prompts.empty());
    }

    void otherFailuresKeepTheirMessage() {
        SyncSpace space;
        // The generator throws for x, returns a blank for y and a usable text for z. That z still
        // becomes pending shows that one failure does not stop the loop.
        const SummarySyncBatch batch{SummaryPropagationIntent::reviseDownward,
                                     {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}};
        const SummaryBatchResult result = run(executeSummaryBatch(
            batch,
            [](SummaryTargetSnapshot snapshot) -> QCoro::Task<QString> {
                if (snapshot.targetId == QStringLiteral("x")) throw AppError(QStringLiteral("upstream_timeout"), QStringLiteral("upstream_timeout"));
                QString text = snapshot.targetId == QStringLiteral("y") ? QStringLiteral(" ") : QStringLiteral("新");
                co_return text;
            },
            [](QString id) -> QCoro::Task<SummaryTargetSnapshot> {
                // The old text must differ from the 新 generated for z, or z would count as
                // unchanged and not as pending.
                SummaryTargetSnapshot snapshot{id, QStringLiteral("旧"), 1, true};
                co_return snapshot;
            }));
        QCOMPARE(failures(result), (QStringList{QStringLiteral("x upstream_timeout"),
                                                QStringLiteral("y Bad state: AI 未生成有效概要")}));
        QCOMPARE(pendingIds(result), QStringList{QStringLiteral("z")});
    }

    // Whole texts are compared, so any change of prompt wording has to be repeated here. Source
    // text or prose made of whitespace alone throws and gives no prompt.
    void promptsAreTheFixedTexts() {
        const SummaryAiPrompt sync = buildSummaryGenerationPrompt(
            QStringLiteral("reviseDownward"), QStringLiteral("源"), {QStringLiteral("t"), QStringLiteral("目标"), 1, true});
        QCOMPARE(sync.system, QStringLiteral("你是小说创作助手。仅输出JSON对象：{\"summary\":\"更新后的概要\"}。保留已确定的人物、事件、"
                                             "时间线和设定；不要凭空补充事实。概要是作者与AI共同维护的唯一版本，不区分实际或预期概要。"));
        QCOMPARE(sync.user, QStringLiteral("同步方向：reviseDownward\n当前目标概要：目标\n来源概要：源\n请生成目标概要的新版本。"));
        const SummaryAiPrompt prose =
            buildChapterProseSummaryPrompt(QStringLiteral("第一章"), QStringLiteral("旧"), QStringLiteral("正文"));
        QCOMPARE(prose.system, QStringLiteral("你是小说编辑。仅输出JSON对象：{\"summary\":\"章节概要\"}。根据已经写成的章节正文提炼准确、简洁的"
                                              "章节概要。summary字段只写概要正文，不要添加正文中不存在的事实、人物或事件。"));
        QCOMPARE(prose.user, QStringLiteral("章节：第一章\n原有概要：旧\n正文：正文\n请概括主要事件、角色变化和关键伏笔。"));
        QCOMPARE(stateErrorOf([] { buildChapterProseSummaryPrompt({}, {}, QStringLiteral(" \n")); }),
                 QStringLiteral("章节正文为空"));
        QCOMPARE(stateErrorOf([] { buildSummaryGenerationPrompt(QStringLiteral("x"), QStringLiteral(" "), {}); }),
                 QStringLiteral("同步来源概要为空"));
    }
};

QUILLORY_TEST_CLASS(SummarySynchronisationTest)
#include "summary_synchronisation_test.moc"

/*
 * Drives the refresh of the higher summaries after a chapter analysis is applied, using scripted
 * services in place of the real ones. A refresh first asks for beat merges and perhaps a stage
 * split, then loads the backend address, runs the summary ladder and reports the outcome in a
 * notice. Script holds both the prepared answers and the record of what was asked, and RefreshRig
 * connects it to a real toast service over a visible window. A latch can stop the ladder halfway,
 * so tests can look at the running state, close the panel or start another chapter.
 */
#include "test_registry.h"

#include "core/app_error.h"
#include "features/ai/presentation/ai_chapter_ancestor_refresh.h"
#include "latch.h"
#include "scoped_language.h"
#include "task_runner.h"
#include "l10n/localized_text.h"
#include "shell/app_toast_service.h"
#include "shell/toast_overlay.h"

#include <QLabel>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace quillory;
using namespace quillory::ai;

namespace ai_chapter_ancestor_refresh_test {

// The text is looked up when this is called, so the language must already be set. Expected and
// shown notices then go through the same texts, and rewording a translation does not break the
// tests.
QString refreshKey(const char* key, const l10n::TextArgs& args = {}) { return l10n::textOf(QString::fromLatin1(key), args); }

// The two counts are what the hint is built from: proposals left pending and changes already
// applied. Other members keep their defaults.
RhythmConsolidationResult consolidationOf(int proposed, int autoApplied) {
    RhythmConsolidationResult result;
    result.proposed = proposed;
    result.autoApplied = autoApplied;
    return result;
}

// What the scripted services were asked and are to answer.
struct Script {
    RhythmConsolidationResult merges;
    RhythmConsolidationResult splits;
    bool consolidationThrows = false;
    // The default is not blank, so a test reaches the ladder unless it clears the address itself.
    QString backendUrl = QStringLiteral("https://gateway.invalid");
    SummaryLadderOutcome outcome;
    bool ladderThrows = false;
    // Set: the ladder waits for its release.
    quillory::test::Latch* hold = nullptr;

    // Calls are recorded in the order they happen, with their ids, so one comparison checks both
    // the sequence and the arguments.
    QStringList asked;
    // Counts the runs created, and disposed counts the runs given back. Comparing the two with the
    // number of refreshes shows that no run is left open.
    int runsMade = 0;
    int disposed = 0;
};

// Holds a reference to the script and no copy, so changes a test makes after creation are seen,
// and the script must outlive this object.
class ScriptedConsolidation final : public AiAncestorConsolidation {
public:
    explicit ScriptedConsolidation(Script& script) : script_(script) {}
    QCoro::Task<RhythmConsolidationResult> proposeBeatMerges(QString workId) override {
        script_.asked << u"merges "_qs + workId;
        // The function is a coroutine, so the exception is kept in its task and reaches the caller
        // when the task is awaited. The call has already been recorded by then.
        if (script_.consolidationThrows) throw StateError(u"no hierarchy"_qs);
        RhythmConsolidationResult result = script_.merges;
        co_return result;
    }
    QCoro::Task<RhythmConsolidationResult> proposeStageSplit(QString workId) override {
        script_.asked << u"split "_qs + workId;
        RhythmConsolidationResult result = script_.splits;
        co_return result;
    }

private:
    Script& script_;
};

class ScriptedSummaryRun final : public AiAncestorSummaryRun {
public:
    explicit ScriptedSummaryRun(Script& script) : script_(script) {}
    QCoro::Task<SummaryLadderOutcome> runForChangedChapter(QString chapterId, QString workId) override {
        // The reference is copied into the coroutine's own frame before the wait, so the lines
        // after it no longer read the run object through this.
        Script& script = script_;
        script.asked << u"ladder "_qs + chapterId + u' ' + workId;
        // The latch pointer is read once, before the wait. Changing hold later affects later runs
        // and not one already waiting, while ladderThrows and the outcome are read after the
        // release.
        if (script.hold != nullptr) co_await script.hold->wait();
        if (script.ladderThrows) throw StateError(u"ladder stopped"_qs);
        SummaryLadderOutcome outcome = script.outcome;
        co_return outcome;
    }
    void dispose() override { ++script_.disposed; }

private:
    Script& script_;
};

// The refresh over scripted services, its notices shown over a window.
struct RefreshRig {
    // Member order matters: refresh is built last, because its initializer calls services(), which
    // copies toasts and captures this. On destruction refresh goes first, while the script and the
    // window still exist. The captured address also means that a rig must not be moved.
    Script script;
    QWidget window;
    QList<std::chrono::milliseconds> durations;
    std::shared_ptr<const app::AppToastService> toasts = std::make_shared<const app::AppToastService>(
        [this] { return &window; },
        [this](QObject*, std::chrono::milliseconds delay, std::function<void()>) { durations << delay; });
    bool open = true;
    std::unique_ptr<AiChapterAncestorRefresh> refresh = std::make_unique<AiChapterAncestorRefresh>(services());

    RefreshRig() {
        window.resize(800, 600);
        // The window has to be shown, because isVisible is false for a child of a hidden window
        // and notices() would then find nothing.
        window.show();
    }
    AiChapterAncestorRefreshServices services() {
        AiChapterAncestorRefreshServices made;
        made.consolidation = [this] { return std::make_unique<ScriptedConsolidation>(script); };
        made.loadBackendUrl = [this]() -> QCoro::Task<QString> {
            QString url = script.backendUrl;
            co_return url;
        };
        made.summaries = [this](const QString&) {
            // Counted at creation, so a refresh that ends before the ladder leaves this at zero.
            ++script.runsMade;
            return std::make_unique<ScriptedSummaryRun>(script);
        };
        made.toasts = toasts;
        // Reads the flag at the time of the question and not when the services are made, so a test
        // can close the panel in the middle of a refresh.
        made.panelOpen = [this] { return open; };
        return made;
    }
    // The texts of the notices still shown, oldest first.
    QStringList notices() const {
        QStringList texts;
        for (const app::ToastCard* card : window.findChildren<app::ToastCard*>()) {
            // A dismissed card may still exist as a hidden child for a while, and it must not
            // count as shown.
            if (!card->isVisible()) continue;
            if (auto* label = card->findChild<QLabel*>(u"toastTitle"_qs)) texts << label->text();
        }
        return texts;
    }
    // The refresh of chapter "c1" of work "w1"; a failure is passed on.
    void refreshOnce() { quillory::test::run(refresh->onChapterAnalysisApplied(u"w1"_qs, u"c1"_qs)); }
};

// Sets the three written counts. Blocked and failed nodes and the missing outline keep their
// defaults, so tests about those set them afterwards.
SummaryLadderOutcome writtenOutcome(int beats, int stages, int books) {
    SummaryLadderOutcome outcome;
    outcome.beatSummariesWritten = beats;
    outcome.stageSummariesWritten = stages;
    outcome.bookSummaryWritten = books;
    return outcome;
}

}  // namespace ai_chapter_ancestor_refresh_test

using namespace ai_chapter_ancestor_refresh_test;

class AiChapterAncestorRefreshTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before any data function. That order is needed because the data functions
    // already build their expected texts in English.
    void initTestCase() { language_ = std::make_unique<quillory::test::ScopedLanguage>(u"en"_qs); }
    void cleanupTestCase() { language_.reset(); }

    void theConsolidationGivesTheHintOfTheMessage_data() {
        QTest::addColumn<int>("mergesPending");
        QTest::addColumn<int>("mergesApplied");
        QTest::addColumn<int>("splitsPending");
        QTest::addColumn<int>("splitsApplied");
        QTest::addColumn<bool>("splitAsked");
        QTest::addColumn<QString>("hint");
        const QString merged2 = refreshKey("i18nAiPanelMerged", {{u"count"_qs, u"2"_qs}});
        const QString pending1 = refreshKey("i18nAiPanelMergePending", {{u"count"_qs, u"1"_qs}});
        // The split counts of 5 and 5 are bait: if the split were asked for despite the pending
        // merge, they would change the hint. The part about applied changes comes before the part
        // about pending ones.
        QTest::newRow("a merge left pending asks for no split") << 1 << 2 << 5 << 5 << false << merged2 + pending1;
        // Applied merges and applied splits are added up: one of each gives a count of 2 in a
        // single hint.
        QTest::newRow("merges applied only still ask for a split")
            << 0 << 1 << 0 << 1 << true << refreshKey("i18nAiPanelMerged", {{u"count"_qs, u"2"_qs}});
        // A pending split uses the same text as a pending merge, so the hint does not tell the two
        // apart.
        QTest::newRow("a split left pending") << 0 << 0 << 1 << 0 << true << pending1;
        QTest::newRow("nothing to consolidate") << 0 << 0 << 0 << 0 << true << QString();
    }
    void theConsolidationGivesTheHintOfTheMessage() {
        QFETCH(int, mergesPending);
        QFETCH(int, mergesApplied);
        QFETCH(int, splitsPending);
        QFETCH(int, splitsApplied);
        QFETCH(bool, splitAsked);
        QFETCH(QString, hint);
        RefreshRig rig;
        rig.script.merges = consolidationOf(mergesPending, mergesApplied);
        rig.script.splits = consolidationOf(splitsPending, splitsApplied);
        // One written beat leads to the updated message with count 1, which carries the hint; the
        // outcome stays the same in every row so that the hint alone varies.
        rig.script.outcome = writtenOutcome(1, 0, 0);
        rig.refreshOnce();
        // The expected record is built in call order: merges, then the split where it is asked
        // for, and the ladder last.
        QStringList asked{u"merges w1"_qs};
        if (splitAsked) asked << u"split w1"_qs;
        asked << u"ladder c1 w1"_qs;
        QCOMPARE(rig.script.asked, asked);
        QCOMPARE(rig.notices(), QStringList{refreshKey("i18nAiPanelUpdated", {{u"count"_qs, u"1"_qs}, {u"hint"_qs, hint}})});
        QCOMPARE(rig.script.disposed, 1);
    }

    void theOutcomeChoosesTheMessage_data() {
        QTest::addColumn<bool>("consolidationThrows");
        // Beats, stages and books written, nodes blocked and failed.
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<bool>("outlineMissing");
        QTest::addColumn<QString>("message");
        const QString merged = refreshKey("i18nAiPanelMerged", {{u"count"_qs, u"1"_qs}});
        // Two summaries were written and the outline is reported missing, yet the one failed node
        // decides the message. Failure therefore ranks above both other results.
        QTest::newRow("a failed book summary is a partial failure")
            << false << QList<int>{1, 1, 0, 0, 1} << true << refreshKey("i18nAiPanelPartialFailed");
        QTest::newRow("a blocked node is a partial failure")
            << false << QList<int>{0, 0, 0, 1, 0} << false << refreshKey("i18nAiPanelPartialFailed");
        QTest::newRow("no formal outline") << false << QList<int>{0, 0, 0, 0, 0} << true
                                           << refreshKey("i18nAiPanelNoOutline");
        // Same zero counts as the row before, but the outline is there. This message carries the
        // consolidation hint, while the one about the missing outline does not.
        QTest::newRow("nothing written") << false << QList<int>{0, 0, 0, 0, 0} << false
                                         << refreshKey("i18nAiPanelNoUpdate", {{u"hint"_qs, merged}});
        // The count is the sum over the three levels: 2 beats, 1 stage and 1 book give 4.
        QTest::newRow("the sum written") << false << QList<int>{2, 1, 1, 0, 0} << false
                                         << refreshKey("i18nAiPanelUpdated", {{u"count"_qs, u"4"_qs}, {u"hint"_qs, merged}});
        // The script holds one applied merge, but the exception comes before it is returned, so
        // the hint is empty. The ladder still runs, and the failure does not reach the caller.
        QTest::newRow("a failed consolidation leaves the hint empty")
            << true << QList<int>{1, 0, 0, 0, 0} << false
            << refreshKey("i18nAiPanelUpdated", {{u"count"_qs, u"1"_qs}, {u"hint"_qs, QString()}});
    }
    void theOutcomeChoosesTheMessage() {
        QFETCH(bool, consolidationThrows);
        QFETCH(QList<int>, counts);
        QFETCH(bool, outlineMissing);
        QFETCH(QString, message);
        RefreshRig rig;
        rig.script.merges = consolidationOf(0, 1);
        rig.script.consolidationThrows = consolidationThrows;
        // The list is read by position: beats, stages, books, blocked, failed. A row with fewer
        // than five numbers would be read past its end.
        rig.script.outcome = writtenOutcome(counts[0], counts[1], counts[2]);
        rig.script.outcome.nodesBlocked = counts[3];
        rig.script.outcome.nodesFailed = counts[4];
        rig.script.outcome.outlineMissing = outlineMissing;
        rig.refreshOnce();
        QVERIFY(rig.script.asked.contains(u"ladder c1 w1"_qs));
        // The progress notice gave way to the message.
        QCOMPARE(rig.notices(), QStringList{message});
        QCOMPARE(rig.script.disposed, 1);
    }

    void aBlankAddressEndsWithTheNoBackendMessage() {
        RefreshRig rig;
        rig.script.merges = consolidationOf(0, 3);
        rig.script.backendUrl = u"  \t"_qs;
        rig.refreshOnce();
        // White space alone counts as no address. Consolidation comes before the address is
        // loaded, so its three applied merges still appear in the message.
        QCOMPARE(rig.notices(), QStringList{refreshKey(
                                    "i18nAiPanelNoBackend",
                                    {{u"hint"_qs, refreshKey("i18nAiPanelMerged", {{u"count"_qs, u"3"_qs}})}})});
        QCOMPARE(rig.script.runsMade, 0);
        QVERIFY(!rig.refresh->isRunning(u"c1"_qs));
    }

    void aFailingLadderSaysSoAndPassesTheFailureOn() {
        RefreshRig rig;
        rig.script.ladderThrows = true;
        // The lambda turns the exception into a pointer so that its text can be compared. Without
        // an exception it returns a null pointer, which does not stand for the expected failure.
        QCOMPARE(failureText([&] {
                     try {
                         rig.refreshOnce();
                     } catch (...) {
                         return std::current_exception();
                     }
                     return std::exception_ptr();
                 }()),
                 failureText(std::make_exception_ptr(StateError(u"ladder stopped"_qs))));
        QCOMPARE(rig.notices(), QStringList{refreshKey("i18nAiPanelRetryFailed")});
        // The run must be disposed of on the failing path as well, or a failed ladder would leave
        // it open.
        QCOMPARE(rig.script.disposed, 1);
        // The chapter may be refreshed again.
        QVERIFY(!rig.refresh->isRunning(u"c1"_qs));
    }

    void theProgressNoticeLastsTwoMinutesWhileTheLadderRuns() {
        RefreshRig rig;
        quillory::test::Latch hold;
        rig.script.hold = &hold;
        rig.script.outcome = writtenOutcome(1, 0, 0);
        // A QCoro task starts running when it is called, so by the next line the refresh has gone
        // as far as the latch. The task is kept, since it has to be finished later in this test.
        QCoro::Task<void> first = rig.refresh->onChapterAnalysisApplied(u"w1"_qs, u"c1"_qs);
        QVERIFY(rig.refresh->isRunning(u"c1"_qs));
        QCOMPARE(rig.notices(), QStringList{refreshKey("i18nAiPanelSummarizing")});
        // Looks for two minutes among the recorded delays instead of comparing the whole list, so
        // further timers of the toast service do not disturb the check.
        QVERIFY(rig.durations.contains(std::chrono::milliseconds(std::chrono::seconds(120))));
        // A second call for the running chapter returns at once and says nothing.
        quillory::test::run(rig.refresh->hook()(u"w1"_qs, u"c1"_qs));
        // Still one run after two calls: the hook shares the record of running chapters with the
        // refresh object it came from.
        QCOMPARE(rig.script.runsMade, 1);
        QCOMPARE(rig.notices(), QStringList{refreshKey("i18nAiPanelSummarizing")});
        hold.release();
        quillory::test::run(std::move(first));
        // The progress notice is gone and a single result remains, so the second call added no
        // message even after the ladder ended.
        QCOMPARE(rig.notices(), QStringList{refreshKey("i18nAiPanelUpdated", {{u"count"_qs, u"1"_qs}, {u"hint"_qs, QString()}})});
        QCOMPARE(rig.script.disposed, 1);
        QVERIFY(!rig.refresh->isRunning(u"c1"_qs));
    }

    void aPanelClosedMidRefreshShowsNothingMoreAndTakesTheProgressAway_data() {
        QTest::addColumn<bool>("ladderThrows");
        QTest::newRow("summaries written") << false;
        QTest::newRow("ladder failed") << true;
    }
    void aPanelClosedMidRefreshShowsNothingMoreAndTakesTheProgressAway() {
        QFETCH(bool, ladderThrows);
        auto rig = std::make_unique<RefreshRig>();
        quillory::test::Latch hold;
        rig->script.hold = &hold;
        rig->script.ladderThrows = ladderThrows;
        rig->script.outcome = writtenOutcome(1, 1, 1);
        // The hook alone keeps the refresh going once the panel's refresh is gone.
        const AiChapterAnalysisAppliedHook hook = rig->refresh->hook();
        QCoro::Task<void> running = hook(u"w1"_qs, u"c1"_qs);
        QCOMPARE(rig->notices(), QStringList{refreshKey("i18nAiPanelSummarizing")});
        // The panel goes, and its refresh with it.
        rig->open = false;
        rig->refresh.reset();
        // The ladder resumes only after both the flag and the object are gone, so everything after
        // the wait runs without them.
        hold.release();
        std::exception_ptr failure;
        try {
            quillory::test::run(std::move(running));
        } catch (...) {
            failure = std::current_exception();
        }
        // Closing the panel silences the notices but not the exception: whoever awaits the task
        // still learns that the ladder failed.
        QCOMPARE(bool(failure), ladderThrows);
        // An empty list means two things here: the progress notice was removed, and no result or
        // failure notice took its place.
        QCOMPARE(rig->notices(), QStringList());
        QCOMPARE(rig->script.disposed, 1);
    }

    void refreshesOfTwoChaptersMayOverlap() {
        RefreshRig rig;
        quillory::test::Latch hold;
        rig.script.hold = &hold;
        QCoro::Task<void> first = rig.refresh->onChapterAnalysisApplied(u"w1"_qs, u"c1"_qs);
        // The first run already waits on the latch, so clearing the pointer frees the second
        // chapter alone to run through.
        rig.script.hold = nullptr;
        quillory::test::run(rig.refresh->onChapterAnalysisApplied(u"w1"_qs, u"c2"_qs));
        QCOMPARE(rig.script.runsMade, 2);
        // Running is tracked by chapter and not by work: both chapters belong to w1, yet c2
        // finishes while c1 is still waiting.
        QVERIFY(rig.refresh->isRunning(u"c1"_qs));
        QVERIFY(!rig.refresh->isRunning(u"c2"_qs));
        hold.release();
        quillory::test::run(std::move(first));
        // Two runs were made and two disposed of, so the early end of c2 did not take the run of
        // c1 with it.
        QCOMPARE(rig.script.disposed, 2);
    }

private:
    // Held by pointer so that the language is in force from initTestCase to cleanupTestCase and
    // not for the whole life of the test object.
    std::unique_ptr<quillory::test::ScopedLanguage> language_;
};

QUILLORY_TEST_CLASS(AiChapterAncestorRefreshTest)
#include "ai_chapter_ancestor_refresh_test.moc"

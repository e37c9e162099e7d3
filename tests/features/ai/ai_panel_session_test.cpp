/*
 * Checks the plain value types behind the AI panel with neither a window nor a server: copying a
 * snapshot with changes, choosing a candidate, judging whether context blocks are usable and
 * merging a retry hint. Every test builds its own values, so the slots share no state and can run
 * in any order.
 */
#include "test_registry.h"

#include "features/ai/domain/ai_panel_session.h"

#include <QTest>

namespace quillory::ai::test {

class AiPanelSessionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void copyWithKeepsWhatItIsNotGivenAndClearsOnRequest() {
        AiPanelSessionSnapshot snapshot;
        snapshot = snapshot.copyWith({.phase = AiSessionPhase::reviewing,
                                      .streamingText = u"甲"_qs,
                                      .error = std::optional<QString>(u"ai_network_error"_qs),
                                      .qualityReview = std::optional<AiQualityReview>(AiQualityReview{})});
        QCOMPARE(snapshot.phase, AiSessionPhase::reviewing);
        QCOMPARE(snapshot.error, std::optional<QString>(u"ai_network_error"_qs));
        // Only completedText is named here, so the text, error and review set above have to carry
        // over.
        const AiPanelSessionSnapshot kept = snapshot.copyWith({.completedText = u"乙"_qs});
        QCOMPARE(kept.streamingText, u"甲"_qs);
        QCOMPARE(kept.error, snapshot.error);
        QVERIFY(kept.qualityReview.has_value());
        // An empty optional that is passed in clears the field, while a field left out keeps its
        // value; phase is left out and stays reviewing.
        const AiPanelSessionSnapshot cleared = snapshot.copyWith(
            {.error = std::optional<QString>(), .qualityReview = std::optional<AiQualityReview>()});
        QCOMPARE(cleared.error, std::nullopt);
        QVERIFY(!cleared.qualityReview.has_value());
        QCOMPARE(cleared.phase, AiSessionPhase::reviewing);
    }

    void theSelectedCandidateFallsBackToTheFirst() {
        AiPanelSessionSnapshot snapshot;
        QCOMPARE(snapshot.selectedCandidate(), std::nullopt);
        snapshot = snapshot.copyWith({.candidates = std::vector<AiGeneratedCandidate>{{u"候选 1"_qs, u"甲"_qs},
                                                                                     {u"候选 2"_qs, u"乙"_qs}},
                                      .selectedCandidateIndex = 1});
        QCOMPARE(snapshot.selectedCandidate()->text, u"乙"_qs);
        // Index 5 lies past the two candidates, so the first one, 甲, comes back.
        QCOMPARE(snapshot.copyWith({.selectedCandidateIndex = 5}).selectedCandidate()->text, u"甲"_qs);
    }

    void usableContextNeedsAnEnabledBlockWithContent() {
        ContextBlock empty = ContextBlock::of(u"workInfo"_qs);
        ContextBlock disabled = ContextBlock::of(u"currentChapter"_qs);
        disabled.content = u"正文"_qs;
        disabled.enabled = false;
        AiPanelSessionSnapshot snapshot;
        // Each block fails for its own reason: one is enabled without content, the other has
        // content but is disabled.
        snapshot.blocks = {empty, disabled};
        QVERIFY(!snapshot.hasUsableContext());
        empty.content = u"作品"_qs;
        // The list holds copies, so filling the local block counts only once it is pushed as a
        // third entry.
        snapshot.blocks.push_back(empty);
        QVERIFY(snapshot.hasUsableContext());
    }

    void aRetryHintGoesOnItsOwnLine_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("merged");
        // The input is trimmed before the blank line and the hint are added.
        QTest::newRow("an input") << u" 写得紧凑 "_qs << u"写得紧凑\n\n请结合上一次结果的问题重试：补足细节"_qs;
        // Input of spaces alone counts as none, so no blank line precedes the hint.
        QTest::newRow("no input") << u"  "_qs << u"请结合上一次结果的问题重试：补足细节"_qs;
    }
    void aRetryHintGoesOnItsOwnLine() {
        QFETCH(QString, base);
        QFETCH(QString, merged);
        QCOMPARE(mergeRetryHint(base, u"补足细节"_qs), merged);
    }

    void theEmptyAcceptResultCarriesNothing() {
        QCOMPARE(AiPanelAcceptResult::empty(), (AiPanelAcceptResult{{}, std::nullopt, false}));
    }
};

QUILLORY_TEST_CLASS(AiPanelSessionTest)

}  // namespace quillory::ai::test

#include "ai_panel_session_test.moc"

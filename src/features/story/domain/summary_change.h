#pragma once
// A proposed new summary of a chapter or of a rhythm node, the snapshot of
// the target it was built on, and how it is classified. The proposal carries
// the revision and the exact summary it was based on, so every later write
// can refuse a target that changed meanwhile. Held in memory only.
//
//     const SummaryPreparedChange change = prepareSummaryChange(SummarySyncDirection::none, text, snapshot);
//     if (change.state == SummaryProposalState::ready) co_await repository.applySummaryProposal(change, snapshot);

#include <QString>
#include <QtGlobal>

namespace quillory::story {

enum class SummaryProposalState { needsReview, ready, unchanged };
enum class SummaryChangeOrigin { ai };
enum class SummarySyncDirection { none, fromChapterToRhythm, fromRhythmToChapter };

// The current summary of one target.
struct SummaryTargetSnapshot {
    // The chapter id, or the id of the rhythm node's backing block (never the graph node id).
    QString targetId;
    // As stored, not trimmed.
    QString summary;
    qint64 revision = 0;
    bool isChapter = false;

    friend bool operator==(const SummaryTargetSnapshot&, const SummaryTargetSnapshot&) = default;
};

struct SummaryChangeProposal {
    QString targetId;
    qint64 expectedRevision = 0;
    // Trimmed.
    QString summary;
    SummaryChangeOrigin origin = SummaryChangeOrigin::ai;
    SummarySyncDirection direction = SummarySyncDirection::none;
    bool authorApproved = false;
    // Set by prepareSummaryChange; a cross-layer change it built needs the author's approval.
    bool syncGenerated = false;
    // The snapshot's summary, untrimmed, for the stale check.
    QString baseSummary;

    friend bool operator==(const SummaryChangeProposal&, const SummaryChangeProposal&) = default;
};

struct SummaryPreparedChange {
    SummaryChangeProposal proposal;
    SummaryProposalState state = SummaryProposalState::needsReview;

    friend bool operator==(const SummaryPreparedChange&, const SummaryPreparedChange&) = default;
};

// What a chapter must still hold for a guarded restore of its summary.
struct ExpectedChapterSummary {
    QString summary;
    QString summarySource;
};

// unchanged when the trimmed text equals the trimmed snapshot summary; else
// ready for direction none or an approved change; else needsReview. An empty
// text: StateError kSummaryEmptyAiTextMessage.
SummaryPreparedChange prepareSummaryChange(SummarySyncDirection direction, const QString& text,
                                           const SummaryTargetSnapshot& snapshot, bool authorApproved = false);

// The state errors of the summary write path.
inline const QString kSummaryEmptyAiTextMessage = QStringLiteral("AI 未生成有效概要");
inline const QString kSummaryEmptyMessage = QStringLiteral("概要不能为空");
inline const QString kSummaryCrossLayerApprovalMessage = QStringLiteral("跨层 AI 同步需要作者确认");
inline const QString kSummaryRhythmNodeMissingMessage = QStringLiteral("节奏节点不存在");
inline const QString kSummaryRhythmStaleMessage = QStringLiteral("概要已被其他修改更新，请重新检查后提交");
inline const QString kSummaryChapterStaleMessage = QStringLiteral("章节概要已变化，请重新检查后提交");
inline const QString kSummaryTargetMismatchMessage = QStringLiteral("概要目标与变更不一致");
inline const QString kSummaryNotReadyMessage = QStringLiteral("概要尚未达到自动提交条件");
inline const QString kSummaryNoReviewNeededMessage = QStringLiteral("该概要变更不需要确认");
inline const QString kSummaryChangedWhilePendingMessage = QStringLiteral("概要在等待确认期间已变化，请重新生成");
inline const QString kSummaryForeignTreeMessage = QStringLiteral("节奏树不属于当前作品");
inline const QString kSummaryTargetNotFoundMessage = QStringLiteral("未找到概要同步目标");
// Followed by the chapter id.
inline const QString kSummaryChapterInTwoBeatsMessage = QStringLiteral("章节归属多个小节奏：");

}  // namespace quillory::story

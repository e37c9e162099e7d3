#pragma once
// Summary synchronisation: after one summary changed, the AI writes new
// versions of the summaries that depend on it (its direct parent upward,
// every descendant downward), and each comes back as a prepared change for
// the author; nothing is written here. A failure of one target is kept in
// the result and the others go on.
//
//     const SummaryBatchResult result = co_await synchronizeSummariesViaRelay(
//         repository, sourceNodeId, graphId, SummaryPropagationIntent::reviseDownward, relay, workId);
//     // Each change the author keeps:
//     co_await repository.approvePendingSummary(graphId, result.pending.front(), workId);

#include "features/story/domain/summary_change.h"
#include "features/story/domain/summary_sync_plan.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace quillory::story {

class StoryRepository;
class SummaryPromptRelay;

// The new summary text of a target.
using SummaryTargetGenerator = std::function<QCoro::Task<QString>(SummaryTargetSnapshot)>;
// The snapshot of a target id.
using SummaryTargetReader = std::function<QCoro::Task<SummaryTargetSnapshot>(QString)>;

// Reads and generates target after target (summarizeUpward: only the first);
// a text equal after trimming is unchanged, any other a needsReview change.
// A failure's text: "Bad state: " and the message for a StateError, else the
// error's message (a gateway error's is its code).
QCoro::Task<SummaryBatchResult> executeSummaryBatch(SummarySyncBatch batch, SummaryTargetGenerator generate,
                                                    SummaryTargetReader readTarget);

// The impact preview's failures end the call; targets are read with readSummaryTarget.
QCoro::Task<SummaryBatchResult> synchronizeSummaries(StoryRepository& repository, QString changedId,
                                                     SummaryTargetGenerator generate, QString graphId,
                                                     SummaryPropagationIntent intent, QString workId);

// The source (a graph node id or a chapter id) is read at the start and
// again before and after every AI request; once it changed, every target
// still to come fails with kSummarySourceChangedMessage.
QCoro::Task<SummaryBatchResult> synchronizeSummariesViaRelay(StoryRepository& repository, QString sourceId,
                                                             QString graphId, SummaryPropagationIntent intent,
                                                             SummaryPromptRelay& relay, QString workId);

// One line per child of the parent (a graph node id or block id): for a beat
// "第<storage number>章 <title>：<summary>" per chapter in its range, else
// "<title>：<summary>" per child node in node order. A child with a blank
// summary fails the whole context.
QCoro::Task<QString> readSummaryChildrenContext(StoryRepository& repository, QString graphId, QString parentId,
                                                QString workId);

inline const QString kSummarySourceEmptyMessage = QStringLiteral("来源概要为空，无法进行同步");
inline const QString kSummarySourceChangedMessage = QStringLiteral("来源概要已变化，请重新生成建议");
inline const QString kSummaryParentNotFoundMessage = QStringLiteral("未找到上级节奏节点");
inline const QString kSummaryBeatBlockMissingMessage = QStringLiteral("小节奏内容不存在");
inline const QString kSummaryNoChildrenMessage = QStringLiteral("没有可归纳的下级概要");

}  // namespace quillory::story

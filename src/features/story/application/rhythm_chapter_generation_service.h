#pragma once
// Writes the chapters the author reviewed for one beat: fills the empty
// summaries of existing chapters and creates the missing chapters at the
// work's append point. The choice is checked against the reviewed plan
// first; then, in one transaction, the beat's block and the chapters are read
// again, the plan is rebuilt, and anything changed since the review refuses
// the whole write. Every refusal or failure is a
// RhythmChapterGenerationException whose message is shown as it is; nothing
// is written then, and the empty files of chapters created before the
// rollback are removed.
//
//     RhythmChapterGenerationService chapters(repository);
//     const RhythmChapterGenerationResult result =
//         co_await chapters.apply(beat, plan, stage, selections, beatBlock, workId);

#include "core/app_error.h"
#include "data/database/tables.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/domain/rhythm_chapter_slot_plan.h"

#include <QCoroTask>
#include <QString>

#include <vector>

namespace quillory::story {

class StoryRepository;

class RhythmChapterGenerationException : public AppError {
public:
    explicit RhythmChapterGenerationException(QString message)
        : AppError(QStringLiteral("rhythm_chapter_generation"), std::move(message)) {}
};

struct RhythmChapterGenerationResult {
    int createdCount = 0;
    int filledCount = 0;
    friend bool operator==(const RhythmChapterGenerationResult&,
                           const RhythmChapterGenerationResult&) = default;
};

// A chapter row as planning sees it.
RhythmChapterSnapshot rhythmChapterSnapshotOf(const database::StoryChapter& chapter);

// The plan of a beat as apply builds it: the beat's range, the stage's range
// as parent and the stage's other beats as siblings.
RhythmChapterSlotPlan buildRhythmChapterSlotPlanFor(const std::vector<RhythmChapterSnapshot>& chapters,
                                                    const RhythmTreeOutlineNode& beat,
                                                    const RhythmTreeOutlineNode& stage);

class RhythmChapterGenerationService {
public:
    explicit RhythmChapterGenerationService(StoryRepository& repository);

    // reviewedBeatBlock: the beat's block row as it was loaded when the flow
    // started.
    QCoro::Task<RhythmChapterGenerationResult> apply(RhythmTreeOutlineNode beat,
                                                     RhythmChapterSlotPlan reviewedPlan,
                                                     RhythmTreeOutlineNode stage,
                                                     std::vector<RhythmChapterGenerationSelection> selections,
                                                     database::StoryBlock reviewedBeatBlock, QString workId);

    static inline const QString kCountMessage = QStringLiteral("每次只能写入 1 到 5 章");
    static inline const QString kSelectionChangedMessage = QStringLiteral("章节选择已变化，请重新生成");
    static inline const QString kBlankMessage = QStringLiteral("章节标题和概要不能为空");
    static inline const QString kLengthMessage = QStringLiteral("章节标题最多 80 字，概要最多 600 字");
    static inline const QString kExistingTitleMessage = QStringLiteral("已有章节不能改写标题");
    static inline const QString kOrderMessage = QStringLiteral("缺失章节需要按顺序生成");
    static inline const QString kBeatChangedMessage = QStringLiteral("小节奏在审阅期间已变化，请重新生成");
    static inline const QString kSlotsChangedMessage = QStringLiteral("章节槽位已变化，请重新打开生成流程");
    static inline const QString kChapterGoneMessage = QStringLiteral("章节已变化，请重新生成");
    static inline const QString kChapterChangedMessage = QStringLiteral("章节在审阅期间已变化，请重新生成");
    static inline const QString kNumberChangedMessage = QStringLiteral("章节编号已变化，请重新打开生成流程");
    // Followed by the failure's text.
    static inline const QString kWriteFailedPrefix = QStringLiteral("章节写入失败：");

private:
    QCoro::Task<RhythmChapterGenerationResult> write(
        const RhythmTreeOutlineNode& beat, const RhythmChapterSlotPlan& reviewedPlan,
        const RhythmTreeOutlineNode& stage, const std::vector<RhythmChapterGenerationSelection>& selections,
        const database::StoryBlock& reviewedBeatBlock, const QString& workId, QStringList& createdIds);

    StoryRepository& repository_;
};

}  // namespace quillory::story

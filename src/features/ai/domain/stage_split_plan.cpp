/*
 * Decides whether a stage's beats should be divided and where, returning nothing when they should
 * stay together. The beats are sorted by start chapter, the best-scoring cut is picked, and the
 * plan then receives both halves, a title for the moving one and the reasons to display.
 */
#include "features/ai/domain/stage_split_plan.h"

#include <algorithm>

namespace quillory::ai {

QStringList StageSplitPlan::movingNodeIds() const {
    QStringList ids;
    for (const StageBeatRef& beat : moving) ids << beat.nodeId;
    return ids;
}

QStringList StageSplitPlan::movingBlockIds() const {
    QStringList ids;
    for (const StageBeatRef& beat : moving) ids << beat.blockId;
    return ids;
}

std::optional<StageSplitPlan> planAutoStageSplit(std::vector<StageBeatRef> beats) {
    if (beats.size() < std::size_t(StageSplitPlan::kMinBeats)) return std::nullopt;
    std::stable_sort(beats.begin(), beats.end(),
                     [](const StageBeatRef& a, const StageBeatRef& b) { return a.startChapter < b.startChapter; });
    const auto n = qsizetype(beats.size());
    // The score of a cut is that of the last beat that would stay.
    qsizetype cut = 2;
    double best = -1.0;
    // Here i is the number of beats kept, so five beats allow cuts at 2 and 3. Scores of the first
    // beat and the last two are never considered.
    for (qsizetype i = 2; i <= n - 2; ++i) {
        // The strict comparison lets the earliest of equal scores win.
        if (beats[std::size_t(i - 1)].score > best) {
            best = beats[std::size_t(i - 1)].score;
            cut = i;
        }
    }
    const bool strong = best >= StageSplitPlan::kStrongScore;
    // With a best score of 0.6, seven beats give no plan, while eight are split at that cut.
    if (!strong && n < StageSplitPlan::kFallbackBeats) return std::nullopt;

    StageSplitPlan plan;
    plan.keep.assign(beats.begin(), beats.begin() + cut);
    plan.moving.assign(beats.begin() + cut, beats.end());
    const int first = plan.moving.front().startChapter;
    plan.title = QStringLiteral("第%1-%2章").arg(first).arg(plan.moving.back().endChapter);
    if (strong) {
        const StageBeatRef& last = plan.keep.back();
        // Both values go into one arg call, so a "%2" inside a beat title is not taken for the
        // score's placeholder.
        QString reason = QStringLiteral("「%1」结尾出现幕末信号（强度 %2）").arg(last.title, QString::number(best, 'f', 2));
        if (!last.reasons.isEmpty()) reason += QStringLiteral("：") + last.reasons.join(QStringLiteral("、"));
        plan.reasons << reason;
    } else {
        plan.reasons << QStringLiteral("阶段已堆积 %1 条小节奏但无明确幕末信号，按最强切点兜底拆分").arg(n);
    }
    plan.reasons << QStringLiteral("把第%1章及之后划入新阶段").arg(first);
    return plan;
}

}  // namespace quillory::ai

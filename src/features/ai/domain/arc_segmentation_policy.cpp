/*
 * Scores each chapter as a possible arc ending and cuts a run of chapters greedily, front to back.
 * segment collects chapters into the current arc, asks scoreBoundary about the newest one, and
 * closes the arc when size and score together allow it. A cut is never revisited, and the only
 * state lives within one call.
 */
#include "features/ai/domain/arc_segmentation_policy.h"

#include <algorithm>

namespace quillory::ai {
namespace {

// Lower bars than boundaryThresholdHundredths, used where a climax, a resolution or a narrative
// boundary already speaks for an ending.
constexpr int kClimaxThresholdHundredths = 50;
constexpr int kNarrativeThresholdHundredths = 25;

bool isClosingFunction(const QString& functionKind) {
    return functionKind == QLatin1String("climax") || functionKind == QLatin1String("resolution");
}

}  // namespace

const ArcSegmentationPolicy& ArcSegmentationPolicy::standard() {
    static const ArcSegmentationPolicy policy;
    return policy;
}

// Adds the weight of every signal that holds. A resolved goal (35) in a resolution chapter (25)
// with a mystery paid off (10) scores 70.
ArcBoundaryScore ArcSegmentationPolicy::scoreBoundary(const ChapterArcSignal& chapter) const {
    ArcBoundaryScore result;
    int sum = 0;
    auto add = [&](bool condition, const QString& reason, int weight) {
        if (condition) {
            result.reasons.append(reason);
            sum += weight;
        }
    };
    add(chapter.goalResolved, QStringLiteral("阶段目标已解决"), 35);
    add(chapter.functionKind == QLatin1String("resolution"), QStringLiteral("章功能为收束"), 25);
    add(chapter.functionKind == QLatin1String("climax"), QStringLiteral("章功能为高潮"), 25);
    add(chapter.mysteryPaidOff, QStringLiteral("伏笔已兑现"), 10);
    add(chapter.tensionReset, QStringLiteral("张力重置"), 10);
    add(chapter.relationshipTurn, QStringLiteral("关系转折"), 12);
    add(chapter.powerChange, QStringLiteral("能力/地位变化"), 10);
    add(chapter.locationShift, QStringLiteral("场景切换"), 8);
    add(chapter.timeShift, QStringLiteral("时间跳跃"), 5);
    add(chapter.povShift, QStringLiteral("视角切换"), 5);
    // A goal only advanced argues against an end here; it gives no reason.
    if (chapter.goalAdvanced && !chapter.goalResolved) {
        sum -= 5;
    }
    // The clamp is needed at both ends: a chapter with only an advanced goal sums to -5, and all
    // signals together reach 120.
    result.hundredths = std::clamp(sum, 0, 100);
    return result;
}

std::vector<SegmentedArc> ArcSegmentationPolicy::segment(const std::vector<ChapterArcSignal>& chapters,
                                                         const QSet<int>& narrativeBoundaries,
                                                         std::optional<int> maxChaptersOverride) const {
    std::vector<SegmentedArc> arcs;
    if (chapters.empty()) {
        return arcs;
    }
    // An override can only raise the limit; one of 12 or less is ignored.
    const int largest =
        maxChaptersOverride && *maxChaptersOverride > maxArcChapters ? *maxChaptersOverride : maxArcChapters;
    const QString atLargest = QStringLiteral("达到单弧上限 %1 章").arg(largest);
    std::vector<ChapterArcSignal> current;
    auto close = [&](const ArcBoundaryScore& boundary, QStringList reasons) {
        arcs.push_back(
            {.chapters = std::move(current), .score = boundary.score(), .reasons = std::move(reasons)});
        // A moved-from vector has no guaranteed content, so it is cleared before the next arc
        // starts filling it.
        current.clear();
    };
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const ChapterArcSignal& chapter = chapters[i];
        current.push_back(chapter);
        // The last chapter never closes an arc, which also ensures that the open arc pushed after
        // the loop is not empty.
        if (i + 1 == chapters.size()) {
            break;
        }
        const ArcBoundaryScore boundary = scoreBoundary(chapter);
        const auto size = static_cast<int>(current.size());
        if (size < minArcChapters) {
            continue;
        }
        // Tested before the score, so a full arc closes even on a chapter scoring 0.
        if (size >= largest) {
            close(boundary, boundary.reasons + QStringList{atLargest});
            continue;
        }
        const bool narrative = narrativeBoundaries.contains(chapter.chapterNumber) &&
                               boundary.hundredths >= kNarrativeThresholdHundredths;
        // From three chapters on, a climax with a resolved goal closes at 60. Without a closing
        // function or a narrative boundary, it takes six chapters and 65.
        const bool closes =
            (size >= softArcChapters && boundary.hundredths >= boundaryThresholdHundredths) ||
            (isClosingFunction(chapter.functionKind) && boundary.hundredths >= kClimaxThresholdHundredths) ||
            narrative;
        if (closes) {
            QStringList reasons = boundary.reasons;
            if (narrative) {
                reasons.append(QStringLiteral("区域导航确认剧情收束"));
            }
            close(boundary, std::move(reasons));
        }
    }
    arcs.push_back({.chapters = std::move(current), .score = 0.0, .reasons = {}});
    return arcs;
}

}  // namespace quillory::ai

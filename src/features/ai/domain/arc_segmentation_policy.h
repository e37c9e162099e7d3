#pragma once
// The constant rule that scores a chapter as the end of an arc and cuts a run
// of consecutive chapters into arcs.

#include "features/ai/domain/chapter_arc_signal.h"
#include "features/ai/domain/segmented_arc.h"

#include <QSet>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::ai {

struct ArcBoundaryScore {
    QStringList reasons;  // in the order of the weights table
    // The weighted sum in hundredths, clamped to 0..100: integer sums keep
    // 0.12 + 0.08 + 0.05 exactly at the 0.25 threshold.
    int hundredths = 0;

    double score() const { return hundredths / 100.0; }

    friend bool operator==(const ArcBoundaryScore&, const ArcBoundaryScore&) = default;
};

class ArcSegmentationPolicy {
public:
    static constexpr int minArcChapters = 3;
    static constexpr int softArcChapters = 6;
    static constexpr int maxArcChapters = 12;
    static constexpr int boundaryThresholdHundredths = 65;
    static constexpr double boundaryThreshold = boundaryThresholdHundredths / 100.0;

    // The one configuration the system uses.
    static const ArcSegmentationPolicy& standard();

    ArcBoundaryScore scoreBoundary(const ChapterArcSignal& chapter) const;
    // `chapters` is one run of consecutive chapters in order. Every arc but
    // the last has 3 chapters up to the largest arc (12, or an override
    // above 12); the last holds the rest and is open. A chapter in
    // `narrativeBoundaries` closes an arc from a score of 0.25.
    std::vector<SegmentedArc> segment(const std::vector<ChapterArcSignal>& chapters,
                                      const QSet<int>& narrativeBoundaries = {},
                                      std::optional<int> maxChaptersOverride = std::nullopt) const;
};

}  // namespace quillory::ai

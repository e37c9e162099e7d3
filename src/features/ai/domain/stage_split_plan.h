#pragma once
// The split of an overfull scaffold stage at its strongest act-end boundary:
// from 4 beats when a beat ends with a strong boundary (0.7 and more), from 8
// beats at the strongest one found. Both parts keep two beats at least. Pure.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::ai {

// A beat of a stage as the split sees it.
struct StageBeatRef {
    QString blockId;
    QString nodeId;
    // Storage numbers.
    int startChapter = 0;
    int endChapter = 0;
    // The beat block's title.
    QString title;
    // Boundary score of the beat's last chapter, 0 to 1.
    double score = 0.0;
    QStringList reasons;

    friend bool operator==(const StageBeatRef&, const StageBeatRef&) = default;
};

struct StageSplitPlan {
    static constexpr double kStrongScore = 0.7;
    static constexpr int kMinBeats = 4;
    static constexpr int kFallbackBeats = 8;

    std::vector<StageBeatRef> keep;
    std::vector<StageBeatRef> moving;
    // "第a-b章" over the moving beats.
    QString title;
    QStringList reasons;

    QStringList movingNodeIds() const;
    QStringList movingBlockIds() const;

    friend bool operator==(const StageSplitPlan&, const StageSplitPlan&) = default;
};

std::optional<StageSplitPlan> planAutoStageSplit(std::vector<StageBeatRef> beats);

}  // namespace quillory::ai

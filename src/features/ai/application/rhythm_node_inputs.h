#pragma once
// The material of one rhythm node's on-demand summary, read from a loaded
// hierarchy: a beat's chapters (their summaries, versions and fresh card
// signals) or a stage's and the book's child nodes, without fact lines.
// The preflight fingerprints what is there; the run needs all of it.
//
//     const RhythmNodeInputReader reader(hierarchy);
//     const RhythmNodeInputs inputs = reader.collect(*node);
//     if (!inputs.problem.isEmpty()) { /* skip with the reason */ }

#include "features/ai/domain/summary_ladder.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace quillory::database {
struct StoryChapter;
}

namespace quillory::story {
struct RhythmTreeOutlineNode;
enum class RhythmTreeOutlineLevel;
}  // namespace quillory::story

namespace quillory::ai {

struct RhythmHierarchy;

// Book and stage as themselves, beats and chapters as beats; nothing for
// ancillary nodes.
std::optional<SummaryLadderLevel> rhythmSummaryLevelOf(story::RhythmTreeOutlineLevel level);

struct RhythmNodeInputs {
    std::vector<SummaryChildInput> inputs;
    // The first reason the material is unusable ("missing_chapter", ...); empty when usable.
    QString problem;
};

class RhythmNodeInputReader {
public:
    // The hierarchy must outlive the reader.
    explicit RhythmNodeInputReader(const RhythmHierarchy& hierarchy);

    // Every chapter of the range must exist and have a summary; every child
    // node must have a block and a summary.
    RhythmNodeInputs collect(const story::RhythmTreeOutlineNode& node) const;
    // The fingerprint of what the node's material is now: the chapters of the
    // range that exist, or the child nodes when all have blocks. Nothing for
    // an ancillary node, a beat without chapters or a child without block.
    std::optional<QString> currentFingerprint(const story::RhythmTreeOutlineNode& node) const;

    const database::StoryChapter* chapterAt(int storageNumber) const { return chapterAt_.value(storageNumber); }

private:
    SummaryChildInput chapterInput(const database::StoryChapter& chapter) const;
    SummaryChildInput childInput(const story::RhythmTreeOutlineNode& child) const;

    const RhythmHierarchy& hierarchy_;
    QHash<int, const database::StoryChapter*> chapterAt_;
};

}  // namespace quillory::ai

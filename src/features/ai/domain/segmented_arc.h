#pragma once
// One arc cut from a run of consecutive chapters, with the boundary score of
// its last chapter and the reasons it was closed there.

#include "features/ai/domain/chapter_arc_signal.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quillory::ai {

struct SegmentedArc {
    std::vector<ChapterArcSignal> chapters;  // consecutive, never empty
    double score = 0.0;                      // 0.0 for an open arc
    QStringList reasons;

    // Closed by the end of its run of chapters rather than by a boundary.
    bool isOpen() const { return reasons.isEmpty(); }
    int firstChapterNumber() const;
    int lastChapterNumber() const;
    QStringList chapterIds() const;
    // "第7章" for one chapter, "第7-9章" for several.
    QString title() const;
    // "<first title> → <last title>；封弧依据：<reasons>", at most 200
    // characters before the ellipsis.
    QString summary() const;

    friend bool operator==(const SegmentedArc&, const SegmentedArc&) = default;
};

}  // namespace quillory::ai

#pragma once
// The consolidation of a chapter-by-chapter scaffold: adjacent automatic
// one-chapter beats whose chapters close a plot arc become one merge. Pure;
// arcs come from the standard arc segmentation.

#include "features/ai/domain/chapter_arc_signal.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillory::ai {

// An automatic beat made for one chapter.
struct ScaffoldBeat {
    QString blockId;
    QString nodeId;
    QString sourceChapterId;
    // Storage number.
    int chapter = 0;
    QString title;
    QString summary;

    friend bool operator==(const ScaffoldBeat&, const ScaffoldBeat&) = default;
};

struct ScaffoldBeatMerge {
    static constexpr qsizetype kMaxSeedSummary = 600;

    // Ascending by chapter, never empty.
    std::vector<ScaffoldBeat> beats;
    QStringList reasons;

    // "第a章" or "第a-b章".
    QString title() const;
    // The beats' summaries joined by a space, cut at 600 with "…"; without
    // any, "第a-b章的合并小节奏".
    QString seedSummary() const;
    QStringList chapterIds() const;
    QStringList blockIds() const;
    QStringList nodeIds() const;
    int firstChapter() const { return beats.front().chapter; }
    int lastChapter() const { return beats.back().chapter; }

    friend bool operator==(const ScaffoldBeatMerge&, const ScaffoldBeatMerge&) = default;
};

// Runs of consecutive chapters are segmented apart; every closed arc of two
// and more chapters that holds two and more beats gives one merge. A chapter
// without a signal counts as a neutral escalation.
std::vector<ScaffoldBeatMerge> planScaffoldBeatMerges(std::vector<ScaffoldBeat> beats,
                                                      const QHash<int, ChapterArcSignal>& signalsByChapter);

}  // namespace quillory::ai

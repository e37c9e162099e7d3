/*
 * Turns a list of one-chapter beats into merge proposals. planScaffoldBeatMerges orders the beats,
 * cuts them into runs of consecutive chapter numbers and hands each run to sbmMergeRun, which
 * converts it to signals, has the standard policy segment them and maps closed arcs back to beats
 * by chapter range. The accessors of a finished merge derive title, summary and id lists from its
 * beats on each call, relying on those being ordered and not empty.
 */
#include "features/ai/domain/scaffold_beat_merge.h"

#include "core/text.h"
#include "features/ai/domain/arc_segmentation_policy.h"

#include <algorithm>

namespace quillory::ai {
namespace {

// Stands in for a missing signal so that the run still has one entry per beat; fields not named
// here keep their defaults.
ChapterArcSignal sbmNeutralSignal(const ScaffoldBeat& beat) {
    return ChapterArcSignal{.chapterId = beat.sourceChapterId,
                            .chapterNumber = beat.chapter,
                            .title = beat.title,
                            .functionKind = QStringLiteral("escalation")};
}

void sbmMergeRun(const std::vector<ScaffoldBeat>& run, const QHash<int, ChapterArcSignal>& signalsByChapter,
              std::vector<ScaffoldBeatMerge>& merges) {
    std::vector<ChapterArcSignal> signalRun;
    signalRun.reserve(run.size());
    for (const ScaffoldBeat& beat : run) {
        const auto found = signalsByChapter.constFind(beat.chapter);
        signalRun.push_back(found != signalsByChapter.constEnd() ? *found : sbmNeutralSignal(beat));
    }
    for (const SegmentedArc& arc : ArcSegmentationPolicy::standard().segment(signalRun)) {
        // The open tail of a run stays one beat per chapter.
        if (arc.isOpen() || arc.chapters.size() < 2) continue;
        // The range comes from the signals' chapterNumber but is compared with the beats' chapter,
        // so a map entry must carry the number it is keyed by.
        const int first = arc.firstChapterNumber();
        const int last = arc.lastChapterNumber();
        ScaffoldBeatMerge merge;
        for (const ScaffoldBeat& beat : run) {
            if (beat.chapter >= first && beat.chapter <= last) merge.beats.push_back(beat);
        }
        if (merge.beats.size() < 2) continue;
        merge.reasons = arc.reasons;
        // Goes after the arc's own reasons; an arc over chapters 4 to 6 yields "第4-6章，共 3 章"
        // inside the brackets.
        merge.reasons << QStringLiteral("按本章节奏信号封弧（第%1-%2章，共 %3 章）")
                             .arg(first)
                             .arg(last)
                             .arg(arc.chapters.size());
        merges.push_back(std::move(merge));
    }
}

}  // namespace

QString ScaffoldBeatMerge::title() const {
    const int first = firstChapter();
    const int last = lastChapter();
    return first == last ? QStringLiteral("第%1章").arg(first) : QStringLiteral("第%1-%2章").arg(first).arg(last);
}

QString ScaffoldBeatMerge::seedSummary() const {
    QStringList parts;
    for (const ScaffoldBeat& beat : beats) {
        const QString summary = text::trimmed(beat.summary);
        // Blank summaries are dropped before joining, so they leave no doubled spaces, and the
        // fallback text appears only when no beat has a summary.
        if (!summary.isEmpty()) parts << summary;
    }
    if (parts.isEmpty()) return QStringLiteral("第%1-%2章的合并小节奏").arg(firstChapter()).arg(lastChapter());
    const QString joined = parts.join(u' ');
    return joined.size() > kMaxSeedSummary ? joined.left(kMaxSeedSummary) + QStringLiteral("…") : joined;
}

// Nothing is filtered here or in the two id lists below, so the same index refers to the same beat
// in all three.
QStringList ScaffoldBeatMerge::chapterIds() const {
    QStringList ids;
    for (const ScaffoldBeat& beat : beats) ids << beat.sourceChapterId;
    return ids;
}

QStringList ScaffoldBeatMerge::blockIds() const {
    QStringList ids;
    for (const ScaffoldBeat& beat : beats) ids << beat.blockId;
    return ids;
}

QStringList ScaffoldBeatMerge::nodeIds() const {
    QStringList ids;
    for (const ScaffoldBeat& beat : beats) ids << beat.nodeId;
    return ids;
}

std::vector<ScaffoldBeatMerge> planScaffoldBeatMerges(std::vector<ScaffoldBeat> beats,
                                                      const QHash<int, ChapterArcSignal>& signalsByChapter) {
    std::vector<ScaffoldBeatMerge> merges;
    if (beats.empty()) return merges;
    std::stable_sort(beats.begin(), beats.end(),
                     [](const ScaffoldBeat& a, const ScaffoldBeat& b) { return a.chapter < b.chapter; });
    std::vector<ScaffoldBeat> run;
    for (ScaffoldBeat& beat : beats) {
        // A repeated chapter breaks the run just as a gap does: 3, 4, 4, 5 gives the runs 3-4 and
        // 4-5.
        if (!run.empty() && beat.chapter != run.back().chapter + 1) {
            sbmMergeRun(run, signalsByChapter, merges);
            run.clear();
        }
        run.push_back(std::move(beat));
    }
    // The loop hands over a run only when the next beat breaks it, so the last one is still
    // pending here.
    sbmMergeRun(run, signalsByChapter, merges);
    return merges;
}

}  // namespace quillory::ai

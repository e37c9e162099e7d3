/*
 * Derives the range, ids and display texts of an arc from its chapter list and reasons, storing
 * nothing; the texts also cope with an arc that has no chapters.
 */
#include "features/ai/domain/segmented_arc.h"

#include "core/text.h"

namespace quillory::ai {
namespace {

constexpr int kArcSummaryLimit = 200;

}  // namespace

// The 0 for an empty arc is shared with lastChapterNumber, so title() then takes its
// single-chapter branch.
int SegmentedArc::firstChapterNumber() const { return chapters.empty() ? 0 : chapters.front().chapterNumber; }

int SegmentedArc::lastChapterNumber() const { return chapters.empty() ? 0 : chapters.back().chapterNumber; }

QStringList SegmentedArc::chapterIds() const {
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(chapters.size()));
    for (const ChapterArcSignal& chapter : chapters) {
        ids.append(chapter.chapterId);
    }
    return ids;
}

QString SegmentedArc::title() const {
    const int first = firstChapterNumber();
    const int last = lastChapterNumber();
    if (first == last) {
        return QStringLiteral("第%1章").arg(first);
    }
    return QStringLiteral("第%1-%2章").arg(first).arg(last);
}

QString SegmentedArc::summary() const {
    const QString firstTitle = chapters.empty() ? QString() : chapters.front().title;
    const QString lastTitle = chapters.empty() ? QString() : chapters.back().title;
    // An open arc has no reasons, so a fixed phrase fills the grounds. An arc of one chapter shows
    // the same title on both sides of the arrow.
    const QString grounds = reasons.isEmpty() ? QStringLiteral("本段收束") : reasons.join(u"、");
    const QString whole =
        firstTitle + QStringLiteral(" → ") + lastTitle + QStringLiteral("；封弧依据：") + grounds;
    // Sizes count UTF-16 units: a text of 250 becomes 200 plus the ellipsis, or 199 plus the
    // ellipsis at a surrogate pair, while one of exactly 200 is returned whole.
    if (whole.size() > kArcSummaryLimit) {
        // One unit fewer where the cut would halve a surrogate pair.
        const qsizetype keep = text::splitsSurrogatePair(whole, kArcSummaryLimit) ? kArcSummaryLimit - 1 : kArcSummaryLimit;
        return whole.left(keep) + QStringLiteral("…");
    }
    return whole;
}

}  // namespace quillory::ai

/*
 * Turns foreshadowing threads into underline annotations for one chapter. Ranges already used by
 * the chapter's existing annotations are collected first, then each thread's two anchors are tried
 * in turn against that same set. Each accepted mark adds its own range, so the order of the
 * threads decides which of two equal ranges is shown.
 */
#include "features/chapter_page/domain/foreshadowing_marks.h"

#include <QSet>

#include <optional>

namespace quillory::chapter_page {

namespace {

// idPrefix and color are views, so they must point at text that outlives the struct, as the
// header's constants do.
struct MarksKind {
    QStringView idPrefix;
    QStringView color;
    QString label;
};

void marksAppendAnchor(const QString& chapterId, const QString& chapterTitle, const QString& workId,
                       const story::ForeshadowingEntry& entry,
                       const std::optional<story::ForeshadowingAnchor>& anchor, const MarksKind& kind,
                       QSet<QString>& taken, std::vector<reader::ReaderAnnotationSnapshot>& marks) {
    if (!anchor || anchor->chapterId != chapterId) return;
    if (!anchor->paragraphIndex || !anchor->startOffset || !anchor->endOffset) return;
    if (*anchor->startOffset >= *anchor->endOffset) return;
    const QString key =
        foreshadowingRangeKey(*anchor->paragraphIndex, *anchor->startOffset, *anchor->endOffset);
    // Only an identical range is refused; overlapping ones both stay. A thread whose payoff has
    // the same range as its plant gets just the plant mark.
    if (taken.contains(key)) return;
    taken.insert(key);

    reader::ReaderAnnotationSnapshot mark;
    // The prefix keeps the plant and payoff of one entry apart, and isForeshadowingMarkId
    // recognises marks by it.
    mark.id = kind.idPrefix.toString() + entry.id;
    mark.workId = workId;
    mark.chapterId = chapterId;
    mark.chapterTitle = chapterTitle;
    mark.anchor = {.chapterId = chapterId,
                   .paragraphIndex = *anchor->paragraphIndex,
                   .selectionStart = *anchor->startOffset,
                   .selectionEnd = *anchor->endOffset,
                   .textOffset = 0,
                   .locator = std::nullopt};
    mark.selectedText = anchor->excerpt;
    mark.body = kind.label + entry.title;
    mark.type = reader::ReaderAnnotationType::underline;
    mark.highlightColor = kind.color.toString();
    mark.createdAt = 0;
    mark.updatedAt = 0;
    marks.push_back(std::move(mark));
}

}  // namespace

bool isForeshadowingMarkId(QStringView id) {
    return id.startsWith(kForeshadowingPlantMarkPrefix) || id.startsWith(kForeshadowingPayoffMarkPrefix);
}

// The separators keep different ranges from sharing a key: 1, 23, 4 gives "1:23:4", while 12, 3, 4
// gives "12:3:4".
QString foreshadowingRangeKey(qint64 paragraphIndex, qint64 start, qint64 end) {
    return QString::number(paragraphIndex) + u':' + QString::number(start) + u':' + QString::number(end);
}

std::vector<reader::ReaderAnnotationSnapshot> buildForeshadowingMarks(
    const QString& chapterId, const QString& chapterTitle,
    const std::vector<story::ForeshadowingEntry>& entries,
    const std::vector<reader::ReaderAnnotationSnapshot>& existing, const QString& workId) {
    QSet<QString> taken;
    for (const reader::ReaderAnnotationSnapshot& annotation : existing) {
        // Annotations of other chapters are skipped because the key holds no chapter; the same
        // numbers elsewhere would wrongly block a mark here.
        if (annotation.anchor.chapterId != chapterId) continue;
        taken.insert(foreshadowingRangeKey(annotation.anchor.paragraphIndex, annotation.anchor.selectionStart,
                                           annotation.anchor.selectionEnd));
    }
    // The labels are fixed Chinese texts, with the full-width colon.
    const MarksKind plant{kForeshadowingPlantMarkPrefix, kForeshadowingPlantMarkColor,
                          QStringLiteral("伏笔：")};
    const MarksKind payoff{kForeshadowingPayoffMarkPrefix, kForeshadowingPayoffMarkColor,
                           QStringLiteral("回收：")};
    std::vector<reader::ReaderAnnotationSnapshot> marks;
    for (const story::ForeshadowingEntry& entry : entries) {
        marksAppendAnchor(chapterId, chapterTitle, workId, entry, entry.plant, plant, taken, marks);
        marksAppendAnchor(chapterId, chapterTitle, workId, entry, entry.payoff, payoff, taken, marks);
    }
    return marks;
}

}  // namespace quillory::chapter_page

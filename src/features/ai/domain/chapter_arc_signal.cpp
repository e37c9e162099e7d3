/*
 * Builds a chapter's signal record by searching the card's signals text once for each flag.
 */
#include "features/ai/domain/chapter_arc_signal.h"

namespace quillory::ai {
namespace {

// For goalResolved the needle is "goalResolved":true with its quotes. The opening quote keeps a
// longer key that merely ends in the flag's name from matching; the search is case-sensitive and
// also finds a key inside a nested object.
bool arcSignalSet(QStringView signalsJson, QStringView flag) {
    const QString needle = u'"' + flag.toString() + QStringLiteral("\":true");
    return signalsJson.contains(needle);
}

}  // namespace

ChapterArcSignal ChapterArcSignal::fromChapterCard(QString chapterId, int chapterNumber, QString title,
                                                   QString functionKind, QStringView signalsJson) {
    // Designated initializers must follow the order in which the struct declares its members, so a
    // reordered field has to move here too.
    return {.chapterId = std::move(chapterId),
            .chapterNumber = chapterNumber,
            .title = std::move(title),
            .functionKind = std::move(functionKind),
            .goalAdvanced = arcSignalSet(signalsJson, u"goalAdvanced"),
            .goalResolved = arcSignalSet(signalsJson, u"goalResolved"),
            .locationShift = arcSignalSet(signalsJson, u"locationShift"),
            .timeShift = arcSignalSet(signalsJson, u"timeShift"),
            .povShift = arcSignalSet(signalsJson, u"povShift"),
            .relationshipTurn = arcSignalSet(signalsJson, u"relationshipTurn"),
            .powerChange = arcSignalSet(signalsJson, u"powerChange"),
            .mysteryPaidOff = arcSignalSet(signalsJson, u"mysteryPaidOff"),
            .tensionReset = arcSignalSet(signalsJson, u"tensionReset")};
}

}  // namespace quillory::ai

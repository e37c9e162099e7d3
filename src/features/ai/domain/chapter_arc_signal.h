#pragma once
// One chapter's plot signals as its chapter card records them: what arc
// segmentation reads to find where a plot movement ends.

#include <QString>

namespace quillory::ai {

struct ChapterArcSignal {
    QString chapterId;
    int chapterNumber = 0;  // the chapter's sort order + 1
    QString title;
    QString functionKind;  // the card's function, e.g. "climax" or "resolution"
    bool goalAdvanced = false;
    bool goalResolved = false;
    bool locationShift = false;
    bool timeShift = false;
    bool povShift = false;
    bool relationshipTurn = false;
    bool powerChange = false;
    bool mysteryPaidOff = false;
    bool tensionReset = false;

    // Each flag is set when the card's signals text holds `"<flag>":true`
    // exactly (no space). The text is searched, not parsed, so a card whose
    // signals are not well-formed JSON still gives what it plainly says.
    static ChapterArcSignal fromChapterCard(QString chapterId, int chapterNumber, QString title,
                                            QString functionKind, QStringView signalsJson);

    friend bool operator==(const ChapterArcSignal&, const ChapterArcSignal&) = default;
};

}  // namespace quillory::ai

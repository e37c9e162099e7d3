#pragma once
// The rhythm beat an analysed chapter belongs to: the first beat node the
// repository links to the chapter, with its block's chapter range as a label.

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

struct RhythmBeatAnchor {
    QString nodeId;
    QString graphId;
    // The node's label.
    QString title;
    // "第3章", "第3-5章", or empty without both ends.
    QString chapterRangeLabel;
    // The beat block's summary.
    QString summary;
};

// Nothing when no beat is linked or its block is gone. A block payload that
// is not JSON, or a range end that is not a number, fails.
QCoro::Task<std::optional<RhythmBeatAnchor>> resolveRhythmBeatAnchor(story::StoryRepository& repository,
                                                                     QString chapterId);

}  // namespace quillory::ai

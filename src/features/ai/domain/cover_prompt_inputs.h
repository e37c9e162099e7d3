#pragma once
// The story facts a cover prompt is written from, as the cover workbench
// gathers them, and whether they say enough for the AI to draw a cover.
//
//     if (inputs.hasEnoughStoryContext()) offerAiCovers();

#include <QString>
#include <QStringList>

namespace quillory::ai {

struct CoverPromptInputs {
    QString workTitle;
    QString intro;
    // The work's type tag as the category catalogue names it; empty without one.
    QString typeLabel;
    // The displayed label of the work's form.
    QString genreLabel;
    QString authorName;
    // The first lead character's facts; empty when there is none.
    QString protagonistName;
    // "男", "女" or empty.
    QString protagonistGender;
    QStringList protagonistTags;
    QString protagonistStage;
    QString protagonistSummary;
    // Up to 3 trimmed world-rule summaries, in block order.
    QStringList worldSettings;
    int wordCount = 0;

    // The larger of the word count and the trimmed introduction's code points.
    int storyCharCount() const;
    bool hasEnoughStoryContext() const { return storyCharCount() >= kMinStoryChars; }
    bool hasProtagonist() const;

    static constexpr int kMinStoryChars = 50;
};

}  // namespace quillory::ai

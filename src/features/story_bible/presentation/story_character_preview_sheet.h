#pragma once
// The read-only card of one character (avatar, name, tier, power stage,
// gender, summary, backstory, tags) and the sheet that shows it. It keeps
// the profile it was opened with, even if the character is edited meanwhile.

#include "features/story/data/story_character_profile.h"
#include "features/story/presentation/story_character_strings.h"

#include <QCoroTask>
#include <QScrollArea>

namespace quillory::story_bible {

class StoryCharacterPreviewSheet final : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kAvatarSize = 64;
    static constexpr double kMaxScreenShare = 0.72;
    static constexpr int kMaxTags = 12;

    StoryCharacterPreviewSheet(story::StoryCharacterProfile profile, StoryCharacterStrings strings,
                               QWidget* parent = nullptr);

    const story::StoryCharacterProfile& profile() const { return profile_; }
    QSize sizeHint() const override;

private:
    QWidget* buildHeader(const StoryCharacterStrings& strings);

    story::StoryCharacterProfile profile_;
};

// Opens the preview of profile over anchor; completes when it is closed.
QCoro::Task<void> showStoryCharacterPreviewSheet(QWidget* anchor, story::StoryCharacterProfile profile,
                                                 bool showHeader = true);

}  // namespace quillory::story_bible

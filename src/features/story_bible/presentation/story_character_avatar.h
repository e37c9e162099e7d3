#pragma once
// A character's avatar at a square size: the picture its avatar reference
// names, or a card with the first character of the name in the colour of the
// role tier while there is no picture (none named, still loading, or unreadable).

#include "features/story/data/story_character_profile.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace quillory::story_bible {

class StoryCharacterAvatar final : public QWidget {
    Q_OBJECT

public:
    StoryCharacterAvatar(story::StoryCharacterProfile profile, int size, QWidget* parent = nullptr);
    ~StoryCharacterAvatar() override;

    const story::StoryCharacterProfile& profile() const { return profile_; }
    // True while the fallback card is drawn instead of a picture.
    bool showsFallback() const { return picture_.isNull(); }
    // The fallback card's colour for a tier.
    static QColor tierColor(story::StoryCharacterRoleTier tier);

    QSize sizeHint() const override;

Q_SIGNALS:
    // The picture arrived and replaced the fallback card.
    void pictureShown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startLoad();

    story::StoryCharacterProfile profile_;
    int size_;
    QImage picture_;
};

}  // namespace quillory::story_bible

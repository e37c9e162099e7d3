#pragma once
// A character's avatar at a square size: the picture its avatar reference
// names (a web address, or a local file read through the shared avatar
// pictures), or the lettered fallback card in the tier's colour while there
// is none (none named, still loading, or unreadable); with a badge text, a
// pill over the top-right corner, outside the square.

#include "features/story/data/story_character_profile.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <optional>

namespace quillory::story_bible {

class StoryCharacterAvatar final : public QWidget {
    Q_OBJECT

public:
    // cornerRadius: none gives the avatar's own share of the size.
    StoryCharacterAvatar(story::StoryCharacterProfile profile, int size, std::optional<QString> badge,
                         std::optional<double> cornerRadius = std::nullopt, QWidget* parent = nullptr);
    StoryCharacterAvatar(story::StoryCharacterProfile profile, int size, QWidget* parent = nullptr);
    ~StoryCharacterAvatar() override;

    const story::StoryCharacterProfile& profile() const { return profile_; }
    // Shows another profile (the edit form follows its name and avatar).
    void setProfile(story::StoryCharacterProfile profile);
    // True while the fallback card is drawn instead of a picture.
    bool showsFallback() const { return picture_.isNull(); }
    bool showsBadge() const { return badgeOverhang() > 0; }
    // The square within the widget (a badge adds room above and beside it).
    QRect squareRect() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // The picture arrived and replaced the fallback card.
    void pictureShown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int badgeOverhang() const;
    int deviceSide() const;
    void refreshPicture();

    story::StoryCharacterProfile profile_;
    int size_;
    std::optional<QString> badge_;
    double radius_;
    QString address_;
    QImage picture_;
};

}  // namespace quillory::story_bible

#pragma once
// Single character rows and tiles as widgets, for the few places that show
// one or two characters (sheets, inspectors, previews); lists of many use
// the model views. Both paint through the shared row and avatar painters.

#include "features/story/data/story_character_profile.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillory::story_bible {

class StoryCharacterAvatar;

// A tappable detailed row; a trailing control sits at its right.
class CharacterDetailedListItem final : public QWidget {
    Q_OBJECT

public:
    CharacterDetailedListItem(story::StoryCharacterProfile profile, QWidget* trailing, std::function<void()> onTap,
                              bool divider, int avatarSize, QWidget* parent = nullptr);
    ~CharacterDetailedListItem() override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int trailingWidth() const;
    void refreshPicture();

    story::StoryCharacterProfile profile_;
    QWidget* trailing_;
    std::function<void()> onTap_;
    bool divider_;
    int avatarSize_;
    QString address_;
    QImage picture_;
};

// A tappable tile: the avatar (with an optional badge) over the name.
class CharacterMiniGridItem final : public QWidget {
    Q_OBJECT

public:
    CharacterMiniGridItem(story::StoryCharacterProfile profile, std::optional<QString> badge, std::function<void()> onTap,
                          int avatarSize, std::optional<QFont> nameFont = std::nullopt, QWidget* parent = nullptr);

    StoryCharacterAvatar* avatar() const { return avatar_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> onTap_;
    StoryCharacterAvatar* avatar_ = nullptr;
};

}  // namespace quillory::story_bible

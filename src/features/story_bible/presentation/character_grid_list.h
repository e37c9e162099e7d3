#pragma once
// Characters as tiles (avatar over name) in rows of 2 to 8 columns, as many
// as the width holds. It grows to show every tile and leaves scrolling to the
// page around it; a tap on a tile reports that tile's profile.

#include "features/story/data/story_character_profile.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace quillory::story_bible {

class CharacterGridList final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinColumns = 2;
    static constexpr int kMaxColumns = 8;
    static constexpr int kSpacing = 12;

    CharacterGridList(std::vector<story::StoryCharacterProfile> profiles, int avatarSize,
                      std::function<void(const story::StoryCharacterProfile&)> onTap,
                      QWidget* parent = nullptr);
    ~CharacterGridList() override;

    // The columns at a width: each tile wants the avatar plus some room for
    // its name.
    static int columnsForWidth(int width, int avatarSize);
    int columnCount() const { return columnsForWidth(width(), avatarSize_); }
    const std::vector<story::StoryCharacterProfile>& profiles() const { return profiles_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int tileHeight() const;
    void placeTiles();

    std::vector<story::StoryCharacterProfile> profiles_;
    int avatarSize_;
    std::function<void(const story::StoryCharacterProfile&)> onTap_;
    std::vector<QWidget*> tiles_;
};

}  // namespace quillory::story_bible

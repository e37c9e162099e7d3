#pragma once
// A small tappable chip of one character: its avatar and bold name in the
// tier's compact box, as the faction and power stage inspectors list them.

#include "features/story/data/story_character_profile.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace quillory::story {

class CharacterCompactGridItem final : public QWidget {
    Q_OBJECT

public:
    CharacterCompactGridItem(StoryCharacterProfile profile, std::function<void()> onTap, QWidget* parent = nullptr);

    const StoryCharacterProfile& profile() const { return profile_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    StoryCharacterProfile profile_;
    std::function<void()> onTap_;
    QLabel* name_ = nullptr;
};

}  // namespace quillory::story

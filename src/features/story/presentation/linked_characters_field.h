#pragma once
// The bordered "linked characters" field of the faction and power stage
// inspectors: the empty prompt, or the first four characters as compact
// chips and a "+N" chip for the rest. A chip's tap removes its character; a
// tap anywhere else asks for the picker.

#include "features/story/data/story_character_profile.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;

namespace quillory::controls {
class FlowLayout;
}

namespace quillory::story {

class LinkedCharactersField final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kShownCount = 4;

    LinkedCharactersField(std::function<void(const QString& characterBlockId)> onRemove,
                          std::function<void()> onPick, QWidget* parent = nullptr);

    void setCharacters(const std::vector<StoryCharacterProfile>& profiles);
    // The "+N" chip's text; empty while it is hidden.
    QString moreText() const;
    int shownCount() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void(const QString&)> onRemove_;
    std::function<void()> onPick_;
    QLabel* prompt_ = nullptr;
    QLabel* more_ = nullptr;
    QWidget* chips_ = nullptr;
    controls::FlowLayout* flow_ = nullptr;
};

}  // namespace quillory::story

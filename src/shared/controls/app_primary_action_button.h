#pragma once
// The primary action of forms: a filled pill as wide as its parent. It has no
// busy state; an owner that is busy passes no action, which disables it.

#include <QPushButton>

#include <functional>

namespace quillory::controls {

class AppPrimaryActionButton : public QPushButton {
    Q_OBJECT

public:
    static constexpr int kDefaultHeight = 50;
    static constexpr int kLabelPixelSize = 16;
    static constexpr int kLabelWeight = 600;

    AppPrimaryActionButton(const QString& label, std::function<void()> onPressed, int height = kDefaultHeight,
                           QWidget* parent = nullptr);

    // Empty: the button is disabled.
    void setOnPressed(std::function<void()> onPressed);

private:
    std::function<void()> onPressed_;
};

}  // namespace quillory::controls

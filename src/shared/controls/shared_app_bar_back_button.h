#pragma once
// The back arrow of app bars, with the toolkit's localised "Back" tooltip.
// It draws its own round hover, press and focus marks: the platform's
// square tool-button frame looked like a box around the arrow.

#include <QColor>
#include <QToolButton>

#include <functional>
#include <optional>

namespace quillory::controls {

class SharedAppBarBackButton : public QToolButton {
    Q_OBJECT

public:
    static constexpr int kStandardSide = 48;

    // colour: none takes the theme's text colour. density: 0 standard, each
    // step below makes the button 4 logical pixels smaller (-2 is compact).
    SharedAppBarBackButton(std::function<void()> onPressed, std::optional<QColor> colour = std::nullopt,
                           int density = 0, QWidget* parent = nullptr);

    static QString backTooltip();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QColor colour_;
    // Focus given by the keyboard shows a ring; focus that came with the window does not.
    bool keyboardFocus_ = false;
};

}  // namespace quillory::controls

#pragma once
// The back arrow of app bars, with the toolkit's localised "Back" tooltip.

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
};

}  // namespace quillory::controls

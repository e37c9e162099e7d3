#pragma once
// A compact icon button of a tree canvas's controls (icon size 20).

#include <QToolButton>

#include <functional>

namespace quillory::tree_canvas {

class TreeCanvasControlButton : public QToolButton {
    Q_OBJECT

public:
    static constexpr int kIconSize = 20;
    static constexpr int kSide = 40;

    TreeCanvasControlButton(const QIcon& icon, const QString& tooltip, std::function<void()> onPressed,
                            QWidget* parent = nullptr);
};

}  // namespace quillory::tree_canvas

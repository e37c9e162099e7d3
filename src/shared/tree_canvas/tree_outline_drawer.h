#pragma once
// A tree workspace's outline in a drawer for narrow windows: a modal layer
// over a dimmed barrier with the outline panel sliding in from the left over
// 84 % of the width. Back (or Escape) closes it; a tap on the barrier closes
// it too when the workspace asks for that, else the barrier only takes it.

#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

namespace quillory::tree_canvas {

enum class TreeOutlineBarrierTap { keepsOpen, closes };

class TreeOutlineDrawer final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kWidthFraction = 0.84;
    static constexpr int kSlideMs = 220;
    static constexpr double kBarrierOpacity = 0.32;

    // Covers host; the drawer owns the panel.
    TreeOutlineDrawer(QWidget* host, QWidget* panel, const QString& objectName, const QString& accessibleName,
                      TreeOutlineBarrierTap barrierTap);

    QWidget* panel() const { return panel_; }
    // The panel as the workspace made it.
    template <class Panel>
    Panel* panelAs() const {
        return static_cast<Panel*>(panel_);
    }
    void open();
    // Slides out and deletes itself.
    void close();
    bool isClosing() const { return closing_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect panelRect(double progress) const;

    QWidget* panel_;
    TreeOutlineBarrierTap barrierTap_;
    QPointer<QPropertyAnimation> slide_;
    bool closing_ = false;
};

}  // namespace quillory::tree_canvas

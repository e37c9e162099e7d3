#pragma once
// A widget that answers a click with its tap action and a press held for the
// platform's hold interval with its long-press action (a tap when it has none).

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

namespace quillory::cards {

class CardTapSurface : public QWidget {
    Q_OBJECT

public:
    explicit CardTapSurface(QWidget* parent = nullptr);

    void setOnTap(std::function<void()> onTap);
    void setOnLongPress(std::function<void()> onLongPress);
    bool isTappable() const { return static_cast<bool>(onTap_); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A right click is the desktop's long press.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::function<void()> onTap_;
    std::function<void()> onLongPress_;
    QElapsedTimer pressed_;
};

// A tap surface that lights up under the mouse: a faint rounded wash of the
// card theme's text colour.
class HoverCardTapSurface : public CardTapSurface {
public:
    explicit HoverCardTapSurface(int radius, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int radius_;
};

}  // namespace quillory::cards

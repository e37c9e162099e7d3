#pragma once
// The handles of a work's workspace frame: the drag handles on the centred
// editor's edges, the toggle tabs that hide the chapter tree and the tool
// rail, and the strips that resize the tree column and the side panel. They
// hold no layout state; the frame places them and hears every drag and tap.

#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace quillory::desktop {

// A full-height strip centred on one edge of the editor: a thin primary-colour
// line that fades in while hovered or dragged; dragging reports how far the
// pointer moved sideways.
class DesktopEditorResizeHandle final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 18;

    DesktopEditorResizeHandle(std::function<void(double delta)> onDelta, std::function<void()> onEnd,
                              QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    bool isDragging() const { return dragX_.has_value(); }
    // The fade now: 0 hidden, 1 fully shown; the line's own alpha (34 %, or
    // 72 % while dragging) comes on top.
    double lineOpacity() const { return opacity_; }

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void endDrag();
    void fadeToState();

    std::function<void(double)> onDelta_;
    std::function<void()> onEnd_;
    bool hovered_ = false;
    // The pointer's global x at the last report while a drag runs.
    std::optional<double> dragX_;
    double opacity_ = 0;
    QVariantAnimation* fade_ = nullptr;
};

enum class DesktopRailSide { left, right };

// The small tab beside the tree column (left) or the tool rail (right) that
// shows or hides it: a 14 x 56 tab with a chevron and a 2 x 56 strip joining it
// to its column, vertically centred in a 16-wide full-height strip. Only the
// tab and its strip take the pointer, so the rest of the height stays usable.
class DesktopRailHandle final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 16;
    static constexpr int kTabWidth = 14;
    static constexpr int kTabHeight = 56;

    DesktopRailHandle(DesktopRailSide side, bool open, std::function<void()> onToggle, QWidget* parent = nullptr);

    DesktopRailSide side() const { return side_; }
    // Updates the chevron and the tooltip.
    void setOpen(bool open);
    bool isOpen() const { return open_; }
    // Where the chevron points: Qt::LeftArrow or Qt::RightArrow.
    Qt::ArrowType chevron() const;
    // The tab and its strip in the widget's coordinates.
    QRect tabArea() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshLabel();

    DesktopRailSide side_;
    bool open_;
    std::function<void()> onToggle_;
    bool pressed_ = false;
};

// The strip on a column's edge that resizes it (the tree column's and the
// side panel's): dragging reports sideways deltas and its end, a double click
// reports a double tap. With showLine a short line marks its middle.
class DesktopColumnResizeStrip final : public QWidget {
    Q_OBJECT

public:
    struct Handlers {
        std::function<void(double delta)> onDelta;
        std::function<void()> onEnd;
        std::function<void()> onDoubleTap;  // may be empty
    };

    static constexpr int kLineHeight = 42;

    DesktopColumnResizeStrip(Handlers handlers, bool showLine, QWidget* parent = nullptr);

    bool isDragging() const { return dragX_.has_value(); }
    bool showsLine() const { return showLine_; }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void endDrag();

    Handlers handlers_;
    bool showLine_;
    std::optional<double> dragX_;
};

}  // namespace quillory::desktop

#pragma once
// A slider with two thumbs over a run of whole numbers, for choosing a range
// such as a span of chapters. Each thumb carries a label above it from the
// caller's label function; the thumbs may meet but never cross. The arrow
// keys move the focused thumb by one step, Page Up and Page Down by a tenth
// of the run. Colours come from the applied theme.

#include <QWidget>

#include <functional>

namespace quillory::controls {

class AppRangeSlider final : public QWidget {
    Q_OBJECT

public:
    enum class Thumb { Start, End };

    explicit AppRangeSlider(QWidget* parent = nullptr);

    // The bounds; start and end are clamped into them.
    void setBounds(int minimum, int maximum);
    // Clamped into the bounds, end no lower than start; emits nothing.
    void setRange(int start, int end);
    // The label over each thumb; the plain number without one.
    void setLabelFunction(std::function<QString(int value)> label);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int start() const { return start_; }
    int end() const { return end_; }
    // The number of steps between the bounds (0 when they are equal).
    int steps() const { return maximum_ - minimum_; }
    Thumb focusedThumb() const { return focused_; }
    QString labelOf(int value) const;

    // The centre of a thumb in widget coordinates, for tests and hit tests.
    QPoint thumbCentre(Thumb thumb) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The author moved a thumb to a new value.
    void rangeChanged(int start, int end);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double trackLeft() const;
    double trackRight() const;
    int trackY() const;
    double xOf(int value) const;
    int valueAt(double x) const;
    // Moves one thumb, held between the bound and the other thumb; emits on a change.
    void moveThumb(Thumb thumb, int value);

    int minimum_ = 0;
    int maximum_ = 0;
    int start_ = 0;
    int end_ = 0;
    Thumb focused_ = Thumb::Start;
    bool dragging_ = false;
    std::function<QString(int)> label_;
};

}  // namespace quillory::controls

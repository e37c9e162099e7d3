#pragma once
// One picture of the picker's grids: the picture filling the cell with
// rounded corners, or a picture glyph while there is none (crossed out when
// the picture could not be loaded). A busy cell shows a progress indicator
// over it and ignores taps.

#include <QImage>
#include <QWidget>

#include <functional>

namespace quillory::controls {
class AppBusyIndicator;
}

namespace quillory::image_picker {

class PickerImageCell : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCornerRadius = 8;

    explicit PickerImageCell(std::function<void()> onTap, QWidget* parent = nullptr);

    void setImage(QImage image);
    void setBroken(bool broken);
    void setBusy(bool busy);

    bool showsPicture() const { return !image_.isNull(); }
    bool isBroken() const { return broken_; }
    bool isBusy() const { return busy_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintGlyph(QPainter& painter) const;

    std::function<void()> onTap_;
    QImage image_;
    bool broken_ = false;
    bool busy_ = false;
    controls::AppBusyIndicator* indicator_;
};

}  // namespace quillory::image_picker

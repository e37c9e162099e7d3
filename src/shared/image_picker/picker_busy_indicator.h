#pragma once
// A small turning arc: the picker's progress indicator. It turns only while
// shown.

#include <QColor>
#include <QWidget>

class QTimer;

namespace quillory::image_picker {

class PickerBusyIndicator : public QWidget {
    Q_OBJECT

public:
    explicit PickerBusyIndicator(int side, QWidget* parent = nullptr);

    bool isTurning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* timer_;
    int angle_ = 0;
    QColor colour_;
};

}  // namespace quillory::image_picker

#pragma once
// A settings row of the reader's sheets: the bold label at the left and the
// value text in a rounded pill at the right, over a slider across
// minimum..maximum in a number of divisions. While it is dragged the value
// text stands beside the handle. Every movement reports the new value.

#include "shared/controls/shared_panel_colors.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QSlider;

namespace quillory::reader {

// A slider in the reader's colours: the accent fills the travelled part.
QString readerSliderStyle(const controls::SharedPanelColors& colors);
// Slim scroll bars in the reader's colours for a sheet's subtree.
QString readerSheetScrollStyle(const controls::SharedPanelColors& colors);

class ReaderSettingSlider final : public QWidget {
    Q_OBJECT

public:
    struct Params {
        QString key;
        QString label;
        double value = 0;
        double minimum = 0;
        double maximum = 1;
        int divisions = 1;
        std::function<QString(double)> valueText;
        std::function<void(double)> onChanged;
    };

    ReaderSettingSlider(const controls::SharedPanelColors& colors, Params params, QWidget* parent = nullptr);

    // The value of the slider's position.
    double value() const;
    QString valueText() const;
    QSlider* slider() const { return slider_; }
    QLabel* valuePill() const { return pill_; }

private:
    double valueAt(int position) const;
    void showValue();

    Params params_;
    QLabel* pill_;
    QSlider* slider_;
};

}  // namespace quillory::reader

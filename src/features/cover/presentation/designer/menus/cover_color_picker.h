#pragma once
// The colour picker of the layer menus: a swatch of the current colour, its
// hexadecimal text, hue, saturation and value sliders and preset swatches.
// It reports a colour text to its owner and changes nothing itself.

#include "shared/controls/shared_panel_colors.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace quillory::cover {

// The standard HSV to RGB mapping; hue, saturation and value in 0..1, each
// channel rounded to the nearest integer. Always opaque.
QColor coverHsvColor(double hue, double saturation, double value);
// "#" and the red, green and blue bytes in lower-case hexadecimal.
QString coverHexText(const QColor& color);

// One of the H, S and V rows: the bold label (20 wide), a 0..1 slider tinted
// with the last colour of its list, and the value times 100 (36 wide).
class CoverHsvSlider final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSteps = 1000;

    CoverHsvSlider(const QString& label, double value, QList<QColor> colors, std::function<void(double)> onChanged,
                   const controls::SharedPanelColors& panelColors, QWidget* parent = nullptr);

    void setValue(double value);
    double value() const;
    QSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return valueLabel_; }

private:
    QList<QColor> colors_;
    std::function<void(double)> onChanged_;
    QSlider* slider_;
    QLabel* valueLabel_;
};

class CoverColorPicker final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 340;
    static constexpr int kInset = 16;
    static constexpr int kSwatchSize = 28;
    static constexpr int kCurrentSwatchSize = 36;
    static const QStringList kPresetSwatches;

    CoverColorPicker(std::function<void(const QString&)> onPicked, const controls::SharedPanelColors& colors,
                     QWidget* parent = nullptr);

    double hue() const { return hue_; }
    double saturation() const { return saturation_; }
    double value() const { return value_; }
    QColor currentColor() const { return coverHsvColor(hue_, saturation_, value_); }
    QLineEdit* field() const { return field_; }
    QPushButton* confirmButton() const { return confirm_; }
    CoverHsvSlider* slider(int index) const { return sliders_.value(index); }
    // The preset swatch of that text; null when there is none.
    QWidget* swatch(const QString& text) const;

    // Reads the field as a colour and moves the sliders to it; a text that
    // is no number changes nothing.
    void syncFromField();

private:
    void rebuild();

    std::function<void(const QString&)> onPicked_;
    double hue_ = 0;
    double saturation_ = 0.8;
    double value_ = 0.8;
    QWidget* current_ = nullptr;
    QLineEdit* field_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QList<CoverHsvSlider*> sliders_;
};

}  // namespace quillory::cover

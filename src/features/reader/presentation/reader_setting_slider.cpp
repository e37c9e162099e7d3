/*
 * Provides the style sheets for the reader's sliders and scroll bars, and a settings row that maps
 * a real-valued range onto whole slider steps. The constructor turns the starting value into a
 * step; valueAt turns a step back into a value. Each change of step refreshes the pill first and
 * then reports through onChanged, while dragging also places a tooltip by the handle until
 * release.
 */
#include "features/reader/presentation/reader_setting_slider.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/style_sheet_color.h"
#include "shared/panels/panel_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillory::reader {

// The handle is 18 high on a groove of 4, so a margin of -7 above and below centres it (4 + 7 + 7
// = 18), and a radius of 9 makes it round. These numbers have to change together. The single
// accent argument fills both places marked %2.
QString readerSliderStyle(const controls::SharedPanelColors& colors) {
    const QString accent = appearance::styleSheetColor(colors.accent);
    return QStringLiteral("QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %1; }"
                          "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %2; }"
                          "QSlider::handle:horizontal { width: 18px; height: 18px; margin: -7px 0;"
                          " border-radius: 9px; background: %2; }")
        .arg(appearance::styleSheetColor(appearance::withAlpha(colors.text, 0.16)), accent);
}

// The minimum length of 28 keeps the handle easy to grab when the content is long, and the
// zero-sized line controls remove the arrow buttons.
QString readerSheetScrollStyle(const controls::SharedPanelColors& colors) {
    return QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }"
                          "QScrollBar:horizontal { height: 6px; background: transparent; margin: 2px 0 0 0; }"
                          "QScrollBar:vertical { width: 6px; background: transparent; margin: 0 0 0 2px; }"
                          "QScrollBar::handle { background: %1; border-radius: 2px; min-width: 28px; min-height: 28px; }"
                          "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                          "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
        .arg(appearance::styleSheetColor(appearance::withAlpha(colors.mutedText, 0.4)));
}

ReaderSettingSlider::ReaderSettingSlider(const controls::SharedPanelColors& colors, Params params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)) {
    setObjectName(params_.key);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->addWidget(panels::panelLabel(params_.label, 14, 700, colors.text, this), 1);
    pill_ = panels::panelLabel(QString(), 12, 600, colors.accent, this);
    pill_->setObjectName(params_.key + QStringLiteral("-value"));
    pill_->setAlignment(Qt::AlignCenter);
    pill_->setMinimumWidth(48);
    pill_->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 10px; padding: 2px 10px; }")
                             .arg(appearance::styleSheetColor(appearance::withAlpha(colors.accent, 0.14))));
    head->addWidget(pill_);
    column->addLayout(head);

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(params_.key + QStringLiteral("-slider"));
    // At least one division keeps the slider's maximum above zero, which valueAt divides by.
    const int divisions = std::max(1, params_.divisions);
    slider_->setRange(0, divisions);
    slider_->setPageStep(1);
    const double span = params_.maximum - params_.minimum;
    // An empty or reversed range puts the slider at its start and avoids a division by zero; a
    // value outside the range lands on the nearer end.
    const double fraction = span > 0 ? std::clamp((params_.value - params_.minimum) / span, 0.0, 1.0) : 0.0;
    // For 13 to 33 in 20 divisions, 18.4 gives the fraction 0.27 and step 5, which valueAt reads
    // back as 18. The signals are connected further down, so this rounding is not reported through
    // onChanged.
    slider_->setValue(int(std::lround(fraction * divisions)));
    slider_->setStyleSheet(readerSliderStyle(colors));
    slider_->setMinimumHeight(28);
    column->addWidget(slider_);
    // The pill shows the stored value until the slider moves; a value between
    // two divisions is not rounded on the face.
    pill_->setText(params_.valueText ? params_.valueText(params_.value) : QString());

    // The pill is updated before the callback runs, so onChanged finds the row already showing the
    // new value.
    connect(slider_, &QSlider::valueChanged, this, [this](int) {
        showValue();
        if (params_.onChanged) params_.onChanged(value());
    });
    // sliderMoved comes only from dragging, so other changes update the pill without a tooltip.
    // The style option is filled by hand because QSlider's own initStyleOption is protected; range
    // and position are what the style needs to locate the handle.
    connect(slider_, &QSlider::sliderMoved, this, [this](int) {
        QStyleOptionSlider option;
        option.initFrom(slider_);
        option.minimum = slider_->minimum();
        option.maximum = slider_->maximum();
        option.sliderPosition = slider_->sliderPosition();
        const QRect handle =
            slider_->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider_);
        // The handle's rectangle is in slider coordinates while the tooltip wants global ones,
        // hence the mapping; 28 pixels are taken off to lift the text above the handle.
        QToolTip::showText(slider_->mapToGlobal(handle.topLeft() - QPoint(0, 28)), valueText(), slider_);
    });
    connect(slider_, &QSlider::sliderReleased, this, [] { QToolTip::hideText(); });
}

// Position 0 gives the minimum. Dividing by a double keeps fractions: 0 to 1 in 4 divisions gives
// 0.25 at position 1.
double ReaderSettingSlider::valueAt(int position) const {
    return params_.minimum + (params_.maximum - params_.minimum) * position / double(slider_->maximum());
}

double ReaderSettingSlider::value() const { return valueAt(slider_->value()); }

// Without a valueText formatter the text is empty, and the pill and the tooltip have nothing to
// show.
QString ReaderSettingSlider::valueText() const { return params_.valueText ? params_.valueText(value()) : QString(); }

void ReaderSettingSlider::showValue() { pill_->setText(valueText()); }

}  // namespace quillory::reader

#include "moc_reader_setting_slider.cpp"

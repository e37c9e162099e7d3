/*
 * Builds the sheet on which a cover text's layout, effect, shape and strengths are chosen, with a
 * live sample above the choices. Control runs in a loop: a chip click or slider move only calls
 * the host's handler, and the sheet's sample and chip marks change when the host calls rebuild()
 * with the new style. Chips and sliders are matched to their presets and specs by index, so their
 * lists must keep the order of the arrays they are built from.
 */
#include "features/cover/presentation/text_effects/cover_text_style_sheet.h"

#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/presentation/text_effects/cover_text_effect_preview.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/controls/flow_layout.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/shared_panel_section_card.h"
#include "shared/panels/shared_panel_sheet_body.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace quillory::cover {
namespace {

constexpr int kStyleChipHeight = 32;
constexpr int kStyleChipPadding = 14;
constexpr int kStyleChipPixelSize = 13;
constexpr int kStyleSheetSectionGap = 14;
constexpr QRgb kStyleSampleBackground = 0xFF171414;
constexpr double kStyleSampleRadius = 18;

// One row of the parameter section. divisions is the number of steps between minimum and maximum,
// so the slider has divisions + 1 positions; fallback stands in when the style holds no number
// under styleKey.
struct StyleSliderSpec {
    const char* labelKey;
    const char* styleKey;
    double fallback;
    double minimum;
    double maximum;
    int divisions;
    int decimals;
};

// The steps come out as 0.85 / 17 = 0.05 for both strengths, 150 / 15 = 10 degrees and 1.8 / 18 =
// 0.1 cycles. The fallbacks equal those in CoverTextEffectStyle::resolve; if they differed, a
// slider could show another value than the sample draws with.
constexpr std::array<StyleSliderSpec, 4> kStyleSliderSpecs = {{
    {"coverTextStyleEffectStrength", "effectStrength", 0.62, 0.15, 1.0, 17, 2},
    {"coverTextStyleShapeStrength", "shapeStrength", 0.55, 0.15, 1.0, 17, 2},
    {"coverTextStyleArcDegrees", "arcDegrees", 140, 70, 220, 15, 0},
    {"coverTextStyleWaveCycles", "waveCycles", 1.25, 0.6, 2.4, 18, 2},
}};

// Hides the parameters that the chosen shape does not use. A key without a rule of its own, such
// as effectStrength, is shown for every shape.
bool styleSliderShown(const char* key, CoverTextShapePreset shape) {
    // Wrapped so that == compares the characters; comparing the bare pointers would test
    // addresses.
    const std::string_view name(key);
    if (name == "shapeStrength") return shape != CoverTextShapePreset::straight;
    if (name == "arcDegrees") return shape == CoverTextShapePreset::arcUp || shape == CoverTextShapePreset::arcDown;
    if (name == "waveCycles") return shape == CoverTextShapePreset::wave;
    return true;
}

// The value is returned as stored, even outside the spec's range; the slider clamps only its thumb
// position.
double styleSliderValue(const json::Json& style, const StyleSliderSpec& spec) {
    const auto found = style.find(spec.styleKey);
    return found == style.end() ? spec.fallback : asDouble(*found).value_or(spec.fallback);
}

QString styleText(const char* key) { return l10n::textOf(QString::fromLatin1(key)); }

}  // namespace

CoverTextStyleChip::CoverTextStyleChip(const QString& label, const controls::SharedPanelColors& colors,
                                       QWidget* parent)
    : QAbstractButton(parent), colors_(colors) {
    setText(label);
    // A checkable button flips its own mark before clicked is emitted, so the sheet has to set the
    // mark again in its click handler.
    setCheckable(true);
    // Choosing the chip in use calls its handler again; the host's rebuild sets the mark.
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    setFont(panels::panelFont(font(), kStyleChipPixelSize, 600));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// With the fixed size policy a layout gives the chip exactly this size: a label 40 pixels wide
// makes a chip of 40 + 2 * 14 = 68 by 32.
QSize CoverTextStyleChip::sizeHint() const {
    return {int(std::ceil(fontMetrics().horizontalAdvance(text()))) + 2 * kStyleChipPadding, kStyleChipHeight};
}

void CoverTextStyleChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel outline on whole pixels and keeps its right and bottom
    // edges inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool selected = isChecked();
    painter.setPen(QPen(selected ? colors_.accent : appearance::withAlpha(colors_.outline, 0.9), 1));
    painter.setBrush(selected ? appearance::withAlpha(colors_.accent, 0.16)
                              : appearance::withAlpha(colors_.outline, underMouse() ? 0.22 : 0.1));
    // Half the height as the radius makes the ends full half circles: a 32-pixel chip has a box 31
    // high and a radius of 15.5.
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setPen(selected ? colors_.accent : colors_.text);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

// builtWith_ and value_ read params_, not the moved-from argument, so params_ must stay declared
// before them in the class.
CoverTextValueSlider::CoverTextValueSlider(const controls::SharedPanelColors& colors, Params params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), builtWith_(params_.value), value_(params_.value) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    label_ = panels::panelLabel(params_.label, kTextPixelSize, 500, colors.text, this);
    label_->setFixedWidth(params_.labelWidth);
    slider_ = new QSlider(Qt::Horizontal, this);
    // QSlider holds whole numbers, so it counts steps rather than values. At least one step is
    // kept, which also spares the value computation below a division by zero.
    slider_->setRange(0, std::max(1, params_.divisions));
    slider_->setPageStep(1);
    QPalette palette = slider_->palette();
    palette.setColor(QPalette::Highlight, colors.accent);
    slider_->setPalette(palette);
    valueLabel_ = panels::panelLabel(QString(), kTextPixelSize, 500, colors.mutedText, this);
    valueLabel_->setFixedWidth(params_.valueWidth);
    valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(label_);
    row->addWidget(slider_, 1);
    row->addWidget(valueLabel_);
    showValue(value_);
    // Turns a thumb position back into a value: position 9 of effectStrength gives 0.15 + 9 * 0.05
    // = 0.60. builtWith_ is left alone here, which rebuildWith relies on.
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        const double step = (params_.maximum - params_.minimum) / std::max(1, params_.divisions);
        value_ = params_.minimum + position * step;
        valueLabel_->setText(QString::number(value_, 'f', params_.decimals));
        if (params_.onChanged) params_.onChanged(value_);
    });
}

// Compares with the value last handed in, not with the one now shown. If the slider was built with
// 0.55 and dragged to 0.80, a rebuild that still carries 0.55 leaves the thumb at 0.80; any other
// value is taken over and shown.
void CoverTextValueSlider::rebuildWith(double value) {
    if (value == builtWith_) return;
    builtWith_ = value;
    showValue(value);
}

// Rounds to the nearest step: effectStrength 0.62 gives 0.47 / 0.85 * 17 = 9.4, so position 9. The
// thumb then stands at 0.60 although the label still reads 0.62. An empty or reversed range gives
// 0 and avoids the division.
int CoverTextValueSlider::positionOf(double value) const {
    const double span = params_.maximum - params_.minimum;
    if (span <= 0) return 0;
    // A value outside the range sits at the nearer end.
    const double share = std::clamp((value - params_.minimum) / span, 0.0, 1.0);
    return int(std::lround(share * std::max(1, params_.divisions)));
}

void CoverTextValueSlider::showValue(double value) {
    value_ = value;
    // Without the blocker setValue would run the valueChanged handler, which would snap value_ to
    // a step and report it to onChanged as if the user had moved the thumb.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(positionOf(value));
    valueLabel_->setText(QString::number(value, 'f', params_.decimals));
}

// Half the usable height, but not less than kMinimumHeight. The usable height is applied as the
// last bound, so a space smaller than that minimum is filled and not exceeded; a negative height
// gives 0.
int CoverTextStyleSheet::sheetHeightFor(double usableHeight) {
    const double height = std::min(std::max(usableHeight / 2, double(kMinimumHeight)), usableHeight);
    return std::max(0, int(std::lround(height)));
}

// selection_ comes from the style as given, sampleStyle_ from the completed one that the sample
// and the sliders read. Every handler may be empty and is tested before its call.
CoverTextStyleSheet::CoverTextStyleSheet(QString sampleText, json::Json style, CoverTextStyleSheetHandlers handlers,
                                         double usableHeight, const controls::SharedPanelColors& colors,
                                         QWidget* parent)
    : QWidget(parent),
      handlers_(std::move(handlers)),
      colors_(colors),
      selection_(coverTextStyleSelectionFromStyle(style)),
      sampleStyle_(ensureCoverTextEffectDefaults(style)) {
    setObjectName(QStringLiteral("cover-text-style-sheet"));
    setFixedHeight(sheetHeightFor(usableHeight));

    auto* sampleBox = new panels::PanelBox(kStyleSampleRadius, QColor::fromRgba(kStyleSampleBackground),
                                           QColor(Qt::transparent));
    sampleBox->setObjectName(QStringLiteral("cover-text-style-sample"));
    sampleBox->setFixedHeight(kSampleHeight);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->setContentsMargins(12, 0, 12, 0);
    sample_ = new CoverTextEffectPreview(std::move(sampleText), sampleStyle_, QColor(Qt::white), Qt::AlignHCenter,
                                         sampleBox);
    sampleLayout->addWidget(sample_);

    // Written out by hand, so the order must match kCoverTextLayoutPresets: the chip's index picks
    // the preset from that array. The other two label lists are filled from their arrays and
    // follow them by themselves.
    QStringList layoutLabels{styleText("coverTextLayoutHorizontal"), styleText("coverTextLayoutVertical")};
    QStringList effectLabels;
    for (const CoverTextEffectPreset effect : kCoverTextEffectPresets) effectLabels << coverTextEffectPresetLabel(effect);
    QStringList shapeLabels;
    for (const CoverTextShapePreset shape : kCoverTextShapePresets) shapeLabels << coverTextShapePresetLabel(shape);

    QWidget* layoutSection = chipSection(QStringLiteral("coverTextStyleSectionLayout"), layoutLabels, layoutChips_, [this](int index) {
        if (handlers_.onLayout) handlers_.onLayout(kCoverTextLayoutPresets[std::size_t(index)]);
    });
    QWidget* effectSection = chipSection(QStringLiteral("coverTextStyleSectionEffect"), effectLabels, effectChips_, [this](int index) {
        if (handlers_.onEffect) handlers_.onEffect(kCoverTextEffectPresets[std::size_t(index)]);
    });
    QWidget* shapeSection = chipSection(QStringLiteral("coverTextStyleSectionShape"), shapeLabels, shapeChips_, [this](int index) {
        if (handlers_.onShape) handlers_.onShape(kCoverTextShapePresets[std::size_t(index)]);
    });

    auto* params = new QWidget;
    auto* paramsColumn = new QVBoxLayout(params);
    paramsColumn->setContentsMargins(0, 0, 0, 0);
    paramsColumn->setSpacing(6);
    paramsColumn->addWidget(new panels::SharedPanelSectionTitle(styleText("coverTextStyleSectionParams"), colors_));
    // A slider is made for every spec whatever the shape; showSelection() hides those not needed,
    // so a change of shape only switches visibility.
    for (const StyleSliderSpec& spec : kStyleSliderSpecs) {
        const QString key = QString::fromLatin1(spec.styleKey);
        CoverTextValueSlider::Params sliderParams{styleText(spec.labelKey),
                                                  styleSliderValue(sampleStyle_, spec),
                                                  spec.minimum,
                                                  spec.maximum,
                                                  spec.divisions,
                                                  spec.decimals,
                                                  [this, key](double value) {
                                                      if (handlers_.onValue) handlers_.onValue(key, value);
                                                  },
                                                  CoverTextValueSlider::kLabelWidth,
                                                  CoverTextValueSlider::kValueWidth};
        auto* slider = new CoverTextValueSlider(colors_, std::move(sliderParams), params);
        slider->setObjectName(QStringLiteral("cover-text-style-slider-") + key);
        paramsColumn->addWidget(slider);
        // Appended in the order of kStyleSliderSpecs, which rebuild() depends on when it pairs the
        // two by index.
        sliders_.append({key, slider});
    }

    auto* hint = panels::panelLabel(styleText("coverTextStyleHint"), 12, 400, colors_.mutedText, nullptr);
    hint->setObjectName(QStringLiteral("cover-text-style-hint"));
    hint->setWordWrap(true);

    panels::SharedPanelSheetBodyOptions options;
    options.scrollable = true;
    auto* body = new panels::SharedPanelSheetBody({sampleBox, layoutSection, effectSection, shapeSection, params, hint},
                                                  options, this);
    body->stack()->setSpacing(kStyleSheetSectionGap);
    scroll_ = body->scrollArea();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body);
    // Has to come after the chips and sliders exist, since it sets the first marks and visibility
    // by walking their lists.
    showSelection();
}

// Adds a title and a wrapping row of chips, and appends the chips to the given list in label
// order. Each click connection keeps its own copy of choose, so the function passed in may be a
// temporary.
QWidget* CoverTextStyleSheet::chipSection(const QString& titleKey, const QStringList& labels,
                                          QList<CoverTextStyleChip*>& chips, const std::function<void(int)>& choose) {
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new panels::SharedPanelSectionTitle(l10n::textOf(titleKey), colors_));
    auto* wrap = new QWidget(section);
    auto* flow = new controls::FlowLayout(kChipSpacing, wrap);
    for (int index = 0; index < labels.size(); ++index) {
        auto* chip = new CoverTextStyleChip(labels[index], colors_, wrap);
        connect(chip, &QAbstractButton::clicked, this, [this, index, choose] {
            // The mark follows the style the host rebuilds with, not the click.
            showSelection();
            // Called after the marks are put back, because the host may call rebuild() from inside
            // the handler and the marks set there are the ones to keep.
            choose(index);
        });
        flow->addWidget(chip);
        chips.append(chip);
    }
    column->addWidget(wrap);
    return section;
}

// Sets every chip mark and slider visibility from selection_ alone. setChecked does not emit
// clicked, so no handler runs and this can be called from within a click. For arcUp the strength,
// shape and arc sliders show and the wave slider hides.
void CoverTextStyleSheet::showSelection() {
    for (int index = 0; index < layoutChips_.size(); ++index) {
        layoutChips_[index]->setChecked(kCoverTextLayoutPresets[std::size_t(index)] == selection_.layout);
    }
    for (int index = 0; index < effectChips_.size(); ++index) {
        effectChips_[index]->setChecked(kCoverTextEffectPresets[std::size_t(index)] == selection_.effect);
    }
    for (int index = 0; index < shapeChips_.size(); ++index) {
        shapeChips_[index]->setChecked(kCoverTextShapePresets[std::size_t(index)] == selection_.shape);
    }
    for (const auto& [key, row] : sliders_) {
        // The temporary behind qPrintable lives until this statement ends, which is enough because
        // styleSliderShown keeps no pointer to it.
        row->setVisible(styleSliderShown(qPrintable(key), selection_.shape));
    }
}

// Takes over the host's style without calling a handler. selection_ must be replaced before
// showSelection() runs at the end, or the old chips would be marked again. Existing widgets are
// kept, so a slider being dragged is not destroyed.
void CoverTextStyleSheet::rebuild(const QString& sampleText, const json::Json& style) {
    selection_ = coverTextStyleSelectionFromStyle(style);
    sampleStyle_ = ensureCoverTextEffectDefaults(style);
    sample_->setText(sampleText);
    sample_->setTextStyle(sampleStyle_);
    for (std::size_t index = 0; index < kStyleSliderSpecs.size(); ++index) {
        // Hidden sliders are updated as well, so they hold the current value when a later shape
        // shows them.
        sliders_[qsizetype(index)].second->rebuildWith(styleSliderValue(sampleStyle_, kStyleSliderSpecs[index]));
    }
    showSelection();
}

// Finds a row by its style key, such as "arcDegrees", whether or not it is visible; an unknown key
// gives null.
CoverTextValueSlider* CoverTextStyleSheet::slider(const QString& key) const {
    for (const auto& [name, row] : sliders_) {
        if (name == key) return row;
    }
    return nullptr;
}

}  // namespace quillory::cover

#include "moc_cover_text_style_sheet.cpp"

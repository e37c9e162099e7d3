/*
 * Holds a colour as hue, saturation and value and mirrors it in three sliders, a text field and a
 * swatch. A slider writes its own component, while a preset tap or the return key goes through the
 * field's text and syncFromField. Both ways end in rebuild, which writes the state to the widgets
 * with the sliders' signals blocked, so no update loops back. The owner's callback runs on a
 * preset tap, return or the confirm button; moving a slider changes the picker alone.
 */
#include "features/cover/presentation/designer/menus/cover_color_picker.h"

#include "l10n/localized_text.h"
#include "shared/controls/flow_layout.h"
#include "shared/panels/panel_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillory::cover {
namespace {

constexpr int kHsvLabelWidth = 20;
constexpr int kHsvValueWidth = 36;
constexpr int kHsvValuePixelSize = 12;

// A plain square of one colour; a tap reports it.
class ColorSquare final : public QWidget {
public:
    // An empty onTap makes a mere display without the hand cursor, as the swatch of the current
    // colour uses it.
    ColorSquare(QColor color, int side, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), color_(std::move(color)), onTap_(std::move(onTap)) {
        setFixedSize(side, side);
        if (onTap_) setCursor(Qt::PointingHandCursor);
    }
    void setColor(const QColor& color) {
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        painter.setBrush(color_);
        // The half-pixel inset centres the one-pixel outline on the outer pixels; with a side of
        // 28 it runs from 0.5 to 27.5 and is not cut off at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (onTap_) onTap_();
    }

private:
    QColor color_;
    std::function<void()> onTap_;
};

// Pads to two digits, so 10 gives "0a"; without the zero the colour text would be too short.
QString twoDigits(int channel) { return QStringLiteral("%1").arg(channel, 2, 16, QLatin1Char('0')); }

}  // namespace

// Example: hue 0, saturation 0.8 and value 0.8 give chroma 0.64, x 0 and m 0.16. Red becomes 0.8 *
// 255 = 204, green and blue 0.16 * 255 = 40.8, rounded to 41, which is "#cc2929".
QColor coverHsvColor(double hue, double saturation, double value) {
    const double degrees = hue * 360;
    const double chroma = saturation * value;
    // The middle channel rises from 0 to chroma over one sector of 60 degrees and falls back over
    // the next. At 90 degrees the quotient is 1.5, so x is half the chroma.
    const double x = chroma * (1 - std::abs(std::fmod(degrees / 60, 2.0) - 1));
    const double m = value - chroma;
    double r = 0, g = 0, b = 0;
    if (degrees < 60) {
        r = chroma, g = x;
    } else if (degrees < 120) {
        r = x, g = chroma;
    } else if (degrees < 180) {
        g = chroma, b = x;
    } else if (degrees < 240) {
        g = x, b = chroma;
    } else if (degrees < 300) {
        r = x, b = chroma;
    } else {
        // Also takes hue 1, that is 360 degrees, where x is 0 again and the result equals that of
        // hue 0.
        r = chroma, b = x;
    }
    const auto byte = [m](double channel) { return std::clamp(int(std::lround((channel + m) * 255)), 0, 255); };
    return QColor(byte(r), byte(g), byte(b));
}

QString coverHexText(const QColor& color) {
    return QStringLiteral("#") + twoDigits(color.red()) + twoDigits(color.green()) + twoDigits(color.blue());
}

CoverHsvSlider::CoverHsvSlider(const QString& label, double value, QList<QColor> colors,
                               std::function<void(double)> onChanged, const controls::SharedPanelColors& panelColors,
                               QWidget* parent)
    : QWidget(parent), colors_(std::move(colors)), onChanged_(std::move(onChanged)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* name = panels::panelLabel(label, 13, 700, panelColors.text, this);
    name->setFixedWidth(kHsvLabelWidth);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, kSteps);
    QPalette tint = slider_->palette();
    // back() on an empty list is undefined, so without colours the slider keeps its own highlight.
    if (!colors_.isEmpty()) tint.setColor(QPalette::Highlight, colors_.back());
    slider_->setPalette(tint);
    valueLabel_ = panels::panelLabel(QString(), kHsvValuePixelSize, 400, panelColors.mutedText, this);
    valueLabel_->setFixedWidth(kHsvValueWidth);
    valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(name);
    row->addWidget(slider_, 1);
    row->addWidget(valueLabel_);
    // Needs slider_ and valueLabel_ to exist. The starting value is not reported to onChanged_.
    setValue(value);
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        // Position 250 of 1000 gives 0.25, shown as "25".
        const double next = double(position) / kSteps;
        valueLabel_->setText(QString::number(std::lround(next * 100)));
        if (onChanged_) onChanged_(next);
    });
}

void CoverHsvSlider::setValue(double value) {
    // With the signal blocked onChanged_ is not called, which lets rebuild move the sliders from
    // inside a slider's own callback. The handler that sets the label is silenced too, so the
    // label is written here as well.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(int(std::lround(std::clamp(value, 0.0, 1.0) * kSteps)));
    valueLabel_->setText(QString::number(std::lround(value * 100)));
}

// Read back from the slider, hence in steps of 0.001: 0.1234 set before comes back as 0.123.
double CoverHsvSlider::value() const { return double(slider_->value()) / kSteps; }

// Each text is at once the colour, the value reported to the owner and the end of the square's
// object name, by which swatch finds it.
const QStringList CoverColorPicker::kPresetSwatches = {
    QStringLiteral("#f8f1e7"), QStringLiteral("#1f1a17"), QStringLiteral("#d97f54"), QStringLiteral("#5a3f2e"),
    QStringLiteral("#4c64b8"), QStringLiteral("#2f9c7a"), QStringLiteral("#ffffff"), QStringLiteral("#202020"),
    QStringLiteral("#ff6b22"), QStringLiteral("#e91e63"), QStringLiteral("#9c27b0"), QStringLiteral("#2196f3"),
    QStringLiteral("#009688"), QStringLiteral("#4caf50"), QStringLiteral("#ffeb3b"), QStringLiteral("#ff9800"),
    QStringLiteral("#795548"), QStringLiteral("#607d8b")};

CoverColorPicker::CoverColorPicker(std::function<void(const QString&)> onPicked,
                                   const controls::SharedPanelColors& colors, QWidget* parent)
    : QWidget(parent), onPicked_(std::move(onPicked)) {
    setObjectName(QStringLiteral("cover-color-picker"));
    setFixedHeight(kHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kInset, kInset, kInset, kInset);
    column->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    current_ = new ColorSquare(currentColor(), kCurrentSwatchSize, {}, this);
    current_->setObjectName(QStringLiteral("cover-color-current"));
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("cover-color-field"));
    confirm_ = new QPushButton(l10n::textOf(QStringLiteral("coverActionConfirm")), this);
    confirm_->setObjectName(QStringLiteral("cover-color-confirm"));
    top->addWidget(current_);
    top->addWidget(field_, 1);
    top->addWidget(confirm_);
    column->addLayout(top);

    const QList<QColor> hues{QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 255, 0),
                             QColor(0, 255, 255), QColor(0, 0, 255), QColor(255, 0, 255)};
    // Makes the callback for one component from a pointer to its member, so the three sliders
    // share the same code. None of them can fire while sliders_ is being filled, as setValue
    // blocks the signal; rebuild needs all three in place.
    const auto component = [this](double CoverColorPicker::*member) {
        return [this, member](double next) {
            this->*member = next;
            rebuild();
        };
    };
    sliders_ << new CoverHsvSlider(QStringLiteral("H"), hue_, hues, component(&CoverColorPicker::hue_), colors, this)
             << new CoverHsvSlider(QStringLiteral("S"), saturation_, {Qt::white, Qt::red},
                                   component(&CoverColorPicker::saturation_), colors, this)
             << new CoverHsvSlider(QStringLiteral("V"), value_, {Qt::black, Qt::white},
                                   component(&CoverColorPicker::value_), colors, this);
    for (CoverHsvSlider* slider : std::as_const(sliders_)) column->addWidget(slider);

    auto* swatches = new QWidget(this);
    auto* flow = new controls::FlowLayout(4, swatches);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString& text : kPresetSwatches) {
        // The lambda copies text because it outlives the loop's reference. The field is set first,
        // since syncFromField reads it. The preset's own text is reported, not the field's, which
        // rebuild has just rewritten by way of HSV.
        auto* square = new ColorSquare(QColor::fromString(text), kSwatchSize,
                                       [this, text] {
                                           field_->setText(text);
                                           syncFromField();
                                           if (onPicked_) onPicked_(text);
                                       },
                                       swatches);
        square->setObjectName(QStringLiteral("cover-color-swatch-") + text);
        flow->addWidget(square);
    }
    column->addWidget(swatches);
    column->addStretch(1);

    connect(field_, &QLineEdit::returnPressed, this, [this] {
        // Comes before the report so that a readable entry is handed over in its rewritten form:
        // "255" is read as a decimal number, becomes blue and is reported as "#0000ff". An
        // unreadable entry goes out as typed.
        syncFromField();
        if (onPicked_) onPicked_(field_->text());
    });
    // Confirm hands over the text as it stands; the renderer reads a text that is no colour as its default.
    connect(confirm_, &QPushButton::clicked, this, [this] {
        if (onPicked_) onPicked_(field_->text());
    });
    // Fills the field, which is empty until now.
    rebuild();
}

QWidget* CoverColorPicker::swatch(const QString& text) const {
    // The squares are children of the inner widget, which findChild reaches by searching
    // recursively. The match is exact, so upper-case digits find nothing.
    return findChild<QWidget*>(QStringLiteral("cover-color-swatch-") + text);
}

void CoverColorPicker::syncFromField() {
    QString text = field_->text();
    const qsizetype hash = text.indexOf(u'#');
    // "#d97f54" becomes "0xFFd97f54". The leading FF lands above the lowest 24 bits and is masked
    // off below, which leaves red 217, green 127 and blue 84.
    if (hash >= 0) text.replace(hash, 1, QStringLiteral("0xFF"));
    bool ok = false;
    const qulonglong number = text.startsWith(QLatin1String("0x")) ? text.mid(2).toULongLong(&ok, 16)
                                                                    : text.toULongLong(&ok, 10);
    if (!ok) return;
    const QColor read(int((number >> 16) & 0xFF), int((number >> 8) & 0xFF), int(number & 0xFF));
    float h = 0, s = 0, v = 0;
    read.getHsvF(&h, &s, &v);
    // Qt reports the hue of a grey as -1; the sliders start at 0, so choosing a grey puts the hue
    // back to 0.
    hue_ = std::max(0.0f, h);
    saturation_ = s;
    value_ = v;
    rebuild();
}

// Carries the three components to all widgets. It also overwrites text that was typed but not yet
// entered, so moving a slider discards it.
void CoverColorPicker::rebuild() {
    const QColor color = currentColor();
    // The cast holds because the constructor always puts a ColorSquare here; that class is local
    // to this source, so the member has the base type.
    static_cast<ColorSquare*>(current_)->setColor(color);
    field_->setText(coverHexText(color));
    sliders_[0]->setValue(hue_);
    sliders_[1]->setValue(saturation_);
    sliders_[2]->setValue(value_);
}

}  // namespace quillory::cover

#include "moc_cover_color_picker.cpp"

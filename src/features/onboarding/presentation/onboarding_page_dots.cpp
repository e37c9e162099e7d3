#include "features/onboarding/presentation/onboarding_page_dots.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace quillory::onboarding {

namespace {

constexpr int kChangeMs = 220;

QColor mix(const QColor& from, const QColor& to, double t) {
    const auto lerp = [t](float a, float b) { return a + (b - a) * static_cast<float>(t); };
    QColor color;
    color.setRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()), lerp(from.blueF(), to.blueF()),
                  lerp(from.alphaF(), to.alphaF()));
    return color;
}

}  // namespace

OnboardingPageDots::OnboardingPageDots(int count, QWidget* parent)
    : QWidget(parent), count_(count), animation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("onboarding-page-dots"));
    animation_->setDuration(kChangeMs);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        phase_ = value.toDouble();
        update();
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void OnboardingPageDots::setCurrent(int index) {
    index = std::clamp(index, 0, count_ - 1);
    if (index == current_) return;
    // A change during a change starts from where the dots are drawn now.
    previous_ = current_;
    current_ = index;
    animation_->stop();
    phase_ = 0.0;
    animation_->start();
    update();
}

void OnboardingPageDots::setColors(const QColor& current, const QColor& other) {
    currentColor_ = current;
    otherColor_ = other;
    update();
}

std::vector<double> OnboardingPageDots::dotWidths() const {
    std::vector<double> widths(static_cast<std::size_t>(count_), kOtherWidth);
    const double grown = kOtherWidth + (kCurrentWidth - kOtherWidth) * phase_;
    const double shrunk = kCurrentWidth - (kCurrentWidth - kOtherWidth) * phase_;
    if (previous_ != current_) widths[static_cast<std::size_t>(previous_)] = shrunk;
    widths[static_cast<std::size_t>(current_)] = previous_ == current_ ? kCurrentWidth : grown;
    return widths;
}

QSize OnboardingPageDots::sizeHint() const {
    const double width = kCurrentWidth + (count_ - 1) * kOtherWidth + (count_ - 1) * kGap;
    return QSize(static_cast<int>(width), static_cast<int>(kDotHeight));
}

QSize OnboardingPageDots::minimumSizeHint() const {
    return QSize(count_ * 4, static_cast<int>(kDotHeight));
}

void OnboardingPageDots::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const std::vector<double> widths = dotWidths();
    double total = (count_ - 1) * kGap;
    for (double w : widths) total += w;
    // Shrunk to fit when the bar is narrower than the dots.
    const double scale = total > width() && total > 0 ? width() / total : 1.0;
    const double height = kDotHeight * scale;
    const double top = (this->height() - height) / 2.0;
    double x = 0.0;
    for (int i = 0; i < count_; ++i) {
        const double w = widths[static_cast<std::size_t>(i)] * scale;
        double t = 0.0;  // how far the dot is the current one
        if (i == current_) t = previous_ == current_ ? 1.0 : phase_;
        else if (i == previous_) t = 1.0 - phase_;
        painter.setBrush(mix(otherColor_, currentColor_, t));
        painter.drawRoundedRect(QRectF(x, top, w, height), height / 2.0, height / 2.0);
        x += w + kGap * scale;
    }
}

}  // namespace quillory::onboarding

#include "moc_onboarding_page_dots.cpp"

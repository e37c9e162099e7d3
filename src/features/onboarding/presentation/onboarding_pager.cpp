#include "features/onboarding/presentation/onboarding_pager.h"

#include <QMouseEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace quillory::onboarding {

namespace {

// A drag of a fifth of the width turns the page; a shorter one springs back.
constexpr double kTurnFraction = 0.2;
constexpr int kSettleMs = 260;

}  // namespace

OnboardingPager::OnboardingPager(QWidget* parent) : QWidget(parent), animation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("onboarding-pager"));
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setPosition(value.toDouble()); });
}

OnboardingPager::~OnboardingPager() = default;

void OnboardingPager::addPage(QWidget* page) {
    page->setParent(this);
    pages_.push_back(page);
    placePages();
    page->show();
}

bool OnboardingPager::isTurning() const {
    return animation_->state() == QAbstractAnimation::Running || dragging_;
}

void OnboardingPager::turnTo(int index, int durationMs) {
    if (pages_.empty()) return;
    index = std::clamp(index, 0, count() - 1);
    animation_->stop();
    if (durationMs <= 0 || width() <= 0) {
        setPosition(index);
        return;
    }
    animation_->setDuration(durationMs);
    animation_->setStartValue(position_);
    animation_->setEndValue(static_cast<double>(index));
    animation_->start();
}

void OnboardingPager::setPosition(double position) {
    position_ = std::clamp(position, 0.0, std::max(0.0, count() - 1.0));
    placePages();
    const int nearest = static_cast<int>(std::lround(position_));
    if (nearest != current_) {
        current_ = nearest;
        Q_EMIT currentIndexChanged(current_);
    }
}

void OnboardingPager::placePages() {
    const int w = width();
    for (int i = 0; i < count(); ++i) {
        const int x = static_cast<int>(std::lround((i - position_) * w));
        pages_[static_cast<std::size_t>(i)]->setGeometry(x, 0, w, height());
    }
}

void OnboardingPager::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePages();
}

void OnboardingPager::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || width() <= 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    animation_->stop();
    dragging_ = true;
    dragStartX_ = event->position().x();
    dragStartPosition_ = position_;
    event->accept();
}

void OnboardingPager::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    setPosition(dragStartPosition_ - (event->position().x() - dragStartX_) / width());
    event->accept();
}

void OnboardingPager::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    dragging_ = false;
    const double moved = position_ - dragStartPosition_;
    const double from = std::round(dragStartPosition_);
    double target = std::round(position_);
    if (std::abs(moved) >= kTurnFraction) target = moved > 0 ? std::ceil(position_) : std::floor(position_);
    if (target == from && std::abs(moved) >= kTurnFraction) target = from + (moved > 0 ? 1 : -1);
    turnTo(static_cast<int>(target), kSettleMs);
    event->accept();
}

}  // namespace quillory::onboarding

#include "moc_onboarding_pager.cpp"

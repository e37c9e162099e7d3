/*
 * Shows a static picture together with a timed scene, both fitted to the same centred box.
 * Activation, the motion setting and visibility all pass through syncMotion, which starts or stops
 * the frame timer. Each tick only requests a repaint; the scene's position is computed from the
 * clock in progress, so late or dropped ticks skip frames without slowing the scene.
 */
#include "features/onboarding/presentation/onboarding_illustration.h"

#include "features/onboarding/presentation/onboarding_scene_painter.h"
#include "platform/system/motion_preference.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace quillory::onboarding {

namespace {

constexpr int kFrameIntervalMs = 16;
constexpr double kWidthPerHeight = kOnboardingDesignSize.width() / kOnboardingDesignSize.height();

}  // namespace

OnboardingIllustration::OnboardingIllustration(OnboardingIllustrationKind kind, const QString& assetFolder,
                                               QWidget* parent, const Clock& clock)
    : QWidget(parent), kind_(kind), clock_(clock), reduceMotion_(platform::platformReducesMotion()) {
    setObjectName(QStringLiteral("onboarding-art-") + illustrationName(kind));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    const QString file = QDir(assetFolder).filePath(illustrationPictureFile(kind));
    if (!assetFolder.isEmpty() && QFileInfo::exists(file)) {
        auto renderer = std::make_unique<QSvgRenderer>(file);
        // An SVG that fails to parse leaves picture_ null, which paintEvent takes as no picture.
        if (renderer->isValid()) picture_ = std::move(renderer);
    }
    frameTimer_.setInterval(kFrameIntervalMs);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &OnboardingIllustration::advanceFrame);
}

OnboardingIllustration::~OnboardingIllustration() = default;

bool OnboardingIllustration::hasPicture() const {
    return picture_ != nullptr;
}

void OnboardingIllustration::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    syncMotion();
}

void OnboardingIllustration::setReduceMotion(bool reduce) {
    if (reduceMotion_ == reduce) return;
    reduceMotion_ = reduce;
    syncMotion();
}

bool OnboardingIllustration::isAnimating() const {
    return animating_ && progress() < 1.0;
}

double OnboardingIllustration::progress() const {
    if (!animating_) return 1.0;
    // Halfway through the 1.5 s scene, 750 ms elapsed give 0.5. The clamp covers a last tick that
    // comes late.
    const double elapsed = static_cast<double>(clock_.nowMs() - startMs_);
    return std::clamp(elapsed / kOnboardingSceneDurationMs, 0.0, 1.0);
}

QRectF OnboardingIllustration::pictureBox(const QRectF& area) {
    // Full width is tried first, then full height. A 320 by 320 area gives 320 by 224 at y = 48; a
    // 320 by 112 area gives 160 by 112 at x = 80.
    QSizeF size(area.width(), area.width() / kWidthPerHeight);
    if (size.height() > area.height()) size = QSizeF(area.height() * kWidthPerHeight, area.height());
    QRectF box(QPointF(), size);
    box.moveCenter(area.center());
    return box;
}

QSize OnboardingIllustration::sizeHint() const {
    return QSize(320, heightForWidth(320));
}

int OnboardingIllustration::heightForWidth(int width) const {
    return static_cast<int>(std::lround(width / kWidthPerHeight));
}

void OnboardingIllustration::syncMotion() {
    const bool shouldMove = active_ && !reduceMotion_ && isVisible();
    // moving_ stays true after the scene has finished, while animating_ drops to false. A repeated
    // call under unchanged conditions therefore returns here and does not replay the scene.
    if (shouldMove == moving_) return;
    moving_ = shouldMove;
    animating_ = shouldMove;
    if (shouldMove) {
        startMs_ = clock_.nowMs();
        frameTimer_.start();
    } else {
        frameTimer_.stop();
    }
    update();
}

void OnboardingIllustration::advanceFrame() {
    // A clock set back would hold the scene at its start; play from now.
    if (clock_.nowMs() < startMs_) startMs_ = clock_.nowMs();
    if (progress() >= 1.0) {
        animating_ = false;
        frameTimer_.stop();
    }
    update();
}

const QPixmap& OnboardingIllustration::pictureFor(const QSize& size, qreal devicePixelRatio) {
    // The cache is keyed by device pixels and ratio: 200 by 140 at ratio 1.5 is 300 by 210 pixels.
    // Callers must have checked picture_, which is used here without a test.
    const QSize pixels = (QSizeF(size) * devicePixelRatio).toSize();
    if (pictureCache_.size() != pixels || pictureCache_.devicePixelRatio() != devicePixelRatio) {
        pictureCache_ = QPixmap(pixels);
        pictureCache_.setDevicePixelRatio(devicePixelRatio);
        // A new pixmap has undefined content, so it is cleared before the transparent picture is
        // rendered into it.
        pictureCache_.fill(Qt::transparent);
        QPainter painter(&pictureCache_);
        painter.setRenderHint(QPainter::Antialiasing);
        picture_->render(&painter, QRectF(QPointF(), QSizeF(size)));
    }
    return pictureCache_;
}

void OnboardingIllustration::paintEvent(QPaintEvent*) {
    const QRectF box = pictureBox(QRectF(contentsRect()));
    if (box.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double p = progress();
    // Scales the painter so that the scene can draw in design coordinates whatever the size of the
    // box.
    const auto drawScene = [&] {
        painter.save();
        painter.translate(box.topLeft());
        painter.scale(box.width() / kOnboardingDesignSize.width(), box.height() / kOnboardingDesignSize.height());
        paintOnboardingScene(painter, kind_, p);
        painter.restore();
    };
    const bool behind = sceneBehindPicture(kind_);
    if (behind) drawScene();
    if (picture_) {
        const QSize size = box.size().toSize();
        if (!size.isEmpty()) painter.drawPixmap(box.topLeft(), pictureFor(size, devicePixelRatioF()));
    }
    if (!behind) drawScene();
}

void OnboardingIllustration::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    syncMotion();
}

void OnboardingIllustration::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Qt has already cleared the visible flag when it delivers the event for an explicit hide, so
    // syncMotion stops the timer here and the next show plays the scene from its start.
    syncMotion();
}

}  // namespace quillory::onboarding

#include "moc_onboarding_illustration.cpp"

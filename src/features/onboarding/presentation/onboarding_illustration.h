#pragma once
// One introduction picture: the static vector picture of its kind with its
// short scene drawn over it (or beneath it), in a 10:7 box. The scene plays
// once, in 1.5 s, each time the picture becomes active while shown and
// motion is allowed; otherwise it holds the finished scene.

#include "features/onboarding/presentation/onboarding_illustration_kind.h"
#include "core/clock.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <memory>

class QSvgRenderer;

namespace quillory::onboarding {

class OnboardingIllustration final : public QWidget {
    Q_OBJECT

public:
    // assetFolder: the application's assets; a picture that cannot be read
    // leaves only the scene. clock must outlive the widget.
    OnboardingIllustration(OnboardingIllustrationKind kind, const QString& assetFolder, QWidget* parent = nullptr,
                           const Clock& clock = SystemClock::instance());
    ~OnboardingIllustration() override;

    OnboardingIllustrationKind kind() const { return kind_; }
    bool hasPicture() const;

    // Whether its slide is the current page.
    bool isActive() const { return active_; }
    void setActive(bool active);

    // Starts as the platform's choice (Windows' user interface effects
    // switch; elsewhere motion is allowed); the owner may override it.
    bool reducesMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);

    bool isAnimating() const;
    // 0 to 1 while the scene plays, 1 when it is finished or still.
    double progress() const;

    // The 10:7 box the picture takes inside area, centred.
    static QRectF pictureBox(const QRectF& area);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void syncMotion();
    void advanceFrame();
    const QPixmap& pictureFor(const QSize& size, qreal devicePixelRatio);

    OnboardingIllustrationKind kind_;
    const Clock& clock_;
    std::unique_ptr<QSvgRenderer> picture_;
    QPixmap pictureCache_;
    QTimer frameTimer_;
    bool active_ = false;
    bool reduceMotion_ = false;
    bool moving_ = false;  // the last answer of syncMotion
    bool animating_ = false;
    qint64 startMs_ = 0;
};

}  // namespace quillory::onboarding

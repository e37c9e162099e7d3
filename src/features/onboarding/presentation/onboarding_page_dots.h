#pragma once
// One dot per feature slide: the current one long in the text colour, the
// others short in the faded primary colour; the change animates.

#include <QColor>
#include <QWidget>

#include <vector>

class QVariantAnimation;

namespace quillory::onboarding {

class OnboardingPageDots final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kDotHeight = 10.0;
    static constexpr double kCurrentWidth = 34.0;
    static constexpr double kOtherWidth = 10.0;
    static constexpr double kGap = 8.0;

    OnboardingPageDots(int count, QWidget* parent = nullptr);

    int current() const { return current_; }
    void setCurrent(int index);
    void setColors(const QColor& current, const QColor& other);

    // The width of each dot as drawn now.
    std::vector<double> dotWidths() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_;
    int current_ = 0;
    int previous_ = 0;
    double phase_ = 1.0;  // 0 at the change, 1 when it is done
    QColor currentColor_;
    QColor otherColor_;
    QVariantAnimation* animation_;
};

}  // namespace quillory::onboarding

#pragma once
// A horizontal pager: its pages side by side, one page wide each, turned by
// an animation or dragged with the pointer. The current page is the one
// nearest to the shown position, as the turn passes the half.

#include <QWidget>

#include <vector>

class QVariantAnimation;

namespace quillory::onboarding {

class OnboardingPager final : public QWidget {
    Q_OBJECT

public:
    explicit OnboardingPager(QWidget* parent = nullptr);
    ~OnboardingPager() override;

    // Takes the page as a child.
    void addPage(QWidget* page);
    int count() const { return static_cast<int>(pages_.size()); }
    QWidget* page(int index) const { return pages_.at(static_cast<std::size_t>(index)); }

    int currentIndex() const { return current_; }
    // In pages: 1.5 is halfway from the second page to the third.
    double position() const { return position_; }
    bool isTurning() const;

    // Animates to the page with the ease-out cubic curve.
    void turnTo(int index, int durationMs);

Q_SIGNALS:
    void currentIndexChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setPosition(double position);
    void placePages();

    std::vector<QWidget*> pages_;
    QVariantAnimation* animation_;
    double position_ = 0.0;
    int current_ = 0;
    bool dragging_ = false;
    double dragStartX_ = 0.0;
    double dragStartPosition_ = 0.0;
};

}  // namespace quillory::onboarding

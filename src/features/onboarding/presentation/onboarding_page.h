#pragma once
// The first-run introduction: four feature slides and the consent slide. The
// start button records completion (with the improvement choice) and moves the
// router to the completion location. On the desktop the page is a large
// dialog card over the application.

#include <QString>
#include <QUrl>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;

namespace quillory::app {
class AppUrlLauncher;
}

namespace quillory::onboarding {

class OnboardingIllustration;
class OnboardingPager;
class OnboardingPageDots;
class OnboardingStore;

struct OnboardingPageOptions {
    // Where the router goes once onboarding is recorded.
    QString completionLocation = QStringLiteral("/home");
    bool presentAsDialog = false;
    // The product's web site; the terms and privacy pages lie on it.
    QUrl webSite;
    // The application's assets, for the slide pictures; empty: scenes only.
    QString assetFolder;
};

class OnboardingPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFeatureSlideCount = 4;
    static constexpr int kConsentPage = kFeatureSlideCount;
    static constexpr int kPageCount = kFeatureSlideCount + 1;

    // Makes the location the router's location.
    using Navigate = std::function<void(const QString& location)>;

    OnboardingPage(std::shared_ptr<OnboardingStore> store, std::shared_ptr<const app::AppUrlLauncher> urlLauncher,
                   OnboardingPageOptions options, Navigate navigate, QWidget* parent = nullptr);
    ~OnboardingPage() override;

    const OnboardingPageOptions& options() const { return options_; }
    int currentPage() const { return currentPage_; }
    bool termsAccepted() const { return termsAccepted_; }
    bool privacyAccepted() const { return privacyAccepted_; }
    bool analyticsOptIn() const { return analyticsOptIn_; }
    bool isCompleting() const { return completing_; }

    // The dialog card for a screen (or window) of that size: 24 pixels from
    // each edge, kept within 520..720 by 560..780.
    static QSize dialogCardSize(const QSize& screen);
    // A slide area below this height gets the compact sizes.
    static constexpr int kCompactBelowHeight = 530;

    QSize sizeHint() const override;

Q_SIGNALS:
    void currentPageChanged(int page);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildScaffold(QWidget* scaffold);
    QWidget* buildTopBar(QWidget* parent);
    QWidget* buildBottomBar(QWidget* parent);
    QWidget* buildConsentSlide(QWidget* parent);
    void applyColors();
    void applyPrimaryStyle();
    void layoutDialog();

    void goNext();
    void goBack();
    void skipFeatureSlides();
    void turnTo(int page, int durationMs);
    void setCurrentPage(int page);
    void openTerms();
    void openPrivacy();
    void openOnWebSite(const QString& path);
    void complete();
    void syncControls();

    std::shared_ptr<OnboardingStore> store_;
    std::shared_ptr<const app::AppUrlLauncher> urlLauncher_;
    OnboardingPageOptions options_;
    Navigate navigate_;

    int currentPage_ = 0;
    bool termsAccepted_ = false;
    bool privacyAccepted_ = false;
    bool analyticsOptIn_ = false;
    bool completing_ = false;
    bool primaryShowsStart_ = false;

    QWidget* card_ = nullptr;
    QWidget* scaffold_ = nullptr;
    QWidget* backdrop_ = nullptr;
    QWidget* column_ = nullptr;
    QStackedWidget* topBar_ = nullptr;
    QLabel* counter_ = nullptr;
    OnboardingPager* pager_ = nullptr;
    std::array<OnboardingIllustration*, kFeatureSlideCount> illustrations_{};
    OnboardingPageDots* dots_ = nullptr;
    QToolButton* previous_ = nullptr;
    QPushButton* primary_ = nullptr;
    QWidget* spinner_ = nullptr;
    QLabel* error_ = nullptr;
    QCheckBox* termsBox_ = nullptr;
    QCheckBox* privacyBox_ = nullptr;
    QCheckBox* improveBox_ = nullptr;
};

}  // namespace quillory::onboarding

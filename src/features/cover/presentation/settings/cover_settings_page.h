#pragma once
// The cover preferences: image format, proportion, designer guides, spine
// effect and corner radii, each stored as soon as it is chosen. Opened on
// the cover settings routes and inside the desktop workspace's dialog.

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QComboBox;
class QLabel;
class QSlider;
class QStackedLayout;

namespace quillory::app {
class AppNavigator;
}
namespace quillory::controls {
class Switch;
}
namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::cover {

class CoverSettingsPreview;

// What the page shows; the starting values stand until the store is read.
struct CoverSettingsState {
    QString pageFormat = QStringLiteral("png");
    QString aspectRatio = QStringLiteral("3/4");
    double rightRatio = 0.04;
    double leftRatio = 0.02;
    QString spineMode = QStringLiteral("gradient");
    bool showGuides = false;
    bool loaded = false;

    static CoverSettingsState load(const platform::PreferenceStore& store);
};

// A ratio as a whole percentage: 0.08 reads "8%".
QString coverCornerRatioHint(double ratio);

class CoverSettingsPage : public QWidget {
    Q_OBJECT

public:
    static constexpr double kMaxCornerRatio = 0.08;
    static constexpr int kSliderSteps = 800;

    // navigator may be null or give null: the page then shows no back button.
    CoverSettingsPage(std::shared_ptr<platform::PreferenceStore> store, std::function<app::AppNavigator*()> navigator,
                      QWidget* parent = nullptr);

    const CoverSettingsState& state() const { return state_; }

private:
    void load();
    QWidget* buildTitleBar();
    QWidget* buildBody();
    QWidget* buildGeneralCard();
    QWidget* buildSpineCard();
    QWidget* tile(const QString& titleKey, const QString& hint, QWidget* control, QLabel** hintLabel = nullptr);
    QSlider* ratioSlider(const QString& objectName, const QString& key, double CoverSettingsState::*field);
    // Stores the value; the state follows only once the write succeeded.
    bool store(const QString& key, const QVariant& value);
    void showState();

    std::shared_ptr<platform::PreferenceStore> store_;
    std::function<app::AppNavigator*()> navigator_;
    CoverSettingsState state_;
    QStackedLayout* stack_ = nullptr;
    QList<QAbstractButton*> formatButtons_;
    QList<QAbstractButton*> spineButtons_;
    controls::Switch* guides_ = nullptr;
    QComboBox* aspect_ = nullptr;
    QSlider* rightSlider_ = nullptr;
    QSlider* leftSlider_ = nullptr;
    QLabel* rightHint_ = nullptr;
    QLabel* leftHint_ = nullptr;
    CoverSettingsPreview* preview_ = nullptr;
};

}  // namespace quillory::cover

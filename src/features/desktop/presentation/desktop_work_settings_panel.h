#pragma once
// The editor settings side panel of a work's workspace: saving the layout as
// the default, the three writing-view switches, entering immersion at once
// and the typing sound section. The switches show the writing modes and
// follow their changes; the sound section follows the application settings.

#include <QList>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QPushButton;
class QSlider;

namespace quillory::settings {
class AppSettingsNotifier;
struct AppSettingsState;
}  // namespace quillory::settings

namespace quillory::desktop {

class DesktopWritingModeController;
class DesktopKeySoundSection;

class DesktopWorkSettingsPanel final : public QWidget {
    Q_OBJECT

public:
    // Without settings the typing sound section is left out.
    DesktopWorkSettingsPanel(std::function<void()> onClose, DesktopWritingModeController* writingModes,
                             std::function<void()> onSaveAsDefault, settings::AppSettingsNotifier* settings,
                             QWidget* parent = nullptr);

    QPushButton* saveAsDefaultButton() const { return saveAsDefault_; }
    // Checkable rows: focus, typewriter, auto-immersive.
    QAbstractButton* focusSwitch() const { return focus_; }
    QAbstractButton* typewriterSwitch() const { return typewriter_; }
    QAbstractButton* autoImmersiveSwitch() const { return autoImmersive_; }
    QPushButton* enterImmersiveButton() const { return enterImmersive_; }
    // Null without settings.
    DesktopKeySoundSection* keySoundSection() const { return keySounds_; }

private:
    void refreshModes();
    void enterImmersiveNow();

    std::function<void()> onClose_;
    DesktopWritingModeController* writingModes_;
    QPushButton* saveAsDefault_ = nullptr;
    QAbstractButton* focus_ = nullptr;
    QAbstractButton* typewriter_ = nullptr;
    QAbstractButton* autoImmersive_ = nullptr;
    QPushButton* enterImmersive_ = nullptr;
    DesktopKeySoundSection* keySounds_ = nullptr;
};

// Typing sounds on or off, and while on their style and volume.
class DesktopKeySoundSection final : public QWidget {
    Q_OBJECT

public:
    // settings is not null and outlives the section.
    explicit DesktopKeySoundSection(settings::AppSettingsNotifier* settings, QWidget* parent = nullptr);

    QAbstractButton* enabledSwitch() const { return enabled_; }
    // The style chips and the volume, shown only while sounds are on.
    QWidget* soundControls() const { return controls_; }
    // In the order typewriter, mechanical, soft, wood, retro.
    const QList<QAbstractButton*>& styleChips() const { return chips_; }
    // Steps of 0.05 from 1 (0.05) to 16 (0.8).
    QSlider* volumeSlider() const { return volume_; }
    QLabel* volumeValue() const { return volumeValue_; }

    static constexpr int kVolumeStepPercent = 5;
    static constexpr int kFirstVolumeStep = 1;
    static constexpr int kLastVolumeStep = 16;

private:
    void refresh(const settings::AppSettingsState& state);

    settings::AppSettingsNotifier* settings_;
    QAbstractButton* enabled_ = nullptr;
    QWidget* controls_ = nullptr;
    QList<QAbstractButton*> chips_;
    QSlider* volume_ = nullptr;
    QLabel* volumeValue_ = nullptr;
};

}  // namespace quillory::desktop

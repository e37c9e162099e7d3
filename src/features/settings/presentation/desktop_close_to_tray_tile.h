#pragma once
// The desktop group's switch that makes closing the main window hide it to
// the tray. It only stores the preference; the desktop shell reads it when
// the window is asked to close. Read once when made: a change the tray menu
// makes meanwhile is not followed.

#include <QWidget>

#include <memory>

namespace quillory::controls {
class Switch;
}
namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::settings {

class DesktopCloseToTraySettingTile : public QWidget {
    Q_OBJECT

public:
    static inline const QString kPreferenceKey = QStringLiteral("desktop.windows.close_to_tray.v1");

    // No store: the switch stays disabled.
    explicit DesktopCloseToTraySettingTile(std::shared_ptr<platform::PreferenceStore> preferences,
                                           QWidget* parent = nullptr);

    controls::Switch* toggle() const { return switch_; }

private:
    void store(bool on);

    std::shared_ptr<platform::PreferenceStore> preferences_;
    controls::Switch* switch_;
};

}  // namespace quillory::settings

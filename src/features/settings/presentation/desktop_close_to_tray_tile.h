#pragma once
// The desktop group's switch that makes closing the main window hide it to
// the tray. It only stores the preference; the desktop shell reads it when
// the window is asked to close. Read once when made: a change the tray menu
// makes meanwhile is not followed. Where the desktop has no tray the switch
// is disabled and the tile says why, until a tray appears.

#include <QWidget>

#include <memory>

namespace quillory::controls {
class Switch;
}
namespace quillory::cards {
class ElidedLabel;
}
namespace quillory::platform {
class PreferenceStore;
class TrayAvailability;
}

namespace quillory::settings {

class DesktopCloseToTraySettingTile : public QWidget {
    Q_OBJECT

public:
    static inline const QString kPreferenceKey = QStringLiteral("desktop.windows.close_to_tray.v1");

    // No store: the switch stays disabled. No trays: the session's tray host watcher.
    explicit DesktopCloseToTraySettingTile(std::shared_ptr<platform::PreferenceStore> preferences,
                                           std::shared_ptr<platform::TrayAvailability> trays = {},
                                           QWidget* parent = nullptr);

    controls::Switch* toggle() const { return switch_; }

private:
    void store(bool on);
    void followTray(bool available);

    std::shared_ptr<platform::PreferenceStore> preferences_;
    std::shared_ptr<platform::TrayAvailability> trays_;
    cards::ElidedLabel* subtitle_;
    controls::Switch* switch_;
};

}  // namespace quillory::settings

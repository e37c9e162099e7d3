#pragma once
// The about page's update tile: checks for a newer release by hand, shows
// the available release in its subtitle, and takes the update dot away when
// it first appears on screen.

#include "shared/panels/panel_box.h"

#include <QCoroTask>

#include <memory>

class QLabel;
class QProgressBar;

namespace quillory::app {
class AppToastService;
class AppUrlLauncher;
}  // namespace quillory::app

namespace quillory::settings {

class AppUpdateInstaller;
class AppUpdateNotifier;
class SettingsUpdateService;
struct AppUpdateState;

// Drawn like the other about rows.
class AboutUpdateTile final : public panels::PanelBox {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<SettingsUpdateService> updateService;
        std::shared_ptr<const app::AppToastService> toasts;
        std::shared_ptr<const app::AppUrlLauncher> urlLauncher;
        // Null where no installer can run: the dialog offers the link only.
        std::shared_ptr<AppUpdateInstaller> installer;
    };

    // notifier must outlive the tile.
    AboutUpdateTile(QString installedVersion, Services services, AppUpdateNotifier& notifier,
                    QWidget* parent = nullptr);
    ~AboutUpdateTile() override;

    bool isBusy() const { return busy_; }
    QString subtitle() const;

    // The manual check; ignored while one runs.
    QCoro::Task<void> checkNow();

protected:
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setBusy(bool busy);
    void refresh();

    QString installedVersion_;
    Services services_;
    AppUpdateNotifier& notifier_;
    QLabel* subtitle_ = nullptr;
    QLabel* chevron_ = nullptr;
    QProgressBar* spinner_ = nullptr;
    bool busy_ = false;
    bool seenMarked_ = false;
};

}  // namespace quillory::settings

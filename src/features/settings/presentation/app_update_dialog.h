#pragma once
// The dialog that offers a newer release: close, install now (only with an
// installer that takes the link and an announced SHA-256) or open the
// download link. Opened after the start-up check and by the about page's
// update tile.
//
//     co_await showAppUpdateDialog(window, release, urlLauncher, installer);

#include "features/settings/domain/settings_update_info.h"

#include <QCoroTask>
#include <QDialog>

#include <memory>

class QUrl;

namespace quillory::app {
class AppUrlLauncher;
}

namespace quillory::settings {

class AppUpdateInstaller;

class AppUpdateDialog final : public QDialog {
    Q_OBJECT

public:
    // The dialog's results.
    enum Choice { Closed = 0, InstallNow = 1, OpenDownload = 2 };

    AppUpdateDialog(const SettingsUpdateInfo& release, bool offersInstall, QWidget* parent = nullptr);

    // Whether "install now" belongs in the dialog for this release.
    static bool offersInstall(const SettingsUpdateInfo& release, const AppUpdateInstaller* installer);
};

// Shows the dialog and returns once it has closed; the action chosen in it
// (a download, opening the link) may still be running then. installer is
// null on platforms that cannot run an installer.
QCoro::Task<void> showAppUpdateDialog(QWidget* parent, SettingsUpdateInfo release,
                                      std::shared_ptr<const app::AppUrlLauncher> urlLauncher,
                                      std::shared_ptr<AppUpdateInstaller> installer = {});

// Installer files and the Google Play page open in the system; web pages in
// the in-app view.
bool releaseLinkOpensExternally(const QUrl& url);

// Installer files go to the system, web pages to the in-app view; false when
// the link does not parse, is not https or was not opened.
QCoro::Task<bool> openReleaseDownloadLink(QString url, const app::AppUrlLauncher& urlLauncher);

}  // namespace quillory::settings

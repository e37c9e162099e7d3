#pragma once
// Downloading and handing over a release installer behind a progress
// dialog; a failure replaces it with a dialog that tells a damaged download
// apart from every other failure.

#include "features/settings/domain/settings_update_info.h"

#include <QCoroTask>
#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;

namespace quillory::settings {

class AppUpdateInstaller;

// Cannot be dismissed and has no actions; closed by the installation.
class AppUpdateProgressDialog final : public QDialog {
    Q_OBJECT

public:
    explicit AppUpdateProgressDialog(QWidget* parent = nullptr);

    // 0 or less: indeterminate.
    void setProgress(double fraction);
    double progress() const { return progress_; }
    QString percentText() const;

    // The share as a whole percentage within 0..100, e.g. "46%" for 0.456.
    static QString percentTextOf(double fraction);

    // The only way it closes.
    void finish();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QProgressBar* bar_ = nullptr;
    QLabel* percent_ = nullptr;
    double progress_ = 0.0;
    bool closing_ = false;
};

// Downloads, verifies and starts the release's installer. On success the
// application ends inside; a failure shows the failure dialog (unless
// context has left the screen) and returns when it has closed.
QCoro::Task<void> downloadAndInstallRelease(QWidget* context, SettingsUpdateInfo release,
                                            std::shared_ptr<AppUpdateInstaller> installer);

}  // namespace quillory::settings

/*
 * Downloads a release's installer behind a modal progress dialog and then starts it. The installer
 * reports fractions that move the bar, and the dialog is closed before the file is handed over. An
 * exception from either step leads to the failure dialog, provided the widget it started from is
 * still visible. Windows can be destroyed during the awaits, so they are held through guarded
 * pointers.
 */
#include "features/settings/presentation/app_update_installation.h"

#include "features/settings/domain/app_update_installer.h"
#include "l10n/app_localizations.h"

#include <QCloseEvent>
#include <QCoroSignal>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillory::settings {

namespace {

// The bar counts in whole numbers, so a fraction is scaled to this range: 0.456 becomes 456 of
// 1000, finer than the percentage label.
constexpr int kProgressSteps = 1000;
constexpr int kProgressWidth = 320;

// The failure dialog: a damaged download is told apart from the rest.
QCoro::Task<void> showFailure(QWidget* context, bool checksum) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QPointer<QDialog> dialog(new QDialog(context));
    dialog->setObjectName(QStringLiteral("app-update-failure-dialog"));
    dialog->setWindowTitle(texts.settingsUpdateFailedTitle());
    auto* layout = new QVBoxLayout(dialog);
    auto* title = new QLabel(texts.settingsUpdateFailedTitle(), dialog);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    auto* message =
        new QLabel(checksum ? texts.settingsUpdateChecksumFailed() : texts.settingsUpdateDownloadFailed(), dialog);
    message->setObjectName(QStringLiteral("app-update-failure-message"));
    message->setWordWrap(true);
    layout->addWidget(message);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* close = new QPushButton(texts.settingsUpdateCloseAction(), dialog);
    close->setObjectName(QStringLiteral("app-update-failure-close"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(close);
    layout->addLayout(row);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    // The dialog is a child of context and may have been destroyed with it during the wait.
    if (dialog) {
        dialog->deleteLater();
    }
}

}  // namespace

AppUpdateProgressDialog::AppUpdateProgressDialog(QWidget* parent) : QDialog(parent) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    setObjectName(QStringLiteral("app-update-progress-dialog"));
    setWindowTitle(texts.settingsUpdateInstallingTitle());
    // Removes the title bar's button only; Escape and other close requests are refused in
    // keyPressEvent and closeEvent.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(texts.settingsUpdateInstallingTitle(), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("app-update-progress-bar"));
    bar_->setTextVisible(false);
    bar_->setFixedWidth(kProgressWidth);
    layout->addWidget(bar_);
    percent_ = new QLabel(this);
    percent_->setObjectName(QStringLiteral("app-update-progress-percent"));
    layout->addWidget(percent_);
    // Starts as a busy bar with the label "0%", until the first fraction above zero arrives.
    setProgress(0.0);
}

// Clamps before rounding: 0.456 gives 45.6 and then "46%", while 1.2 gives "100%" and -1 gives
// "0%".
QString AppUpdateProgressDialog::percentTextOf(double fraction) {
    const double percent = std::clamp(fraction * 100.0, 0.0, 100.0);
    return QString::number(static_cast<int>(std::lround(percent))) + u'%';
}

QString AppUpdateProgressDialog::percentText() const { return percent_->text(); }

// progress_ keeps the fraction as reported, unclamped; the clamping applies to the bar and the
// label.
void AppUpdateProgressDialog::setProgress(double fraction) {
    progress_ = fraction;
    if (fraction <= 0.0) {
        // An empty range is how QProgressBar shows a busy indicator.
        bar_->setRange(0, 0);
    } else {
        // The range has to be set before the value: after the busy state it is still 0 to 0, and
        // QProgressBar ignores a value outside its range.
        bar_->setRange(0, kProgressSteps);
        bar_->setValue(static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * kProgressSteps)));
    }
    percent_->setText(percentTextOf(fraction));
}

void AppUpdateProgressDialog::finish() {
    // Set before done(), so that a close event arising from it is let through by closeEvent.
    closing_ = true;
    done(QDialog::Accepted);
}

void AppUpdateProgressDialog::keyPressEvent(QKeyEvent* event) {
    // Escape would reject the dialog while the download goes on.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AppUpdateProgressDialog::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

QCoro::Task<void> downloadAndInstallRelease(QWidget* context, SettingsUpdateInfo release,
                                            std::shared_ptr<AppUpdateInstaller> installer) {
    QPointer<QWidget> screen(context);
    QPointer<AppUpdateProgressDialog> progress(new AppUpdateProgressDialog(context));
    progress->setWindowModality(Qt::WindowModal);
    progress->open();
    // Runs on success and again if install() throws afterwards. The second call finds the dialog
    // hidden or gone, so finish() is not repeated, and a repeated deleteLater does no harm.
    const auto closeProgress = [&progress] {
        if (progress && progress->isVisible()) {
            progress->finish();
        }
        if (progress) {
            progress->deleteLater();
        }
    };

    bool checksum = false;
    try {
        // Holds its own guarded pointer, so a report that comes after the dialog has been
        // destroyed does nothing.
        AppUpdateInstaller::Progress report = [progress](double fraction) {
            if (progress) progress->setProgress(fraction);
        };
        QCoro::Task<QString> downloading = installer->download(release.downloadUrl, release.sha256, report);
        const QString file = co_await downloading;
        closeProgress();
        QCoro::Task<void> installing = installer->install(file);
        co_await installing;
        co_return;
    } catch (const UpdateInstallerError& error) {
        // Only noted here, because C++ does not allow co_await inside a catch handler; the failure
        // dialog is shown after the try block.
        checksum = error.kind() == UpdateInstallerError::Kind::Checksum;
    } catch (const std::exception&) {
    }
    closeProgress();
    // Reached only after an exception, since success returns above. With the starting widget
    // destroyed or hidden, the failure goes unreported.
    if (!screen || !screen->isVisible()) {
        co_return;
    }
    QCoro::Task<void> failure = showFailure(screen, checksum);
    co_await failure;
}

}  // namespace quillory::settings

#include "moc_app_update_installation.cpp"

/*
 * Offers a release in a window-modal dialog and then carries out the choice made in it. Each
 * button ends the dialog with a Choice as its result code; the waiting coroutine reads that code
 * from finished and starts the installer download or opens the link, without awaiting either.
 * Links pass one gate that lets only https through, then go to the system or to the in-app view
 * depending on what they point at.
 */
#include "features/settings/presentation/app_update_dialog.h"

#include "features/settings/data/verified_installer_download.h"

#include "shell/app_url_launcher.h"
#include "features/settings/domain/app_update_installer.h"
#include "features/settings/data/quillory_settings_update_service.h"
#include "features/settings/presentation/app_update_installation.h"
#include "l10n/app_localizations.h"
#include "core/text.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace quillory::settings {

namespace {

constexpr int kContentMaxWidth = 420;

// The choice travels as the dialog's result: done(choice) closes it and emits finished(choice),
// which showAppUpdateDialog compares with the enum. A primary button is the one Enter presses.
QPushButton* addChoiceButton(QHBoxLayout* row, QDialog* dialog, const QString& name, const QString& label, int choice,
                       bool primary) {
    auto* button = new QPushButton(label, dialog);
    button->setObjectName(name);
    button->setDefault(primary);
    row->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, choice] { dialog->done(choice); });
    return button;
}

// Nobody awaits this task, so it takes its arguments by value: the coroutine frame then keeps the
// launcher alive while openReleaseDownloadLink works through a plain reference to it. The bool
// result is dropped, and a failure ends here.
QCoro::Task<void> openQuietly(std::shared_ptr<const app::AppUrlLauncher> urlLauncher, QString url) {
    // The dialog has gone; nothing is left to tell the author.
    try {
        QCoro::Task<bool> opening = openReleaseDownloadLink(url, *urlLauncher);
        co_await opening;
    } catch (const std::exception&) {
    }
}

}  // namespace

// The null check comes first because the last condition calls the installer. A checksum that
// normalizes to an empty string counts as none, so such a release can still offer its link but not
// the install button.
bool AppUpdateDialog::offersInstall(const SettingsUpdateInfo& release, const AppUpdateInstaller* installer) {
    // Only an announced SHA-256 proper lets a file run without the browser.
    return installer != nullptr && !text::isBlank(release.downloadUrl) &&
           !VerifiedInstallerDownload::normalizedSha256(release.sha256).isEmpty() &&
           installer->supportsSilentUpdate(release.downloadUrl);
}

AppUpdateDialog::AppUpdateDialog(const SettingsUpdateInfo& release, bool offersInstall, QWidget* parent)
    : QDialog(parent) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    setObjectName(QStringLiteral("app-update-dialog"));
    setWindowTitle(texts.settingsUpdateAvailableTitle() + QStringLiteral(" · v") + release.version);

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("app-update-title"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);

    // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    auto* description = new QLabel(texts.settingsUpdateAvailableDescription(), content);
    description->setObjectName(QStringLiteral("app-update-description"));
    description->setWordWrap(true);
    contentLayout->addWidget(description);
    if (!text::isBlank(release.changelog)) {
        contentLayout->addSpacing(16);
        auto* changelog = new QLabel(content);
        changelog->setObjectName(QStringLiteral("app-update-changelog"));
        // Shows the text literally. QLabel's default format would detect markup in the changelog
        // and render it as rich text.
        changelog->setTextFormat(Qt::PlainText);
        changelog->setText(release.changelog);
        changelog->setWordWrap(true);
        changelog->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        contentLayout->addWidget(changelog);
    }
    // Takes up spare height, so a short text stays at the top of the resizable scroll area.
    contentLayout->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->setMaximumWidth(kContentMaxWidth);
    content->setMaximumWidth(kContentMaxWidth);
    layout->addWidget(scroll);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    // Closed is 0, the same value as QDialog::Rejected, so Escape and the window's close button
    // give the same result as this button.
    addChoiceButton(actions, this, QStringLiteral("app-update-close"), texts.settingsUpdateCloseAction(), Closed, false);
    if (offersInstall) {
        addChoiceButton(actions, this, QStringLiteral("app-update-install"), texts.settingsUpdateInstallNow(), InstallNow,
                  true);
    }
    // At most one button is primary: install when it is offered, otherwise the download. A release
    // with a blank link and no install offer leaves only the close button.
    if (!text::isBlank(release.downloadUrl)) {
        addChoiceButton(actions, this, QStringLiteral("app-update-open-download"), texts.settingsUpdateOpenDownload(),
                  OpenDownload, !offersInstall);
    }
    layout->addLayout(actions);
}

// The release and both shared pointers are copies held in the coroutine frame, so they stay valid
// while the dialog is open, whatever the caller does meanwhile.
QCoro::Task<void> showAppUpdateDialog(QWidget* parent, SettingsUpdateInfo release,
                                      std::shared_ptr<const app::AppUrlLauncher> urlLauncher,
                                      std::shared_ptr<AppUpdateInstaller> installer) {
    QPointer<QWidget> context(parent);
    // The parent owns the dialog and may destroy it during the wait, hence the guarded pointer and
    // the check before deleteLater.
    QPointer<AppUpdateDialog> dialog(
        new AppUpdateDialog(release, AppUpdateDialog::offersInstall(release, installer.get()), parent));
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const int choice = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog) {
        dialog->deleteLater();
    }
    // The chosen action outlives the dialog; it is started, not awaited.
    if (choice == AppUpdateDialog::InstallNow && installer) {
        downloadAndInstallRelease(context, release, installer);
    } else if (choice == AppUpdateDialog::OpenDownload && urlLauncher) {
        openQuietly(urlLauncher, release.downloadUrl);
    }
}

// Looks at the path alone and in lower case, so "/files/Setup.EXE?v=2" is compared as
// "/files/setup.exe" and matches. The store page is compared as a whole URL instead, so a
// different query there does not match.
bool releaseLinkOpensExternally(const QUrl& url) {
    static const QLatin1String kInstallerEndings[] = {
        QLatin1String(".apk"), QLatin1String(".exe"),  QLatin1String(".dmg"),
        QLatin1String(".msi"), QLatin1String(".msix"), QLatin1String(".appimage")};
    const QString path = url.path().toLower();
    for (const QLatin1String ending : kInstallerEndings) {
        if (path.endsWith(ending)) {
            return true;
        }
    }
    return url == QUrl(QString::fromLatin1(QuillorySettingsUpdateService::kGooglePlayStoreUrl));
}

// The launcher is held by reference across the awaits, so the caller has to keep it alive until
// the task ends; openQuietly does so with its shared pointer.
QCoro::Task<bool> openReleaseDownloadLink(QString url, const app::AppUrlLauncher& urlLauncher) {
    const QString link = text::trimmed(url);
    const std::optional<QUrl> parsed = app::AppUrlLauncher::parseLink(link);
    // Only https reaches the system: a "file:" or custom-scheme link from
    // the server could start anything.
    if (!parsed || parsed->scheme().toLower() != QLatin1String("https")) {
        co_return false;
    }
    if (releaseLinkOpensExternally(*parsed)) {
        QCoro::Task<bool> opening = urlLauncher.launchExternal(link);
        co_return co_await opening;
    }
    QCoro::Task<bool> opening = urlLauncher.launchInAppBrowserView(link);
    co_return co_await opening;
}

}  // namespace quillory::settings

#include "moc_app_update_dialog.cpp"

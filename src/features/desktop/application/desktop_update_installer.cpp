#include "features/desktop/application/desktop_update_installer.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/sha256_digest.h"
#include "core/single_shot_timer.h"
#include "core/thread_pool_future.h"
#include "core/timer_delay.h"
#include "core/uncaught_failure.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/settings/data/verified_installer_download.h"
#include "platform/system/installer_launcher.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillory::desktop {
namespace {

const QString kDesktopUpdateFlow = QStringLiteral("update");
constexpr qint64 kDesktopUpdateHashChunk = 1024 * 1024;

// Empty when the file cannot be read.
QString desktopUpdateSha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    Sha256Digest digest;
    QByteArray chunk(kDesktopUpdateHashChunk, Qt::Uninitialized);
    for (qint64 read = file.read(chunk.data(), chunk.size()); read != 0;
         read = file.read(chunk.data(), chunk.size())) {
        if (read < 0) {
            return {};
        }
        digest.addData(QByteArrayView(chunk.constData(), read));
    }
    return digest.resultHex();
}

}  // namespace

QString desktopUpdateFailureName(DesktopUpdateFailure kind) {
    switch (kind) {
    case DesktopUpdateFailure::Download:
        return QStringLiteral("download");
    case DesktopUpdateFailure::Checksum:
        return QStringLiteral("checksum");
    case DesktopUpdateFailure::Launch:
        return QStringLiteral("launch");
    }
    return QStringLiteral("download");
}

DesktopUpdateException::DesktopUpdateException(DesktopUpdateFailure kind, QString message)
    : UpdateInstallerError(kind, std::move(message)) {}

QString DesktopUpdateException::toString() const {
    return QStringLiteral("DesktopUpdateException(DesktopUpdateFailure.%1): %2")
        .arg(desktopUpdateFailureName(kind()), message());
}

QCoro::Task<bool> saveEveryOpenWork(std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> editors) {
    if (!editors) co_return true;
    const QStringList workIds = editors->openWorkIds();
    for (const QString& workId : workIds) {
        QCoro::Task<void> saving =
            editors->waitForQuiescence(workId, cloud_backup::CloudBackupEditorRegistry::EditorVisit::unsavedOnly);
        co_await saving;
        if (editors->saveStatus(workId) != cloud_backup::CloudBackupEditorSaveStatus::clean) co_return false;
    }
    co_return true;
}

QStringList DesktopUpdateInstaller::installerArguments() {
    return {QStringLiteral("/SILENT"),         QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/NORESTART"),
            QStringLiteral("/NOCANCEL"),       QStringLiteral("/CLOSEAPPLICATIONS"),
            QStringLiteral("/RESTARTAPPLICATIONS")};
}

DesktopUpdateInstaller::DesktopUpdateInstaller(DesktopUpdateEnvironment environment)
    : downloads_(std::make_unique<settings::VerifiedInstallerDownload>(
          environment.folder.isEmpty() ? QDir::tempPath() : environment.folder,
          environment.clock ? *environment.clock : SystemClock::instance())),
      launcher_(environment.launcher ? std::move(environment.launcher)
                                     : std::make_shared<platform::SystemInstallerLauncher>()),
      timers_(environment.timers ? std::move(environment.timers) : std::make_shared<QtSingleShotTimer>()),
      appExit_(environment.appExit ? std::move(environment.appExit) : AppExit([](int code) {
          QCoreApplication::exit(code);
      })),
      beforeExit_(std::move(environment.beforeExit)),
      editors_(std::move(environment.editors)),
      logFlow_(std::move(environment.logFlow)) {
    if (environment.transferTimeout) {
        downloads_->setTransferTimeout(*environment.transferTimeout);
    }
}

DesktopUpdateInstaller::~DesktopUpdateInstaller() = default;

void DesktopUpdateInstaller::logFlow(const QString& message) const {
    if (logFlow_) logFlow_(kDesktopUpdateFlow, message);
}

void DesktopUpdateInstaller::setSaveBarrier(SaveBarrier barrier) {
    saveBarrier_ = std::move(barrier);
}

void DesktopUpdateInstaller::setQuit(Quit quit) {
    quit_ = std::move(quit);
}

bool DesktopUpdateInstaller::supportsSilentUpdate(const QString& downloadUrl) const {
    return launcher_->runsInstallersSilently() &&
           settings::VerifiedInstallerDownload::supportsSilentUpdate(downloadUrl);
}

QCoro::Task<QString> DesktopUpdateInstaller::download(QString downloadUrl, QString expectedSha256,
                                                     Progress progress) {
    logFlow(QStringLiteral("download start "));
    QString file;
    try {
        QCoro::Task<QString> downloading = downloads_->download(downloadUrl, expectedSha256, std::move(progress));
        file = co_await downloading;
    } catch (const settings::UpdateInstallerError& error) {
        throw DesktopUpdateException(error.kind(), error.message());
    }
    verifiedDigests_.insert(file, settings::VerifiedInstallerDownload::normalizedSha256(expectedSha256));
    logFlow(QStringLiteral("download done bytes=%1").arg(QFileInfo(file).size()));
    co_return file;
}

QCoro::Task<void> DesktopUpdateInstaller::install(QString installerFile) {
    QCoro::Task<void> installing = install(installerFile, verifiedDigests_.value(installerFile));
    co_await installing;
}

QCoro::Task<void> DesktopUpdateInstaller::install(QString installerFile, QString expectedSha256) {
    if (!QFileInfo(installerFile).isFile()) {
        throw DesktopUpdateException(DesktopUpdateFailure::Launch, QStringLiteral("installer missing: ") + installerFile);
    }
    const QString expected = settings::VerifiedInstallerDownload::normalizedSha256(expectedSha256);
    if (expected.isEmpty()) {
        throw DesktopUpdateException(DesktopUpdateFailure::Checksum, QStringLiteral("sha256 missing"));
    }

    // Unsaved text must not be lost to the installer closing the window.
    {
        bool saved = false;
        QString reason = QStringLiteral("open work was not saved");
        try {
            QCoro::Task<bool> barrier = saveBarrier_ ? saveBarrier_() : saveEveryOpenWork(editors_);
            saved = co_await barrier;
        } catch (...) {
            reason = describeException(std::current_exception()).text;
        }
        if (!saved) {
            throw DesktopUpdateException(DesktopUpdateFailure::Launch, QStringLiteral("save barrier failed: ") + reason);
        }
    }

    // The file may have changed on disk since it was verified. Hashed off the
    // event loop: a large installer would hold the window for a moment.
    QFuture<QString> hashing =
        runOnThreadPool<QString>([installerFile] { return desktopUpdateSha256Of(installerFile); });
    const QString actual = co_await hashing;
    if (actual.isEmpty()) {
        throw DesktopUpdateException(DesktopUpdateFailure::Launch, QStringLiteral("installer missing: ") + installerFile);
    }
    if (actual != expected) {
        verifiedDigests_.remove(installerFile);
        QFile::remove(installerFile);
        throw DesktopUpdateException(DesktopUpdateFailure::Checksum,
                                     QStringLiteral("sha256 mismatch: expected %1, got %2").arg(expected, actual));
    }
    if (const std::optional<QString> failure = launcher_->startDetached(installerFile, installerArguments())) {
        throw DesktopUpdateException(DesktopUpdateFailure::Launch, QStringLiteral("process start failed: ") + *failure);
    }
    logFlow(QStringLiteral("installer started"));

    // The installer runs now, so the exit follows whatever the flush does.
    const std::shared_ptr<SingleShotTimer> timers = timers_;
    const AppExit appExit = appExit_;
    const Quit quit = quit_;
    if (beforeExit_) {
        try {
            beforeExit_();
        } catch (...) {
            reportUncaughtFailure(std::current_exception(), QStringLiteral("desktop-update-exit"));
        }
    }
    co_await delayFor(*timers, kExitDelay);
    if (quit) {
        quit();
    } else {
        appExit(0);
    }
}

}  // namespace quillory::desktop

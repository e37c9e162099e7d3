#pragma once
// The desktop hand-off to a new release: the verified installer download,
// then the save of every open work, the installer started silently and
// detached, and the application's orderly quit. Where the system cannot run
// the installer unattended it accepts no link, so the update dialog offers
// the download page instead.
//
//     DesktopUpdateInstaller installer({.editors = editorRegistry});
//     installer.setSaveBarrier(flushOpenEditors);   // the shell's, when it is up
//     installer.setQuit(quitThroughTheShell);
//     const QString file = co_await installer.download(url, sha256, progress);
//     co_await installer.install(file);  // returns only by failing

#include "features/settings/domain/app_update_installer.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillory {
class Clock;
class SingleShotTimer;
}  // namespace quillory

namespace quillory::cloud_backup {
class CloudBackupEditorRegistry;
}
namespace quillory::platform {
class InstallerLauncher;
}
namespace quillory::settings {
class VerifiedInstallerDownload;
}

namespace quillory::desktop {

using DesktopUpdateFailure = settings::UpdateInstallerError::Kind;

// "download", "checksum" or "launch".
QString desktopUpdateFailureName(DesktopUpdateFailure kind);

class DesktopUpdateException final : public settings::UpdateInstallerError {
public:
    DesktopUpdateException(DesktopUpdateFailure kind, QString message);

    // "DesktopUpdateException(DesktopUpdateFailure.<kind>): <message>".
    QString toString() const;
};

// Ends the application with an exit code.
using AppExit = std::function<void(int code)>;

// Every open work's editors flushed through the registry; false when one of
// them is not clean afterwards. No registry: nothing is open.
QCoro::Task<bool> saveEveryOpenWork(std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> editors);

// What the installer uses of the system; an empty member takes the real one.
struct DesktopUpdateEnvironment {
    QString folder;                                         // the temporary folder
    const Clock* clock = nullptr;                           // the system clock
    std::shared_ptr<platform::InstallerLauncher> launcher;  // the system's
    std::shared_ptr<SingleShotTimer> timers;                // Qt timers
    // The quit without the shell: the host's loop ends and the engine shuts
    // down (QCoreApplication::exit).
    AppExit appExit;
    // The save step without the shell.
    std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> editors;
    // Flushes what must reach the disk before the exit (the preference file,
    // the database queue).
    std::function<void()> beforeExit;
    std::optional<std::chrono::milliseconds> transferTimeout;
    // Writes a flow line of the update (tag, message) to the diagnostics log; empty: none.
    std::function<void(const QString& tag, const QString& message)> logFlow;
};

class DesktopUpdateInstaller final : public settings::AppUpdateInstaller {
public:
    // Answers whether every open work was saved.
    using SaveBarrier = std::function<QCoro::Task<bool>()>;
    // Ends the application once the installer runs.
    using Quit = std::function<void()>;

    static constexpr std::chrono::milliseconds kExitDelay{600};
    // The installer's switches, in the order it is given them.
    static QStringList installerArguments();

    explicit DesktopUpdateInstaller(DesktopUpdateEnvironment environment = {});
    ~DesktopUpdateInstaller() override;

    // Empty: the editors' registry is flushed.
    void setSaveBarrier(SaveBarrier barrier);
    // Empty: the environment's exit with code 0.
    void setQuit(Quit quit);

    // False where the system cannot run the installer unattended.
    bool supportsSilentUpdate(const QString& downloadUrl) const override;
    // Remembers the digest of the file it answers, for install.
    QCoro::Task<QString> download(QString downloadUrl, QString expectedSha256, Progress progress) override;
    // A file this installer downloaded, checked against its remembered digest.
    QCoro::Task<void> install(QString installerFile) override;
    // The file is hashed again just before the start and refused when it
    // changed; a failing save barrier starts nothing and keeps the file.
    QCoro::Task<void> install(QString installerFile, QString expectedSha256);

private:
    void logFlow(const QString& message) const;

    std::unique_ptr<settings::VerifiedInstallerDownload> downloads_;
    std::shared_ptr<platform::InstallerLauncher> launcher_;
    std::shared_ptr<SingleShotTimer> timers_;
    AppExit appExit_;
    std::function<void()> beforeExit_;
    std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> editors_;
    std::function<void(const QString& tag, const QString& message)> logFlow_;
    SaveBarrier saveBarrier_;
    Quit quit_;
    QHash<QString, QString> verifiedDigests_;  // file -> its SHA-256
};

}  // namespace quillory::desktop

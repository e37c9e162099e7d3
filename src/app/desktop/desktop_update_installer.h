#pragma once
// The desktop hand-off to a new release: the verified installer download,
// then the save of every open work, the installer started silently and
// detached, and the application's exit. Not registered where the installer
// cannot run; the update dialog then offers the download page instead.
//
//     DesktopUpdateInstaller installer({.beforeExit = flushStores});
//     installer.setSaveBarrier(flushOpenEditors);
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

namespace quillory::settings {
class VerifiedInstallerDownload;
}

namespace quillory::app {

using DesktopUpdateFailure = settings::UpdateInstallerError::Kind;

// "download", "checksum" or "launch".
QString desktopUpdateFailureName(DesktopUpdateFailure kind);

class DesktopUpdateException final : public settings::UpdateInstallerError {
public:
    DesktopUpdateException(DesktopUpdateFailure kind, QString message);

    // "DesktopUpdateException(DesktopUpdateFailure.<kind>): <message>".
    QString toString() const;
};

class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;
    // Starts the program detached from this process; the reason when it
    // could not be started.
    virtual std::optional<QString> startDetached(const QString& program, const QStringList& arguments) = 0;
};

class QProcessInstallerLauncher final : public InstallerLauncher {
public:
    std::optional<QString> startDetached(const QString& program, const QStringList& arguments) override;
};

// Ends the application with an exit code.
using AppExit = std::function<void(int code)>;

// What the installer uses of the system; an empty member takes the real one.
struct DesktopUpdateEnvironment {
    QString folder;                              // the temporary folder
    const Clock* clock = nullptr;                // the system clock
    std::shared_ptr<InstallerLauncher> launcher;  // QProcess
    std::shared_ptr<SingleShotTimer> timers;     // Qt timers
    AppExit appExit;                             // QCoreApplication::exit
    // Flushes what must reach the disk before the exit (the preference file,
    // the database queue).
    std::function<void()> beforeExit;
    std::optional<std::chrono::milliseconds> transferTimeout;
};

class DesktopUpdateInstaller final : public settings::AppUpdateInstaller {
public:
    // Answers whether every open work was saved.
    using SaveBarrier = std::function<QCoro::Task<bool>()>;

    static constexpr std::chrono::milliseconds kExitDelay{600};
    // The installer's switches, in the order it is given them.
    static QStringList installerArguments();

    explicit DesktopUpdateInstaller(DesktopUpdateEnvironment environment = {});
    ~DesktopUpdateInstaller() override;

    void setSaveBarrier(SaveBarrier barrier);

    bool supportsSilentUpdate(const QString& downloadUrl) const override;
    // Remembers the digest of the file it answers, for install.
    QCoro::Task<QString> download(QString downloadUrl, QString expectedSha256, Progress progress) override;
    // A file this installer downloaded, checked against its remembered digest.
    QCoro::Task<void> install(QString installerFile) override;
    // The file is hashed again just before the start and refused when it
    // changed; a failing save barrier starts nothing and keeps the file.
    QCoro::Task<void> install(QString installerFile, QString expectedSha256);

private:
    std::unique_ptr<settings::VerifiedInstallerDownload> downloads_;
    std::shared_ptr<InstallerLauncher> launcher_;
    std::shared_ptr<SingleShotTimer> timers_;
    AppExit appExit_;
    std::function<void()> beforeExit_;
    SaveBarrier saveBarrier_;
    QHash<QString, QString> verifiedDigests_;  // file -> its SHA-256
};

}  // namespace quillory::app

/*
 * Decides at compile time whether installers can run unattended, and starts one as a process of
 * its own through QProcess.
 */
#include "platform/system/installer_launcher.h"

#include <QProcess>

namespace quillory::platform {

bool SystemInstallerLauncher::runsInstallersSilently() const {
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

std::optional<QString> SystemInstallerLauncher::startDetached(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Nothing of ours stays attached to the installer.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Nullopt is the success answer: it says the program was started, not that the installation
    // has finished.
    if (process.startDetached()) {
        return std::nullopt;
    }
    return process.errorString();
}

}  // namespace quillory::platform

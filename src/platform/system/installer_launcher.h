#pragma once
// Starting a downloaded release installer. Only a system whose installers
// take silent-install switches can hand an update over; elsewhere the
// author is sent to the download page instead.

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::platform {

class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;
    // Whether this system runs the product's installer unattended.
    virtual bool runsInstallersSilently() const = 0;
    // Starts the program detached from this process; the reason when it
    // could not be started.
    virtual std::optional<QString> startDetached(const QString& program, const QStringList& arguments) = 0;
};

// Through QProcess. Runs installers silently on Windows only.
class SystemInstallerLauncher final : public InstallerLauncher {
public:
    bool runsInstallersSilently() const override;
    std::optional<QString> startDetached(const QString& program, const QStringList& arguments) override;
};

}  // namespace quillory::platform

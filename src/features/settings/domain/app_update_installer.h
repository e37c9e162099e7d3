#pragma once
// The desktop hand-off of a release: download its installer, verify it
// against the SHA-256 the server announced and start it. Only platforms
// that can run the installer have one; the update dialog then offers
// "install now", elsewhere only the download link.

#include "core/app_error.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace quillory::settings {

class UpdateInstallerError : public AppError {
public:
    // download: bad link, status other than 200, transfer or file failure;
    // checksum: the file is not the announced one; launch: not startable.
    enum class Kind { Download, Checksum, Launch };

    UpdateInstallerError(Kind kind, QString message);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

class AppUpdateInstaller {
public:
    // The share of the expected bytes received so far, 0..1.
    using Progress = std::function<void(double fraction)>;

    virtual ~AppUpdateInstaller() = default;

    // Whether this link names an installer this platform can run silently.
    virtual bool supportsSilentUpdate(const QString& downloadUrl) const = 0;
    // The verified installer file; fails with UpdateInstallerError (or the
    // transfer's own error) and leaves no file behind then.
    virtual QCoro::Task<QString> download(QString downloadUrl, QString expectedSha256, Progress progress) = 0;
    // Saves open work, starts the installer and ends the application; it
    // returns only by failing.
    virtual QCoro::Task<void> install(QString installerFile) = 0;
};

}  // namespace quillory::settings

#pragma once
// Streams a release installer into a folder while hashing it, and keeps
// the file only when its SHA-256 equals the announced one. Nothing may
// start an installer that has not passed through here.
//
//     VerifiedInstallerDownload downloads(QDir::tempPath());
//     const QString file = co_await downloads.download(url, sha256, progress);

#include "features/settings/domain/app_update_installer.h"

#include <QCoroTask>
#include <QString>

namespace quillory {
class Clock;
}

namespace quillory::settings {

class VerifiedInstallerDownload {
public:
    // Files are named "quillory-update-<ms since epoch>.exe" in folder.
    VerifiedInstallerDownload(QString folder, const Clock& clock);

    // The link must be http(s) with a host; an empty expected digest is
    // refused (kind checksum), since an unverified file must not run.
    QCoro::Task<QString> download(QString downloadUrl, QString expectedSha256,
                                  AppUpdateInstaller::Progress progress) const;

    // "exe" links, the only installers with a silent mode here.
    static bool supportsSilentUpdate(const QString& downloadUrl);

private:
    QString folder_;
    const Clock& clock_;
};

}  // namespace quillory::settings

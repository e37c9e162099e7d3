#pragma once
// Streams a release installer into a folder while hashing it, and keeps
// the file only when its SHA-256 equals the announced one. Nothing may
// start an installer that has not passed through here.
// The hash runs on a thread of the download's own, which ends before the
// download does.
//
//     VerifiedInstallerDownload downloads(QDir::tempPath());
//     const QString file = co_await downloads.download(url, sha256, progress);

#include "features/settings/domain/app_update_installer.h"

#include <QCoroTask>
#include <QString>

#include <chrono>

class QUrl;

namespace quillory {
class Clock;
}

namespace quillory::settings {

class VerifiedInstallerDownload {
public:
    static constexpr std::chrono::milliseconds kDefaultTransferTimeout{60'000};

    // Files are named "quillory-update-<ms since epoch>.exe" in folder.
    VerifiedInstallerDownload(QString folder, const Clock& clock);

    // How long the transfer may go without a byte before it fails as stalled.
    void setTransferTimeout(std::chrono::milliseconds limit);

    // The link must be https (http only to this machine's loopback) and the
    // digest 64 hex digits; both are checked before anything is sent. The
    // file is created exclusively and removed on every failure.
    QCoro::Task<QString> download(QString downloadUrl, QString expectedSha256,
                                  AppUpdateInstaller::Progress progress) const;

    // "exe" links, the only installers with a silent mode here.
    static bool supportsSilentUpdate(const QString& downloadUrl);
    // The announced digest trimmed and in lower case; empty unless it is
    // 64 hex digits.
    static QString normalizedSha256(const QString& announced);
    // A redirect may only go to a secure endpoint and never from https down.
    static bool redirectStaysSecure(const QUrl& from, const QUrl& to);

private:
    QString folder_;
    const Clock& clock_;
    std::chrono::milliseconds transferTimeout_ = kDefaultTransferTimeout;
};

}  // namespace quillory::settings

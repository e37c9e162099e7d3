#include "features/settings/data/verified_installer_download.h"

#include "core/clock.h"
#include "core/text.h"

#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

namespace quillory::settings {

UpdateInstallerError::UpdateInstallerError(Kind kind, QString message)
    : AppError(kind == Kind::Checksum ? QStringLiteral("update_checksum_mismatch")
               : kind == Kind::Launch ? QStringLiteral("update_launch_failed")
                                      : QStringLiteral("update_download_failed"),
               std::move(message)),
      kind_(kind) {}

VerifiedInstallerDownload::VerifiedInstallerDownload(QString folder, const Clock& clock)
    : folder_(std::move(folder)), clock_(clock) {}

bool VerifiedInstallerDownload::supportsSilentUpdate(const QString& downloadUrl) {
    const QUrl url(downloadUrl);
    return url.isValid() && url.path().toLower().endsWith(QLatin1String(".exe"));
}

QCoro::Task<QString> VerifiedInstallerDownload::download(QString downloadUrl, QString expectedSha256,
                                                        AppUpdateInstaller::Progress progress) const {
    using Kind = UpdateInstallerError::Kind;
    const QUrl url(text::trimmed(downloadUrl), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        throw UpdateInstallerError(Kind::Download, QStringLiteral("invalid update url: ") + downloadUrl);
    }
    const QString expected = text::trimmed(expectedSha256).toLower();
    if (expected.isEmpty()) {
        throw UpdateInstallerError(Kind::Checksum, QStringLiteral("no expected sha256 for ") + downloadUrl);
    }

    const QString path =
        QDir(folder_).filePath(QStringLiteral("quillory-update-%1.exe").arg(clock_.nowMs()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw UpdateInstallerError(Kind::Download, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    }
    QCryptographicHash digest(QCryptographicHash::Sha256);
    qint64 received = 0;
    bool writeFailed = false;

    // Its own client, gone with every way out of this call.
    auto network = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(url);
    request.setRawHeader("user-agent", "Quillory-Updater");
    std::unique_ptr<QNetworkReply> reply(network->get(request));
    QNetworkReply* raw = reply.get();
    const auto statusOf = [raw] { return raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    const auto drain = [&] {
        const QByteArray chunk = raw->readAll();
        if (chunk.isEmpty() || statusOf() != 200 || writeFailed) {
            return;
        }
        if (file.write(chunk) != chunk.size()) {
            writeFailed = true;
            raw->abort();
            return;
        }
        digest.addData(chunk);
        received += chunk.size();
        const qint64 length = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length > 0 && progress) {
            progress(std::min(1.0, static_cast<double>(received) / static_cast<double>(length)));
        }
    };
    QObject::connect(raw, &QNetworkReply::readyRead, raw, drain);
    co_await raw;
    drain();
    QObject::disconnect(raw, &QNetworkReply::readyRead, raw, nullptr);
    file.close();

    const auto fail = [&file](Kind kind, QString message) {
        file.remove();
        return UpdateInstallerError(kind, std::move(message));
    };
    if (writeFailed) {
        throw fail(Kind::Download, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    }
    const int status = statusOf();
    if (status == 0 || (status == 200 && reply->error() != QNetworkReply::NoError)) {
        throw fail(Kind::Download, reply->errorString());
    }
    if (status != 200) {
        throw fail(Kind::Download, QStringLiteral("HTTP %1 for %2").arg(status).arg(downloadUrl));
    }
    const QString computed = QString::fromLatin1(digest.result().toHex());
    if (computed != expected) {
        throw fail(Kind::Checksum, QStringLiteral("sha256 mismatch: expected %1, got %2").arg(expected, computed));
    }
    if (progress) {
        progress(1.0);
    }
    co_return path;
}

}  // namespace quillory::settings

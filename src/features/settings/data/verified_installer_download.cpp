#include "features/settings/data/verified_installer_download.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/secure_endpoint.h"
#include "core/sha256_digest.h"
#include "core/text.h"

#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace quillory::settings {
namespace {

// The reply holds at most this much before the socket waits for us, so a
// large installer never sits in memory.
constexpr qint64 kVerifiedDownloadReplyBuffer = 1024 * 1024;
constexpr qint64 kVerifiedDownloadReadChunk = 64 * 1024;
// Written chunks the hash may lag behind by; the reader waits beyond it.
constexpr qint64 kVerifiedDownloadPendingHash = 8 * 1024 * 1024;

// Hashes the written chunks on its own thread, so the hash costs the
// transfer next to nothing. Destroying it drops what still waits and joins
// the thread, so no way out of the download leaves the thread running.
class VerifiedDownloadHasher {
public:
    VerifiedDownloadHasher() : thread_([this] { run(); }) {}
    ~VerifiedDownloadHasher() { close(true); }
    VerifiedDownloadHasher(const VerifiedDownloadHasher&) = delete;
    VerifiedDownloadHasher& operator=(const VerifiedDownloadHasher&) = delete;

    // Waits while the pending chunks would pass the limit.
    void add(QByteArray chunk) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this, &chunk] {
            return pendingBytes_ == 0 || pendingBytes_ + chunk.size() <= kVerifiedDownloadPendingHash;
        });
        pendingBytes_ += chunk.size();
        pending_.push_back(std::move(chunk));
        changed_.notify_all();
    }

    // Hashes what still waits and ends the thread; throws AppError when the
    // hash failed.
    QString finishHex() {
        close(false);
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        return digest_.resultHex();
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return closed_ || !pending_.empty(); });
            if (pending_.empty()) {
                return;
            }
            while (!pending_.empty()) {
                const QByteArray chunk = std::move(pending_.front());
                pending_.pop_front();
                lock.unlock();
                if (!failure_) {
                    try {
                        digest_.addData(chunk);
                    } catch (...) {
                        failure_ = std::current_exception();
                    }
                }
                lock.lock();
                // Counted until hashed, so the limit covers the chunk in hand.
                pendingBytes_ -= chunk.size();
                changed_.notify_all();
            }
        }
    }

    void close(bool drop) {
        {
            const std::lock_guard lock(mutex_);
            if (drop) {
                pending_.clear();
            }
            closed_ = true;
            changed_.notify_all();
        }
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QByteArray> pending_;
    qint64 pendingBytes_ = 0;
    bool closed_ = false;
    // Only the thread touches these until it is joined.
    Sha256Digest digest_;
    std::exception_ptr failure_;
    std::thread thread_;  // last, so it starts after everything it uses
};

// The client goes with every way out; its replies are cut off from our
// handlers first, since their locals may be gone, and any open transfer is
// dropped. Deleted later because the last signal may still be on the stack.
struct VerifiedDownloadClientCloser {
    void operator()(QNetworkAccessManager* network) const {
        for (QNetworkReply* reply : network->findChildren<QNetworkReply*>()) {
            QObject::disconnect(reply, nullptr, nullptr, nullptr);
            reply->abort();
        }
        // Kept-alive connections close now, not when the client is deleted.
        network->clearConnectionCache();
        network->deleteLater();
    }
};

}  // namespace

UpdateInstallerError::UpdateInstallerError(Kind kind, QString message)
    : AppError(kind == Kind::Checksum ? QStringLiteral("update_checksum_mismatch")
               : kind == Kind::Launch ? QStringLiteral("update_launch_failed")
                                      : QStringLiteral("update_download_failed"),
               std::move(message)),
      kind_(kind) {}

VerifiedInstallerDownload::VerifiedInstallerDownload(QString folder, const Clock& clock)
    : folder_(std::move(folder)), clock_(clock) {}

void VerifiedInstallerDownload::setTransferTimeout(std::chrono::milliseconds limit) {
    transferTimeout_ = limit;
}

bool VerifiedInstallerDownload::supportsSilentUpdate(const QString& downloadUrl) {
    const QUrl url(downloadUrl);
    return url.isValid() && url.path().toLower().endsWith(QLatin1String(".exe"));
}

QString VerifiedInstallerDownload::normalizedSha256(const QString& announced) {
    const QString digest = text::trimmed(announced).toLower();
    const bool hex = std::all_of(digest.cbegin(), digest.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
    return digest.size() == 64 && hex ? digest : QString();
}

bool VerifiedInstallerDownload::redirectStaysSecure(const QUrl& from, const QUrl& to) {
    const QUrl target = from.resolved(to);
    return isSecureEndpoint(target) &&
           (from.scheme() != QLatin1String("https") || target.scheme() == QLatin1String("https"));
}

QCoro::Task<QString> VerifiedInstallerDownload::download(QString downloadUrl, QString expectedSha256,
                                                        AppUpdateInstaller::Progress progress) const {
    using Kind = UpdateInstallerError::Kind;
    const QUrl url(text::trimmed(downloadUrl), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        throw UpdateInstallerError(Kind::Download, QStringLiteral("invalid update url: ") + downloadUrl);
    }
    if (!isSecureEndpoint(url)) {
        throw UpdateInstallerError(Kind::Download, QStringLiteral("insecure update url: ") + downloadUrl);
    }
    const QString expected = normalizedSha256(expectedSha256);
    if (expected.isEmpty()) {
        throw UpdateInstallerError(Kind::Checksum, QStringLiteral("sha256 missing"));
    }

    const QString path = QDir(folder_).filePath(QStringLiteral("quillory-update-%1.exe").arg(clock_.nowMs()));
    QFile file(path);
    bool created = false;
    VerifiedDownloadHasher hasher;
    qint64 received = 0;
    double reported = -1.0;
    QString refusal;  // why we stopped the transfer ourselves

    std::unique_ptr<QNetworkAccessManager, VerifiedDownloadClientCloser> network(new QNetworkAccessManager);
    QNetworkRequest request(url);
    request.setRawHeader("user-agent", "Quillory-Updater");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(transferTimeout_.count()));
    QNetworkReply* raw = network->get(request);
    raw->setReadBufferSize(kVerifiedDownloadReplyBuffer);
    QUrl current = url;

    const auto statusOf = [raw] { return raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    // Queued: an abort finishes the reply at once, which would resume this
    // coroutine inside the reply's own signal.
    const auto refuse = [&refusal, raw](QString why) {
        if (refusal.isEmpty()) {
            refusal = std::move(why);
            QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    };
    const auto createFile = [&] {
        if (created) {
            return true;
        }
        // Exclusive, so a file planted at the name is never written through.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            refuse(QStringLiteral("cannot create %1: %2").arg(path, file.errorString()));
            return false;
        }
        created = true;
        return true;
    };
    const auto drain = [&] {
        if (!raw->isOpen()) {
            return;
        }
        if (!refusal.isEmpty() || statusOf() != 200) {
            raw->readAll();
            return;
        }
        if (!createFile()) {
            return;
        }
        for (QByteArray chunk = raw->read(kVerifiedDownloadReadChunk); !chunk.isEmpty();
             chunk = raw->read(kVerifiedDownloadReadChunk)) {
            if (file.write(chunk) != chunk.size()) {
                refuse(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
                return;
            }
            received += chunk.size();
            hasher.add(std::move(chunk));
        }
        const qint64 length = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length > 0 && progress) {
            const double fraction = std::min(1.0, static_cast<double>(received) / static_cast<double>(length));
            if (fraction > reported) {
                reported = fraction;
                progress(fraction);
            }
        }
    };
    QObject::connect(raw, &QNetworkReply::redirected, raw, [&current, &refuse, raw](const QUrl& target) {
        if (redirectStaysSecure(current, target)) {
            current = current.resolved(target);
            Q_EMIT raw->redirectAllowed();
        } else {
            refuse(QStringLiteral("redirect refused: ") + target.toString());
        }
    });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, drain);
    co_await raw;
    drain();
    QObject::disconnect(raw, nullptr, nullptr, nullptr);
    const bool transferred = refusal.isEmpty() && statusOf() == 200 && raw->error() == QNetworkReply::NoError;
    if (transferred) {
        createFile();  // an empty body still makes a file
    }
    file.close();

    const auto fail = [&file, &created](Kind kind, QString message) {
        if (created) {
            file.remove();
        }
        return UpdateInstallerError(kind, std::move(message));
    };
    if (!refusal.isEmpty()) {
        throw fail(Kind::Download, refusal);
    }
    const QNetworkReply::NetworkError error = raw->error();
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        throw fail(Kind::Download, QStringLiteral("download stalled"));
    }
    const int status = statusOf();
    if (status == 0 || (status == 200 && error != QNetworkReply::NoError)) {
        throw fail(Kind::Download, raw->errorString());
    }
    if (status != 200) {
        throw fail(Kind::Download, QStringLiteral("HTTP %1 for %2").arg(status).arg(downloadUrl));
    }
    if (file.error() != QFileDevice::NoError) {
        throw fail(Kind::Download, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    }
    QString computed;
    try {
        computed = hasher.finishHex();
    } catch (const AppError& hashFailure) {
        throw fail(Kind::Download, hashFailure.message());
    }
    if (computed != expected) {
        throw fail(Kind::Checksum, QStringLiteral("sha256 mismatch: expected %1, got %2").arg(expected, computed));
    }
    if (progress && reported < 1.0) {
        progress(1.0);
    }
    co_return path;
}

}  // namespace quillory::settings

/*
 * Cuts a reply short by aborting it, and notes the reason in a ReplyCutShort that the callbacks
 * and the caller share. The public functions all go through capReply; guardNetworkReply adds a
 * one-shot timer. The flags are for reading once the reply has finished, because an abort
 * otherwise looks like any other failed request.
 */
#include "platform/network/network_reply_guard.h"

#include <QNetworkReply>
#include <QTimer>

namespace quillory::platform {

namespace {

std::shared_ptr<ReplyCutShort> capReply(QNetworkReply* reply, qint64 maxSuccessBytes, qint64 maxRefusalBytes) {
    const auto cutShort = std::make_shared<ReplyCutShort>();
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxSuccessBytes, maxRefusalBytes, cutShort](qint64 received, qint64 total) {
                         if (cutShort->tooLarge) return;
                         // Read at each progress signal, since the status is not known when the
                         // handler is connected. Without a status the value is 0, which takes the
                         // refusal cap.
                         const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                         const bool success = status >= 200 && status <= 299;
                         const qint64 maxBytes = success ? maxSuccessBytes : maxRefusalBytes;
                         // total is -1 while the length is unknown, so then only received counts.
                         // With a cap of 1000, an announced 1001 aborts before the body is in.
                         if (received > maxBytes || total > maxBytes) {
                             // Set before abort(), which can resume the waiting caller at once.
                             cutShort->tooLarge = true;
                             reply->abort();
                         }
                     });
    return cutShort;
}

}  // namespace

std::shared_ptr<const ReplyCutShort> capNetworkReply(QNetworkReply* reply, qint64 maxBytes) {
    return capReply(reply, maxBytes, maxBytes);
}

std::shared_ptr<const ReplyCutShort> capNetworkReply(QNetworkReply* reply, qint64 maxSuccessBytes,
                                                     qint64 maxRefusalBytes) {
    return capReply(reply, maxSuccessBytes, maxRefusalBytes);
}

std::shared_ptr<const ReplyCutShort> guardNetworkReply(QNetworkReply* reply, std::chrono::milliseconds limit,
                                                       qint64 maxBytes) {
    const std::shared_ptr<ReplyCutShort> cutShort = capReply(reply, maxBytes, maxBytes);
    // A silent server would otherwise leave the caller waiting for ever.
    QTimer::singleShot(limit, reply, [reply, cutShort] {
        // The reply is the timer's context object, so this does not run once the reply is
        // destroyed.
        if (reply->isFinished()) return;
        cutShort->timedOut = true;
        reply->abort();
    });
    return cutShort;
}

}  // namespace quillory::platform

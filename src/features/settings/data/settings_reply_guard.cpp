/*
 * Arms a single-shot timer and a progress handler on a reply, both writing to one shared record
 * that the caller reads once the reply has ended.
 */
#include "features/settings/data/settings_reply_guard.h"

#include <QNetworkReply>
#include <QTimer>

namespace quillory::settings {

void SettingsReplyRelease::operator()(QNetworkReply* reply) const { reply->deleteLater(); }

std::shared_ptr<const SettingsReplyCutShort> guardSettingsReply(QNetworkReply* reply, std::chrono::milliseconds limit,
                                                                qint64 maxBytes) {
    const auto cutShort = std::make_shared<SettingsReplyCutShort>();
    // A silent server would otherwise leave the caller waiting for ever.
    QTimer::singleShot(limit, reply, [reply, cutShort] {
        if (reply->isFinished()) return;
        // Set before the abort, which finishes the reply at once: a resumed caller must already
        // see the flag.
        cutShort->timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBytes, cutShort](qint64 received, qint64 total) {
                         // total is -1 while the length is unknown; received alone carries the
                         // check then.
                         if (received > maxBytes || total > maxBytes) {
                             cutShort->tooLarge = true;
                             reply->abort();
                         }
                     });
    return cutShort;
}

}  // namespace quillory::settings

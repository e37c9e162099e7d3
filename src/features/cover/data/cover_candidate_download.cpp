/*
 * Returns a candidate's image bytes, taken from the candidate itself when it has them and
 * otherwise downloaded over https under a size cap and a stall limit. During a download the
 * reply's handlers collect chunks and record the first reason to refuse, which queues an abort.
 * The coroutine resumes when the reply finishes and turns that reason into an exception. The
 * handlers use this frame's locals by reference, so they are disconnected before it ends.
 */
#include "features/cover/data/cover_candidate_download.h"

#include "core/later_deleted.h"
#include "core/single_shot_timer.h"
#include "core/time_limit.h"
#include "features/cover/data/cover_picture_decoding.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <QCoroFuture>
#include <QCoroNetworkReply>

#include <memory>

namespace quillory::cover {

namespace {

enum class CoverDownloadRefusal { none, tooLarge, failed, stalled };

}  // namespace

QCoro::Task<QByteArray> downloadCoverCandidate(ai::CoverImageCandidate candidate, SingleShotTimer& timers) {
    QFuture<std::optional<QByteArray>> decoding = candidate.assetBytes();
    const std::optional<QByteArray> embedded = co_await decoding;
    if (embedded && !embedded->isEmpty()) {
        if (embedded->size() > kMaxCoverPictureBytes) throw CoverPictureError(kCoverTooLarge);
        co_return *embedded;
    }
    const QUrl url(QString::fromUtf8(candidate.assetUri), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty()) {
        throw CoverPictureError(kCoverUnsupportedUri);
    }

    // Closed on every path: the client goes with this frame, but only once the
    // event loop turns, since an abort resumes this frame inside the reply's
    // own call (and the client takes its replies with it).
    const LaterDeleted<QNetworkAccessManager> network(new QNetworkAccessManager());
    QNetworkRequest request(url);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    const LaterDeleted<QNetworkReply> reply(network->get(request));
    QNetworkReply* raw = reply.get();
    QByteArray body;
    CoverDownloadRefusal refusal = CoverDownloadRefusal::none;
    // On the heap because a stall timer can fire after this frame has ended, while the reply still
    // awaits deletion; the timer must be able to read the counter without touching the frame.
    auto generation = std::make_shared<int>(0);
    // Queued: an abort finishes the reply at once, inside its own signal.
    const auto refuse = [&refusal, raw](CoverDownloadRefusal why) {
        // The first reason wins; later ones would only describe the effects of the abort.
        if (refusal != CoverDownloadRefusal::none) return;
        refusal = why;
        QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    // Limits the silence between chunks, not the whole download. The start arms number 1 and the
    // first chunk number 2; when timer 1 fires it finds 2 and does nothing.
    const std::function<void()> armStallLimit = [&timers, raw, generation, &refuse] {
        const int armed = ++*generation;
        timers.singleShot(kCoverDownloadStallLimit, raw, [generation, armed, &refuse] {
            if (*generation == armed) refuse(CoverDownloadRefusal::stalled);
        });
    };
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, &refuse] {
        const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        if (status != 200 || (length.isValid() && length.toLongLong() > kMaxCoverPictureBytes)) {
            refuse(CoverDownloadRefusal::failed);
        }
    });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, &body, &refusal, &refuse, &armStallLimit] {
        // Read before the refusal test, so data arriving after a refusal is drained and dropped.
        const QByteArray chunk = raw->readAll();
        if (refusal != CoverDownloadRefusal::none) return;
        armStallLimit();
        // Tested before the append, so the body never grows past the cap; exactly the cap is
        // allowed.
        if (body.size() + chunk.size() > kMaxCoverPictureBytes) {
            refuse(CoverDownloadRefusal::tooLarge);
            return;
        }
        body.append(chunk);
    });
    armStallLimit();
    co_await raw;
    // Makes every armed timer stale, so none reaches refuse once this frame is gone.
    ++*generation;
    QObject::disconnect(raw, nullptr, nullptr, nullptr);
    // Picks up bytes that no readyRead handler took before the reply finished, under the same cap.
    if (refusal == CoverDownloadRefusal::none && raw->bytesAvailable() > 0) {
        const QByteArray rest = raw->readAll();
        if (body.size() + rest.size() > kMaxCoverPictureBytes) refusal = CoverDownloadRefusal::tooLarge;
        else body.append(rest);
    }
    // Comes before the reply's own error, because an abort sets one too and would hide the real
    // reason.
    switch (refusal) {
    case CoverDownloadRefusal::stalled:
        throw TimeLimitError();
    case CoverDownloadRefusal::tooLarge:
        throw CoverPictureError(kCoverTooLarge);
    case CoverDownloadRefusal::failed:
        throw CoverPictureError(kCoverDownloadFailed);
    case CoverDownloadRefusal::none:
        break;
    }
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply that never received headers has status 0 and is refused here.
    if (raw->error() != QNetworkReply::NoError || status != 200) throw CoverPictureError(kCoverDownloadFailed);
    if (body.isEmpty()) throw CoverPictureError(kCoverEmptyImage);
    co_return body;
}

}  // namespace quillory::cover

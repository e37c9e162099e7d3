#pragma once
// The shared rules of the product's own server requests: a cap on the reply
// and, where the caller has no timer of its own, a total time limit, both
// ending the reply with an abort.
//
//     const GuardedReply reply(network.get(request));
//     const auto cutShort = guardNetworkReply(reply.get(), 30s, 1024 * 1024);
//     co_await reply.get();
//     if (cutShort->timedOut) ...

#include "core/later_deleted.h"

#include <QtGlobal>

#include <chrono>
#include <memory>

class QNetworkReply;

namespace quillory::platform {

// An abort resumes the awaiting coroutine inside the reply's own call, so the
// reply outlives the coroutine until the event loop turns again.
using GuardedReply = LaterDeleted<QNetworkReply>;

// Why a request was cut short; shared with the reply's callbacks, which may
// outlive the request.
struct ReplyCutShort {
    bool timedOut = false;
    bool tooLarge = false;
};

// Aborts the reply once more than maxBytes arrive or are announced.
std::shared_ptr<const ReplyCutShort> capNetworkReply(QNetworkReply* reply, qint64 maxBytes);
// The same with one cap for a 2xx reply and another for any other status.
std::shared_ptr<const ReplyCutShort> capNetworkReply(QNetworkReply* reply, qint64 maxSuccessBytes,
                                                     qint64 maxRefusalBytes);
// The cap, and an abort once the limit passes on a Qt timer.
std::shared_ptr<const ReplyCutShort> guardNetworkReply(QNetworkReply* reply, std::chrono::milliseconds limit,
                                                       qint64 maxBytes);

}  // namespace quillory::platform

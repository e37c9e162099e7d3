#pragma once
// The shared rules of the settings' server requests: a total time limit and
// a cap on the reply, both ending the reply with an abort.
//
//     const SettingsReply reply(network.get(request));
//     const auto cutShort = guardSettingsReply(reply.get(), 30s, 1024 * 1024);
//     co_await reply.get();
//     if (cutShort->timedOut) ...

#include <QtGlobal>

#include <chrono>
#include <memory>

class QNetworkReply;

namespace quillory::settings {

// An abort resumes the awaiting coroutine inside the reply's own call, so the
// reply outlives the coroutine until the event loop turns again.
struct SettingsReplyRelease {
    void operator()(QNetworkReply* reply) const;
};

using SettingsReply = std::unique_ptr<QNetworkReply, SettingsReplyRelease>;

// Why a request was cut short; shared with the reply's callbacks, which may
// outlive the request.
struct SettingsReplyCutShort {
    bool timedOut = false;
    bool tooLarge = false;
};

std::shared_ptr<const SettingsReplyCutShort> guardSettingsReply(QNetworkReply* reply, std::chrono::milliseconds limit,
                                                                qint64 maxBytes);

}  // namespace quillory::settings

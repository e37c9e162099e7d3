/*
 * Drives one streamed reply from its first bytes to a single ending. Bytes go from
 * consumeAvailable through consume and consumeLine, which decodes and splits them, to handleLine,
 * which parses each event and acts on it. Each of these steps returns false once the session has
 * ended, and its caller then leaves at once. The endings are fail, endWithDone and endSilently;
 * they set ended_ before they release the reply, so a second ending finds the session closed and
 * does nothing.
 */
#include "features/ai/data/ai_stream_session.h"

#include "features/ai/data/ai_gateway_reply.h"
#include "features/ai/data/ai_stream_event.h"
#include "features/ai/domain/ai_gateway_exceptions.h"
#include "features/ai/domain/cancel_token.h"
#include "core/diagnostic_log.h"
#include "core/text.h"
#include "core/uncaught_failure.h"

#include <QNetworkReply>
#include <QStringList>

namespace quillory::ai {
namespace {

const QString& aiStreamSourceTag() {
    static const QString tag = QStringLiteral("ai-stream");
    return tag;
}

}  // namespace

AiStreamSession::AiStreamSession(StreamCallbacks callbacks, SettleBilling settleBilling)
    : token_(std::make_shared<CancelToken>()),
      callbacks_(std::move(callbacks)),
      settleBilling_(std::move(settleBilling)) {}

AiStreamSession::~AiStreamSession() { release(); }

void AiStreamSession::read(QNetworkReply* reply) {
    reply_ = reply;
    const std::shared_ptr<AiStreamSession> self = shared_from_this();
    // A failure of our own inside a slot ends the stream like a broken one.
    const auto guarded = [](const std::shared_ptr<AiStreamSession>& session, void (AiStreamSession::*step)()) {
        // Holds the session through the step: release() drops the connections, and with them their
        // pointers to the session, while the step is still running.
        const std::shared_ptr<AiStreamSession> keep = session;
        try {
            (keep.get()->*step)();
        } catch (...) {
            reportUncaughtFailure(std::current_exception(), aiStreamSourceTag());
            keep->fail(QStringLiteral("ai_network_error"));
        }
    };
    readyReadConnection_ = QObject::connect(reply, &QNetworkReply::readyRead, reply,
                                            [self, guarded] { guarded(self, &AiStreamSession::onReadyRead); });
    finishedConnection_ = QObject::connect(reply, &QNetworkReply::finished, reply,
                                           [self, guarded] { guarded(self, &AiStreamSession::onFinished); });
    // The session owns the token, so a strong pointer in this listener would close a cycle of
    // token, listener and session.
    token_->onCancel([weak = weak_from_this()] {
        if (const std::shared_ptr<AiStreamSession> session = weak.lock()) {
            session->endSilently();
        }
    });
}

void AiStreamSession::fail(const QString& code) {
    if (ended_) {
        return;
    }
    if (token_->isCancelled()) {
        endSilently();
        return;
    }
    ended_ = true;
    // The reply is let go before the callback runs, and a callback that throws is only reported,
    // because the session has already ended.
    release();
    writeDiagnosticLine(aiFailureLogLine(action_, code, status_));
    try {
        callbacks_.onError(code);
    } catch (...) {
        reportUncaughtFailure(std::current_exception(), aiStreamSourceTag());
    }
}

void AiStreamSession::onReadyRead() {
    if (ended_ || !reply_) {
        return;
    }
    if (token_->isCancelled()) {
        endSilently();
        return;
    }
    if (!status_) {
        status_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }
    // The body of a refusal is not an event stream. It is gathered here and read for its error
    // code in onFinished.
    if (*status_ != 200) {
        errorBody_ += reply_->readAll();
        return;
    }
    consumeAvailable();
}

bool AiStreamSession::consumeAvailable() {
    // In slices, so the first lines of a large block reach the caller early.
    constexpr qint64 kSlice = 16 * 1024;
    // The conditions are checked again for each slice, because handling the last one may have
    // ended the session and cleared reply_.
    while (!ended_ && reply_ && reply_->bytesAvailable() > 0) {
        if (!consume(reply_->read(kSlice))) {
            return false;
        }
    }
    return !ended_;
}

void AiStreamSession::onFinished() {
    if (ended_ || !reply_) {
        return;
    }
    if (token_->isCancelled()) {
        endSilently();
        return;
    }
    const std::optional<int> status = aiAnsweredStatus(*reply_);
    if (!status) {
        fail(QStringLiteral("ai_network_error"));
        return;
    }
    if (*status != 200) {
        status_ = *status;
        errorBody_ += reply_->readAll();
        // A body that is not valid UTF-8 is not searched for a code and counts as a network error.
        fail(text::decodeUtf8Strict(errorBody_) ? aiResponseErrorCode(errorBody_, *status)
                                                : QStringLiteral("ai_network_error"));
        return;
    }
    // Bytes may still be waiting when the reply finishes. A "done" among them ends the session
    // here, and the interruption below is then not reported.
    if (!consumeAvailable()) {
        return;
    }
    if (!decoder_.finish()) {
        fail(QStringLiteral("ai_network_error"));
        return;
    }
    // A last line without its newline is handled like the others, so a "done" event there still
    // completes the stream.
    if (const std::optional<QString> last = lines_.finish()) {
        if (!handleLine(*last)) {
            return;
        }
    }
    // The body ended without a complete "done" event.
    fail(QStringLiteral("upstream_stream_interrupted"));
}

bool AiStreamSession::consume(const QByteArray& bytes) {
    // One line at a time, so the lines before a bad byte count however the
    // network cut the stream ('\n' never occurs inside a UTF-8 character).
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', from);
        // The newline stays with its line. For "data: x\nda" the newline is at 7, so the first
        // piece is bytes 0 to 8 and the second is the remaining two, which wait in the splitter.
        const qsizetype end = newline < 0 ? bytes.size() : newline + 1;
        if (!consumeLine(QByteArrayView(bytes).sliced(from, end - from))) {
            return false;
        }
        from = end;
    }
    return true;
}

bool AiStreamSession::consumeLine(QByteArrayView bytes) {
    const std::optional<QString> decoded = decoder_.decode(bytes);
    if (!decoded) {
        fail(QStringLiteral("ai_network_error"));
        return false;
    }
    const QStringList lines = lines_.push(*decoded);
    for (const QString& line : lines) {
        if (!handleLine(line)) {
            return false;
        }
    }
    return true;
}

bool AiStreamSession::handleLine(QStringView line) {
    if (token_->isCancelled()) {
        endSilently();
        return false;
    }
    const std::optional<AiStreamEvent> event = AiStreamEvent::parseLine(line);
    if (!event) {
        return true;
    }
    switch (event->type) {
        case AiStreamEvent::Type::chunk:
            if (!event->content.isEmpty()) {
                text_ += event->content;
                deliverChunk(event->content);
            }
            // A callback that threw has ended the session through fail, so the lines after this
            // chunk must not be handled.
            return !ended_;
        case AiStreamEvent::Type::done:
            // A missing status also differs from "complete", so a "done" without one counts as an
            // interruption.
            if (event->deliveryStatus != QLatin1String("complete")) {
                fail(QStringLiteral("upstream_stream_interrupted"));
                return false;
            }
            try {
                // Billing is settled before onDone. If it is malformed, reading goes on, and a
                // stream with no later ending is reported as interrupted by onFinished.
                settleBilling_(event->billing);
            } catch (const AiGatewayReplyError&) {
                return true;  // a malformed settlement makes the event unreadable
            }
            endWithDone();
            return false;
        case AiStreamEvent::Type::error:
            fail(event->code.value_or(QStringLiteral("ai_request_failed")));
            return false;
    }
    return true;
}

void AiStreamSession::deliverChunk(const QString& text) {
    try {
        callbacks_.onChunk(text);
    } catch (...) {
        reportUncaughtFailure(std::current_exception(), aiStreamSourceTag());
        fail(QStringLiteral("ai_network_error"));
    }
}

void AiStreamSession::endWithDone() {
    if (ended_) {
        return;
    }
    ended_ = true;
    release();
    // The billing listener may have cancelled the stream.
    if (token_->isCancelled()) {
        return;
    }
    try {
        callbacks_.onDone(text_);
    } catch (...) {
        reportUncaughtFailure(std::current_exception(), aiStreamSourceTag());
    }
}

void AiStreamSession::endSilently() {
    if (ended_) {
        return;
    }
    ended_ = true;
    release();
}

void AiStreamSession::release() {
    QObject::disconnect(readyReadConnection_);
    QObject::disconnect(finishedConnection_);
    if (QNetworkReply* reply = reply_.data()) {
        // Cleared before abort(), which can emit signals at once, so nothing called from there
        // finds the reply again. A second release(), such as the destructor's, then has no reply
        // to handle.
        reply_ = nullptr;
        if (!reply->isFinished()) {
            reply->abort();
        }
        reply->deleteLater();
    }
}

}  // namespace quillory::ai

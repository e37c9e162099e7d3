/*
 * Talks to the AI gateway over HTTP: JSON answers, a text stream, cover images and the recovery of
 * images by operation id. The public methods hand their input to coroutines of Shared, which hold
 * it by shared pointer, so a running call does not depend on the service object. A call checks the
 * endpoint, reads the access token, sends, checks the status and the "ok" flag, and then settles
 * billing; the stream instead passes its reply to an AiStreamSession. Requests go out through
 * start, which refuses once dispose has run, and dispose aborts those in flight.
 */
#include "features/ai/data/backend_ai_service.h"

#include "features/ai/data/ai_gateway_reply.h"
#include "features/ai/data/ai_stream_session.h"
#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/ai_gateway_exceptions.h"
#include "features/ai/domain/ai_gateway_results.h"
#include "features/ai/domain/ai_settlement_counter.h"
#include "features/ai/domain/cancel_token.h"
#include "core/diagnostic_log.h"
#include "core/json_long_texts.h"
#include "core/secure_endpoint.h"
#include "core/single_shot_timer.h"
#include "core/text.h"
#include "core/thread_pool_future.h"
#include "core/uncaught_failure.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <utility>

namespace quillory::ai {
namespace {

using BackendAiHeaders = QList<std::pair<QByteArray, QByteArray>>;

// What an image reply may hold unread before the network waits for the event loop.
constexpr qint64 kImageReadBufferBytes = 1024 * 1024;

// An answer that arrived with an HTTP status, whichever it is. send returns it for refusals too,
// and the callers judge the status; a request without an answer is an exception instead.
struct BackendAiAnswer {
    int status = 0;
    QByteArray body;
};

// Deletes a reply once its signal has returned; the network manager may
// have deleted it first.
class BackendAiOwnedReply {
public:
    explicit BackendAiOwnedReply(QNetworkReply* reply) : reply_(reply) {}
    ~BackendAiOwnedReply() {
        if (reply_) {
            reply_->deleteLater();
        }
    }
    BackendAiOwnedReply(const BackendAiOwnedReply&) = delete;
    BackendAiOwnedReply& operator=(const BackendAiOwnedReply&) = delete;

private:
    QPointer<QNetworkReply> reply_;
};

// Appends what the reply holds, read into the body's own room: no copy in between.
void backendAiDrain(QNetworkReply& reply, QByteArray& body) {
    const qint64 available = reply.bytesAvailable();
    if (available <= 0) {
        return;
    }
    const qsizetype at = body.size();
    // The body grows by what is available and is then cut to what was really read. With 100 bytes
    // held and 50 available, a read of 30 leaves 130, and a failed read of -1 leaves the 100.
    body.resize(at + available);
    const qint64 read = reply.read(body.data() + at, available);
    body.resize(at + std::max<qint64>(read, 0));
}

// Makes the id sent as Idempotency-Key from the current time in microseconds and the counter
// shared by the process. A cover image call also puts it into its timeout exception, so the caller
// can ask for the result later with fetchCoverImagesByOperation.
QString backendAiNextOperationId() {
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    return AiSettlementCounter::process().nextOperationId(micros);
}

json::Json backendAiMessages(const QList<ChatMessage>& messages) {
    json::Json list = json::Json::array();
    for (const ChatMessage& message : messages) {
        list.push_back(message.toJson());
    }
    return list;
}

// Both a body that could not be parsed and valid JSON of another kind, such as a list, end as the
// same malformed reply error. The value is taken over and moved out, so a large envelope is not
// copied.
json::Json backendAiReplyObject(std::optional<json::Json> parsed) {
    if (!parsed || !parsed->is_object()) {
        throw AiGatewayReplyError(QStringLiteral("The AI gateway's reply is not a JSON object."));
    }
    return std::move(*parsed);
}

json::Json backendAiReplyObject(const QByteArray& body) { return backendAiReplyObject(json::parseOutside(QByteArrayView(body))); }

bool backendAiIsOk(const json::Json& envelope) {
    const json::Json* ok = json::presentMember(envelope, "ok");
    // Only the JSON value true passes. A missing "ok", the text "true" or the number 1 is treated
    // as a refusal.
    return ok != nullptr && ok->is_boolean() && ok->get<bool>();
}

[[noreturn]] void backendAiThrowForCode(const QString& code) { std::rethrow_exception(aiExceptionForCode(code)); }

// A refusal inside a successful status: the reply's "code", else "ai_request_failed".
[[noreturn]] void backendAiThrowRefusal(const json::Json& envelope) {
    backendAiThrowForCode(json::readString(envelope, "code").value_or(QStringLiteral("ai_request_failed")));
}

// The member as a number; nothing when absent; a malformed reply otherwise.
std::optional<double> backendAiBillingNumber(const json::Json& billing, std::string_view key) {
    const json::Json* value = json::presentMember(billing, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_number()) {
        throw AiGatewayReplyError(QStringLiteral("\"billing.%1\" is not a number.").arg(QLatin1String(key)));
    }
    return value->get<double>();
}

// The text of a member that is text; empty otherwise.
QString backendAiTextOrEmpty(const json::Json& object, std::string_view key) {
    return json::readString(object, key).value_or(QString());
}

// Builds one candidate for each entry of the list. With the prefix "image", two entries become
// "image-0" and "image-1". An entry without a text "url" keeps its place with an empty address, so
// the numbers still match the positions in the gateway's list.
json::Json backendAiCandidates(json::Json data, const QString& idPrefix, const QString& prompt) {
    json::Json images = json::Json::array();
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Moved, not copied: a data URI runs to tens of megabytes.
        json::Json* given = data[i].is_object() && json::presentMember(data[i], "url") != nullptr ? &data[i]["url"] : nullptr;
        json::Json url = given != nullptr && given->is_string() ? std::move(*given) : json::Json("");
        json::Json candidate = json::Json::object();
        candidate["candidateId"] = json::toUtf8(idPrefix + u'-' + QString::number(i));
        candidate["prompt"] = json::toUtf8(prompt);
        // Both members need a text of their own, so one copy is made here and the original is
        // moved into the second member.
        candidate["assetUri"] = url;
        candidate["thumbnailUri"] = std::move(url);
        images.push_back(std::move(candidate));
    }
    json::Json result = json::Json::object();
    result["images"] = std::move(images);
    return result;
}

// An image reply read off the event loop: its envelope without the bulky
// "data", and the candidates made of a "data" list.
struct BackendAiImageReply {
    json::Json envelope;
    // Tells a missing "data" from one that is not a list: the latter sets this flag but leaves
    // images empty. runCoverImages accepts the first as no images and rejects the second.
    bool dataPresent = false;
    std::optional<json::Json> images;
};

// Runs on a pool thread, so it works only on its arguments and reports faults by throwing. The id
// of the reply, or fallbackId when idKey holds no text, becomes the prefix of the candidate ids.
BackendAiImageReply backendAiReadImageReply(QByteArray body, std::string_view idKey, const QString& fallbackId,
                                            const QString& prompt) {
    BackendAiImageReply reply;
    // The data URIs are not run through the tokenizer, which would hold each twice more.
    reply.envelope = backendAiReplyObject(json::parseWithLongTexts(QByteArrayView(body)));
    // Frees the raw text once it is parsed, so it does not take up memory next to the candidates
    // built below.
    body = QByteArray();
    if (json::presentMember(reply.envelope, "data") == nullptr) {
        return reply;
    }
    reply.dataPresent = true;
    // Moved out and then erased, which leaves the envelope small and keeps the emptied member from
    // being read as data.
    json::Json data = std::move(reply.envelope["data"]);
    reply.envelope.erase("data");
    if (data.is_array()) {
        const QString id = json::readString(reply.envelope, idKey).value_or(fallbackId);
        reply.images = backendAiCandidates(std::move(data), id, prompt);
    }
    return reply;
}

// The trimmed member when it is text.
QString backendAiTrimmedText(const json::Json& object, std::string_view key) {
    return text::trimmed(backendAiTextOrEmpty(object, key));
}

// Joins the request's own prompt, the brief's prompt and the user's hint in this order, one per
// line, and leaves out blank parts. A prompt " A ", no brief and a hint "B" give "A\nB". When all
// are blank the result is empty, which runCoverImages refuses.
QString backendAiCoverPrompt(const json::Json& request) {
    QStringList parts;
    const json::Json* brief = json::presentMember(request, "brief");
    for (const QString& part : {backendAiTrimmedText(request, "prompt"),
                                brief != nullptr ? backendAiTrimmedText(*brief, "prompt") : QString(),
                                backendAiTrimmedText(request, "userHint")}) {
        if (!part.isEmpty()) {
            parts.append(part);
        }
    }
    return parts.join(u'\n');
}

}  // namespace

// The state that the service and its running calls have in common. The coroutines are static and
// take the shared pointer by value, so their frames keep this object alive across each wait, even
// after the service is destroyed. A member function that used a plain this after a wait would lose
// that guarantee.
struct BackendAiService::Shared {
    QString baseUrl;
    AiAccessTokenReader readAccessToken;
    AiBillingListener billingListener;
    // A guarded pointer, because the manager may belong to the caller or be deleted while a
    // coroutine still waits. start checks it before each use.
    QPointer<QNetworkAccessManager> network;
    std::shared_ptr<SingleShotTimer> timers;
    bool disposed = false;
    // Watches the replies without owning them: send or the stream session deletes them later, and
    // the entries then become null.
    QList<QPointer<QNetworkReply>> inFlight;

    // The bearer token goes to https, or to http on this machine only.
    void requireSecureBase() const {
        if (!isSecureEndpoint(QUrl(baseUrl))) {
            throw AiGatewayException(QStringLiteral("ai_request_failed"));
        }
    }

    static QCoro::Task<BackendAiHeaders> authorizedHeaders(std::shared_ptr<Shared> self, QByteArray accept) {
        QCoro::Task<std::optional<QString>> reading = self->readAccessToken();
        const std::optional<QString> token = co_await reading;
        const QString trimmed = token ? text::trimmed(*token) : QString();
        // A missing token and one made only of spaces are the same case: nobody is signed in, and
        // no request is sent.
        if (trimmed.isEmpty()) {
            throw AiAuthRequiredException();
        }
        BackendAiHeaders headers{{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
                                 {QByteArrayLiteral("Accept"), accept},
                                 {QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + trimmed.toUtf8()}};
        co_return headers;
    }

    // Sends the request and registers it, so dispose can abort it.
    QNetworkReply* start(const QByteArray& method, const QString& path, const BackendAiHeaders& headers,
                         const QByteArray& body) {
        // Checked here and not only at the beginning of a call, because dispose may have run, or
        // the manager may have gone, while the access token was being read.
        if (disposed || !network) {
            throw AiTransportError(AiTransportError::Kind::failed, QStringLiteral("The AI client is closed."));
        }
        QNetworkRequest request{QUrl(baseUrl + path)};
        // The contract has no redirects; following one could carry the token elsewhere.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto& [name, value] : headers) {
            request.setRawHeader(name, value);
        }
        // Anything but "GET" is posted. The body is used for a post only.
        QNetworkReply* reply = method == "GET" ? network->get(request) : network->post(request, body);
        // Entries that are deleted or finished are dropped with each new request, so the list does
        // not grow over the life of the service.
        inFlight.removeIf([](const QPointer<QNetworkReply>& known) { return !known || known->isFinished(); });
        inFlight.append(reply);
        return reply;
    }

    // Sends one request and waits until its reply has finished. The limits work by aborting the
    // reply: that wakes the wait below, and the shared flags then tell why it ended. maxBody turns
    // on the counting and the gradual reading meant for image replies; without it the body is read
    // in one go at the end. The arguments are taken by value because the coroutine outlives the
    // expression that called it.
    static QCoro::Task<BackendAiAnswer> send(std::shared_ptr<Shared> self, QByteArray method, QString path,
                                             BackendAiHeaders headers, QByteArray body,
                                             std::optional<std::chrono::milliseconds> limit,
                                             std::optional<qint64> maxBody = std::nullopt) {
        QNetworkReply* reply = self->start(method, path, headers, body);
        const BackendAiOwnedReply owned(reply);
        // The handlers and this coroutine share these values, so a handler never refers to a local
        // of a frame that may be gone.
        const auto timedOut = std::make_shared<bool>(false);
        const auto oversized = std::make_shared<bool>(false);
        const auto drained = std::make_shared<QByteArray>();
        if (maxBody) {
            // Counted as it arrives, so a huge body is never held whole.
            QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                             [guarded = QPointer<QNetworkReply>(reply), oversized, cap = *maxBody](qint64 received, qint64) {
                                 // The cap itself is still allowed: with a cap of 100, a count of
                                 // 100 passes and 101 aborts. The flag is set before the abort,
                                 // because abort() can finish the reply at once and resume the
                                 // coroutine, which then reads the flag.
                                 if (guarded && received > cap && !*oversized) {
                                     *oversized = true;
                                     guarded->abort();
                                 }
                             });
            // Drained as it arrives, straight into room for the announced
            // length: a body of tens of megabytes is then copied once on the
            // event loop, in small steps, and never held twice. The bounded
            // buffer keeps the network thread from running ahead of the event
            // loop with megabytes queued in between.
            reply->setReadBufferSize(kImageReadBufferBytes);
            QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                             [guarded = QPointer<QNetworkReply>(reply), drained, cap = *maxBody] {
                                 const QVariant length = guarded ? guarded->header(QNetworkRequest::ContentLengthHeader)
                                                                 : QVariant();
                                 // The announced length only sizes the buffer and is held between
                                 // 0 and the cap, so a header naming a huge length cannot reserve
                                 // more than the caller allowed.
                                 if (length.isValid()) drained->reserve(std::clamp<qint64>(length.toLongLong(), 0, cap));
                             });
            QObject::connect(reply, &QNetworkReply::readyRead, reply, [guarded = QPointer<QNetworkReply>(reply), drained] {
                if (guarded) backendAiDrain(*guarded, *drained);
            });
        }
        if (limit) {
            self->timers->singleShot(*limit, reply, [guarded = QPointer<QNetworkReply>(reply), timedOut] {
                // The timer may fire after the reply has finished or been deleted. It must not
                // mark such a reply as timed out, since the answer is already there.
                if (guarded && !guarded->isFinished()) {
                    *timedOut = true;
                    guarded->abort();
                }
            });
        }
        co_await reply;
        // The two flags come before the status. An aborted reply may already have its status, and
        // its partial body would then be taken for a whole answer.
        if (*oversized) {
            throw AiGatewayReplyError(QStringLiteral("The AI gateway's reply is too large."));
        }
        if (*timedOut) {
            throw AiTransportError(AiTransportError::Kind::timedOut,
                                   QStringLiteral("The AI gateway did not answer within %1 seconds.")
                                       .arg(std::chrono::duration_cast<std::chrono::seconds>(*limit).count()));
        }
        const std::optional<int> status = aiAnsweredStatus(*reply);
        if (!status) {
            throw AiTransportError(AiTransportError::Kind::failed, reply->errorString());
        }
        // Collects what came after the last readyRead, or the whole body when no maxBody was
        // given.
        backendAiDrain(*reply, *drained);
        BackendAiAnswer answer{*status, std::move(*drained)};
        co_return answer;
    }

    // Reads a settlement and hands it to the listener; nothing for a value
    // that is not an object. A member of the wrong type makes the reply malformed.
    std::optional<AiBillingResult> notifyBilling(const json::Json* billing) const {
        if (billing == nullptr || !billing->is_object()) {
            return std::nullopt;
        }
        const json::Json* mode = json::presentMember(*billing, "mode");
        // The mode is checked for its type but is not part of the result. All checks come before
        // the listener is called, so it never receives half of a malformed settlement.
        if (mode != nullptr && !mode->is_string()) {
            throw AiGatewayReplyError(QStringLiteral("\"billing.mode\" is not text."));
        }
        AiBillingResult result;
        // Missing units count as 0, while a missing balance stays empty, so the listener can tell
        // an unknown balance from one of 0.
        result.billedUnits = backendAiBillingNumber(*billing, "billedUnits").value_or(0);
        result.balance = backendAiBillingNumber(*billing, "balance");
        if (billingListener) {
            try {
                billingListener(result);
            } catch (...) {
                // A listener never fails the call.
                reportUncaughtFailure(std::current_exception(), QStringLiteral("ai-billing-listener"));
            }
        }
        return result;
    }

    static QCoro::Task<AiJsonResult> runJson(std::shared_ptr<Shared> self, json::Json body,
                                             std::optional<std::chrono::milliseconds> limit) {
        // Comes before the token is read, so an endpoint that is refused never causes a token to
        // be fetched.
        self->requireSecureBase();
        QCoro::Task<BackendAiHeaders> reading = authorizedHeaders(self, QByteArrayLiteral("application/json"));
        BackendAiHeaders headers = co_await reading;
        // The key is made anew for each call, so two calls with the same messages are two
        // operations to the gateway.
        headers.append({QByteArrayLiteral("Idempotency-Key"), backendAiNextOperationId().toUtf8()});
        const QString action = json::textForm(body["action"]);
        QCoro::Task<BackendAiAnswer> sending = send(self, QByteArrayLiteral("POST"), QStringLiteral("/ai/text/json"),
                                                    std::move(headers), json::dumpCompact(body), limit);
        // Declared outside the try block, so the answer is still there after it while only the
        // sending itself is covered by the handler.
        std::optional<BackendAiAnswer> answered;
        try {
            answered = co_await sending;
        } catch (const AiTransportError& error) {
            // The code is chosen for the log line only. The caller receives the original exception
            // and can still ask it whether it was a timeout.
            const QString code = error.timedOut() ? QStringLiteral("upstream_timeout") : QStringLiteral("ai_network_error");
            writeDiagnosticLine(aiFailureLogLine(action, code, std::nullopt));
            throw;
        }
        const BackendAiAnswer answer = std::move(*answered);
        if (answer.status != 200) {
            const QString code = aiResponseErrorCode(answer.body, answer.status);
            writeDiagnosticLine(aiFailureLogLine(action, code, answer.status));
            backendAiThrowForCode(code);
        }
        const json::Json envelope = backendAiReplyObject(answer.body);
        // A status of 200 is not yet a success: the envelope can still carry a refusal. It is
        // thrown before billing is looked at, so a refused call settles nothing.
        if (!backendAiIsOk(envelope)) {
            backendAiThrowRefusal(envelope);
        }
        AiJsonResult result;
        // Settled first: the listener runs even when the rest proves malformed.
        result.billing = self->notifyBilling(json::presentMember(envelope, "billing"));
        const json::Json* data = json::presentMember(envelope, "data");
        if (data == nullptr || !data->is_object()) {
            throw AiGatewayReplyError(QStringLiteral("The AI gateway's \"data\" is not an object."));
        }
        result.data = *data;
        const json::Json* limits = json::presentMember(envelope, "limits");
        // The limits are checked for their shape only and are not handed to the caller.
        if (limits != nullptr && !limits->is_object()) {
            throw AiGatewayReplyError(QStringLiteral("The AI gateway's \"limits\" is not an object."));
        }
        if (const json::Json* usage = json::presentMember(envelope, "usage")) {
            result.usage = AiTokenUsage::fromJson(*usage);
        }
        co_return result;
    }

    // Prepares and starts a stream. Nobody waits for this coroutine, so the caller learns of a
    // failure through the session's error callback, not through an exception. That is why the
    // endpoint is tested here directly and not with requireSecureBase, which throws.
    static QCoro::Task<void> runStream(std::shared_ptr<Shared> self, std::shared_ptr<AiStreamSession> session,
                                       QByteArray body) {
        if (!isSecureEndpoint(QUrl(self->baseUrl))) {
            session->fail(QStringLiteral("ai_request_failed"));
            co_return;
        }
        BackendAiHeaders headers;
        try {
            QCoro::Task<BackendAiHeaders> reading = authorizedHeaders(self, QByteArrayLiteral("text/event-stream"));
            headers = co_await reading;
        } catch (const AiAuthRequiredException&) {
            session->fail(QStringLiteral("unauthorized"));
            co_return;
        } catch (...) {
            // The reader itself failed: the request cannot be sent.
            session->fail(QStringLiteral("ai_request_failed"));
            // The error callback has been told by now; the exception goes on so that the cause
            // also reaches whoever runs this task.
            throw;
        }
        headers.append({QByteArrayLiteral("Idempotency-Key"), backendAiNextOperationId().toUtf8()});
        // The stream may have been cancelled while the token was being read. No request is sent
        // then, and no callback runs.
        if (session->token()->isCancelled()) {
            co_return;
        }
        QNetworkReply* reply = nullptr;
        try {
            reply = self->start(QByteArrayLiteral("POST"), QStringLiteral("/ai/text/stream"), headers, body);
        } catch (const AiTransportError&) {
            session->fail(QStringLiteral("ai_network_error"));
            co_return;
        }
        // There is no wait between start and read, so the session is connected before the event
        // loop can deliver the reply's signals. From here the connections keep the session alive,
        // since this frame ends.
        session->read(reply);
    }

    static QCoro::Task<json::Json> runCoverImages(std::shared_ptr<Shared> self, QString qualityTier,
                                                  json::Json request) {
        const QString prompt = backendAiCoverPrompt(request);
        // An argument error comes first, before the endpoint check and the token, because such a
        // request could not succeed anyway.
        if (prompt.isEmpty()) {
            throw AiArgumentError(QStringLiteral("request"), QString(), QStringLiteral("A cover prompt is required."));
        }
        self->requireSecureBase();
        const QString requestedSize = backendAiTrimmedText(request, "size");
        const QString size = requestedSize.isEmpty() ? QStringLiteral("1024x1536") : requestedSize;
        // Kept in a local and not only in the header, since the timeout exception below has to
        // carry the same id.
        const QString operationId = backendAiNextOperationId();
        QCoro::Task<BackendAiHeaders> reading = authorizedHeaders(self, QByteArrayLiteral("application/json"));
        BackendAiHeaders headers = co_await reading;
        headers.append({QByteArrayLiteral("Idempotency-Key"), operationId.toUtf8()});
        json::Json body = json::Json::object();
        body["action"] = "generateCoverImage";
        body["qualityTier"] = json::toUtf8(qualityTier);
        body["prompt"] = json::toUtf8(prompt);
        body["size"] = json::toUtf8(size);
        const json::Json* imageCount = json::presentMember(request, "imageCount");
        // Only a whole number is passed on. A count such as "2" or 2.5 is left out of the body,
        // and one image is then assumed for the size limit below.
        if (imageCount != nullptr && imageCount->is_number_integer()) {
            body["imageCount"] = *imageCount;
        }
        const std::chrono::milliseconds limit = kImageGenerationLimit;
        // The size limit grows with the number of images. A count of 3 allows three times
        // kImageReplyBytesPerImage, while a missing count or 0 still allows the room for one.
        const qint64 asked = imageCount != nullptr && imageCount->is_number_integer()
                                  ? std::max<qint64>(1, imageCount->get<qint64>())
                                  : 1;
        QCoro::Task<BackendAiAnswer> sending =
            send(self, QByteArrayLiteral("POST"), QStringLiteral("/ai/images/generate"), std::move(headers),
                 json::dumpCompact(body), limit, asked * kImageReplyBytesPerImage);
        std::optional<BackendAiAnswer> answer;
        try {
            answer = co_await sending;
        } catch (const AiTransportError& error) {
            // Only a timeout is turned into the exception with the operation id, because the
            // gateway may still finish the images. Other transport errors go on unchanged.
            if (error.timedOut()) {
                throw AiImageTimeoutException(operationId);
            }
            throw;
        }
        if (answer->status != 200) {
            backendAiThrowForCode(aiResponseErrorCode(answer->body, answer->status));
        }
        // Tens of megabytes of Base64 are parsed and copied off the event loop.
        // Handed over by pointer: a future's result is a copy.
        QFuture<std::shared_ptr<BackendAiImageReply>> parsing = runOnThreadPool<std::shared_ptr<BackendAiImageReply>>(
            [replyBody = std::move(answer->body), prompt]() mutable {
                return std::make_shared<BackendAiImageReply>(
                    backendAiReadImageReply(std::move(replyBody), "requestId", QStringLiteral("image"), prompt));
            });
        const std::shared_ptr<BackendAiImageReply> read = co_await parsing;
        BackendAiImageReply& reply = *read;
        if (!backendAiIsOk(reply.envelope)) {
            backendAiThrowRefusal(reply.envelope);
        }
        // Settled before the check of "data", so the listener hears of the billing even when the
        // images turn out to be malformed.
        self->notifyBilling(json::presentMember(reply.envelope, "billing"));
        if (reply.dataPresent && !reply.images) {
            throw AiGatewayReplyError(QStringLiteral("The AI gateway's \"data\" is not a list."));
        }
        // A reply without "data" gives an object with an empty "images" list, so the result has
        // the same shape whether or not there are images.
        json::Json images = reply.images ? std::move(*reply.images) : json::Json{{"images", json::Json::array()}};
        co_return images;
    }

    // Asks for the images of an earlier operation, such as one that timed out. The answer is empty
    // when the id is blank, the gateway answers 404, "ok" is not true, or there are no images;
    // other statuses and transport errors are thrown. Callers can thus tell "nothing to fetch"
    // from a failed request.
    static QCoro::Task<std::optional<json::Json>> runImageRecovery(std::shared_ptr<Shared> self,
                                                                   QString operationId) {
        const QString id = text::trimmed(operationId);
        if (id.isEmpty()) {
            co_return std::nullopt;
        }
        self->requireSecureBase();
        QCoro::Task<BackendAiHeaders> reading = authorizedHeaders(self, QByteArrayLiteral("application/json"));
        BackendAiHeaders headers = co_await reading;
        // Encoding keeps the id within one segment of the path: "a/b" becomes "a%2Fb" and cannot
        // name another resource.
        const QString path = QStringLiteral("/ai/images/tasks/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
        const std::chrono::milliseconds limit = kImageRecoveryLimit;
        QCoro::Task<BackendAiAnswer> sending =
            send(self, QByteArrayLiteral("GET"), path, std::move(headers), QByteArray(), limit);
        BackendAiAnswer answer = co_await sending;
        if (answer.status == 404) {
            co_return std::nullopt;
        }
        if (answer.status != 200) {
            backendAiThrowForCode(aiResponseErrorCode(answer.body, answer.status));
        }
        QFuture<std::shared_ptr<BackendAiImageReply>> parsing =
            runOnThreadPool<std::shared_ptr<BackendAiImageReply>>([replyBody = std::move(answer.body)]() mutable {
                // The original prompt is not known at this point, so the candidates carry an empty
                // one. Their ids begin with the reply's "operationId", or with "recovered" when it
                // has none.
                return std::make_shared<BackendAiImageReply>(backendAiReadImageReply(
                    std::move(replyBody), "operationId", QStringLiteral("recovered"), QString()));
            });
        const std::shared_ptr<BackendAiImageReply> read = co_await parsing;
        BackendAiImageReply& reply = *read;
        // In contrast to runCoverImages, a refusal is not thrown here. The short-circuit order
        // matters: images is opened only once it is known to be there. Billing is settled only
        // past this check, when there is something to return.
        if (!backendAiIsOk(reply.envelope) || !reply.images || (*reply.images)["images"].empty()) {
            co_return std::nullopt;
        }
        self->notifyBilling(json::presentMember(reply.envelope, "billing"));
        std::optional<json::Json> images = std::move(reply.images);
        co_return images;
    }
};

BackendAiService::BackendAiService(QString baseUrl, AiAccessTokenReader readAccessToken,
                                   AiBillingListener billingListener, QNetworkAccessManager* network,
                                   std::shared_ptr<SingleShotTimer> timers)
    : shared_(std::make_shared<Shared>()) {
    // Without a manager from the caller the service makes its own and deletes it in the
    // destructor. One that was passed in stays the caller's and must be deleted by its owner.
    if (network == nullptr) {
        ownNetwork_ = std::make_unique<QNetworkAccessManager>();
        network = ownNetwork_.get();
    }
    shared_->baseUrl = std::move(baseUrl);
    shared_->readAccessToken = std::move(readAccessToken);
    shared_->billingListener = std::move(billingListener);
    shared_->network = network;
    shared_->timers = timers ? std::move(timers) : std::make_shared<QtSingleShotTimer>();
}

BackendAiService::~BackendAiService() {
    // Runs while the manager still exists, so the replies are aborted before their network goes
    // away.
    dispose();
    // Later, so a reply whose signal is still running is not deleted under it.
    if (ownNetwork_) {
        ownNetwork_.release()->deleteLater();
    }
}

void BackendAiService::dispose() {
    // Set before the aborts, because an abort can resume a waiting call at once, and start must
    // already refuse new requests by then.
    shared_->disposed = true;
    // The list is taken out before the loop. Code that runs during an abort can then no longer
    // change the list being walked, and a second dispose finds it empty.
    const QList<QPointer<QNetworkReply>> running = std::exchange(shared_->inFlight, {});
    for (const QPointer<QNetworkReply>& reply : running) {
        if (reply && !reply->isFinished()) {
            reply->abort();
        }
    }
}

namespace {

// Builds the body that both analyzeJsonWithOptions forms send. Optional settings are left out when
// unset, not sent as null. A maximum of 500 tokens becomes "limits": {"maxOutputTokens": 500}. The
// time limit in the options is not part of the body; it goes to send.
json::Json backendAiJsonBody(const QString& action, const QList<ChatMessage>& messages,
                             const AiServiceJsonOptions& options) {
    json::Json body = json::Json::object();
    body["messages"] = backendAiMessages(messages);
    body["action"] = json::toUtf8(action);
    body["qualityTier"] = json::toUtf8(options.qualityTier);
    body["temperature"] = options.temperature;
    if (options.reasoning) {
        body["reasoning"] = json::toUtf8(*options.reasoning);
    }
    if (options.maxOutputTokens) {
        json::Json limits = json::Json::object();
        limits["maxOutputTokens"] = *options.maxOutputTokens;
        body["limits"] = std::move(limits);
    }
    return body;
}

}  // namespace

QCoro::Task<AiJsonResult> BackendAiService::analyzeJsonWithOptions(QString action, QList<ChatMessage> messages,
                                                                   QString qualityTier, double temperature,
                                                                   std::optional<int> maxOutputTokens,
                                                                   std::optional<QString> reasoning) {
    const AiServiceJsonOptions options{.qualityTier = std::move(qualityTier),
                                       .temperature = temperature,
                                       .reasoning = std::move(reasoning),
                                       .maxOutputTokens = maxOutputTokens};
    // This form has no parameter for a time limit, so none is set and the call waits until the
    // reply finishes or is aborted.
    return Shared::runJson(shared_, backendAiJsonBody(action, messages, options), std::nullopt);
}

QCoro::Task<AiJsonResult> BackendAiService::analyzeJsonWithOptions(QString action, QList<ChatMessage> messages,
                                                                   AiServiceJsonOptions options) {
    return Shared::runJson(shared_, backendAiJsonBody(action, messages, options), options.totalTimeLimit);
}

QCoro::Task<AiJsonResult> BackendAiService::analyzeJson(QList<ChatMessage> messages, QString qualityTier,
                                                        QString action, double temperature) {
    // Goes to the form with separate arguments, so this call has no time limit either.
    return analyzeJsonWithOptions(std::move(action), std::move(messages), std::move(qualityTier), temperature);
}

// Starts a stream and returns its token at once, while the request is still being prepared.
// Results arrive through the callbacks only. The caller may drop the token, since the session
// holds it as well.
std::shared_ptr<CancelToken> BackendAiService::startStream(QList<ChatMessage> messages, StreamCallbacks callbacks,
                                                           QString action, QString qualityTier,
                                                           double temperature) {
    // Refused here, in the caller's own call, because calling an empty callback in the middle of a
    // stream would throw where no caller could catch it.
    if (!callbacks.onChunk || !callbacks.onDone || !callbacks.onError) {
        throw AiArgumentError(QStringLiteral("callbacks"), QString(),
                              QStringLiteral("A stream needs its chunk, done and error callbacks."));
    }
    json::Json body = json::Json::object();
    body["messages"] = backendAiMessages(messages);
    body["action"] = json::toUtf8(action);
    body["qualityTier"] = json::toUtf8(qualityTier);
    body["temperature"] = temperature;
    auto session = std::make_shared<AiStreamSession>(
        std::move(callbacks), [shared = shared_](const json::Json& billing) { shared->notifyBilling(&billing); });
    session->setAction(action);
    // Copied out first, because the session is moved into the task on the next line and is empty
    // here afterwards.
    std::shared_ptr<CancelToken> token = session->token();
    spawnReported(Shared::runStream(shared_, std::move(session), json::dumpCompact(body)),
                  QStringLiteral("ai-stream"));
    return token;
}

QCoro::Task<json::Json> BackendAiService::generateCoverImages(QString qualityTier, json::Json request) {
    return Shared::runCoverImages(shared_, std::move(qualityTier), std::move(request));
}

QCoro::Task<std::optional<json::Json>> BackendAiService::fetchCoverImagesByOperation(QString operationId) {
    return Shared::runImageRecovery(shared_, std::move(operationId));
}

}  // namespace quillory::ai

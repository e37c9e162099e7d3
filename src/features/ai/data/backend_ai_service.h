#pragma once
// The client of the AI gateway under the API base: JSON and streamed text
// completions, cover images, and the recovery of images by operation id.
// Every request carries the access token the reader gives at that moment
// and a fresh "Idempotency-Key" that names its billing operation; nothing is
// retried and no token is refreshed. The token goes only to a base that
// passes isSecureEndpoint. Message contents, tokens and bodies are never
// logged.
//
//     BackendAiService ai(baseUrl, aiAccessTokenReaderProvider(), onSettlement);
//     AiJsonResult result = co_await ai.analyzeJson(messages, QStringLiteral("standard"));
//     ai.dispose();

#include "features/ai/domain/chat_message.h"
#include "features/ai/domain/stream_callbacks.h"

#include <nlohmann/json_fwd.hpp>

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quillory {
class SingleShotTimer;
}

namespace quillory::ai {

class CancelToken;
struct AiBillingResult;
struct AiJsonResult;

// The current access token, or nothing when nobody is signed in.
using AiAccessTokenReader = std::function<QCoro::Task<std::optional<QString>>()>;
// Receives each billing settlement a reply reports.
using AiBillingListener = std::function<void(const AiBillingResult&)>;

// The named options of a JSON completion.
struct AiServiceJsonOptions {
    QString qualityTier = QStringLiteral("standard");
    double temperature = 0.3;
    std::optional<QString> reasoning;
    std::optional<int> maxOutputTokens;
    // Past this the request is aborted and fails with a timed-out
    // AiTransportError; none waits as long as the connection lives.
    std::optional<std::chrono::milliseconds> totalTimeLimit;
};

class BackendAiService {
public:
    static constexpr std::chrono::seconds kImageGenerationLimit{300};
    static constexpr std::chrono::seconds kImageRecoveryLimit{30};
    // The reply body an image request reads per image it asks for; a bigger
    // one fails as malformed.
    static constexpr qint64 kImageReplyBytesPerImage = 32 * 1024 * 1024;

    // baseUrl carries no trailing slash; paths are appended as they stand.
    // network, when given, must outlive the service; otherwise the service
    // makes its own. timers run the image time limits.
    BackendAiService(QString baseUrl, AiAccessTokenReader readAccessToken, AiBillingListener billingListener = {},
                     QNetworkAccessManager* network = nullptr, std::shared_ptr<SingleShotTimer> timers = nullptr);
    // Disposes the service.
    ~BackendAiService();
    BackendAiService(const BackendAiService&) = delete;
    BackendAiService& operator=(const BackendAiService&) = delete;

    // Aborts every request in flight; a stream that was not cancelled then
    // reports "ai_network_error". Requests made afterwards fail as unsent.
    void dispose();

    // Fails with the exception of aiExceptionForCode for a refusal,
    // AiAuthRequiredException without a token, AiGatewayReplyError for a
    // malformed reply and AiTransportError when no answer arrives.
    QCoro::Task<AiJsonResult> analyzeJsonWithOptions(QString action, QList<ChatMessage> messages,
                                                     QString qualityTier, double temperature,
                                                     std::optional<int> maxOutputTokens = std::nullopt,
                                                     std::optional<QString> reasoning = std::nullopt);
    QCoro::Task<AiJsonResult> analyzeJsonWithOptions(QString action, QList<ChatMessage> messages,
                                                     AiServiceJsonOptions options = {});
    QCoro::Task<AiJsonResult> analyzeJson(QList<ChatMessage> messages, QString qualityTier,
                                          QString action = QStringLiteral("analyzeChapter"),
                                          double temperature = 0.3);

    // Starts a streamed completion in the background and gives its token at
    // once. Every failure reaches callbacks.onError as a code.
    std::shared_ptr<CancelToken> startStream(QList<ChatMessage> messages, StreamCallbacks callbacks,
                                             QString action = QStringLiteral("continueWriting"),
                                             QString qualityTier = QStringLiteral("standard"),
                                             double temperature = 0.8);

    // request: "prompt", "brief" {"prompt"}, "userHint", "size", "imageCount",
    // each optional. Gives {"images": [{"candidateId", "prompt", "assetUri",
    // "thumbnailUri"}]}, parsed on the thread pool. Past kImageGenerationLimit
    // it fails with AiImageTimeoutException naming the operation id.
    QCoro::Task<nlohmann::ordered_json> generateCoverImages(QString qualityTier, nlohmann::ordered_json request);
    // The images kept under an operation id, or nothing (blank id, 404, no
    // finished images). Past kImageRecoveryLimit it fails with a timed-out
    // AiTransportError.
    QCoro::Task<std::optional<nlohmann::ordered_json>> fetchCoverImagesByOperation(QString operationId);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<QNetworkAccessManager> ownNetwork_;
};

}  // namespace quillory::ai

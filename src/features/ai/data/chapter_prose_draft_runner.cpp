/*
 * Streams a chapter completion by turning the prompt into one system and one user message and
 * handing them, with the caller's three callbacks, to the BackendAiService it owns. start returns
 * the token that the service gives for the stream; the runner keeps no copy, so the caller must
 * hold it to be able to cancel later. The quality tier is fixed at construction and goes with each
 * start.
 */
#include "features/ai/data/chapter_prose_draft_runner.h"

#include "features/ai/domain/cancel_token.h"

namespace quillory::ai {

BackendChapterProseDraftRunner::BackendChapterProseDraftRunner(QString baseUrl, AiAccessTokenReader readAccessToken,
                                                               AiBillingListener onBilling, QString qualityTier,
                                                               QNetworkAccessManager* network)
    : service_(std::make_unique<BackendAiService>(std::move(baseUrl), std::move(readAccessToken),
                                                  std::move(onBilling), network)),
      qualityTier_(std::move(qualityTier)) {}

BackendChapterProseDraftRunner::~BackendChapterProseDraftRunner() = default;

std::shared_ptr<CancelToken> BackendChapterProseDraftRunner::start(std::function<void(const QString&)> onChunk,
                                                                   std::function<void(const QString&)> onDone,
                                                                   std::function<void(const QString&)> onError,
                                                                   const ChapterProsePrompt& prompt) {
    const QList<ChatMessage> messages{ChatMessage{QStringLiteral("system"), prompt.system},
                                      ChatMessage{QStringLiteral("user"), prompt.user}};
    return service_->startStream(messages, StreamCallbacks{std::move(onChunk), std::move(onDone), std::move(onError)},
                                 QStringLiteral("writeChapter"), qualityTier_, kTemperature);
}

void BackendChapterProseDraftRunner::cancel(const std::shared_ptr<CancelToken>& token) {
    // A null token is accepted and does nothing, so a caller without a running stream need not
    // check first.
    if (token) token->cancel();
}

void BackendChapterProseDraftRunner::dispose() { service_->dispose(); }

}  // namespace quillory::ai

#pragma once
// How the prose coordinator streams a completion: start gives the stream's
// token at once, cancel ends it without a further callback, dispose closes
// the client. The gateway form sends "writeChapter" at temperature 0.9 with
// the tier it was made with and no output limit.

#include "features/ai/data/backend_ai_service.h"
#include "features/ai/domain/chapter_prose_generation.h"

#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace quillory::ai {

class CancelToken;

class ChapterProseDraftRunner {
public:
    virtual ~ChapterProseDraftRunner() = default;
    virtual std::shared_ptr<CancelToken> start(std::function<void(const QString&)> onChunk,
                                               std::function<void(const QString&)> onDone,
                                               std::function<void(const QString&)> onError,
                                               const ChapterProsePrompt& prompt) = 0;
    virtual void cancel(const std::shared_ptr<CancelToken>& token) = 0;
    virtual void dispose() = 0;
};

class BackendChapterProseDraftRunner final : public ChapterProseDraftRunner {
public:
    static constexpr double kTemperature = 0.9;

    // network, when given, outlives the runner.
    BackendChapterProseDraftRunner(QString baseUrl, AiAccessTokenReader readAccessToken,
                                   AiBillingListener onBilling, QString qualityTier,
                                   QNetworkAccessManager* network = nullptr);
    ~BackendChapterProseDraftRunner() override;

    std::shared_ptr<CancelToken> start(std::function<void(const QString&)> onChunk,
                                       std::function<void(const QString&)> onDone,
                                       std::function<void(const QString&)> onError,
                                       const ChapterProsePrompt& prompt) override;
    void cancel(const std::shared_ptr<CancelToken>& token) override;
    void dispose() override;

private:
    std::unique_ptr<BackendAiService> service_;
    QString qualityTier_;
};

}  // namespace quillory::ai

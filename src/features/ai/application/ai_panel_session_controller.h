#pragma once
// One opening of the AI panel: one action on one chapter of one work. It
// loads and budgets the prompt context once, runs the request when the
// author starts it (streamed for the writing actions, one JSON answer for
// the analyses), cuts the answer into candidates with a local quality
// review, and on acceptance stores the result as proposed suggestions; with
// result review off it also applies an analysis's suggestions at once,
// except world rules the author must see.
//
// Every change replaces the one immutable snapshot and fires `changed`; the
// writing options beside it fire `changed` too. The state lives in a shared
// session that each running task holds, so deleting the controller never
// pulls the state from under a task; after dispose() nothing is notified,
// and an accept already storing finishes its writes silently.
//
//     AiPanelSessionController controller(repository, {.action = AiFunctionType::polish, ...});
//     connect(&controller, &AiPanelSessionController::changed, view, &View::render);
//     co_await controller.initialize();
//     co_await controller.start(instruction);          // ...reviewing
//     const AiPanelAcceptResult accepted = co_await controller.accept();

#include "features/ai/data/backend_ai_service.h"
#include "features/ai/domain/ai_expand_request.h"
#include "features/ai/domain/ai_function_type.h"
#include "features/ai/domain/ai_panel_session.h"
#include "features/ai/domain/ai_writing_action.h"
#include "features/ai/domain/ai_writing_request_options.h"
#include "features/ai/domain/writing_output_language.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

// What the panel's opener hands over; nothing here is read or written at
// construction.
struct AiPanelSessionInputs {
    AiAccessTokenReader accessTokenReader;
    QString chapterId;
    std::vector<AiPanelInputTarget> inputTargets;
    AiBillingListener onBillingSettled;
    // Run after an analysis's suggestions were applied at once; its failure is ignored.
    std::function<QCoro::Task<void>(QString workId, QString chapterId)> onChapterAnalysisApplied;
    std::optional<QString> selectedText;
    std::optional<AiSelectionLocalContext> selectionLocalContext;
    AiFunctionType action = AiFunctionType::continueWriting;
    QString workId;
};

class AiPanelSessionController final : public QObject {
    Q_OBJECT

public:
    static inline const QString kLoadFailedPrefix = QStringLiteral("加载上下文失败：");
    static inline const QString kServiceUnavailable = QStringLiteral("AI service is unavailable.");
    static inline const QString kOverBudget =
        QStringLiteral("Prompt exceeds the configured token budget even after optional context trimming.");
    static inline const QString kEmptyDelivery = QStringLiteral("upstream_empty_delivery");

    // The repository must outlive every task of the controller.
    AiPanelSessionController(story::StoryRepository& repository, AiPanelSessionInputs inputs,
                             QObject* parent = nullptr);
    ~AiPanelSessionController() override;

    // Only from idle: loads the settings and the context, then ready.
    QCoro::Task<void> initialize();
    // One run, only when canStart().
    QCoro::Task<void> start(QString userInput);
    // A new run with the review's retry hint (and the author's instruction)
    // merged into the last input; only in reviewing or applied.
    QCoro::Task<void> rewrite(QString authorRetryInstruction = {});
    // Abandons the current run, in any phase: back to ready.
    void cancelGeneration();
    // Stores the chosen result; only in reviewing with a usable result.
    QCoro::Task<AiPanelAcceptResult> accept();
    void selectCandidate(int index);
    void selectInputScope(AiPanelInputScope scope);
    void setWritingRatio(double ratio);
    void setWritingApproximateChars(int chars);
    void setWritingSingleFocus(const QString& focusId);
    // Silences every run, closes the gateway client; nothing is notified afterwards.
    void dispose();

    const AiPanelSessionSnapshot& snapshot() const;
    bool canStart() const;
    // None for the analysis actions.
    const AiWritingActionSpec* writingSpec() const;
    // Computed once until the ratio or the scope changes; none unless a
    // ratio action has a non-empty selected text.
    std::optional<AiExpandRequest> writingRatioRequest() const;
    int writingRatioHardMaxChars() const;
    std::optional<QString> selectedWritingSingleFocus() const;
    const std::optional<AiWritingRequestOptions>& writingOptions() const;
    // The book's language, read when the session starts; lengths are counted in its unit.
    WritingOutputLanguage outputLanguage() const;
    const std::vector<AiPanelInputTarget>& inputTargets() const;
    std::optional<AiPanelInputTarget> selectedInputTarget() const;
    const std::optional<QString>& selectedText() const;

Q_SIGNALS:
    void changed();

private:
    struct Session;
    std::shared_ptr<Session> session_;
};

}  // namespace quillory::ai

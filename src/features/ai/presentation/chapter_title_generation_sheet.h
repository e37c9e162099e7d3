#pragma once
// The sheet in which the author asks for titles of the open chapter: the
// material that will be sent, the length band (for this sheet only, never
// saved) and a free request; then the candidates, of which the picked one
// becomes the chapter's title through the run's suggestion.

#include "features/ai/data/backend_ai_service.h"
#include "features/ai/presentation/chapter_generation_sheet_frame.h"
#include "features/ai/domain/chapter_title_generation.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QPlainTextEdit;

namespace quillory::app {
class AppPanel;
class AppToastService;
}  // namespace quillory::app

namespace quillory::controls {
class AppRangeSlider;
}

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {


struct ChapterTitleSheetServices {
    std::shared_ptr<story::StoryRepository> repository;
    AiAccessTokenReader accessTokenReader;
    std::shared_ptr<const app::AppToastService> toasts;
    // The gateway's network; the client's own when none (it must outlive the sheet).
    QNetworkAccessManager* network = nullptr;
};

class ChapterTitleGenerationSheet final : public ChapterGenerationSheetFrame {
    Q_OBJECT

public:
    ChapterTitleGenerationSheet(app::AppPanel& panel, QString workId, QString chapterId,
                                std::function<void(QString)> onApplied, ChapterTitleSheetServices services,
                                QWidget* parent = nullptr);
    ~ChapterTitleGenerationSheet() override;

    const std::optional<ChapterTitleGenerationDraft>& draft() const { return draft_; }
    const std::optional<ChapterTitleGenerationRunResult>& result() const { return result_; }
    const ChapterTitleGenerationPreferences& preferences() const { return preferences_; }
    const std::optional<QString>& errorCode() const { return error_; }
    bool isLoading() const { return loading_; }
    bool isGenerating() const { return generating_; }
    QPlainTextEdit* hintField() const { return hint_; }
    controls::AppRangeSlider* lengthSlider() const { return slider_; }

    // The trimmed title with the chapter's number prefix before it when it lacks it.
    QString displayTitle(const ChapterTitleCandidate& candidate) const;

    QCoro::Task<void> loadDraft();
    QCoro::Task<void> generate();
    void backToForm();
    QCoro::Task<void> applyCandidate(ChapterTitleCandidate candidate);

private:
    void render();
    QWidget* buildForm();
    QWidget* buildResult();
    void refreshToolbar();

    app::AppPanel& panel_;
    QString workId_;
    QString chapterId_;
    std::function<void(QString)> onApplied_;
    ChapterTitleSheetServices services_;
    // Shared with a run that may outlive the sheet.
    std::shared_ptr<BackendAiService> client_;
    std::optional<ChapterTitleGenerationDraft> draft_;
    std::optional<ChapterTitleGenerationRunResult> result_;
    ChapterTitleGenerationPreferences preferences_;
    std::optional<QString> error_;
    bool loading_ = true;
    bool generating_ = false;
    bool applying_ = false;

    QPlainTextEdit* hint_ = nullptr;
    controls::AppRangeSlider* slider_ = nullptr;
};

}  // namespace quillory::ai

#pragma once
// The sheet that turns one chapter's summary into a first draft: the
// summary and its gate, the target length, the material, the point of view,
// the context to be sent and a free note; then the streamed text with its
// checks, written into the chapter by appending or replacing. A replace
// keeps the old body as a version-history snapshot first, and the write
// mode is decided from the body as stored when Write is pressed.

#include "features/ai/application/chapter_prose_generation_coordinator.h"
#include "features/ai/data/backend_ai_service.h"
#include "features/ai/presentation/chapter_generation_sheet_frame.h"
#include "features/ai/domain/chapter_prose_checks.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QNetworkAccessManager;
class QPlainTextEdit;

namespace quillory::app {
class AppPanel;
class AppToastService;
}  // namespace quillory::app

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::ai {

class AiPromptConfigStore;
class BackendChapterProseDraftRunner;

struct ChapterProseSheetServices {
    // The chapter's stories and its version history.
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    AiAccessTokenReader accessTokenReader;
    std::shared_ptr<const app::AppToastService> toasts;
    // Saves the work's open editors before a write; none when no editor registry exists.
    std::function<QCoro::Task<void>(QString workId)> flushEditors;
    // The gateway's network; the runner's own when none (it must outlive the sheet).
    QNetworkAccessManager* network = nullptr;
};

class ChapterProseGenerationSheet final : public ChapterGenerationSheetFrame {
    Q_OBJECT

public:
    static inline const QString kSnapshotReason = QStringLiteral("ai_prose_replace");

    ChapterProseGenerationSheet(app::AppPanel& panel, QString workId, QString chapterId,
                                ChapterProseSheetServices services, QWidget* parent = nullptr);
    ~ChapterProseGenerationSheet() override;

    const std::optional<ChapterProseGenerationDraft>& draft() const { return draft_; }
    const std::optional<ChapterProseChecks>& checks() const { return checks_; }
    const ChapterProseGenerationPreferences& preferences() const { return preferences_; }
    const QString& output() const { return output_; }
    const std::optional<QString>& error() const { return error_; }
    bool isLoading() const { return loading_; }
    bool isRegrouping() const { return regrouping_; }
    bool isGenerating() const { return generating_; }
    bool isApplying() const { return applying_; }
    QPlainTextEdit* hintField() const { return hint_; }

    QCoro::Task<void> load();
    QCoro::Task<void> regroup(ChapterProseGenerationPreferences preferences);
    void changePov(ChapterProsePov pov);
    void generate();
    void stop();
    void backToForm();
    QCoro::Task<void> write();

private:
    QCoro::Task<std::optional<story::ChapterDraftWriteMode>> chooseWriteMode();
    ChapterProseBodyKeeper bodyKeeper() const;
    void finishStream(const QString& wholeText);
    void failStream(const QString& code);
    void render();
    void refreshOutput();
    QWidget* buildForm();
    QWidget* buildResult();
    QWidget* buildLoadFailed();
    QWidget* buildChecks();
    void refreshToolbar();

    app::AppPanel& panel_;
    QString workId_;
    QString chapterId_;
    ChapterProseSheetServices services_;
    // Shared with the steps that wait on them, which may outlive the sheet.
    std::shared_ptr<AiPromptConfigStore> store_;
    std::shared_ptr<BackendChapterProseDraftRunner> runner_;
    std::shared_ptr<ChapterProseGenerationCoordinator> coordinator_;
    std::optional<ChapterProseGenerationDraft> draft_;
    std::optional<ChapterProseChecks> checks_;
    ChapterProseGenerationPreferences preferences_;
    std::shared_ptr<CancelToken> token_;
    QString output_;
    std::optional<QString> error_;
    bool loading_ = true;
    bool regrouping_ = false;
    bool generating_ = false;
    bool applying_ = false;

    QLabel* subtitle_ = nullptr;
    QPlainTextEdit* hint_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QLabel* chars_ = nullptr;
};

// Opens the sheet for the chapter and completes when it closes.
QCoro::Task<void> showChapterProseGenerationSheet(QWidget* context, QString chapterId, QString workId,
                                                  ChapterProseSheetServices services);

}  // namespace quillory::ai

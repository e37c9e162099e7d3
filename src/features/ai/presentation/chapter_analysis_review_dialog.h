#pragma once
// The review of one chapter analysis's suggestions: a dialog that reads
// them in the order given, shows each with its preview, and accepts,
// applies (as reviewed by the author) or rejects them one at a time,
// refreshing only the card acted on. It stays open after every action and
// closes with no result.
//
// The entry opens it over a screen, waits until it closes, and then calls
// back once per chapter whose suggestions became applied meanwhile.

#include "data/database/tables.h"
#include "features/ai/application/chapter_analysis_applied_hook.h"
#include "features/ai/application/chapter_analysis_review_preview.h"
#include "features/ai/presentation/chapter_analysis_review_card.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace quillory::story {
class StoryRepository;
class StoryWorkspaceRepository;
}  // namespace quillory::story

namespace quillory::ai {

// Does nothing when the context's screen is gone or hidden; a failed
// callback does not stop the next. The callbacks run even when the screen
// closed while the dialog was open.
QCoro::Task<void> showChapterAnalysisReviewDialog(QWidget* context, AiChapterAnalysisAppliedHook onApplied,
                                                  story::StoryRepository& repository, QStringList suggestionIds);

// The AI panel's review entry: the same over a work's repository, which it keeps for as long as it runs.
QCoro::Task<void> reviewChapterAnalysisSuggestions(QWidget* context,
                                                   std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                                   QStringList suggestionIds, AiChapterAnalysisAppliedHook onApplied);

class ChapterAnalysisReviewDialog final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kContentWidth = 760;

    ChapterAnalysisReviewDialog(story::StoryRepository& repository, QStringList suggestionIds,
                                std::function<void()> close, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    const std::vector<database::StorySuggestion>& suggestions() const { return suggestions_; }
    const std::optional<QString>& runningId() const { return running_; }
    const std::optional<QString>& errorText() const { return error_; }
    const ChapterAnalysisReviewStrings& strings() const { return strings_; }
    // The cards in the list's order.
    QList<ChapterAnalysisReviewCard*> cards() const;
    ChapterAnalysisReviewCard* cardOf(const QString& suggestionId) const;

    QCoro::Task<void> runAction(QString suggestionId, ChapterAnalysisReviewAction action);

    // As tall as the dialog lets it be: its list scrolls above the Done button.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

Q_SIGNALS:
    // The load or an action finished and the dialog shows its outcome.
    void settled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> load();
    void showLoaded();
    void showError();
    void markRunning();
    ChapterAnalysisReviewCard* makeCard(const database::StorySuggestion& suggestion);

    story::StoryRepository& repository_;
    QStringList suggestionIds_;
    std::function<void()> close_;
    ChapterAnalysisReviewStrings strings_;
    bool loading_ = true;
    bool loadStarted_ = false;
    std::vector<database::StorySuggestion> suggestions_;
    QHash<QString, ChapterAnalysisPreview> previews_;
    std::optional<QString> running_;
    std::optional<QString> error_;

    QLabel* title_;
    QWidget* spinner_;
    QWidget* errorBox_;
    QLabel* errorLabel_;
    QWidget* listScroll_;
    QWidget* list_;
    QVBoxLayout* listColumn_;
};

}  // namespace quillory::ai

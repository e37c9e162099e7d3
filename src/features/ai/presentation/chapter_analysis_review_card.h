#pragma once
// One suggestion of the chapter analysis review: its preview's title, the
// status and tag chips, the current and proposed title and summary side by
// side, the details, and the buttons its status offers.

#include "data/database/tables.h"
#include "features/ai/application/chapter_analysis_review_preview.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace quillory::ai {

enum class ChapterAnalysisReviewAction { accept, apply, reject };

// The buttons a suggestion offers, in order: by its status, an accepted
// read-only analysis only rejection.
std::vector<ChapterAnalysisReviewAction> chapterAnalysisReviewActions(const database::StorySuggestion& suggestion);

class ChapterAnalysisReviewCard final : public QWidget {
    Q_OBJECT

public:
    using ActionHandler = std::function<void(const QString& suggestionId, ChapterAnalysisReviewAction action)>;

    static constexpr int kDetailLabelWidth = 96;

    ChapterAnalysisReviewCard(const database::StorySuggestion& suggestion, const ChapterAnalysisPreview& preview,
                              const ChapterAnalysisReviewStrings& strings, ActionHandler onAction,
                              QWidget* parent = nullptr);

    const QString& suggestionId() const { return suggestionId_; }
    // Off while the card's own action runs.
    void setActionsEnabled(bool enabled);
    QList<QPushButton*> actionButtons() const { return buttons_; }

private:
    QString suggestionId_;
    QList<QPushButton*> buttons_;
};

}  // namespace quillory::ai

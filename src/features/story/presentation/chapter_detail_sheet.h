#pragma once
// One chapter by its numbered heading and its summary, which the author can
// rewrite in place, with the ways on from it: its prose, an AI draft from the
// summary, an AI pass over the prose and, where the host offers it, AI
// titles. It stands in a sheet or directly in a panel; every action stores a
// summary being edited first.

#include "data/database/tables.h"
#include "features/story/domain/chapter_number_style.h"
#include "features/story/domain/chapter_numbering.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedLayout;

namespace quillory::panels {
class PanelBox;
}

namespace quillory::story {

class StoryRepository;

struct ChapterDetailSheetInputs {
    std::shared_ptr<StoryRepository> repository;
    QString workId;
    database::StoryChapter chapter;
    // Told after every reload of the chapter.
    std::function<void()> onChanged;
    // Opens the chapter's prose for editing; shown only with showEditProseAction.
    std::function<void(QString chapterId)> onOpenProse;
    // Opens the AI draft of the chapter from its summary; without it the
    // draft action explains that it is not available here.
    std::function<void(QString chapterId)> onOpenProseGeneration;
    bool showEditProseAction = true;
    // AI titles; none hides the action.
    std::function<void()> onGenerateTitle;
    // The AI panel's chapter analysis; completes when the panel closes. None
    // leaves the summarise action out.
    std::function<QCoro::Task<void>(QString chapterId)> openAiPanel;
};

// The heading: with automatic numbering a body chapter with a display number
// gets its number label before the trimmed title (or the label alone);
// otherwise the trimmed title.
QString chapterDetailHeading(const database::StoryChapter& chapter, bool autoNumbering,
                             library::ChapterNumberStyle style, const ChapterNumbering& numbering,
                             const QString& languageCode);

class ChapterDetailSheet final : public QWidget {
    Q_OBJECT

public:
    // close: closes the sheet around it, true when it closed; none in a panel.
    ChapterDetailSheet(ChapterDetailSheetInputs inputs, std::function<bool()> close = {}, QWidget* parent = nullptr);
    ~ChapterDetailSheet() override;

    const database::StoryChapter& chapter() const { return chapter_; }
    QString heading() const;
    bool isEditingSummary() const { return editingSummary_; }
    bool isSavingSummary() const { return savingSummary_; }
    bool isNumberingLoaded() const { return numberingLoaded_; }
    QString error() const { return error_; }
    QPlainTextEdit* summaryField() const { return summaryField_; }
    // Persists started so far (a joined save starts none).
    int savesStarted() const { return savesStarted_; }

    void startSummaryEditing();
    // Stores a changed summary; a call while one is stored joins it.
    QCoro::Task<void> saveSummary();
    QCoro::Task<void> openProse();
    QCoro::Task<void> openProseGeneration();
    QCoro::Task<void> generateSummaryFromProse();
    void generateTitle();

Q_SIGNALS:
    void numberingLoaded();
    void summarySaveFinished();
    // A state worth redrawing changed (tests wait for it).
    void stateChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> loadChapterNumbering();
    QCoro::Task<void> finishSummaryEditing();
    QCoro::Task<void> persistSummary();
    QCoro::Task<void> reload();
    QCoro::Task<void> flushSummaryBeforeAction();
    void refresh();

    ChapterDetailSheetInputs inputs_;
    std::function<bool()> close_;
    database::StoryChapter chapter_;
    QString lastSavedSummary_;
    bool autoNumbering_ = false;
    library::ChapterNumberStyle numberStyle_ = library::ChapterNumberStyle::ChapterArabic;
    ChapterNumbering numbering_;
    bool numberingLoaded_ = false;
    bool editingSummary_ = false;
    bool savingSummary_ = false;
    bool saveInFlight_ = false;
    int savesStarted_ = 0;
    QString error_;

    QLabel* heading_ = nullptr;
    QStackedLayout* summaryStack_ = nullptr;
    panels::PanelBox* summaryCard_ = nullptr;
    QLabel* summaryText_ = nullptr;
    QPlainTextEdit* summaryField_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* errorLine_ = nullptr;
};

// Shows the sheet as the shared sheet's content (content key
// "chapter-detail-sheet"); completes when it closes.
QCoro::Task<void> showChapterDetailSheet(QWidget* context, ChapterDetailSheetInputs inputs);

}  // namespace quillory::story

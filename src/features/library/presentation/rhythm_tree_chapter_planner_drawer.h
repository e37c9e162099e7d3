#pragma once
// The chapter planner of a beat, beside the story outline: one card per
// chapter number of the beat's range, telling which chapters exist, which
// have a summary and how far their analysis is. From here the author
// creates the missing chapters, edits a chapter's title and summary, opens
// it, hands it to the AI panel's analysis, and asks the AI for the summaries
// of chapters without one or for a summary of a chapter's text. The page
// owns its width and slide; the drawer fills what it is given.

#include "data/database/tables.h"
#include "features/library/presentation/library_graph_detail_body.h"
#include "features/library/presentation/rhythm_tree_planner_slot_model.h"
#include "features/story/domain/rhythm_generation_prompts.h"
#include "features/story/domain/summary_ai_prompt.h"
#include "shell/app_toast_service.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;
class QListView;
class QPushButton;
class QToolButton;

namespace quillory::story {
class StoryRepository;
}

namespace quillory::library {

class PlannerSlotDelegate;

struct RhythmTreeChapterPlannerDrawerInputs {
    std::shared_ptr<story::StoryRepository> repository;
    RhythmTreeMinorBeatSelection selection;
    std::function<void()> onClose;
    std::function<void(const QString& chapterId)> onOpenChapter;
    // The page's AI call; none while AI is off on the page.
    std::function<QCoro::Task<QString>(story::SummaryAiPrompt prompt)> onGenerateOutlines;
    std::function<QCoro::Task<void>(QString chapterId)> onOfferAncestorReview;
    // The stored AI switch; true while unread or without it.
    std::function<QCoro::Task<bool>()> loadAiEnabled;
    // The AI panel's chapter analysis; without it the analysis buttons are disabled.
    std::function<QCoro::Task<void>(QString chapterId)> openAiPanel;
    // How a status shows; without it the cards show none.
    std::function<PlannerStatusLook(const story::ChapterAnalysisStatusSnapshot& status)> statusLook;
    std::function<app::ToastHandle(const QString& text)> showMessage;
};

class RhythmTreeChapterPlannerDrawer final : public QWidget {
    Q_OBJECT

public:
    explicit RhythmTreeChapterPlannerDrawer(RhythmTreeChapterPlannerDrawerInputs inputs,
                                            QWidget* parent = nullptr);

    // Another beat reads the chapters again; the same beat with a new range,
    // title or summary only shows it.
    void setSelection(const RhythmTreeMinorBeatSelection& selection);
    void setGenerateOutlines(decltype(RhythmTreeChapterPlannerDrawerInputs::onGenerateOutlines) generate);
    const RhythmTreeMinorBeatSelection& selection() const { return inputs_.selection; }

    bool isLoading() const { return loading_; }
    bool isBusy() const { return busy_; }
    bool aiEnabled() const { return aiEnabled_; }
    // Completed chapter reads.
    int reloadCount() const { return reloads_; }
    const std::vector<database::StoryChapter>& chapters() const { return chapters_; }
    std::vector<PlannerChapterSlot> buildSlots() const;
    std::vector<database::StoryChapter> inRangeChapters() const;
    PlannerSlotCounts counts() const;
    // The chips' texts, in order.
    QStringList chipTexts() const;
    QListView* slotList() const { return list_; }
    const PlannerSlotModel& slotModel() const { return *model_; }

    QCoro::Task<void> reload();
    // Appends chapters one after another until the work has count of them.
    QCoro::Task<void> ensureChaptersTo(int count);
    QCoro::Task<void> editChapter(database::StoryChapter chapter);
    QCoro::Task<void> analyzeChapter(database::StoryChapter chapter);
    QCoro::Task<void> openChapterExpansion();
    // The AI's summaries for up to three chapters of the beat that have none.
    QCoro::Task<void> proposeChapterOutlines();
    // A summary of the chapter drawn from its text.
    QCoro::Task<void> reviewProseSummary(database::StoryChapter chapter);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The title is cut to the width it has.
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> loadAiEnabled();
    QCoro::Task<void> loadStatuses();
    QCoro::Task<void> reloadQuietly();
    void showBeat();
    void refreshSlots();
    void setBusy(bool busy);
    void updateControls();
    void showMessage(const QString& text) const;
    void runSlotAction(int row, PlannerSlotAction action);
    QCoro::Task<void> writeOutlines(RhythmTreeMinorBeatSelection remembered,
                                    std::optional<database::StoryBlock> block,
                                    std::vector<database::StoryChapter> targets,
                                    std::vector<story::RhythmChapterOutlineCandidate> accepted);

    RhythmTreeChapterPlannerDrawerInputs inputs_;
    bool loading_ = true;
    bool busy_ = false;
    bool aiEnabled_ = true;
    int reloads_ = 0;
    // Each read counts up; only the newest status answer is shown.
    int statusGeneration_ = 0;
    std::vector<database::StoryChapter> chapters_;
    QLabel* title_ = nullptr;
    QLabel* summary_ = nullptr;
    QWidget* chips_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QPushButton* expand_ = nullptr;
    QWidget* progress_ = nullptr;
    QListView* list_ = nullptr;
    PlannerSlotModel* model_ = nullptr;
    PlannerSlotDelegate* delegate_ = nullptr;
};

}  // namespace quillory::library

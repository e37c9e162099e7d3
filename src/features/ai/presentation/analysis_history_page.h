#pragma once
// The analysis history of one work: every analysis run, newest first, under
// a summary of the whole-book runs; a tap opens a run's details, and in
// selection mode finished whole-book runs are chosen and rolled back in one
// batch. Shown as a page of its own (with its app bar) or embedded in the AI
// workbench (its selection button alone on top).

#include "data/database/tables.h"
#include "shared/controls/incremental_list.h"

#include <QCoroTask>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace quillory::ai {

class AiListRead;
class AiReviewFrame;
class AnalysisHistoryService;
class WholeBookAnalysisRepository;

struct AnalysisHistoryPageInputs {
    std::shared_ptr<AnalysisHistoryService> service;
    std::shared_ptr<WholeBookAnalysisRepository> runs;
    QString workId;
    bool embedded = false;
    // The snack bar.
    std::function<void(const QString&)> showMessage;
    // The page of its own: the app bar's back step.
    std::function<void()> pop;
};

class AnalysisHistoryPage final : public QWidget {
    Q_OBJECT

public:
    explicit AnalysisHistoryPage(AnalysisHistoryPageInputs inputs, QWidget* parent = nullptr);
    ~AnalysisHistoryPage() override;

    const std::vector<database::AiAnalysisRun>& runs() const { return runs_; }
    const QStringList& selection() const { return selection_; }
    bool selectionMode() const { return selectionMode_; }
    bool busy() const { return busy_; }
    // Resolves once the load in progress has ended.
    QCoro::Task<void> loaded();

    void setSelectionMode(bool on);
    // In selection mode a finished whole-book run joins or leaves the
    // selection; otherwise the run's details open until closed.
    QCoro::Task<void> handleTap(QString runId);
    // Leaves selection mode and reloads.
    QCoro::Task<void> refresh();
    QCoro::Task<void> rollbackSelected();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void reload();
    void render();
    // The tiles are made as scrolling nears them: a work may keep hundreds of runs.
    QWidget* buildList(QVBoxLayout*& listLayout, std::vector<controls::IncrementalList::Row>& tiles);
    void updateChrome();
    void placeFloatingButton();
    void spawn(QCoro::Task<void> task, const char* what);

    AnalysisHistoryPageInputs inputs_;
    std::vector<database::AiAnalysisRun> runs_;
    AiListRead* read_ = nullptr;
    QStringList selection_;
    bool selectionMode_ = false;
    bool busy_ = false;

    std::unique_ptr<AiReviewFrame> frame_;
    QPushButton* rollbackButton_ = nullptr;
};

}  // namespace quillory::ai

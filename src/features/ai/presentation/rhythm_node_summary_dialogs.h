#pragma once
// The screens of summarising one rhythm node upward: the preflight sheet
// where the author chooses how to run, the progress dialog with its cancel
// button, and the result, blocked, no-writes and error dialogs. Every text
// is built in, in Chinese when the app language is Chinese, else English.

#include "features/ai/application/rhythm_node_analysis.h"

#include <QCoroTask>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLabel;
class QProgressBar;

namespace quillory::app {
class AppPanel;
}

namespace quillory::ai {

// The Chinese text when the app language is Chinese, else the English one.
QString rhythmSummaryText(const QString& chinese, const QString& english);
// "0" for nothing spent, else two decimals.
QString formatRhythmSummaryCost(double cost);
QString rhythmSummaryLevelText(RhythmNodeAnalysisLevel level);

// Texts as "• " lines in a rounded box, error-coloured when flagged; only
// the empty text when there are none.
class RhythmSummaryBlockList final : public QFrame {
    Q_OBJECT

public:
    RhythmSummaryBlockList(const QStringList& texts, const QString& emptyText, bool error, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool error_ = false;
    bool empty_ = false;
};

struct RhythmNodeSummaryDecision {
    bool completeDescendants = false;
    bool allowManualOverwrite = false;
};

// Nothing when cancelled or dismissed.
QCoro::Task<std::optional<RhythmNodeSummaryDecision>> showRhythmNodeSummaryPreflightSheet(
    QWidget* context, RhythmNodeAnalysisPreflight report);

// The progress dialog's content: the latest report, and the cancel button
// that sets the flag the run reads before its next node.
class RhythmNodeSummaryProgressView final : public QWidget {
    Q_OBJECT

public:
    struct State {
        bool cancelled = false;
        // Cleared when the cancel button closed the dialog, so it is not closed twice.
        bool open = true;
        app::AppPanel* panel = nullptr;
    };

    RhythmNodeSummaryProgressView(std::shared_ptr<State> state, QWidget* parent = nullptr);
    void show(const RhythmNodeAnalysisProgress& progress);

private:
    std::shared_ptr<State> state_;
    QLabel* preparing_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* line_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* usage_ = nullptr;
};

// The open progress dialog, from opening to closing.
class RhythmNodeSummaryProgressDialog {
public:
    explicit RhythmNodeSummaryProgressDialog(QWidget* context);
    bool cancelled() const { return state_->cancelled; }
    void show(const RhythmNodeAnalysisProgress& progress);
    // Closes it unless the cancel button did, and waits until it is gone.
    QCoro::Task<void> close();

private:
    std::shared_ptr<RhythmNodeSummaryProgressView::State> state_ = std::make_shared<RhythmNodeSummaryProgressView::State>();
    QPointer<RhythmNodeSummaryProgressView> view_;
    std::optional<QCoro::Task<std::optional<QVariant>>> shown_;
};

// True when the author asked to undo the run; offered only with canUndo.
QCoro::Task<bool> showRhythmNodeSummaryResultDialog(QWidget* context, RhythmNodeAnalysisOutcome outcome, bool canUndo);
QCoro::Task<void> showRhythmNodeSummaryBlockedDialog(QWidget* context, RhythmNodeAnalysisPreflight report);
QCoro::Task<void> showRhythmNodeSummaryNoWritesDialog(QWidget* context, RhythmNodeAnalysisOutcome outcome);
QCoro::Task<void> showRhythmNodeSummaryErrorDialog(QWidget* context, QString description);

}  // namespace quillory::ai

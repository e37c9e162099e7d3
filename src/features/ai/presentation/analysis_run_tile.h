#pragma once
// The card of one analysis run in the analysis history, and the readings of
// a run that the list and its detail dialog share: its status, its figures,
// its kind and the times and costs as the author reads them.

#include "data/database/tables.h"
#include "features/ai/domain/whole_book_analysis_metrics.h"
#include "features/ai/domain/whole_book_analysis_status.h"
#include "core/json.h"

#include <QFrame>
#include <QString>

#include <chrono>
#include <functional>

namespace quillory::ai {

namespace history {
inline const QString kWholeBookMode = QStringLiteral("incremental_over_all");
inline const QString kNodeSummaryMode = QStringLiteral("node_summary");

// The object in the text; a blank text, anything else or an unreadable one
// gives an empty object.
json::Json decodeJson(const QString& text);
// Blank or unreadable metrics read as zeros.
WholeBookAnalysisMetrics metricsOf(const database::AiAnalysisRun& run);
WholeBookAnalysisRunStatus statusOf(const database::AiAnalysisRun& run);
QString statusLabel(WholeBookAnalysisRunStatus status);
// The status's label, "rolled back" for a cancelled run a roll-back undid.
QString runStatusLabel(const database::AiAnalysisRun& run);
// `historyNodeSummary` for a node-summary run, else `historyWholeBook`.
QString runKindLabel(const database::AiAnalysisRun& run);
// Local "yyyy-MM-dd HH:mm".
QString formatTime(qint64 epochMs);
QString formatDuration(std::chrono::milliseconds elapsed);
double costOf(const WholeBookAnalysisMetrics& metrics);
QString formatCost(double cost);
qint64 ladderSummariesOf(const WholeBookAnalysisMetrics& metrics);
// Finished whole-book runs: completed, failed or cancelled.
bool isReversible(const database::AiAnalysisRun& run);
}  // namespace history

class AnalysisRunTile final : public QFrame {
    Q_OBJECT

public:
    AnalysisRunTile(const database::AiAnalysisRun& run, bool selected, bool selectionMode, std::function<void()> onTap,
                    QWidget* parent = nullptr);

    const QString& runId() const { return runId_; }

protected:
    void mouseReleaseEvent(class QMouseEvent* event) override;

private:
    QString runId_;
    std::function<void()> onTap_;
};

}  // namespace quillory::ai

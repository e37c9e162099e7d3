#pragma once
// The workbench's graph-health tab: runs the check when first shown, shows a
// progress indicator meanwhile, then the report, or the failure with a
// retry. The report stays while other tabs are shown; only a retry runs the
// check again.

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillory::story {
class GraphHealthDiagnosticService;
struct GraphHealthReport;
}  // namespace quillory::story

namespace quillory::library {

class LibraryAiWorkbenchGraphHealthTab final : public QWidget {
    Q_OBJECT

public:
    enum class State { NotStarted, Running, Reported, Failed, Unavailable };

    using ReportView = std::function<QWidget*(const story::GraphHealthReport& report, QWidget* parent)>;

    // Without a service the tab says the check is not available; reportView
    // draws the finished report.
    LibraryAiWorkbenchGraphHealthTab(std::shared_ptr<story::GraphHealthDiagnosticService> service,
                                     ReportView reportView, QString workId, QWidget* parent = nullptr);
    ~LibraryAiWorkbenchGraphHealthTab() override;

    State state() const { return state_; }
    // Starts a new run in place of the current one, whose result is dropped.
    void retry();

Q_SIGNALS:
    // After each redraw.
    void stateChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startRun();
    QCoro::Task<void> run(quint64 generation);
    void redraw();

    std::shared_ptr<story::GraphHealthDiagnosticService> service_;
    ReportView reportView_;
    QString workId_;
    State state_;
    std::unique_ptr<story::GraphHealthReport> report_;
    quint64 generation_ = 0;
    QWidget* content_ = nullptr;
};

}  // namespace quillory::library

/*
 * Takes one graph check through a set of states and shows the view that belongs to the current
 * one. The first show event starts a run: startRun() raises the generation counter, switches to
 * Running and spawns the coroutine run(), which comes back with a report or a logged failure.
 * State, report and generation are shared by these steps, and a run may write its result only
 * while its generation is still the latest. Each state change ends in redraw(), which replaces the
 * single content widget and then emits stateChanged().
 */
#include "features/library/presentation/library_ai_workbench_graph_health_tab.h"

#include "core/app_error.h"
#include "core/uncaught_failure.h"
#include "features/library/presentation/library_ai_workbench.h"
#include "features/story/application/graph_health_diagnostic_service.h"
#include "shared/controls/app_busy_indicator.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace quillory::library {
namespace {

QLabel* graphHealthLabel(const QString& text, const char* style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("appText", QString::fromLatin1(style));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A centred column: the message, and under it the button when one is given.
QWidget* graphHealthMessage(const QString& text, QPushButton* button, QWidget* parent) {
    // Equal stretches above and below the message hold it in the middle of the tab's height.
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    QLabel* message = graphHealthLabel(text, "bodyMedium", box);
    message->setObjectName(QStringLiteral("library-ai-workbench-health-message"));
    message->setAlignment(Qt::AlignCenter);
    column->addWidget(message);
    if (button) {
        // The box becomes the button's owner, so the button is deleted together with the message
        // at a later redraw.
        button->setParent(box);
        column->addSpacing(12);
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return box;
}

}  // namespace

// The starting state is read from service_, since the parameter has already been moved from. This
// relies on service_ being declared before state_ in the class.
LibraryAiWorkbenchGraphHealthTab::LibraryAiWorkbenchGraphHealthTab(
    std::shared_ptr<story::GraphHealthDiagnosticService> service, ReportView reportView, QString workId,
    QWidget* parent)
    : QWidget(parent),
      service_(std::move(service)),
      reportView_(std::move(reportView)),
      workId_(std::move(workId)),
      state_(service_ ? State::NotStarted : State::Unavailable) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout must exist by now, because redraw() adds the content through layout().
    redraw();
}

LibraryAiWorkbenchGraphHealthTab::~LibraryAiWorkbenchGraphHealthTab() = default;

void LibraryAiWorkbenchGraphHealthTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later showings find another state, so coming back to the tab neither repeats a finished
    // check nor restarts a running one.
    if (state_ == State::NotStarted) startRun();
}

void LibraryAiWorkbenchGraphHealthTab::retry() {
    // run() uses the service without a check of its own, so a tab in the Unavailable state must
    // stop here.
    if (!service_) return;
    startRun();
}

void LibraryAiWorkbenchGraphHealthTab::startRun() {
    // The first run gets generation 1. A retry during it makes the counter 2, so the first run,
    // still holding 1, fails the comparison in run() and its late result is dropped.
    const quint64 generation = ++generation_;
    state_ = State::Running;
    report_.reset();
    // Drawn before the run is spawned: a QCoro task starts at once, so a check that finishes
    // without suspending sets its final state inside the call below.
    redraw();
    // The run ends every failure of the check in the failure state itself.
    spawnReported(run(generation), QStringLiteral("library-ai-workbench-health"));
}

QCoro::Task<void> LibraryAiWorkbenchGraphHealthTab::run(quint64 generation) {
    // Local copies for the time after the co_await, when the tab may be gone: no member may be
    // read before self is checked. The shared pointer also keeps the service alive while its check
    // runs.
    const QPointer<LibraryAiWorkbenchGraphHealthTab> self(this);
    const std::shared_ptr<story::GraphHealthDiagnosticService> service = service_;
    const QString workId = workId_;
    std::unique_ptr<story::GraphHealthReport> report;
    try {
        QCoro::Task<story::GraphHealthReport> checking = service->run(workId);
        report = std::make_unique<story::GraphHealthReport>(co_await checking);
    } catch (...) {
        qWarning().noquote().nospace() << "[LibraryAiWorkbench] graph health check failed workId=" << workId << ": "
                                       << describeException(std::current_exception()).text;
    }
    // A run replaced by a retry, or a tab gone meanwhile, shows nothing.
    if (!self || generation != generation_) co_return;
    // A null report means the check threw. The state is set first because the move below empties
    // the local pointer.
    state_ = report ? State::Reported : State::Failed;
    report_ = std::move(report);
    redraw();
}

void LibraryAiWorkbenchGraphHealthTab::redraw() {
    // Later: the retry button that asked for this redraw is still in its click.
    if (content_) {
        // Hidden before it loses its parent, as a widget without one counts as a window of its
        // own. Leaving the tab also takes it out of the layout; the deletion waits for the event
        // loop.
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
        content_ = nullptr;
    }
    switch (state_) {
        case State::NotStarted:
            content_ = new QWidget(this);
            break;
        case State::Running: {
            content_ = new QWidget(this);
            auto* centre = new QVBoxLayout(content_);
            auto* indicator = new controls::AppBusyIndicator(32, content_);
            indicator->setObjectName(QStringLiteral("library-ai-workbench-health-progress"));
            centre->addWidget(indicator, 0, Qt::AlignCenter);
            break;
        }
        case State::Reported:
            // The builder gets a reference into report_, which startRun() resets before the old
            // view is taken away, so a view that needs the data later has to copy it. Without a
            // builder an empty widget takes the report's place.
            content_ = reportView_ ? reportView_(*report_, this) : new QWidget(this);
            content_->setObjectName(QStringLiteral("library-ai-workbench-health-report"));
            break;
        case State::Failed: {
            auto* retry = new QPushButton(libraryAiWorkbenchText(QStringLiteral("Retry"), QStringLiteral("重新体检")));
            retry->setObjectName(QStringLiteral("library-ai-workbench-health-retry"));
            connect(retry, &QPushButton::clicked, this, &LibraryAiWorkbenchGraphHealthTab::retry);
            content_ = graphHealthMessage(
                libraryAiWorkbenchText(QStringLiteral("Graph health check failed"), QStringLiteral("图谱体检运行失败")),
                retry, this);
            break;
        }
        case State::Unavailable:
            content_ = graphHealthMessage(libraryAiWorkbenchText(QStringLiteral("Graph health check is not available yet"),
                                                                 QStringLiteral("图谱体检暂不可用")),
                                          nullptr, this);
            break;
    }
    layout()->addWidget(content_);
    // At once, not on the layout's next turn: the state and the view stay one.
    content_->show();
    // Comes last, so a listener finds the state and the view already matching. The constructor's
    // redraw emits it too, before anything can be connected.
    Q_EMIT stateChanged();
}

}  // namespace quillory::library

#include "moc_library_ai_workbench_graph_health_tab.cpp"

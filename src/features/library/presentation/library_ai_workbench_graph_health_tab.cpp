#include "features/library/presentation/library_ai_workbench_graph_health_tab.h"

#include "core/app_error.h"
#include "core/uncaught_failure.h"
#include "features/library/presentation/library_ai_workbench.h"
#include "features/story/application/graph_health_diagnostic_service.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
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

QString graphHealthScoreText(int score) { return QStringLiteral("%1/100").arg(score); }

QColor graphHealthSeverityColour(story::GraphHealthSeverity severity) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    switch (severity) {
        case story::GraphHealthSeverity::critical:
            return scheme.error;
        case story::GraphHealthSeverity::warning:
            return scheme.primary;
        case story::GraphHealthSeverity::info:
            break;
    }
    return scheme.onSurfaceVariant;
}

QWidget* graphHealthFindingRow(const story::GraphHealthFinding& finding, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("library-ai-workbench-health-finding"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* dot = new QLabel(QStringLiteral("\u25CF"), row);
    QPalette palette = dot->palette();
    palette.setColor(QPalette::WindowText, graphHealthSeverityColour(finding.severity));
    dot->setPalette(palette);
    layout->addWidget(dot, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(graphHealthLabel(finding.title, "bodyMedium", row));
    if (!finding.detail.isEmpty()) texts->addWidget(graphHealthLabel(finding.detail, "bodySmall", row));
    if (!finding.suggestion.isEmpty()) {
        const QString suggestion = libraryAiWorkbenchText(QStringLiteral("Suggestion: "), QStringLiteral("建议：")) +
                                   finding.suggestion;
        texts->addWidget(graphHealthLabel(suggestion, "bodySmall", row));
    }
    layout->addLayout(texts, 1);
    return row;
}

QWidget* graphHealthSectionCard(const story::GraphHealthSectionReport& section, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("library-ai-workbench-health-section"));
    card->setProperty("appRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto* heading = new QHBoxLayout;
    heading->addWidget(graphHealthLabel(section.title, "titleMedium", card), 1);
    QLabel* score = graphHealthLabel(graphHealthScoreText(section.score), "titleMedium", card);
    score->setWordWrap(false);
    heading->addWidget(score);
    column->addLayout(heading);
    if (!section.summary.isEmpty()) column->addWidget(graphHealthLabel(section.summary, "bodySmall", card));
    if (section.findings.empty()) {
        column->addWidget(graphHealthLabel(libraryAiWorkbenchText(QStringLiteral("No issues found"),
                                                                  QStringLiteral("未发现问题")),
                                           "bodySmall", card));
    }
    for (const story::GraphHealthFinding& finding : section.findings) {
        column->addWidget(graphHealthFindingRow(finding, card));
    }
    return card;
}

// The report as one read-only scrolling list: the score, then a card per section.
QWidget* graphHealthReportView(const story::GraphHealthReport& report, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("library-ai-workbench-health-report"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(4, 8, 4, 8);
    column->setSpacing(12);
    auto* overall = new QHBoxLayout;
    overall->addWidget(graphHealthLabel(libraryAiWorkbenchText(QStringLiteral("Overall score"),
                                                               QStringLiteral("综合评分")),
                                        "titleMedium", list),
                       1);
    QLabel* score = graphHealthLabel(graphHealthScoreText(report.score), "titleLarge", list);
    score->setObjectName(QStringLiteral("library-ai-workbench-health-score"));
    score->setWordWrap(false);
    overall->addWidget(score);
    column->addLayout(overall);
    for (const story::GraphHealthSectionReport& section : report.sections) {
        column->addWidget(graphHealthSectionCard(section, list));
    }
    column->addStretch(1);
    scroll->setWidget(list);
    return scroll;
}

// A centred column: the message, and under it the button when one is given.
QWidget* graphHealthMessage(const QString& text, QPushButton* button, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    QLabel* message = graphHealthLabel(text, "bodyMedium", box);
    message->setObjectName(QStringLiteral("library-ai-workbench-health-message"));
    message->setAlignment(Qt::AlignCenter);
    column->addWidget(message);
    if (button) {
        button->setParent(box);
        column->addSpacing(12);
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return box;
}

}  // namespace

LibraryAiWorkbenchGraphHealthTab::LibraryAiWorkbenchGraphHealthTab(
    std::shared_ptr<story::GraphHealthDiagnosticService> service, QString workId, QWidget* parent)
    : QWidget(parent),
      service_(std::move(service)),
      workId_(std::move(workId)),
      state_(service_ ? State::NotStarted : State::Unavailable) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    redraw();
}

LibraryAiWorkbenchGraphHealthTab::~LibraryAiWorkbenchGraphHealthTab() = default;

void LibraryAiWorkbenchGraphHealthTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (state_ == State::NotStarted) startRun();
}

void LibraryAiWorkbenchGraphHealthTab::retry() {
    if (!service_) return;
    startRun();
}

void LibraryAiWorkbenchGraphHealthTab::startRun() {
    const quint64 generation = ++generation_;
    state_ = State::Running;
    report_.reset();
    redraw();
    // The run ends every failure of the check in the failure state itself.
    spawnReported(run(generation), QStringLiteral("library-ai-workbench-health"));
}

QCoro::Task<void> LibraryAiWorkbenchGraphHealthTab::run(quint64 generation) {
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
    state_ = report ? State::Reported : State::Failed;
    report_ = std::move(report);
    redraw();
}

void LibraryAiWorkbenchGraphHealthTab::redraw() {
    // Later: the retry button that asked for this redraw is still in its click.
    if (content_) {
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
            content_ = graphHealthReportView(*report_, this);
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
    Q_EMIT stateChanged();
}

}  // namespace quillory::library

#include "moc_library_ai_workbench_graph_health_tab.cpp"

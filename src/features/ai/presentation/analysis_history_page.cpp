#include "features/ai/presentation/analysis_history_page.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "features/ai/application/analysis_history_service.h"
#include "features/ai/presentation/ai_page_controls.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/presentation/analysis_run_detail_dialog.h"
#include "features/ai/presentation/analysis_run_tile.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shell/app_confirm_dialog.h"
#include "shell/app_panel.h"

#include <QCoroSignal>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::ai {
namespace {

using database::AiAnalysisRun;

const QString kHistoryTag = QStringLiteral("[AnalysisHistory] ");
// Free space below the last tile, so the floating button never covers it.
constexpr int kHistoryListBottomSpace = 88;
// The tiles made with the list, more than a tall window shows, and those added
// whenever scrolling comes within a view's height of the end.
constexpr int kFirstTiles = 24;
constexpr int kMoreTiles = 24;

QLabel* historyLabel(const QString& text, const char* style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("appText", QString::fromLatin1(style));
    return label;
}

QWidget* emptyState(QWidget* parent) {
    auto* state = new QWidget(parent);
    state->setObjectName(QStringLiteral("analysis-history-empty"));
    auto* layout = new QVBoxLayout(state);
    layout->addStretch(1);
    auto* icon = new QLabel(state);
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    const QColor outline = theme != nullptr ? theme->scheme().outline : state->palette().color(QPalette::PlaceholderText);
    icon->setPixmap(appearance::AppIcon::pixmap(appearance::AppIconRole::history, 48, outline, state->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    QLabel* title = historyLabel(l10n::textOf(QStringLiteral("historyEmptyTitle")), "titleMedium", state);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    QLabel* body = historyLabel(l10n::textOf(QStringLiteral("historyEmptyBody")), "bodyMedium", state);
    body->setAlignment(Qt::AlignCenter);
    layout->addWidget(body);
    layout->addStretch(1);
    return state;
}

// Over the whole-book runs only.
QWidget* summaryCard(const std::vector<AiAnalysisRun>& runs, QWidget* parent) {
    qint64 count = 0;
    qint64 succeeded = 0;
    qint64 failed = 0;
    qint64 chapters = 0;
    qint64 facts = 0;
    qint64 summaries = 0;
    double cost = 0;
    for (const AiAnalysisRun& run : runs) {
        if (run.mode != history::kWholeBookMode) continue;
        ++count;
        const WholeBookAnalysisRunStatus status = history::statusOf(run);
        if (status == WholeBookAnalysisRunStatus::completed) ++succeeded;
        if (status == WholeBookAnalysisRunStatus::failed) ++failed;
        const WholeBookAnalysisMetrics metrics = history::metricsOf(run);
        chapters += metrics.analyzedChapters;
        facts += metrics.charactersCreated + metrics.eventsCreated + metrics.worldFactsCreated +
                 metrics.relationshipsChanged;
        summaries += history::ladderSummariesOf(metrics);
        cost += history::costOf(metrics);
    }
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("analysis-history-summary"));
    card->setProperty("appRole", QStringLiteral("card"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(historyLabel(l10n::textOf(QStringLiteral("historySummary")), "titleSmall", card));
    auto* chips = new QGridLayout;
    chips->setHorizontalSpacing(18);
    chips->setVerticalSpacing(10);
    const std::vector<std::pair<const char*, QString>> values{
        {"historyRuns", QString::number(count)},         {"historySucceeded", QString::number(succeeded)},
        {"historyFailed", QString::number(failed)},      {"historyChapters", QString::number(chapters)},
        {"historyFacts", QString::number(facts)},        {"historySummaries", QString::number(summaries)},
        {"historyTotalCost", history::formatCost(cost)},
    };
    constexpr int kChipsPerRow = 4;
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto* chip = new QWidget(card);
        chip->setObjectName(QStringLiteral("analysis-history-chip-") + QString::fromLatin1(values[i].first));
        auto* column = new QVBoxLayout(chip);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        QLabel* label = historyLabel(l10n::textOf(QString::fromLatin1(values[i].first)), "labelSmall", chip);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, mutedColour(palette));
        label->setPalette(palette);
        column->addWidget(label);
        QLabel* value = historyLabel(values[i].second, "titleSmall", chip);
        value->setObjectName(QStringLiteral("analysis-history-chip-value"));
        QFont font = value->font();
        font.setWeight(QFont::DemiBold);
        value->setFont(font);
        column->addWidget(value);
        chips->addWidget(chip, static_cast<int>(i) / kChipsPerRow, static_cast<int>(i) % kChipsPerRow);
    }
    layout->addLayout(chips);
    return card;
}

// The result of a batch; closes with its one button.
QCoro::Task<void> showRollbackResult(QWidget* anchor, BatchRollbackSummary summary) {
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = QStringLiteral("analysisRollbackResult");
    options.showAlertTitle = true;
    options.title = l10n::textOf(QStringLiteral("historyRollbackDone"));
    options.maxWidth = 420;
    options.contentPadding = QMargins(24, 16, 24, 20);
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    const QString body = l10n::textOf(QStringLiteral("historyRollbackResult"),
                                      {{QStringLiteral("runs"), QString::number(summary.rolledBackRuns())},
                                       {QStringLiteral("items"), QString::number(summary.rolledBackItems())},
                                       {QStringLiteral("skipped"), QString::number(summary.skippedRuns())},
                                       {QStringLiteral("failed"), QString::number(summary.failedRuns())}});
    const std::function<QWidget*(app::AppPanel&)> content = [body](app::AppPanel& panel) -> QWidget* {
        auto* built = new QWidget;
        built->setObjectName(QStringLiteral("analysis-rollback-result"));
        auto* column = new QVBoxLayout(built);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(20);
        QLabel* text = historyLabel(body, "bodyMedium", built);
        text->setObjectName(QStringLiteral("analysis-rollback-result-text"));
        column->addWidget(text);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* ok = new QPushButton(l10n::textOf(QStringLiteral("historyOk")), built);
        ok->setObjectName(QStringLiteral("analysis-rollback-result-ok"));
        ok->setFlat(true);
        app::AppPanel* handle = &panel;
        QObject::connect(ok, &QPushButton::clicked, built, [handle] { handle->close(); });
        row->addWidget(ok);
        column->addLayout(row);
        return built;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(anchor, std::move(options), content);
    co_await opening;
}

}  // namespace

AnalysisHistoryPage::AnalysisHistoryPage(AnalysisHistoryPageInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(inputs_.embedded ? QStringLiteral("analysis-history-embedded") : QStringLiteral("analysis-history-page"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!inputs_.embedded) {
        layout->addWidget(buildAppBar());
    } else {
        auto* top = new QHBoxLayout;
        top->setContentsMargins(8, 4, 8, 0);
        top->addStretch(1);
        selectButton_ = iconButton(appearance::AppIconRole::checklist, QString(), "analysis-history-select", this);
        top->addWidget(selectButton_);
        layout->addLayout(top);
    }
    connect(selectButton_, &QToolButton::clicked, this, [this] { setSelectionMode(!selectionMode_); });

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("analysis-history-body"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll_, 1);
    tiles_ = new controls::IncrementalList(scroll_, kFirstTiles, kMoreTiles);

    rollbackButton_ = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::undo, QPalette::ButtonText),
                                      l10n::textOf(QStringLiteral("historyRollbackSelected")), this);
    rollbackButton_->setObjectName(QStringLiteral("analysis-history-rollback"));
    connect(rollbackButton_, &QPushButton::clicked, this, [this] { spawn(rollbackSelected(), "roll-back"); });
    if (inputs_.embedded) {
        // A tonal button right-aligned below the list.
        if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
            rollbackButton_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                                               .arg(theme->scheme().secondaryContainer.name(),
                                                    theme->scheme().onSecondaryContainer.name()));
        }
        auto* row = new QHBoxLayout;
        row->setContentsMargins(16, 8, 16, 12);
        row->addStretch(1);
        row->addWidget(rollbackButton_);
        layout->addLayout(row);
    } else {
        // An extended floating button over the list's lower right corner.
        rollbackButton_->raise();
    }
    reload();
}

AnalysisHistoryPage::~AnalysisHistoryPage() = default;

QWidget* AnalysisHistoryPage::buildAppBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("analysis-history-app-bar"));
    bar->setFixedHeight(56);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 0, 8, 0);
    if (inputs_.pop) {
        auto* back = new controls::SharedAppBarBackButton(inputs_.pop);
        back->setObjectName(QStringLiteral("analysis-history-back"));
        layout->addWidget(back);
    }
    title_ = historyLabel(l10n::textOf(QStringLiteral("historyTitle")), "titleMedium", bar);
    title_->setObjectName(QStringLiteral("analysis-history-title"));
    layout->addWidget(title_, 1);
    QToolButton* refreshButton = iconButton(appearance::AppIconRole::refresh, QString(), "analysis-history-refresh", bar);
    connect(refreshButton, &QToolButton::clicked, this, [this] { spawn(refresh(), "refresh"); });
    layout->addWidget(refreshButton);
    selectButton_ = iconButton(appearance::AppIconRole::checklist, QString(), "analysis-history-select", bar);
    layout->addWidget(selectButton_);
    return bar;
}

void AnalysisHistoryPage::spawn(QCoro::Task<void> task, const char* what) {
    spawnLogged(std::move(task), kHistoryTag + QString::fromLatin1(what) + QStringLiteral(" failed: "));
}

QCoro::Task<void> AnalysisHistoryPage::loaded() {
    const QPointer<AnalysisHistoryPage> self(this);
    while (self && loading_) {
        auto finished = qCoro(this, &AnalysisHistoryPage::loadFinished);
        co_await finished;
    }
}

void AnalysisHistoryPage::reload() {
    loading_ = true;
    loadError_.reset();
    render();
    spawn(load(++generation_), "load");
}

QCoro::Task<void> AnalysisHistoryPage::load(int generation) {
    const QPointer<AnalysisHistoryPage> self(this);
    const std::shared_ptr<AnalysisHistoryService> service = inputs_.service;
    std::vector<AiAnalysisRun> listed;
    std::optional<QString> failure;
    try {
        QCoro::Task<std::vector<AiAnalysisRun>> reading = service->listRuns(inputs_.workId);
        listed = co_await reading;
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    // A later load replaced this one; a closed page takes nothing.
    if (!self || generation != generation_) co_return;
    runs_ = std::move(listed);
    loadError_ = std::move(failure);
    loading_ = false;
    render();
    Q_EMIT loadFinished();
}

QCoro::Task<void> AnalysisHistoryPage::refresh() {
    selection_.clear();
    selectionMode_ = false;
    reload();
    QCoro::Task<void> waiting = loaded();
    co_await waiting;
}

void AnalysisHistoryPage::setSelectionMode(bool on) {
    selectionMode_ = on;
    if (!on) selection_.clear();
    render();
}

void AnalysisHistoryPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        spawn(refresh(), "refresh");
        return;
    }
    QWidget::keyPressEvent(event);
}

void AnalysisHistoryPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFloatingButton();
}

void AnalysisHistoryPage::placeFloatingButton() {
    if (inputs_.embedded) return;
    rollbackButton_->adjustSize();
    const QSize size = rollbackButton_->sizeHint();
    rollbackButton_->setGeometry(width() - size.width() - 16, height() - size.height() - 16, size.width(), size.height());
    rollbackButton_->raise();
}

QCoro::Task<void> AnalysisHistoryPage::handleTap(QString runId) {
    const auto found = std::find_if(runs_.begin(), runs_.end(), [&](const AiAnalysisRun& run) { return run.id == runId; });
    if (found == runs_.end()) co_return;
    if (selectionMode_) {
        if (!history::isReversible(*found)) {
            if (inputs_.showMessage) inputs_.showMessage(l10n::textOf(QStringLiteral("historyRunNotFinished")));
            co_return;
        }
        if (!selection_.removeOne(runId)) selection_.append(runId);
        render();
        co_return;
    }
    // The dialog shows the run as the list read it.
    QCoro::Task<void> showing = AnalysisRunDetailDialog::show(this, *found, inputs_.runs);
    co_await showing;
}

QCoro::Task<void> AnalysisHistoryPage::rollbackSelected() {
    const QPointer<AnalysisHistoryPage> self(this);
    QCoro::Task<void> waiting = loaded();
    co_await waiting;
    if (!self) co_return;
    std::vector<AiAnalysisRun> chosen;
    for (const AiAnalysisRun& run : runs_) {
        if (selection_.contains(run.id)) chosen.push_back(run);
    }
    if (chosen.empty()) co_return;
    app::AppConfirmation confirmation;
    confirmation.contentKey = QStringLiteral("analysisRollbackConfirm");
    confirmation.title = l10n::textOf(QStringLiteral("historyRollbackConfirmTitle"));
    confirmation.body = l10n::textOf(QStringLiteral("historyRollbackConfirmBody"),
                                     {{QStringLiteral("count"), QString::number(chosen.size())}});
    confirmation.cancelText = l10n::textOf(QStringLiteral("historyCancel"));
    confirmation.confirmText = l10n::textOf(QStringLiteral("historyRollback"));
    confirmation.bodyName = QStringLiteral("analysis-rollback-confirm-text");
    confirmation.cancelName = QStringLiteral("analysis-rollback-cancel");
    confirmation.confirmName = QStringLiteral("analysis-rollback-confirm");
    QCoro::Task<bool> asking = app::confirmAppAction(this, std::move(confirmation));
    const bool confirmed = co_await asking;
    if (!confirmed || !self) co_return;
    const std::shared_ptr<AnalysisHistoryService> service = inputs_.service;
    busy_ = true;
    updateChrome();
    QCoro::Task<BatchRollbackSummary> rolling = service->rollbackRuns(std::move(chosen));
    const BatchRollbackSummary summary = co_await rolling;
    if (!self) co_return;
    busy_ = false;
    QCoro::Task<void> refreshing = refresh();
    co_await refreshing;
    if (!self) co_return;
    QCoro::Task<void> telling = showRollbackResult(this, summary);
    co_await telling;
}

void AnalysisHistoryPage::updateChrome() {
    if (title_ != nullptr) {
        title_->setText(selectionMode_ ? l10n::textOf(QStringLiteral("historySelectedCount"),
                                                      {{QStringLiteral("count"), QString::number(selection_.size())}})
                                       : l10n::textOf(QStringLiteral("historyTitle")));
    }
    const QString tip = l10n::textOf(selectionMode_ ? QStringLiteral("historyCancelSelection")
                                                    : QStringLiteral("historyBatchRollback"));
    selectButton_->setIcon(appearance::AppIcon::icon(selectionMode_ ? appearance::AppIconRole::close
                                                                    : appearance::AppIconRole::checklist));
    selectButton_->setToolTip(tip);
    selectButton_->setAccessibleName(tip);
    rollbackButton_->setVisible(selectionMode_ && !selection_.isEmpty());
    rollbackButton_->setEnabled(!busy_);
    placeFloatingButton();
}

void AnalysisHistoryPage::render() {
    updateChrome();
    QWidget* body = nullptr;
    QVBoxLayout* listLayout = nullptr;
    std::vector<controls::IncrementalList::Row> tiles;
    if (loading_) {
        body = new QWidget;
        auto* layout = new QVBoxLayout(body);
        layout->addStretch(1);
        layout->addWidget(new controls::AppBusyIndicator(32, body), 0, Qt::AlignCenter);
        layout->addStretch(1);
    } else if (loadError_) {
        body = new QWidget;
        auto* layout = new QVBoxLayout(body);
        QLabel* failure = historyLabel(*loadError_, "bodyMedium", body);
        failure->setObjectName(QStringLiteral("analysis-history-error"));
        failure->setAlignment(Qt::AlignCenter);
        layout->addWidget(failure, 1);
    } else if (runs_.empty()) {
        body = emptyState(nullptr);
    } else {
        body = buildList(listLayout, tiles);
    }
    tiles_->replace(listLayout, std::move(tiles));
    // The old body may be the sender of the tap that led here.
    if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
    scroll_->setWidget(body);
}

QWidget* AnalysisHistoryPage::buildList(QVBoxLayout*& listLayout, std::vector<controls::IncrementalList::Row>& tiles) {
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("analysis-history-list"));
    listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(16, 8, 16, inputs_.embedded ? 8 : kHistoryListBottomSpace);
    listLayout->setSpacing(8);
    listLayout->addWidget(summaryCard(runs_, list));
    listLayout->addStretch(1);
    // The tiles read the page's state when they are made; a change of it
    // renders the list anew.
    tiles.reserve(runs_.size());
    for (const AiAnalysisRun& run : runs_) {
        tiles.emplace_back([this, run](QWidget* owner) -> QWidget* {
            const QString id = run.id;
            return new AnalysisRunTile(run, selection_.contains(id), selectionMode_,
                                       [this, id] { spawn(handleTap(id), "tap"); }, owner);
        });
    }
    return list;
}

}  // namespace quillory::ai

#include "moc_analysis_history_page.cpp"

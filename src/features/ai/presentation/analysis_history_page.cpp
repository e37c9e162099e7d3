/*
 * Lists the analysis runs of one work, sums them up, opens one in a dialog and rolls back a chosen
 * group. reload() starts a read that replaces runs_, and its end triggers render(), which rebuilds
 * the body from runs_, selection_ and selectionMode_. A change to the selection also ends in
 * render(), because tiles take their look from that state when they are made. Longer actions are
 * coroutines started through spawn(), and rollbackSelected() checks after each wait that the page
 * still exists before it touches it. A rollback goes through confirmation, the service, a fresh
 * read and then a result dialog.
 */
#include "features/ai/presentation/analysis_history_page.h"

#include "core/spawn_logged.h"
#include "features/ai/application/analysis_history_service.h"
#include "features/ai/presentation/ai_list_read.h"
#include "features/ai/presentation/ai_page_controls.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/presentation/analysis_run_detail_dialog.h"
#include "features/ai/presentation/analysis_run_tile.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_confirm_dialog.h"
#include "shell/app_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::ai {
namespace {

using database::AiAnalysisRun;

const QString kHistoryTag = QStringLiteral("[AnalysisHistory] ");
// Free space below the last tile, so the floating button never covers it.
constexpr int kHistoryListBottomSpace = 88;

// Plain text format keeps Qt from reading markup into the text, and the style name goes into the
// appText property.
QLabel* historyLabel(const QString& text, const char* style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("appText", QString::fromLatin1(style));
    return label;
}

// The stretches above and below keep the icon and texts in the vertical middle. The icon colour
// falls back to the widget's placeholder colour when no theme is set.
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
    // Wide integers hold the sums, since they add up counters over the whole history.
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
        // A run that is neither completed nor failed still counts as a run, so the two chips
        // needn't add up to the total: three completed, one failed and one in another state show
        // as 5, 3 and 1.
        if (status == WholeBookAnalysisRunStatus::completed) ++succeeded;
        if (status == WholeBookAnalysisRunStatus::failed) ++failed;
        const WholeBookAnalysisMetrics metrics = history::metricsOf(run);
        chapters += metrics.analyzedChapters;
        // Facts add four counters of the run: 4 characters, 10 events, 3 world facts and 2 changed
        // relationships make 19.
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
    // The order here is the order on screen, and each key serves both as the label's text key and
    // as part of the chip's object name.
    const std::vector<std::pair<const char*, QString>> values{
        {"historyRuns", QString::number(count)},         {"historySucceeded", QString::number(succeeded)},
        {"historyFailed", QString::number(failed)},      {"historyChapters", QString::number(chapters)},
        {"historyFacts", QString::number(facts)},        {"historySummaries", QString::number(summaries)},
        {"historyTotalCost", history::formatCost(cost)},
    };
    constexpr int kChipsPerRow = 4;
    // Chips fill the grid row by row: index 5 lands in row 1, column 1, so seven values make a row
    // of four and a row of three.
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
    // The builder captures the finished text by value, so it depends on neither the summary nor
    // the page.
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
        // Using the built content as context ends the connection when that content is destroyed,
        // so the panel pointer isn't used by a click after that.
        QObject::connect(ok, &QPushButton::clicked, built, [handle] { handle->close(); });
        row->addWidget(ok);
        column->addLayout(row);
        return built;
    };
    // The panel's result isn't needed; the wait just keeps this task running until the dialog is
    // done.
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(anchor, std::move(options), content);
    co_await opening;
}

}  // namespace

// The frame, the read and the button must all exist before reload() at the end, because it renders
// at once and rendering uses all three.
AnalysisHistoryPage::AnalysisHistoryPage(AnalysisHistoryPageInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(inputs_.embedded ? QStringLiteral("analysis-history-embedded") : QStringLiteral("analysis-history-page"));
    // Strong focus lets the page take the keyboard by click or Tab, which keyPressEvent() needs in
    // order to see F5.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    frame_ = std::make_unique<AiReviewFrame>(
        AiReviewFrameParts{.prefix = QStringLiteral("analysis-history"),
                           .embedded = inputs_.embedded,
                           .title = l10n::textOf(QStringLiteral("historyTitle")),
                           .pop = inputs_.pop,
                           .refresh = [this] { spawn(refresh(), "refresh"); },
                           .toggleSelection = [this] { setSelectionMode(!selectionMode_); }},
        this, layout);
    read_ = new AiListRead(this);
    // Connected before the first reload(), so the end of that read is not missed.
    connect(read_, &AiListRead::ended, this, &AnalysisHistoryPage::render);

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

// Starts a task that nobody awaits and has its failure logged. The short name tells the actions
// apart, as in "[AnalysisHistory] refresh failed: ".
void AnalysisHistoryPage::spawn(QCoro::Task<void> task, const char* what) {
    spawnLogged(std::move(task), kHistoryTag + QString::fromLatin1(what) + QStringLiteral(" failed: "));
}

QCoro::Task<void> AnalysisHistoryPage::loaded() { return read_->loaded(); }

// The lambda swaps in the new list when the read delivers it; until then runs_ keeps the previous
// one. The render() right after the start lets the page show the state of the running read, and
// the ended signal renders again with the outcome.
void AnalysisHistoryPage::reload() {
    read_->start(inputs_.service, inputs_.service->listRuns(inputs_.workId),
                 [this](std::vector<AiAnalysisRun> listed) { runs_ = std::move(listed); });
    render();
}

// The selection is dropped before reload(), as that renders at once and would otherwise show the
// old marks. Nothing of the page is used after the wait.
QCoro::Task<void> AnalysisHistoryPage::refresh() {
    selection_.clear();
    selectionMode_ = false;
    reload();
    QCoro::Task<void> waiting = loaded();
    co_await waiting;
}

// Leaving the mode forgets the chosen runs, so the next round starts with none.
void AnalysisHistoryPage::setSelectionMode(bool on) {
    selectionMode_ = on;
    if (!on) selection_.clear();
    render();
}

// Other keys go to the base class, so they can still reach a parent widget.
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

// Does nothing when embedded, where the layout places the button. Otherwise it sits 16 pixels from
// the right and bottom edges: on an 800 by 600 page, a 160 by 40 button goes to x 624 and y 544.
// Raising it puts it above its sibling widgets.
void AnalysisHistoryPage::placeFloatingButton() {
    if (inputs_.embedded) return;
    rollbackButton_->adjustSize();
    const QSize size = rollbackButton_->sizeHint();
    rollbackButton_->setGeometry(width() - size.width() - 16, height() - size.height() - 16, size.width(), size.height());
    rollbackButton_->raise();
}

// The id is a copy, because the tile that sent it may be replaced while the task waits. A tap
// means two things: in selection mode it toggles the run, otherwise it opens the details.
QCoro::Task<void> AnalysisHistoryPage::handleTap(QString runId) {
    const auto found = std::find_if(runs_.begin(), runs_.end(), [&](const AiAnalysisRun& run) { return run.id == runId; });
    // The list may have been read again since the tile was made, so an id that is gone is ignored.
    if (found == runs_.end()) co_return;
    if (selectionMode_) {
        // Runs that can't be reversed are turned away here with a message, which keeps them out of
        // selection_ and so out of a batch.
        if (!history::isReversible(*found)) {
            if (inputs_.showMessage) inputs_.showMessage(l10n::textOf(QStringLiteral("historyRunNotFinished")));
            co_return;
        }
        // removeOne() reports whether the id was there, so a first tap adds the run and a second
        // takes it out again.
        if (!selection_.removeOne(runId)) selection_.append(runId);
        render();
        co_return;
    }
    // The dialog shows the run as the list read it.
    QCoro::Task<void> showing = AnalysisRunDetailDialog::show(this, *found, inputs_.runs);
    co_await showing;
}

// The page can be destroyed during any of the waits, so self is tested before members are used
// again. Stopping at one of these checks doesn't undo what the service has already done.
QCoro::Task<void> AnalysisHistoryPage::rollbackSelected() {
    const QPointer<AnalysisHistoryPage> self(this);
    // Waits for the read first, so the choice is made from the list it leaves in runs_.
    QCoro::Task<void> waiting = loaded();
    co_await waiting;
    if (!self) co_return;
    // Copies the runs in list order, not in the order they were tapped. A selected id that is no
    // longer listed drops out, and if nothing remains the task ends without asking.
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
    // This copy of the shared pointer keeps the service alive through the rollback even if the
    // page and its inputs go away.
    const std::shared_ptr<AnalysisHistoryService> service = inputs_.service;
    // The button is disabled while the rollback runs, so a second click can't start another batch.
    // updateChrome() is enough here, as the tiles don't depend on busy_.
    busy_ = true;
    updateChrome();
    // The runs are moved out here, so chosen must not be read afterwards; the confirmation text
    // took its count earlier.
    QCoro::Task<BatchRollbackSummary> rolling = service->rollbackRuns(std::move(chosen));
    const BatchRollbackSummary summary = co_await rolling;
    if (!self) co_return;
    // Cleared before refresh(), whose render then enables the button again. The refresh also
    // leaves selection mode and reads the list anew, so the result dialog opens over the updated
    // history.
    busy_ = false;
    QCoro::Task<void> refreshing = refresh();
    co_await refreshing;
    if (!self) co_return;
    QCoro::Task<void> telling = showRollbackResult(this, summary);
    co_await telling;
}

// Brings the title, the mode button's text and the rollback button in line with the page's state.
// With two runs chosen, the title shows the count 2 and the rollback button appears; with none it
// stays hidden, even in selection mode.
void AnalysisHistoryPage::updateChrome() {
    frame_->showSelection(selectionMode_,
                          selectionMode_ ? l10n::textOf(QStringLiteral("historySelectedCount"),
                                                        {{QStringLiteral("count"), QString::number(selection_.size())}})
                                         : l10n::textOf(QStringLiteral("historyTitle")),
                          l10n::textOf(selectionMode_ ? QStringLiteral("historyCancelSelection")
                                                      : QStringLiteral("historyBatchRollback")));
    rollbackButton_->setVisible(selectionMode_ && !selection_.isEmpty());
    rollbackButton_->setEnabled(!busy_);
    placeFloatingButton();
}

// The state of the read comes first: a widget from listReadStateBody() is shown even if runs_
// still holds an earlier list. Next comes the empty page, then the list. listLayout stays null and
// tiles stays empty unless a list is built.
void AnalysisHistoryPage::render() {
    updateChrome();
    QWidget* body = nullptr;
    QVBoxLayout* listLayout = nullptr;
    std::vector<controls::IncrementalList::Row> tiles;
    if (QWidget* state = listReadStateBody(*read_, "analysis-history-error")) {
        body = state;
    } else if (runs_.empty()) {
        body = emptyState(nullptr);
    } else {
        body = buildList(listLayout, tiles);
    }
    frame_->showBody(body, listLayout, std::move(tiles));
}

// Returns the list with just the summary card in it, and fills both reference parameters. The
// tiles are handed over as builder functions, so a long history needn't create all its widgets at
// once.
QWidget* AnalysisHistoryPage::buildList(QVBoxLayout*& listLayout, std::vector<controls::IncrementalList::Row>& tiles) {
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("analysis-history-list"));
    listLayout = new QVBoxLayout(list);
    // The floating button needs the larger space below; the embedded page has its button under the
    // list and gets by with 8 pixels.
    listLayout->setContentsMargins(16, 8, 16, inputs_.embedded ? 8 : kHistoryListBottomSpace);
    listLayout->setSpacing(8);
    listLayout->addWidget(summaryCard(runs_, list));
    listLayout->addStretch(1);
    // The tiles read the page's state when they are made; a change of it
    // renders the list anew.
    tiles.reserve(runs_.size());
    for (const AiAnalysisRun& run : runs_) {
        // Each builder holds its own copy of the run, since runs_ may be replaced before the
        // builder is called. The selection is looked up at the time of the call, so a tile made
        // late still shows the current marks.
        tiles.emplace_back([this, run](QWidget* owner) -> QWidget* {
            const QString id = run.id;
            // The tap passes just the id, and handleTap() looks the run up again in the list as it
            // is then.
            return new AnalysisRunTile(run, selection_.contains(id), selectionMode_,
                                       [this, id] { spawn(handleTap(id), "tap"); }, owner);
        });
    }
    return list;
}

}  // namespace quillory::ai

#include "moc_analysis_history_page.cpp"

/*
 * Shows the details of one analysis run and does the counting and labelling behind them. The
 * figures kept with the run become fixed rows as soon as the widget is built, while the run's
 * items are read asynchronously through a loader function. A finished read is grouped into written
 * kinds and skip reasons and put in place of the spinner; a failed one puts its message and a
 * retry button there. Both outcomes set settled_ before emitting itemsShown, which is what
 * loaded() relies on, and a retry clears settled_ before it reads again.
 */
#include "features/ai/presentation/analysis_run_detail_dialog.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/ai/application/whole_book_chapter_step.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/presentation/analysis_run_tile.h"
#include "l10n/localized_text.h"
#include "shared/cards/elided_label.h"
#include "shared/controls/app_busy_indicator.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"
#include "shell/app_surface.h"

#include <QCoroSignal>
#include <QDebug>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace quillory::ai {

using database::AiAnalysisRun;
using database::AiAnalysisRunItem;
using json::Json;

namespace history {
namespace {

// Written by normalizeReasonCode and looked for by reasonLabel, which cuts it off by its length to
// get the error text back.
const QString kSummaryFailedPrefix = QStringLiteral("summary_failed:");

// A missing key and a value that is not a string both give an empty string, so callers test one
// case only.
QString textIn(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return {};
    return json::toQString(found->get<std::string>());
}

}  // namespace

// The 8 is the length of "failed: " with its space: "failed: timeout" becomes
// "summary_failed:timeout". The match needs that space, so a bare "failed:" passes through
// unchanged.
QString normalizeReasonCode(const QString& code) {
    if (code.isEmpty()) return QStringLiteral("unknown");
    if (code.startsWith(QStringLiteral("failed: "))) return kSummaryFailedPrefix + text::trimmed(code.mid(8));
    return code;
}

// The prefixed form is tested first because free error text follows the prefix, so the exact
// comparisons with the table below could not match it.
QString reasonLabel(const QString& code) {
    if (code.startsWith(kSummaryFailedPrefix)) {
        return l10n::textOf(QStringLiteral("historyReasonSummaryFailed"),
                            {{QStringLiteral("error"), code.mid(kSummaryFailedPrefix.size())}});
    }
    // The table holds text keys, not texts, so the wording is looked up anew at each call although
    // the table is built once. Several codes may share a key, as the three upstream ones do. The
    // array size is spelled out and has to grow with a new entry.
    static const std::array<std::pair<const char*, const char*>, 13> kLabels = {{
        {"out_of_scope", "historyReasonOutOfScope"},
        {"chapter_quota", "historyReasonQuota"},
        {"manual_summary_preserved", "historyReasonManual"},
        {"faction_region_missing", "historyReasonFaction"},
        {"apply_failed", "historyReasonApplyFailed"},
        {"upstream_error", "historyReasonUpstream"},
        {"upstream_stream_interrupted", "historyReasonUpstream"},
        {"upstream_empty_delivery", "historyReasonUpstream"},
        {"ai_unavailable", "historyReasonAiUnavailable"},
        {"ai_network_error", "historyReasonNetwork"},
        {"insufficient_credits", "historyReasonCredits"},
        {"unauthorized", "historyReasonUnauthorized"},
        {"unknown", "historyReasonUnknown"},
    }};
    for (const auto& [listed, key] : kLabels) {
        if (code == QLatin1String(listed)) return l10n::textOf(QString::fromLatin1(key));
    }
    // A code without an entry is shown as it stands, so a new one still appears in the dialog
    // before it has a label.
    return code;
}

QString kindLabel(const QString& kind) {
    static const std::array<std::pair<const char*, const char*>, 15> kLabels = {{
        {"chapter_summary", "historyKindChapterSummary"},
        {"character", "historyKindCharacter"},
        {"event", "historyKindEvent"},
        {"world", "historyKindWorld"},
        {"relationship", "historyKindRelationship"},
        {"faction", "historyKindFaction"},
        {"power", "historyKindPower"},
        {"node_summary", "historyKindNodeSummary"},
        {"chapter_failure", "historyKindFailedChapter"},
        {"foreshadowing", "historyKindForeshadowing"},
        {"early_graph_feedback", "historyKindEarlyGraphFeedback"},
        {"arc_segmentation", "historyKindArcSegmentation"},
        {"region_navigation", "historyKindRegionNavigation"},
        {"book_graph_proposal", "historyKindBookGraphProposal"},
        {"book_graph_curation", "historyKindBookGraphCuration"},
    }};
    for (const auto& [listed, key] : kLabels) {
        if (kind == QLatin1String(listed)) return l10n::textOf(QString::fromLatin1(key));
    }
    // As with reasons, a kind without a label falls back to its raw name.
    return kind;
}

// Counts in one pass. The hashes map a kind or code to its index in the result vectors, so the
// vectors keep the order of first appearance while lookups stay quick. Indexes are used because
// growing a vector may move its entries. Written items of kinds event, character, event give
// {event, 2}, {character, 1}.
RunItemTally tallyRunItems(const std::vector<AiAnalysisRunItem>& items) {
    RunItemTally tally;
    QHash<QString, std::size_t> kinds;
    QHash<QString, std::size_t> reasons;
    for (const AiAnalysisRunItem& item : items) {
        // What a reply cost is a figure of the run, neither written nor left out.
        if (item.kind == WholeBookChapterUsage::itemKind()) continue;
        // Any action other than exactly "skip" counts as written, an empty one included.
        if (item.action != u"skip") {
            auto at = kinds.constFind(item.kind);
            if (at == kinds.constEnd()) {
                // The size is read before the new entry is appended, so it is the index that entry
                // is about to get: 0 for the first kind, 1 for the second. Swapping the two steps
                // would point one past it.
                at = kinds.insert(item.kind, tally.written.size());
                tally.written.emplace_back(item.kind, 0);
            }
            ++tally.written[*at].second;
            continue;
        }
        ++tally.unwrittenCount;
        const Json after = decodeJson(item.afterJson);
        // "error" wins over "reason" when both hold text. Grouping happens on the normalized code,
        // so items with neither key gather under "unknown", while summary failures with different
        // error texts stay separate groups.
        QString code = textIn(after, "error");
        if (code.isEmpty()) code = textIn(after, "reason");
        code = normalizeReasonCode(text::trimmed(code));
        auto at = reasons.constFind(code);
        if (at == reasons.constEnd()) {
            at = reasons.insert(code, tally.unwritten.size());
            tally.unwritten.push_back({code, 0, {}});
        }
        RunItemTally::Reason& reason = tally.unwritten[*at];
        ++reason.count;
        if (reason.example.isEmpty()) reason.example = text::trimmed(textIn(after, "title"));
    }
    return tally;
}

}  // namespace history

namespace {

// Plain text is forced because some labels show stored text, such as a run's error, and QLabel
// would otherwise guess whether it is rich text and render its markup.
QLabel* dialogLabel(const QString& text, const char* style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("appText", QString::fromLatin1(style));
    return label;
}

QString detailRow(const char* labelKey, const QString& value) {
    return l10n::textOf(QStringLiteral("historyDetailValue"),
                        {{QStringLiteral("label"), l10n::textOf(QString::fromLatin1(labelKey))},
                         {QStringLiteral("value"), value}});
}

// The metrics are decoded once and used for all figures. Rows up to the duration are there for
// every run, with zeros where nothing was counted; cost and error follow only when there is
// something to show.
QStringList detailRows(const AiAnalysisRun& run) {
    const WholeBookAnalysisMetrics m = history::metricsOf(run);
    const auto n = [](qint64 value) { return QString::number(value); };
    QStringList rows{
        detailRow("historyStatus", history::runStatusLabel(run)),
        detailRow("historyChapterStage",
                  l10n::textOf(QStringLiteral("historyChapterStageStats"), {{QStringLiteral("analyzed"), n(m.analyzedChapters)},
                                                                           {QStringLiteral("skipped"), n(m.skippedChapters)},
                                                                           {QStringLiteral("failed"), n(m.failedChapters)}})),
        detailRow("historyFacts",
                  l10n::textOf(QStringLiteral("historyFactStats"), {{QStringLiteral("characters"), n(m.charactersCreated)},
                                                                   {QStringLiteral("characterUpdates"), n(m.charactersUpdated)},
                                                                   {QStringLiteral("events"), n(m.eventsCreated)},
                                                                   {QStringLiteral("world"), n(m.worldFactsCreated)},
                                                                   {QStringLiteral("worldUpdates"), n(m.worldFactsUpdated)},
                                                                   {QStringLiteral("relationships"), n(m.relationshipsChanged)}})),
        detailRow("historySkippedDedupe",
                  l10n::textOf(QStringLiteral("historyDedupeStats"), {{QStringLiteral("quota"), n(m.quotaSkipped)},
                                                                     {QStringLiteral("duplicates"), n(m.duplicatesSkipped)},
                                                                     {QStringLiteral("review"), n(m.factsNeedsReview)}})),
        detailRow("historySummaries",
                  l10n::textOf(QStringLiteral("historySummaryStats"), {{QStringLiteral("beats"), n(m.beatSummariesWritten)},
                                                                      {QStringLiteral("stages"), n(m.stageSummariesWritten)},
                                                                      {QStringLiteral("book"), n(m.bookSummaryWritten)}})),
        detailRow("historySummaryBlocked",
                  l10n::textOf(QStringLiteral("historySummaryFailedStats"), {{QStringLiteral("skipped"), n(m.nodeSummariesSkipped)},
                                                                            {QStringLiteral("blocked"), n(m.nodeSummariesBlocked)},
                                                                            {QStringLiteral("failed"), n(m.nodeSummariesFailed)}})),
        detailRow("historyDuration", history::formatDuration(m.elapsed)),
    };
    const double cost = history::costOf(m);
    if (cost > 0) rows << detailRow("historyCost", history::formatCost(cost));
    // A run that counts as rolled back gets no error row. The status row has already said so, as
    // runStatusLabel makes the same check on the same two values.
    if (run.error && !run.error->isEmpty() && !isRolledBackWholeBookAnalysisRun(history::statusOf(run), run.error)) {
        rows << detailRow("historyError", *run.error);
    }
    return rows;
}

}  // namespace

// Completes when the sheet's own show task does. The run and the repository pointer are captured
// by value, because the content function may be called after this function's arguments have been
// moved on.
QCoro::Task<void> AnalysisRunDetailDialog::show(QWidget* context, AiAnalysisRun run,
                                                std::shared_ptr<WholeBookAnalysisRepository> runs) {
    app::AppSheetConfig config;
    config.showHeader = false;
    config.maxWidth = 520;
    config.contentKey = QStringLiteral("analysisRunDetails");
    app::AppPanelContent content = [run, runs](app::AppPanel& panel) -> QWidget* {
        // The loader shares ownership of the repository and copies the run's id, so it can be
        // called again for a retry. The close callback refers to the panel itself and must not be
        // called once the panel is gone.
        ItemLoader loader = [runs, runId = run.id]() { return runs->listItems(runId); };
        return new AnalysisRunDetailDialog(run, std::move(loader), [&panel] { panel.close(); });
    };
    co_await app::AppSheet::show(app::AppSurfaceContext::of(context), std::move(config), std::move(content));
}

// Lays out the title, a scroll area with the fixed rows and the item area, and the close button,
// then starts the item load. An empty close function is allowed: the button then does nothing.
AnalysisRunDetailDialog::AnalysisRunDetailDialog(const AiAnalysisRun& run, ItemLoader loadItems,
                                                 std::function<void()> close, QWidget* parent)
    : QWidget(parent), loader_(std::move(loadItems)) {
    setObjectName(QStringLiteral("analysis-run-details"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    QLabel* title = dialogLabel(l10n::textOf(QStringLiteral("historyRunDetails"),
                                             {{QStringLiteral("time"), history::formatTime(run.startedAt)}}),
                                "titleMedium", this);
    title->setObjectName(QStringLiteral("analysis-run-details-title"));
    layout->addWidget(title);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    for (const QString& row : detailRows(run)) {
        QLabel* label = dialogLabel(row, "bodyMedium", column);
        label->setObjectName(QStringLiteral("analysis-run-detail-row"));
        rows->addWidget(label);
    }
    items_ = new QVBoxLayout;
    items_->setSpacing(4);
    rows->addSpacing(6);
    // Nesting items_ in the column's layout is what lets showItems and showFailure get the column
    // back from items_->parentWidget().
    rows->addLayout(items_);
    spinner_ = new controls::AppBusyIndicator(24, column);
    items_->addWidget(spinner_, 0, Qt::AlignLeft);
    rows->addStretch(1);
    scroll->setWidget(column);
    scroll->setMinimumHeight(260);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* closeButton = new QPushButton(l10n::textOf(QStringLiteral("historyClose")), this);
    closeButton->setObjectName(QStringLiteral("analysis-run-details-close"));
    closeButton->setFlat(true);
    connect(closeButton, &QPushButton::clicked, this, [close = std::move(close)] {
        if (close) close();
    });
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    // this-> is needed: the constructor's parameter loadItems hides the method of that name. The
    // call stays last because the load may run and show its outcome straight away, and that needs
    // items_ in place.
    spawnLogged(this->loadItems(), QStringLiteral("[AnalysisHistory] item display failed: "));
}

QCoro::Task<void> AnalysisRunDetailDialog::loaded() {
    const QPointer<AnalysisRunDetailDialog> self(this);
    // settled_ is tested before waiting, since a load that has already ended may emit no further
    // signal. It is tested again after each signal, as a retry may have cleared it meanwhile, and
    // self is tested first because the dialog may have been destroyed during the wait.
    while (self && !settled_) {
        auto shown = qCoro(this, &AnalysisRunDetailDialog::itemsShown);
        co_await shown;
    }
}

// The outcome is kept in locals until the read is over, so nothing of the dialog is touched
// between the wait and the check of self. Calling the loader and tallying both happen inside the
// try, so an exception from either ends up as a shown failure too.
QCoro::Task<void> AnalysisRunDetailDialog::loadItems() {
    const QPointer<AnalysisRunDetailDialog> self(this);
    history::RunItemTally tally;
    std::optional<QString> failure;
    try {
        QCoro::Task<std::vector<AiAnalysisRunItem>> reading = loader_();
        const std::vector<AiAnalysisRunItem> items = co_await reading;
        tally = history::tallyRunItems(items);
    } catch (...) {
        failure = failureText(std::current_exception());
        qWarning().noquote() << QStringLiteral("[AnalysisHistory] item load failed: ") + *failure;
    }
    // The dialog may have been closed and destroyed during the read. A failure has been logged by
    // then, but there is no widget left to show it in.
    if (!self) co_return;
    // A failed read is never shown as a run with nothing to roll back.
    if (failure) {
        showFailure(*failure);
    } else {
        showItems(tally);
    }
}

// takeAt only detaches an entry from the layout, so the widget and its layout item are each
// disposed of here. The widgets go through deleteLater because the retry button's click handler
// calls this while that button is still emitting its signal. The spinner is one of these entries,
// hence the reset pointer.
void AnalysisRunDetailDialog::clearItems() {
    while (QLayoutItem* item = items_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    spinner_ = nullptr;
}

// Leaves itemsLoaded_ false, so itemsLoaded() tells a failure from a success, while settled_ marks
// both as ended.
void AnalysisRunDetailDialog::showFailure(const QString& failure) {
    QWidget* column = items_->parentWidget();
    clearItems();
    QLabel* text = dialogLabel(failure, "bodySmall", column);
    text->setObjectName(QStringLiteral("analysis-run-items-error"));
    items_->addWidget(text);
    auto* retry = new QPushButton(l10n::textOf(QStringLiteral("retry")), column);
    retry->setObjectName(QStringLiteral("analysis-run-items-retry"));
    retry->setFlat(true);
    // Brings back the state of a fresh dialog: item area emptied, settled_ cleared so that
    // loaded() waits again, spinner in place. All of it precedes the load, which may finish at
    // once and would otherwise have its outcome overwritten.
    connect(retry, &QPushButton::clicked, this, [this, column] {
        clearItems();
        settled_ = false;
        spinner_ = new controls::AppBusyIndicator(24, column);
        items_->addWidget(spinner_, 0, Qt::AlignLeft);
        spawnLogged(loadItems(), QStringLiteral("[AnalysisHistory] item display failed: "));
    });
    items_->addWidget(retry, 0, Qt::AlignLeft);
    settled_ = true;
    Q_EMIT itemsShown();
}

void AnalysisRunDetailDialog::showItems(const history::RunItemTally& tally) {
    QWidget* column = items_->parentWidget();
    clearItems();
    // Appends one line to the item area. With maxLines 0 the text wraps to as many lines as it
    // needs; a positive value gives an elided label held to that many lines.
    const auto line = [this, column](const QString& text, const char* name, int maxLines) {
        QWidget* label = nullptr;
        if (maxLines > 0) {
            auto* elided = new cards::ElidedLabel(text, maxLines, column);
            label = elided;
        } else {
            label = dialogLabel(text, "bodySmall", column);
        }
        label->setObjectName(QString::fromLatin1(name));
        items_->addWidget(label);
    };
    // Usage records are left out of the tally, so a run that has no other items gets this line as
    // well.
    if (tally.written.empty() && tally.unwritten.empty()) {
        line(l10n::textOf(QStringLiteral("historyNothingToRollback")), "analysis-run-nothing", 0);
    }
    if (!tally.written.empty()) {
        line(l10n::textOf(QStringLiteral("historyWrittenItems")), "analysis-run-written-heading", 0);
        for (const auto& [kind, count] : tally.written) {
            line(l10n::textOf(QStringLiteral("historyCountedItem"), {{QStringLiteral("kind"), history::kindLabel(kind)},
                                                                     {QStringLiteral("count"), QString::number(count)}}),
                 "analysis-run-written-kind", 0);
        }
    }
    // The heading counts items, the lines below count per reason: three items skipped for
    // chapter_quota and one for apply_failed give a heading of 4 over lines of 3 and 1.
    if (!tally.unwritten.empty()) {
        line(l10n::textOf(QStringLiteral("historyUnwrittenItems"),
                          {{QStringLiteral("count"), QString::number(tally.unwrittenCount)}}),
             "analysis-run-unwritten-heading", 0);
        for (const history::RunItemTally::Reason& reason : tally.unwritten) {
            QString text = l10n::textOf(QStringLiteral("historySkippedReason"),
                                        {{QStringLiteral("reason"), history::reasonLabel(reason.code)},
                                         {QStringLiteral("count"), QString::number(reason.count)}});
            if (!reason.example.isEmpty()) {
                text += l10n::textOf(QStringLiteral("historyExample"), {{QStringLiteral("example"), reason.example}});
            }
            // Held to two lines, as the error text in a reason and the example title can be of any
            // length.
            line(text, "analysis-run-unwritten-reason", 2);
        }
    }
    // Both flags are set before the signal, because whoever waits on itemsShown may run at once
    // and read them.
    itemsLoaded_ = true;
    settled_ = true;
    Q_EMIT itemsShown();
}

}  // namespace quillory::ai

#include "moc_analysis_run_detail_dialog.cpp"

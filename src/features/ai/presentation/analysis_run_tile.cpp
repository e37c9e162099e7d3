/*
 * Draws one run of the history list as a card and holds the helpers that turn a stored run into
 * labels, figures and colours. The run's metrics text is decoded into a metrics object, and its
 * status name into an enum; labels, icon, cost and duration are derived from those. The tile reads
 * the run once while it is built, with a check box in selection mode or a status icon otherwise.
 * Taps on the card and on the check box both end in the same onTap_ callback, which leaves the
 * selection to its owner.
 */
#include "features/ai/presentation/analysis_run_tile.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace quillory::ai {

using database::AiAnalysisRun;
using json::Json;

namespace history {

// Gives a JSON object for any input, so callers can look up keys without checking first. The last
// argument turns parse exceptions off: malformed text yields a discarded value, which is no
// object, and like "[1,2]" or blank text it ends as {}.
Json decodeJson(const QString& text) {
    if (text.trimmed().isEmpty()) return Json::object();
    const Json parsed = Json::parse(json::toUtf8(text), nullptr, false);
    return parsed.is_object() ? parsed : Json::object();
}

// Parses the stored text at every call, so callers that need several figures keep the result.
WholeBookAnalysisMetrics metricsOf(const AiAnalysisRun& run) {
    return WholeBookAnalysisMetrics::fromJson(decodeJson(run.metricsJson));
}

WholeBookAnalysisRunStatus statusOf(const AiAnalysisRun& run) { return wholeBookAnalysisRunStatusFromName(run.status); }

QString statusLabel(WholeBookAnalysisRunStatus status) {
    switch (status) {
    case WholeBookAnalysisRunStatus::pending: return l10n::textOf(QStringLiteral("historyStatusPending"));
    case WholeBookAnalysisRunStatus::running: return l10n::textOf(QStringLiteral("historyStatusRunning"));
    case WholeBookAnalysisRunStatus::paused: return l10n::textOf(QStringLiteral("historyStatusPaused"));
    case WholeBookAnalysisRunStatus::completed: return l10n::textOf(QStringLiteral("historyStatusCompleted"));
    case WholeBookAnalysisRunStatus::failed: return l10n::textOf(QStringLiteral("historyFailed"));
    case WholeBookAnalysisRunStatus::cancelled: return l10n::textOf(QStringLiteral("historyStatusCancelled"));
    }
    // Reached only by a value outside the listed ones. The switch has no default, which lets
    // compilers warn when a new status lacks a label.
    return l10n::textOf(QStringLiteral("historyStatusPending"));
}

// Rolled back is no status of its own in the enum: it is worked out from status and error
// together, and has to be checked before the plain status label.
QString runStatusLabel(const AiAnalysisRun& run) {
    if (isRolledBackWholeBookAnalysisRun(statusOf(run), run.error)) {
        return l10n::textOf(QStringLiteral("historyStatusRolledBack"));
    }
    return statusLabel(statusOf(run));
}

// Every mode other than the node summary one is labelled as whole-book, whereas isReversible asks
// for the whole-book mode exactly.
QString runKindLabel(const AiAnalysisRun& run) {
    return l10n::textOf(run.mode == kNodeSummaryMode ? QStringLiteral("historyNodeSummary")
                                                     : QStringLiteral("historyWholeBook"));
}

// Takes milliseconds since the epoch and shows them in the local time zone, down to the minute.
QString formatTime(qint64 epochMs) {
    return QDateTime::fromMSecsSinceEpoch(epochMs).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Part seconds are cut off, not rounded: 59,999 ms shows 59 seconds. From 60 seconds on it splits,
// so 125,000 ms gives 2 minutes 5 seconds. There is no hour step: 3,700,000 ms gives 61 minutes 40
// seconds.
QString formatDuration(std::chrono::milliseconds elapsed) {
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    if (seconds < 60) return l10n::textOf(QStringLiteral("historySeconds"), {{QStringLiteral("seconds"), QString::number(seconds)}});
    return l10n::textOf(QStringLiteral("historyMinutesSeconds"), {{QStringLiteral("minutes"), QString::number(seconds / 60)},
                                                                  {QStringLiteral("seconds"), QString::number(seconds % 60)}});
}

// The cost is held as a JSON value, so it may be missing or not a number. Both read as 0, which
// the callers take as no cost to show.
double costOf(const WholeBookAnalysisMetrics& metrics) {
    return metrics.cost.is_number() ? metrics.cost.get<double>() : 0.0;
}

// Two decimals, so 12.5 becomes 12.50. QString::number uses a decimal point whatever the user's
// locale.
QString formatCost(double cost) { return QString::number(cost, 'f', 2); }

// Adds up the summaries of all three levels: 12 beats, 3 stages and 1 book give 16.
qint64 ladderSummariesOf(const WholeBookAnalysisMetrics& metrics) {
    return metrics.beatSummariesWritten + metrics.stageSummariesWritten + metrics.bookSummaryWritten;
}

// Pending, running and paused runs are refused, as is any mode but whole-book. Failed and
// cancelled runs qualify like completed ones. The decision rests on mode and status alone;
// run.error is not read.
bool isReversible(const AiAnalysisRun& run) {
    if (run.mode != kWholeBookMode) return false;
    const WholeBookAnalysisRunStatus status = statusOf(run);
    return status == WholeBookAnalysisRunStatus::completed || status == WholeBookAnalysisRunStatus::failed ||
           status == WholeBookAnalysisRunStatus::cancelled;
}

}  // namespace history

namespace {

struct StatusLook {
    appearance::AppIconRole icon;
    QColor colour;
};

// Works without a current theme: colours then come from the widget's palette, paused shares the
// primary colour, and failed uses a fixed red, for which no palette role is taken.
StatusLook statusLook(WholeBookAnalysisRunStatus status, const QPalette& palette) {
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    const QColor outline = theme != nullptr ? theme->scheme().outline : palette.color(QPalette::PlaceholderText);
    const QColor primary = theme != nullptr ? theme->scheme().primary : palette.color(QPalette::Highlight);
    switch (status) {
    case WholeBookAnalysisRunStatus::pending: return {appearance::AppIconRole::hourglassEmpty, outline};
    case WholeBookAnalysisRunStatus::running: return {appearance::AppIconRole::sync, primary};
    case WholeBookAnalysisRunStatus::paused:
        return {appearance::AppIconRole::pauseCircle, theme != nullptr ? theme->scheme().tertiary : primary};
    case WholeBookAnalysisRunStatus::completed: return {appearance::AppIconRole::checkCircleOutline, primary};
    case WholeBookAnalysisRunStatus::failed:
        return {appearance::AppIconRole::errorOutline, theme != nullptr ? theme->scheme().error : QColor(0xB3, 0x26, 0x1E)};
    case WholeBookAnalysisRunStatus::cancelled: return {appearance::AppIconRole::cancelOutline, outline};
    }
    return {appearance::AppIconRole::hourglassEmpty, outline};
}

// Plain text matters here because a subtitle may carry a run's stored error, which must not be
// read as markup.
QLabel* tileLabel(const QString& text, const char* style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("appText", QString::fromLatin1(style));
    return label;
}

// A node summary run shows its error or a fixed sentence, and its metrics are not used. Other runs
// show their chapter and fact counts, and their error does not appear here.
QString subtitleOf(const AiAnalysisRun& run, const WholeBookAnalysisMetrics& metrics) {
    if (run.mode == history::kNodeSummaryMode) {
        if (run.error && !run.error->isEmpty()) {
            return l10n::textOf(QStringLiteral("historyNodeSummaryFailed"), {{QStringLiteral("error"), *run.error}});
        }
        return l10n::textOf(QStringLiteral("historyNodeSummaryBody"));
    }
    QString stats = l10n::textOf(QStringLiteral("historyRunStats"),
                                 {{QStringLiteral("chapters"), QString::number(metrics.analyzedChapters)},
                                  {QStringLiteral("skipped"), QString::number(metrics.skippedChapters)},
                                  {QStringLiteral("failed"), QString::number(metrics.failedChapters)},
                                  {QStringLiteral("characters"), QString::number(metrics.charactersCreated)},
                                  {QStringLiteral("events"), QString::number(metrics.eventsCreated)},
                                  {QStringLiteral("world"), QString::number(metrics.worldFactsCreated)},
                                  {QStringLiteral("relationships"), QString::number(metrics.relationshipsChanged)}});
    const qint64 ladder = history::ladderSummariesOf(metrics);
    // The ladder part is appended to the counts only when at least one summary was written, so a
    // run without any keeps the shorter line.
    if (ladder >= 1) {
        stats += l10n::textOf(QStringLiteral("historyLadderStats"), {{QStringLiteral("count"), QString::number(ladder)}});
    }
    return stats;
}

}  // namespace

// The selected and selectionMode values are read once, here, and decide which widgets are made.
// Showing a changed selection therefore takes a newly built tile.
AnalysisRunTile::AnalysisRunTile(const AiAnalysisRun& run, bool selected, bool selectionMode,
                                 std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), runId_(run.id), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("analysis-run-tile"));
    setProperty("runId", run.id);
    setProperty("appRole", QStringLiteral("card"));
    setCursor(Qt::PointingHandCursor);
    const WholeBookAnalysisRunStatus status = history::statusOf(run);
    const WholeBookAnalysisMetrics metrics = history::metricsOf(run);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    if (selectionMode) {
        auto* check = new QCheckBox(this);
        check->setObjectName(QStringLiteral("analysis-run-check"));
        check->setChecked(selected);
        // The tap decides; the box shows the selection the page renders.
        connect(check, &QCheckBox::clicked, this, [this, check, selected] {
            // The box has already toggled itself when clicked arrives, so the rendered state is
            // put back first. setChecked emits no clicked, so this does not call itself again.
            // onTap_ comes last, and nothing of the tile is used after it.
            check->setChecked(selected);
            if (onTap_) onTap_();
        });
        row->addWidget(check, 0, Qt::AlignVCenter);
    } else {
        const StatusLook look = statusLook(status, palette());
        auto* avatar = new QLabel(this);
        avatar->setObjectName(QStringLiteral("analysis-run-status-icon"));
        avatar->setProperty("iconRole", static_cast<int>(look.icon));
        avatar->setFixedSize(36, 36);
        avatar->setAlignment(Qt::AlignCenter);
        QColor wash = look.colour;
        wash.setAlphaF(0.14);
        // HexArgb keeps the 14 percent alpha, which the default colour name would drop. The radius
        // is half the fixed 36 pixels, which makes the background a circle.
        avatar->setStyleSheet(QStringLiteral("background: %1; border-radius: 18px;").arg(wash.name(QColor::HexArgb)));
        avatar->setPixmap(appearance::AppIcon::pixmap(look.icon, 18, look.colour, devicePixelRatioF()));
        row->addWidget(avatar, 0, Qt::AlignVCenter);
    }

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    QLabel* title = tileLabel(history::runKindLabel(run) + QStringLiteral(" · ") + history::runStatusLabel(run) +
                                  QStringLiteral(" · ") + history::formatTime(run.startedAt),
                              "titleSmall", this);
    title->setObjectName(QStringLiteral("analysis-run-title"));
    texts->addWidget(title);
    QLabel* subtitle = tileLabel(subtitleOf(run, metrics), "bodySmall", this);
    subtitle->setObjectName(QStringLiteral("analysis-run-subtitle"));
    // Two lines at most under the title.
    subtitle->setMaximumHeight(subtitle->fontMetrics().lineSpacing() * 2 + 2);
    texts->addWidget(subtitle);
    // The stretch of 1 gives the texts all spare width; the duration and cost column keeps to the
    // width it needs.
    row->addLayout(texts, 1);

    auto* trailing = new QVBoxLayout;
    trailing->setSpacing(2);
    QLabel* duration = tileLabel(history::formatDuration(metrics.elapsed), "bodySmall", this);
    duration->setObjectName(QStringLiteral("analysis-run-duration"));
    // tileLabel turns wrapping on; it is turned off again here so that the narrow column cannot
    // break the duration over two lines.
    duration->setWordWrap(false);
    duration->setAlignment(Qt::AlignRight);
    trailing->addWidget(duration);
    const double cost = history::costOf(metrics);
    if (cost > 0) {
        QLabel* costLabel = tileLabel(history::formatCost(cost), "bodySmall", this);
        costLabel->setObjectName(QStringLiteral("analysis-run-cost"));
        costLabel->setWordWrap(false);
        costLabel->setAlignment(Qt::AlignRight);
        trailing->addWidget(costLabel);
    }
    trailing->addStretch(1);
    row->addLayout(trailing);
}

// A tap counts on release and only inside the card, so dragging off before letting go cancels it.
// The check box handles its own clicks, so one click does not call onTap_ twice. The return right
// after the callback keeps the tile untouched in case the tap led to its removal.
void AnalysisRunTile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) {
        onTap_();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

}  // namespace quillory::ai

#include "moc_analysis_run_tile.cpp"

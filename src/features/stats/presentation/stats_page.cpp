/*
 * Builds the statistics page and keeps it current through two independent loads: the figures with
 * their charts, and the check-in section. refresh() starts both; a session change or a successful
 * claim repeats the check-in load alone. Each load carries a generation number, and an answer
 * whose number is no longer the latest is dropped. Results arrive in finishLoad and
 * finishCheckinLoad, which store them and rebuild the widgets. Coroutines hold the page through a
 * QPointer and test it after each wait before they touch the page.
 */
#include "features/stats/presentation/stats_page.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/single_shot_timer.h"
#include "core/text.h"
#include "core/time_limit.h"
#include "core/uncaught_failure.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/stats/application/stats_overview_loader.h"
#include "features/stats/data/stats_repository.h"
#include "features/stats/domain/stats_month.h"
#include "features/stats/presentation/reading_heatmap.h"
#include "features/stats/presentation/stats_page_parts.h"
#include "features/stats/presentation/stats_trend_chart.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/checkin_repository.h"
#include "features/wallet/domain/format_credits.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_tag.h"
#include "l10n/localized_text.h"
#include "l10n/word_count_format.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/content_cards.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_glass_surface.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shell/app_navigator.h"
#include "shell/app_toast_service.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtDebug>

namespace quillory::stats {
namespace {

const QString kStatsPageTag = QStringLiteral("stats-page");
constexpr int kStatsChartHeight = 220;
constexpr int kStatsCheckinLoadingHeight = 72;
// Wide windows keep the sections at a readable width.
constexpr int kStatsContentMaxWidth = 880;

// Indexes into body_. The constructor must add the three views in this order.
enum StatsBody { StatsBodyLoading = 0, StatsBodyError = 1, StatsBodyContent = 2 };

// The fallback is a function-local static, so the reference stays valid when a page is destroyed
// while a time limit is still running.
SingleShotTimer& statsPageTimers(SingleShotTimer* given) {
    static QtSingleShotTimer qtTimers;
    return given != nullptr ? *given : qtTimers;
}

// Plain text keeps Qt from reading markup out of translated or server-supplied strings. A null
// style leaves the appText property unset.
QLabel* statsLabel(const QString& text, const char* style, QWidget* parent = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (style != nullptr) label->setProperty("appText", QString::fromLatin1(style));
    return label;
}

// Without a theme, only the roles assigned here come from the palette. A caller that wants another
// role, as buildErrorView does with error, has to test it for validity.
appearance::AppColorScheme statsScheme(const QPalette& palette) {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme();
    appearance::AppColorScheme fallback;
    fallback.primary = palette.color(QPalette::Highlight);
    fallback.onPrimary = palette.color(QPalette::HighlightedText);
    fallback.onSurface = palette.color(QPalette::WindowText);
    fallback.onSurfaceVariant = palette.color(QPalette::PlaceholderText);
    fallback.tertiaryContainer = palette.color(QPalette::AlternateBase);
    fallback.onTertiaryContainer = palette.color(QPalette::WindowText);
    return fallback;
}

// Takes the count as finished text, so callers choose the number format themselves.
QString statsCount(const char* key, const QString& count) {
    return l10n::textOf(QString::fromLatin1(key), {{QStringLiteral("count"), count}});
}

}  // namespace

QString statsCheckinRewardText(const user::CheckinStatus& status) {
    const user::CheckinReward& detail = status.rewardDetail;
    // Comes before the test of status.reward, which speaks of what was received; a reward still to
    // be claimed must not read as zero.
    if (status.canClaim) {
        return l10n::textOf(QStringLiteral("statsTodayRewardBaseOnly"),
                            {{QStringLiteral("base"), QString::number(detail.baseReward)}});
    }
    if (status.reward < 1) return l10n::textOf(QStringLiteral("statsTodayRewardZero"));
    if (detail.streakReward < 1) {
        return l10n::textOf(QStringLiteral("statsRewardReceivedBaseOnly"),
                            {{QStringLiteral("total"), QString::number(status.reward)},
                             {QStringLiteral("base"), QString::number(detail.baseReward)}});
    }
    return l10n::textOf(QStringLiteral("statsRewardReceivedWithStreak"),
                        {{QStringLiteral("total"), QString::number(status.reward)},
                         {QStringLiteral("base"), QString::number(detail.baseReward)},
                         {QStringLiteral("streak"), QString::number(detail.streakReward)}});
}

// The results of the last successful load, together with the metric cards now in the row. load()
// lives here as a static function so that it cannot reach for the page through this.
struct StatsPage::State {
    std::optional<StatsOverviewSnapshot> overview;
    QList<StatSnapshot> trendDays;
    QList<StatSnapshot> heatmapDays;
    bool loadedOnce = false;
    QList<QWidget*> metricCards;

    // Holds what it needs itself: the page may be gone when the streak answers.
    static QCoro::Task<void> load(QPointer<StatsPage> self, quint64 generation,
                                  std::shared_ptr<StatsRepository> repository,
                                  std::shared_ptr<user::CheckinRepository> checkin, SingleShotTimer* timers,
                                  std::optional<QString> token, QDate trendMonth, QDate heatmapMonth) {
        // The results collect in locals, so a load that fails halfway leaves the figures from the
        // last good one untouched.
        std::exception_ptr failure;
        StatsOverviewSnapshot overview;
        QList<StatSnapshot> trend;
        QList<StatSnapshot> heatmap;
        try {
            // Both month reads run before the first co_await and therefore block the caller for as
            // long as they take. An unreadable entry throws here and fails the whole load.
            trend = repository->loadRangeAggregated(statsMonthStart(trendMonth), statsMonthEnd(trendMonth));
            heatmap = repository->loadRangeAggregated(statsMonthStart(heatmapMonth), statsMonthEnd(heatmapMonth));
            // The local pointer keeps the loader alive while its task is suspended.
            auto loader = std::make_shared<StatsOverviewLoader>(repository, checkin, timers);
            QCoro::Task<StatsOverviewSnapshot> loading = loader->loadToday(std::move(token));
            overview = co_await loading;
        } catch (...) {
            failure = std::current_exception();
        }
        // The null test has to come first, since the page may have been destroyed during the wait.
        // The generation then sorts out overtaken loads: after two quick month changes, the answer
        // to the first is dropped and the second one fills the page.
        if (!self || generation != self->loadGeneration_) co_return;
        if (!failure) {
            self->state_->overview = overview;
            self->state_->trendDays = std::move(trend);
            self->state_->heatmapDays = std::move(heatmap);
        }
        self->finishLoad(generation, failure);
    }
};

StatsPage::StatsPage(StatsPageServices services, bool dialogForm, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), dialogForm_(dialogForm), state_(std::make_unique<State>()) {
    setObjectName(QStringLiteral("stats-page"));
    setProperty("appRole", QStringLiteral("page"));
    // today() reads services_, which the initialiser list has already filled. Both months start at
    // the current one and move apart once the user shifts either.
    trendMonth_ = statsMonthStart(today());
    heatmapMonth_ = trendMonth_;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildAppBar());
    body_ = new QStackedWidget;
    auto* loading = new QWidget;
    loading->setObjectName(QStringLiteral("stats-loading"));
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new controls::AppBusyIndicator(32), 0, Qt::AlignCenter);
    // Added first, so it is index 0 and shows until the first load ends; finishLoad is what
    // switches views afterwards.
    body_->addWidget(loading);
    body_->addWidget(buildErrorView());
    body_->addWidget(buildContent());
    column->addWidget(body_, 1);

    auto* reload = new QShortcut(QKeySequence::Refresh, this);
    connect(reload, &QShortcut::activated, this, [this] { refresh(); });
    // The page serves as context object of these connections, so they end when it is destroyed.
    if (services_.settings) {
        connect(services_.settings.get(), &settings::AppSettingsNotifier::changed, this,
                [this] { applyOverviewSetting(); });
    }
    if (services_.session) {
        connect(services_.session.get(), &user::UserSessionController::changed, this,
                [this] { refreshCheckinStatus(); });
    }
    // These calls need the widgets made by buildContent, so they follow it. They give headers and
    // cards a defined content before the first data arrives, with the cards built from a default
    // snapshot.
    applyOverviewSetting();
    showMonths();
    rebuildMetricCards();
    refresh();
}

// Defined here because unique_ptr can destroy State only where the type is complete.
StatsPage::~StatsPage() = default;

const std::optional<StatsOverviewSnapshot>& StatsPage::overview() const { return state_->overview; }

QDate StatsPage::today() const {
    const qint64 now = services_.clock != nullptr ? services_.clock->nowMs() : QDateTime::currentMSecsSinceEpoch();
    // The moment is converted to local time before the date is taken, so the month changes at
    // local midnight.
    return QDateTime::fromMSecsSinceEpoch(now).date();
}

std::optional<QString> StatsPage::accessToken() const {
    if (!services_.session) return std::nullopt;
    const std::optional<QString>& token = services_.session->state().jwt;
    // A blank token counts as signed out. A token with other content is returned as stored, with
    // surrounding spaces kept.
    if (!token || text::trimmed(*token).isEmpty()) return std::nullopt;
    return token;
}

// The dialog form has no back button and gets a close button at the right end instead; the title
// takes the space between.
QWidget* StatsPage::buildAppBar() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("stats-app-bar-row"));
    row->setFixedHeight(56);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 8, 0);
    layout->setSpacing(8);
    if (!dialogForm_) {
        auto* back = new controls::SharedAppBarBackButton([this] { handleBack(); });
        back->setObjectName(QStringLiteral("stats-back-button"));
        layout->addWidget(back, 0, Qt::AlignVCenter);
    } else {
        // Stands in for the back button, so the title does not stick to the dialog's edge.
        layout->addSpacing(12);
    }
    auto* title = statsLabel(l10n::textOf(QStringLiteral("statsPageTitle")), "titleMedium");
    title->setObjectName(QStringLiteral("stats-app-bar-title"));
    layout->addWidget(title, 1, Qt::AlignVCenter);
    if (dialogForm_) {
        auto* close = new QToolButton;
        close->setObjectName(QStringLiteral("desktop-stats-close"));
        close->setAutoRaise(true);
        close->setIconSize(QSize(20, 20));
        close->setIcon(statsCloseIcon(statsScheme(palette()).onSurface));
        // The toolkit's own word for closing, in the user's language.
        close->setToolTip(QDialogButtonBox::tr("Close"));
        close->setAccessibleName(close->toolTip());
        connect(close, &QToolButton::clicked, this, [this] {
            // The callback is optional; without one the click does nothing.
            if (services_.close) services_.close();
        });
        layout->addWidget(close, 0, Qt::AlignVCenter);
    }
    auto* bar = new controls::AppGlassAppBar(row);
    bar->setObjectName(QStringLiteral("stats-app-bar"));
    return bar;
}

QWidget* StatsPage::buildErrorView() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("stats-error"));
    auto* layout = new QVBoxLayout(view);
    layout->addStretch(1);
    // The fallback scheme sets no error colour, and an invalid colour would not give a usable
    // icon.
    const QColor errorColour = statsScheme(palette()).error.isValid() ? statsScheme(palette()).error
                                                                       : palette().color(QPalette::WindowText);
    auto* icon = new QLabel;
    icon->setPixmap(appearance::AppIcon::pixmap(appearance::AppIconRole::errorOutline, 40, errorColour,
                                                devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* message = statsLabel(l10n::textOf(QStringLiteral("statsLoadFailed")), "bodyMedium");
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    layout->addWidget(message, 0, Qt::AlignHCenter);
    auto* retry = new QPushButton(l10n::textOf(QStringLiteral("retry")));
    retry->setObjectName(QStringLiteral("stats-retry"));
    retry->setProperty("appButton", QStringLiteral("outlined"));
    // The error view stays up during the retry and gives way once a load succeeds.
    connect(retry, &QPushButton::clicked, this, [this] { refresh(); });
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return view;
}

// Stacks the sections in one column inside a scroll area and stores the widgets that later updates
// need in members. The sections hold no data yet; finishLoad and the rebuild methods fill them.
QWidget* StatsPage::buildContent() {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("stats-content"));
    // Lets the inner widget follow the viewport's width, which matters because the horizontal
    // scroll bar is off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget;
    inner->setProperty("appRole", QStringLiteral("page"));
    auto* centre = new QHBoxLayout(inner);
    centre->setContentsMargins(16, 16, 16, 16);
    auto* body = new QWidget;
    body->setMaximumWidth(kStatsContentMaxWidth);
    centre->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    overviewNotice_ = new StatsOverviewPanel([this] {
        // Without settings there is nowhere to store the choice, so the panel is hidden for this
        // page alone. Otherwise the stored value decides, and applyOverviewSetting acts on it when
        // the settings report a change.
        if (!services_.settings) {
            overviewNotice_->hide();
            return;
        }
        spawnReported(services_.settings->updateShowStatsOverviewCard(), kStatsPageTag);
    });
    column->addWidget(overviewNotice_);

    metricRow_ = new QWidget;
    auto* cards = new QHBoxLayout(metricRow_);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(12);
    column->addWidget(metricRow_);

    checkinPanel_ = new StatsSectionPanel;
    checkinPanel_->setObjectName(QStringLiteral("stats-checkin-section"));
    // Kept as a member because rebuildCheckinSection empties and refills this layout while the
    // panel around it stays.
    checkinLayout_ = new QVBoxLayout(checkinPanel_);
    checkinLayout_->setSpacing(10);
    column->addWidget(checkinPanel_);

    const QColor primary = statsScheme(palette()).primary;
    auto* heatmapPanel = new StatsSectionPanel;
    heatmapPanel->setObjectName(QStringLiteral("stats-heatmap-section"));
    auto* heatmapColumn = new QVBoxLayout(heatmapPanel);
    heatmapColumn->setSpacing(12);
    heatmapHeader_ = new StatsMonthHeader(l10n::textOf(QStringLiteral("statsReadingHeatmapTitle")),
                                          [this](int step) { shiftHeatmapMonth(step); });
    heatmapHeader_->setObjectName(QStringLiteral("stats-heatmap-header"));
    heatmap_ = new ReadingHeatmap;
    heatmapColumn->addWidget(heatmapHeader_);
    // The alignment keeps the calendar from being stretched across the panel; it takes its hinted
    // width in the middle.
    heatmapColumn->addWidget(heatmap_, 0, Qt::AlignHCenter);
    column->addWidget(heatmapPanel);

    // Builds one trend section and hands its header and chart back through the two references, so
    // the members are set before showMonths and finishLoad use them. Both headers call
    // shiftTrendMonth, which makes the writing and the reading chart change month together.
    const auto chartPanel = [&](const char* name, const char* titleKey, StatsMonthHeader*& header,
                                StatsTrendChart*& chart, const QString& metric, StatsTrendChart::Conversion conversion) {
        auto* panel = new StatsSectionPanel;
        panel->setObjectName(QStringLiteral("stats-%1-section").arg(QLatin1StringView(name)));
        auto* panelColumn = new QVBoxLayout(panel);
        panelColumn->setSpacing(8);
        header = new StatsMonthHeader(l10n::textOf(QString::fromLatin1(titleKey)),
                                      [this](int step) { shiftTrendMonth(step); });
        header->setObjectName(QStringLiteral("stats-%1-header").arg(QLatin1StringView(name)));
        chart = new StatsTrendChart(metric, primary, std::move(conversion));
        chart->setObjectName(QStringLiteral("stats-%1-chart").arg(QLatin1StringView(name)));
        chart->setFixedHeight(kStatsChartHeight);
        chart->setAnimated(!services_.reduceMotion);
        panelColumn->addWidget(header);
        panelColumn->addWidget(chart);
        column->addWidget(panel);
    };
    chartPanel("writing", "statsWritingTrendTitle", writingHeader_, writingChart_,
               QString::fromUtf16(kWordCountMetric), {});
    // Reading time is stored in seconds and charted in minutes, so 5400 is drawn as 90. The word
    // count above passes an empty conversion.
    chartPanel("reading", "statsReadingDurationTitle", readingHeader_, readingChart_,
               QString::fromUtf16(kReadingSecondsMetric), [](double seconds) { return seconds / 60; });
    // Takes up spare height, so the sections stay at the top of a tall window.
    column->addStretch(1);
    scroll->setWidget(inner);
    return scroll;
}

void StatsPage::refresh() {
    // Raised before the load starts, which makes the answers of earlier loads stale at once. The
    // token and both months are passed by value, so the load works on the state of this moment.
    const quint64 generation = ++loadGeneration_;
    spawnReported(State::load(QPointer<StatsPage>(this), generation, services_.statsRepository, services_.checkin,
                              services_.timers, accessToken(), trendMonth_, heatmapMonth_),
                  kStatsPageTag);
    // Has a counter of its own, so a repeat of the check-in load does not discard a running load
    // of the figures.
    refreshCheckinStatus();
}

void StatsPage::finishLoad(quint64 generation, std::exception_ptr failure) {
    // Guards the widgets in the same way as the test in State::load.
    if (generation != loadGeneration_) return;
    if (failure) {
        qWarning().noquote() << "[stats] load failed:" << describeException(failure).text;
        // The earlier figures stay in state_ but are hidden behind the error view until a later
        // load succeeds.
        body_->setCurrentIndex(StatsBodyError);
    } else {
        state_->loadedOnce = true;
        rebuildMetricCards();
        // heatmapMonth_ still matches the loaded days: shifting the month calls refresh(), which
        // would have made this generation stale.
        heatmap_->setMonth(state_->heatmapDays, heatmapMonth_);
        writingChart_->setDays(state_->trendDays);
        readingChart_->setDays(state_->trendDays);
        // Repeated here because today may have moved into a new month since the headers were last
        // set.
        showMonths();
        body_->setCurrentIndex(StatsBodyContent);
    }
    // Sent after a failure as well as after a success, but not for a load that was overtaken.
    Q_EMIT loaded();
}

void StatsPage::refreshCheckinStatus() {
    const quint64 generation = ++checkinGeneration_;
    checkinLoading_ = true;
    // Shows the busy indicator if no status is known yet; a known one stays visible while it is
    // fetched again.
    rebuildCheckinSection();
    QPointer<StatsPage> self(this);
    // The lambda captures nothing and takes its data as parameters. Parameters are copied into the
    // coroutine's frame, while captures would vanish with the temporary lambda at the first
    // suspension.
    spawnReported(
        [](QPointer<StatsPage> page, quint64 started) -> QCoro::Task<void> {
            QCoro::Task<std::optional<user::CheckinStatus>> loading = page->loadCheckinStatus();
            std::optional<user::CheckinStatus> status = co_await loading;
            // The page may have been destroyed during the wait, so the pointer is tested again
            // before the call.
            if (page) page->finishCheckinLoad(started, std::move(status));
        }(self, generation),
        kStatsPageTag);
}

// Answers with no status when there is no usable token, no repository, a failed fetch or one that
// exceeds the time limit. The check-in service can therefore fail without sending the page to its
// error view.
QCoro::Task<std::optional<user::CheckinStatus>> StatsPage::loadCheckinStatus() {
    const std::optional<QString> token = accessToken();
    if (!token || !services_.checkin) co_return std::nullopt;
    try {
        QCoro::Task<std::optional<user::CheckinStatus>> fetching = services_.checkin->fetchStatus(*token);
        // Bounds the wait with services_.statusLimit; without it a silent server would leave the
        // section loading.
        QCoro::Task<std::optional<user::CheckinStatus>> limited =
            withTimeLimit(std::move(fetching), statsPageTimers(services_.timers), services_.statusLimit);
        std::optional<user::CheckinStatus> status = co_await limited;
        co_return status;
    } catch (...) {
        // No member is touched after the wait, neither here nor on success, because the page may
        // be gone by now.
        qDebug().noquote() << "[stats] check-in status unavailable:"
                           << describeException(std::current_exception()).text;
    }
    co_return std::nullopt;
}

void StatsPage::finishCheckinLoad(quint64 generation, std::optional<user::CheckinStatus> status) {
    if (generation != checkinGeneration_) return;
    // Cleared before the rebuild; with the flag still set and no status, the section would go on
    // showing its busy indicator.
    checkinLoading_ = false;
    checkinStatus_ = std::move(status);
    rebuildCheckinSection();
    // Also sent when the load brought no status.
    Q_EMIT checkinLoaded();
}

void StatsPage::shiftTrendMonth(int step) {
    trendMonth_ = shiftStatsMonth(trendMonth_, step);
    // The headers change at once, while the charts keep the old month's days until the load ends.
    showMonths();
    refresh();
}

void StatsPage::shiftHeatmapMonth(int step) {
    heatmapMonth_ = shiftStatsMonth(heatmapMonth_, step);
    showMonths();
    // Reloads the trend month too, because one load fetches the days of both months.
    refresh();
}

// The namespace has to be spelled out: inside the class the plain name finds this member, which
// takes one argument.
bool StatsPage::canMoveToNextMonth(QDate month) const { return stats::canMoveToNextMonth(month, today()); }

// Both trend headers show the same month. The second argument is false in the current month, which
// marks that there is no later month to go to.
void StatsPage::showMonths() {
    heatmapHeader_->showMonth(heatmapMonth_, canMoveToNextMonth(heatmapMonth_));
    writingHeader_->showMonth(trendMonth_, canMoveToNextMonth(trendMonth_));
    readingHeader_->showMonth(trendMonth_, canMoveToNextMonth(trendMonth_));
}

void StatsPage::applyOverviewSetting() {
    // With no settings service the panel is shown.
    overviewNotice_->setVisible(!services_.settings || services_.settings->value().showStatsOverviewCard);
}

// Replaces the three cards instead of changing their texts. Before the first successful load the
// values come from a default snapshot.
void StatsPage::rebuildMetricCards() {
    const StatsOverviewSnapshot figures = state_->overview.value_or(StatsOverviewSnapshot{});
    // Reduced to the canonical language because the compact word count is written differently from
    // one language to another.
    const QString language =
        l10n::LocaleTag::parse(l10n::AppLocalizations::of().languageCode()).canonicalLanguage();
    struct Metric {
        const char* key;
        const char* label;
        QString value;
    };
    const Metric metrics[] = {
        {"stats-reading-metric-card", "statsTodayReading",
         statsCount("statsReadingMinutesValue", QString::number(figures.readingMinutes))},
        {"stats-writing-metric-card", "statsTodayWriting",
         statsCount("statsWordCountValue", l10n::formatWordCountCompact(figures.wordsWritten, language))},
        {"stats-streak-metric-card", "statsCheckinStreak",
         statsCount("statsDaysValue", QString::number(figures.checkinStreakDays))},
    };
    // Deleted at once, unlike the check-in widgets: no card asks for this rebuild, so none is in
    // the middle of handling a click. The list is cleared next, as its pointers are now dangling.
    qDeleteAll(state_->metricCards);
    state_->metricCards.clear();
    // The cast holds as long as buildContent gives metricRow_ a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(metricRow_->layout());
    for (const Metric& metric : metrics) {
        cards::SharedMetricCardParams params;
        params.key = QString::fromLatin1(metric.key);
        params.label = l10n::textOf(QString::fromLatin1(metric.label));
        params.value = metric.value;
        QWidget* card = cards::createSharedMetricCard(params, metricRow_);
        // Joins label and value, so a screen reader announces both for the card.
        card->setAccessibleName(params.label + u' ' + params.value);
        // Equal shares whatever the texts need.
        card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(card, 1);
        state_->metricCards << card;
    }
}

// Clears the section and builds it anew for one of three states: first load running, no status, or
// status known. The flags checkinLoading_ and claiming_ and the stored status decide everything,
// so callers set them first and then call this.
void StatsPage::rebuildCheckinSection() {
    // Later, not now: the pressed button may be what asks for the rebuild.
    const auto retire = [](QWidget* widget) {
        // Hiding and detaching take the old widget off the page at once; its deletion waits for
        // the event loop.
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    };
    // A std::function, because the lambda has to call itself for nested layouts.
    std::function<void(QLayout*)> empty = [&](QLayout* layout) {
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* widget = item->widget()) retire(widget);
            // Widgets in a nested layout belong to the panel and not to that layout. Deleting the
            // layout alone would leave them on screen, so it is emptied first.
            if (QLayout* inner = item->layout()) empty(inner);
            // takeAt hands over ownership. For a nested layout the item is the layout itself, so
            // this deletes it too.
            delete item;
        }
    };
    empty(checkinLayout_);
    const appearance::AppColorScheme scheme = statsScheme(palette());
    const QString title = l10n::textOf(QStringLiteral("statsDailyCheckinTitle"));
    auto* titleRow = new QHBoxLayout;
    auto* heading = statsLabel(title, "titleMedium");
    titleRow->addWidget(heading, 1);
    // Added before the early returns below, so each state has its heading; the chips join titleRow
    // later.
    checkinLayout_->addLayout(titleRow);

    // Holds during the first load, or a repeat after one that brought no status. The fixed height
    // keeps the section from collapsing meanwhile.
    if (checkinLoading_ && !checkinStatus_) {
        auto* area = new QWidget;
        area->setObjectName(QStringLiteral("stats-checkin-loading"));
        area->setFixedHeight(kStatsCheckinLoadingHeight);
        auto* centre = new QVBoxLayout(area);
        centre->addWidget(new controls::AppBusyIndicator(24), 0, Qt::AlignCenter);
        checkinLayout_->addWidget(area);
        return;
    }
    if (!checkinStatus_) {
        auto* chip = new StatsInfoChip(l10n::textOf(QStringLiteral("statsLoginToClaim")));
        chip->setObjectName(QStringLiteral("stats-login-chip"));
        titleRow->addWidget(chip, 0, Qt::AlignVCenter);
        // No status means no reward figures, so the base reward is shown as a fixed 1.
        auto* base = new QLabel(statsCount("statsBaseRewardChip", QStringLiteral("1")));
        base->setObjectName(QStringLiteral("stats-base-reward"));
        QFont medium = base->font();
        medium.setWeight(QFont::DemiBold);
        base->setFont(medium);
        checkinLayout_->addWidget(base);
        auto* hint = statsLabel(l10n::textOf(QStringLiteral("statsLoginToClaimHint")), "bodySmall");
        hint->setWordWrap(true);
        checkinLayout_->addWidget(hint);
        auto* action = new QPushButton(l10n::textOf(QStringLiteral("statsCheckinAction")));
        action->setObjectName(QStringLiteral("stats-checkin-action"));
        action->setEnabled(!claiming_);
        // The same claimCheckin serves both cases: without a token it leads to signing in, with
        // one it tries the claim.
        connect(action, &QPushButton::clicked, this, [this] { spawnReported(claimCheckin(), kStatsPageTag); });
        checkinLayout_->addWidget(action);
        return;
    }

    // Refers into checkinStatus_, so it is valid only until that member is replaced. The click
    // handlers below do not capture it.
    const user::CheckinStatus& status = *checkinStatus_;
    auto* stateChip =
        status.checkedIn
            ? new StatsInfoChip(l10n::textOf(QStringLiteral("statsCheckedInToday")), scheme.tertiaryContainer,
                                scheme.onTertiaryContainer)
            : new StatsInfoChip(l10n::textOf(QStringLiteral("statsNotCheckedInToday")));
    stateChip->setObjectName(QStringLiteral("stats-checkin-state-chip"));
    titleRow->addWidget(stateChip, 0, Qt::AlignVCenter);

    auto* halves = new QHBoxLayout;
    halves->setSpacing(12);
    // Ignored widths: the halves share by stretch alone, whatever the texts need.
    auto* streakHalf = new QWidget;
    streakHalf->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* rewardHalf = new QWidget;
    rewardHalf->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* streakColumn = new QVBoxLayout(streakHalf);
    streakColumn->setContentsMargins(0, 0, 0, 0);
    auto* streak = new QLabel(statsCount("statsDaysValue", QString::number(status.streakDays)));
    streak->setObjectName(QStringLiteral("stats-checkin-streak"));
    QFont large = streak->font();
    large.setPixelSize(30);
    large.setWeight(QFont::ExtraBold);
    streak->setFont(large);
    QPalette primaryText = streak->palette();
    primaryText.setColor(QPalette::WindowText, scheme.primary);
    streak->setPalette(primaryText);
    streakColumn->addWidget(streak);
    streakColumn->addWidget(statsLabel(l10n::textOf(QStringLiteral("statsCheckinStreak")), "bodySmall"));
    halves->addWidget(streakHalf, 1);
    auto* rewardColumn = new QVBoxLayout(rewardHalf);
    rewardColumn->setContentsMargins(0, 0, 0, 0);
    auto* reward = statsLabel(statsCheckinRewardText(status), "bodyMedium");
    reward->setObjectName(QStringLiteral("stats-checkin-reward"));
    reward->setWordWrap(true);
    // Three lines at most.
    reward->setMaximumHeight(reward->fontMetrics().lineSpacing() * 3);
    rewardColumn->addWidget(reward);
    // While the reward can still be claimed, its text names the base alone, so the chip adds the
    // streak part. After the claim the text itself includes the streak, and a chip would repeat
    // it.
    if (status.canClaim && status.rewardDetail.streakReward > 0) {
        auto* chip = new StatsInfoChip(
            statsCount("statsStreakRewardChip", QString::number(status.rewardDetail.streakReward)));
        chip->setObjectName(QStringLiteral("stats-streak-reward-chip"));
        rewardColumn->addWidget(chip, 0, Qt::AlignLeft);
    }
    rewardColumn->addStretch(1);
    halves->addWidget(rewardHalf, 1);
    checkinLayout_->addLayout(halves);

    if (status.canClaim) {
        auto* claim = new QPushButton;
        claim->setObjectName(QStringLiteral("stats-claim-button"));
        // During a claim the button carries a spinner in place of its text and is disabled, so it
        // cannot be pressed again. It also gets no click handler; the rebuild after the claim
        // makes a new button.
        if (claiming_) {
            auto* spinner = new controls::AppBusyIndicator(14, claim);
            auto* centre = new QHBoxLayout(claim);
            centre->addWidget(spinner, 0, Qt::AlignCenter);
            claim->setEnabled(false);
        } else {
            claim->setText(l10n::textOf(QStringLiteral("statsClaimTodayReward")));
            connect(claim, &QPushButton::clicked, this, [this] { spawnReported(claimCheckin(), kStatsPageTag); });
        }
        checkinLayout_->addWidget(claim);
    }
    if (status.lastCheckinAt) {
        auto* last = statsLabel(
            l10n::textOf(QStringLiteral("statsLastCheckinAt"), {{QStringLiteral("time"), *status.lastCheckinAt}}),
            "bodySmall");
        last->setObjectName(QStringLiteral("stats-last-checkin"));
        checkinLayout_->addWidget(last);
    }
}

// Runs one claim from click to toast. It marks the claim as running, waits for the answer under a
// time limit, reports one of three outcomes and then releases the button. claimFinished follows an
// attempt that was made, not the early returns for a missing token or a claim already running.
QCoro::Task<void> StatsPage::claimCheckin() {
    const std::optional<QString> token = accessToken();
    if (!token) {
        // Signing in changes the session, which reloads the section.
        if (services_.signIn) services_.signIn(dialogForm_ ? QStringLiteral("/home") : QStringLiteral("/stats"));
        co_return;
    }
    // The flag is tested and set with no suspension in between, so two quick clicks on the UI
    // thread cannot start two claims.
    if (claiming_) co_return;
    claiming_ = true;
    // Retires the very button whose click led here, which is why the rebuild defers deletion.
    rebuildCheckinSection();
    const QPointer<StatsPage> self(this);
    std::optional<user::CheckinClaimResult> result;
    QString failure;
    try {
        // Thrown inside the try block, so a missing service ends in the same error toast as a
        // failed request and claiming_ is still reset below.
        if (!services_.checkin) throw StateError(QStringLiteral("Service not registered: CheckinRepository"));
        QCoro::Task<user::CheckinClaimResult> claiming = services_.checkin->claimToday(*token);
        QCoro::Task<user::CheckinClaimResult> limited =
            withTimeLimit(std::move(claiming), statsPageTimers(services_.timers), services_.claimLimit);
        result = co_await limited;
    } catch (...) {
        failure = describeException(std::current_exception()).text;
    }
    // Must stand before the first use of a member, as the page may have been closed during the
    // wait. The claim itself may have gone through by then; its result is just not shown.
    if (!self) co_return;
    // An empty result means that an exception was caught, so failure holds its text. A result that
    // arrived but is not ok gives a neutral notice and fetches no new status.
    if (!result) {
        toast(app::ToastKind::Error,
              l10n::textOf(QStringLiteral("statsCheckinFailed"), {{QStringLiteral("error"), failure}}));
    } else if (!result->ok) {
        toast(app::ToastKind::Info, l10n::textOf(QStringLiteral("statsCheckinIncomplete")));
    } else {
        // Fetches the new status while claiming_ is still set, so the section rebuilt by this call
        // keeps its spinner.
        refreshCheckinStatus();
        // The balance is optional. Its text is passed as a parameter of the success message, and
        // an empty string leaves that part out.
        const QString balance =
            result->balanceAfter
                ? l10n::textOf(QStringLiteral("statsBalanceSuffix"),
                               {{QStringLiteral("balance"), wallet::formatCredits(*result->balanceAfter)}})
                : QString();
        toast(app::ToastKind::Success,
              l10n::textOf(QStringLiteral("statsCheckinSuccess"),
                           {{QStringLiteral("reward"), QString::number(result->reward.totalReward)},
                            {QStringLiteral("balance"), balance}}));
    }
    // Reached after success, refusal and failure alike. The rebuild that follows is what makes the
    // button usable again, because the flag is read only while building.
    claiming_ = false;
    rebuildCheckinSection();
    Q_EMIT claimFinished();
}

void StatsPage::toast(app::ToastKind kind, const QString& text) const {
    // With no toast service the message goes to the log, so the outcome of a claim still leaves a
    // trace.
    if (!services_.toast) {
        qInfo().noquote() << "[stats]" << text;
        return;
    }
    switch (kind) {
    case app::ToastKind::Error: services_.toast->showError(text); break;
    case app::ToastKind::Success: services_.toast->showSuccess(text); break;
    case app::ToastKind::Info: services_.toast->showInfo(text); break;
    }
}

// Goes back one page if the navigator can, and otherwise opens the library route, as when this
// page is the first one shown. With neither a page to pop nor an openRoute callback, nothing
// happens.
void StatsPage::handleBack() {
    // Asked for at each press instead of being stored, so the page holds no navigator pointer that
    // could go stale.
    app::AppNavigator* navigator = services_.navigator ? services_.navigator() : nullptr;
    if (navigator != nullptr && navigator->canPop()) {
        navigator->pop();
    } else if (services_.openRoute) {
        services_.openRoute(QStringLiteral("library-mine"));
    }
}

}  // namespace quillory::stats

#include "moc_stats_page.cpp"

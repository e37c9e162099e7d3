#include "features/stats/application/stats_overview_loader.h"

#include "core/app_error.h"
#include "core/shared_completion.h"
#include "core/single_shot_timer.h"
#include "core/text.h"
#include "features/stats/data/stats_repository.h"
#include "features/user/data/checkin_repository.h"

#include <QCoreApplication>
#include <QObject>
#include <QtDebug>

#include <cmath>

namespace quillory::stats {
namespace {

// The race between the check-in answer and the time limit; whichever comes
// first settles it, and the other finds it settled and does nothing.
struct StatsCheckinWait {
    std::optional<qint64> streak;
    SharedCompletion settled;
    std::unique_ptr<QObject> timerContext = std::make_unique<QObject>();
};

void settleStatsCheckinWait(const std::shared_ptr<StatsCheckinWait>& wait, qint64 streak) {
    if (wait->streak) return;
    wait->streak = streak;
    // Resumed on a later turn, never inside the answer's or the timer's call stack.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [wait] { wait->settled.finish(); }, Qt::QueuedConnection);
}

// Holds what it needs itself: it may run on after the loader and its caller are gone.
QCoro::Task<void> observeStatsCheckin(std::shared_ptr<user::CheckinRepository> checkin, QString token,
                                      std::shared_ptr<StatsCheckinWait> wait) {
    try {
        QCoro::Task<std::optional<user::CheckinStatus>> fetching = checkin->fetchStatus(token);
        const std::optional<user::CheckinStatus> status = co_await fetching;
        settleStatsCheckinWait(wait, status ? status->streakDays : 0);
    } catch (...) {
        qDebug().noquote() << "[stats] check-in status unavailable:"
                           << describeException(std::current_exception()).text;
        settleStatsCheckinWait(wait, 0);
    }
}

QCoro::Task<qint64> awaitStatsCheckinStreak(std::shared_ptr<user::CheckinRepository> checkin, QString token,
                                            SingleShotTimer& timer) {
    auto wait = std::make_shared<StatsCheckinWait>();
    timer.singleShot(StatsOverviewLoader::kCheckinTimeout, wait->timerContext.get(),
                     [wait] { settleStatsCheckinWait(wait, 0); });
    // Started detached: the limit ends the waiting, never the request.
    [[maybe_unused]] QCoro::Task<void> asking = observeStatsCheckin(std::move(checkin), std::move(token), wait);
    SharedCompletion::Awaiter settling = wait->settled.wait();
    co_await settling;
    wait->timerContext.reset();  // a limit still pending has nothing left to end
    const qint64 streak = *wait->streak;
    co_return streak;
}

}  // namespace

StatsOverviewLoader::StatsOverviewLoader(std::shared_ptr<StatsRepository> repository,
                                         std::shared_ptr<user::CheckinRepository> checkin, SingleShotTimer* timers)
    : repository_(std::move(repository)), checkin_(std::move(checkin)), timers_(timers) {}

StatsOverviewLoader::~StatsOverviewLoader() = default;

QCoro::Task<StatsOverviewSnapshot> StatsOverviewLoader::loadToday(std::optional<QString> accessToken) {
    const QList<StatSnapshot> recent = repository_->loadRecentAggregated(1);
    const StatSnapshot today = recent.isEmpty() ? StatSnapshot{QDateTime::currentDateTime(), {}} : recent.last();
    const QString token = text::trimmed(accessToken.value_or(QString()));
    qint64 streak = 0;
    if (checkin_ && !token.isEmpty()) {
        static QtSingleShotTimer qtTimer;
        // Nothing of the loader is touched after this wait: it may be gone by then.
        QCoro::Task<qint64> asking = awaitStatsCheckinStreak(checkin_, token, timers_ ? *timers_ : qtTimer);
        streak = co_await asking;
    }
    co_return StatsOverviewSnapshot{
        .readingMinutes = std::llround(today.metric(QString::fromUtf16(kReadingSecondsMetric)) / 60.0),
        .wordsWritten = std::llround(today.metric(QString::fromUtf16(kWordCountMetric))),
        .checkinStreakDays = streak};
}

}  // namespace quillory::stats

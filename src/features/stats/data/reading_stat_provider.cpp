/*
 * Books reading time through the statistics repository and reads the total back under the same
 * metric name.
 */
#include "features/stats/data/reading_stat_provider.h"

#include "features/stats/data/stats_repository.h"

#include <cmath>

namespace quillory::stats {

ReadingStatProvider::ReadingStatProvider(std::shared_ptr<StatsRepository> repository)
    : repository_(std::move(repository)) {}

void ReadingStatProvider::recordReadingSeconds(qint64 seconds, const QString& scope) {
    // Shorter stretches are dropped, not carried over: 4 seconds are lost, 5 are booked.
    if (seconds < kMinimumSeconds) return;
    repository_->saveToday(StatValues{{QString::fromUtf16(kReadingSecondsMetric), seconds}}, scope);
}

qint64 ReadingStatProvider::loadTotalSeconds() const {
    return std::llround(repository_->sumMetricAllTime(QString::fromUtf16(kReadingSecondsMetric)));
}

}  // namespace quillory::stats

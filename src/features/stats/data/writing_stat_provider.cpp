/*
 * Translates writing events into metric amounts and books them through StatsRepository::saveToday,
 * so they count for the day of the call.
 */
#include "features/stats/data/writing_stat_provider.h"

#include "features/stats/data/stats_repository.h"

namespace quillory::stats {

WritingStatProvider::WritingStatProvider(std::shared_ptr<StatsRepository> repository)
    : repository_(std::move(repository)) {}

void WritingStatProvider::recordWordCount(qint64 newCount, qint64 previousCount, const QString& scope) {
    // Only growth is booked: 1000 to 1200 words adds 200, while 1200 to 1000 adds nothing and
    // takes nothing back.
    const qint64 added = newCount - previousCount;
    if (added <= 0) return;
    repository_->saveToday(StatValues{{QString::fromUtf16(kWordCountMetric), added}}, scope);
}

void WritingStatProvider::recordChapterCreated(const QString& scope) {
    repository_->saveToday(StatValues{{QString::fromUtf16(kChaptersCreatedMetric), qint64(1)}}, scope);
}

void WritingStatProvider::recordChaptersAdded(qint64 chapters, qint64 words, const QString& scope) {
    StatValues values;
    if (chapters > 0) values.insert(QString::fromUtf16(kChaptersCreatedMetric), chapters);
    if (words > 0) values.insert(QString::fromUtf16(kWordCountMetric), words);
    // Both metrics go into one call, so the entry is read and written once.
    if (!values.isEmpty()) repository_->saveToday(values, scope);
}

}  // namespace quillory::stats

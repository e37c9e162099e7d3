#pragma once
// Reading time booked by the reader, with the opened work's id as scope.

#include "features/reader/data/reading_stat_recorder.h"
#include "features/stats/data/stat_provider.h"

#include <memory>

namespace quillory::stats {

class StatsRepository;

class ReadingStatProvider final : public StatProvider, public reader::ReadingStatRecorder {
public:
    static constexpr qint64 kMinimumSeconds = 5;

    explicit ReadingStatProvider(std::shared_ptr<StatsRepository> repository);

    QString id() const override { return QStringLiteral("reading"); }

    // Books "reading_seconds" when at least kMinimumSeconds.
    void recordReadingSeconds(qint64 seconds, const QString& scope) override;
    // All-time reading seconds, rounded half away from zero.
    qint64 loadTotalSeconds() const override;

private:
    std::shared_ptr<StatsRepository> repository_;
};

}  // namespace quillory::stats

#pragma once
// Today's figures for the home pages: reading minutes and words written from
// the statistics store, and the check-in streak from the account server. The
// streak is 0 without a check-in service or token, on any failure of the
// service, and when it does not answer within kCheckinTimeout.

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace quillory {
class SingleShotTimer;
}

namespace quillory::user {
class CheckinRepository;
}

namespace quillory::stats {

class StatsRepository;

struct StatsOverviewSnapshot {
    qint64 readingMinutes = 0;
    qint64 wordsWritten = 0;
    qint64 checkinStreakDays = 0;
    friend bool operator==(const StatsOverviewSnapshot&, const StatsOverviewSnapshot&) = default;
};

class StatsOverviewLoader {
public:
    static constexpr std::chrono::seconds kCheckinTimeout{4};

    // checkin may be null; timers is Qt's when null and must outlive the loads.
    StatsOverviewLoader(std::shared_ptr<StatsRepository> repository, std::shared_ptr<user::CheckinRepository> checkin,
                        SingleShotTimer* timers = nullptr);
    ~StatsOverviewLoader();

    // Fails only when the statistics store does.
    QCoro::Task<StatsOverviewSnapshot> loadToday(std::optional<QString> accessToken);

private:
    std::shared_ptr<StatsRepository> repository_;
    std::shared_ptr<user::CheckinRepository> checkin_;
    SingleShotTimer* timers_;
};

}  // namespace quillory::stats

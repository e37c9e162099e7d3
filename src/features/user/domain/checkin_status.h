#pragma once
// Today's check-in as the account server reports it.

#include <QString>

#include <optional>

namespace quillory::user {

struct CheckinReward {
    qint64 baseReward = 0;
    qint64 streakReward = 0;
    qint64 totalReward = 0;
    friend bool operator==(const CheckinReward&, const CheckinReward&) = default;
};

struct CheckinStatus {
    bool checkedIn = false;
    bool canClaim = false;
    qint64 streakDays = 0;
    qint64 reward = 0;
    CheckinReward rewardDetail;
    std::optional<QString> lastCheckinAt;
    friend bool operator==(const CheckinStatus&, const CheckinStatus&) = default;
};

}  // namespace quillory::user

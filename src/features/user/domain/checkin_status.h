#pragma once
// Today's check-in as the account server reports it, and what a claim gave.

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

struct CheckinClaimResult {
    bool ok = false;
    CheckinReward reward;
    // The credit balance after the claim, integer or fraction; none when not sent.
    std::optional<double> balanceAfter;
    friend bool operator==(const CheckinClaimResult&, const CheckinClaimResult&) = default;
};

}  // namespace quillory::user

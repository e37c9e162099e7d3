#pragma once
// The daily check-in server as a test scripts it: the status it reports (or
// a failure), and what a claim answers.

#include "core/app_error.h"
#include "core/shared_completion.h"
#include "features/user/data/checkin_repository.h"

#include <QStringList>

#include <memory>

namespace quillory::user::test {

enum class ClaimAnswer { done, refused, failure, silence };

// The check-in server as the test scripts it.
class ScriptedCheckinRepository final : public CheckinRepository {
public:
    QCoro::Task<std::optional<CheckinStatus>> fetchStatus(QString accessToken) override {
        statusTokens << accessToken;
        if (statusFails) throw StateError(QStringLiteral("server unreachable"));
        const std::optional<CheckinStatus> answer = status;
        co_return answer;
    }
    QCoro::Task<CheckinClaimResult> claimToday(QString accessToken) override {
        claimTokens << accessToken;
        if (claimAnswer == ClaimAnswer::silence) {
            const std::shared_ptr<SharedCompletion> late = never;
            SharedCompletion::Awaiter waiting = late->wait();
            co_await waiting;
        }
        if (claimAnswer == ClaimAnswer::failure) throw StateError(QStringLiteral("HTTP 503"));
        CheckinClaimResult result = claim;
        result.ok = claimAnswer == ClaimAnswer::done;
        co_return result;
    }

    std::optional<CheckinStatus> status;
    bool statusFails = false;
    ClaimAnswer claimAnswer = ClaimAnswer::done;
    CheckinClaimResult claim;
    QStringList statusTokens;
    QStringList claimTokens;
    std::shared_ptr<SharedCompletion> never = std::make_shared<SharedCompletion>();
};

}  // namespace quillory::user::test

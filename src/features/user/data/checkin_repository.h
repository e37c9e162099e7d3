#pragma once
// The daily check-in service of the account server. Screens find it in the
// service registry; with none registered they show no streak and ask nothing.

#include "features/user/domain/checkin_status.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quillory::user {

class CheckinRepository {
public:
    virtual ~CheckinRepository() = default;

    // None when the token is not (or no longer) signed in; other failures throw.
    virtual QCoro::Task<std::optional<CheckinStatus>> fetchStatus(QString accessToken) = 0;
    // Every failure throws, an unauthorised token included.
    virtual QCoro::Task<CheckinClaimResult> claimToday(QString accessToken) = 0;
};

}  // namespace quillory::user

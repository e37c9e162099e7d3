#pragma once
// The server's invitation API. The caller passes the session's access token
// on every call; the repository keeps none.

#include "features/invite/domain/invite_models.h"
#include "core/app_error.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quillory::invite {

// A failed invitation request. The message is the server's own text when the
// reply carries one, so screens can look for server codes such as
// "inviter_already_set" in it.
class InviteRequestError : public AppError {
public:
    enum class Kind { network, status, reply };

    InviteRequestError(Kind kind, QString message, int httpStatus = 0);

    Kind kind() const { return kind_; }
    // The reply's status for Kind::status; 0 otherwise.
    int httpStatus() const { return httpStatus_; }

private:
    Kind kind_;
    int httpStatus_;
};

class InviteRepository {
public:
    virtual ~InviteRepository() = default;

    // Unless said otherwise, each call throws InviteRequestError.
    virtual QCoro::Task<InviteMeData> fetchInviteMe(QString accessToken) = 0;
    virtual QCoro::Task<InviteMeData> setInviter(QString accessToken, QString identifier,
                                                 std::optional<QString> source) = 0;
    // Never fails: nothing for any failure or an empty answer.
    virtual QCoro::Task<std::optional<InviteRewardSummary>> fetchRewardSummary(QString accessToken) = 0;
    virtual QCoro::Task<InviteRewardProgressData> fetchRewardProgress(QString accessToken) = 0;
    virtual QCoro::Task<InviteRewardPolicy> fetchRewardPolicy() = 0;
    // page counts from 1.
    virtual QCoro::Task<InviteRelationsPageData> fetchInviteRelations(QString accessToken, int page) = 0;
    // The settlement status ("settled", "pending", ...).
    virtual QCoro::Task<QString> retryInviteRewardSettlement(QString accessToken) = 0;
    virtual QCoro::Task<InviteResolveData> resolveInvite(QString code) = 0;
    // Never fails: a failure is an invalid result carrying its text.
    virtual QCoro::Task<InviteCodeValidationResult> validateInviteCode(QString code) = 0;
    // Never fails: the server's candidate code for a device, or nothing.
    virtual QCoro::Task<std::optional<QString>> probeFirstLaunch(QString modelHint) = 0;
    virtual QCoro::Task<CommunityShareCodeData> fetchCommunityShareCode(QString accessToken, QString communityId) = 0;
};

}  // namespace quillory::invite

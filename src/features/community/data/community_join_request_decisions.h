#pragma once
// What the message actions need of the academy repository to settle a join
// request from its message: the pending requests of an academy, approve,
// reject. QuilloryCommunityRepository fills it; without a current academy
// repository messages offer no actions.

#include <QCoroTask>
#include <QList>
#include <QString>

namespace quillory::community {

struct PendingJoinRequest {
    QString id;
    QString applicantUserId;
    QString status;

    friend bool operator==(const PendingJoinRequest&, const PendingJoinRequest&) = default;
};

class CommunityJoinRequestDecisions {
public:
    virtual ~CommunityJoinRequestDecisions() = default;
    // The academy's pending requests, in server order; signed in.
    virtual QCoro::Task<QList<PendingJoinRequest>> pendingJoinRequests(QString communityId) = 0;
    virtual QCoro::Task<void> approveJoinRequest(QString communityId, QString requestId) = 0;
    // Without a note.
    virtual QCoro::Task<void> rejectJoinRequest(QString communityId, QString requestId) = 0;
};

}  // namespace quillory::community

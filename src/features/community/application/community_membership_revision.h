#pragma once
// The process-wide count of membership changes: the academy pages raise it
// whenever the user's memberships or an academy's members change, and lists
// shown elsewhere (the alliance list) reload when it changes.
//
//     QObject::connect(&communityMembershipRevision(), &CommunityMembershipRevision::changed, list, reload);
//     notifyCommunityMembershipChanged();

#include <QObject>

namespace quillory::community {

class CommunityMembershipRevision final : public QObject {
    Q_OBJECT

public:
    qint64 value() const { return value_; }
    void advance();

Q_SIGNALS:
    void changed(qint64 value);

private:
    qint64 value_ = 0;
};

// The one holder of the process, 0 at start.
CommunityMembershipRevision& communityMembershipRevision();
// Adds 1 and tells every listener.
void notifyCommunityMembershipChanged();

}  // namespace quillory::community

/*
 * Counts membership changes in one process-wide object, raising the value before the signal so
 * that a listener calling value() reads the new count.
 */
#include "features/community/application/community_membership_revision.h"

namespace quillory::community {

void CommunityMembershipRevision::advance() {
    ++value_;
    Q_EMIT changed(value_);
}

CommunityMembershipRevision& communityMembershipRevision() {
    static CommunityMembershipRevision revision;
    return revision;
}

void notifyCommunityMembershipChanged() { communityMembershipRevision().advance(); }

}  // namespace quillory::community

#include "moc_community_membership_revision.cpp"

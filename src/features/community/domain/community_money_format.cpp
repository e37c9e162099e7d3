/*
 * Writes share rates as percent text and gathers the figures for a cooperation page.
 */
#include "features/community/domain/community_money_format.h"

#include <cmath>

namespace quillory::community {

QString communityPercent(double rate) {
    const double percent = rate * 100;
    const double whole = std::round(percent);
    // 0.07 * 100 is slightly above 7 in binary floating point; an exact comparison would print
    // "7.0%".
    if (std::abs(percent - whole) < 1e-9) return QString::number(qint64(whole)) + u'%';
    return QString::number(percent, 'f', 1) + u'%';
}

CommunityShareFigures communityShareFigures(const CommunitySettlementPolicy& policy) {
    return {.pool = communityPercent(policy.communityShareRate),
            .dean = communityPercent(policy.ownerShareRate * policy.communityShareRate),
            .mentor = communityPercent(policy.communityShareRate * policy.mentorSeatRate),
            .mentors = QString::number(policy.maxMentors),
            .master = communityPercent(policy.masterShareRate)};
}

bool communityPolicyPublished(const CommunityCooperationData& data) {
    return data.copyVersion.startsWith(u"academy-cooperation-");
}

}  // namespace quillory::community

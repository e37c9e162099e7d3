#pragma once
// How the academy promotion pages write share rates; money goes through
// l10n::formatMoneyFen like every page's.

#include "features/community/domain/community_cooperation_data.h"

#include <QString>
#include <QtGlobal>

namespace quillory::community {

// The rate as a percent: no decimal when rate × 100 lies within 1e-9 of a
// whole number (0.07 → "7%"), else one (0.125 → "12.5%").
QString communityPercent(double rate);

// The revenue-share figures a cooperation page states, written as its sentence wants them.
struct CommunityShareFigures {
    QString pool;    // the academy's share of a sale
    QString dean;    // the owner's part of it
    QString mentor;  // one mentor seat's part of it
    QString mentors;
    QString master;
};
CommunityShareFigures communityShareFigures(const CommunitySettlementPolicy& policy);
// Only a page whose copy version names the cooperation terms states a policy.
bool communityPolicyPublished(const CommunityCooperationData& data);

}  // namespace quillory::community

#pragma once
// The member actions sheet of the members tab: the member's name as its
// title, one row per action (icon, label, the transfer's second line),
// remove in the error colour. A row closes the sheet with its action.

#include "features/community/domain/community_member_access.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace quillory::community {

QString communityMemberActionLabel(CommunityMemberMenuAction action);

// The chosen action, or none when the sheet is dismissed.
QCoro::Task<std::optional<CommunityMemberMenuAction>> showCommunityMemberActionsSheet(
    QWidget* anchor, QString title, std::vector<CommunityMemberMenuAction> actions);

}  // namespace quillory::community

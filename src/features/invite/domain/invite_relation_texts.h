#pragma once
// How one invited person reads in the list: name, status line, description
// and whether the filter keeps the invitation. chinese chooses the built-in
// texts.

#include "features/invite/domain/invite_models.h"

#include <QDate>
#include <QString>

namespace quillory::invite {

enum class InviteRelationFilter { all, effective, pending };

bool isCommunityInvite(const InviteRelationItem& item);
bool isEffectiveInvite(const InviteRelationItem& item);
// The name, else the short id, else the user id cut to eight characters.
QString inviteeDisplayName(const InviteRelationItem& item);
QString inviteRelationStatusLabel(const InviteRelationItem& item, bool chinese);
// The creation date as written: its UTC date when the time carried an
// offset, the written date when it carried none.
QDate inviteRelationDate(const QDateTime& createdAt);
QString inviteRelationDescription(const InviteRelationItem& item, bool chinese);
bool inviteRelationPasses(const InviteRelationItem& item, InviteRelationFilter filter);

}  // namespace quillory::invite

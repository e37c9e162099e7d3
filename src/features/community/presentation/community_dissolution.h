#pragma once
// Dissolving an academy, which cannot be undone: the owner types the
// academy's name (its id when the name is blank) before the button is
// enabled, and never while the field is blank.

#include "features/community/domain/community_list_item.h"

#include <QCoroTask>

#include <functional>
#include <memory>

class QWidget;

namespace quillory::community {

class CommunityRepository;

struct CommunityDissolution {
    std::shared_ptr<CommunityRepository> repository;
    // Taken before the dialog opens, so the outcome shows after the page has gone.
    std::function<void(const QString& text)> snack;
    // True only for the confirm button; none asks with the app's dialog.
    std::function<QCoro::Task<bool>(QWidget* anchor, CommunityListItem academy)> confirm;
};

// What the field must hold, trimmed: the trimmed name, or the id for a blank name.
QString communityDissolveExpectedText(const CommunityListItem& academy);
bool communityDissolveAccepts(const CommunityListItem& academy, const QString& typed);

// True when the academy was dissolved; false when cancelled or refused by the
// server (its message shown). Other failures reach the caller.
QCoro::Task<bool> confirmAndDissolveCommunity(QWidget* anchor, CommunityListItem academy, CommunityDissolution flow);

}  // namespace quillory::community

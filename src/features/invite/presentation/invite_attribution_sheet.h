#pragma once
// The question of the first-launch attribution: bind this invite code as the
// inviter, or skip.

#include "features/invite/domain/invite_code.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

namespace quillory::app {
class AppPanel;
}

namespace quillory::invite {

// The sheet's body: the question with the code, where the code came from, the
// privacy note, and the skip and confirm buttons.
class InviteAttributionSheetContent final : public QWidget {
    Q_OBJECT

public:
    InviteAttributionSheetContent(const InviteAttributionCandidate& candidate, app::AppPanel& panel,
                                  QWidget* parent = nullptr);
};

// True to bind, false to skip, nothing when dismissed or when there is no
// screen (parent null) to ask on.
QCoro::Task<std::optional<bool>> showInviteAttributionSheet(InviteAttributionCandidate candidate, QWidget* parent);

}  // namespace quillory::invite

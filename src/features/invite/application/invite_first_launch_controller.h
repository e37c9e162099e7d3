#pragma once
// The first-launch invitation attribution: once per installation, a signed-in
// user who has no inviter yet is asked to confirm an invite code found on the
// clipboard, and a confirmed code is bound as the inviter.
//
// Privacy: only a clipboard text that is an invite code (or a link carrying
// one) is used, and only the code; nothing about the device is sent.

#include "features/invite/data/shared_preferences_invite_attribution_store.h"
#include "features/invite/domain/invite_code.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillory::app {
class AppClipboardService;
}

namespace quillory::invite {

class InviteRepository;

class InviteFirstLaunchController {
public:
    // Yes, no, or nothing (dismissed, or no screen to ask on).
    using Confirmation = std::function<QCoro::Task<std::optional<bool>>(InviteAttributionCandidate)>;
    // Whether the confirmed binding succeeded.
    using ResultCallback = std::function<void(bool bound)>;

    InviteFirstLaunchController(std::shared_ptr<InviteRepository> repository,
                                std::shared_ptr<app::AppClipboardService> clipboard,
                                SharedPreferencesInviteAttributionStore store, Confirmation confirm,
                                ResultCallback onResult);

    bool hasStarted() const { return started_; }

    // Runs the attribution at most once per controller; never throws. A run
    // that fails before a decision (offline, say) leaves the installation
    // unsettled, so the next start tries again.
    QCoro::Task<void> runOnce(QString accessToken);

private:
    std::shared_ptr<InviteRepository> repository_;
    std::shared_ptr<app::AppClipboardService> clipboard_;
    SharedPreferencesInviteAttributionStore store_;
    Confirmation confirm_;
    ResultCallback onResult_;
    bool started_ = false;
};

}  // namespace quillory::invite

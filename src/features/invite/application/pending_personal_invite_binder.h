#pragma once
// Binds a personal invite code that arrived through an invitation link once
// a signed-in session exists: at start and after every change of token. One
// binding runs at a time; a token that changed meanwhile is caught up when it
// ends. Codes the server refuses for good are dropped; any other failure
// keeps the code for a later attempt.

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quillory::invite {

class InviteRepository;
class InviteSession;
class PendingPersonalInviteStore;

// Whether a failure's text says the code can never be bound (case-insensitive).
bool isFinalInviterFailure(const QString& failureText);

class PendingPersonalInviteBinder {
public:
    PendingPersonalInviteBinder(std::shared_ptr<InviteRepository> repository, std::shared_ptr<InviteSession> session,
                                std::shared_ptr<PendingPersonalInviteStore> pending);

    // Only the first call counts: listens to the session and tries at once.
    void start();
    bool isBinding() const { return binding_; }

private:
    void sessionChanged();
    QCoro::Task<void> bindIfPending(QString token);

    std::shared_ptr<InviteRepository> repository_;
    std::shared_ptr<InviteSession> session_;
    std::shared_ptr<PendingPersonalInviteStore> pending_;
    // The binder lives as long as the registry; the flag only keeps a late
    // binding from touching a binder a test has already let go.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool started_ = false;
    bool binding_ = false;
    std::optional<QString> lastToken_;
};

}  // namespace quillory::invite

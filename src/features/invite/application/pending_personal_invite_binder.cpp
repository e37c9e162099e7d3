/*
 * Drives a stored invite code to the server whenever the session offers a token not yet tried.
 * Session changes lead to a check that starts the binding coroutine, which reads the code, asks
 * whether an inviter exists, binds if not and then clears the code. The binding flag and the last
 * tried token together prevent overlapping and repeated attempts. When a binding ends, it compares
 * tokens again to pick up a change that was ignored while it ran.
 */
#include "features/invite/application/pending_personal_invite_binder.h"

#include "core/spawn_logged.h"
#include "features/invite/application/invite_session.h"
#include "features/invite/data/invite_repository.h"
#include "features/invite/data/pending_personal_invite_store.h"

#include <QtDebug>

#include <array>

namespace quillory::invite {
namespace {

QString failureTextOf(const std::exception& error) {
    if (const auto* appError = dynamic_cast<const AppError*>(&error)) return appError->message();
    return QString::fromUtf8(error.what());
}

QString failureKindOf(const std::exception& error) {
    if (const auto* request = dynamic_cast<const InviteRequestError*>(&error)) {
        switch (request->kind()) {
            case InviteRequestError::Kind::network:
                return QStringLiteral("network");
            case InviteRequestError::Kind::status:
                // A reply with status 503 gives "status 503"; the server's message stays out of
                // this text.
                return QStringLiteral("status %1").arg(request->httpStatus());
            case InviteRequestError::Kind::reply:
                return QStringLiteral("reply");
        }
    }
    if (const auto* appError = dynamic_cast<const AppError*>(&error)) return appError->code();
    return QStringLiteral("unknown");
}

}  // namespace

bool isFinalInviterFailure(const QString& failureText) {
    static const std::array kFinal = {QStringLiteral("inviter_already_set"), QStringLiteral("inviter_not_found"),
                                      QStringLiteral("cannot_invite_self"), QStringLiteral("inviter_circular")};
    // The code may sit anywhere in a longer message: "Error: INVITER_NOT_FOUND" is lowered,
    // contains "inviter_not_found" and counts as final.
    const QString lowered = failureText.toLower();
    for (const QString& code : kFinal) {
        if (lowered.contains(code)) return true;
    }
    return false;
}

PendingPersonalInviteBinder::PendingPersonalInviteBinder(std::shared_ptr<InviteRepository> repository,
                                                         std::shared_ptr<InviteSession> session,
                                                         std::shared_ptr<PendingPersonalInviteStore> pending)
    : repository_(std::move(repository)), session_(std::move(session)), pending_(std::move(pending)) {}

void PendingPersonalInviteBinder::start() {
    if (started_) return;
    started_ = true;
    // The listener stays registered with the session, so it holds the flag weakly and does nothing
    // once the binder is gone.
    std::weak_ptr<bool> alive = alive_;
    session_->addListener([this, alive] {
        if (!alive.expired()) sessionChanged();
    });
    sessionChanged();
}

void PendingPersonalInviteBinder::sessionChanged() {
    const std::optional<QString> token = session_->usableToken();
    if (!token) {
        // Forgetting the token at sign-out lets a later sign-in with the same token try again.
        lastToken_.reset();
        return;
    }
    // A token already tried is not tried again, so a deferred failure waits for a token change, a
    // sign-out or a new binder.
    if (binding_ || lastToken_ == token) return;
    lastToken_ = token;
    spawnLogged(bindIfPending(*token), QStringLiteral("[PendingPersonalInviteBinder] binding failed: "));
}

QCoro::Task<void> PendingPersonalInviteBinder::bindIfPending(QString token) {
    const std::weak_ptr<bool> alive = alive_;
    binding_ = true;
    std::optional<QString> code;
    try {
        code = pending_->read();
        if (code && session_->usableToken() == token) {
            QCoro::Task<InviteMeData> fetching = repository_->fetchInviteMe(token);
            const InviteMeData me = co_await fetching;
            // The binder may have been destroyed during the wait; the local weak flag must be
            // checked before any member is used again.
            if (alive.expired()) co_return;
            if (!me.inviter) {
                QCoro::Task<InviteMeData> binding =
                    repository_->setInviter(token, *code, QStringLiteral("deep_link"));
                co_await binding;
                if (alive.expired()) co_return;
            }
            // Also reached when an inviter already exists, since the code is then of no use.
            // Matching keeps a different code that was saved during the requests.
            pending_->clearIfMatches(*code);
        }
    } catch (const std::exception& error) {
        if (alive.expired()) co_return;
        if (isFinalInviterFailure(failureTextOf(error))) {
            try {
                if (const std::optional<QString> stored = pending_->read()) pending_->clearIfMatches(*stored);
            } catch (const std::exception& clearing) {
                qWarning().noquote() << "Pending invite could not be cleared: " << failureTextOf(clearing);
            }
        } else {
            qDebug().noquote() << "Pending invite attribution deferred: " + failureKindOf(error);
        }
    }
    // Must be cleared before the call below, which would otherwise return early and leave the new
    // token untried.
    binding_ = false;
    if (session_->usableToken() != token) {
        lastToken_.reset();
        sessionChanged();
    }
}

}  // namespace quillory::invite

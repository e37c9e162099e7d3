/*
 * Runs the member actions as coroutines that report to the page through the callbacks they were
 * given. An action that needs consent goes through ask() first, then starts its repository request
 * and hands the task to one of two runners. runMemberAction() announces success before it reloads;
 * runThenReload() announces it only after the reload has gone through. Both turn a
 * SocialApiException into a snack bar. Since this object can be destroyed during any wait, a
 * QPointer to it is tested before its members or signals are used again.
 */
#include "features/community/presentation/community_member_actions.h"

#include "core/text.h"
#include "features/community/application/community_membership_revision.h"
#include "features/community/data/community_repository.h"
#include "features/community/presentation/community_page_parts.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "l10n/app_localizations.h"

#include <QDateTime>

namespace quillory::community {
namespace {

// The request's end, its answer dropped.
template <typename T>
QCoro::Task<void> completionOf(QCoro::Task<T> request) {
    // Waiting here rather than ignoring the task lets a failure of the request still reach the
    // runner's catch. It turns a task with an answer into the Task<void> the runners take.
    co_await request;
}

}  // namespace

CommunityMemberActions::CommunityMemberActions(CommunityMemberActionServices services,
                                               CommunityMemberActionPage page, QObject* parent)
    : QObject(parent), services_(std::move(services)), page_(std::move(page)) {
    // toggleMute() uses the clock without a null test, so the constructor must leave one in place.
    if (!services_.clock) services_.clock = std::make_shared<SystemClock>();
}

// The match on the language code is exact: "zh" picks the Chinese sentence, while any other value,
// "zh_CN" included, gets the English one.
QString CommunityMemberActions::transferBody(const QString& name, const QString& languageCode) {
    const QString sentence =
        languageCode == u"zh"
            ? QStringLiteral("转移后，对方成为唯一主院长，原主院长自动降为普通成员。请确认要转移书院管理权。")
            : QStringLiteral(
                  "The recipient becomes the sole primary owner, and the previous primary owner "
                  "becomes a regular member. Confirm this transfer.");
    return l10n::AppLocalizations::of().communityMembersTransferPrimaryOwnerConfirmBody(name) +
           QStringLiteral("\n\n") + sentence;
}

void CommunityMemberActions::showFailure(const social::SocialApiException& failure) const {
    if (services_.snack) services_.snack(social::SocialErrorPresenter::present(failure).line());
}

// Without a confirm callback the answer is no, so nothing that needs consent can run unasked. The
// strings are taken by value because the coroutine outlives the caller's temporaries. After the
// wait only the local answer is used, so no check of this object is needed here; the callers do
// that check themselves.
QCoro::Task<bool> CommunityMemberActions::ask(QString key, QString title, QString body, QString confirmText,
                                              bool destructive) {
    if (!services_.confirm) co_return false;
    app::AppConfirmation confirmation;
    // The key separates the dialogs: "remove" gives "community-member-remove", with "-cancel" and
    // "-confirm" added for the two buttons.
    confirmation.contentKey = QStringLiteral("community-member-") + key;
    confirmation.title = title;
    confirmation.body = body;
    confirmation.cancelText = l10n::AppLocalizations::of().cancel();
    confirmation.confirmText = confirmText;
    confirmation.cancelName = QStringLiteral("community-member-") + key + QStringLiteral("-cancel");
    confirmation.confirmName = QStringLiteral("community-member-") + key + QStringLiteral("-confirm");
    confirmation.destructive = destructive;
    QCoro::Task<bool> asking = services_.confirm(page_.widget, std::move(confirmation));
    const bool yes = co_await asking;
    co_return yes;
}

// Takes a request that is already under way and sees it to its end. Only the request itself sits
// inside the try, so an exception thrown by the reload is not caught here but passes on to whoever
// awaits this task.
QCoro::Task<void> CommunityMemberActions::runMemberAction(QCoro::Task<void> action, QString success) {
    QPointer<CommunityMemberActions> self(this);
    try {
        co_await action;
    } catch (const social::SocialApiException& failure) {
        if (self) {
            showFailure(failure);
            Q_EMIT settled();
        }
        co_return;
    }
    if (!self) co_return;
    if (services_.snack) services_.snack(success);
    // Sent before the reload, so listeners hear of the change without waiting for this page to
    // fetch its data.
    notifyCommunityMembershipChanged();
    if (page_.reload) {
        QCoro::Task<void> reloading = page_.reload();
        co_await reloading;
    }
    // The reload was another wait, so the object is tested once more before it emits.
    if (self) Q_EMIT settled();
}

// Here the reload is inside the try as well: if it throws a SocialApiException, the user sees that
// failure and no success text, even though the action itself went through.
QCoro::Task<void> CommunityMemberActions::runThenReload(QCoro::Task<void> action, QString success) {
    QPointer<CommunityMemberActions> self(this);
    try {
        co_await action;
        if (!self) co_return;
        if (page_.reload) {
            QCoro::Task<void> reloading = page_.reload();
            co_await reloading;
        }
    } catch (const social::SocialApiException& failure) {
        if (self) {
            showFailure(failure);
            Q_EMIT settled();
        }
        co_return;
    }
    if (!self) co_return;
    if (services_.snack) services_.snack(success);
    Q_EMIT settled();
}

// Mute and unmute share this path and ask no question. The academy is read afresh from the page,
// and without one nothing is sent.
QCoro::Task<void> CommunityMemberActions::toggleMute(CommunityMemberItem member, bool mute) {
    const std::optional<CommunityListItem> academy = page_.academy ? page_.academy() : std::nullopt;
    if (!academy) co_return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    std::optional<QDateTime> until;
    // In UTC: a local time without its offset would be read in the server's own zone.
    if (mute) until = QDateTime::fromMSecsSinceEpoch(services_.clock->nowMs() + kMuteSeconds * 1000, Qt::UTC);
    QCoro::Task<void> muting = services_.repository->muteMember(academy->id, member.userId, until);
    QCoro::Task<void> running =
        runMemberAction(std::move(muting),
                        mute ? texts.communityMembersMuteSuccess() : texts.communityMembersUnmuteSuccess());
    co_await running;
}

QCoro::Task<void> CommunityMemberActions::remove(CommunityMemberItem member) {
    QPointer<CommunityMemberActions> self(this);
    const std::optional<CommunityListItem> academy = page_.academy ? page_.academy() : std::nullopt;
    // Checked before the question, so the user is not asked about a removal that could not be
    // sent.
    if (!academy) co_return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QCoro::Task<bool> asking =
        ask(QStringLiteral("remove"), texts.communityMembersRemoveAction(),
            texts.communityMembersRemoveConfirm(), texts.communityMembersRemoveAction(), true);
    const bool yes = co_await asking;
    if (!self) co_return;
    // A refusal still emits settled(), because the action is over for whoever waits on that
    // signal.
    if (!yes) {
        Q_EMIT settled();
        co_return;
    }
    // Created only after the yes. A QCoro coroutine starts running when it is called, not when it
    // is awaited, so building this task above the question could already send the removal.
    QCoro::Task<void> removing = services_.repository->removeMember(academy->id, member.userId);
    QCoro::Task<void> running = runMemberAction(std::move(removing), texts.communityMembersRemoveSuccess());
    co_await running;
}

// Uses the community id stored with the page rather than the academy record, so it also works
// while academy() has nothing to give. The role's label serves both in the question and as the
// confirm button's text.
QCoro::Task<void> CommunityMemberActions::changeRole(CommunityMemberItem member, QString role) {
    QPointer<CommunityMemberActions> self(this);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const QString label = communityRoleLabel(role);
    QCoro::Task<bool> asking =
        ask(QStringLiteral("role"), texts.communityMembersRoleChangeConfirmTitle(),
            texts.communityMembersRoleChangeConfirmBody(member.nickname, label), label, false);
    const bool yes = co_await asking;
    if (!self) co_return;
    if (!yes) {
        Q_EMIT settled();
        co_return;
    }
    // setMemberRole() answers with a value the runner has no use for, so its task is wrapped; the
    // fresh data comes from the reload.
    QCoro::Task<void> changing =
        completionOf(services_.repository->setMemberRole(page_.communityId, member.userId, role));
    QCoro::Task<void> running = runThenReload(std::move(changing), texts.communityMemberRoleUpdated());
    co_await running;
}

QCoro::Task<void> CommunityMemberActions::transferPrimaryOwner(CommunityMemberItem member) {
    QPointer<CommunityMemberActions> self(this);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QCoro::Task<bool> asking =
        ask(QStringLiteral("transfer"), texts.communityMembersTransferPrimaryOwnerConfirmTitle(),
            transferBody(member.nickname, texts.languageCode()),
            texts.communityMembersTransferPrimaryOwnerAction(), true);
    const bool yes = co_await asking;
    if (!self) co_return;
    if (!yes) {
        Q_EMIT settled();
        co_return;
    }
    QCoro::Task<void> transferring = services_.repository->transferPrimaryOwner(page_.communityId, member.userId);
    QCoro::Task<void> running =
        runThenReload(std::move(transferring), texts.communityMembersPrimaryOwnerTransferred());
    co_await running;
}

// A blank user id opens nothing. The name travels as it stands, and the avatar is added to the
// query only when something is left after trimming, so the receiver never gets an empty address.
void CommunityMemberActions::openConversation(const CommunityMemberItem& member) const {
    const QString peerId = text::trimmed(member.userId);
    if (peerId.isEmpty() || !services_.push) return;
    QList<std::pair<QString, QString>> query{{QStringLiteral("peerName"), member.nickname}};
    const QString avatar = text::trimmed(member.avatarUrl.value_or(QString()));
    if (!avatar.isEmpty()) query.append({QStringLiteral("peerAvatarUrl"), avatar});
    services_.push(QStringLiteral("message-private-conversation"), {{QStringLiteral("peerId"), peerId}},
                   query);
}

QCoro::Task<void> CommunityMemberActions::setFollow(CommunityMemberItem member, bool follow) {
    QPointer<CommunityMemberActions> self(this);
    // A missing signedIn callback counts as signed out. The follow is not resumed after the login
    // page: the coroutine ends here and the user has to press again.
    if (!services_.signedIn || !services_.signedIn()) {
        if (services_.openLogin) services_.openLogin();
        co_return;
    }
    if (!services_.setAuthorFollow) {
        // No follow road here: what a server without one would answer.
        showFailure(social::SocialApiException(QString(), std::nullopt, 404));
        co_return;
    }
    bool followed = follow;
    try {
        QCoro::Task<bool> following =
            services_.setAuthorFollow(member.userId, follow, member.nickname, member.avatarUrl);
        // The answer wins over the wish: if a follow is requested and false comes back, the page
        // is told false.
        followed = co_await following;
    } catch (const social::SocialApiException& failure) {
        if (self) showFailure(failure);
        co_return;
    }
    if (!self) co_return;
    // Only this user's records are updated through the callback, with no reload and no success
    // text.
    if (page_.setFollowed) page_.setFollowed(member.userId, followed);
    Q_EMIT settled();
}

}  // namespace quillory::community

#include "moc_community_member_actions.cpp"

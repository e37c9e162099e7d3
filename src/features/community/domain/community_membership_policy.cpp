/*
 * Decides how someone enters or leaves an academy: it extracts a code from pasted text, tells
 * whether the page joins unasked, and sets the state and label of the membership button. The
 * answers depend on the arguments alone, so callers ask again when the membership, the sign-in
 * state or the policy snapshot changes.
 */
#include "features/community/domain/community_membership_policy.h"

#include "core/text.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace quillory::community {

QString normalizeInviteCodeInput(const QString& input) {
    const QString trimmed = text::trimmed(input);
    if (trimmed.isEmpty()) return {};
    const QUrl reference(trimmed, QUrl::StrictMode);
    if (reference.isValid() && reference.hasQuery()) {
        const QUrlQuery query(reference);
        std::optional<QString> taken;
        if (query.hasQueryItem(QStringLiteral("code"))) {
            taken = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        } else if (query.hasQueryItem(QStringLiteral("inviteCode"))) {
            taken = query.queryItemValue(QStringLiteral("inviteCode"), QUrl::FullyDecoded);
        }
        // A blank query value does not end the search; the whole input then goes through the
        // pattern below.
        if (taken && !text::trimmed(*taken).isEmpty()) return text::trimmed(*taken).toUpper();
    }
    // The alphabet leaves out I, O, 0 and 1 and holds capitals only, hence the search in the
    // upper-case text. Nothing anchors the run, so "ab3k7mqzxy" gives "AB3K7MQZ".
    static const QRegularExpression run(QStringLiteral("[A-HJ-NP-Z2-9]{8}"));
    const QString upper = trimmed.toUpper();
    const QRegularExpressionMatch match = run.match(upper);
    if (match.hasMatch()) return match.captured(0);
    return upper;
}

bool shouldAutoJoinAcademy(bool signedIn, const QString& inviteCode, bool isMember, bool isPublic,
                           const QString& joinType) {
    if (!signedIn || isMember) return false;
    // An invitation code suffices here even when isPublic is false, whereas "open" also needs the
    // public flag; "review" does not join by itself.
    if (joinType == u"invite") return !text::trimmed(inviteCode).isEmpty();
    if (joinType == u"open") return isPublic;
    return false;
}

bool membershipActionShown(const social::CommunityPolicySnapshot& snapshot,
                           const CommunityListItem& academy) {
    if (academy.isMember) return true;
    return !snapshot.actor.isGlobalAdmin && !snapshot.actor.isElder;
}

bool membershipActionEnabled(bool busy, bool signedIn, const social::CommunityPolicySnapshot& snapshot,
                             const CommunityListItem& academy) {
    if (busy) return false;
    // Tested before the admin and elder rule, so a member holding either standing keeps a working
    // button.
    if (academy.isMember) return true;
    if (snapshot.actor.isGlobalAdmin || snapshot.actor.isElder) return false;
    if (signedIn) return snapshot.permissions.canJoin;
    return true;
}

QString joinActionLabelKey(const social::CommunityPolicySnapshot& snapshot,
                           const CommunityListItem& academy) {
    // An earlier request outranks the join type: "rejected" gives the reapply key even for an
    // "open" academy.
    const QString status = snapshot.joinRequestStatus.value_or(QString());
    if (status == u"pending") return QStringLiteral("communityJoinRequestPending");
    if (status == u"rejected") return QStringLiteral("communityJoinRequestReapply");
    if (academy.joinType == u"review") return QStringLiteral("communityJoinRequestAction");
    return QStringLiteral("communityJoinAction");
}

}  // namespace quillory::community

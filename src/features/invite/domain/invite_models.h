#pragma once
// What the server's invitation API answers, as immutable values. Texts read
// from replies are trimmed; an empty text counts as absent.

#include "core/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace quillory::invite {

enum class InviteCodeStatus { active, disabled };

struct InviterInfo {
    QString userId;  // never empty
    std::optional<QString> nickname;
    std::optional<QString> shortId;
    std::optional<QString> avatarUrl;

    // The nickname, else the short id, else the first eight characters of the id.
    QString displayName() const;

    friend bool operator==(const InviterInfo&, const InviterInfo&) = default;
};

struct InviteMeData {
    QString code;
    std::optional<QString> inviteUrl;
    InviteCodeStatus status = InviteCodeStatus::disabled;
    qint64 invitedCount = 0;
    std::optional<InviterInfo> inviter;
    // Only in the answer of a binding.
    std::optional<QString> rewardSettlementStatus;

    friend bool operator==(const InviteMeData&, const InviteMeData&) = default;
};

struct InviteRewardSummary {
    double earned = 0;
    qint64 effectiveInvitedCount = 0;
    qint64 pendingInvitedCount = 0;

    friend bool operator==(const InviteRewardSummary&, const InviteRewardSummary&) = default;
};

struct InviteRewardEventRule {
    double inviterAmount = 0;
    double inviteeAmount = 0;
    std::optional<double> inviterCap;

    bool hasReward() const { return inviterAmount > 0 || inviteeAmount > 0; }

    friend bool operator==(const InviteRewardEventRule&, const InviteRewardEventRule&) = default;
};

struct InviteRewardPolicy {
    bool enabled = false;
    // In the order of the server's object.
    std::vector<std::pair<QString, InviteRewardEventRule>> events;

    std::optional<InviteRewardEventRule> event(const QString& key) const;
    std::optional<double> registerCap() const;
    bool hasAnyReward() const;

    friend bool operator==(const InviteRewardPolicy&, const InviteRewardPolicy&) = default;
};

struct InviteRewardProgressData {
    InviteRewardPolicy rewardPolicy;
};

struct InviteRelationItem {
    QString id;
    QString inviteeUserId;
    QDateTime createdAt;  // the epoch when the server sent none or an unreadable one
    QString status = QStringLiteral("pending");
    std::optional<QString> inviteeName;
    std::optional<QString> inviteeShortId;
    std::optional<QString> inviteeAvatarUrl;
    QString inviteeAccountStatus = QStringLiteral("unknown");
    std::optional<QString> targetType;
    std::optional<QString> targetTitle;
};

struct InviteRelationsPageData {
    QList<InviteRelationItem> items;
    qint64 total = 0;
    qint64 page = 1;
    qint64 pageSize = 20;
};

struct InviteCodeValidationResult {
    bool valid = false;
    std::optional<QString> message;

    friend bool operator==(const InviteCodeValidationResult&, const InviteCodeValidationResult&) = default;
};

struct InviteResolveData {
    bool valid = false;
    QString kind = QStringLiteral("personal");
    std::optional<QString> communityId;
    std::optional<QString> communityName;

    friend bool operator==(const InviteResolveData&, const InviteResolveData&) = default;
};

struct CommunityShareCodeData {
    QString code;
    std::optional<QString> communityName;
};

// What an academy's invitation points at; sent with a registration.
class InviteTargetContext {
public:
    static InviteTargetContext community(QString code, QString communityName);

    // "targetType" always; "targetCode" and "targetTitle" when not blank.
    json::Json toJson() const;

private:
    InviteTargetContext(QString code, QString title) : code_(std::move(code)), title_(std::move(title)) {}

    QString code_;
    QString title_;
};

}  // namespace quillory::invite

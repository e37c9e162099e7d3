#pragma once
// What an academy's promotion brought in, and the public cooperation page of
// an academy by its invitation code. Money is whole fen; rates are fractions.
//
// Numbers never fail (what does not read becomes 0; a whole number must be
// a JSON integer or text holding one, so 1250.0 reads 0). Texts and groups
// are strict: a text that is not a JSON string, or a group that is not an
// object (absent and null aside), fails the whole read with CommunityTypeError.

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::community {

struct CommunityPromotionSummary {
    qint64 days = 0;
    qint64 pageViews = 0;
    qint64 inviteClicks = 0;
    qint64 joins = 0;
    qint64 newAttributions = 0;
    qint64 paidUsers = 0;
    qint64 paidOrders = 0;
    qint64 grossFen = 0;
    qint64 refundGrossFen = 0;
    qint64 pendingRevenueFen = 0;
    qint64 settledRevenueFen = 0;
    qint64 refundAdjustmentFen = 0;
    // "business_truth" marks figures from the server's business ledger.
    QString attributionBasis;

    // From the reply's "summary" object.
    static CommunityPromotionSummary fromJson(const json::Json& summary);

    friend bool operator==(const CommunityPromotionSummary&, const CommunityPromotionSummary&) = default;
};

struct CommunitySettlementPolicy {
    double communityShareRate = 0;
    double ownerShareRate = 0;
    double mentorSeatRate = 0;
    double masterShareRate = 0;
    qint64 maxMentors = 0;
    qint64 refundHoldDays = 0;
    qint64 minWithdrawFen = 0;

    static CommunitySettlementPolicy fromJson(const json::Json& object);

    friend bool operator==(const CommunitySettlementPolicy&, const CommunitySettlementPolicy&) = default;
};

struct CommunityCooperationOwner {
    QString id;
    std::optional<QString> nickname;  // as sent: an empty text stays empty
    std::optional<QString> shortId;
    std::optional<QString> avatarUrl;
    std::optional<QString> bio;

    static CommunityCooperationOwner fromJson(const json::Json& object);

    friend bool operator==(const CommunityCooperationOwner&, const CommunityCooperationOwner&) = default;
};

struct CommunityCooperationWork {
    QString id;  // the published work's store item id
    QString title;
    QString summary;

    static CommunityCooperationWork fromJson(const json::Json& object);

    friend bool operator==(const CommunityCooperationWork&, const CommunityCooperationWork&) = default;
};

struct CommunityCooperationData {
    QString id;
    QString name;
    QString description;
    qint64 memberCount = 0;
    qint64 articleCount = 0;
    QString code;  // the academy's invitation code
    QString copyVersion;
    QStringList benefitCodes;
    QStringList materialCodes;
    CommunitySettlementPolicy settlementPolicy;
    QList<CommunityCooperationWork> representativeWorks;
    std::optional<QString> coverUrl;
    std::optional<QString> verificationStatus;  // "verified" marks a verified academy
    std::optional<CommunityCooperationOwner> owner;

    // From the reply's "item" object.
    static CommunityCooperationData fromJson(const json::Json& item);

    friend bool operator==(const CommunityCooperationData&, const CommunityCooperationData&) = default;
};

// How the cooperation pages name the owner: the nickname when not blank,
// else the short id, else "—".
QString communityCooperationOwnerName(const std::optional<CommunityCooperationOwner>& owner);

}  // namespace quillory::community

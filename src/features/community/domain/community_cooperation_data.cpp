/*
 * Reads the promotion summary and the public cooperation page from their JSON replies. Small
 * readers at the top set the policy for each kind of value: numbers and lists fall back quietly,
 * while texts and groups of the wrong kind throw. Each fromJson first resolves its groups, then
 * fills its fields through these readers, and the page's fromJson calls those of its policy, works
 * and owner. A throw anywhere below it therefore fails the whole page.
 */
#include "features/community/domain/community_cooperation_data.h"

#include "features/community/domain/community_type_error.h"
#include "core/text.h"

namespace quillory::community {
namespace {

// The length is passed along because a string_view need not end in a null character.
QString cooperationKeyName(std::string_view key) { return QString::fromUtf8(key.data(), qsizetype(key.size())); }

// A JSON integer as it is; any other value by its text form as a decimal whole number; else 0.
qint64 cooperationInt(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) return 0;
    if (value->is_number_integer()) {
        qint64 whole = 0;
        // A JSON integer that integerOf cannot read gives 0 at once and does not go on to the text
        // form below.
        return json::integerOf(*value, whole) == json::IntegerReading::read ? whole : 0;
    }
    // Numbers with a fraction part arrive here as well: the text form of 1250.0 is not a whole
    // number for toLongLong and gives 0, while the text "1250" gives 1250.
    bool read = false;
    const qint64 parsed = json::textForm(*value).toLongLong(&read);
    return read ? parsed : 0;
}

// Unlike cooperationInt, this takes any JSON number directly, so 1 and 0.25 both read as they are,
// and so does the text "0.25". Text that is not a number gives 0.
double cooperationDouble(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) return 0;
    if (value->is_number()) return value->get<double>();
    bool read = false;
    const double parsed = json::textForm(*value).toDouble(&read);
    return read ? parsed : 0;
}

// Each element's text form in order, empty ones dropped, not trimmed; not an array gives none.
QStringList cooperationStrings(const json::Json& object, std::string_view key) {
    QStringList texts;
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr || !value->is_array()) return texts;
    for (const json::Json& element : *value) {
        // An element that is not a string does not throw here, unlike a single text field: the
        // number 7 is kept as "7".
        QString text = json::textForm(element);
        if (!text.isEmpty()) texts.append(std::move(text));
    }
    return texts;
}

// The strict base of the text readers: absent or null gives nothing, an empty text stays empty,
// and any other kind throws.
std::optional<QString> cooperationOptionalText(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) {
        throw CommunityTypeError(QStringLiteral("The cooperation field %1 is not a text.").arg(cooperationKeyName(key)));
    }
    return json::toQString(value->get<std::string>());
}

// Merges absent and empty into an empty text, for fields where the difference does not matter.
QString cooperationText(const json::Json& object, std::string_view key) {
    return cooperationOptionalText(object, key).value_or(QString());
}

// Empty text counts as none.
std::optional<QString> cooperationNonEmptyText(const json::Json& object, std::string_view key) {
    std::optional<QString> text = cooperationOptionalText(object, key);
    // Only a text of length zero is dropped; one made of spaces is kept, since nothing is trimmed
    // here.
    if (text && text->isEmpty()) return std::nullopt;
    return text;
}

// A static object, so the reference cooperationGroup hands out for an absent group stays valid
// after the call.
const json::Json& cooperationEmptyGroup() {
    static const json::Json empty = json::Json::object();
    return empty;
}

// An absent or null group reads as an empty one.
const json::Json& cooperationGroup(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) return cooperationEmptyGroup();
    if (!value->is_object()) {
        throw CommunityTypeError(QStringLiteral("The cooperation group %1 is not an object.").arg(cooperationKeyName(key)));
    }
    return *value;
}

}  // namespace

// The four groups are resolved before any figure is read, so one of the wrong kind throws first.
// An absent group leaves its figures at 0, which looks the same as figures sent as 0.
CommunityPromotionSummary CommunityPromotionSummary::fromJson(const json::Json& summary) {
    const json::Json& period = cooperationGroup(summary, "period");
    const json::Json& traffic = cooperationGroup(summary, "traffic");
    const json::Json& conversion = cooperationGroup(summary, "conversion");
    const json::Json& revenue = cooperationGroup(summary, "revenue");
    CommunityPromotionSummary read;
    read.days = cooperationInt(period, "days");
    read.pageViews = cooperationInt(traffic, "pageViews");
    read.inviteClicks = cooperationInt(traffic, "inviteClicks");
    read.joins = cooperationInt(conversion, "joins");
    read.newAttributions = cooperationInt(conversion, "newAttributions");
    read.paidUsers = cooperationInt(conversion, "paidUsers");
    read.paidOrders = cooperationInt(conversion, "paidOrders");
    read.grossFen = cooperationInt(conversion, "grossFen");
    read.refundGrossFen = cooperationInt(conversion, "refundGrossFen");
    read.pendingRevenueFen = cooperationInt(revenue, "pendingRevenueFen");
    read.settledRevenueFen = cooperationInt(revenue, "settledRevenueFen");
    read.refundAdjustmentFen = cooperationInt(revenue, "refundAdjustmentFen");
    read.attributionBasis = cooperationText(summary, "attributionBasis");
    return read;
}

CommunitySettlementPolicy CommunitySettlementPolicy::fromJson(const json::Json& object) {
    // The result is dropped on purpose: the call is there to throw when the currency is present
    // but not a text.
    cooperationText(object, "currency");
    CommunitySettlementPolicy policy;
    policy.communityShareRate = cooperationDouble(object, "communityShareRate");
    policy.ownerShareRate = cooperationDouble(object, "ownerShareRate");
    policy.mentorSeatRate = cooperationDouble(object, "mentorSeatRate");
    policy.masterShareRate = cooperationDouble(object, "masterShareRate");
    policy.maxMentors = cooperationInt(object, "maxMentors");
    policy.refundHoldDays = cooperationInt(object, "refundHoldDays");
    policy.minWithdrawFen = cooperationInt(object, "minWithdrawFen");
    return policy;
}

CommunityCooperationOwner CommunityCooperationOwner::fromJson(const json::Json& object) {
    // Checked for its kind only; the owner keeps no cover.
    cooperationText(object, "coverUrl");
    CommunityCooperationOwner owner;
    owner.id = cooperationText(object, "id");
    // Read without the empty-text rule of the fields below, so an empty nickname is kept;
    // communityCooperationOwnerName skips it when it picks a name.
    owner.nickname = cooperationOptionalText(object, "nickname");
    owner.shortId = cooperationNonEmptyText(object, "shortId");
    owner.avatarUrl = cooperationNonEmptyText(object, "avatarUrl");
    owner.bio = cooperationNonEmptyText(object, "bio");
    return owner;
}

CommunityCooperationWork CommunityCooperationWork::fromJson(const json::Json& object) {
    // Checked though no screen shows them: a wrong kind still fails the payload.
    cooperationText(object, "workId");
    cooperationText(object, "workKind");
    CommunityCooperationWork work;
    work.id = cooperationText(object, "id");
    work.title = cooperationText(object, "title");
    work.summary = cooperationText(object, "summary");
    return work;
}

CommunityCooperationData CommunityCooperationData::fromJson(const json::Json& item) {
    const json::Json& community = cooperationGroup(item, "community");
    const json::Json& invite = cooperationGroup(item, "invite");
    const json::Json& cooperation = cooperationGroup(item, "cooperation");
    // The policy sits inside the cooperation group. When that group is absent, this lookup runs on
    // the empty object and the policy ends up with every rate and limit at 0.
    const json::Json& policy = cooperationGroup(cooperation, "settlementPolicy");
    // Category and avatar are checked for their kind and not kept.
    cooperationText(community, "category");
    cooperationText(community, "avatarUrl");
    CommunityCooperationData data;
    data.id = cooperationText(community, "id");
    data.name = cooperationText(community, "name");
    data.description = cooperationText(community, "description");
    data.memberCount = cooperationInt(community, "memberCount");
    data.articleCount = cooperationInt(community, "articleCount");
    data.coverUrl = cooperationNonEmptyText(community, "coverUrl");
    data.verificationStatus = cooperationNonEmptyText(community, "verificationStatus");
    data.code = cooperationText(invite, "code");
    data.copyVersion = cooperationText(cooperation, "copyVersion");
    data.benefitCodes = cooperationStrings(cooperation, "benefitCodes");
    data.materialCodes = cooperationStrings(cooperation, "materialCodes");
    data.settlementPolicy = CommunitySettlementPolicy::fromJson(policy);
    // The works are read leniently as a list: anything but an array gives no works, and elements
    // that are not objects are skipped. A work that is an object is still strict, so a wrong text
    // in it fails the page.
    if (const json::Json* works = json::presentMember(item, "representativeWorks"); works && works->is_array()) {
        data.representativeWorks.reserve(qsizetype(works->size()));
        for (const json::Json& work : *works) {
            if (work.is_object()) data.representativeWorks.append(CommunityCooperationWork::fromJson(work));
        }
    }
    // Two steps are needed for the owner. This call throws on a wrong kind, but gives an empty
    // object for an absent owner, so presence is tested separately; without that test, a page with
    // no owner would get one with an empty id.
    const json::Json& owner = cooperationGroup(item, "owner");
    if (json::presentMember(item, "owner") != nullptr) data.owner = CommunityCooperationOwner::fromJson(owner);
    return data;
}

// The nickname is trimmed only for the blank test and returned as sent, so " Ada " keeps its
// spaces while "  " falls through to the short id. CommunityCooperationOwner::fromJson never
// stores an empty short id, so its presence is enough.
QString communityCooperationOwnerName(const std::optional<CommunityCooperationOwner>& owner) {
    if (owner && owner->nickname && !text::trimmed(*owner->nickname).isEmpty()) return *owner->nickname;
    if (owner && owner->shortId) return *owner->shortId;
    return QStringLiteral("—");
}

}  // namespace quillory::community

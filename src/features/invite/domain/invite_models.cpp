/*
 * Works out what the invitation values do not store: a name to show, a reward rule found by its
 * key, and the JSON form of a community target.
 */
#include "features/invite/domain/invite_models.h"

#include "core/text.h"

#include <algorithm>

namespace quillory::invite {

QString InviterInfo::displayName() const {
    if (nickname) {
        return *nickname;
    }
    if (shortId) {
        return *shortId;
    }
    return userId.left(8);
}

std::optional<InviteRewardEventRule> InviteRewardPolicy::event(const QString& key) const {
    // A linear search in the stored order; if a key occurred twice, the first rule would win.
    for (const auto& [name, rule] : events) {
        if (name == key) {
            return rule;
        }
    }
    return std::nullopt;
}

std::optional<double> InviteRewardPolicy::registerCap() const {
    const std::optional<InviteRewardEventRule> rule = event(QStringLiteral("register"));
    // An empty result has two causes: there is no "register" rule, or that rule sets no cap.
    return rule ? rule->inviterCap : std::nullopt;
}

bool InviteRewardPolicy::hasAnyReward() const {
    return std::any_of(events.begin(), events.end(), [](const auto& entry) { return entry.second.hasReward(); });
}

InviteTargetContext InviteTargetContext::community(QString code, QString communityName) {
    // The constructor is private, so the texts pass through this trimming, on which the isEmpty()
    // tests in toJson rely.
    return InviteTargetContext(text::trimmed(code), text::trimmed(communityName));
}

json::Json InviteTargetContext::toJson() const {
    json::Json object = json::Json::object();
    object["targetType"] = "community";
    if (!code_.isEmpty()) {
        object["targetCode"] = json::toUtf8(code_);
    }
    if (!title_.isEmpty()) {
        object["targetTitle"] = json::toUtf8(title_);
    }
    return object;
}

}  // namespace quillory::invite

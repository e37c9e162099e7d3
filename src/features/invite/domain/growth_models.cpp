/*
 * Turns the JSON objects of the growth API into value structs and formats their figures. The
 * parsers read members through the small helpers of the unnamed namespace, which hand back a
 * checked value or report a bad one. The two summaries and the rule list look at "enabled" first
 * and stop there with no result when it is not true, so a switched-off reply needs no other
 * member. The ledger page and the rule list pass their array elements to the element's own
 * fromJson, so one bad row fails the whole read. No state is kept between calls.
 */
#include "features/invite/domain/growth_models.h"

#include "core/text.h"

#include <algorithm>
#include <limits>

namespace quillory::invite {
namespace {

// Accepts the JSON literal true alone: a missing member, the text "true" and the number 1 read as
// false, and none of them is an error.
bool isJsonTrue(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

// A JSON integer (no fraction, no exponent, no text) that fits qint64.
std::optional<qint64> strictInteger(const json::Json& value) {
    // The unsigned case has to come first, because is_number_integer() also holds for unsigned
    // values: 9223372036854775808, one above the qint64 maximum, would otherwise be converted to a
    // negative number instead of being refused.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > std::uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(unsignedValue);
    }
    if (value.is_number_integer()) return value.get<qint64>();
    return std::nullopt;
}

QString requireString(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    if (value != nullptr && value->is_string()) {
        // Trimming serves the blank test alone; the text is returned with its surrounding blanks.
        QString text = json::toQString(value->get<std::string>());
        if (!text::trimmed(text).isEmpty()) return text;
    }
    // A string_view need not end in a zero byte, so the key's length goes along with its pointer.
    throw GrowthFormatError(QStringLiteral("Invalid growth API string: ") + QString::fromUtf8(key.data(), qsizetype(key.size())));
}

// Without isSigned a negative number is refused: -5 fails as "xpTotal" but passes as "xpDelta". A
// missing member, a fraction and a number too large for qint64 end in the same error.
qint64 requireInt(const json::Json& object, std::string_view key, bool isSigned = false) {
    if (const json::Json* value = json::presentMember(object, key)) {
        if (const std::optional<qint64> number = strictInteger(*value); number && (isSigned || *number >= 0)) {
            return *number;
        }
    }
    throw GrowthFormatError(QStringLiteral("Invalid growth API integer: ") + QString::fromUtf8(key.data(), qsizetype(key.size())));
}

// Absent or null: none; any other value must be an integer.
bool readOptionalInteger(const json::Json& object, std::string_view key, std::optional<qint64>& result) {
    // An absent number and an unreadable one both leave the result empty; only the return value
    // tells them apart. Nothing is thrown, so the caller picks the message.
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) {
        result.reset();
        return true;
    }
    result = strictInteger(*value);
    return result.has_value();
}

// A level that is no integer, or is negative, fails in requireInt under the key's name; 0 or 21
// fails here with the caller's message. The range check also makes the narrowing to int lossless.
int requireLevel(const json::Json& object, const QString& rangeMessage) {
    const qint64 level = requireInt(object, "level");
    if (level < 1 || level > kGrowthTopLevel) throw GrowthFormatError(rangeMessage);
    return int(level);
}

}  // namespace

std::optional<GrowthSummary> GrowthSummary::tryParse(const json::Json& object) {
    if (!isJsonTrue(object, "enabled")) return std::nullopt;
    GrowthSummary summary;
    summary.level = requireLevel(object, QStringLiteral("Invalid level"));
    // Both numbers are read before either outcome is tested, since they share one message. This
    // stands ahead of the title and the totals, so a reply with several faults reports the
    // progress first; moving a read changes which error comes out.
    const bool nextRead = readOptionalInteger(object, "nextLevelXpTotal", summary.nextLevelXpTotal);
    const bool toNextRead = readOptionalInteger(object, "xpToNextLevel", summary.xpToNextLevel);
    if (!nextRead || !toNextRead) throw GrowthFormatError(QStringLiteral("Invalid XP progress"));
    summary.levelTitleKey = requireString(object, "levelTitleKey");
    summary.xpTotal = requireInt(object, "xpTotal");
    summary.currentLevelXpTotal = requireInt(object, "currentLevelXpTotal");
    summary.xpIntoLevel = requireInt(object, "xpIntoLevel");
    summary.recentSevenDaysXp = requireInt(object, "recentSevenDaysXp", true);
    summary.updatedAt = requireString(object, "updatedAt");
    return summary;
}

// With a level from 100 to 300 XP and 50 XP into it, the span is 200 and the result 0.25. The span
// test prevents a division by zero, and the clamp holds the result at 1 when xpIntoLevel exceeds
// the span.
double GrowthSummary::levelProgress() const {
    if (!nextLevelXpTotal) return 1;
    const qint64 span = *nextLevelXpTotal - currentLevelXpTotal;
    if (span <= 0) return 0;
    return std::clamp(double(xpIntoLevel) / double(span), 0.0, 1.0);
}

GrowthLedgerEntry GrowthLedgerEntry::fromJson(const json::Json& object) {
    GrowthLedgerEntry entry;
    entry.id = requireString(object, "id");
    entry.eventType = requireString(object, "eventType");
    entry.xpDelta = requireInt(object, "xpDelta", true);
    entry.occurredAt = requireString(object, "occurredAt");
    entry.descriptionKey = requireString(object, "descriptionKey");
    entry.reversed = isJsonTrue(object, "reversed");
    if (const json::Json* reversalOf = json::presentMember(object, "reversalOf"); reversalOf && reversalOf->is_string()) {
        entry.reversalOf = json::toQString(reversalOf->get<std::string>());
    }
    return entry;
}

GrowthLedgerPage GrowthLedgerPage::fromJson(const json::Json& object) {
    const json::Json* items = json::presentMember(object, "items");
    if (items == nullptr || !items->is_array()) throw GrowthFormatError(QStringLiteral("Invalid growth ledger"));
    GrowthLedgerPage page;
    for (const json::Json& row : *items) {
        if (!row.is_object()) throw GrowthFormatError(QStringLiteral("Invalid growth ledger row"));
        page.items.append(GrowthLedgerEntry::fromJson(row));
    }
    if (const json::Json* cursor = json::presentMember(object, "nextCursor"); cursor && cursor->is_string()) {
        page.nextCursor = json::toQString(cursor->get<std::string>());
    }
    return page;
}

GrowthRule GrowthRule::fromJson(const json::Json& object) {
    GrowthRule rule;
    rule.ruleId = requireString(object, "ruleId");
    rule.descriptionKey = requireString(object, "descriptionKey");
    rule.xp = requireInt(object, "xp");
    if (const json::Json* cap = json::presentMember(object, "maxPerUtcDay")) rule.maxPerUtcDay = strictInteger(*cap);
    rule.enabled = isJsonTrue(object, "enabled");
    return rule;
}

// No list and an empty list differ: the first means growth is off, the second that it is on
// without rules. Disabled rules stay in the list.
std::optional<QList<GrowthRule>> GrowthRule::listFromReply(const json::Json& reply) {
    if (!isJsonTrue(reply, "enabled")) return std::nullopt;
    const json::Json* rules = json::presentMember(reply, "rules");
    if (rules == nullptr || !rules->is_array()) throw GrowthFormatError(QStringLiteral("Invalid XP rules"));
    QList<GrowthRule> list;
    for (const json::Json& rule : *rules) {
        if (!rule.is_object()) throw GrowthFormatError(QStringLiteral("Invalid XP rule item"));
        list.append(fromJson(rule));
    }
    return list;
}

std::optional<GrowthPublicSummary> GrowthPublicSummary::tryParse(const json::Json& object) {
    if (!isJsonTrue(object, "enabled")) return std::nullopt;
    GrowthPublicSummary summary;
    summary.level = requireLevel(object, QStringLiteral("Invalid public level"));
    summary.userId = requireString(object, "userId");
    summary.levelTitleKey = requireString(object, "levelTitleKey");
    return summary;
}

QString growthSignedXp(qint64 xp) {
    // QString::number writes the minus itself, so only the plus has to be added.
    return (xp >= 1 ? QStringLiteral("+") : QString()) + QString::number(xp) + QStringLiteral(" XP");
}

}  // namespace quillory::invite

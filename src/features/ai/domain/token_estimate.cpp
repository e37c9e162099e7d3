/*
 * Weighs text one UTF-16 code unit at a time in whole points, and both the estimate and the token
 * cut use the same weight table.
 */
#include "features/ai/domain/token_estimate.h"

namespace quillory::ai {
namespace {

constexpr qint64 kTokenWeight = 20;

constexpr int tokenUnitWeight(char16_t unit) {
    if ((unit >= 0x3400 && unit <= 0x9FFF) || (unit >= 0xF900 && unit <= 0xFAFF) ||
        (unit >= 0x3000 && unit <= 0x30FF) || (unit >= 0xAC00 && unit <= 0xD7AF) ||
        (unit >= 0xFF00 && unit <= 0xFFEF)) {
        return 14;
    }
    if (unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u' ') return 2;
    if ((unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z')) {
        return 5;
    }
    return 10;
}

}  // namespace

int estimateTokens(QStringView text) {
    qint64 weight = 0;
    for (const QChar unit : text) {
        weight += tokenUnitWeight(unit.unicode());
    }
    // Adding 19 before the integer division rounds up: weight 21 gives 40 / 20 = 2 tokens, weight
    // 0 gives 19 / 20 = 0.
    return int((weight + kTokenWeight - 1) / kTokenWeight);
}

QString truncateToChars(const QString& text, int limit) {
    if (text.size() <= limit) return text;
    return text.left(limit) + QStringLiteral("...");
}

QString truncateToTokens(const QString& text, int limit) {
    if (text.isEmpty() || limit < 1) return QString();
    // Widened before multiplying, so a large limit cannot overflow int.
    const qint64 maxWeight = qint64(limit) * kTokenWeight;
    qint64 weight = 0;
    qsizetype kept = 0;
    for (const QChar unit : text) {
        weight += tokenUnitWeight(unit.unicode());
        // The unit that passes the budget is not kept: "ab 世" at limit 1 reaches 5 + 5 + 2 = 12,
        // then 26 > 20, leaving "ab ".
        if (weight > maxWeight) break;
        ++kept;
    }
    return text.left(kept);
}

}  // namespace quillory::ai

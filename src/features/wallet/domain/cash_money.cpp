/*
 * Converts between fen and yuan text with integer arithmetic, and filters and labels the cash
 * ledger by source and month.
 */
#include "features/wallet/domain/cash_money.h"

#include <limits>

namespace quillory::wallet {

QString fenToYuan(qint64 fen) {
    // The magnitude as unsigned, so the 64-bit minimum has one too.
    const quint64 magnitude = fen < 0 ? quint64(0) - quint64(fen) : quint64(fen);
    // For -1207 the magnitude is 1207, the whole part 12 and the remainder 7; writing its two
    // digits separately keeps the zero in "-12.07".
    const quint64 remainder = magnitude % 100;
    QString text = QString::number(magnitude / 100) + u'.' + QChar(u'0' + int(remainder / 10)) +
                   QChar(u'0' + int(remainder % 10));
    if (fen < 0) text.prepend(u'-');
    return text;
}

std::optional<qint64> parseYuanToFen(QStringView text) {
    const QStringView trimmed = text.trimmed();
    const qsizetype point = trimmed.indexOf(u'.');
    const QStringView whole = point < 0 ? trimmed : trimmed.first(point);
    const QStringView fraction = point < 0 ? QStringView() : trimmed.sliced(point + 1);
    const auto digits = [](QStringView part) {
        for (const QChar c : part) {
            if (c < u'0' || c > u'9') return false;
        }
        return true;
    };
    // Digits are needed on both sides of a point, so ".5" and "12." give none, as does empty text.
    // Only ASCII digits pass, which the subtraction of u'0' below relies on.
    if (whole.isEmpty() || !digits(whole) || !digits(fraction) || (point >= 0 && fraction.isEmpty())) {
        return std::nullopt;
    }
    constexpr quint64 kMax = quint64(std::numeric_limits<qint64>::max());
    quint64 fen = 0;
    for (const QChar c : whole) {
        const quint64 digit = quint64(c.unicode() - u'0');
        // Tested before the multiplication, because unsigned overflow would wrap silently.
        if (fen > (kMax - digit) / 10) return std::nullopt;
        fen = fen * 10 + digit;
    }
    if (fen > kMax / 100) return std::nullopt;
    fen *= 100;
    // Missing decimals count as 0, so "12.3" adds 30 fen to 1200.
    const auto decimal = [&](qsizetype at) { return at < fraction.size() ? quint64(fraction[at].unicode() - u'0') : 0; };
    fen += decimal(0) * 10 + decimal(1);
    // The third decimal alone decides: "12.3449" stays 1234 and "12.345" becomes 1235.
    if (decimal(2) >= 5) {
        if (fen == kMax) return std::nullopt;
        ++fen;
    }
    return qint64(fen);
}

// An item with a source not named here appears only under all.
bool matches(CashLedgerFilter filter, const CashLedgerItem& item) {
    switch (filter) {
        case CashLedgerFilter::all: return true;
        case CashLedgerFilter::share: return item.source == u"revenue_share";
        case CashLedgerFilter::withdraw: return item.source == u"withdraw";
        case CashLedgerFilter::adjust: return item.source == u"refund_reversal" || item.source == u"admin_adjust";
    }
    return false;
}

QString fillTemplate(QString text, const QList<std::pair<QString, QString>>& values) {
    // Replacement runs pair by pair on the growing text, so a placeholder inside an inserted value
    // is filled by a later pair of that name.
    for (const auto& [name, value] : values) text.replace(u'{' + name + u'}', value);
    return text;
}

QString cashMonthKeyOf(const QString& createdAt) { return createdAt.size() >= 7 ? createdAt.left(7) : createdAt; }

QString formatMonthKey(const QString& headerTemplate, const QString& key) {
    const QStringList parts = key.split(u'-');
    if (parts.size() < 2) return key;
    bool ok = false;
    const int month = parts[1].toInt(&ok, 10);
    // A month that is not a number is shown as it came: "2024-xx" gives xx. Parts after the second
    // are ignored.
    return fillTemplate(headerTemplate, {{QStringLiteral("year"), parts[0]},
                                         {QStringLiteral("month"), ok ? QString::number(month) : parts[1]}});
}

}  // namespace quillory::wallet

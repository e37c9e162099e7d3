#include "features/wallet/domain/format_credits.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace quillory::wallet {

QString formatCredits(double amount) {
    if (!std::isfinite(amount)) return QString::number(amount);
    if (amount == std::round(amount)) {
        // Plus zero for minus zero, which has no sign to show.
        return QString::number(amount == 0 ? 0.0 : amount, 'f', 0);
    }
    // glibc prints the exact binary value; 1074 places hold every digit of a double.
    std::array<char, 1500> digits{};
    std::snprintf(digits.data(), digits.size(), "%.1074f", std::fabs(amount));
    QByteArray text(digits.data());
    const qsizetype point = text.indexOf('.');
    const bool roundUp = text.at(point + 3) >= '5';
    QByteArray kept = text.left(point) + text.mid(point + 1, 2);
    if (roundUp) {
        qsizetype at = kept.size() - 1;
        while (at >= 0 && kept[at] == '9') kept[at--] = '0';
        if (at < 0) {
            kept.prepend('1');
        } else {
            ++kept[at];
        }
    }
    const QString whole = QString::fromLatin1(kept.left(kept.size() - 2));
    return (amount < 0 ? QStringLiteral("-") : QString()) + whole + u'.' + QString::fromLatin1(kept.right(2));
}

}  // namespace quillory::wallet

#include "features/community/domain/community_money_format.h"

#include <cmath>

namespace quillory::community {
namespace {

// The sign, the whole yuan and the two fen digits.
struct YuanParts {
    bool negative;
    quint64 whole;
    int cents;
};

YuanParts yuanParts(qint64 fen) {
    const bool negative = fen < 0;
    // Unsigned so that the smallest qint64 keeps its magnitude.
    const quint64 magnitude = negative ? quint64(0) - quint64(fen) : quint64(fen);
    return {negative, magnitude / 100, int(magnitude % 100)};
}

QString signOf(const YuanParts& parts) { return parts.negative ? QStringLiteral("-") : QString(); }

}  // namespace

QString communityYuan(qint64 fen) {
    const YuanParts parts = yuanParts(fen);
    return signOf(parts) + QString::number(parts.whole) + u'.' + QStringLiteral("%1").arg(parts.cents, 2, 10, QChar(u'0'));
}

QString communityPlainYuan(qint64 fen) {
    const YuanParts parts = yuanParts(fen);
    QString decimals = QStringLiteral("%1").arg(parts.cents, 2, 10, QChar(u'0'));
    if (decimals.endsWith(u'0')) decimals.chop(1);
    return signOf(parts) + QString::number(parts.whole) + u'.' + decimals;
}

QString communityPercent(double rate) {
    const double percent = rate * 100;
    const double whole = std::round(percent);
    if (std::abs(percent - whole) < 1e-9) return QString::number(qint64(whole)) + u'%';
    return QString::number(percent, 'f', 1) + u'%';
}

}  // namespace quillory::community

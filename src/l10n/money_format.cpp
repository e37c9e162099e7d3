#include "l10n/money_format.h"

namespace quillory::l10n {

QString formatMoneyFen(qint64 fen) {
    // The magnitude as unsigned, so the most negative amount has one too.
    const quint64 magnitude = fen < 0 ? quint64(0) - quint64(fen) : quint64(fen);
    const QString yuan = QString::number(magnitude / 100);
    QString grouped;
    grouped.reserve(yuan.size() + yuan.size() / 3);
    for (qsizetype i = 0; i < yuan.size(); ++i) {
        if (i > 0 && (yuan.size() - i) % 3 == 0) grouped += u',';
        grouped += yuan.at(i);
    }
    const QString cents = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return (fen < 0 ? QStringLiteral("-¥") : QStringLiteral("¥")) + grouped + u'.' + cents;
}

}  // namespace quillory::l10n

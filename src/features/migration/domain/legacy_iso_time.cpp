/*
 * Converts ISO-8601 text to microseconds since the epoch and back. parse leaves the calendar and
 * zone to QDateTime and adds the fraction itself, while toUtc and toUtcText split the count again,
 * rounding down so that times before 1970 keep their digits.
 */
#include "features/migration/domain/legacy_iso_time.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace quillory::migration {

std::optional<LegacyIsoTime> LegacyIsoTime::parse(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})[T ]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:[.,]([0-9]{1,9}))?)?"
        "(?:(Z|z)|([+-])([0-9]{2}):?([0-9]{2}))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // Seconds left out of the text capture as empty and read as 0.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    // Pads to six digits, then cuts: "5" gives 500000, "1234567" gives 123456, and no fraction
    // gives 0.
    const qint64 fractionMicros = match.captured(7).leftJustified(6, QLatin1Char('0')).left(6).toLongLong();
    const bool utc = !match.captured(8).isEmpty();
    const bool offset = !match.captured(9).isEmpty();
    QDateTime moment;
    if (utc || offset) {
        int offsetSeconds = 0;
        if (offset) {
            const int hours = match.captured(10).toInt();
            const int minutes = match.captured(11).toInt();
            if (hours > 23 || minutes > 59) {
                return std::nullopt;
            }
            // "+08:00" gives 28800 and "-05:30" gives -19800.
            offsetSeconds = (hours * 60 + minutes) * 60 * (match.captured(9) == QLatin1String("-") ? -1 : 1);
        }
        moment = QDateTime(date, time, QTimeZone(offsetSeconds));
    } else {
        moment = QDateTime(date, time, Qt::LocalTime);
    }
    if (!moment.isValid()) {
        return std::nullopt;
    }
    return LegacyIsoTime(moment.toMSecsSinceEpoch() * 1000 + fractionMicros, utc || offset);
}

bool isUtcDateTime(const QDateTime& time) {
    if (!time.isValid()) {
        return false;
    }
    return time.timeSpec() == Qt::UTC || (time.timeSpec() == Qt::TimeZone && time.timeZone() == QTimeZone::utc());
}

LegacyIsoTime LegacyIsoTime::fromUtc(const QDateTime& utc) { return LegacyIsoTime(utc.toMSecsSinceEpoch() * 1000, true); }

QDateTime LegacyIsoTime::toUtc() const {
    // Division truncates toward zero, so a negative remainder needs one millisecond less: -1
    // microsecond becomes -1 ms, not 0.
    return QDateTime::fromMSecsSinceEpoch(micros_ / 1000 - (micros_ % 1000 < 0 ? 1 : 0), Qt::UTC);
}

QString LegacyIsoTime::toUtcText() const {
    const QDateTime utc = toUtc();
    // Brings a negative remainder into 0 to 999. For -1 it is 999, and the text ends in
    // 59.999999Z.
    const qint64 micros = ((micros_ % 1000) + 1000) % 1000;
    QString text = utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (micros != 0) {
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    }
    return text + QLatin1Char('Z');
}

}  // namespace quillory::migration

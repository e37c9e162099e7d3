/*
 * Turns a timestamp's text into local minutes: a pattern splits it, Qt checks the date and time,
 * and the instant is moved from its own offset to the wanted zone. Whatever fails on the way
 * returns the caller's text untrimmed.
 */
#include "shared/controls/ledger_timestamp.h"

#include "core/text.h"

#include <QDateTime>
#include <QRegularExpression>

namespace quillory::controls {

namespace {

// Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction, which is not read, and 9 to 11 the
// offset's sign, hours and minutes. A "Z" leaves 9 uncaptured, so its offset stays 0.
const QRegularExpression& isoPattern() {
    static const QRegularExpression pattern(QStringLiteral(
        "^([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2})"
        "(?:[T ]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?"
        "( ?[zZ]| ?([+-])([0-9]{2})(?::?([0-9]{2}))?)?)?$"));
    return pattern;
}

// A missing part counts as 0, so "2024-05-06" alone means midnight.
int capturedInt(const QRegularExpressionMatch& match, int group) {
    return match.hasCaptured(group) ? match.captured(group).toInt() : 0;
}

}  // namespace

QString formatLedgerTimestamp(const QString& text, const QTimeZone& zone) {
    const QString value = text::trimmed(text);
    if (value.isEmpty()) {
        return text;
    }
    const auto match = isoPattern().match(value);
    if (!match.hasMatch()) {
        return text;
    }
    const QDate date(capturedInt(match, 1), capturedInt(match, 2), capturedInt(match, 3));
    const QTime time(capturedInt(match, 4), capturedInt(match, 5), capturedInt(match, 6));
    // The pattern checks digits, not the calendar: "2024-02-30" matches it and is turned away
    // here.
    if (!date.isValid() || !time.isValid()) {
        return text;
    }
    // Any zone the text names is honoured, an hours-only "+08" included; a
    // text without one is UTC.
    int offsetSeconds = 0;
    if (match.hasCaptured(9)) {
        const int hours = capturedInt(match, 10);
        const int minutes = capturedInt(match, 11);
        if (hours > 23 || minutes > 59) {
            return text;
        }
        // "-05:30" gives (18000 + 1800) * -1 = -19800 seconds.
        offsetSeconds = (hours * 3600 + minutes * 60) * (match.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    const QDateTime instant(date, time, QTimeZone(offsetSeconds));
    const QDateTime local = instant.toTimeZone(zone);
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(local.date().year())
        .arg(local.date().month(), 2, 10, QLatin1Char('0'))
        .arg(local.date().day(), 2, 10, QLatin1Char('0'))
        .arg(local.time().hour(), 2, 10, QLatin1Char('0'))
        .arg(local.time().minute(), 2, 10, QLatin1Char('0'));
}

}  // namespace quillory::controls

#pragma once
// ISO-8601 times of the legacy documents, to the microsecond: a manifest
// read back writes the same text again, which QDateTime (milliseconds)
// alone could not.

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillory::migration {

class LegacyIsoTime {
public:
    // "YYYY-MM-DDTHH:MM:SS", an optional fraction, and "Z", an offset or no
    // zone designator (local time). Nothing when the text is not such a time.
    static std::optional<LegacyIsoTime> parse(const QString& text);
    static LegacyIsoTime fromUtc(const QDateTime& utc);
    static LegacyIsoTime fromUtcMicros(qint64 microsSinceEpoch) { return LegacyIsoTime(microsSinceEpoch, true); }

    // Whether the text named its zone; a time without one is local.
    bool hadZone() const { return hadZone_; }
    qint64 microsSinceEpoch() const { return micros_; }
    QDateTime toUtc() const;
    // Milliseconds, then the microseconds when they are not zero, and "Z".
    QString toUtcText() const;

    friend bool operator==(const LegacyIsoTime&, const LegacyIsoTime&) = default;

private:
    LegacyIsoTime(qint64 micros, bool hadZone) : micros_(micros), hadZone_(hadZone) {}

    qint64 micros_;
    bool hadZone_;
};

// Whether a QDateTime is a UTC time (Qt::UTC, or the UTC zone).
bool isUtcDateTime(const QDateTime& time);

}  // namespace quillory::migration

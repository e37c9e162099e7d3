#pragma once
// The figures of one day: metric name → sum. A sum stays whole while only
// whole numbers were added to it.

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QMap>
#include <QString>

#include <variant>

namespace quillory::stats {

using StatNumber = std::variant<qint64, double>;
using StatValues = QMap<QString, StatNumber>;

double statNumberValue(const StatNumber& number);
StatNumber addStatNumbers(const StatNumber& a, const StatNumber& b);

// The metrics that are written; a missing one reads as 0.
inline constexpr const char16_t* kWordCountMetric = u"word_count";
inline constexpr const char16_t* kChaptersCreatedMetric = u"chapters_created";
inline constexpr const char16_t* kReadingSecondsMetric = u"reading_seconds";

struct StatSnapshot {
    // Local midnight for range loads; the current time of day for recent loads.
    QDateTime date;
    StatValues values;

    // 0 when absent.
    double metric(const QString& name) const;
    // {"date": "yyyy-MM-dd", "values": {...}}
    nlohmann::json toJson() const;

    friend bool operator==(const StatSnapshot&, const StatSnapshot&) = default;
};

}  // namespace quillory::stats

/*
 * Turns a run's metrics into a JSON object and back. One macro list drives both directions, so a
 * counter added to it is written and read without further code here. Reading goes through two
 * tolerant helpers that turn unusable members into defaults instead of throwing.
 */
#include "features/ai/domain/whole_book_analysis_metrics.h"

#include <cmath>
#include <limits>

namespace quillory::ai {
namespace {

const json::Json* metricsMember(const json::Json& object, const char* key) {
    const json::Json* value = json::presentMember(object, key);
    return value != nullptr && value->is_number() ? value : nullptr;
}

// Integers are taken directly and do not pass through double, which could not hold large ones
// exactly; reals are truncated, so 3.9 reads as 3 and -3.9 as -3.
qint64 metricsCounter(const json::Json& object, const char* key) {
    const json::Json* value = metricsMember(object, key);
    if (value == nullptr) {
        return 0;
    }
    if (value->is_number_integer()) {
        return value->get<qint64>();
    }
    const double real = std::trunc(value->get<double>());
    // Out-of-range reals saturate rather than overflow.
    if (real >= static_cast<double>(std::numeric_limits<qint64>::max())) {
        return std::numeric_limits<qint64>::max();
    }
    if (real <= static_cast<double>(std::numeric_limits<qint64>::min())) {
        return std::numeric_limits<qint64>::min();
    }
    return static_cast<qint64>(real);
}

}  // namespace

json::Json WholeBookAnalysisMetrics::toJson() const {
    json::Json object = json::Json::object();
// The key is the field's own name turned to text, so renaming a counter also changes the stored
// key.
#define QUILLORY_WHOLE_BOOK_METRICS_WRITE(name) object[#name] = name;
    QUILLORY_WHOLE_BOOK_METRICS_COUNTERS(QUILLORY_WHOLE_BOOK_METRICS_WRITE)
#undef QUILLORY_WHOLE_BOOK_METRICS_WRITE
    object["cost"] = cost.is_number() ? cost : json::Json(0);
    object["elapsedSeconds"] =
        static_cast<qint64>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    return object;
}

WholeBookAnalysisMetrics WholeBookAnalysisMetrics::fromJson(const json::Json& object) {
    WholeBookAnalysisMetrics metrics;
#define QUILLORY_WHOLE_BOOK_METRICS_READ(name) metrics.name = metricsCounter(object, #name);
    QUILLORY_WHOLE_BOOK_METRICS_COUNTERS(QUILLORY_WHOLE_BOOK_METRICS_READ)
#undef QUILLORY_WHOLE_BOOK_METRICS_READ
    if (const json::Json* cost = metricsMember(object, "cost")) {
        metrics.cost = *cost;
    }
    // Fractions of a second do not survive a round trip: 1,999 ms is written as 1 and comes back
    // as 1,000 ms.
    metrics.elapsed = std::chrono::seconds(metricsCounter(object, "elapsedSeconds"));
    return metrics;
}

}  // namespace quillory::ai

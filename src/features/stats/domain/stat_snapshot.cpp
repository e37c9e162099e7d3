/*
 * Does the arithmetic on figures that are either whole or fractional, and turns a day's figures
 * into JSON.
 */
#include "features/stats/domain/stat_snapshot.h"

#include "core/json.h"

namespace quillory::stats {

double statNumberValue(const StatNumber& number) {
    return std::visit([](auto value) { return static_cast<double>(value); }, number);
}

StatNumber addStatNumbers(const StatNumber& a, const StatNumber& b) {
    // Two whole numbers stay whole, 2 and 3 giving 5; one fraction makes the sum a double, 2 and
    // 0.5 giving 2.5.
    if (std::holds_alternative<qint64>(a) && std::holds_alternative<qint64>(b)) {
        return std::get<qint64>(a) + std::get<qint64>(b);
    }
    return statNumberValue(a) + statNumberValue(b);
}

double StatSnapshot::metric(const QString& name) const {
    const auto found = values.constFind(name);
    return found == values.constEnd() ? 0.0 : statNumberValue(*found);
}

nlohmann::json StatSnapshot::toJson() const {
    nlohmann::json members = nlohmann::json::object();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Visiting keeps the type, so a whole figure is written without a decimal point.
        std::visit([&](auto value) { members[json::toUtf8(it.key())] = value; }, it.value());
    }
    return nlohmann::json{{"date", json::toUtf8(date.date().toString(Qt::ISODate))}, {"values", std::move(members)}};
}

}  // namespace quillory::stats

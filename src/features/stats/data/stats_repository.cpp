/*
 * Turns scopes and days into preference keys, and the JSON text stored under them into maps of
 * numbers and back. Reads go through decodeEntry, which rejects an entry that is not an object of
 * numbers before a caller can use it. saveToday adds to the decoded object and writes it back
 * whole. The aggregated loads first group the store's keys by day with keysByDay, then merge the
 * entries of the days they cover.
 */
#include "features/stats/data/stats_repository.h"

#include "core/json.h"
#include "core/text.h"
#include "platform/preferences/preference_store.h"

#include <cstdint>
#include <limits>

namespace quillory::stats {
namespace {

constexpr QLatin1String kStatsKeyPrefix("stats.");

// Serves both as the ending of a stored key and as the lookup text in aggregatedDay, so the two
// stay in step through this one function.
QString statsDayKey(QDate day) {
    return day.toString(Qt::ISODate);
}

// A metric met for the first time is copied as it is, so it keeps its whole or fractional type;
// adding it to a zero of the other type would lose that.
void mergeStatValues(StatValues& into, const StatValues& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const auto found = into.find(it.key());
        if (found == into.end()) {
            into.insert(it.key(), it.value());
        } else {
            *found = addStatNumbers(*found, it.value());
        }
    }
}

// Whole numbers stay whole; one too large for a signed integer counts as a fraction.
StatNumber statNumberFromJson(const json::Json& value) {
    // Tested before is_number_integer, which is also true for unsigned numbers; the parser stores
    // non-negative whole numbers as unsigned. 9223372036854775807 still fits and stays whole,
    // while 9223372036854775808 becomes a double.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= std::uint64_t(std::numeric_limits<qint64>::max())) return qint64(number);
        return value.get<double>();
    }
    if (value.is_number_integer()) return value.get<qint64>();
    return value.get<double>();
}

json::Json statNumberToJson(const StatNumber& number) {
    return std::visit([](auto value) { return json::Json(value); }, number);
}

}  // namespace

StatEntryError::StatEntryError(const QString& key, const QString& reason)
    : AppError(QStringLiteral("stat_entry_unreadable"),
               QStringLiteral("Unreadable statistics entry %1: %2").arg(key, reason)) {}

StatsRepository::StatsRepository(std::shared_ptr<platform::PreferenceStore> preferences, Now now)
    : preferences_(std::move(preferences)),
      now_(now ? std::move(now) : Now([] { return QDateTime::currentDateTime(); })) {}

QString StatsRepository::entryKey(const QString& scope, QDate day) {
    return scope.isEmpty() ? kStatsKeyPrefix + statsDayKey(day)
                           : kStatsKeyPrefix + scope + QLatin1Char('.') + statsDayKey(day);
}

void StatsRepository::saveToday(const StatValues& values, const QString& scope) {
    const QString key = entryKey(scope, now_().date());
    // Merged in the stored member order, new metrics last, so the entry reads stably.
    json::Json entry = decodeEntry(key);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // operator[] adds a null member for a new metric. A decoded entry holds numbers only, so
        // null means the metric was not there before. Adding a member can move the others in
        // memory, hence a fresh reference in each turn.
        json::Json& member = entry[json::toUtf8(it.key())];
        member = statNumberToJson(member.is_null() ? it.value() : addStatNumbers(statNumberFromJson(member), it.value()));
    }
    preferences_->writeString(key, json::dumpCompactText(entry));
}

QList<StatSnapshot> StatsRepository::loadRecent(const QString& scope, int dayCount) const {
    // Read once, so a load that runs across midnight still works from one date. With a dayCount of
    // 3, back runs 2, 1, 0; a count of 0 or less gives an empty list.
    const QDateTime now = now_();
    QList<StatSnapshot> snapshots;
    for (int back = dayCount - 1; back >= 0; --back) {
        const QDateTime day = now.addDays(-back);
        // A day without an entry still gets its snapshot, with no values in it, so the list has
        // dayCount items.
        snapshots.append(StatSnapshot{day, readEntry(entryKey(scope, day.date()))});
    }
    return snapshots;
}

QList<StatSnapshot> StatsRepository::loadRecentAggregated(int dayCount) const {
    const QDateTime now = now_();
    const QHash<QString, QStringList> byDay = keysByDay();
    QList<StatSnapshot> snapshots;
    for (int back = dayCount - 1; back >= 0; --back) {
        const QDateTime day = now.addDays(-back);
        snapshots.append(StatSnapshot{day, aggregatedDay(day.date(), byDay)});
    }
    return snapshots;
}

QList<StatSnapshot> StatsRepository::loadRangeAggregated(QDate start, QDate end) const {
    QList<StatSnapshot> snapshots;
    if (start > end) return snapshots;
    const QHash<QString, QStringList> byDay = keysByDay();
    // Counted in calendar days, so a daylight-saving change neither skips nor repeats a day.
    for (QDate day = start; day <= end; day = day.addDays(1)) {
        snapshots.append(StatSnapshot{day.startOfDay(), aggregatedDay(day, byDay)});
    }
    return snapshots;
}

double StatsRepository::sumMetricAllTime(const QString& metric) const {
    // Starts whole, so whole entries add up as integers and the sum turns into a double just once,
    // on return.
    StatNumber total = qint64(0);
    for (const QString& key : preferences_->keys()) {
        if (!key.startsWith(kStatsKeyPrefix)) continue;
        // Decodes the full entry, so a malformed one throws here even if it would not have held
        // the metric.
        const StatValues entry = readEntry(key);
        const auto found = entry.constFind(metric);
        if (found != entry.constEnd()) total = addStatNumbers(total, *found);
    }
    return statNumberValue(total);
}

StatValues StatsRepository::readEntry(const QString& key) const {
    const json::Json entry = decodeEntry(key);
    StatValues values;
    for (const auto& [name, value] : entry.items()) {
        values.insert(json::toQString(name), statNumberFromJson(value));
    }
    return values;
}

json::Json StatsRepository::decodeEntry(const QString& key) const {
    const std::optional<QVariant> stored = preferences_->value(key);
    if (!stored) return json::Json::object();
    if (stored->typeId() != QMetaType::QString) throw StatEntryError(key, QStringLiteral("not text"));
    const QString text = stored->toString();
    if (text::isBlank(text)) return json::Json::object();
    std::optional<json::Json> parsed = json::parse(text);
    if (!parsed) throw StatEntryError(key, QStringLiteral("not JSON"));
    if (!parsed->is_object()) throw StatEntryError(key, QStringLiteral("not a JSON object"));
    // One member that is not a number rejects the whole entry. saveToday and statNumberFromJson
    // rely on this check and do no type test of their own for text, lists or null.
    for (const auto& [name, value] : parsed->items()) {
        if (!value.is_number()) {
            throw StatEntryError(key, QStringLiteral("\"%1\" is not a number").arg(json::toQString(name)));
        }
    }
    return std::move(*parsed);
}

QHash<QString, QStringList> StatsRepository::keysByDay() const {
    QHash<QString, QStringList> byDay;
    // Both stats.a.b.DAY and stats.DAY end up under DAY, so a scope with dots of its own is still
    // filed correctly. A key with another ending forms a group that no date looks up.
    for (const QString& key : preferences_->keys()) {
        if (!key.startsWith(kStatsKeyPrefix)) continue;
        // A day's text holds no dot, so what follows the last one is the day.
        byDay[key.mid(key.lastIndexOf(QLatin1Char('.')) + 1)].append(key);
    }
    return byDay;
}

StatValues StatsRepository::aggregatedDay(QDate day, const QHash<QString, QStringList>& keysByDay) const {
    StatValues sum;
    // value() gives an empty list for a day without keys, and the sum then stays empty.
    for (const QString& key : keysByDay.value(statsDayKey(day))) mergeStatValues(sum, readEntry(key));
    return sum;
}

}  // namespace quillory::stats

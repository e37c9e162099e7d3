#pragma once
// Day-by-day statistics in the preference store: one entry per scope (a
// work id, or empty) and local day, key "stats.<scope>.<yyyy-MM-dd>" or
// "stats.<yyyy-MM-dd>", value the JSON text of an object of numbers. Keeps no
// state: every call reads the store afresh, so instances may coexist.
// Calls run on the UI thread; a booking reads, merges and writes without
// yielding, so two bookings of one key never lose an addition.

#include "core/app_error.h"
#include "features/stats/domain/stat_snapshot.h"

#include <nlohmann/json_fwd.hpp>

#include <QDate>
#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::stats {

// A stored entry that is not a JSON object of numbers.
class StatEntryError : public AppError {
public:
    StatEntryError(const QString& key, const QString& reason);
};

class StatsRepository {
public:
    using Now = std::function<QDateTime()>;

    // now: local date and time; QDateTime::currentDateTime when empty.
    explicit StatsRepository(std::shared_ptr<platform::PreferenceStore> preferences, Now now = {});

    static QString entryKey(const QString& scope, QDate day);

    // Adds each number to today's entry of the scope; other metrics stay.
    // A bad entry throws StatEntryError and nothing is written; a failed
    // write throws the store's PreferenceWriteError.
    void saveToday(const StatValues& values, const QString& scope);
    // One snapshot per day, oldest first, ending with today.
    QList<StatSnapshot> loadRecent(const QString& scope, int dayCount) const;
    // As loadRecent, each day summed over all scopes.
    QList<StatSnapshot> loadRecentAggregated(int dayCount) const;
    // One snapshot per calendar day from start to end inclusive, dated at
    // local midnight; empty when start is after end.
    QList<StatSnapshot> loadRangeAggregated(QDate start, QDate end) const;
    // The metric summed over every stored day and scope.
    double sumMetricAllTime(const QString& metric) const;

private:
    StatValues readEntry(const QString& key) const;
    // The stored object, checked to hold numbers only; empty when missing or blank.
    nlohmann::ordered_json decodeEntry(const QString& key) const;
    // The statistics keys by the day they end with, in the store's order:
    // one walk of the store serves every day of a load.
    QHash<QString, QStringList> keysByDay() const;
    StatValues aggregatedDay(QDate day, const QHash<QString, QStringList>& keysByDay) const;

    std::shared_ptr<platform::PreferenceStore> preferences_;
    Now now_;
};

}  // namespace quillory::stats

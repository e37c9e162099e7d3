/*
 * Adds amounts to the current day's metric sums by reading the stored JSON entry, changing one
 * number and writing the whole entry back. Both record methods end in addToday, which checks the
 * entry before touching it.
 */
#include "features/stats/data/preference_writing_stat_provider.h"

#include "platform/preferences/preference_store.h"
#include "core/json.h"

namespace quillory::stats {

StatEntryError::StatEntryError(const QString& key, const QString& reason)
    : AppError(QStringLiteral("stat_entry_unreadable"),
               QStringLiteral("Unreadable statistics entry %1: %2").arg(key, reason)) {}

PreferenceWritingStatProvider::PreferenceWritingStatProvider(
    std::shared_ptr<platform::PreferenceStore> preferences, Today today)
    : preferences_(std::move(preferences)),
      today_(today ? std::move(today) : Today([] { return QDate::currentDate(); })) {}

QString PreferenceWritingStatProvider::entryKey(const QString& scope, QDate day) {
    const QString dayKey = day.toString(Qt::ISODate);
    // Both arguments go in at once, so a "%2" inside a scope stays as it is. An empty scope drops
    // its segment and the dot after it.
    return scope.isEmpty() ? QStringLiteral("stats.") + dayKey
                           : QStringLiteral("stats.%1.%2").arg(scope, dayKey);
}

void PreferenceWritingStatProvider::recordChapterCreated(const QString& scope) {
    addToday("chapters_created", 1, scope);
}

void PreferenceWritingStatProvider::recordWordCount(qint64 newCount, qint64 oldCount, const QString& scope) {
    // Only growth is booked: 100 to 120 adds 20, and 120 to 100 adds nothing and lowers no sum.
    if (newCount - oldCount > 0) {
        addToday("word_count", newCount - oldCount, scope);
    }
}

void PreferenceWritingStatProvider::addToday(const char* metric, qint64 amount, const QString& scope) {
    // The day is asked for on each call, so work after midnight goes into a new entry.
    const QString key = entryKey(scope, today_());
    json::Json entry = json::Json::object();
    const QString stored = preferences_->readString(key).value_or(QString());
    if (!stored.trimmed().isEmpty()) {
        std::optional<json::Json> parsed = json::parse(stored);
        if (!parsed || !parsed->is_object()) {
            // Thrown before any write, so an unreadable entry keeps its stored text.
            throw StatEntryError(key, QStringLiteral("not a JSON object"));
        }
        for (const auto& [name, value] : parsed->items()) {
            if (!value.is_number()) {
                throw StatEntryError(
                    key, QStringLiteral("\"%1\" is not a number").arg(QString::fromStdString(name)));
            }
        }
        entry = std::move(*parsed);
    }
    // Indexing inserts null for an absent metric. Stored nulls were refused above, so null here
    // means the first amount of the day.
    json::Json& sum = entry[metric];
    if (sum.is_null()) {
        sum = amount;
    } else if (sum.is_number_float()) {
        sum = sum.get<double>() + static_cast<double>(amount);
    } else {
        sum = sum.get<qint64>() + amount;
    }
    preferences_->writeString(key, json::dumpCompactText(entry));
}

}  // namespace quillory::stats

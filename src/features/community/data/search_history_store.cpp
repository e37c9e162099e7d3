/*
 * Keeps a list of recent searches as one JSON array under a single preference key. Each change
 * reads the whole list, edits it and writes it back without suspending in between, so calls on one
 * thread cannot interleave. The two factories differ only in the key, which keeps the library and
 * community histories apart over the same preferences.
 */
#include "features/community/data/search_history_store.h"

#include "core/json.h"
#include "core/text.h"
#include "platform/preferences/preference_store.h"

namespace quillory::community {

std::shared_ptr<SharedPreferencesSearchHistoryStore> SharedPreferencesSearchHistoryStore::fromPrefs(
    std::shared_ptr<platform::PreferenceStore> preferences) {
    return std::make_shared<SharedPreferencesSearchHistoryStore>(std::move(preferences), libraryKey());
}

std::shared_ptr<SharedPreferencesSearchHistoryStore> SharedPreferencesSearchHistoryStore::forCommunity(
    std::shared_ptr<platform::PreferenceStore> preferences) {
    return std::make_shared<SharedPreferencesSearchHistoryStore>(std::move(preferences), communityKey());
}

SharedPreferencesSearchHistoryStore::SharedPreferencesSearchHistoryStore(
    std::shared_ptr<platform::PreferenceStore> preferences, QString key)
    : preferences_(std::move(preferences)), key_(std::move(key)) {}

QStringList SharedPreferencesSearchHistoryStore::readEntries() const {
    const std::optional<QString> stored = preferences_->readString(key_);
    if (!stored || text::isBlank(*stored)) return {};
    const std::optional<json::Json> document = json::parse(*stored);
    if (!document || !document->is_array()) return {};
    QStringList entries;
    for (const json::Json& element : *document) {
        // Elements that are not strings are skipped: ["lamp",3,"sea"] reads as lamp and sea, and
        // the next write drops the 3 from storage too.
        if (element.is_string()) entries.append(json::toQString(element.get<std::string>()));
    }
    return entries;
}

void SharedPreferencesSearchHistoryStore::writeEntries(const QStringList& entries) {
    json::Json document = json::Json::array();
    for (const QString& entry : entries) document.push_back(json::toUtf8(entry));
    preferences_->writeString(key_, json::dumpCompactText(document));
}

QCoro::Task<QStringList> SharedPreferencesSearchHistoryStore::listHistory() {
    QStringList entries = readEntries();
    co_return entries;
}

QCoro::Task<void> SharedPreferencesSearchHistoryStore::recordSearch(QString query) {
    const QString entry = text::trimmed(query);
    if (entry.isEmpty()) co_return;
    QStringList entries = readEntries();
    // Removing before prepending moves a repeated query to the front without a duplicate. The
    // match is case-sensitive, so "Lamp" and "lamp" are separate entries. With ten stored, a new
    // query makes eleven and the cut below drops the oldest.
    entries.removeAll(entry);
    entries.prepend(entry);
    writeEntries(entries.mid(0, kMaxEntries));
}

QCoro::Task<void> SharedPreferencesSearchHistoryStore::removeSearch(QString query) {
    QStringList entries = readEntries();
    entries.removeAll(query);
    // Taking out the last entry stores an empty array, whereas clear() removes the key itself.
    writeEntries(entries);
    co_return;
}

QCoro::Task<void> SharedPreferencesSearchHistoryStore::clear() {
    preferences_->remove(key_);
    co_return;
}

}  // namespace quillory::community

/*
 * Keeps the history as one JSON array that is read or replaced whole. recordItem rebuilds the list
 * from readItems and writes it back; listItems hands out the same list. Nothing is cached between
 * calls, so the stored value is the only state. The coroutines contain no await, so no other work
 * of the event loop comes between a read and the write that follows it.
 */
#include "features/online_store/data/community_read_history_store.h"

#include "core/json.h"
#include "core/text.h"
#include "platform/preferences/preference_store.h"

namespace quillory::online_store {

std::shared_ptr<SharedPreferencesCommunityReadHistoryStore> SharedPreferencesCommunityReadHistoryStore::create(
    std::shared_ptr<platform::PreferenceStore> preferences) {
    return std::make_shared<SharedPreferencesCommunityReadHistoryStore>(std::move(preferences));
}

SharedPreferencesCommunityReadHistoryStore::SharedPreferencesCommunityReadHistoryStore(
    std::shared_ptr<platform::PreferenceStore> preferences)
    : preferences_(std::move(preferences)) {}

QList<OnlineStoreWorkItem> SharedPreferencesCommunityReadHistoryStore::readItems() const {
    const std::optional<QString> stored = preferences_->readString(key());
    if (!stored || text::isBlank(*stored)) return {};
    const std::optional<json::Json> document = json::parseOutside(*stored);
    if (!document || !document->is_array()) return {};
    QList<OnlineStoreWorkItem> items;
    // If fromPersistedJson throws on one element the whole result is empty, while an element that
    // is not an object is merely skipped.
    try {
        for (const json::Json& element : *document) {
            if (element.is_object()) items.append(OnlineStoreWorkItem::fromPersistedJson(element));
        }
    } catch (const std::exception&) {
        return {};
    }
    return items;
}

QCoro::Task<QList<OnlineStoreWorkItem>> SharedPreferencesCommunityReadHistoryStore::listItems() {
    QList<OnlineStoreWorkItem> items = readItems();
    co_return items;
}

QCoro::Task<void> SharedPreferencesCommunityReadHistoryStore::recordItem(OnlineStoreWorkItem item) {
    // Taken before item is moved into the list below.
    const QString identity = storeIdentity(item);
    QList<OnlineStoreWorkItem> items = readItems();
    items.removeIf([&identity](const OnlineStoreWorkItem& entry) { return storeIdentity(entry) == identity; });
    items.prepend(std::move(item));
    json::Json document = json::Json::array();
    // The cut comes after the prepend, so with 40 other entries the oldest falls out. first(n)
    // needs n within the list's size, hence the min.
    for (const OnlineStoreWorkItem& entry : items.first(std::min<qsizetype>(items.size(), kMaxEntries))) {
        document.push_back(entry.toJson());
    }
    preferences_->writeString(key(), json::dumpCompactText(document));
    co_return;
}

QCoro::Task<void> SharedPreferencesCommunityReadHistoryStore::clear() {
    preferences_->remove(key());
    co_return;
}

}  // namespace quillory::online_store

/*
 * Keeps the entries in a vector behind a shared pointer to const, so copying a map copies only the
 * pointer. Each edit goes through with(), which builds a new vector, or returns the same map when
 * nothing would change. An empty map is held as a null pointer, which both constructors ensure and
 * entries() hides from its callers. Lookups scan the vector in order.
 */
#include "platform/editor/attributes.h"

namespace quillory::editor {
namespace {

// A static value, because value() returns a reference and needs something that outlives the call
// when the key is absent.
const json::Json& nullJson() {
    static const json::Json value;
    return value;
}

const std::vector<Attributes::Entry>& emptyEntries() {
    static const std::vector<Attributes::Entry> entries;
    return entries;
}

}  // namespace

Attributes::Attributes(std::initializer_list<Entry> entries) {
    // Null values stay: a list written out is usually a patch.
    std::vector<Entry> next;
    // A repeated key keeps its first place and takes the last value: a=1, b=2, a=3 gives a=3, b=2.
    for (const Entry& entry : entries) {
        auto it = std::find_if(next.begin(), next.end(), [&](const Entry& e) { return e.first == entry.first; });
        if (it != next.end()) {
            it->second = entry.second;
        } else {
            next.push_back(entry);
        }
    }
    if (!next.empty()) {
        entries_ = std::make_shared<const std::vector<Entry>>(std::move(next));
    }
}

// Takes the list as it is, without looking for repeated keys, so callers must pass unique ones;
// size() and the comparison depend on that.
Attributes::Attributes(std::vector<Entry> entries) {
    if (!entries.empty()) {
        entries_ = std::make_shared<const std::vector<Entry>>(std::move(entries));
    }
}

const json::Json* Attributes::find(const QString& key) const {
    if (!entries_) {
        return nullptr;
    }
    for (const Entry& entry : *entries_) {
        if (entry.first == key) {
            return &entry.second;
        }
    }
    return nullptr;
}

// The reference may point into the shared buffer, so it must not outlive the last map that holds
// that buffer.
const json::Json& Attributes::value(const QString& key) const {
    const json::Json* found = find(key);
    return found ? *found : nullJson();
}

bool Attributes::isTrue(const QString& key) const {
    const json::Json* found = find(key);
    return found && found->is_boolean() && found->get<bool>();
}

QString Attributes::text(const QString& key) const {
    const json::Json* found = find(key);
    return found && found->is_string() ? json::toQString(found->get<std::string>()) : QString();
}

const std::vector<Attributes::Entry>& Attributes::entries() const {
    return entries_ ? *entries_ : emptyEntries();
}

Attributes Attributes::with(const QString& key, json::Json value) const {
    std::vector<Entry> next = entries();
    auto it = std::find_if(next.begin(), next.end(), [&](const Entry& e) { return e.first == key; });
    if (value.is_null()) {
        if (it == next.end()) {
            return *this;
        }
        next.erase(it);
    } else if (it != next.end()) {
        // Setting an equal value keeps the shared buffer, which also lets a later comparison end
        // at the pointer check.
        if (it->second == value) {
            return *this;
        }
        it->second = std::move(value);
    } else {
        next.emplace_back(key, std::move(value));
    }
    return Attributes(std::move(next));
}

Attributes Attributes::without(const QString& key) const { return with(key, json::Json()); }

// Patch entries apply in order: {a:1, b:2} merged with {a:null, c:3} gives {b:2, c:3}.
Attributes Attributes::merged(const Attributes& patch) const {
    if (patch.isEmpty()) {
        return *this;
    }
    Attributes result = *this;
    for (const Entry& entry : patch.entries()) {
        result = result.with(entry.first, entry.second);
    }
    return result;
}

// The result follows this map's order, not the order of the keys argument.
Attributes Attributes::only(std::initializer_list<QString> keys) const {
    std::vector<Entry> next;
    for (const Entry& entry : entries()) {
        if (std::find(keys.begin(), keys.end(), entry.first) != keys.end()) {
            next.push_back(entry);
        }
    }
    return Attributes(std::move(next));
}

Attributes Attributes::fromJson(const json::Json& object) {
    if (!object.is_object()) {
        return {};
    }
    std::vector<Entry> next;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Unlike the written-out list, loaded JSON loses its nulls, so a loaded map holds only
        // keys with values.
        if (!it.value().is_null()) {
            next.emplace_back(json::toQString(it.key()), it.value());
        }
    }
    return Attributes(std::move(next));
}

json::Json Attributes::toJson() const {
    json::Json object = json::Json::object();
    for (const Entry& entry : entries()) {
        object[json::toUtf8(entry.first)] = entry.second;
    }
    return object;
}

bool operator==(const Attributes& a, const Attributes& b) {
    // Also covers two empty maps, as both pointers are null.
    if (a.entries_ == b.entries_) {
        return true;
    }
    const auto& left = a.entries();
    const auto& right = b.entries();
    if (left.size() != right.size()) {
        return false;
    }
    // Equal maps whatever the key order: a removed key that an undo puts back
    // may land elsewhere, and must still compare equal.
    for (const Attributes::Entry& entry : left) {
        // With equal sizes and unique keys, looking from one side is enough. A stored null does
        // not equal a missing key, since find() tells them apart.
        const json::Json* other = b.find(entry.first);
        if (!other || *other != entry.second) {
            return false;
        }
    }
    return true;
}

}  // namespace quillory::editor

#pragma once
// An ordered, immutable attribute map of JSON values. Keys keep the order in
// which they were first set, unknown keys travel along untouched, and copies
// share one buffer, so runs and nodes can hold attributes by value.
//
// Patches follow one rule everywhere: a null value removes the key.

#include "core/json.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace quillory::editor {

class Attributes {
public:
    using Entry = std::pair<QString, json::Json>;

    Attributes() = default;
    // Keeps null values, so a written-out list can serve as a patch.
    Attributes(std::initializer_list<Entry> entries);

    bool isEmpty() const { return !entries_ || entries_->empty(); }
    qsizetype size() const { return entries_ ? static_cast<qsizetype>(entries_->size()) : 0; }
    bool contains(const QString& key) const { return find(key) != nullptr; }
    // The value, or null when absent.
    const json::Json& value(const QString& key) const;
    // True only for a boolean true value.
    bool isTrue(const QString& key) const;
    // The text value, or an empty text when absent or not a text.
    QString text(const QString& key) const;
    const std::vector<Entry>& entries() const;

    // A copy with the key set (a null value removes it). Keeps the key's place.
    Attributes with(const QString& key, json::Json value) const;
    Attributes without(const QString& key) const;
    // Applies a patch: null values remove keys, others set them.
    Attributes merged(const Attributes& patch) const;
    // Only the given keys (those present).
    Attributes only(std::initializer_list<QString> keys) const;

    // Converts a JSON object; members of other kinds are refused as empty.
    static Attributes fromJson(const json::Json& object);
    json::Json toJson() const;

    friend bool operator==(const Attributes& a, const Attributes& b);

private:
    explicit Attributes(std::vector<Entry> entries);
    const json::Json* find(const QString& key) const;

    std::shared_ptr<const std::vector<Entry>> entries_;
};

}  // namespace quillory::editor

#pragma once
// A small map that keeps its keys in insertion order: stored settings and
// recipe sources are read, shown and written back in the order they came.

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

namespace quillory::ai {

template <typename Value>
class AiOrderedMap {
public:
    using Entry = std::pair<QString, Value>;

    AiOrderedMap() = default;
    AiOrderedMap(std::initializer_list<Entry> entries) {
        for (const Entry& entry : entries) set(entry.first, entry.second);
    }

    const std::vector<Entry>& entries() const& { return entries_; }
    // A temporary map hands its entries over, so a loop over them stays valid.
    std::vector<Entry> entries() && { return std::move(entries_); }
    qsizetype size() const { return static_cast<qsizetype>(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }

    // Nothing when the key is absent.
    const Value* find(QStringView key) const {
        for (const Entry& entry : entries_) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }
    bool contains(QStringView key) const { return find(key) != nullptr; }

    // Replaces the value of a present key in its place; a new key goes last.
    void set(const QString& key, Value value) {
        for (Entry& entry : entries_) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
        entries_.emplace_back(key, std::move(value));
    }

    QStringList keys() const {
        QStringList list;
        list.reserve(size());
        for (const Entry& entry : entries_) list.append(entry.first);
        return list;
    }

    friend bool operator==(const AiOrderedMap&, const AiOrderedMap&) = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace quillory::ai

/*
 * Builds the typed reads on the virtual value(), and implements a store that keeps its values in a
 * hash alone. The typed reads compare the stored type before converting, because QVariant on its
 * own would turn the text "5" into the number 5.
 */
#include "platform/preferences/preference_store.h"

namespace quillory::platform {

namespace {

bool isTyped(const QVariant& value, QMetaType::Type type) {
    return value.typeId() == type;
}

}  // namespace

std::optional<bool> PreferenceStore::readBool(const QString& key) const {
    const auto stored = value(key);
    if (!stored || !isTyped(*stored, QMetaType::Bool)) return std::nullopt;
    return stored->toBool();
}

std::optional<qint64> PreferenceStore::readInt(const QString& key) const {
    const auto stored = value(key);
    if (!stored) return std::nullopt;
    // Both widths occur: writeInt stores a LongLong, while a plain write may hold an Int. A stored
    // 5.0 reads as none.
    if (isTyped(*stored, QMetaType::LongLong) || isTyped(*stored, QMetaType::Int)) return stored->toLongLong();
    return std::nullopt;
}

std::optional<double> PreferenceStore::readDouble(const QString& key) const {
    const auto stored = value(key);
    if (!stored) return std::nullopt;
    // A stored integer 5 reads as 5.0; beyond 2^53 the conversion may round.
    if (isTyped(*stored, QMetaType::Double) || isTyped(*stored, QMetaType::LongLong) || isTyped(*stored, QMetaType::Int)) {
        return stored->toDouble();
    }
    return std::nullopt;
}

std::optional<QString> PreferenceStore::readString(const QString& key) const {
    const auto stored = value(key);
    if (!stored || !isTyped(*stored, QMetaType::QString)) return std::nullopt;
    return stored->toString();
}

std::optional<QStringList> PreferenceStore::readStringList(const QString& key) const {
    const auto stored = value(key);
    if (!stored || !isTyped(*stored, QMetaType::QStringList)) return std::nullopt;
    return stored->toStringList();
}

std::optional<QVariant> MemoryPreferenceStore::value(const QString& key) const {
    const auto found = values_.constFind(key);
    if (found == values_.constEnd()) return std::nullopt;
    return *found;
}

QStringList MemoryPreferenceStore::keys() const {
    // The order is that of the hash, which is unspecified.
    return values_.keys();
}

void MemoryPreferenceStore::write(const QString& key, const QVariant& value) {
    // Replaces an existing value and accepts any type, unlike the file store.
    values_.insert(key, value);
}

void MemoryPreferenceStore::remove(const QString& key) {
    values_.remove(key);
}

void MemoryPreferenceStore::clear() {
    values_.clear();
}

}  // namespace quillory::platform

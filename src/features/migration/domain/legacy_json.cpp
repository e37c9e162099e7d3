/*
 * Provides depth-limited parsing, key ordering, sorted copies and text reading for legacy JSON.
 * sortedLegacyCopy orders members with legacyKeyLess and rebuilds each object through
 * appendMember.
 */
#include "features/migration/domain/legacy_json.h"

#include "core/text.h"

#include <algorithm>
#include <vector>

namespace quillory::migration {
namespace {

bool isAsciiKey(const std::string& text) {
    return std::all_of(text.cbegin(), text.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::optional<Json> parseLegacyJson(QByteArrayView utf8, int maxDepth) {
    return json::parseOutside(utf8, maxDepth);
}

std::optional<Json> parseLegacyJson(const std::string& utf8) {
    return parseLegacyJson(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

bool legacyKeyLess(const std::string& left, const std::string& right) {
    // UTF-8 byte order is code point order, which differs from UTF-16 order
    // only above U+FFFF.
    if (isAsciiKey(left) || isAsciiKey(right)) {
        // An ASCII character sorts below any other in both encodings, so comparing bytes is enough
        // here.
        return left < right;
    }
    // U+1F600 starts with the surrogate D83D and so sorts before U+FF5E, though its UTF-8 bytes
    // sort after.
    return QString::fromUtf8(left.data(), qsizetype(left.size())) < QString::fromUtf8(right.data(), qsizetype(right.size()));
}

void appendMember(Json& object, std::string key, Json value) {
    // ordered_json keeps its members in a vector, and the cast reaches that vector's own
    // emplace_back. get_ref throws unless the value is already an object.
    auto& members = static_cast<std::vector<std::pair<const std::string, Json>>&>(object.get_ref<Json::object_t&>());
    members.emplace_back(std::move(key), std::move(value));
}

Json sortedLegacyCopy(const Json& value) {
    if (value.is_object()) {
        // Sorts pointers because the members have const keys and cannot be assigned.
        std::vector<const std::pair<const std::string, Json>*> members;
        const auto& object = value.get_ref<const Json::object_t&>();
        members.reserve(object.size());
        for (const auto& member : object) {
            members.push_back(&member);
        }
        std::sort(members.begin(), members.end(), [](const auto* a, const auto* b) { return legacyKeyLess(a->first, b->first); });
        Json copy = Json::object();
        for (const auto* member : members) {
            appendMember(copy, member->first, sortedLegacyCopy(member->second));
        }
        return copy;
    }
    if (value.is_array()) {
        Json copy = Json::array();
        copy.get_ref<Json::array_t&>().reserve(value.size());
        for (const Json& element : value) {
            copy.push_back(sortedLegacyCopy(element));
        }
        return copy;
    }
    return value;
}

std::optional<QString> nonBlankText(const Json* value) {
    // A null pointer is allowed and gives nothing, as does a value that is not a string.
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    const QString text = text::trimmed(json::toQString(value->get_ref<const std::string&>()));
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace quillory::migration

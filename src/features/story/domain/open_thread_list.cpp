/*
 * Reads open threads out of loosely shaped JSON: readOpenThreadList walks an array and
 * openThreadText reduces each element to trimmed text or nothing.
 */
#include "features/story/domain/open_thread_list.h"

#include "core/json.h"
#include "core/text.h"

namespace quillory::story {

std::optional<QString> openThreadText(const json::Json& value) {
    const json::Json* source = &value;
    if (value.is_object()) {
        const auto description = value.find("description");
        // A null description falls through to "text", but an empty one is still chosen, so
        // {"description":"","text":"x"} gives nothing.
        if (description != value.end() && !description->is_null()) {
            source = &*description;
        } else if (const auto textMember = value.find("text"); textMember != value.end()) {
            source = &*textMember;
        } else {
            return std::nullopt;
        }
    }
    QString result = text::trimmed(json::textForm(*source));
    if (result.isEmpty()) {
        return std::nullopt;
    }
    return result;
}

QStringList readOpenThreadList(const json::Json& value) {
    QStringList result;
    if (!value.is_array()) {
        return result;
    }
    for (const json::Json& item : value) {
        // Counts accepted texts only, so ["","a","b","c"] still yields a, b and c.
        if (result.size() == kMaxOpenThreads) {
            break;
        }
        if (std::optional<QString> thread = openThreadText(item)) {
            result << std::move(*thread);
        }
    }
    return result;
}

}  // namespace quillory::story

/*
 * Reads a work's stored tag text leniently: malformed JSON yields no tags instead of an error, and
 * lookups then run over the decoded list.
 */
#include "features/story/domain/work_tags.h"

#include "core/json.h"
#include "core/text.h"

namespace quillory::story {

QStringList decodeWorkTags(QStringView jsonText) {
    const std::optional<json::Json> parsed = json::parse(jsonText.toString());
    QStringList tags;
    if (!parsed || !parsed->is_array()) {
        return tags;
    }
    for (const json::Json& item : *parsed) {
        // Items of other types are dropped, so ["a", 3, "b"] gives a and b.
        if (item.is_string()) {
            tags.append(json::toQString(item.get<std::string>()));
        }
    }
    return tags;
}

std::optional<QString> extractTaggedValue(const QStringList& tags, QStringView prefix) {
    for (const QString& tag : tags) {
        if (!tag.startsWith(prefix)) {
            continue;
        }
        const QStringView value = quillory::text::trimmedView(QStringView(tag).sliced(prefix.size()));
        // A blank remainder does not end the search: "type: " followed by "type:novel" gives
        // "novel".
        if (!value.isEmpty()) {
            return value.toString();
        }
    }
    return std::nullopt;
}

}  // namespace quillory::story

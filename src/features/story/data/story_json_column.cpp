/*
 * Turns the JSON library's parse failure into the story layer's own error and replaces arrays,
 * numbers or null with an empty object, so callers can look up keys directly.
 */
#include "features/story/data/story_json_column.h"

#include "features/story/data/story_repository_errors.h"

namespace quillory::story {

json::Json decodeStoredObject(const QString& text) {
    json::Json value;
    try {
        value = json::Json::parse(json::toUtf8(text));
    } catch (const json::Json::parse_error& error) {
        throw StoryJsonFormatError(QString::fromUtf8(error.what()));
    }
    return value.is_object() ? value : json::Json::object();
}

}  // namespace quillory::story

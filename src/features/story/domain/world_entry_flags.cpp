/*
 * Reads switches with opposite defaults: a special category is off unless turned on, an entry is
 * on unless turned off.
 */
#include "features/story/domain/world_entry_flags.h"

#include "core/json.h"

namespace quillory::story {

bool worldSpecialCategoryEnabled(const json::Json& payload, std::string_view key) {
    // Other keys are refused before the payload is read.
    if (key != "growthEnabled" && key != "factionEnabled") return false;
    const json::Json* value = json::presentMember(payload, key);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

bool worldEntryIsEnabled(const json::Json* value) {
    return value == nullptr || !value->is_boolean() || value->get<bool>();
}

}  // namespace quillory::story

#pragma once
// One block of prompt context as a recipe or configuration sets it: whether
// it goes in, how many items it may take, and the smart-filter flag that the
// settings page and the context manifest show.

#include <nlohmann/json_fwd.hpp>

namespace quillory::ai {

// A JSON integer that an int holds; 5.0 and "5" are not.
bool contextJsonIsInt(const nlohmann::ordered_json& value);

struct ContextBlockConfig {
    bool enabled = true;
    int count = 5;
    bool smartFilter = false;

    // {"enabled", "count", "smartFilter"}; missing members take the defaults
    // above, a present one of another JSON type throws AiValueTypeError.
    static ContextBlockConfig fromJson(const nlohmann::ordered_json& object);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const ContextBlockConfig&, const ContextBlockConfig&) = default;
};

}  // namespace quillory::ai

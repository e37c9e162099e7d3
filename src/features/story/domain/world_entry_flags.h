#pragma once
// The switches of world design read from payloads: the world graph's special
// categories and a world entry's own "enabled". Only real booleans count.

#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace quillory::story {

// True only for the keys "growthEnabled" and "factionEnabled" when the map
// holds the boolean true under the key ("true" as text does not count).
bool worldSpecialCategoryEnabled(const nlohmann::ordered_json& payload, std::string_view key);

// True unless the value is the boolean false; an absent value is enabled.
bool worldEntryIsEnabled(const nlohmann::ordered_json* value);

}  // namespace quillory::story

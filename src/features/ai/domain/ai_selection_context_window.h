#pragma once
// How many characters around the editor selection an action sends.

#include <nlohmann/json_fwd.hpp>

namespace quillory::ai {

struct AiSelectionContextWindow {
    int beforeChars = 800;
    int afterChars = 800;

    // An integer is clamped to 0..4000; a missing or non-integer value is 800.
    static AiSelectionContextWindow fromJson(const nlohmann::ordered_json& object);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const AiSelectionContextWindow&, const AiSelectionContextWindow&) = default;
};

}  // namespace quillory::ai

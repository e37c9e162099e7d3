#pragma once
// The power value a proposed stage takes among the stages already on the
// ladder: the proposed value when it is at least 1, else one derived from
// its neighbours; then clamped to 1..100 and moved up to the first free value.

#include <optional>
#include <set>

namespace quillory::story {

struct PowerStageValueInput {
    // Zero or below asks for a derived value.
    long long proposed = 0;
    std::set<long long> used;
    // The values of the named stages just below and above, when found.
    std::optional<long long> belowValue;
    std::optional<long long> aboveValue;
};

struct PowerStageValue {
    long long value = 1;
    bool inferred = false;
};

PowerStageValue choosePowerStageValue(const PowerStageValueInput& input);

}  // namespace quillory::story

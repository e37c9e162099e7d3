/*
 * Picks a stage's power value in three steps: take or derive it, clamp it, then step past used
 * values.
 */
#include "features/story/domain/power_stage_value.h"

#include <algorithm>

namespace quillory::story {

PowerStageValue choosePowerStageValue(const PowerStageValueInput& input) {
    PowerStageValue chosen{.value = input.proposed, .inferred = input.proposed < 1};
    if (chosen.inferred) {
        if (input.belowValue) {
            chosen.value = *input.belowValue + 4;
        } else if (input.aboveValue) {
            chosen.value = *input.aboveValue - 4;
        } else {
            // Eight above the highest used value: {1, 8} gives 16, an empty set 8.
            chosen.value = (input.used.empty() ? 0 : *input.used.rbegin()) + 8;
        }
    }
    // An upper neighbour at 3 derives -1, which becomes 1 here.
    chosen.value = std::clamp(chosen.value, 1LL, 100LL);
    // When every value up to 100 is taken the stage takes 100 all the same.
    while (input.used.contains(chosen.value) && chosen.value < 100) {
        ++chosen.value;
    }
    return chosen;
}

}  // namespace quillory::story

/*
 * Builds the starting options of a writing request from its action's spec and derives changed
 * copies. defaultsFor first settles on one number, then wraps it in the intent that fits the
 * spec's lengthKind, so the variant's alternative follows from the action type.
 */
#include "features/ai/domain/ai_writing_request_options.h"

#include <algorithm>
#include <cmath>

namespace quillory::ai {

AiWritingRequestOptions AiWritingRequestOptions::defaultsFor(AiFunctionType type,
                                                             std::optional<double> length,
                                                             std::optional<AiPanelInputScope> scope) {
    const AiWritingActionSpec& spec = AiWritingActionSpec::forAction(type);
    // For expand, 2.5 is among the choices and is kept, while 0.6 is not and becomes 1.5. Without
    // a length the default applies too.
    const bool offered = length && std::find(spec.lengthChoices.begin(), spec.lengthChoices.end(), *length) !=
                                       spec.lengthChoices.end();
    const double value = offered ? *length : spec.defaultLength;
    AiWritingRequestOptions options;
    options.type = type;
    options.scope = scope;
    switch (spec.lengthKind) {
        case AiWritingLengthKind::ratio:
            options.length = AiWritingRatioIntent{value};
            break;
        case AiWritingLengthKind::approximateChars:
            options.length = AiWritingApproximateCharsIntent{static_cast<int>(std::lround(value))};
            break;
        case AiWritingLengthKind::unchanged:
            // The settled number is dropped here, as this intent has no field for it.
            options.length = AiWritingUnchangedIntent{};
            break;
        case AiWritingLengthKind::fixedCandidates:
            options.length = AiWritingCandidateCountIntent{static_cast<int>(std::lround(value))};
            break;
    }
    return options;
}

AiWritingRequestOptions AiWritingRequestOptions::copyWith(
    const AiWritingRequestOptionChanges& changes) const {
    AiWritingRequestOptions copy = *this;
    // An unset scope keeps the current one, so a copy can switch the scope but not clear it.
    if (changes.scope) copy.scope = changes.scope;
    if (changes.length) copy.length = *changes.length;
    if (changes.focusIds) copy.focusIds = *changes.focusIds;
    if (changes.customInstruction) copy.customInstruction = *changes.customInstruction;
    return copy;
}

}  // namespace quillory::ai

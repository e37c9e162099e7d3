/*
 * Computes a length target from source length and ratio, with a band of about ten percent on
 * either side, all held between 1 and the hard maximum.
 */
#include "features/ai/domain/ai_expand_request.h"

#include "features/ai/domain/ai_domain_errors.h"

#include <algorithm>
#include <cmath>

namespace quillory::ai {
namespace {

qint64 expandRequestTarget(qint64 sourceChars, double ratio) {
    return std::llround(static_cast<double>(sourceChars) * ratio);
}

}  // namespace

AiExpandRequest AiExpandRequest::forRatio(qint64 hardMaxChars, qint64 sourceChars, double ratio) {
    // Below 1 the clamps that follow would have crossed bounds, which std::clamp does not allow.
    if (hardMaxChars < 1) {
        throw AiArgumentError(QStringLiteral("hardMaxChars"), QString::number(hardMaxChars),
                              QStringLiteral("The hard maximum must be at least 1."));
    }
    const qint64 target = std::clamp<qint64>(expandRequestTarget(sourceChars, ratio), 1, hardMaxChars);
    const auto minimum = std::clamp<qint64>(
        static_cast<qint64>(std::floor(static_cast<double>(target) * 0.9)), 1, hardMaxChars);
    // With maximum 1050, source 500 and ratio 2, the target is 1000, the minimum 900, and the
    // upper 1100 is cut to 1050.
    const auto maximum = std::clamp<qint64>(static_cast<qint64>(std::ceil(static_cast<double>(target) * 1.1)),
                                            minimum, hardMaxChars);
    return AiExpandRequest{sourceChars, ratio, target, minimum, maximum};
}

bool AiExpandRequest::fitsWithin(qint64 hardMaxChars) const {
    // Computes the target afresh because targetChars is already clamped.
    return expandRequestTarget(sourceChars, ratio) <= hardMaxChars;
}

}  // namespace quillory::ai

#pragma once
// The length target of a ratio request (expand, condense) and the band
// around it, held under the recipe's hard maximum.

#include <QtGlobal>

namespace quillory::ai {

struct AiExpandRequest {
    qint64 sourceChars = 0;
    double ratio = 1;
    qint64 targetChars = 1;
    qint64 minChars = 1;
    qint64 maxChars = 1;

    // hardMaxChars must be at least 1 (AiArgumentError otherwise).
    static AiExpandRequest forRatio(qint64 hardMaxChars, qint64 sourceChars, double ratio);
    // The unclamped target stays within the hard maximum.
    bool fitsWithin(qint64 hardMaxChars) const;

    friend bool operator==(const AiExpandRequest&, const AiExpandRequest&) = default;
};

}  // namespace quillory::ai

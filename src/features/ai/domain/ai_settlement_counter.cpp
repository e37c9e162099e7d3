/*
 * Builds each id from the caller's time and a counter that advances first, so a counter started at
 * 0 yields 1 in its first id.
 */
#include "features/ai/domain/ai_settlement_counter.h"

namespace quillory::ai {

QString AiSettlementCounter::nextOperationId(qint64 epochMicros) {
    value_ = (value_ + 1) % 1'000'000;
    return QStringLiteral("qnai-%1-%2").arg(epochMicros).arg(value_);
}

AiSettlementCounter& AiSettlementCounter::process() {
    static AiSettlementCounter counter;
    return counter;
}

}  // namespace quillory::ai

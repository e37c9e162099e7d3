#pragma once
// The ids that name the billing operation of each AI gateway request:
// "qnai-" + microseconds since the epoch + "-" + a counter kept in
// 0..999,999 that one process shares across all clients.

#include <QString>
#include <QtGlobal>

namespace quillory::ai {

class AiSettlementCounter {
public:
    explicit AiSettlementCounter(int start = 0) : value_(start) {}

    // Advances the counter (999,999 wraps to 0) and gives the id for that moment.
    QString nextOperationId(qint64 epochMicros);

    // The process-wide counter; never reset.
    static AiSettlementCounter& process();

private:
    int value_;
};

}  // namespace quillory::ai

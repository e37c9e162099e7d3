#pragma once
// "Now" as milliseconds since the epoch, injectable so tests control time.

#include <QtGlobal>

namespace quillory {

class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 nowMs() const = 0;
};

class SystemClock final : public Clock {
public:
    qint64 nowMs() const override;
    // The process-wide instance for code that is not handed a clock.
    static const SystemClock& instance();
};

}  // namespace quillory

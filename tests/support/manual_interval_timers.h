/*
 * Each timer is an entry shared by the list that advance() scans and the handle the caller owns;
 * destroying the handle only marks the entry dead. Ticks run inside advance(), on the caller's
 * stack. The factory holds a pointer to this object, so it must not be called once the object is
 * gone.
 */
#pragma once
// Interval timers driven by the test's own clock: advance() fires every tick
// that falls due, in time order.

#include "core/interval_timer.h"

#include <memory>
#include <vector>

namespace quillory::test {

class ManualIntervalTimers {
public:
    IntervalTimerFactory factory() {
        return [this](std::chrono::milliseconds interval, std::function<void()> tick) -> std::unique_ptr<IntervalTimer> {
            auto entry = std::make_shared<Entry>(Entry{interval, std::move(tick), nowMs_, 0, true});
            entries_.push_back(entry);
            ++started_;
            return std::make_unique<Handle>(entry);
        };
    }

    void advance(std::chrono::milliseconds by) {
        const qint64 target = nowMs_ + by.count();
        for (;;) {
            std::shared_ptr<Entry> next;
            qint64 nextDue = target + 1;
            for (const auto& entry : entries_) {
                // Counted from the start, so ticks don't drift: a 100 ms timer started at 0 fires
                // at 100 and 200 under advance(250), then next at 300. The interval must be above
                // zero, or the entry stays due.
                const qint64 due = entry->startedAtMs + (entry->fired + 1) * entry->interval.count();
                if (entry->alive && due < nextDue) {
                    next = entry;
                    nextDue = due;
                }
            }
            if (!next) break;
            // A timer started inside the tick counts from this due time, and the next scan already
            // sees it.
            nowMs_ = nextDue;
            ++next->fired;
            next->tick();
        }
        nowMs_ = target;
    }

    int started() const { return started_; }
    int running() const {
        int count = 0;
        for (const auto& entry : entries_) count += entry->alive ? 1 : 0;
        return count;
    }

private:
    struct Entry {
        std::chrono::milliseconds interval;
        std::function<void()> tick;
        qint64 startedAtMs;
        qint64 fired;
        bool alive;
    };
    class Handle final : public IntervalTimer {
    public:
        explicit Handle(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
        ~Handle() override { entry_->alive = false; }

    private:
        std::shared_ptr<Entry> entry_;
    };

    std::vector<std::shared_ptr<Entry>> entries_;
    qint64 nowMs_ = 0;
    int started_ = 0;
};

}  // namespace quillory::test

/*
 * A timer's deadline lives in an entry shared by the list and the handle, and an empty deadline
 * means stopped. start() sets it from the manual clock; advance(), stop() and the handle's
 * destruction empty it. Handles read the clock through a reference, so start() needs the timers
 * object alive.
 */
#pragma once
// Restartable timers driven by the test's own clock: advance() fires every
// timer that falls due, in time order, while its context lives.

#include "core/restartable_timer.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::test {

class ManualRestartableTimers final : public RestartableTimerFactory {
public:
    std::unique_ptr<RestartableTimer> create(QObject* context, std::function<void()> callback) override {
        auto entry = std::make_shared<Entry>();
        entry->context = context;
        entry->callback = std::move(callback);
        entries_.push_back(entry);
        return std::make_unique<Handle>(*this, entry);
    }

    void advance(std::chrono::milliseconds by) {
        const qint64 target = nowMs_ + by.count();
        for (;;) {
            std::shared_ptr<Entry> next;
            for (const auto& entry : entries_) {
                // An equal deadline doesn't replace the one found, so ties go to the timer created
                // first.
                if (entry->dueMs && *entry->dueMs <= target && (!next || *entry->dueMs < *next->dueMs)) next = entry;
            }
            if (!next) break;
            nowMs_ = *next->dueMs;
            // Emptied before the callback, which may then start the timer again: due at 100 and
            // restarted once with 50, it fires at 100 and 150 within advance(200).
            next->dueMs.reset();
            // With the context destroyed, or null from the start, the deadline is used up without
            // a callback.
            if (next->context) next->callback();
        }
        nowMs_ = target;
    }

    int running() const {
        int count = 0;
        for (const auto& entry : entries_) count += entry->dueMs ? 1 : 0;
        return count;
    }

private:
    struct Entry {
        QPointer<QObject> context;
        std::function<void()> callback;
        std::optional<qint64> dueMs;
    };
    class Handle final : public RestartableTimer {
    public:
        Handle(ManualRestartableTimers& timers, std::shared_ptr<Entry> entry)
            : timers_(timers), entry_(std::move(entry)) {}
        ~Handle() override { entry_->dueMs.reset(); }
        // Starting a running timer replaces its deadline, so it fires once, at the later call's
        // time.
        void start(std::chrono::milliseconds delay) override { entry_->dueMs = timers_.nowMs_ + delay.count(); }
        void stop() override { entry_->dueMs.reset(); }
        bool isActive() const override { return entry_->dueMs.has_value(); }

    private:
        ManualRestartableTimers& timers_;
        std::shared_ptr<Entry> entry_;
    };

    std::vector<std::shared_ptr<Entry>> entries_;
    qint64 nowMs_ = 0;
};

}  // namespace quillory::test

#pragma once
// A one-shot timer that fires only when the test says so.

#include "core/single_shot_timer.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace quillory::test {

// Timers that fire only when the test says so.
class FakeSingleShotTimer final : public SingleShotTimer {
public:
    struct Pending {
        std::chrono::milliseconds delay;
        QPointer<QObject> context;
        std::function<void()> callback;
    };

    void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) override {
        pending.push_back(Pending{delay, context, std::move(callback)});
    }

    void fireAll() {
        std::vector<Pending> due = std::move(pending);
        pending.clear();
        for (Pending& timer : due) {
            if (timer.context) {
                timer.callback();
            }
        }
    }

    std::vector<Pending> pending;
};

}  // namespace quillory::test

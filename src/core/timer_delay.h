#pragma once
// A coroutine pause on an injectable one-shot timer, so retries and polls
// inside tasks run on the test's time.
//
//     co_await delayFor(timers, 80ms);

#include "core/single_shot_timer.h"

#include <QCoroTask>

#include <chrono>

namespace quillory {

QCoro::Task<void> delayFor(SingleShotTimer& timers, std::chrono::milliseconds delay);

}  // namespace quillory
